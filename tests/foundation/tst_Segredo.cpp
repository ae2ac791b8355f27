#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/Segredo.h"
#include "platform/db/Conexao.h"
#include "support/ApoioEstacoes.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <iostream>
#include <memory>
#include <sodium.h>
#include <string>

using vztest::TestDb;

namespace {

// The key of this station's installation file (empty when it has none).
QString ChaveDoArquivo()
{
  return TIniFile(ArquivoInstalacao()).ReadString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString());
}

// The program's data module, connected to the test database.
std::unique_ptr<TDM1> ModuloDeDados(const TParametrosConexao &p)
{
  auto dm = std::make_unique<TDM1>();
  QSqlDatabase &c = dm->FDConnection();
  c.setHostName(p.Host);
  c.setPort(p.Porta);
  c.setUserName(p.Usuario);
  c.setPassword(p.Senha);
  c.setDatabaseName(p.Banco);
  dm->AbrirConexao();
  return dm;
}

} // namespace

// Stations of one shop: each is a program folder (VZ_HOME) of its own with its installation file;
// all of them work on one database through the data module's connection.
class TestSegredo : public QObject
{
  Q_OBJECT
  QTemporaryDir fPastas;
  TestDb fDb; // the other stations' connection: what they commit, this one reads
  std::unique_ptr<TDM1> fDm;

  QString Estacao(const QString &nome) const
  {
    const QString pasta = fPastas.filePath(nome);
    QDir().mkpath(pasta);
    qputenv("VZ_HOME", pasta.toUtf8());
    // Another station is another connection: nothing read before stays in view.
    if (fDm && fDm->FDConnection().isOpen())
      fDm->FDConnection().rollback();
    return pasta;
  }


  static QByteArray Ler(const QString &arquivo)
  {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A value sealed by another station and committed there.
  void GravarNoBanco(const QString &chave, const QString &valor)
  {
    SetConfig(QStringLiteral("Email"), chave, valor, fDb.Conexao(), false);
    QVERIFY(QSqlQuery(fDb.Conexao()).exec(QStringLiteral("COMMIT")));
  }

  void EsvaziarBanco()
  {
    QVERIFY(QSqlQuery(fDb.Conexao()).exec(QStringLiteral("DELETE FROM configuracoes")));
    QVERIFY(QSqlQuery(fDb.Conexao()).exec(QStringLiteral("COMMIT")));
  }

  // The station refuses and says what to copy where; its installation file stays as it was.
  void RecusaSemChave(const std::function<void()> &acao)
  {
    const QString arquivo = ArquivoInstalacao();
    const bool existia = QFile::exists(arquivo);
    const QByteArray antes = Ler(arquivo);
    try {
      acao();
      QFAIL("sem erro");
    } catch (const EParamError &e) {
      QVERIFY2(e.Message().contains(QStringLiteral("vz-instalacao.ini (seção [Segredos])")), qPrintable(e.Message()));
      QVERIFY2(e.Message().contains(arquivo), qPrintable(e.Message()));
    }
    QCOMPARE(QFile::exists(arquivo), existia);
    QCOMPARE(Ler(arquivo), antes);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(sodium_init() >= 0);
    fDb.Criar();
    QVERIFY(QSqlQuery(fDb.Conexao())
                .exec(QStringLiteral("CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) NOT "
                                     "NULL, valor VARCHAR(500) NOT NULL, PRIMARY KEY (grupo, chave))")));
    fDm = ModuloDeDados(fDb.Parametros());
  }

  void cleanupTestCase()
  {
    fDm.reset();
    if (TestDb::Disponivel())
      fDb.Apagar();
  }

  // Each step ends what it began, as an event handler does.
  void cleanup()
  {
    if (fDm && fDm->FDConnection().isOpen())
      fDm->FDConnection().rollback();
  }

  void novaInstalacaoFazSuaChave()
  {
    EsvaziarBanco();
    GravarNoBanco(QStringLiteral("UsuarioEmail"), QStringLiteral("envio")); // settings in clear are no secrets
    Estacao(QStringLiteral("nova"));
    const QString senha = QStringLiteral("s3nh@ção!");
    const QString selada = ProtegerSegredo(senha);
    QVERIFY(!selada.contains(senha));
    QVERIFY(selada != ProtegerSegredo(senha)); // a fresh nonce each time
    QCOMPARE(RevelarSegredo(selada), senha);
    QCOMPARE(ProtegerSegredo(QString()), QString());
    QCOMPARE(RevelarSegredo(QStringLiteral("antiga")), QStringLiteral("antiga"));
    // The key was made once, kept in the installation file, and the value names it.
    const QString chave = ChaveDoArquivo();
    QCOMPARE(chave.size(), 64);
    QVERIFY2(selada.startsWith(QStringLiteral("vzs2:")) && selada.at(13) == u':', qPrintable(selada));
    ProtegerSegredo(senha);
    QCOMPARE(ChaveDoArquivo(), chave);
  }

  void copiaDoArquivoLeNaSegundaEstacao()
  {
    EsvaziarBanco();
    Estacao(QStringLiteral("caixa1"));
    const QString selada = ProtegerSegredo(QStringLiteral("senha-do-email"));
    GravarNoBanco(QStringLiteral("SenhaEmail"), selada);
    const QString original = ArquivoInstalacao();

    Estacao(QStringLiteral("caixa2"));
    QVERIFY(QFile::copy(original, ArquivoInstalacao()));
    QCOMPARE(RevelarSegredo(selada), QStringLiteral("senha-do-email"));
    // It seals with the same key, and the first station reads what it sealed.
    const QString daSegunda = ProtegerSegredo(QStringLiteral("outra"));
    QCOMPARE(daSegunda.left(13), selada.left(13));
    Estacao(QStringLiteral("caixa1"));
    QCOMPARE(RevelarSegredo(daSegunda), QStringLiteral("outra"));
  }

  void estacaoSemAChaveDizOQueCopiar()
  {
    EsvaziarBanco();
    Estacao(QStringLiteral("servidor"));
    const QString selada = ProtegerSegredo(QStringLiteral("senha-do-email"));
    GravarNoBanco(QStringLiteral("SenhaEmail"), selada);

    // No installation file: the station neither reads nor seals, and makes no key.
    Estacao(QStringLiteral("sem-arquivo"));
    RecusaSemChave([&] { RevelarSegredo(selada); });
    RecusaSemChave([] { ProtegerSegredo(QStringLiteral("nova senha")); });

    // An installation file of its own, with another key: still no new key.
    Estacao(QStringLiteral("outra-chave"));
    {
      TIniFile ini(ArquivoInstalacao());
      ini.WriteString(QStringLiteral("ConexaoPadrao"), QStringLiteral("Port"), QStringLiteral("3306"));
      ini.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString(64, u'7'));
      ini.Gravar();
    }
    RecusaSemChave([&] { RevelarSegredo(selada); });

    // A file without the key keeps its other sections, and gets no key.
    Estacao(QStringLiteral("sem-secao"));
    {
      TIniFile ini(ArquivoInstalacao());
      ini.WriteString(QStringLiteral("ConexaoPadrao"), QStringLiteral("Port"), QStringLiteral("3306"));
      ini.Gravar();
    }
    RecusaSemChave([] { ProtegerSegredo(QStringLiteral("nova senha")); });

    // A damaged key is never replaced.
    Estacao(QStringLiteral("chave-danificada"));
    {
      TIniFile ini(ArquivoInstalacao());
      ini.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QStringLiteral("0123abcd"));
      ini.Gravar();
    }
    RecusaSemChave([] { ProtegerSegredo(QStringLiteral("nova senha")); });
    RecusaSemChave([&] { RevelarSegredo(selada); });
  }

  // Without a database to ask, a station never makes a key blind.
  void semBancoNaoFazChave()
  {
    EsvaziarBanco();
    Estacao(QStringLiteral("desconectada"));
    fDm->FDConnection().close();
    RecusaSemChave([] { ProtegerSegredo(QStringLiteral("x")); });
    fDm->AbrirConexao();
    QVERIFY(!ProtegerSegredo(QStringLiteral("x")).isEmpty());
  }

  // Values sealed before they carried the key's fingerprint are still read.
  void formaAntigaAindaLida()
  {
    Estacao(QStringLiteral("antiga"));
    unsigned char chave[crypto_secretbox_KEYBYTES];
    randombytes_buf(chave, sizeof chave);
    {
      TIniFile ini(ArquivoInstalacao());
      ini.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"),
                      QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(chave), sizeof chave).toHex()));
      ini.Gravar();
    }
    const QByteArray claro = QStringLiteral("senha antiga ç").toUtf8();
    QByteArray caixa(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + claro.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(caixa.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(claro.constData()),
                          static_cast<unsigned long long>(claro.size()), nonce, chave);
    const QString antiga = QStringLiteral("vzs1:") + QString::fromLatin1(caixa.toBase64());
    QCOMPARE(RevelarSegredo(antiga), QStringLiteral("senha antiga ç"));

    // Another key cannot tell an old value from an altered one: it says both.
    Estacao(QStringLiteral("antiga-outra"));
    {
      TIniFile ini(ArquivoInstalacao());
      ini.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString(64, u'e'));
      ini.Gravar();
    }
    RecusaSemChave([&] { RevelarSegredo(antiga); });
  }

  void valorAlterado()
  {
    EsvaziarBanco();
    Estacao(QStringLiteral("alterado"));
    const QString selada = ProtegerSegredo(QStringLiteral("x"));
    QString alterada = selada;
    alterada[alterada.size() - 3] = alterada[alterada.size() - 3] == u'A' ? u'B' : u'A';
    try {
      RevelarSegredo(alterada);
      QFAIL("sem erro");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), QStringLiteral("Segredo protegido inválido."));
    }
    QVERIFY_THROWS_EXCEPTION(EParamError, RevelarSegredo(selada.left(14)));
    QVERIFY_THROWS_EXCEPTION(EParamError, RevelarSegredo(QStringLiteral("vzs2:12")));
  }
};
VZ_TEST(TestSegredo)

namespace {

const char *const kVariavelEstacaoSegredo = "VZ_ESTACAO_SEGREDO";
const QByteArray kPrefixoSegredo = "VZSEGREDO ";

bool EhEstacaoSegredo() { return !qEnvironmentVariableIsEmpty(kVariavelEstacaoSegredo); }

} // namespace

// New stations that share one installation file and seal their first value at the same moment.
// Each station is a process of its own with its own connection; the test releases them together,
// once per fresh installation folder.
class TestChaveSimultanea : public QObject
{
  Q_OBJECT
  QTemporaryDir fPastas;
  TestDb fDb;
  std::unique_ptr<TDM1> fDm;

  void Estacao()
  {
    fDm = ModuloDeDados(TestDb::Parametros(TestDb::NomeDoBanco()));
    // Each line names a folder: the station seals a value there and answers with it.
    std::string linha;
    while (std::getline(std::cin, linha) && linha != "fim") {
      qputenv("VZ_HOME", QByteArray::fromStdString(linha));
      QString resposta;
      try {
        resposta = ProtegerSegredo(QStringLiteral("senha da estação"));
      } catch (const std::exception &e) {
        resposta = QStringLiteral("erro ") + ExceptionMessage(e);
      }
      fDm->FDConnection().rollback();
      vztest::ResponderAoTeste(kPrefixoSegredo, resposta);
    }
    fDm.reset();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(sodium_init() >= 0);
    if (EhEstacaoSegredo())
      return;
    fDb.Criar();
    QVERIFY(QSqlQuery(fDb.Conexao())
                .exec(QStringLiteral("CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) NOT "
                                     "NULL, valor VARCHAR(500) NOT NULL, PRIMARY KEY (grupo, chave))")));
    QVERIFY(QSqlQuery(fDb.Conexao()).exec(QStringLiteral("COMMIT")));
  }
  void cleanupTestCase()
  {
    if (!EhEstacaoSegredo() && TestDb::Disponivel())
      fDb.Apagar();
  }

  // One key is made; the other station takes it, and each reads what the other sealed.
  void primeiroSegredoAoMesmoTempo_data()
  {
    QTest::addColumn<bool>("mesmaPasta");
    // The loser takes the winner's key.
    QTest::newRow("arquivo compartilhado") << true;
    // The loser makes no key of its own and says what to copy.
    QTest::newRow("arquivo de cada estação") << false;
  }
  void primeiroSegredoAoMesmoTempo()
  {
    QFETCH(bool, mesmaPasta);
    if (EhEstacaoSegredo()) {
      Estacao();
      return;
    }
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int e = 0; e < 2; ++e) {
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QString::fromLatin1(kVariavelEstacaoSegredo), QStringLiteral("1"));
      p->setProcessEnvironment(env);
      p->start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("-vzclass"), QStringLiteral("TestChaveSimultanea"),
                QStringLiteral("primeiroSegredoAoMesmoTempo:") + QString::fromUtf8(QTest::currentDataTag())});
      QVERIFY(p->waitForStarted());
      estacoes.push_back(std::move(p));
    }
    QStringList erros;
    for (int rodada = 0; rodada < 15; ++rodada) {
      QVERIFY(QSqlQuery(fDb.Conexao()).exec(QStringLiteral("DELETE FROM configuracoes")));
      QVERIFY(QSqlQuery(fDb.Conexao()).exec(QStringLiteral("COMMIT")));
      const QString base = fPastas.filePath(QString::fromUtf8(QTest::currentDataTag()) + QString::number(rodada));
      QStringList pastas;
      for (size_t e = 0; e < estacoes.size(); ++e) {
        pastas << (mesmaPasta ? base : base + u'/' + QString::number(e)) + u'/';
        QVERIFY(QDir().mkpath(pastas.last()));
      }
      for (size_t e = 0; e < estacoes.size(); ++e)
        estacoes[e]->write((pastas[qsizetype(e)] + u'\n').toUtf8());
      for (auto &p : estacoes)
        QVERIFY(p->waitForBytesWritten());
      int seladas = 0;
      for (size_t e = 0; e < estacoes.size(); ++e) {
        const QString resposta = vztest::LinhaDaEstacao(*estacoes[e], kPrefixoSegredo, 60000);
        qputenv("VZ_HOME", pastas[qsizetype(e)].toUtf8());
        const QString rodadaTexto = QString::number(rodada) + QStringLiteral(": ");
        if (resposta.startsWith(QStringLiteral("erro "))) {
          if (mesmaPasta || !resposta.contains(QStringLiteral("vz-instalacao.ini (seção [Segredos])")) ||
              !ChaveDoArquivo().isEmpty())
            erros << rodadaTexto + resposta;
          continue;
        }
        ++seladas;
        try {
          if (RevelarSegredo(resposta) != QStringLiteral("senha da estação"))
            erros << rodadaTexto + resposta;
        } catch (const std::exception &e) {
          erros << rodadaTexto + ExceptionMessage(e);
        }
      }
      if (seladas != (mesmaPasta ? 2 : 1))
        erros << QString::number(rodada) + QStringLiteral(": %1 valores selados").arg(seladas);
    }
    for (auto &p : estacoes) {
      p->write("fim\n");
      QVERIFY(p->waitForBytesWritten());
      p->closeWriteChannel();
      QVERIFY(p->waitForFinished(60000));
      QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(erros.join(u'\n'), QString());
  }
};
VZ_TEST(TestChaveSimultanea)

#include "tst_Segredo.moc"
