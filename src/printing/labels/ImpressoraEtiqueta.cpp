/*
 * Writes label jobs in the command languages PPLA, PPLB, EPL2 and ZPL II and sends them to a
 * printer port or queue. ImprimirTexto and ImprimirBarras append fields to a buffer, already
 * written in the current language; Imprimir wraps them in the job's opening and closing commands,
 * empties the buffer and sends the result. Images go the other way round: CarregarImagem sends
 * them at once, outside the buffer. Port and language should be set before drawing, because
 * changing either one drops the fields gathered so far. The connection is opened at the first send
 * when nobody has done so.
 */
#include "printing/labels/ImpressoraEtiqueta.h"

#include "core/Cp1252.h"
#include "core/Exceptions.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Opens the PPLA system commands in Imprimir and CarregarImagem.
constexpr char kStxEtq = '\x02';

int LimitarEtq(int v, int minimo, int maximo) { return std::clamp(v, minimo, maximo); }

// "1".."9", then "A".. for the multipliers and bar widths of PPLA.
char DigitoPplaEtq(int v)
{
  // 9 gives '9', 10 gives 'A', 12 gives 'C' and 35 gives 'Z'; values outside 1 to 35 take the
  // nearest end.
  v = LimitarEtq(v, 1, 35);
  return v < 10 ? char('0' + v) : char('A' + v - 10);
}

// PPLA fields have a fixed width and no separators, so a digit too many would shift everything
// after it. With four places 57 becomes "0057" and 12000 becomes "9999". The maximum passed must
// fit in the number of places.
QByteArray ZerosEtq(int v, int casas, int maximo) { return QByteArray::number(LimitarEtq(v, 0, maximo)).rightJustified(casas, '0'); }

// One character naming a font; anything else would open a command.
QByteArray FonteSeguraEtq(const QString &fonte)
{
  static const QRegularExpression uma(u"^[A-Za-z0-9]$"_s);
  if (!uma.match(fonte).hasMatch())
    throw EParamError(u"Fonte de etiqueta não aceita: \""_s + fonte + u"\"."_s);
  return fonte.toLatin1();
}

// A carriage return ends a PPLA field and a line feed ends an EPL2 or PPLB command, so a line
// break inside a product name would cut the field short.
QString SemControlesEtq(const QString &texto)
{
  QString s;
  s.reserve(texto.size());
  for (const QChar c : texto)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
      s += c;
  return s;
}

// The digits an EAN-13 field takes: the printer adds the check digit to the first twelve.
QString DigitosEanEtq(const QString &texto)
{
  QString d;
  for (const QChar c : texto)
    if (c.isDigit())
      d += c;
  // 1234567890128 goes out as 123456789012. Other lengths are passed on as they are.
  return d.size() == 13 ? d.left(12) : d;
}

// Builds a one-bit PCX in memory: a 128-byte header, then each row compressed on its own. A row of
// 17 pixels needs 3 bytes and is padded to 4.
QByteArray PcxEtq(const QImage &img)
{
  const int w = img.width(), h = img.height();
  int bpl = (w + 7) / 8;
  bpl += bpl % 2; // PCX lines hold an even number of bytes
  QByteArray cab(128, '\0');
  // PCX numbers are little-endian, low byte first.
  auto le16 = [&cab](int pos, int v) {
    cab[pos] = char(v & 0xFF);
    cab[pos + 1] = char((v >> 8) & 0xFF);
  };
  cab[0] = 10; // maker
  cab[1] = 5;  // version
  cab[2] = 1;  // run-length encoding
  cab[3] = 1;  // bits per pixel
  // The header holds the last column and row, not the size, hence the minus one.
  le16(8, w - 1);
  le16(10, h - 1);
  le16(12, 203);
  le16(14, 203);
  // Palette: entry 0 black, entry 1 white.
  cab[16 + 3] = cab[16 + 4] = cab[16 + 5] = char(0xFF);
  cab[65] = 1; // planes
  le16(66, bpl);
  le16(68, 1);
  QByteArray dados;
  for (int y = 0; y < h; ++y) {
    // Rows start out white, since a set bit is white in this palette. Dark pixels clear their bit,
    // and the padding at the end of the row stays white.
    QByteArray linha(bpl, char(0xFF));
    for (int x = 0; x < w; ++x)
      if (qGray(img.pixel(x, y)) < 128)
        linha[x / 8] = char(uchar(linha[x / 8]) & ~(0x80 >> (x % 8)));
    for (int i = 0; i < bpl;) {
      const uchar b = uchar(linha[i]);
      int n = 1;
      // A run stops at 63 because the count shares its byte with the two marker bits, and at the
      // end of the row because rows are coded separately.
      while (i + n < bpl && n < 63 && uchar(linha[i + n]) == b)
        ++n;
      // A byte with both top bits set would be read as a count, so even a single one gets a count
      // in front: one 0xFF is written as C1 FF, four as C4 FF.
      if (n > 1 || b >= 0xC0)
        dados += char(0xC0 | n);
      dados += char(b);
      i += n;
    }
  }
  return cab + dados;
}

// Here a set bit is black, the opposite of PcxEtq, so rows and padding start at zero. An image of
// 17 by 10 pixels gives 3 bytes a row and 30 in total, sent as 60 hexadecimal digits; both counts
// go back through the parameters for the download command.
QByteArray GrfHexEtq(const QImage &img, int &total, int &porLinha)
{
  porLinha = (img.width() + 7) / 8;
  total = porLinha * img.height();
  QByteArray bits(total, '\0');
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128)
        bits[y * porLinha + x / 8] = char(uchar(bits[y * porLinha + x / 8]) | (0x80 >> (x % 8)));
  return bits.toHex().toUpper();
}

// Picks the transport from the form of the port text: "RAW:" in any letter case followed by a
// queue name, a printer shared on this same machine, and otherwise a port opened with the default
// serial parameters.
std::unique_ptr<ITransporteImpressora> TransporteEtiquetaPorta(const QString &portaBruta)
{
  const QString porta = portaBruta.trimmed();
  if (porta.startsWith(u"RAW:"_s, Qt::CaseInsensitive))
    return CriarTransporteFila(porta.mid(4));
  // A printer shared on this machine ("\\127.0.0.1\NAME") is its raw CUPS queue of that name.
  static const QRegularExpression compartilhada(u"^\\\\\\\\(?:127\\.0\\.0\\.1|localhost)\\\\([^\\\\]+)$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
  if (const auto m = compartilhada.match(porta); m.hasMatch())
    return CriarTransporteFila(m.captured(1));
  return CriarTransportePorta(porta, TParametrosSerial{});
}

} // namespace

TImpressoraEtiqueta::TImpressoraEtiqueta() = default;

TImpressoraEtiqueta::~TImpressoraEtiqueta() { Desativar(); }

QString TImpressoraEtiqueta::NomeModelo(TEtqModelo modelo)
{
  switch (modelo) {
  case etqPpla: return u"PPLA"_s;
  case etqPplb: return u"PPLB"_s;
  case etqZPLII: return u"ZPL II"_s;
  case etqEpl2: return u"EPL2"_s;
  default: return u"nenhum"_s;
  }
}

// Setting the same port again keeps the connection and the fields; a different one closes the
// first and drops the second.
void TImpressoraEtiqueta::SetPorta(const QString &porta)
{
  if (porta != fPorta)
    Desativar();
  fPorta = porta;
}

// Fields are stored as finished commands, so those written in the old language would be
// meaningless in a job of the new one.
void TImpressoraEtiqueta::SetModelo(TEtqModelo modelo)
{
  if (modelo != fModelo)
    fCampos.clear();
  fModelo = modelo;
}

// The language is checked before the open connection, so a call without one is refused even when a
// transport is already there.
void TImpressoraEtiqueta::Ativar()
{
  if (fModelo == etqNenhum)
    throw EParamError(u"A linguagem da impressora de etiquetas não foi definida (modelo \"etqNenhuma\"): o "
                      "reconhecimento automático da impressora na porta não está disponível. Escolha PPLA, PPLB, "
                      "ZPLII ou EPL2 na configuração de etiquetas."_s);
  if (fTransporte)
    return;
  if (fPorta.trimmed().isEmpty())
    throw EParamError(u"A porta da impressora de etiquetas não foi informada."_s);
  fTransporte = TransporteEtiquetaPorta(fPorta);
}

// Can be called repeatedly, with or without a connection. Fields not yet printed are lost.
void TImpressoraEtiqueta::Desativar()
{
  if (fTransporte)
    fTransporte->Fechar();
  fTransporte.reset();
  fCampos.clear();
}

// Takes ownership and closes the transport used before. While it is set, Imprimir and Enviar open
// no port of their own.
void TImpressoraEtiqueta::SetTransporte(std::unique_ptr<ITransporteImpressora> transporte)
{
  Desativar();
  fTransporte = std::move(transporte);
}

// 203 dots per inch is the fallback and gives about 7.99 dots per millimetre; 300 gives about
// 11.81.
double TImpressoraEtiqueta::PontosPorMm() const
{
  const int dpi = fDPI == dpi600 ? 600 : fDPI == dpi300 ? 300 : 203;
  return dpi / 25.4;
}

// A position before the label's origin is taken as the origin: the printers refuse negative ones.
int TImpressoraEtiqueta::Decimos(int v) const { return fUnidade == etqDecimoMilimetros ? v : v * 10; }

// 20 mm at 203 dots per inch is 159.84 and rounds to 160 dots; a negative position becomes 0.
int TImpressoraEtiqueta::Pontos(int v) const
{
  const double mm = fUnidade == etqDecimoMilimetros ? v / 10.0 : v;
  return std::max(0, qRound(mm * PontosPorMm()));
}

// Must agree with the character set the job selects: Imprimir announces UTF-8 to ZPL printers with
// ^CI28, and the other languages get Windows-1252 bytes.
QByteArray TImpressoraEtiqueta::Texto(const QString &s) const
{
  return fModelo == etqZPLII ? s.toUtf8() : ParaCp1252(s);
}

void TImpressoraEtiqueta::Enviar(const QByteArray &bytes)
{
  if (!fTransporte)
    Ativar();
  fTransporte->Enviar(bytes);
  fTransporte->Concluir();
}

// Adds one text field to the buffer; nothing reaches the printer before Imprimir. The font is
// checked first, so a refused one leaves the buffer as it was.
void TImpressoraEtiqueta::ImprimirTexto(TEtqOrientacao orientacao, const QString &fonte, int multH, int multV,
                                        int vertical, int horizontal, const QString &texto, int subFonte, bool reverso)
{
  Q_UNUSED(subFonte); // the printers' sub-fonts are not used by any layout
  const QByteArray f = FonteSeguraEtq(fonte);
  const QString limpo = SemControlesEtq(texto);
  switch (fModelo) {
  case etqPpla: {
    QByteArray r;
    if (reverso)
      r += "A5\r";
    r += char('1' + int(orientacao == orNormal ? 0 : orientacao == or90 ? 1 : orientacao == or180 ? 2 : 3));
    // PPLA wants the vertical position before the horizontal one, in tenths of a millimetre: 5 mm
    // is written "0050".
    r += f + DigitoPplaEtq(multH) + DigitoPplaEtq(multV) + "000" + ZerosEtq(Decimos(vertical), 4, 9999)
         + ZerosEtq(Decimos(horizontal), 4, 9999) + Texto(limpo) + '\r';
    // Puts the normal mode back, or the fields after this one would be printed reversed too.
    if (reverso)
      r += "A1\r";
    fCampos += r;
    break;
  }
  case etqPplb:
  case etqEpl2:
  case etqNenhum: {
    QString esc = limpo;
    // Backslashes are doubled first; in the other order the backslash added before a quote would
    // be doubled as well and the quote would end the text early.
    esc.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    fCampos += 'A' + QByteArray::number(Pontos(horizontal)) + ',' + QByteArray::number(Pontos(vertical)) + ','
               + QByteArray::number(orientacao) + ',' + f + ',' + QByteArray::number(LimitarEtq(multH, 1, 9)) + ','
               + QByteArray::number(LimitarEtq(multV, 1, 9)) + ',' + (reverso ? 'R' : 'N') + ",\"" + Texto(esc)
               + "\"\n";
    break;
  }
  case etqZPLII: {
    // ^FH: "_" opens a hexadecimal escape, so "^", "~" and "_" travel as escapes, never as commands.
    QString esc;
    for (const QChar c : limpo) {
      // A caret is written as _5E, an underscore as _5F and a tilde as _7E.
      if (c == u'_' || c == u'^' || c == u'~')
        esc += u'_' + QString::number(c.unicode(), 16).toUpper();
      else
        esc += c;
    }
    const char o = orientacao == or180 ? 'I' : orientacao == or90 ? 'R' : orientacao == or270 ? 'B' : 'N';
    // The multipliers go out unchanged as character height and width, height first, so in ZPL they
    // are sizes and not factors from 1 to 9.
    fCampos += "^FO" + QByteArray::number(Pontos(horizontal)) + ',' + QByteArray::number(Pontos(vertical)) + "^A" + f
               + o + ',' + QByteArray::number(multV) + ',' + QByteArray::number(multH) + (reverso ? "^FR" : "")
               + "^FH^FD" + Texto(esc) + "^FS\n";
    break;
  }
  }
}

void TImpressoraEtiqueta::ImprimirBarras(TEtqOrientacao orientacao, TEtqTipoBarra tipo, int larguraBarraLarga,
                                         int larguraBarraFina, int vertical, int horizontal, const QString &texto,
                                         int altura, TEtqBarraExibeCodigo exibeCodigo)
{
  Q_UNUSED(tipo);
  // The widths become text so that both overloads share the checks and the output code below.
  ImprimirBarras(orientacao, u"E30"_s, QString::number(larguraBarraLarga), QString::number(larguraBarraFina), vertical,
                 horizontal, texto, altura, exibeCodigo);
}

void TImpressoraEtiqueta::ImprimirBarras(TEtqOrientacao orientacao, const QString &tipo,
                                         const QString &larguraBarraLarga, const QString &larguraBarraFina,
                                         int vertical, int horizontal, const QString &texto, int altura,
                                         TEtqBarraExibeCodigo exibeCodigo)
{
  // Only EAN-13 is printed by the layouts: "E30" is its name in EPL2 and PPLB.
  if (tipo != u"E30"_s)
    throw EParamError(u"Tipo de código de barras não aceito: \""_s + tipo + u"\"."_s);
  bool okL = false, okF = false;
  const int larga = larguraBarraLarga.toInt(&okL), fina = larguraBarraFina.toInt(&okF);
  // Both widths are checked before anything is appended, so a refused bar code leaves no partial
  // field in the buffer.
  if (!okL || !okF)
    throw EParamError(u"Largura de barra não aceita: \""_s + larguraBarraLarga + u"\", \""_s + larguraBarraFina + u"\"."_s);
  const QByteArray dados = DigitosEanEtq(texto).toLatin1();
  const bool digitos = exibeCodigo != becNAO;
  switch (fModelo) {
  case etqPpla:
    fCampos += char('1' + int(orientacao == orNormal ? 0 : orientacao == or90 ? 1 : orientacao == or180 ? 2 : 3));
    // The letter's case is the switch in PPLA: upper case prints the digits under the bars, lower
    // case leaves them out.
    fCampos += (digitos ? 'F' : 'f');
    fCampos += DigitoPplaEtq(larga);
    fCampos += DigitoPplaEtq(fina);
    // The height has three places and comes before the position: 12 mm is written "120".
    fCampos += ZerosEtq(Decimos(altura), 3, 999) + ZerosEtq(Decimos(vertical), 4, 9999) + ZerosEtq(Decimos(horizontal), 4, 9999) + dados
               + '\r';
    break;
  case etqPplb:
  case etqEpl2:
  case etqNenhum:
    // The narrow width goes before the wide one here, the reverse of PPLA and of the parameters.
    fCampos += 'B' + QByteArray::number(Pontos(horizontal)) + ',' + QByteArray::number(Pontos(vertical)) + ','
               + QByteArray::number(orientacao) + ",E30," + QByteArray::number(LimitarEtq(fina, 1, 10)) + ','
               + QByteArray::number(LimitarEtq(larga, 1, 30)) + ',' + QByteArray::number(Pontos(altura)) + ','
               + (digitos ? 'B' : 'N') + ",\"" + dados + "\"\n";
    break;
  case etqZPLII: {
    // ZPL takes the narrow width alone, as the module width in ^BY; the wide one has no part in
    // this command.
    const char o = orientacao == or180 ? 'I' : orientacao == or90 ? 'R' : orientacao == or270 ? 'B' : 'N';
    fCampos += "^FO" + QByteArray::number(Pontos(horizontal)) + ',' + QByteArray::number(Pontos(vertical)) + "^BY"
               + QByteArray::number(LimitarEtq(fina, 1, 10)) + "^BE" + o + ',' + QByteArray::number(Pontos(altura)) + ','
               + (digitos ? 'Y' : 'N') + ",N^FD" + dados + "^FS\n";
    break;
  }
  }
}

// Puts the gathered fields between the commands that open and close a job and sends it as one
// block. The paper advance is used by PPLA alone.
void TImpressoraEtiqueta::Imprimir(int copias, int avanco)
{
  if (!fTransporte)
    Ativar();
  // Zero or negative copies still print one label, so a caller that wants none must not call this.
  const int n = std::max(copias, 1);
  QByteArray b;
  switch (fModelo) {
  case etqPpla:
    // Order matters: advance and metric units are system commands and come before "L", which opens
    // the label format; heat and fields belong inside it, and the count and "E" close it.
    b += kStxEtq + QByteArray("f") + ZerosEtq(avanco, 3, 999) + '\r';
    b += kStxEtq + QByteArray("m");
    b += kStxEtq + QByteArray("L\r");
    b += "D11\r";
    b += 'H' + ZerosEtq(fTemperatura, 2, 30) + '\r';
    b += fCampos;
    b += 'Q' + ZerosEtq(n, 4, 9999) + "\rE\r";
    break;
  case etqPplb:
  case etqEpl2:
  case etqNenhum:
    // The leading line feed ends a command that may have been left incomplete in the printer.
    b += '\n';
    // "N" clears the image buffer, so it has to precede the fields.
    if (fLimparMemoria)
      b += "N\n";
    // Heat stops at 15 here, whereas PPLA and ZPL accept up to 30: a setting of 20 is sent as 15.
    b += 'D' + QByteArray::number(LimitarEtq(fTemperatura, 0, 15)) + '\n';
    // A negative speed sends no command and leaves the printer's own setting in force.
    if (fVelocidade >= 0)
      b += 'S' + QByteArray::number(fVelocidade) + '\n';
    if (fBackFeed == bfOn)
      b += "JF\n";
    else if (fBackFeed == bfOff)
      b += "JB\n";
    b += fCampos;
    b += 'P' + QByteArray::number(n) + '\n';
    break;
  case etqZPLII:
    // A control command, sent ahead of the format that ^XA opens.
    b += "~SD" + ZerosEtq(fTemperatura, 2, 30) + '\n';
    if (fBackFeed == bfOn)
      b += "~JSA\n";
    else if (fBackFeed == bfOff)
      b += "~JSO\n";
    b += "^XA\n^CI28\n";
    if (fLimparMemoria)
      b += "^MCY\n";
    if (fVelocidade >= 0)
      b += "^PR" + QByteArray::number(fVelocidade) + '\n';
    b += fCampos;
    b += "^PQ" + QByteArray::number(n) + "\n^XZ\n";
    break;
  }
  // Emptied before sending, so after a failed send the label must be drawn again, and the next job
  // can't carry its fields.
  fCampos.clear();
  Enviar(b);
}

// Checks the name, the file, its format and the colour depth before any byte is sent. The image
// stays in the printer under that name, and fields waiting in the buffer aren't touched.
void TImpressoraEtiqueta::CarregarImagem(const QString &arquivo, const QString &nome, bool flipped)
{
  static const QRegularExpression nomeAceito(u"^[A-Za-z0-9_-]{1,16}$"_s);
  if (!nomeAceito.match(nome).hasMatch())
    throw EParamError(u"Nome de imagem não aceito para a impressora de etiquetas: \""_s + nome + u"\"."_s);
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(u"Arquivo de imagem não encontrado: "_s + arquivo);
  // The raw bytes are kept because PPLA receives the bitmap file itself; the other languages get
  // the decoded pixels converted.
  const QByteArray bmp = f.readAll();
  QImage img;
  if (!img.loadFromData(bmp, "BMP"))
    throw EFileError(u"O arquivo não é um bitmap: "_s + arquivo);
  if (img.depth() != 1)
    throw EFileError(u"A imagem não é monocromática: "_s + arquivo);
  if (fModelo == etqNenhum)
    Ativar(); // refuses with the clear message
  QByteArray b;
  const QByteArray n = nome.toLatin1();
  switch (fModelo) {
  case etqPpla:
    b += kStxEtq + QByteArray("ID") + (flipped ? 'B' : 'b') + n + '\r' + bmp;
    break;
  case etqPplb:
  case etqEpl2:
  case etqNenhum: {
    const QByteArray pcx = PcxEtq(img);
    // GK deletes a stored graphic of that name before GM stores the new one. GM announces the
    // exact byte count, as the data is binary and has no end mark.
    b += "\nGK\"" + n + "\"\nGM\"" + n + "\"" + QByteArray::number(pcx.size()) + '\n' + pcx + '\n';
    break;
  }
  case etqZPLII: {
    int total = 0, porLinha = 0;
    const QByteArray hex = GrfHexEtq(img, total, porLinha);
    // R: is the printer's working memory, so the image has to be sent again after the printer has
    // been switched off. The stored name is upper case whatever the caller passed.
    b += "~DGR:" + n.toUpper() + ".GRF," + QByteArray::number(total) + ',' + QByteArray::number(porLinha) + ',' + hex
         + '\n';
    break;
  }
  }
  Enviar(b);
}
