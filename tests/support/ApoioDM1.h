#pragma once
// The program's shared data module, connected to a test's database.
#include "foundation/DM1.h"
#include "platform/db/Conexao.h"

#include <memory>

// Open on the database of p; a lost connection ends no program.
inline std::unique_ptr<TDM1> DM1NoBanco(const TParametrosConexao &p)
{
  auto dm = std::make_unique<TDM1>();
  dm->Finalizar = [] {};
  QSqlDatabase &c = dm->FDConnection();
  c.setHostName(p.Host);
  c.setPort(p.Porta);
  c.setUserName(p.Usuario);
  c.setPassword(p.Senha);
  c.setDatabaseName(p.Banco);
  dm->AbrirConexao();
  return dm;
}
