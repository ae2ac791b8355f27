// Times the log-in of the access control: the Argon2id hash alone, and a whole log-in with its
// log-on row, log and rights (a user of a profile, 317 per-action rights each) followed by the
// log-off. The budget is one second per log-in, what a person waits for without noticing much.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "shell/ControleAcesso.h"
#include "shell/MenuPrincipal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace bench;

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_acesso");
  constexpr int kVezes = 20;
  try {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kVezes; ++i)
      TControleAcesso::HashSenha(QStringLiteral("senha-%1").arg(i));
    const double hash = double(t.elapsed()) / kVezes;

    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    double login = 0;
    {
      TControleAcesso c(db);
      TUsuarioAcesso perfil;
      perfil.Nome = QStringLiteral("Caixas");
      perfil.Perfil = true;
      const int idPerfil = c.SalvarUsuario(perfil, std::nullopt);
      QSet<QString> menus;
      for (const TItemMenu &i : ItensMenuPrincipal())
        if (i.Tipo != TTipoItemMenu::Submenu)
          menus.insert(i.Nome);
      QSet<TDireitoAcao> acoes;
      for (const TAcaoControlada &a : AcoesControladas())
        acoes.insert({a.Form, a.Componente});
      c.SalvarDireitos(idPerfil, menus, acoes);
      TUsuarioAcesso u;
      u.Nome = u.Login = QStringLiteral("caixa");
      u.IdPerfil = idPerfil;
      const int id = c.SalvarUsuario(u, QStringLiteral("1"));
      c.SalvarDireitos(id, menus, acoes);

      t.restart();
      for (int i = 0; i < kVezes; ++i) {
        if (c.Logar(QStringLiteral("caixa"), QStringLiteral("1")) != TResultadoLogin::Aceito)
          throw Exception(QStringLiteral("log-in refused"));
        c.Logoff();
      }
      login = double(t.elapsed()) / kVezes;
    }
    FecharConexao(db);
    QSqlDatabase admin = AbrirConexao(Parametros(QString()));
    Exec(admin, QStringLiteral("DROP DATABASE ") + banco);
    FecharConexao(admin);
    std::printf("argon2id hash: %.1f ms\nlog-in + log-off: %.1f ms (budget 1000)\n", hash, login);
    return login <= 1000 ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
