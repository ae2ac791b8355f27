#include "platform/ui/FieldDataLink.h"

void TFieldDataLink::SetDataSet(TDataSet *dataSet)
{
  m_dataSet = dataSet;
  Ligar();
}

void TFieldDataLink::SetFieldName(const QString &campo)
{
  m_campo = campo;
  emit DataChange();
}

void TFieldDataLink::Ligar()
{
  for (const auto &c : m_conexoes)
    disconnect(c);
  m_conexoes.clear();
  if (m_dataSet) {
    m_conexoes << connect(m_dataSet, &TDataSet::DataChanged, this, &TFieldDataLink::DataChange);
    m_conexoes << connect(m_dataSet, &TDataSet::StateChanged, this, &TFieldDataLink::EditingChange);
    m_conexoes << connect(m_dataSet, &TDataSet::FieldChanged, this, [this](TField *f) {
      if (f == Field())
        emit DataChange();
    });
  }
  emit DataChange();
}

TField *TFieldDataLink::Field() const
{
  if (!m_dataSet || !m_dataSet->Active() || m_campo.isEmpty())
    return nullptr;
  return m_dataSet->FindField(m_campo);
}

bool TFieldDataLink::Editando() const
{
  return m_dataSet && (m_dataSet->State() == TDataSetState::dsEdit || m_dataSet->State() == TDataSetState::dsInsert);
}

bool TFieldDataLink::Edit()
{
  if (!Field())
    return false;
  if (!Editando())
    m_dataSet->Edit();
  return Editando();
}
