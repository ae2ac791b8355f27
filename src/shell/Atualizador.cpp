#include "shell/Atualizador.h"

#include "data/EmpresaAtual.h"
#include "core/Arquivos.h"
#include "core/Cifra.h"
#include "core/Clock.h"
#include "core/Compactacao.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Numeros.h"
#include "core/Pastas.h"
#include "foundation/SerialMaquina.h"
#include "core/Sistema.h"
#include "core/Texto.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "shell/TabelaIBPT.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

// Every request of the check waits this long at most.
constexpr int kTempoLimiteAtualizacao = 30000;
constexpr int kTentativasAtualizacao = 3;

TFabricaJanelaAguarde &FabricaJanelaAguarde()
{
  static TFabricaJanelaAguarde f;
  return f;
}

std::function<void()> &EncerrarProgramaAtualizacao()
{
  static std::function<void()> e;
  return e;
}

void MensagemAtualizacao(const QString &texto) { Mensagem(texto, QStringLiteral("Atualização"), MB_ICONINFORMATION); }

bool EnderecoSeguroAtualizacao(const QUrl &url)
{
  return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

QNetworkRequest RequisicaoAtualizacao(const QUrl &endereco)
{
  QNetworkRequest req(endereco);
  req.setRawHeader("Accept", "text/html, */*");
  req.setHeader(QNetworkRequest::UserAgentHeader,
                QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/25.0"));
  // Redirections are followed, but never from HTTPS down to plain HTTP.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  req.setTransferTimeout(kTempoLimiteAtualizacao);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  const QString ca = TIniFile(ArquivoInstalacao())
                         .ReadString(QStringLiteral("Atualizacao"), QStringLiteral("CertificadoCA"), QString())
                         .trimmed();
  if (!ca.isEmpty())
    ssl.addCaCertificates(QSslCertificate::fromPath(ca, QSsl::Pem));
  req.setSslConfiguration(ssl);
  return req;
}

void EsperarResposta(QNetworkReply *r)
{
  if (r->isFinished())
    return;
  QEventLoop loop;
  QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
}

bool RespostaAceita(QNetworkReply *r)
{
  const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return r->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

int InteiroConfigAtualizacao(const QSqlDatabase &conexao, const QString &chave, const QString &padrao)
{
  return TextoParaInteiro(GetConfig(QStringLiteral("MYSQL"), chave, padrao, conexao).toString());
}

} // namespace

void DefinirJanelaAguardeAtualizacao(TFabricaJanelaAguarde fabrica) { FabricaJanelaAguarde() = std::move(fabrica); }

void DefinirEncerrarProgramaAtualizacao(std::function<void()> encerrar)
{
  EncerrarProgramaAtualizacao() = std::move(encerrar);
}

namespace {

[[maybe_unused]] const bool PermissaoRegistrada = [] {
  TDM1::RegistrarPermissaoConexao([](const QSqlDatabase &conexao) {
    TAtualizador atualizador;
    atualizador.SetConector(conexao);
    return atualizador.ChecaPermissaoConexao();
  });
  return true;
}();

} // namespace

TAtualizador::TAtualizador()
{
  QString temp = qEnvironmentVariable("TEMP");
  if (temp.isEmpty())
    temp = QDir::tempPath();
  fArquivoDestino = QDir(temp).filePath(QStringLiteral("Atualizador") + CodigoProduto() + QStringLiteral(".zlib"));
}

TRetornoAtualizacao TAtualizador::Execute(TTipoAtualizador Tipo)
{
  struct FechaJanela
  {
    std::unique_ptr<IJanelaAguarde> &janela;
    ~FechaJanela() { janela.reset(); }
  } fecha{fJanela};
  try {
    return Verificar(Tipo);
  } catch (const std::exception &e) {
    try {
      LiberarBloqueioProprio();
    } catch (...) {
      // The lock is released again at the next start.
    }
    throw Exception(QStringLiteral("TAtualizador.Execute: \r") + ExceptionMessage(e));
  }
}

TRetornoAtualizacao TAtualizador::Verificar(TTipoAtualizador Tipo)
{
  TRetornoAtualizacao r;
  if (Tipo == TTipoAtualizador::Automatica && ConfigIni && ConfigIni->UltChecAtualizacao() == vz::Today())
    return r;
  if (!ConectadoInternet())
    return r;

  QString endereco =
      GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("url"), QString(), fConector).toString().trimmed();
  if (endereco.isEmpty())
    endereco = TIniFile(ArquivoInstalacao())
                   .ReadString(QStringLiteral("Atualizacao"), QStringLiteral("Servico"), QString())
                   .trimmed();
  const auto semVerificacao = [&r] {
    r = {TSituacaoAtualizacao::saSemAtualizacao,
         QStringLiteral("Não foi possível verificar se o sistema tem atualizações disponíveis.")};
    MensagemAtualizacao(r.Mensagem);
    return r;
  };
  // An installation that names no update service has nothing to ask: the daily check stays quiet.
  if (endereco.isEmpty())
    return Tipo == TTipoAtualizador::Automatica ? r : semVerificacao();
  // The request line, scrambled under a row and key drawn anew, which lead it as two characters
  // of the key alphabet.
  const QString alfabeto = AlfabetoCifra(0);
  const int linha = QRandomGenerator::global()->bounded(5, 9);
  const int chave = QRandomGenerator::global()->bounded(1, 6);
  const QString pedido = CodificarURL(alfabeto.at(linha - 1) + alfabeto.at(chave - 1) +
                                      Criptografar(Empresa().CNPJ + u'!' + CodigoProduto() + u'!' + VersaoPrograma(),
                                                   chave, linha));

  const QUrl servico(endereco);
  const QString primeira = EnderecoSeguroAtualizacao(servico)
                               ? QString::fromUtf8(Postar(servico, QStringLiteral("serv"), QStringLiteral("atualizar")))
                               : QString();
  const QUrl etapa(primeira.trimmed());
  if (!primeira.contains(QStringLiteral(".com")) || !EnderecoSeguroAtualizacao(etapa))
    return semVerificacao();

  const QString segunda = QString::fromUtf8(Postar(etapa, QStringLiteral("line"), pedido)).trimmed();
  if (segunda.isEmpty()) {
    r = {TSituacaoAtualizacao::saSemAtualizacao,
         QStringLiteral("Esta versão do sistema não possui atualizações disponíveis.")};
    MensagemAtualizacao(r.Mensagem);
    if (ConfigIni)
      ConfigIni->SetUltChecAtualizacao(vz::Today());
    return r;
  }

  const int linhaResposta = segunda.size() > 2 ? int(alfabeto.indexOf(segunda.at(0))) + 1 : 0;
  const int chaveResposta = segunda.size() > 2 ? int(alfabeto.indexOf(segunda.at(1))) + 1 : 0;
  if (linhaResposta < 1 || chaveResposta < 1)
    throw Exception(QStringLiteral("Resposta inválida do serviço de atualização."));
  const QString resposta = Descriptografar(segunda.mid(2), chaveResposta, linhaResposta);
  fMD5 = resposta.left(32);
  const QUrl pacote(resposta.mid(32).trimmed());
  if (!EnderecoSeguroAtualizacao(pacote))
    return semVerificacao();

  if (!BaixarArquivo(pacote) || !ValidarArquivo()) {
    r = {TSituacaoAtualizacao::saAtualizacaoPendente, QStringLiteral("O arquivo de atualização está corrompido.")};
    MensagemAtualizacao(r.Mensagem);
    return r;
  }
  DescompactarAtualizacao();

  const bool secundario = InteiroConfigAtualizacao(fConector, QStringLiteral("QTDESERV"), QStringLiteral("1")) > 1 &&
                          InteiroConfigAtualizacao(fConector, QStringLiteral("IDSERV"), QStringLiteral("1")) != 1;
  const int versaoBD = InteiroConfigAtualizacao(fConector, QStringLiteral("VERSAO_BD"), QStringLiteral("0"));
  const QString gravada =
      GetConfig(CodigoProduto(), QStringLiteral("VersaoAtual"), QStringLiteral("0.0.0.0"), fConector).toString();
  if (!secundario && fVersaoBD >= versaoBD && CompararVersao(gravada, VersaoPrograma()) != 1)
    BloquearConexoes();

  r = {TSituacaoAtualizacao::saAtualizando, QStringLiteral("Fazendo download.")};
  ExecutarAtualizador();
  if (ConfigIni)
    ConfigIni->SetUltChecAtualizacao(vz::Today());
  return r;
}

QByteArray TAtualizador::Postar(const QUrl &endereco, const QString &campo, const QString &valor) const
{
  QNetworkAccessManager rede;
  for (int tentativa = 0; tentativa < kTentativasAtualizacao; ++tentativa) {
    auto *formulario = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart parte;
    parte.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"%1\"").arg(campo));
    parte.setBody(valor.toUtf8());
    formulario->append(parte);
    std::unique_ptr<QNetworkReply> resposta(rede.post(RequisicaoAtualizacao(endereco), formulario));
    formulario->setParent(resposta.get());
    EsperarResposta(resposta.get());
    // Any failure counts as an empty reply.
    const QByteArray corpo = RespostaAceita(resposta.get()) ? resposta->readAll() : QByteArray();
    if (!corpo.isEmpty())
      return corpo;
  }
  return {};
}

bool TAtualizador::BaixarArquivo(const QUrl &endereco)
{
  if (FabricaJanelaAguarde())
    fJanela = FabricaJanelaAguarde()();
  QDir().mkpath(QFileInfo(fArquivoDestino).absolutePath());
  QFile arquivo(fArquivoDestino);
  if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  QNetworkAccessManager rede;
  std::unique_ptr<QNetworkReply> resposta(rede.get(RequisicaoAtualizacao(endereco)));
  bool gravou = true;
  QObject::connect(resposta.get(), &QNetworkReply::readyRead, resposta.get(), [&] {
    const QByteArray parte = resposta->readAll();
    if (arquivo.write(parte) != parte.size()) {
      gravou = false;
      resposta->abort();
    }
  });
  QObject::connect(resposta.get(), &QNetworkReply::downloadProgress, resposta.get(), [this](qint64 r, qint64 t) {
    if (fJanela)
      fJanela->Progresso(r, t);
  });
  EsperarResposta(resposta.get());
  const QByteArray resto = resposta->readAll();
  gravou = gravou && arquivo.write(resto) == resto.size();
  arquivo.close();
  const bool ok = gravou && RespostaAceita(resposta.get()) && arquivo.error() == QFileDevice::NoError;
  if (!ok)
    QFile::remove(fArquivoDestino);
  return ok;
}

bool TAtualizador::ValidarArquivo() const
{
  try {
    return MD5Arquivo(fArquivoDestino).compare(fMD5, Qt::CaseInsensitive) == 0;
  } catch (const EFileError &) {
    return false;
  }
}

void TAtualizador::DescompactarAtualizacao()
{
  DescompactarArquivos(fArquivoDestino, QFileInfo(fArquivoDestino).absolutePath());
  FecharStatus();
}

void TAtualizador::BloquearConexoes()
{
  // The other stations stop at their next commit through their own lock check; their
  // connections are not ended from here.
  TomarBloqueio();
}

QString TAtualizador::ArquivoAtualizador() const
{
  return QDir(QFileInfo(fArquivoDestino).absolutePath()).filePath(QStringLiteral("Atualizador"));
}

QString TAtualizador::CodificarPastaAtualizador(const QString &pasta)
{
  QString p = pasta;
  p.replace(u' ', u'|');
  p.replace(u':', u'^');
  p.replace(u'\\', u'~');
  return p;
}

QStringList TAtualizador::ParametrosAtualizador(const QString &atualizador) const
{
  return {u'"' + atualizador + u'"',
          fConector.hostName(),
          QString::number(fConector.port()),
          fConector.databaseName(),
          fConector.userName(),
          fConector.password(),
          fConector.databaseName(),
          QString::number(ChaveCifra()),
          CodificarPastaAtualizador(PastaPrograma())};
}

bool TAtualizador::ExecutarAtualizador()
{
  const QString atualizador = ArquivoAtualizador();
  const QString pasta = QFileInfo(atualizador).absolutePath();
  QFile::setPermissions(atualizador, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
  // The parts hold the database password and the scrambler key: they go into a file only this
  // user may read, never onto the command line that every local user can list.
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("Atualizador.parametros"));
  QFile::remove(arquivo);
  QFile parametros(arquivo);
  if (!parametros.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw EFileError(arquivo + QStringLiteral(": ") + parametros.errorString());
  const QByteArray texto = (ParametrosAtualizador(atualizador).join(u'\n') + u'\n').toUtf8();
  const bool escrito = parametros.write(texto) == texto.size();
  parametros.close();
  if (!escrito) {
    QFile::remove(arquivo);
    throw EFileError(arquivo + QStringLiteral(": ") + parametros.errorString());
  }
  if (!QProcess::startDetached(atualizador, {arquivo}, pasta)) {
    QFile::remove(arquivo);
    return false;
  }
  if (EncerrarProgramaAtualizacao())
    EncerrarProgramaAtualizacao()();
  else
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  return true;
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
    TTransacao t(fConector);
    QSqlQuery del(fConector);
    if (!del.exec(QStringLiteral("DELETE FROM block")))
      throw EDatabaseError(del.lastError().text());
    t.commit();
  }
}

void TAtualizador::LiberarBloqueioProprio()
{
  TTransacao t(fConector);
  QSqlQuery del(fConector);
  del.prepare(QStringLiteral("DELETE FROM block WHERE serial = ?"));
  del.addBindValue(GetSerialMaquina());
  if (!del.exec())
    throw EDatabaseError(del.lastError().text());
  t.commit();
}

void TAtualizador::TomarBloqueio()
{
  QSqlQuery q(fConector);
  if (!q.exec(QStringLiteral("SELECT serial FROM block")))
    throw EDatabaseError(q.lastError().text());
  if (q.next())
    return;
  TTransacao t(fConector);
  QSqlQuery ins(fConector);
  ins.prepare(QStringLiteral("INSERT INTO block (serial) VALUES (?)"));
  ins.addBindValue(GetSerialMaquina());
  if (!ins.exec())
    throw EDatabaseError(ins.lastError().text());
  t.commit();
}
