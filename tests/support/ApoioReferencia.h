#pragma once
// Loads the reference tables shipped with the programs into a test's database. A test that creates
// a schema base_sistema (one per server) holds the same lock, so the load never copies from it.
#include "schema/DadosReferencia.h"
#include "support/ApoioDados.h"

inline void CarregarReferenciaDoPrograma(QSqlDatabase &db)
{
  QCOMPARE(Linhas(db, QStringLiteral("SELECT GET_LOCK('vz_teste_base_sistema', 300)")), QStringLiteral("1"));
  Executar(db, QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'REFERENCIA'"));
  CarregarDadosReferencia(db);
  QVERIFY(db.commit());
  Linhas(db, QStringLiteral("SELECT RELEASE_LOCK('vz_teste_base_sistema')"));
}
