#include "operations/EscritaMovimento.h"

#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/DataSet.h"

TEscritaMovimento::TEscritaMovimento(TDM1 &dm)
    : fMov(*dm.zqMovimentacao), fItens(*dm.zqItens), fLinhasMov(fMov.SQLLines()), fMovAberto(fMov.Active()),
      fItensAberto(fItens.Active())
{
  QStringList vazio = fLinhasMov;
  SQLAddWhere(vazio, QStringLiteral("(1=2)"));
  fMov.Close();
  fMov.SetSQLLines(vazio);
  fMov.Open();
  if (!fItens.Active())
    fItens.Open();
}

TEscritaMovimento::~TEscritaMovimento()
{
  // Never throws: the rows this writer appended are not the list a screen had open, so an open
  // query is read again as it stood.
  try {
    if (fMov.State() == TDataSetState::dsInsert || fMov.State() == TDataSetState::dsEdit)
      fMov.Cancel();
    if (fItens.State() == TDataSetState::dsInsert || fItens.State() == TDataSetState::dsEdit)
      fItens.Cancel();
    fMov.Close();
    fMov.SetSQLLines(fLinhasMov);
    if (fMovAberto)
      fMov.Open();
    if (!fItensAberto)
      fItens.Close();
  } catch (...) {
  }
}

void TEscritaMovimento::Preencher(TDataSet &ds, const QVariantMap &colunas)
{
  for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
    TField &f = ds.FieldByName(it.key());
    if (it.value().metaType() == QMetaType::fromType<Currency>())
      f.SetAsCurrency(it.value().value<Currency>());
    else
      f.SetValue(it.value());
  }
}

qint64 TEscritaMovimento::NovoMovimento(const QVariantMap &colunas)
{
  fMov.Append();
  Preencher(fMov, colunas);
  fMov.Post();
  return fMov.FieldByName(QStringLiteral("idMovimentacao")).AsInteger();
}

void TEscritaMovimento::NovoItem(qint64 idMovimentacao, const QVariantMap &colunas)
{
  fItens.Append();
  fItens.FieldByName(QStringLiteral("idMovimentacao")).SetAsInteger(idMovimentacao);
  Preencher(fItens, colunas);
  fItens.Post();
}

void TEscritaMovimento::DefinirTotais(Currency total)
{
  fMov.Edit();
  fMov.FieldByName(QStringLiteral("totalBruto")).SetAsCurrency(total);
  fMov.FieldByName(QStringLiteral("totalLiquido")).SetAsCurrency(total);
  fMov.Post();
}

QString AssinaturaOperador()
{
  return QStringLiteral("Operador [") + IdOperadorLogado + QStringLiteral("] ") + NomeOperadorLogado;
}
