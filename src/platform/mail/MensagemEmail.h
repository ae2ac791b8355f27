#pragma once
// An e-mail message as the SMTP transport sends it: RFC 5322 headers (texts outside ASCII as
// encoded words), a plain-text body and the attachments in base64.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace mail {

struct TMensagemEmail
{
  QString nomeRemetente;
  QString emailRemetente;
  QString responderPara; // Reply-To; none when empty
  QStringList para;      // one address per entry
  QString assunto;
  QString corpo;         // lines separated by "\n" or "\r\n"
  QByteArray charsetCorpo = "utf-8"; // "iso-8859-1" turns the characters it lacks into "?"
  QStringList anexos;    // paths of files
  QDateTime data;        // the Date header
};

// The whole message with CRLF line ends. Header values lose their line breaks, so no text of the
// caller can add a header. Raises EFileError when an attachment cannot be read.
QByteArray MontarMensagemEmail(const TMensagemEmail &m);

// Header helpers, also used by the tests: an encoded word when the text is not plain ASCII.
QByteArray CodificarCabecalhoEmail(const QString &texto);
QByteArray EnderecoComNomeEmail(const QString &nome, const QString &endereco);

} // namespace mail
