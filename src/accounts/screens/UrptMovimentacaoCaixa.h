#pragma once
// The printed movement of the cash book: the rows of the list's selection with their credits and
// debits, and the list's four totals.
#include "reports/screens/UrptSimples.h"

#include <QVariantMap>

class TrptMovimentacaoCaixa : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptMovimentacaoCaixa(const QSqlDatabase &conexao = ConexaoRelatorios());

  // The values of FSQLBase's placeholders.
  QVariantMap Parametros;
  void SetTotais(const QString &creditos, const QString &debitos, const QString &saldoAnterior, const QString &saldoAtual);
  void SetCaixa(const QString &texto);

  void BtnPrintClick() override;
};
