#include "schema/Registro.h"

#include "schema/DB.h"
#include "schema/tables/UDefAcessoLogados.h"
#include "schema/tables/UDefAcessoMenuEx.h"
#include "schema/tables/UDefAcessoMenus.h"
#include "schema/tables/UDefAcessoOperadores.h"
#include "schema/tables/UDefBlock.h"
#include "schema/tables/UDefCDRelatorios.h"
#include "schema/tables/UDefConfigForm.h"
#include "schema/tables/UDefConfiguracoes.h"
#include "schema/tables/UDefLogs.h"
#include "schema/tables/UDefMensagens.h"
#include "schema/tables/UDefSqlSync.h"

void RegistrarTabelas(TDB &db, bool sincronizar, const QSqlDatabase &conexao)
{
  Q_UNUSED(sincronizar);
  db.AddTabela(DefAcessoLogados(), 0, nullptr, tsTodos);
  db.AddTabela(DefAcessoMenuEx(), 0, nullptr, tsTodos);
  db.AddTabela(DefAcessoMenus(), 0, nullptr, tsTodos);
  db.AddTabela(DefAcessoOperadores(), 1, nullptr, tsTodos);
  db.AddTabela(DefBlock(), 0, nullptr, tsTodos);
  db.AddTabela(DefConfiguracoes(conexao), 1, nullptr, tsTodos);
  db.AddTabela(DefConfigForm(), 0, nullptr, tsTodos);
  db.AddTabela(DefLogs(), 0, nullptr, tsTodos);
  db.AddTabela(DefMensagens(), 0, nullptr, tsTodos);
  db.AddTabela(DefCDRelatorios(), 1, nullptr, tsTodos);
  db.AddTabela(DefSqlSync(), 0, nullptr, tsTodos);
}
