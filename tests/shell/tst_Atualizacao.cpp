// The program update against a local HTTPS service of the two-step protocol: the daily rule, the
// service's answers, the package's digest, the update lock and the hand-over to the updater.
#include "ApoioComandos.h"

#include "books/CertificadosTeste.h"
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "core/Pastas.h"
#include "foundation/SerialMaquina.h"
#include "core/Sistema.h"
#include "shell/Atualizador.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QCryptographicHash>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

using namespace Qt::StringLiterals;
using namespace comandosteste;

namespace {

// The update service: answers each request with what the test scripted and keeps the requests.
class ServicoAtualizacao : public QObject
{
public:
  struct Pedido
  {
    QByteArray metodo, caminho, cabecalho, corpo;
  };
  QList<Pedido> Pedidos;
  QByteArray Primeira;     // reply to the first request
  QByteArray Segunda;      // reply to the second
  QByteArray Pacote;       // the package's bytes
  int FalhasPrimeira = 0;  // first requests answered 500 before the reply

  bool Iniciar(const QByteArray &certificado, const QByteArray &chave)
  {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate(certificado, QSsl::Pem));
    ssl.setPrivateKey(QSslKey(chave, QSsl::Rsa, QSsl::Pem));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    fServidor = new QSslServer(this);
    fServidor->setSslConfiguration(ssl);
    connect(fServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket *s = fServidor->nextPendingConnection())
        Atender(s);
    });
    return fServidor->listen(QHostAddress::LocalHost, 0);
  }
  QString Endereco(const QString &caminho) const
  {
    return u"https://localhost:%1/%2"_s.arg(fServidor->serverPort()).arg(caminho);
  }
  // The value of a form field of a request.
  static QByteArray Campo(const Pedido &p, const QByteArray &nome)
  {
    const qsizetype i = p.corpo.indexOf(QByteArray("name=\"" + nome + "\""));
    if (i < 0)
      return {};
    const qsizetype inicio = p.corpo.indexOf("\r\n\r\n", i) + 4;
    return p.corpo.mid(inicio, p.corpo.indexOf("\r\n--", inicio) - inicio);
  }

private:
  void Atender(QTcpSocket *socket)
  {
    auto *buffer = new QByteArray;
    connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype fim = buffer->indexOf("\r\n\r\n");
      if (fim < 0)
        return;
      qsizetype tamanho = 0;
      for (const QByteArray &linha : buffer->left(fim).split('\n'))
        if (linha.toLower().startsWith("content-length:"))
          tamanho = linha.mid(15).trimmed().toLongLong();
      if (buffer->size() < fim + 4 + tamanho)
        return;
      const QList<QByteArray> primeira = buffer->left(buffer->indexOf("\r\n")).split(' ');
      Pedido p{primeira.value(0), primeira.value(1), buffer->left(fim), buffer->mid(fim + 4, tamanho)};
      Pedidos << p;
      buffer->clear();
      int status = 200;
      QByteArray corpo;
      if (p.metodo == "GET") {
        corpo = Pacote;
      } else if (!Campo(p, "serv").isEmpty()) {
        if (FalhasPrimeira > 0) {
          --FalhasPrimeira;
          status = 500;
        } else {
          corpo = Primeira;
        }
      } else {
        corpo = Segunda;
      }
      socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo);
      socket->disconnectFromHost();
    });
  }

  QSslServer *fServidor = nullptr;
};

QByteArray InteiroPacote(qint32 n)
{
  QByteArray b(4, '\0');
  qToLittleEndian<qint32>(n, b.data());
  return b;
}

// An update package: the count, then per file its name, size and bytes, zlib-compressed.
QByteArray MontarPacote(const QList<QPair<QByteArray, QByteArray>> &arquivos)
{
  QByteArray dados = InteiroPacote(qint32(arquivos.size()));
  for (const auto &[nome, conteudo] : arquivos)
    dados += InteiroPacote(qint32(nome.size())) + nome + InteiroPacote(qint32(conteudo.size())) + conteudo + '|';
  uLongf tamanho = compressBound(uLong(dados.size()));
  QByteArray saida(qsizetype(tamanho), '\0');
  compress2(reinterpret_cast<Bytef *>(saida.data()), &tamanho, reinterpret_cast<const Bytef *>(dados.constData()),
            uLong(dados.size()), 6);
  saida.resize(qsizetype(tamanho));
  return saida;
}

// 88 printable characters: what the request line and the reply hold, for rows 5 to 8.
QString AlfabetoLinhaTeste(int deslocamento)
{
  QString a;
  for (char16_t c = 0x21; c < 0x7f; ++c)
    if (!QStringView(u"\"'`\\{}").contains(QChar(c)))
      a += QChar(c);
  return a.mid(deslocamento) + a.left(deslocamento);
}

// The stand-in updater: keeps the parts it read and the folder it ran in.
constexpr char kAtualizadorTeste[] = "#!/bin/sh\n"
                                     "cp \"$1\" lido.tmp && mv lido.tmp lido.txt\n"
                                     "pwd > pasta.tmp && mv pasta.tmp pasta.txt\n";

} // namespace

class TestAtualizacao : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;
  CertificadosTeste fCertificados;
  QTemporaryDir fTemp;
  std::unique_ptr<ServicoAtualizacao> fServico;
  int fEncerrar = 0;
  const int kLinha = 6, kChave = 3;

  QString Temp(const QString &nome) const { return QDir(fTemp.path()).filePath(nome); }
  QString Bloqueio()
  {
    const QString v = Linhas(fA.Outra, u"SELECT serial FROM block"_s);
    fA.Outra.rollback();
    return v;
  }
  // The second reply: row and key as characters of the key alphabet, then digest and address.
  QByteArray Resposta(const QString &md5, const QString &endereco) const
  {
    const QString alfabeto = AlfabetoCifra(0);
    return (alfabeto.at(kLinha - 1) + alfabeto.at(kChave - 1) + Criptografar(md5 + endereco, kChave, kLinha)).toUtf8();
  }
  QByteArray PacoteValido() const
  {
    return MontarPacote({{"Atualizador", kAtualizadorTeste}, {"leia-me.txt", "versão nova"}});
  }
  QString Md5(const QByteArray &b) const
  {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
  }
  // The two replies of an update whose package is served as it is.
  void ServirAtualizacao(const QString &md5)
  {
    fServico->Primeira = fServico->Endereco(u"etapa.com/linha"_s).toUtf8();
    fServico->Segunda = Resposta(md5, fServico->Endereco(u"pacote.zlib"_s));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY2(fCertificados.Gerar(), qPrintable(fCertificados.Erro()));
    fA.Iniciar();
    for (int modo = 5; modo <= 8; ++modo)
      fA.Instalacao(u"Cifra"_s, u"Modo%1"_s.arg(modo), QString::fromLatin1(AlfabetoLinhaTeste(modo * 7).toLatin1().toHex()));
    fA.Instalacao(u"Atualizacao"_s, u"CertificadoCA"_s, fCertificados.ArquivoCA());
    RecarregarAlfabetosCifra();
    qputenv("TEMP", fTemp.path().toUtf8());
    fServico = std::make_unique<ServicoAtualizacao>();
    QVERIFY(fServico->Iniciar(fCertificados.CertificadoServidor(), fCertificados.ChaveServidor()));
    fA.Config(u"InfoGeral"_s, u"url"_s, fServico->Endereco(u"services.php"_s));
    Empresa().CNPJ = u"12345678000195"_s;
    DefinirEncerrarProgramaAtualizacao([this] { ++fEncerrar; });
    SetFonteSerialMaquina([] { return u"SERIALTESTE01"_s; });
  }
  void cleanupTestCase()
  {
    DefinirEncerrarProgramaAtualizacao(nullptr);
    SetFonteSerialMaquina(nullptr);
    qunsetenv("TEMP");
    fServico.reset();
    fA.Terminar();
    RecarregarAlfabetosCifra();
  }
  void init()
  {
    fServico->Pedidos.clear();
    fServico->Primeira.clear();
    fServico->Segunda.clear();
    fServico->Pacote = PacoteValido();
    fServico->FalhasPrimeira = 0;
    fEncerrar = 0;
    ConfigIni->SetUltChecAtualizacao(QDate(2026, 1, 1));
    Executar(fA.Conexao(), u"DELETE FROM block"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    for (const QString &n : QDir(fTemp.path()).entryList(QDir::Files))
      QFile::remove(Temp(n));
    fA.Config(u"MYSQL"_s, u"QTDESERV"_s, u"1"_s);
    fA.Config(u"MYSQL"_s, u"IDSERV"_s, u"1"_s);
  }

  // An automatic check on a day already checked asks nothing; a manual one always runs.
  void diaJaVerificado()
  {
    ConfigIni->SetUltChecAtualizacao(vz::Today());
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    const TRetornoAtualizacao r = a.Execute(TTipoAtualizador::Automatica);
    QCOMPARE(r.Situacao, TSituacaoAtualizacao::saSemAtualizacao);
    QVERIFY(fServico->Pedidos.isEmpty());
    QVERIFY(op->Chamadas().isEmpty());
    a.Execute(TTipoAtualizador::Manual);
    QVERIFY(!fServico->Pedidos.isEmpty());
  }

  void semAtualizacao_data()
  {
    QTest::addColumn<QByteArray>("primeira");
    QTest::addColumn<bool>("segundaVazia");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("dataGravada");
    QTest::addColumn<int>("pedidos");
    QTest::newRow("sem .com") << QByteArray("https://localhost/etapa") << false
                              << u"Não foi possível verificar se o sistema tem atualizações disponíveis."_s << false << 1;
    QTest::newRow("primeira vazia") << QByteArray() << false
                                    << u"Não foi possível verificar se o sistema tem atualizações disponíveis."_s << false
                                    << 3;
    QTest::newRow("etapa em http") << QByteArray("http://localhost/etapa.com") << false
                                   << u"Não foi possível verificar se o sistema tem atualizações disponíveis."_s << false
                                   << 1;
    QTest::newRow("segunda vazia") << QByteArray("<etapa>") << true
                                   << u"Esta versão do sistema não possui atualizações disponíveis."_s << true << 4;
  }
  void semAtualizacao()
  {
    QFETCH(QByteArray, primeira);
    QFETCH(bool, segundaVazia);
    QFETCH(QString, mensagem);
    QFETCH(bool, dataGravada);
    QFETCH(int, pedidos);
    fServico->Primeira = primeira == "<etapa>" ? fServico->Endereco(u"etapa.com/linha"_s).toUtf8() : primeira;
    QVERIFY(segundaVazia || fServico->Segunda.isEmpty());
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    const TRetornoAtualizacao r = a.Execute(TTipoAtualizador::Manual);
    QCOMPARE(r.Situacao, TSituacaoAtualizacao::saSemAtualizacao);
    QCOMPARE(r.Mensagem, mensagem);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{mensagem});
    QCOMPARE(op->Ultima().titulo, u"Atualização"_s);
    QCOMPARE(ConfigIni->UltChecAtualizacao() == vz::Today(), dataGravada);
    QCOMPARE(fServico->Pedidos.size(), pedidos);
    for (const ServicoAtualizacao::Pedido &p : fServico->Pedidos) {
      QCOMPARE(p.metodo, QByteArray("POST"));
      QVERIFY(p.cabecalho.contains("Accept: text/html, */*\r\n"));
      QVERIFY(p.cabecalho.contains(
          "User-Agent: Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/25.0\r\n"));
      QVERIFY(p.cabecalho.contains("multipart/form-data"));
    }
    QCOMPARE(ServicoAtualizacao::Campo(fServico->Pedidos.first(), "serv"), QByteArray("atualizar"));
    QVERIFY(Bloqueio().isEmpty());
  }

  // A service reached over plain HTTP is never asked.
  void servicoEmHttp()
  {
    fA.Config(u"InfoGeral"_s, u"url"_s, u"http://localhost:1/services.php"_s);
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    const TRetornoAtualizacao r = a.Execute(TTipoAtualizador::Manual);
    fA.Config(u"InfoGeral"_s, u"url"_s, fServico->Endereco(u"services.php"_s));
    QCOMPARE(r.Mensagem, u"Não foi possível verificar se o sistema tem atualizações disponíveis."_s);
    QVERIFY(fServico->Pedidos.isEmpty());
  }

  // No service named by the setting or the installation: the daily check stays quiet.
  void semServico()
  {
    Executar(fA.Conexao(), u"DELETE FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave = 'URL'"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    a.Execute(TTipoAtualizador::Automatica);
    QVERIFY(op->Chamadas().isEmpty());
    a.Execute(TTipoAtualizador::Manual);
    QCOMPARE(op->Textos({u"Mensagem"_s}),
             QStringList{u"Não foi possível verificar se o sistema tem atualizações disponíveis."_s});
    // The installation's address serves when the setting is missing.
    fA.Instalacao(u"Atualizacao"_s, u"Servico"_s, fServico->Endereco(u"services.php"_s));
    fServico->Primeira = fServico->Endereco(u"etapa.com/linha"_s).toUtf8();
    QCOMPARE(a.Execute(TTipoAtualizador::Manual).Mensagem,
             u"Esta versão do sistema não possui atualizações disponíveis."_s);
    fA.Instalacao(u"Atualizacao"_s, u"Servico"_s, QString());
    fA.Config(u"InfoGeral"_s, u"url"_s, fServico->Endereco(u"services.php"_s));
    QVERIFY(ConfigIni->UltChecAtualizacao() == vz::Today());
  }

  // Failed first requests are tried again up to three times.
  void tentativas()
  {
    fServico->FalhasPrimeira = 2;
    fServico->Primeira = fServico->Endereco(u"etapa.com/linha"_s).toUtf8();
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    QCOMPARE(a.Execute(TTipoAtualizador::Manual).Mensagem,
             u"Esta versão do sistema não possui atualizações disponíveis."_s);
    QCOMPARE(fServico->Pedidos.size(), 3 + 3);
  }

  void pacoteCorrompido_data()
  {
    QTest::addColumn<QString>("md5");
    QTest::addColumn<QByteArray>("pacote");
    QTest::newRow("outro digest") << u"00112233445566778899aabbccddeeff"_s << PacoteValido();
    QTest::newRow("pacote alterado") << Md5(PacoteValido()) << PacoteValido() + "x";
  }
  void pacoteCorrompido()
  {
    QFETCH(QString, md5);
    QFETCH(QByteArray, pacote);
    ServirAtualizacao(md5);
    fServico->Pacote = pacote;
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    const TRetornoAtualizacao r = a.Execute(TTipoAtualizador::Manual);
    QCOMPARE(r.Situacao, TSituacaoAtualizacao::saAtualizacaoPendente);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O arquivo de atualização está corrompido."_s});
    QVERIFY(ConfigIni->UltChecAtualizacao() != vz::Today());
    QVERIFY(Bloqueio().isEmpty());
    QVERIFY(!QFile::exists(Temp(u"Atualizador"_s)));
    QCOMPARE(fEncerrar, 0);
  }

  // The whole road: the request line, the package in the temporary folder, the lock, the
  // updater reading its nine parts from a file only this user may read, the program's end.
  void atualizacao_data()
  {
    QTest::addColumn<bool>("maiusculas");
    QTest::addColumn<QString>("servidores");
    QTest::addColumn<QString>("idServidor");
    QTest::addColumn<bool>("bloqueia");
    QTest::newRow("digest em minúsculas") << false << u"1"_s << u"1"_s << true;
    QTest::newRow("digest em maiúsculas") << true << u"1"_s << u"1"_s << true;
    QTest::newRow("servidor secundário") << false << u"2"_s << u"2"_s << false;
    QTest::newRow("servidor principal de dois") << false << u"2"_s << u"1"_s << true;
  }
  void atualizacao()
  {
    QFETCH(bool, maiusculas);
    QFETCH(QString, servidores);
    QFETCH(QString, idServidor);
    QFETCH(bool, bloqueia);
    fA.Config(u"MYSQL"_s, u"QTDESERV"_s, servidores);
    fA.Config(u"MYSQL"_s, u"IDSERV"_s, idServidor);
    const QString md5 = Md5(fServico->Pacote);
    ServirAtualizacao(maiusculas ? md5.toUpper() : md5);
    const int versaoBD = GetConfig(u"MYSQL"_s, u"VERSAO_BD"_s, 0, fA.Conexao()).toInt();
    fA.Conexao().rollback();
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    a.SetVersaoBD(versaoBD);
    const TRetornoAtualizacao r = a.Execute(TTipoAtualizador::Manual);
    QCOMPARE(r.Situacao, TSituacaoAtualizacao::saAtualizando);
    QCOMPARE(r.Mensagem, u"Fazendo download."_s);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
    QCOMPARE(ConfigIni->UltChecAtualizacao(), vz::Today());
    QCOMPARE(fEncerrar, 1);
    QCOMPARE(Bloqueio(), bloqueia ? u"SERIALTESTE01"_s : QString());

    // The request line: CNPJ, product code and version under the row and key it names.
    QCOMPARE(fServico->Pedidos.size(), 3);
    const QString linha = QUrl::fromPercentEncoding(ServicoAtualizacao::Campo(fServico->Pedidos.at(1), "line"));
    const QString alfabeto = AlfabetoCifra(0);
    const int l = int(alfabeto.indexOf(linha.at(0))) + 1, c = int(alfabeto.indexOf(linha.at(1))) + 1;
    QVERIFY(l >= 5 && l <= 8 && c >= 1 && c <= 5);
    QCOMPARE(Descriptografar(linha.mid(2), c, l), u"12345678000195!VRZM!"_s + VersaoPrograma());
    QCOMPARE(fServico->Pedidos.at(2).metodo, QByteArray("GET"));

    QCOMPARE(QFile(Temp(u"leia-me.txt"_s)).size(), QByteArray("versão nova").size());
    const QString parametros = Temp(u"Atualizador.parametros"_s);
    QCOMPARE(QFileInfo(parametros).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTRY_VERIFY(QFile::exists(Temp(u"lido.txt"_s)));
    QFile lido(Temp(u"lido.txt"_s));
    QVERIFY(lido.open(QIODevice::ReadOnly));
    const QStringList partes = QString::fromUtf8(lido.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const TParametrosConexao p = fA.Db.Parametros();
    QCOMPARE(partes, (QStringList{u'"' + Temp(u"Atualizador"_s) + u'"', p.Host, QString::number(p.Porta), p.Banco,
                                  p.Usuario, p.Senha, p.Banco, QString::number(ChaveCifra()),
                                  TAtualizador::CodificarPastaAtualizador(PastaPrograma())}));
    QTRY_VERIFY(QFile::exists(Temp(u"pasta.txt"_s)));
    QFile pasta(Temp(u"pasta.txt"_s));
    QVERIFY(pasta.open(QIODevice::ReadOnly));
    QCOMPARE(QFileInfo(QString::fromUtf8(pasta.readAll()).trimmed()).canonicalFilePath(),
             QFileInfo(fTemp.path()).canonicalFilePath());
  }

  // A setting that is no whole number ends the check with the error, this machine's lock released.
  void configuracaoInvalida()
  {
    fA.Config(u"MYSQL"_s, u"QTDESERV"_s, u"x"_s);
    ServirAtualizacao(Md5(fServico->Pacote));
    Executar(fA.Conexao(), u"INSERT INTO block (serial) VALUES ('SERIALTESTE01')"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    try {
      a.Execute(TTipoAtualizador::Manual);
      QFAIL("no error");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"TAtualizador.Execute: \r"_s), qPrintable(e.Message()));
      QVERIFY2(e.Message().contains(u"x"_s), qPrintable(e.Message()));
    }
    QVERIFY(Bloqueio().isEmpty());
    QVERIFY(ConfigIni->UltChecAtualizacao() != vz::Today());
    QCOMPARE(fEncerrar, 0);
    // The main connection stays open for the program's next work.
    QVERIFY(fA.Conexao().isOpen());
    QCOMPARE(Linhas(fA.Conexao(), u"SELECT 1"_s), u"1"_s);
    fA.Conexao().rollback();
  }

  // Another machine's lock stays when the check fails; this station, finding it at its commit,
  // stops as every station does.
  void bloqueioDeOutraMaquina()
  {
    fA.Config(u"MYSQL"_s, u"QTDESERV"_s, u""_s);
    ServirAtualizacao(Md5(fServico->Pacote));
    Executar(fA.Conexao(), u"INSERT INTO block (serial) VALUES ('OUTRAMAQUINA')"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    DialogosRoteiro::Guarda op;
    TAtualizador a;
    a.SetConector(fA.Conexao());
    QVERIFY_THROWS_EXCEPTION(Exception, a.Execute(TTipoAtualizador::Manual));
    QCOMPARE(Bloqueio(), u"OUTRAMAQUINA"_s);
    QCOMPARE(op->Ultima().titulo, u"Atualização do banco de dados"_s);
    Executar(fA.Outra, u"DELETE FROM block"_s);
    Executar(fA.Outra, u"COMMIT"_s);
    fA.DM->AbrirConexao();
  }

  void pastaCodificada_data()
  {
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("codificada");
    QTest::newRow("windows") << u"C:\\Meus Programas\\"_s << u"C^~Meus|Programas~"_s;
    QTest::newRow("linux") << u"/opt/vorda zelm/"_s << u"/opt/vorda|zelm/"_s;
  }
  void pastaCodificada()
  {
    QFETCH(QString, pasta);
    QFETCH(QString, codificada);
    QCOMPARE(TAtualizador::CodificarPastaAtualizador(pasta), codificada);
  }
};
VZ_TEST(TestAtualizacao)

#include "tst_Atualizacao.moc"
