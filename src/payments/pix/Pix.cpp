#include "payments/pix/Pix.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "foundation/Segredo.h"
#include "core/Texto.h"
#include "data/DtoFormaPgto.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <qrencode.h>
#include <sodium.h>

namespace pix {

namespace {

const QString kGrupoPix = QStringLiteral("PIX");

// A payer's app refuses a code with characters outside printable ASCII. Printable ASCII ("&"
// included) stays as written; any other letter goes to its plain form (Ã to A, Ñ to N) and what has
// none becomes a space.
QString TextoBRCode(const QString &texto)
{
  QString s;
  s.reserve(texto.size());
  for (const QChar c : texto) {
    if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) {
      s += c;
      continue;
    }
    QString simples;
    for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
      if (d.unicode() >= 0x20 && d.unicode() <= 0x7E)
        simples += d;
    s += simples.isEmpty() ? QStringLiteral(" ") : simples;
  }
  return s;
}

// Identifier, two-digit length in bytes, value.
QString CampoPix(const QString &id, const QString &valor)
{
  const QString v = TextoBRCode(valor);
  return id + QStringLiteral("%1").arg(v.toUtf8().size(), 2, 10, QLatin1Char('0')) + v;
}

QString TextoConfigPix(const QSqlDatabase &conexao, const QString &chave)
{
  return GetConfig(kGrupoPix, chave, QString(), conexao).toString();
}

} // namespace

TConfigPix TConfigPix::Ler(const QSqlDatabase &conexao)
{
  TConfigPix c;
  c.Endereco = TextoConfigPix(conexao, QStringLiteral("Endereco"));
  c.User = TextoConfigPix(conexao, QStringLiteral("User"));
  c.Password = RevelarSegredo(TextoConfigPix(conexao, QStringLiteral("Password")));
  c.SecretKey = RevelarSegredo(TextoConfigPix(conexao, QStringLiteral("SecretKey")));
  return c;
}

void TConfigPix::Gravar(const QSqlDatabase &conexao, bool commit) const
{
  SetConfig(kGrupoPix, QStringLiteral("Endereco"), Endereco, conexao, false);
  SetConfig(kGrupoPix, QStringLiteral("User"), User, conexao, false);
  SetConfig(kGrupoPix, QStringLiteral("Password"), ProtegerSegredo(Password), conexao, false);
  SetConfig(kGrupoPix, QStringLiteral("SecretKey"), ProtegerSegredo(SecretKey), conexao, commit);
}

TPix::TPix(const QSqlDatabase &conector) : fConector(conector)
{
  QSqlQuery q(fConector);
  if (!q.exec(QStringLiteral("SELECT razaoSocial, cidade FROM empresa LIMIT 1")))
    throw EDatabaseError(QStringLiteral("TPix.Create\r") + q.lastError().text());
  if (q.next())
    SetEmpresa(q.value(0).toString(), q.value(1).toString());
  const TConfigPix c = TConfigPix::Ler(fConector);
  Endereco = c.Endereco;
  User = c.User;
  Password = c.Password;
  SecretKey = c.SecretKey;
}

TPix::TPix(const vendas::TFormaPgtoDto &FormaPgto, const QSqlDatabase &conector) : TPix(conector)
{
  Tipo = FormaPgto.TipoPix() == QLatin1String("E") ? TTipoPIX::tpEstatico : TTipoPIX::tpDinamico;
  Chave = FormaPgto.ChavePix();
  Valor = FormaPgto.Valor();
}

void TPix::SetEmpresa(const QString &razaoSocial, const QString &cidade)
{
  // One byte a character: the code's bytes, its lengths and its check value agree.
  fBeneficiario = TextoBRCode(razaoSocial).left(25);
  fCidade = TextoBRCode(cidade).left(15);
}

// Over the text's UTF-8 bytes, the bytes the QR code carries.
quint16 TPix::CRC16CCITT(const QString &texto)
{
  quint16 crc = 0xFFFF;
  for (const char ch : texto.toUtf8())
  {
    crc ^= static_cast<quint16>(static_cast<quint8>(ch) << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
  }
  return crc;
}

QString TPix::PayLoadEstatico(const QString &CodTransferencia) const
{
  const QString conta = CampoPix(QStringLiteral("00"), QStringLiteral("BR.GOV.BCB.PIX")) + CampoPix(QStringLiteral("01"), Chave);
  QString p = CampoPix(QStringLiteral("00"), QStringLiteral("01")) + CampoPix(QStringLiteral("26"), conta)
              + CampoPix(QStringLiteral("52"), QStringLiteral("0000")) + CampoPix(QStringLiteral("53"), QStringLiteral("986"))
              + CampoPix(QStringLiteral("54"), Valor.ToFixed(2)) + CampoPix(QStringLiteral("58"), QStringLiteral("BR"))
              + CampoPix(QStringLiteral("59"), fBeneficiario) + CampoPix(QStringLiteral("60"), fCidade)
              + CampoPix(QStringLiteral("62"), CampoPix(QStringLiteral("05"), CodTransferencia)) + QStringLiteral("6304");
  return p + QStringLiteral("%1").arg(CRC16CCITT(p), 4, 16, QLatin1Char('0')).toUpper();
}

QNetworkRequest TPix::CreateREST() const
{
  QString base = Endereco.trimmed();
  while (base.endsWith(QLatin1Char('/')))
    base.chop(1);
  const QUrl url(base + QStringLiteral("/api/v1/qrdinamico"));
  QNetworkRequest r(url);
  r.setRawHeader("Authorization", "Basic " + (User + QLatin1Char(':') + Password).toUtf8().toBase64());
  r.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8");
  r.setRawHeader("Accept-Charset", "UTF-8, *;q=0.8");
  r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  r.setTransferTimeout(10000);
  return r;
}

QByteArray TPix::JsonQrCodeBody() const
{
  QJsonObject o;
  o.insert(QStringLiteral("valor"), Valor.ToFixed(2));
  o.insert(QStringLiteral("minutos"), QStringLiteral("5"));
  o.insert(QStringLiteral("mensagem"), Mensagem);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray TPix::HmacSha256Hex(const QByteArray &chave, const QByteArray &dados)
{
  if (sodium_init() < 0)
    throw Exception(QStringLiteral("Falha ao iniciar a biblioteca de criptografia."));
  crypto_auth_hmacsha256_state st;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char *>(chave.constData()),
                              static_cast<size_t>(chave.size()));
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char *>(dados.constData()),
                                static_cast<unsigned long long>(dados.size()));
  crypto_auth_hmacsha256_final(&st, mac);
  sodium_memzero(&st, sizeof st);
  return QByteArray(reinterpret_cast<const char *>(mac), sizeof mac).toHex();
}

void TPix::HeaderTransactionHash(QNetworkRequest &rest, const QByteArray &aData) const
{
  rest.setRawHeader("Json-Hash", HmacSha256Hex(SecretKey.toUtf8(), aData));
}

QString TPix::GerarDinamico() const
{
  const QString tag = QStringLiteral("TPix.GerarDinamico\r");
  if (Endereco.trimmed().isEmpty())
    throw Exception(tag + QStringLiteral("Endereço do PIX dinâmico não configurado."));
  const QByteArray corpo = JsonQrCodeBody();
  QNetworkRequest req = CreateREST();
  HeaderTransactionHash(req, corpo);

  QNetworkAccessManager rede;
  QNetworkReply *resp = rede.post(req, corpo);
  QEventLoop laco;
  QObject::connect(resp, &QNetworkReply::finished, &laco, &QEventLoop::quit);
  if (!resp->isFinished())
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  const int status = resp->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray dados = resp->readAll();
  const QNetworkReply::NetworkError erro = resp->error();
  const QString textoErro = resp->errorString();
  resp->deleteLater();

  // An HTTP error status is not a transport failure: it is told by its number.
  if (status == 0 && erro != QNetworkReply::NoError)
    throw Exception(tag + QStringLiteral("Falha na comunicação com o PIX dinâmico: ") + textoErro);
  if (status != 200)
    throw Exception(tag + QStringLiteral("O PIX dinâmico respondeu com o status %1.").arg(status));
  QJsonParseError pe{};
  const QJsonDocument doc = QJsonDocument::fromJson(dados, &pe);
  const QJsonValue qr = doc.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("qrcode"));
  if (pe.error != QJsonParseError::NoError || !doc.isObject() || !qr.isString() || qr.toString().isEmpty())
    throw Exception(tag + QStringLiteral("Resposta do PIX dinâmico sem o código (data.qrcode)."));
  return qr.toString();
}

QString TPix::TextoQrCode() const
{
  return Tipo == TTipoPIX::tpEstatico ? PayLoadEstatico(QStringLiteral("***")) : GerarDinamico();
}

QByteArray TPix::ImagemQrCode(const QByteArray &dados)
{
  QRcode *qr = QRcode_encodeData(static_cast<int>(dados.size()), reinterpret_cast<const unsigned char *>(dados.constData()),
                                 0, QR_ECLEVEL_M);
  if (!qr)
    throw Exception(QStringLiteral("TPix.GerarQrCode\rNão foi possível gerar o QR Code."));
  const int margem = 2;
  const int lado = qr->width + 2 * margem;
  QImage img(lado, lado, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < qr->width; ++y)
    for (int x = 0; x < qr->width; ++x)
      if (qr->data[y * qr->width + x] & 1)
        img.setPixel(x + margem, y + margem, qRgb(0, 0, 0));
  QRcode_free(qr);
  const QImage grande = img.scaled(400, 400, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QByteArray bmp;
  QBuffer buf(&bmp);
  buf.open(QIODevice::WriteOnly);
  grande.save(&buf, "BMP");
  return bmp;
}

QByteArray TPix::GerarQrCode() const
{
  return ImagemQrCode(TextoQrCode().toUtf8());
}

} // namespace pix
