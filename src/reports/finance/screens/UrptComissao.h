#pragma once
// "Comissão no período": the commission closing's list on paper, with the totals the screen shows.
#include "reports/screens/UrptSimples.h"

class TrptComissao : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptComissao(const QSqlDatabase &conexao = ConexaoRelatorios());

  // Shows or hides the columns "Conta" and "Parcelas".
  void SetColunasConta(bool visiveis);
  // The summary's "Aberto", "Crédito", "Débito", "Gerado" and "TOTAL".
  void SetTotais(const QString &aberto, const QString &credito, const QString &debito, const QString &gerado,
                 const QString &total);

  void BtnPrintClick() override;
};
