#pragma once
// The RPS of a service document: one Letter page per item that is not cancelled, each a complete
// receipt with provider, taker, service, place, amounts and the notices.
#include "reports/screens/UrptSimples.h"

#include <QStringList>

class TrptNfse : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptNfse(const QSqlDatabase &conexao = ConexaoRelatorios());

  // The document id, and the item numbers (empty: every item).
  QString fID;
  QStringList fItens;
  // The report query as designed.
  QString sSQL;

  // Opens the rows and previews them; none shows "Não existe dados para exibir.".
  void Execute();

private:
  void DetailBand1BeforePrint(TRelBanda &banda);
};
