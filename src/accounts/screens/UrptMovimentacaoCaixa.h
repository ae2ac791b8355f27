#pragma once
// The printed movement of the cash book: the rows of the list's selection with their credits and
// debits, and the list's four totals.
#include "finance/LivroCaixa.h"
#include "reports/screens/UrptSimples.h"

#include <QVariantMap>

class TrptMovimentacaoCaixa : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptMovimentacaoCaixa(const QSqlDatabase &conexao = ConexaoRelatorios());

  // The values of FSQLBase's placeholders.
  QVariantMap Parametros;
  // The totals as amounts behind their texts, so that a spreadsheet receives numbers.
  void SetTotais(const TTotaisLivroCaixa &totais);
  void SetCaixa(const QString &texto);

  void BtnPrintClick() override;
};
