#pragma once
// "Serviços prestados no dia": the services issued in a period, day by day.
#include "reports/screens/UrptVendasnoDiaProdutos.h"

class TrptServicosEmitidosNoDia : public TrptVendasNoDiaBase
{
  Q_OBJECT
public:
  explicit TrptServicosEmitidosNoDia(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios())
      : TrptVendasNoDiaBase(pai, conexao, true)
  {
  }
};
