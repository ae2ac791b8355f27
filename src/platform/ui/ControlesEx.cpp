#include "platform/ui/ControlesEx.h"

#include "platform/ui/EditEx.h"
#include "platform/ui/UiAux.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

// ---------------------------------------------------------------- TSpinEditEx

TSpinEditEx::TSpinEditEx(QWidget *parent)
    : QSpinBox(parent), m_corSelecao(TEditEx::CorSelecaoPadrao()), m_corSomenteLeitura(TEditEx::CorSomenteLeituraPadrao())
{
  m_corSalva = palette().color(QPalette::Base);
}

void TSpinEditEx::SetReadOnlyEx(bool valor)
{
  setReadOnly(valor);
  setButtonSymbols(valor ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
  vzui::PintarFundo(this, valor ? m_corSomenteLeitura : m_corSalva);
}

void TSpinEditEx::focusInEvent(QFocusEvent *e)
{
  QSpinBox::focusInEvent(e);
  if (!isReadOnly() && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
    m_corSalva = palette().color(QPalette::Base);
    vzui::PintarFundo(this, m_corSelecao);
  }
}

void TSpinEditEx::focusOutEvent(QFocusEvent *e)
{
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
    vzui::PintarFundo(this, isReadOnly() ? m_corSomenteLeitura : m_corSalva);
  QSpinBox::focusOutEvent(e);
}

// ---------------------------------------------------------------- TRadioGroupEx

TRadioGroupEx::TRadioGroupEx(QWidget *parent) : QGroupBox(parent), m_grupo(new QButtonGroup(this))
{
  new QGridLayout(this);
  connect(m_grupo, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
    if (marcado)
      emit Change();
  });
}

void TRadioGroupEx::AddItem(const QString &legenda, const QVariant &valor)
{
  auto *b = new QRadioButton(legenda, this);
  b->setObjectName(objectName() + QStringLiteral("_") + QString::number(m_valores.size()));
  m_grupo->addButton(b, int(m_valores.size()));
  m_valores.append(valor.isValid() ? valor : QVariant(legenda));
  Dispor();
}

void TRadioGroupEx::SetColunas(int colunas)
{
  m_colunas = std::max(1, colunas);
  Dispor();
}

void TRadioGroupEx::Dispor()
{
  auto *grade = static_cast<QGridLayout *>(layout());
  const int n = int(m_valores.size());
  const int linhas = std::max(1, (n + m_colunas - 1) / m_colunas);
  for (int i = 0; i < n; ++i) {
    QAbstractButton *b = m_grupo->button(i);
    grade->removeWidget(b);
    grade->addWidget(b, i % linhas, i / linhas);
  }
}

void TRadioGroupEx::ClearItems()
{
  for (QAbstractButton *b : m_grupo->buttons()) {
    m_grupo->removeButton(b);
    delete b;
  }
  m_valores.clear();
}

int TRadioGroupEx::ItemIndex() const { return m_grupo->checkedId(); }

void TRadioGroupEx::SetItemIndex(int indice)
{
  if (QAbstractButton *b = m_grupo->button(indice)) {
    b->setChecked(true);
  } else if (QAbstractButton *atual = m_grupo->checkedButton()) {
    m_grupo->setExclusive(false);
    atual->setChecked(false);
    m_grupo->setExclusive(true);
  }
}

QVariant TRadioGroupEx::IndexByValue() const
{
  const int i = ItemIndex();
  return i < 0 ? QVariant(-1) : m_valores.value(i);
}

void TRadioGroupEx::SetIndexByValue(const QVariant &valor)
{
  const QString alvo = valor.toString();
  for (int i = 0; i < m_valores.size(); ++i)
    if (m_valores[i].toString() == alvo) {
      SetItemIndex(i);
      return;
    }
}

QStringList TRadioGroupEx::GetItems() const
{
  QStringList r;
  for (int i = 0; i < m_valores.size(); ++i)
    r << m_grupo->button(i)->text();
  return r;
}

TDBRadioGroupEx::TDBRadioGroupEx(QWidget *parent) : TRadioGroupEx(parent), m_link(new TFieldDataLink(this))
{
  connect(m_link, &TFieldDataLink::DataChange, this, [this] {
    m_mostrando = true;
    const TField *f = m_link->Field();
    if (f && !f->IsNull())
      SetIndexByValue(f->Value());
    else
      SetItemIndex(-1);
    m_mostrando = false;
  });
  connect(this, &TRadioGroupEx::Change, this, [this] {
    if (!m_mostrando && m_link->Edit())
      m_link->Field()->SetValue(IndexByValue());
  });
}

// ---------------------------------------------------------------- TCheckListBoxEx

void TCheckListBoxEx::SetItems(const QStringList &itens)
{
  clear();
  for (const QString &t : itens) {
    auto *it = new QListWidgetItem(t, this);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
  }
}

QStringList TCheckListBoxEx::GetItems() const
{
  QStringList r;
  for (int i = 0; i < count(); ++i)
    r << item(i)->text();
  return r;
}

QVariant TCheckListBoxEx::IndexByValue() const
{
  const QListWidgetItem *it = currentItem();
  return it && it->isSelected() ? QVariant(it->text()) : QVariant();
}

void TCheckListBoxEx::SetIndexByValue(const QVariant &valor)
{
  const QString alvo = valor.toString();
  for (int i = 0; i < count(); ++i)
    if (item(i)->text() == alvo) {
      setCurrentRow(i);
      return;
    }
}

bool TCheckListBoxEx::Checked(int indice) const
{
  const QListWidgetItem *it = item(indice);
  return it && it->checkState() == Qt::Checked;
}

void TCheckListBoxEx::SetChecked(int indice, bool valor)
{
  if (QListWidgetItem *it = item(indice))
    it->setCheckState(valor ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------- data-aware check box and memo

TDBCheckBoxEx::TDBCheckBoxEx(QWidget *parent) : QCheckBox(parent), m_link(new TFieldDataLink(this))
{
  connect(m_link, &TFieldDataLink::DataChange, this, [this] {
    m_mostrando = true;
    const TField *f = m_link->Field();
    setChecked(f && !f->IsNull() && f->Value().toString() == m_marcado.toString());
    m_mostrando = false;
  });
  connect(this, &QCheckBox::toggled, this, [this](bool marcado) {
    if (!m_mostrando && m_link->Edit())
      m_link->Field()->SetValue(marcado ? m_marcado : m_desmarcado);
  });
}

void TDBCheckBoxEx::SetValores(const QVariant &marcado, const QVariant &desmarcado)
{
  m_marcado = marcado;
  m_desmarcado = desmarcado;
  emit m_link->DataChange();
}

TDBMemoEx::TDBMemoEx(QWidget *parent) : TMemoEx(parent), m_link(new TFieldDataLink(this))
{
  connect(m_link, &TFieldDataLink::DataChange, this, [this] {
    m_mostrando = true;
    const TField *f = m_link->Field();
    setPlainText(f ? f->AsString() : QString());
    m_mostrando = false;
  });
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_mostrando && !isReadOnly())
      m_link->Edit();
  });
}

void TDBMemoEx::focusOutEvent(QFocusEvent *e)
{
  TField *f = m_link->Field();
  if (f && m_link->Editando() && !isReadOnly() && f->AsString() != toPlainText())
    f->SetAsString(toPlainText());
  TMemoEx::focusOutEvent(e);
}
