#pragma once
// The program's connection on the test class's database with the whole schema, for the SAT
// settings kept in table `configuracoes`.
#include "foundation/DM1.h"
#include "platform/db/EventosConexao.h"

#include <QSqlQuery>
#include "support/ApoioSchema.h"
#include "support/TestDb.h"

#include <memory>

class ApoioBancoSAT
{
public:
  void Abrir()
  {
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    fDM = std::make_unique<TDM1>();
    const TParametrosConexao p = fDb.Parametros();
    QSqlDatabase &app = fDM->FDConnection();
    app.setHostName(p.Host);
    app.setPort(p.Porta);
    app.setUserName(p.Usuario);
    app.setPassword(p.Senha);
    app.setDatabaseName(p.Banco);
    fDM->AbrirConexao();
  }
  void Fechar()
  {
    fDM.reset();
    fDb.Apagar();
  }
  // The rows of group "sat" removed, committed.
  void LimparConfig()
  {
    QSqlDatabase &db = TConnectionFactory::GetInstance();
    QSqlQuery q(db);
    q.exec(QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'SAT' OR grupo = 'EMAIL'"));
    Confirmar(db);
  }

private:
  vztest::TestDb fDb;
  std::unique_ptr<TDM1> fDM;
};
