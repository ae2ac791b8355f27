/*
 * Builds receipts as tagged text and sends them to the printer through the Daruma library. Text,
 * barcodes, cuts and the logo are queued as lines in flTexto; Imprimir copies them, adds a closing
 * feed and cut, encodes the result as Windows-1252 and sends it in batches. The constructor loads
 * the library and has it search for the port, so SetIp must write the settings file before an
 * object is created. The codes returned by the port search, printing and image loading go through
 * VerificarRetorno, which turns the known failures into exceptions.
 */
#include "printing/DarumaDLL.h"

#include "core/Cp1252.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "platform/devices/BibliotecaDaruma.h"

#include <QDomDocument>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// One library instance is shared by the whole process, so its loaded state is common to the
// TDarumaDLL objects.
TBibliotecaDaruma &Biblioteca() { return TBibliotecaDaruma::Instancia(); }

} // namespace

TDarumaDLL::TDarumaDLL()
{
  if (!Biblioteca().Carregar())
    throw Exception(u"Erro ao carregar a biblioteca Daruma32.dll"_s);
  if (!Biblioteca().TemFuncoes()) {
    Biblioteca().Descarregar();
    throw Exception(u"Erro ao carregar as funções da biblioteca Daruma32.dll"_s);
  }
  // A constructor that throws gets no destructor call, so a failed port search has to unload the
  // library here before the error goes on.
  try {
    VerificarRetorno(Biblioteca().eBuscarPortaVelocidade_DUAL_DarumaFramework());
  } catch (...) {
    Biblioteca().Descarregar();
    throw;
  }
}

TDarumaDLL::~TDarumaDLL()
{
  flTexto.clear();
  // Descarregar is repeated until it answers false, so the release does not depend on how often
  // the library was loaded.
  while (Biblioteca().Descarregar()) {
  }
  LiberarMemoria();
}

void TDarumaDLL::SetIp(const QString &ip)
{
  const QString arquivo = PastaPrograma() + u"DarumaFrameWork.xml"_s;
  QDomDocument doc;
  QFile f(arquivo);
  // A missing file simply starts an empty document. One that exists but cannot be read or parsed
  // stops the call, so its other settings are not overwritten.
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly))
      throw EFileError(u"Não foi possível abrir "_s + arquivo + u": "_s + f.errorString());
    const auto lido = doc.setContent(&f);
    f.close();
    if (!lido)
      throw EFileError(u"O arquivo "_s + arquivo + u" não é um XML válido."_s);
  }
  if (doc.documentElement().isNull()) {
    doc.appendChild(doc.createProcessingInstruction(u"xml"_s, u"version=\"1.0\" encoding=\"UTF-8\""_s));
    doc.appendChild(doc.createElement(u"DARUMAFRAMEWORK"_s));
  }
  QDomElement raiz = doc.documentElement();
  QDomElement dual = raiz.firstChildElement(u"DUAL"_s);
  if (dual.isNull())
    dual = raiz.appendChild(doc.createElement(u"DUAL"_s)).toElement();
  QDomElement porta = dual.firstChildElement(u"PortaComunicacao"_s);
  if (porta.isNull())
    porta = dual.appendChild(doc.createElement(u"PortaComunicacao"_s)).toElement();
  // The old contents go first, otherwise the new address would be appended to the previous one.
  while (porta.hasChildNodes())
    porta.removeChild(porta.firstChild());
  porta.appendChild(doc.createTextNode(ip));

  // QSaveFile writes to a temporary file and replaces the real one only at commit, so a failed
  // write leaves the old settings in place.
  QSaveFile saida(arquivo);
  if (!saida.open(QIODevice::WriteOnly) || saida.write(doc.toByteArray(2)) < 0 || !saida.commit())
    throw EFileError(u"Não foi possível gravar "_s + arquivo + u": "_s + saida.errorString());
}

QString TDarumaDLL::TextoRetorno(short codigo)
{
  // An empty result means no error to report. Zero is a failure here, not the usual success value.
  switch (codigo) {
  case 0: return u"Erro de comunicação, não foi possível enviar o método."_s;
  case -1: return u"Erro de atualização de Chave."_s;
  case -2: return u"Linhas e Colunas inválidas."_s;
  case -3: return u"BMP não é monocromatico."_s;
  case -4: return u"A chave ou Valor no Arquivo do Registro(Registry) não foi encontada."_s;
  case -8: return u"Não foi possível localizar o arquivo."_s;
  case -9: return u"Não foi possível criar arquivo temporário"_s;
  case -10: return u"Impressora não possui modo gráfico, não permite este tipo de impressão"_s;
  case -11: return u"Impressora matricial, não permite este tipo de impressão"_s;
  case -27: return u"Erro Genérico."_s;
  case -50: return u"Impressora OFF-LINE."_s;
  case -51: return u"Impressora sem papel."_s;
  case -52: return u"Impressora inicializando."_s;
  case -99: return u"Método não executado, parâmetro inválido."_s;
  default: return QString();
  }
}

void TDarumaDLL::VerificarRetorno(short codigo)
{
  const QString texto = TextoRetorno(codigo);
  if (!texto.isEmpty())
    throw Exception(u"Mini-impressora Daruma:"_s + QChar(13) + texto);
}

void TDarumaDLL::AddTexto(const QString &Texto, const TFonteMiniImpressora *Fonte)
{
  if (!Fonte) {
    flTexto << Texto;
    return;
  }
  // Each tag is applied to the result of the one before, so the order of these tests sets the
  // nesting: bold is innermost and the elite font outermost.
  QString linha = Texto;
  if (Fonte->Negrito)
    linha = EnvolverTag(linha, u"<b>", u"</b>");
  if (Fonte->Italico)
    linha = EnvolverTag(linha, u"<i>", u"</i>");
  if (Fonte->Sublinhado)
    linha = EnvolverTag(linha, u"<s>", u"</s>");
  if (Fonte->Alinhamento == TAlinhamento::Centralizado)
    linha = EnvolverTag(linha, u"<ce>", u"</ce>");
  else if (Fonte->Alinhamento == TAlinhamento::ADireita)
    linha = EnvolverTag(linha, u"<ad>", u"</ad>");
  if (Fonte->Densidade == TDensidade::Condensado)
    linha = EnvolverTag(linha, u"<c>", u"</c>");
  else if (Fonte->Densidade == TDensidade::Expandido)
    linha = EnvolverTag(linha, u"<e>", u"</e>");
  if (Fonte->DuplaAltura)
    linha = EnvolverTag(linha, u"<da>", u"</da>");
  if (Fonte->FonteElite)
    linha = EnvolverTag(linha, u"<fe>", u"</fe>");
  flTexto << linha;
}

void TDarumaDLL::AddCodigoBarras(const QString &CodigoBarras, TCodigoBarras Tipo)
{
  QString tag;
  switch (Tipo) {
  case TCodigoBarras::ean13: tag = u"ean13"_s; break;
  case TCodigoBarras::ean8: tag = u"ean8"_s; break;
  case TCodigoBarras::upc_a: tag = u"upc-a"_s; break;
  case TCodigoBarras::code93: tag = u"code93"_s; break;
  case TCodigoBarras::code39: tag = u"code39"_s; break;
  case TCodigoBarras::codabar: tag = u"codabar"_s; break;
  case TCodigoBarras::msi: tag = u"msi"_s; break;
  case TCodigoBarras::code11: tag = u"code11"_s; break;
  case TCodigoBarras::pdf: tag = u"pdf"_s; break;
  case TCodigoBarras::code128: tag = u"code128"_s; break;
  case TCodigoBarras::i2of5: tag = u"i2of5"_s; break;
  case TCodigoBarras::s2of5: tag = u"s2of5"_s; break;
  case TCodigoBarras::qrCode: return; // the library family prints no QR code
  }
  // The code goes in as given, without a check of its length or digits against the chosen type.
  flTexto << u"<n><"_s + tag + u"><txt><h80>"_s + CodigoBarras + u"</h80></txt></"_s + tag + u"></n>"_s;
}

// Only queues the tag. Imprimir ends with a cut of its own, so this one comes in addition to it.
void TDarumaDLL::AddCorte() { flTexto << u"<gui></gui>"_s; }

void TDarumaDLL::AddImagem() { flTexto << u"<bmp></bmp>"_s; }

bool TDarumaDLL::Imprimir(bool LimparBuffer)
{
  // Clears the buffer on every way out, including an exception from a failed send, so a rejected
  // receipt does not reappear in the next one. With LimparBuffer false the lines stay for another
  // copy.
  struct Limpeza
  {
    TDarumaDLL *self;
    bool limpar;
    ~Limpeza()
    {
      if (limpar)
        self->flTexto.clear();
    }
  } limpeza{this, LimparBuffer};

  if (flTexto.isEmpty())
    return false;
  // Working on a copy keeps the feed lines and the final cut out of flTexto, so a second print
  // does not accumulate them.
  QStringList linhas = flTexto;
  for (int i = 0; i < 4; ++i)
    linhas << u" "_s;
  linhas << u"<gui></gui>"_s;
  const auto enviar = [&](qsizetype de, qsizetype n) {
    const QByteArray texto = ParaCp1252(QStringList(linhas.mid(de, n)).join(u"\r\n"_s) + u"\r\n"_s);
    VerificarRetorno(Biblioteca().iImprimirTexto_DUAL_DarumaFramework(texto, 0));
  };
  // The first line goes alone, then batches of 15, then the remainder. With 20 queued lines there
  // are 25 in all, sent as 1, 15 and 9. A failure stops the loop, but batches already accepted are
  // not taken back.
  enviar(0, 1);
  qsizetype i = 1;
  for (; i + 15 <= linhas.size(); i += 15)
    enviar(i, 15);
  if (i < linhas.size())
    enviar(i, linhas.size() - i);
  return true;
}

void TDarumaDLL::CarregarImagem(const QString &Arquivo)
{
  QImageReader leitor(Arquivo);
  // The size is asked of the reader before any pixels are decoded; an invalid one covers both an
  // unreadable file and an unknown format.
  const QSize tamanho = leitor.size();
  if (!tamanho.isValid())
    throw Exception(u"Não foi possível carregar a imagem "_s + Arquivo + u": "_s + leitor.errorString());
  if (tamanho.width() > 200 && tamanho != QSize(576, 200))
    throw Exception(u"A imagem deve ter tamanho igual a 200x200 ou 576x200 pixels."_s);
  // Success is code 1 and is confirmed to the user. Of the others, those with a text in
  // TextoRetorno throw and the rest pass silently.
  const short codigo = Biblioteca().iEnviarBMP_DUAL_DarumaFramework(Arquivo);
  if (codigo == 1)
    Mensagem(u"Logomarca adicionada com sucesso."_s, u"LOGOTIPO (.BIN, .BMP)"_s, MB_ICONINFORMATION);
  else
    VerificarRetorno(codigo);
}

void TDarumaDLL::AbrirGaveta()
{
  try {
    Biblioteca().iAcionarGaveta_DUAL_DarumaFramework();
  } catch (const std::exception &e) {
    throw Exception(u"Daruma: Erro em AbrirGaveta"_s + QChar(13) + ExceptionMessage(e));
  }
}
