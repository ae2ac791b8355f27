#pragma once
// PIX payment codes: the static payload (key and amount inside the code) with its check value,
// the dynamic code asked of the web API, and the QR image of either.
#include "core/Currency.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QSqlDatabase>
#include <QString>

namespace vendas {
class TFormaPgtoDto;
}

namespace pix {

enum class TTipoPIX { tpEstatico = 0, tpDinamico = 1 };

// The dynamic-QR web API, kept in group "PIX" of `configuracoes`: "Endereco", "User", "Password"
// and "SecretKey"; the last two sealed with ProtegerSegredo. There are no built-in values.
struct TConfigPix
{
  QString Endereco;
  QString User;
  QString Password;
  QString SecretKey;

  // Reads the group; sealed values are opened (EParamError when this station lacks their key).
  static TConfigPix Ler(const QSqlDatabase &conexao);
  // Writes the group, sealing password and secret key; commits when asked.
  void Gravar(const QSqlDatabase &conexao, bool commit) const;
};

class TPix
{
public:
  // For a payment line: company data, Tipo from the line's PIX kind ("E" static, anything else
  // dynamic), Chave and Valor from the line, and the web API settings.
  TPix(const vendas::TFormaPgtoDto &FormaPgto, const QSqlDatabase &conector);
  // Company data and the web API settings only; the caller sets Chave, Valor and Tipo.
  explicit TPix(const QSqlDatabase &conector);

  // CRC-16/CCITT-FALSE: polynomial 0x1021, start 0xFFFF, no reflection, no final XOR; each
  // character gives the low eight bits of its code.
  static quint16 CRC16CCITT(const QString &texto);
  // The static payload ending with "6304" and its check value in four upper-case hex digits.
  QString PayLoadEstatico(const QString &CodTransferencia) const;
  // The request to the web API: Basic authentication, the accepted types and character sets,
  // redirects followed, 10-second time-out.
  QNetworkRequest CreateREST() const;
  // {"valor": Valor with two decimals and ".", "minutos": "5", "mensagem": Mensagem}, compact.
  QByteArray JsonQrCodeBody() const;
  // Header "Json-Hash": HMAC-SHA256 of aData keyed with SecretKey, 64 lower-case hex digits.
  void HeaderTransactionHash(QNetworkRequest &rest, const QByteArray &aData) const;
  static QByteArray HmacSha256Hex(const QByteArray &chave, const QByteArray &dados);
  // POSTs the body to "<Endereco>/api/v1/qrdinamico" and returns "data.qrcode" of the reply.
  // Raises Exception ("TPix.GerarDinamico\r" + cause) for a failed connection, a status other
  // than 200, or a reply without a text at "data.qrcode": no code is made of an empty text.
  QString GerarDinamico() const;
  // The code's text as it goes into the QR: the static payload or the dynamic code.
  QString TextoQrCode() const;
  // BMP image of 400 x 400 pixels: quiet zone of 2 modules, one pixel per module stretched
  // without smoothing.
  QByteArray GerarQrCode() const;
  // The same for any text (the payload bytes as UTF-8, no byte-order mark).
  static QByteArray ImagemQrCode(const QByteArray &dados);

  QString Chave;
  Currency Valor;
  TTipoPIX Tipo = TTipoPIX::tpEstatico;
  QString User;
  QString Password;
  QString SecretKey;
  QString Guid;
  QString Mensagem;
  QString QrCode;
  // The web API address (from the settings).
  QString Endereco;

  const QString &Beneficiario() const { return fBeneficiario; }
  const QString &Cidade() const { return fCidade; }
  // Name and city without accents, cut to 25 and 15 characters.
  void SetEmpresa(const QString &razaoSocial, const QString &cidade);

private:
  QSqlDatabase fConector;
  QString fBeneficiario;
  QString fCidade;
};

} // namespace pix
