#pragma once
// What the occupation map's screen tests share: the screens up on a database of their own, with the
// registers written by a second connection (another station) that the tests also read through.
#include "ApoioQmc.h"
#include "core/Clock.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "support/ApoioTelas.h"
#include "support/TestDb.h"

#include <QSqlDatabase>

namespace apoioqmc {

inline bool AbrirTelasComOutra(vztest::TestDb &db, ApoioTelas &telas, QSqlDatabase &outra)
{
  telas.Criar(db);
  outra = AbrirConexao(db.Parametros());
  IdOperadorLogado = QStringLiteral("1");
  return Cadastros(outra);
}

inline void FecharTelasComOutra(ApoioTelas &telas, QSqlDatabase &outra)
{
  vz::ClearFixedNow();
  // A double click sells, and selling checks the register: its connection goes with the data module.
  TControleCaixa::ResetInstanceForTests();
  telas.Destruir();
  qmc::ConexaoDaClasse() = QSqlDatabase();
  FecharConexao(outra);
}

} // namespace apoioqmc
