#pragma once
// Helpers of the schema tests: a dialog service that records what it was asked, a private
// program folder, and a build of the whole registered schema into the test class's database.
#include "foundation/Dialogos.h"
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

class DialogosGravados : public IDialogos
{
public:
  QStringList *status;
  QStringList *mensagens;
  DialogosGravados(QStringList *s, QStringList *m) : status(s), mensagens(m) {}
  int Mensagem(const QString &texto, const QString &, int estilo, bool) override
  {
    *mensagens << texto;
    return (estilo & 0x0F) == MB_YESNO ? IDNO : IDOK;
  }
  int MensagemTempo(const QString &texto, const QString &, int, const std::optional<QFont> &, int, bool) override
  {
    *mensagens << texto;
    return IDOK;
  }
  QString InputSenha(const QString &, const QString &, const QString &p) override { return p; }
  int InputNumero(const QString &, const QString &, int p) override { return p; }
  bool InputTexto(const QString &, const QString &, QString &) override { return false; }
  QString AbrirArquivo(const QString &, const QString &, const QString &) override { return QString(); }
  QString SalvarArquivo(const QString &, const QString &, const QString &) override { return QString(); }
  void ExibirStatus(const QString &, const QString &texto) override { *status << texto; }
  void FecharStatus() override {}
  void ExibirProgresso(const QString &, const QString &, const QString &, int) override {}
  void IncrementarProgresso(int) override {}
  void FecharProgresso() override {}
};

// The application's connection to a database that may not exist yet: configured, not opened.
inline QSqlDatabase ConexaoConfigurada(const QString &banco)
{
  const TParametrosConexao p = vztest::TestDb::Parametros(banco);
  static int n = 0;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("vz_teste_%1").arg(++n));
  db.setHostName(p.Host);
  db.setPort(p.Porta);
  db.setUserName(p.Usuario);
  db.setPassword(p.Senha);
  db.setDatabaseName(banco);
  return db;
}

// Runs the schema build of the registered tables on database banco. aberta false: the
// application's connection stays closed, as the start-up check leaves it for the build.
inline void ConstruirSchema(const QString &banco, bool sincronizar, int *comandos = nullptr, bool aberta = true)
{
  QSqlDatabase app = ConexaoConfigurada(banco);
  const QString nome = app.connectionName();
  if (aberta && app.open())
    AplicarSessao(app, false);
  {
    TDefVRZM def(app, sincronizar);
    def.CriarBD();
    if (comandos)
      *comandos = def.QuantidadeComandos();
  }
  app.close();
  app = QSqlDatabase();
  QSqlDatabase::removeDatabase(nome);
}

inline QVariant Valor(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next())
    return QVariant();
  return q.value(0);
}
