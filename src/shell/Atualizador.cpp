#include "shell/Atualizador.h"

#include "foundation/Exceptions.h"
#include "foundation/SerialMaquina.h"
#include "foundation/Sistema.h"
#include "platform/db/Conexao.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

TAtualizador::TAtualizador()
{
  QString temp = qEnvironmentVariable("TEMP");
  if (temp.isEmpty())
    temp = QDir::tempPath();
  fArquivoDestino = QDir(temp).filePath(QStringLiteral("Atualizador") + CodigoProduto() + QStringLiteral(".zlib"));
}

bool TAtualizador::ChecaPermissaoConexao()
{
  try {
    QSqlQuery q(fConector);
    if (!q.exec(QStringLiteral("SELECT serial FROM block")) || !q.next())
      return true;
    return q.value(0).toString() == GetSerialMaquina();
  } catch (...) {
    return true;
  }
}

void TAtualizador::LiberaConexoes()
{
  struct Fecha
  {
    QSqlDatabase &db;
    ~Fecha() { db.close(); }
  } fecha{fConector};

  fConector.close();
  if (!fConector.open())
    throw EDatabaseError(fConector.lastError().text());
  AplicarSessao(fConector, false);
  QSqlQuery q(fConector);
  if (!q.exec(QStringLiteral("SELECT serial FROM block")))
    throw EDatabaseError(q.lastError().text());
  if (q.next() && q.value(0).toString() == GetSerialMaquina()) {
    QSqlQuery del(fConector);
    if (!del.exec(QStringLiteral("DELETE FROM block")))
      throw EDatabaseError(del.lastError().text());
    if (!fConector.commit())
      throw EDatabaseError(fConector.lastError().text());
  }
}

void TAtualizador::TomarBloqueio()
{
  QSqlQuery q(fConector);
  if (!q.exec(QStringLiteral("SELECT serial FROM block")))
    throw EDatabaseError(q.lastError().text());
  if (q.next())
    return;
  QSqlQuery ins(fConector);
  ins.prepare(QStringLiteral("INSERT INTO block (serial) VALUES (?)"));
  ins.addBindValue(GetSerialMaquina());
  if (!ins.exec())
    throw EDatabaseError(ins.lastError().text());
  if (!fConector.commit())
    throw EDatabaseError(fConector.lastError().text());
}
