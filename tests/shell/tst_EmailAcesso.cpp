// The access control's notification mails: on only with a whole account, sent over STARTTLS when
// a user is added, changed or changes the password, and never carrying a password.
#include "ApoioComandos.h"

#include "books/CertificadosTeste.h"
#include "books/ServidorSmtpTeste.h"
#include "platform/mail/MensagemEmail.h"
#include "shell/ControleAcesso.h"
#include "shell/EmailAcesso.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace comandosteste;

// The tests share one local SMTP server and one application environment. Each test that depends on
// the account writes its settings with Conta and then calls Email() on the main window, which
// brings them into the shared EmailAcesso(); without that call the settings of the previous test
// would still apply.
class TestEmailAcesso : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;
  CertificadosTeste fCertificados;
  // Created in initTestCase after the skip check, so it stays null when there is no database; the
  // reset in cleanupTestCase accepts that.
  std::unique_ptr<ServidorSmtpTeste> fServidor;

  // Only the password and the port vary, as these are what switch the mails on or off in ligados.
  // The rest of the account is complete each time.
  void Conta(const QString &senha, const QString &porta)
  {
    fA.Config(u"Email"_s, u"NomeRemetente"_s, u"Loja Sabor"_s);
    fA.Config(u"Email"_s, u"EmailRemetente"_s, u"contador@exemplo.com.br"_s);
    fA.Config(u"Email"_s, u"UsuarioEmail"_s, u"contador@exemplo.com.br"_s);
    fA.Config(u"Email"_s, u"SenhaEmail"_s, senha);
    fA.Config(u"Email"_s, u"PortaEmail"_s, porta);
    fA.Config(u"Email"_s, u"ServidorSMTP"_s, u"localhost"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    // The certificates come first, because the server's configuration below takes its certificate
    // and key from them.
    QVERIFY2(fCertificados.Gerar(), qPrintable(fCertificados.Erro()));
    fA.Iniciar();
    fServidor = std::make_unique<ServidorSmtpTeste>();
    QVERIFY(fServidor->Iniciar());
    fServidor->Configurar([this](auto &c) {
      c.oferecerStartTls = true;
      c.certificadoPem = fCertificados.CertificadoServidor();
      c.chavePem = fCertificados.ChaveServidor();
    });
    // The server's certificate is made for this run and no system store knows it, so the client is
    // given the CA file to check it against.
    fA.Instalacao(u"Email"_s, u"CertificadoCA"_s, fCertificados.ArquivoCA());
  }
  void cleanupTestCase()
  {
    fServidor.reset();
    fA.Terminar();
  }

  void ligados_data()
  {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<bool>("ligados");
    QTest::addColumn<int>("portaLida");
    QTest::newRow("conta inteira") << u"s3nh@ segura"_s << u"587"_s << true << 587;
    QTest::newRow("sem senha") << QString() << u"587"_s << false << 587;
    // Text that is no number falls back to 587 and the mails stay on. A 0 is a number, so the next
    // row keeps it as read, and it switches the mails off.
    QTest::newRow("porta que não é número") << u"s3nh@ segura"_s << u"abc"_s << true << 587;
    QTest::newRow("porta 0") << u"s3nh@ segura"_s << u"0"_s << false << 0;
  }
  void ligados()
  {
    QFETCH(QString, senha);
    QFETCH(QString, porta);
    QFETCH(bool, ligados);
    QFETCH(int, portaLida);
    Conta(senha, porta);
    fA.Janela->Email();
    const TEmailAcesso &e = EmailAcesso();
    QCOMPARE(e.Porta, portaLida);
    QCOMPARE(e.Inclusao.Ativo, ligados);
    QCOMPARE(e.Alteracao.Ativo, ligados);
    QCOMPARE(e.TrocaSenha.Ativo, ligados);
    // This one stays off even with a whole account, unlike the other three.
    QVERIFY(!e.SenhaForcada.Ativo);
  }

  // A user added with the account whole: the mail reaches the server over TLS with its four lines;
  // a change of the user sends the second mail; no mail carries the password.
  void usuarioIncluido()
  {
    // The port is asked of the running server, so it cannot be a constant here.
    Conta(u"s3nh@ segura"_s, QString::number(fServidor->Porta()));
    fA.Janela->Email();
    QVERIFY(EmailAcesso().Inclusao.Ativo);
    TControleAcesso controle(fA.Conexao());
    TUsuarioAcesso perfil;
    perfil.Nome = u"Caixas"_s;
    perfil.Perfil = true;
    const int idPerfil = controle.SalvarUsuario(perfil, std::nullopt);
    // Saving a profile sends nothing. A mail at this point would also shift the session counts 1
    // and 2 expected below.
    QCOMPARE(fServidor->Sessoes().size(), 0);

    DialogosRoteiro::Guarda op;
    TUsuarioAcesso u;
    u.Nome = u"Maria Souza"_s;
    u.Login = u"maria"_s;
    u.Email = u"maria@exemplo.com.br"_s;
    u.IdPerfil = idPerfil;
    // Keeping the returned id makes the later save an update of this user instead of a second
    // insert.
    u.Id = controle.SalvarUsuario(u, u"Segredo#2026"_s);
    // QTRY_COMPARE keeps the event loop running and retries, so the mail may arrive after the save
    // has returned.
    QTRY_COMPARE(fServidor->Sessoes().size(), 1);
    const ServidorSmtpTeste::Sessao s = fServidor->Sessoes().first();
    QVERIFY(s.inicioTls >= 0);
    QCOMPARE(s.para, QList<QByteArray>{"<maria@exemplo.com.br>"});
    // The subject has non-ASCII letters and travels encoded, so the plain text would not be found
    // in the raw message.
    QVERIFY2(s.mensagem.contains(QByteArray("Subject: " + mail::CodificarCabecalhoEmail(u"Inclusão de usuário"_s))),
             s.mensagem.constData());
    for (const char *linha : {"Nome...: Maria Souza", "Login..: maria", "Email..: maria@exemplo.com.br",
                              "Perfil.: Caixas"})
      QVERIFY2(s.mensagem.contains(linha), linha);
    QVERIFY(!s.mensagem.contains("Segredo#2026"));
    QVERIFY(!s.mensagem.contains("Senha..:"));

    u.Nome = u"Maria S. Souza"_s;
    // Name and password change in one save. It gives a single mail, with the subject of a changed
    // user and not that of a changed password.
    controle.SalvarUsuario(u, u"Outra#2027"_s);
    QTRY_COMPARE(fServidor->Sessoes().size(), 2);
    const QByteArray segunda = fServidor->Sessoes().at(1).mensagem;
    QVERIFY(segunda.contains(QByteArray("Subject: " + mail::CodificarCabecalhoEmail(u"Alteração de usuário"_s))));
    QVERIFY(segunda.contains("Nome...: Maria S. Souza"));
    QVERIFY(!segunda.contains("Outra#2027"));
    // The whole exchange must pass without showing a message to the operator.
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
  }

  // The subjects as the component knows them.
  void assuntos()
  {
    // Built with its defaults, without settings or server, so the texts checked here are those of
    // the type itself.
    const TEmailAcesso e;
    QCOMPARE(e.Inclusao.Assunto, u"Inclusão de usuário"_s);
    QCOMPARE(e.Alteracao.Assunto, u"Alteração de usuário"_s);
    QCOMPARE(e.TrocaSenha.Assunto, u"Alteração de senha"_s);
    TUsuarioAcesso u;
    u.Nome = u"Ana"_s;
    u.Login = u"ana"_s;
    u.Email = u"ana@exemplo.com.br"_s;
    // The empty last argument leaves the "Perfil.: " line in place with its trailing space; the
    // line is not dropped.
    QCOMPARE(TEmailAcesso::Corpo(e.Inclusao, u, QString()),
             (QStringList{u"Inclusão de usuário"_s, QString(), u"Nome...: Ana"_s, u"Login..: ana"_s,
                          u"Email..: ana@exemplo.com.br"_s, u"Perfil.: "_s}));
  }
};
VZ_TEST(TestEmailAcesso)

#include "tst_EmailAcesso.moc"
