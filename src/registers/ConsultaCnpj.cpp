/*
 * Looks up companies and persons by tax number and turns failures into messages in the result
 * record. For a company, the web client runs first; its Status decides whether the captcha dialog
 * is tried, and a successful result then gets its city code from the database. For a person there
 * is only the dialog. The provider, the dialogs and the internet probe sit in process-wide slots
 * filled through the Definir functions, so the dialogs must be installed before a captcha query
 * can work.
 */
#include "registers/ConsultaCnpj.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Numeros.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>

namespace {

std::shared_ptr<CaptchaQueryProvider> &ProvedorCaptchaAtual()
{
  static std::shared_ptr<CaptchaQueryProvider> p;
  return p;
}
TDialogoCaptchaCnpj &DialogoCnpjAtual()
{
  static TDialogoCaptchaCnpj d;
  return d;
}
TDialogoCaptchaCpf &DialogoCpfAtual()
{
  static TDialogoCaptchaCpf d;
  return d;
}
std::function<bool()> &SondaInternetAtual()
{
  static std::function<bool()> s;
  return s;
}

const QString kSemInternetCnpj = QStringLiteral("Sem internet");
const QString kTempoEsgotadoCnpj = QStringLiteral("Não foi possível realizar a consulta do CNPJ");

// For example "12.345.678/0001-90" becomes "12345678000190".
QString SemSeparadoresDoc(const QString &texto)
{
  QString s = texto;
  for (QChar c : {u' ', u'.', u'/', u'-'})
    s.remove(c);
  return s;
}

QString MaiusculasBR(const QString &s) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(s); }

// The text of a key; a missing key or a value that is not text is an error of the reading.
QString TextoJsonCnpj(const QJsonObject &o, const char *chave)
{
  const QString nome = QString::fromLatin1(chave);
  const auto it = o.constFind(nome);
  if (it == o.constEnd())
    throw EConvertError(QStringLiteral("Campo \"") + nome + QStringLiteral("\" ausente na resposta da consulta de CNPJ."));
  if (!it->isString())
    throw EConvertError(QStringLiteral("Campo \"") + nome + QStringLiteral("\" da resposta da consulta de CNPJ não é um texto."));
  return it->toString();
}

// A missing key still raises through TextoJsonCnpj, but an empty text or an impossible date such
// as "31/02/2020" gives a null date, so a company without that date is still accepted.
QDate DataJsonCnpj(const QJsonObject &o, const char *chave)
{
  const QDate d = QDate::fromString(TextoJsonCnpj(o, chave).trimmed(), QStringLiteral("dd/MM/yyyy"));
  return d.isValid() ? d : QDate();
}

} // namespace

void TDadosCnpj::Limpar()
{
  *this = TDadosCnpj{};
  CodPais = QStringLiteral("1058");
  Pais = QStringLiteral("Brasil");
}

void DefinirProvedorCaptcha(std::shared_ptr<CaptchaQueryProvider> provedor) { ProvedorCaptchaAtual() = std::move(provedor); }
std::shared_ptr<CaptchaQueryProvider> ProvedorCaptcha() { return ProvedorCaptchaAtual(); }

void DefinirDialogosCaptcha(TDialogoCaptchaCnpj cnpj, TDialogoCaptchaCpf cpf)
{
  DialogoCnpjAtual() = std::move(cnpj);
  DialogoCpfAtual() = std::move(cpf);
}

void DefinirSondaInternet(std::function<bool()> sonda) { SondaInternetAtual() = std::move(sonda); }

// An installed probe decides alone. Otherwise only a definite Disconnected answers false; without
// a backend or reachability support the request is attempted and fails by itself if there is no
// network.
bool InternetDisponivel()
{
  if (SondaInternetAtual())
    return SondaInternetAtual()();
  if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
    return true;
  const QNetworkInformation *info = QNetworkInformation::instance();
  if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
    return true;
  return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString EnderecoServicoCnpj()
{
  const TIniFile ini(ArquivoInstalacao());
  return ini.ReadString(QString::fromLatin1(kSecaoConsultaCnpj), QStringLiteral("Endereco"), QString()).trimmed();
}

int TempoLimiteConsultaCnpj()
{
  const TIniFile ini(ArquivoInstalacao());
  const int ms = ini.ReadString(QString::fromLatin1(kSecaoConsultaCnpj), QStringLiteral("TempoLimite"), QString()).toInt();
  // toInt gives 0 for a missing or non-numeric entry, so "", "abc" and "-1" all mean 30000, while
  // "5000" is used as it stands.
  return ms > 0 ? ms : 30000;
}

CnpjWebClient::CnpjWebClient(const QString &enderecoBase, int tempoLimiteMs) : fBase(enderecoBase), fTempoLimite(tempoLimiteMs)
{
  // The request path starts with its own slash; a base ending in "//" would otherwise put three in
  // a row.
  while (fBase.endsWith(u'/'))
    fBase.chop(1);
}

// Runs the request synchronously and leaves the outcome in r. HasError is set to false only after
// all fields were read. Status ConsultaAcbr marks the failures for which GetDados tries the
// captcha query; the other failures only carry a message.
void CnpjWebClient::Consultar(const QString &cnpj, TReturnConsultaCnpj &r)
{
  r.Clear();
  r.Value.Limpar();
  try {
    if (!InternetDisponivel()) {
      r.Mensage = kSemInternetCnpj;
      return;
    }
    if (fBase.isEmpty())
      throw EParamError(QStringLiteral("Endereço da consulta de CNPJ não configurado em ") + ArquivoInstalacao());
    // The digits only: nothing the caller typed reaches the path but digits and letters.
    QString chave;
    // The ASCII test matters because isLetterOrNumber also accepts accented letters and foreign
    // digits: "12.AB/é1" becomes "12AB1".
    for (QChar c : cnpj)
      if (c.isLetterOrNumber() && c.unicode() < 128)
        chave += c;
    const QUrl url(fBase + QStringLiteral("/v1/cnpj/") + chave);
    if (!url.isValid())
      throw EParamError(QStringLiteral("Endereço da consulta de CNPJ inválido: ") + fBase);
    QNetworkRequest pedido(url);
    pedido.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    pedido.setRawHeader("Accept-Charset", "UTF-8, *;q=0.8");
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    pedido.setRawHeader("Cache-Control", "no-cache");
    pedido.setRawHeader("Pragma", "no-cache");
    // Redirects are followed, except from https down to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The request and its client live only for this call.
    QNetworkAccessManager rede;
    // Declared after the manager so that it is destroyed first; the manager is the reply's parent
    // and would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> resposta(rede.get(pedido));
    QEventLoop laco;
    QTimer limite;
    limite.setSingleShot(true);
    bool esgotado = false;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // The flag is set before abort(), which itself emits finished, so a time-out can be told from
    // a network error after the loop.
    QObject::connect(&limite, &QTimer::timeout, &laco, [&] {
      esgotado = true;
      resposta->abort();
      laco.quit();
    });
    limite.start(fTempoLimite);
    // A reply that had already finished would have no signal left to end the loop, and the wait
    // would last until the time limit.
    if (!resposta->isFinished())
      laco.exec();
    limite.stop();
    if (esgotado) {
      r.Mensage = kTempoEsgotadoCnpj;
      return;
    }
    const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status code means that no HTTP answer arrived, for example when the host was not found or
    // refused the connection.
    if (!status.isValid())
      throw Exception(resposta->errorString());
    const int codigo = status.toInt();
    const QByteArray corpo = resposta->readAll();
    // The server answered but gave no data, so the captcha query may still help; the reason phrase
    // is kept in case it cannot run.
    if (codigo < 200 || codigo > 299) {
      r.Status = TStatusConsulta::ConsultaAcbr;
      QString texto = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
      if (texto == QLatin1String("Too Many Requests"))
        texto = QStringLiteral("Muitos pedidos simultaneos. Por favor tente novamente em um minuto.");
      r.Mensage = texto;
      return;
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    // A body that is not a JSON object also leads to the captcha query, with the raw text as the
    // message.
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
      r.Status = TStatusConsulta::ConsultaAcbr;
      r.Mensage = QString::fromUtf8(corpo);
      return;
    }
    const QJsonObject o = doc.object();
    // Here the service understood the request and reports an error of its own; Status is not set
    // to ConsultaAcbr, so no captcha query follows.
    if (o.value(QStringLiteral("status")).toString() == QLatin1String("ERROR")) {
      r.Mensage = o.value(QStringLiteral("message")).toString();
      return;
    }
    TDadosCnpj &d = r.Value;
    const auto m = [&o](const char *chave) { return MaiusculasBR(TextoJsonCnpj(o, chave)); };
    d.Status = m("status");
    d.Situacao = m("situacao");
    d.DataSituacao = DataJsonCnpj(o, "data_situacao");
    d.Tipo = m("tipo");
    d.Porte = m("porte");
    QString capital = TextoJsonCnpj(o, "capital_social");
    // The service's decimal point becomes a comma before the conversion: "1000.50" is read as
    // "1000,50".
    capital.replace(u'.', u',');
    d.CapitalSocial = TextoParaValor(capital); // 0 when not a number
    // Taken from the number sent, without separators, not from the reply.
    d.Cnpj = chave;
    d.RazaoSocial = m("nome");
    d.NomeFantasia = m("fantasia");
    d.Uf = m("uf");
    d.Municipio = m("municipio");
    d.Bairro = m("bairro");
    d.Logradouro = m("logradouro");
    d.Numero = TextoJsonCnpj(o, "numero");
    d.Complemento = m("complemento");
    d.Cep = m("cep");
    d.Telefone = m("telefone");
    d.Email = m("email");
    d.Abertura = DataJsonCnpj(o, "abertura");
    d.NaturezaJuridica = m("natureza_juridica");
    d.MotivoSituacao = m("motivo_situacao");
    d.SituacaoEspecial = m("situacao_especial");
    d.DataSituacaoEspecial = DataJsonCnpj(o, "data_situacao_especial");
    r.HasError = false;
    r.Status = TStatusConsulta::OK;
    // On success the message holds the whole reply as received.
    r.Mensage = QString::fromUtf8(corpo);
  } catch (const std::exception &e) {
    // One missing or non-text field ends here as well, so the lookup fails as a whole even if
    // earlier fields were read.
    r.Clear();
    r.Mensage = ExceptionMessage(e);
  }
}

TConsultaCNPJ::TConsultaCNPJ(const QSqlDatabase &conector) : fConector(conector) {}

void TConsultaCNPJ::SetCNPJ(const QString &texto) { fCnpj = SemSeparadoresDoc(texto); }

// The order matters: the city search needs the state and city name that the web step or the dialog
// filled in.
void TConsultaCNPJ::GetDados(TReturnConsultaCnpj &r)
{
  ConsultarWeb(r);
  if (r.Status == TStatusConsulta::ConsultaAcbr)
    ConsultarAcbr(r);
  if (r.HasError)
    return;
  const TReturnString cidade = BuscarCodCidade(r.Value.Uf, r.Value.Municipio);
  // A city that cannot be resolved fails the whole lookup: the result is cleared and the city's
  // message replaces the earlier one.
  if (cidade.HasError) {
    r.Clear();
    r.Mensage = cidade.Mensage;
  }
  r.Value.CodCidade = cidade.HasError ? QString() : cidade.Value;
}

void TConsultaCNPJ::ConsultarWeb(TReturnConsultaCnpj &r)
{
  // Address and time limit are read from the installation file on each lookup.
  CnpjWebClient(EnderecoServicoCnpj(), TempoLimiteConsultaCnpj()).Consultar(fCnpj, r);
}

void TConsultaCNPJ::ConsultarAcbr(TReturnConsultaCnpj &r)
{
  // Without a captcha query the web step's message stays, and no data is reported.
  if (!ProvedorCaptcha() || !DialogoCnpjAtual()) {
    r.HasError = true;
    r.Status = TStatusConsulta::SemDados;
    return;
  }
  r.Clear();
  r.Value.Limpar();
  // The dialog fills a separate record, so a cancelled query leaves nothing half-entered in the
  // result.
  TDadosCnpj dados;
  dados.Limpar();
  if (DialogoCnpjAtual()(fCnpj, dados)) {
    r.HasError = false;
    r.Value = dados;
    r.Status = TStatusConsulta::OK;
    r.Mensage.clear();
  } else {
    r.Mensage = QStringLiteral("Consulta cancelada");
  }
}

TReturnString TConsultaCNPJ::BuscarCodCidade(const QString &uf, const QString &cidade)
{
  TReturnString r;
  try {
    // Bound values: city names hold apostrophes ("D'OESTE").
    QSqlQuery q(fConector);
    q.prepare(QStringLiteral("SELECT codCidade FROM cidades WHERE uf = ? AND cidade = ?"));
    q.addBindValue(uf);
    q.addBindValue(cidade);
    if (!q.exec())
      throw EDatabaseError(q.lastError().text());
    QStringList codigos;
    while (q.next())
      codigos << q.value(0).toString();
    q.finish();
    // Exactly one row is required: no match and two rows with the same state and name are both
    // errors, since picking one could give a wrong code.
    if (codigos.size() == 1) {
      r.HasError = false;
      r.Value = codigos.first();
    } else {
      r.Mensage = QStringLiteral("Não foi possivel obter o código da cidade ") + cidade + QStringLiteral(" - ") + uf.toUpper();
    }
  } catch (const std::exception &e) {
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

void TConsultaCPF::SetCPF(const QString &texto) { fCpf = SemSeparadoresDoc(texto); }

void TConsultaCPF::GetDados(TReturnCustom<TDadosCPF> &r)
{
  r.Clear();
  // The provider is only checked for presence here; the query itself is left to the dialog.
  if (!ProvedorCaptcha() || !DialogoCpfAtual()) {
    r.Mensage = QStringLiteral("Consulta de CPF indisponível.");
    return;
  }
  TDadosCPF dados;
  if (DialogoCpfAtual()(fCpf, dados)) {
    r.HasError = false;
    r.Value = dados;
  } else {
    r.Mensage = QStringLiteral("Consulta cancelada");
  }
}
