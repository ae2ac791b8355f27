#include "platform/mail/MensagemEmail.h"

#include "core/Clock.h"
#include "core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace mail {

namespace {

QString SemQuebrasEmail(const QString &texto)
{
  QString t = texto;
  t.replace(u'\r', u' ').replace(u'\n', u' ');
  return t.trimmed();
}

bool AsciiSimplesEmail(const QString &texto)
{
  for (const QChar c : texto)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e)
      return false;
  return true;
}

// Quoted-printable (RFC 2045) of text already in the body's charset, lines broken at 76.
QByteArray QuotedPrintableEmail(const QByteArray &texto)
{
  QByteArray saida;
  const QList<QByteArray> linhas = texto.split('\n');
  for (qsizetype n = 0; n < linhas.size(); ++n) {
    QByteArray linha = linhas.at(n);
    if (linha.endsWith('\r'))
      linha.chop(1);
    QByteArray atual;
    for (qsizetype i = 0; i < linha.size(); ++i) {
      const auto c = static_cast<unsigned char>(linha.at(i));
      const bool ultimo = i + 1 == linha.size();
      QByteArray cod;
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
        cod = QByteArray(1, char(c));
      else
        cod = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
      if (atual.size() + cod.size() > 75) {
        saida += atual + "=\r\n";
        atual.clear();
      }
      atual += cod;
    }
    saida += atual;
    if (n + 1 < linhas.size())
      saida += "\r\n";
  }
  return saida;
}

QByteArray Base64EmLinhasEmail(const QByteArray &dados)
{
  const QByteArray b = dados.toBase64();
  QByteArray saida;
  for (qsizetype i = 0; i < b.size(); i += 76)
    saida += b.mid(i, 76) + "\r\n";
  return saida;
}

// A file name as a MIME parameter: quoted when plain ASCII, else RFC 2231.
QByteArray ParametroNomeEmail(const QByteArray &parametro, const QString &nome)
{
  QString limpo = SemQuebrasEmail(nome);
  if (AsciiSimplesEmail(limpo)) {
    limpo.replace(u'\\', u'_').replace(u'"', u'_');
    return parametro + "=\"" + limpo.toLatin1() + '"';
  }
  return parametro + "*=UTF-8''" + limpo.toUtf8().toPercentEncoding();
}

} // namespace

QByteArray CodificarCabecalhoEmail(const QString &texto)
{
  const QString limpo = SemQuebrasEmail(texto);
  if (AsciiSimplesEmail(limpo))
    return limpo.toLatin1();
  // Encoded words of at most 75 characters, never splitting a character.
  QByteArray saida;
  QByteArray pedaco;
  const auto fechar = [&] {
    if (pedaco.isEmpty())
      return;
    if (!saida.isEmpty())
      saida += "\r\n ";
    saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
    pedaco.clear();
  };
  for (qsizetype i = 0; i < limpo.size(); ++i) {
    QString c(limpo.at(i));
    if (limpo.at(i).isHighSurrogate() && i + 1 < limpo.size())
      c += limpo.at(++i);
    const QByteArray bytes = c.toUtf8();
    if (pedaco.size() + bytes.size() > 45)
      fechar();
    pedaco += bytes;
  }
  fechar();
  return saida;
}

QByteArray EnderecoComNomeEmail(const QString &nome, const QString &endereco)
{
  const QByteArray addr = '<' + SemQuebrasEmail(endereco).toUtf8() + '>';
  const QString n = SemQuebrasEmail(nome);
  if (n.isEmpty())
    return addr;
  if (AsciiSimplesEmail(n)) {
    QString q = n;
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return '"' + q.toLatin1() + "\" " + addr;
  }
  return CodificarCabecalhoEmail(n) + ' ' + addr;
}

QByteArray MontarMensagemEmail(const TMensagemEmail &m)
{
  QByteArray cab;
  const QDateTime data = m.data.isValid() ? m.data : vz::Now();
  cab += "Date: " + data.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  cab += "From: " + EnderecoComNomeEmail(m.nomeRemetente, m.emailRemetente) + "\r\n";
  if (!SemQuebrasEmail(m.responderPara).isEmpty())
    cab += "Reply-To: " + EnderecoComNomeEmail(QString(), m.responderPara) + "\r\n";
  QList<QByteArray> para;
  for (const QString &p : m.para)
    if (!SemQuebrasEmail(p).isEmpty())
      para << EnderecoComNomeEmail(QString(), p);
  if (!para.isEmpty())
    cab += "To: " + para.join(",\r\n ") + "\r\n";
  cab += "Subject: " + CodificarCabecalhoEmail(m.assunto) + "\r\n";
  const QString dominio = SemQuebrasEmail(m.emailRemetente).section(u'@', 1);
  cab += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
         + (dominio.isEmpty() ? QByteArray("localhost") : dominio.toUtf8()) + ">\r\n";
  cab += "MIME-Version: 1.0\r\n";

  const QByteArray charset = m.charsetCorpo.toLower();
  const QByteArray corpo = charset == "iso-8859-1" ? m.corpo.toLatin1() : m.corpo.toUtf8();
  const QByteArray parteTexto = "Content-Type: text/plain; charset=" + charset
                                + "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                                + QuotedPrintableEmail(corpo) + "\r\n";
  if (m.anexos.isEmpty())
    return cab + parteTexto;

  const QByteArray limite = "=_parte_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  QByteArray saida = cab + "Content-Type: multipart/mixed; boundary=\"" + limite + "\"\r\n\r\n"
                     + "This is a multi-part message in MIME format.\r\n";
  saida += "--" + limite + "\r\n" + parteTexto;
  for (const QString &anexo : m.anexos) {
    QFile f(anexo);
    if (!QFileInfo(anexo).isFile() || !f.open(QIODevice::ReadOnly))
      throw EFileError(QStringLiteral("Não foi possível ler o anexo ") + anexo + QStringLiteral("."));
    const QString nome = QFileInfo(anexo).fileName();
    saida += "--" + limite + "\r\nContent-Type: application/octet-stream; " + ParametroNomeEmail("name", nome)
             + "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
             + ParametroNomeEmail("filename", nome) + "\r\n\r\n" + Base64EmLinhasEmail(f.readAll());
  }
  saida += "--" + limite + "--\r\n";
  return saida;
}

} // namespace mail
