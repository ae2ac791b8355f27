#include "foundation/CaixaEstacao.h"

#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

int AssumirCaixaEstacao(const QSqlDatabase &conexao)
{
  TConfigIni *ini = TConfigIni::GetInstance();
  if (ini->IdCaixa() > 0) {
    IdCaixaEstacao = ini->IdCaixa();
    return IdCaixaEstacao;
  }
  int padrao = 0;
  try {
    bool ok = false;
    const int id = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("IdCaixa"), QString(), conexao).toString().toInt(&ok);
    if (ok && id > 0) {
      QSqlDatabase db = conexao;
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT 1 FROM caixas WHERE idCaixa = ? AND tipo = 'C'"));
      q.addBindValue(id);
      if (!q.exec()) {
        VerificarConexaoPerdida(db, q.lastError());
        throw EDatabaseError(q.lastError().text());
      }
      if (q.next())
        padrao = id;
    }
  } catch (...) {
    EncerrarLeitura(conexao);
    throw;
  }
  EncerrarLeitura(conexao);
  if (padrao > 0)
    ini->SetIdCaixa(padrao);
  IdCaixaEstacao = ini->IdCaixa();
  return IdCaixaEstacao;
}
