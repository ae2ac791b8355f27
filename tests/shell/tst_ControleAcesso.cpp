/*
 * Drives TControleAcesso against a real database: first the password hashing alone, which needs no
 * connection, then the writing of users and profiles, then the log-in with its rights. The two
 * database classes share BaseAcesso, which opens one connection for the whole class and empties
 * the tables before each test. Further connections play a second station, a lost session or an
 * outside reader that sees only committed rows. The logged-in operator and the fixed clock are
 * global, so they have to be reset between tests as well. Results are mostly read back in plain
 * SQL through Linhas, which joins the columns of a row with ':', so the class is not checked by
 * its own reading.
 */
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "shell/ControleAcesso.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// Passwords are kept as salted Argon2id strings; nothing else is ever taken for a password.
class TestSenhaAcesso : public QObject
{
  Q_OBJECT

private slots:
  void hashConfere()
  {
    const QString h = TControleAcesso::HashSenha(u"caixa-1ção"_s);
    QVERIFY2(h.startsWith(u"$argon2id$"_s), qPrintable(h));
    QVERIFY(!h.contains(u"caixa"_s));
    QVERIFY(TControleAcesso::ConferirSenha(h, u"caixa-1ção"_s));
    // The wrong password differs only in its accents, "ção" against "cao". It would be accepted if
    // the text lost or folded its non-ASCII letters on the way to the hash.
    QVERIFY(!TControleAcesso::ConferirSenha(h, u"caixa-1cao"_s));
    // A new salt each time: the same password never gives the same string.
    QVERIFY(TControleAcesso::HashSenha(u"caixa-1ção"_s) != h);
  }
  void outrasFormasRecusadas_data()
  {
    QTest::addColumn<QString>("guardado");
    QTest::newRow("typed text") << u"1234"_s;
    QTest::newRow("empty") << QString();
    // Shaped like a real hash string, but argon2i instead of argon2id: the variant has to match,
    // not just the general look of the text.
    QTest::newRow("other hash kind") << u"$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"_s;
  }
  void outrasFormasRecusadas()
  {
    QFETCH(QString, guardado);
    // The stored value is also what is typed. A fallback that compared the two as plain text would
    // accept every one of these rows, the empty one included.
    QVERIFY(!TControleAcesso::ConferirSenha(guardado, guardado));
  }
};
VZ_TEST(TestSenhaAcesso)

namespace {

// The access control on the class's database, with a second station beside it.
class BaseAcesso : public QObject
{
  Q_OBJECT
protected:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // Runs once per class, from initTestCase. VZ_HOME is set first, so that code reading it later in
  // this process gets the temporary directory, and the connection is opened last, after the schema
  // call.
  void Preparar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void Encerrar()
  {
    // When initTestCase skips before Preparar, cleanupTestCase still runs; fCon is then
    // default-constructed and invalid, and there is nothing to close.
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void Limpar()
  {
    // A test that failed halfway may have left a transaction open. Rolling back first keeps its
    // remains from being committed together with the deletes below.
    fCon.rollback();
    Executar(fCon, u"DELETE FROM acesso_operadores"_s);
    Executar(fCon, u"DELETE FROM logs"_s);
    Confirmar(fCon);
    // These are globals of the process, so a log-in made by one test would otherwise still look
    // active in the next.
    IdOperadorLogado.clear();
    NomeOperadorLogado.clear();
    vz::ClearFixedNow();
  }
  // Saves a user whose name and log-in are both the given text and returns its id. The callback
  // runs after these defaults, so it can override them: logonELogoff changes Nome to "Maria Caixa"
  // and leaves Login as "caixa". Without a callback the std::function is empty and is skipped.
  int Usuario(TControleAcesso &c, const QString &login, const QString &senha,
              const std::function<void(TUsuarioAcesso &)> &ajuste = {})
  {
    TUsuarioAcesso u;
    u.Nome = login;
    u.Login = login;
    if (ajuste)
      ajuste(u);
    return c.SalvarUsuario(u, senha);
  }
};

} // namespace

// Users and profiles as the "Acesso" screen writes them.
class TestUsuariosAcesso : public BaseAcesso
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Preparar();
  }
  void cleanupTestCase() { Encerrar(); }
  void init() { Limpar(); }

  void senhaGuardadaComoArgon2id()
  {
    TControleAcesso c(fCon);
    const int id = Usuario(c, u"caixa"_s, u"segredo9"_s);
    // Read straight from the table, because what matters is the text that lies in the column.
    const QString senha = Linhas(fCon, u"SELECT senha FROM acesso_operadores WHERE idOperador = %1"_s.arg(id));
    QVERIFY2(senha.startsWith(u"$argon2id$"_s), qPrintable(senha));
    QVERIFY(!senha.contains(u"segredo9"_s));
    // An update without a password keeps the one stored.
    TUsuarioAcesso u = *c.Usuario(id);
    u.Email = u"caixa@loja.com.br"_s;
    // std::nullopt means "leave the password alone". An empty string is something else: it counts
    // as a new password and is refused, as entradaRuim shows.
    c.SalvarUsuario(u, std::nullopt);
    // The salt is random, so hashing the same password again would change this string. Equality
    // therefore proves the column was not rewritten with a new hash.
    QCOMPARE(Linhas(fCon, u"SELECT senha FROM acesso_operadores WHERE idOperador = %1"_s.arg(id)), senha);
    QCOMPARE(c.Logar(u"caixa"_s, u"segredo9"_s), TResultadoLogin::Aceito);
  }

  void entradaRuim_data()
  {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("login");
    // A QVariant, so that a row can tell "no password given" (invalid variant) from "an empty
    // password" (valid variant holding an empty string). The two end in different messages.
    QTest::addColumn<QVariant>("senha");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no name") << u"  "_s << u"a"_s << QVariant(u"1"_s) << u"Informe o nome."_s;
    QTest::newRow("no log-in") << u"Ana"_s << QString() << QVariant(u"1"_s) << u"Informe o login."_s;
    QTest::newRow("new user without password") << u"Ana"_s << u"ana"_s << QVariant() << u"Informe a senha do novo usuário."_s;
    QTest::newRow("empty password") << u"Ana"_s << u"ana"_s << QVariant(QString()) << u"A senha deve ter no mínimo 1 caractere(s)."_s;
    // 31 characters, one more than the limit of 30.
    QTest::newRow("name over 30") << QString(31, u'x') << u"ana"_s << QVariant(u"1"_s)
                                  << u"Nome e login têm no máximo 30 caracteres, e-mail 150."_s;
  }
  // Each row breaks a single rule, and the exact message shows which rule caught it. The final
  // count proves that the refusal came before anything was written.
  void entradaRuim()
  {
    QFETCH(QString, nome);
    QFETCH(QString, login);
    QFETCH(QVariant, senha);
    QFETCH(QString, mensagem);
    TControleAcesso c(fCon);
    TUsuarioAcesso u;
    u.Nome = nome;
    u.Login = login;
    try {
      c.SalvarUsuario(u, senha.isValid() ? std::optional<QString>(senha.toString()) : std::nullopt);
      QFAIL("accepted");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), mensagem);
    }
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_operadores"_s), u"0"_s);
  }

  // Another station took the log-in, or removed the user being edited.
  void segundaEstacao()
  {
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    TControleAcesso c(fCon);
    TControleAcesso c2(outra);
    const int id = Usuario(c2, u"gerente"_s, u"1"_s);
    try {
      // This refusal quotes the log-in, because the check before the write finds the row. The
      // collision in mesmoLoginAoMesmoTempo is met only in the insert and gives a message without
      // the log-in.
      Usuario(c, u"gerente"_s, u"2"_s);
      QFAIL("a second user with the same log-in");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"Já existe um usuário com o login \"gerente\"."_s);
    }
    // Read before the other station deletes the row, so u is a stale copy with a valid-looking id.
    TUsuarioAcesso u = *c.Usuario(id);
    c2.ApagarUsuario(id);
    u.Nome = u"Gerente Geral"_s;
    // An UPDATE that matches no row is no error for the database itself. The save has to turn it
    // into one, and must not bring the user back; the two counts below confirm that neither a user
    // nor a right was left behind.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c.SalvarUsuario(u, std::nullopt));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c.SalvarDireitos(id, {u"Pessoas1"_s}, {}));
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_operadores"_s), u"0"_s);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_menu"_s), u"0"_s);
    FecharConexao(outra);
  }

  // Two stations save one new login at the same moment: both pass the check before either has
  // written. The first one is held inside its insert (a trigger waits for a lock of the test) while
  // the second saves; then the first goes on and meets the second one's row.
  void mesmoLoginAoMesmoTempo()
  {
    // The trigger waits only for the name 'Caixa lento', so the second station's insert, named
    // "caixa", passes straight through. It waits up to 60 seconds for the lock and gives it back
    // at once, since all it needs is the pause.
    Executar(fCon, u"CREATE TRIGGER teste_login_lento BEFORE INSERT ON acesso_operadores FOR EACH ROW "
                   "IF NEW.nomeExibicao = 'Caixa lento' THEN SET @trava = GET_LOCK('teste_login', 60); "
                   "SET @livre = RELEASE_LOCK('teste_login'); END IF"_s);
    QSqlDatabase trava = AbrirConexao(fDb.Parametros());
    // Taken before the thread starts; otherwise the trigger would get the lock itself and not
    // stop. A named lock belongs to its session, hence a connection of its own.
    QCOMPARE(Linhas(trava, u"SELECT GET_LOCK('teste_login', 10)"_s), u"1"_s);
    // The two atomics are read while the thread runs. erro is a plain QString and may be read only
    // after the join.
    std::atomic<bool> terminou{false};
    std::atomic<qint64> sessao{0};
    QString erro;
    const TParametrosConexao parametros = fDb.Parametros();
    std::thread lenta([&] {
      // Opened inside the thread, because Qt wants a connection used only by the thread that
      // created it.
      QSqlDatabase c = AbrirConexao(parametros);
      {
        // The extra block destroys the query before the connection is closed; an id of 0 means the
        // session is not known yet.
        QSqlQuery q(c);
        sessao = q.exec(u"SELECT CONNECTION_ID()"_s) && q.next() ? q.value(0).toLongLong() : 0;
      }
      try {
        TControleAcesso controle(c);
        TUsuarioAcesso u;
        u.Nome = u"Caixa lento"_s;
        u.Login = u"caixa"_s;
        controle.SalvarUsuario(u, u"segredo1"_s);
        Confirmar(c);
      } catch (const EParamError &e) {
        erro = e.Message();
      } catch (const std::exception &e) {
        erro = u"outro erro: "_s + ExceptionMessage(e);
      }
      FecharConexao(c);
      // Set last on every caught path, so the polling loop below also ends when the thread failed
      // before reaching its insert.
      terminou = true;
    });
    bool presa = false;
    // Polls every 20 ms until the server reports that session as waiting in 'User lock', which is
    // the proof that its check has passed and its insert has begun. A fixed pause could not
    // guarantee that order.
    while (!presa && !terminou) {
      QTest::qSleep(20);
      presa = sessao > 0 && Linhas(fCon, u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 "
                                         "AND STATE = 'User lock'"_s.arg(sessao.load())) == u"1"_s;
    }
    TControleAcesso c(fCon);
    if (presa)
      Usuario(c, u"caixa"_s, u"segredo2"_s);
    // Must come before the join: the thread cannot go on while the lock is held, and the join
    // would wait for the trigger's timeout.
    Linhas(trava, u"SELECT RELEASE_LOCK('teste_login')"_s);
    lenta.join();
    FecharConexao(trava);
    Executar(fCon, u"DROP TRIGGER teste_login_lento"_s);
    // The checks wait until the thread is joined and the trigger dropped. QVERIFY leaves the
    // function on failure, and destroying a joinable std::thread ends the whole program, while a
    // trigger left behind would affect later tests.
    QVERIFY2(presa, "a primeira estação não parou no insert");
    QCOMPARE(erro, u"Já existe um usuário com esse login."_s);
    // Usuario uses the log-in as the name, so "caixa" here means the second station's row stayed
    // and the held one did not replace it.
    QCOMPARE(Linhas(fCon, u"SELECT nomeExibicao FROM acesso_operadores WHERE login = 'caixa'"_s), u"caixa"_s);
  }

  void conexaoPerdida()
  {
    QSqlDatabase perdida = AbrirConexao(fDb.Parametros());
    // The session is ended from the server's side, so the client object still looks open and
    // learns of the loss at its next statement.
    Executar(fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    TControleAcesso c(perdida);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, Usuario(c, u"caixa"_s, u"1"_s));
    FecharConexao(perdida);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_operadores"_s), u"0"_s);
  }

  // A profile that goes leaves its users with their own rights, still able to log in.
  void apagarPerfil()
  {
    TControleAcesso c(fCon);
    TUsuarioAcesso p;
    p.Nome = u"Caixas"_s;
    p.Perfil = true;
    // A profile is saved with neither log-in nor password; for an ordinary user both are required.
    const int perfil = c.SalvarUsuario(p, std::nullopt);
    Usuario(c, u"caixa"_s, u"1"_s, [&](TUsuarioAcesso &u) { u.IdPerfil = perfil; });
    c.ApagarUsuario(perfil);
    // One row left, with its group set to NULL: deleting the profile took neither the user along
    // nor left a reference to a row that is gone.
    QCOMPARE(Linhas(fCon, u"SELECT login, idGrupoOperadores FROM acesso_operadores"_s), u"caixa:NULL"_s);
    QCOMPARE(c.Logar(u"caixa"_s, u"1"_s), TResultadoLogin::Aceito);
  }

  void trocarSenha()
  {
    TControleAcesso c(fCon);
    const int id = Usuario(c, u"caixa"_s, u"velha"_s);
    // First a wrong current password, then the right one with an empty new one. Neither may change
    // anything, which the successful change from "velha" just below confirms. The new "n" has the
    // minimum length of one.
    QVERIFY_THROWS_EXCEPTION(EParamError, c.TrocarSenha(id, u"errada"_s, u"nova"_s));
    QVERIFY_THROWS_EXCEPTION(EParamError, c.TrocarSenha(id, u"velha"_s, QString()));
    c.TrocarSenha(id, u"velha"_s, u"n"_s);
    QCOMPARE(c.Logar(u"caixa"_s, u"velha"_s), TResultadoLogin::Recusado);
    QCOMPARE(c.Logar(u"caixa"_s, u"n"_s), TResultadoLogin::Aceito);
  }
};
VZ_TEST(TestUsuariosAcesso)

// The log-in: who is refused, the log-on row, the log, the rights that follow.
class TestLoginAcesso : public BaseAcesso
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Preparar();
  }
  void cleanupTestCase() { Encerrar(); }
  void init() { Limpar(); }

  void logonELogoff()
  {
    TControleAcesso c(fCon);
    const int id = Usuario(c, u"caixa"_s, u"1"_s, [](TUsuarioAcesso &u) { u.Nome = u"Maria Caixa"_s; });
    // Fixes the clock so the stored times can be compared exactly: 5 March 2026, 14:07:09 becomes
    // 20260305140709, with the leading zeros kept.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(c.Logar(u"caixa"_s, u"1"_s), TResultadoLogin::Aceito);
    QCOMPARE(IdOperadorLogado, QString::number(id));
    QCOMPARE(NomeOperadorLogado, u"Maria Caixa"_s);
    // Reading through a second connection shows that the log-in was committed, not merely written
    // inside fCon's own transaction.
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT idLogin, idOperador, modulo, data FROM acesso_logados"_s),
             c.IdLogin() + u':' + QString::number(id) + u":DMTQ:20260305140709"_s);
    QCOMPARE(Linhas(outra, u"SELECT APPLICATIONID, IDUSER, MSG, DATA FROM logs"_s),
             u"DMTQ:%1:Login:20260305140709"_s.arg(id));
    c.Logoff();
    // Ends the reader's transaction. Its earlier SELECTs may have fixed a snapshot in which the
    // log-on row still exists, and the count would then miss the log-off.
    outra.rollback();
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM acesso_logados"_s), u"0"_s);
    QCOMPARE(Linhas(outra, u"SELECT MSG FROM logs WHERE IDUSER = %1"_s.arg(id)), u"Logoff"_s);
    QVERIFY(IdOperadorLogado.isEmpty());
    QVERIFY(!c.PodeMenu(u"Pessoas1"_s));
    FecharConexao(outra);
  }

  // A session lost during the log-in: an error, nobody logged in, no log-on row; a session lost
  // at the log-off still ends the rights on this station.
  void conexaoPerdida()
  {
    TControleAcesso c(fCon);
    Usuario(c, u"caixa"_s, u"1"_s);
    QSqlDatabase perdida = AbrirConexao(fDb.Parametros());
    TControleAcesso cp(perdida);
    Executar(fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cp.Logar(u"caixa"_s, u"1"_s));
    QVERIFY(!cp.Atual());
    QVERIFY(IdOperadorLogado.isEmpty());
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_logados"_s), u"0"_s);
    FecharConexao(perdida);

    // A fresh session for the second half: this time the log-in succeeds and the loss comes
    // between log-in and log-off.
    perdida = AbrirConexao(fDb.Parametros());
    TControleAcesso c2(perdida);
    QCOMPARE(c2.Logar(u"caixa"_s, u"1"_s), TResultadoLogin::Aceito);
    Executar(fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    // The error is reported, yet the state in memory is cleared all the same. Otherwise a failed
    // database write would leave the operator's rights active at this station.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c2.Logoff());
    QVERIFY(!c2.Atual());
    QVERIFY(!c2.PodeMenu(u"Sair"_s));
    QVERIFY(IdOperadorLogado.isEmpty());
    FecharConexao(perdida);
  }

  void quartaSenhaErradaEncerra()
  {
    TControleAcesso c(fCon);
    const int id = Usuario(c, u"caixa"_s, u"certa"_s);
    // Runs to one below the limit, so these attempts are merely refused; the next one reaches
    // kMaxTentativas and changes the answer. With a limit of 4, i takes 1, 2 and 3, and the fourth
    // attempt gives Esgotado.
    for (int i = 1; i < TControleAcesso::kMaxTentativas; ++i)
      QCOMPARE(c.Logar(u"caixa"_s, u"errada"_s), TResultadoLogin::Recusado);
    QCOMPARE(c.Logar(u"caixa"_s, u"errada"_s), TResultadoLogin::Esgotado);
    // After that even the right password is not looked at.
    QCOMPARE(c.Logar(u"caixa"_s, u"certa"_s), TResultadoLogin::Esgotado);
    QVERIFY(!c.Atual());
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_logados"_s), u"0"_s);
    // The entry carries the user's id although nobody logged in, because the typed log-in belongs
    // to an existing user.
    QCOMPARE(Linhas(fCon, u"SELECT NIVEL, MSG FROM logs WHERE IDUSER = %1"_s.arg(id)),
             u"1:Login recusado: usuário ou senha incorretos (caixa)"_s);
  }

  void recusados_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("resultado");
    QTest::newRow("inactive") << u"inativo"_s << int(TResultadoLogin::Inativo);
    QTest::newRow("marked expired") << u"expirado"_s << int(TResultadoLogin::Expirado);
    QTest::newRow("expiry date passed") << u"ontem"_s << int(TResultadoLogin::Expirado);
    QTest::newRow("expires today: still in") << u"hoje"_s << int(TResultadoLogin::Aceito);
    QTest::newRow("a profile never logs in") << u"perfil"_s << int(TResultadoLogin::Recusado);
    QTest::newRow("master flag set by hand") << u"manual"_s << int(TResultadoLogin::Recusado);
    QTest::newRow("unknown log-in") << u"ninguem"_s << int(TResultadoLogin::Recusado);
  }
  void recusados()
  {
    QFETCH(QString, caso);
    QFETCH(int, resultado);
    // With today fixed at 5 March 2026, an expiry date of 4 March is refused and one of 5 March is
    // still accepted: the expiry date is itself the last valid day.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    TControleAcesso c(fCon);
    const int id = Usuario(c, u"u"_s, u"1"_s, [&](TUsuarioAcesso &u) {
      u.Inativo = caso == u"inativo"_s;
      u.Expirado = caso == u"expirado"_s;
      if (caso == u"ontem"_s)
        u.DataExpiracao = QDate(2026, 3, 4);
      if (caso == u"hoje"_s)
        u.DataExpiracao = QDate(2026, 3, 5);
    });
    // Both changes below go round the class in plain SQL. Type 'G' turns the row into a profile.
    if (caso == u"perfil"_s)
      Executar(fCon, u"UPDATE acesso_operadores SET tipo = 'G' WHERE idOperador = %1"_s.arg(id));
    // A master made through u.Master logs in normally, as "chefe" does in direitos. The same flag
    // set directly in the table must not promote the user, and the log-in is refused altogether.
    if (caso == u"manual"_s)
      Executar(fCon, u"UPDATE acesso_operadores SET operadorMaster = 1 WHERE idOperador = %1"_s.arg(id));
    Confirmar(fCon);
    QCOMPARE(int(c.Logar(caso == u"ninguem"_s ? u"outro"_s : u"u"_s, u"1"_s)), resultado);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM acesso_logados"_s),
             resultado == int(TResultadoLogin::Aceito) ? u"1"_s : u"0"_s);
  }

  void direitos()
  {
    TControleAcesso c(fCon);
    TUsuarioAcesso p;
    p.Nome = u"Caixas"_s;
    p.Perfil = true;
    const int perfil = c.SalvarUsuario(p, std::nullopt);
    // The first list names menus, the second pairs a form with one of its buttons. The profile and
    // the user get different entries on purpose, so the checks can tell whether the two sets are
    // added together.
    c.SalvarDireitos(perfil, {u"VendaBalcao1"_s}, {{u"lstPessoas"_s, u"BtnAdd"_s}});
    const int id = Usuario(c, u"caixa"_s, u"1"_s, [&](TUsuarioAcesso &u) { u.IdPerfil = perfil; });
    c.SalvarDireitos(id, {u"Pessoas1"_s}, {{u"lstPessoas"_s, u"BtnEdit"_s}});
    // A row written by hand, without its check key, grants nothing.
    Executar(fCon, u"INSERT INTO acesso_menu (idOperador, modulo, menu) VALUES (%1, 'DMTQ', 'ContasaPagar1')"_s.arg(id));
    Confirmar(fCon);
    Usuario(c, u"chefe"_s, u"1"_s, [](TUsuarioAcesso &u) { u.Master = true; });

    QCOMPARE(c.Logar(u"caixa"_s, u"1"_s), TResultadoLogin::Aceito);
    QVERIFY(c.PodeMenu(u"Pessoas1"_s));
    QVERIFY(c.PodeMenu(u"VendaBalcao1"_s)); // the profile's
    QVERIFY(!c.PodeMenu(u"ContasaPagar1"_s));
    // BtnAdd comes from the profile and BtnEdit from the user, which leaves only BtnDelete
    // blocked.
    QCOMPARE(c.Bloqueados(u"lstPessoas"_s), QStringList{u"BtnDelete"_s});
    // Nothing was granted on this form, so its whole set of controlled items comes back. A form
    // without controlled items gives an empty list instead.
    QCOMPARE(c.Bloqueados(u"fchPessoas"_s), (QStringList{u"BtnOk"_s, u"tsFuncionario"_s, u"tsCreditos"_s}));
    QVERIFY(c.Bloqueados(u"frmNadaControlado"_s).isEmpty());

    // A second log-in on the same object, with no log-off between: the rights of "caixa" must be
    // replaced. The master has no right rows at all and still gets the menu refused above.
    QCOMPARE(c.Logar(u"chefe"_s, u"1"_s), TResultadoLogin::Aceito);
    QVERIFY(c.PodeMenu(u"ContasaPagar1"_s));
    QVERIFY(c.Bloqueados(u"lstPessoas"_s).isEmpty());
  }

  void usuarioInicial()
  {
    TControleAcesso c(fCon);
    try {
      c.CriarUsuarioInicial();
      QFAIL("created without the installation's values");
    } catch (const EParamError &e) {
      QVERIFY2(e.Message().contains(u"[Suporte]"_s), qPrintable(e.Message()));
    }
    // The values are written only after the first call has failed, so the same object has to read
    // the file again on the next call.
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(u"Suporte"_s, u"Email"_s, u"suporte@exemplo.com.br"_s);
    ini.WriteString(u"Suporte"_s, u"Senha"_s, u"Ab3#xY7!kq"_s);
    ini.Gravar();
    QVERIFY(c.CriarUsuarioInicial());
    QCOMPARE(Linhas(fCon, u"SELECT nomeExibicao, login, email, operadorMaster, tipo FROM acesso_operadores"_s),
             u"Suporte:Suporte:suporte@exemplo.com.br:1:U"_s);
    // With a user already there the call reports false and creates nothing, so it can be repeated.
    QVERIFY(!c.CriarUsuarioInicial());
    QCOMPARE(c.Logar(u"Suporte"_s, u"Ab3#xY7!kq"_s), TResultadoLogin::Aceito);
    QVERIFY(c.Atual()->Master);
  }
};
VZ_TEST(TestLoginAcesso)

#include "tst_ControleAcesso.moc"
