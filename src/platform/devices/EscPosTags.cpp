#include "platform/devices/EscPosTags.h"

#include "core/Cp1252.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char SI = 0x0F;
constexpr char DC2 = 0x12;

QByteArray Bytes(std::initializer_list<int> valores)
{
  QByteArray b;
  b.reserve(int(valores.size()));
  for (int v : valores)
    b.append(char(v));
  return b;
}

bool EhAlinhamento(const QString &nome) { return nome == u"ae" || nome == u"ce" || nome == u"ad"; }

bool EhAtributo(const QString &nome)
{
  return nome == u"n" || nome == u"i" || nome == u"s" || nome == u"c" || nome == u"e" || nome == u"a" || nome == u"fa";
}

bool EhCodigoBarras(const QString &nome)
{
  static const QStringList nomes = {u"ean13"_s, u"ean8"_s, u"upca"_s, u"code93"_s, u"code39"_s, u"codabar"_s,
                                    u"msi"_s, u"code11"_s, u"pdf"_s, u"code128"_s, u"inter"_s, u"std"_s};
  return nomes.contains(nome);
}

bool EhValor(const QString &nome)
{
  return nome == u"barra_mostrar" || nome == u"barra_altura" || nome == u"barra_largura" || nome == u"qrcode_tipo"
         || nome == u"qrcode_largura" || nome == u"qrcode_error" || nome == u"qrcode" || EhCodigoBarras(nome);
}

// GS ( k with the two-byte length of what follows cn.
QByteArray FuncaoGsK(int cn, int fn, const QByteArray &parametros)
{
  const int tamanho = int(parametros.size()) + 2;
  return Bytes({GS, '(', 'k', tamanho & 0xFF, (tamanho >> 8) & 0xFF, cn, fn}) + parametros;
}

} // namespace

TRenderizadorEscPos::TRenderizadorEscPos(TFamiliaEscPos familia, int keyCode1, int keyCode2)
    : fFamilia(familia), fKeyCode1(keyCode1), fKeyCode2(keyCode2)
{
}

void TRenderizadorEscPos::SetKeyCodes(int keyCode1, int keyCode2)
{
  fKeyCode1 = keyCode1;
  fKeyCode2 = keyCode2;
}

int TRenderizadorEscPos::CodePage(TFamiliaEscPos) { return 16; }

QByteArray TRenderizadorEscPos::Inicializacao(int espacoLinhas)
{
  // ESC @ puts the printer back to its power-on settings; ours follow.
  fEstado = Estado();
  return Bytes({ESC, '@', ESC, 't', CodePage(fFamilia), ESC, '3', qBound(0, espacoLinhas, 255)});
}

QByteArray TRenderizadorEscPos::Renderizar(const QString &texto)
{
  QStringList linhas = texto.split(u'\n');
  if (!linhas.isEmpty() && linhas.constLast().isEmpty())
    linhas.removeLast();
  QByteArray saida;
  for (QString linha : linhas) {
    if (linha.endsWith(u'\r'))
      linha.chop(1);
    bool temTag = false;
    bool imprimiu = false;
    QString corrido;
    const auto descarregar = [&] {
      if (!corrido.isEmpty()) {
        saida += ParaCp1252(corrido);
        corrido.clear();
        imprimiu = true;
      }
    };
    qsizetype i = 0;
    while (i < linha.size()) {
      if (linha.at(i) == u'<') {
        const qsizetype fim = linha.indexOf(u'>', i + 1);
        if (fim > i) {
          QString nome = linha.mid(i + 1, fim - i - 1).toLower();
          const bool fechar = nome.startsWith(u'/');
          if (fechar)
            nome.remove(0, 1);
          if (EhAlinhamento(nome)) {
            descarregar();
            // Both the opening and the closing tag select their alignment ("</ce>" centres what follows).
            fEstado.alinhamento = nome == u"ae" ? 0 : nome == u"ce" ? 1 : 2;
            saida += Alinhamento(fEstado.alinhamento);
            temTag = true;
            i = fim + 1;
            continue;
          }
          if (EhAtributo(nome)) {
            descarregar();
            saida += Atributo(nome, !fechar);
            temTag = true;
            i = fim + 1;
            continue;
          }
          if (nome == u"corte_total" || nome == u"corte_parcial") {
            descarregar();
            saida += Corte();
            temTag = true;
            i = fim + 1;
            continue;
          }
          if (nome == u"logo") {
            descarregar();
            saida += Logo();
            temTag = imprimiu = true;
            i = fim + 1;
            continue;
          }
          if (!fechar && EhValor(nome)) {
            const QString fecho = u"</"_s + nome + u'>';
            const qsizetype k = linha.indexOf(fecho, fim + 1, Qt::CaseInsensitive);
            if (k >= 0) {
              descarregar();
              const QString conteudo = linha.mid(fim + 1, k - fim - 1);
              const int numero = conteudo.trimmed().toInt();
              temTag = true;
              if (nome == u"barra_mostrar") {
                fEstado.barraMostrar = numero != 0;
                if (fFamilia != TFamiliaEscPos::Daruma)
                  saida += Bytes({GS, 'H', fEstado.barraMostrar ? 2 : 0});
              } else if (nome == u"barra_altura") {
                fEstado.barraAltura = qBound(1, numero, 255);
                if (fFamilia != TFamiliaEscPos::Daruma)
                  saida += Bytes({GS, 'h', fEstado.barraAltura});
              } else if (nome == u"barra_largura") {
                fEstado.barraLargura = qBound(1, numero, 6);
                if (fFamilia != TFamiliaEscPos::Daruma)
                  saida += Bytes({GS, 'w', fEstado.barraLargura});
              } else if (nome == u"qrcode_tipo") {
                fEstado.qrTipo = numero == 1 ? 1 : 2;
              } else if (nome == u"qrcode_largura") {
                fEstado.qrLargura = qBound(1, numero, 16);
              } else if (nome == u"qrcode_error") {
                fEstado.qrErro = qBound(0, numero, 3);
              } else if (nome == u"qrcode") {
                saida += QrCode(ParaCp1252(conteudo));
                imprimiu = true;
              } else {
                saida += CodigoBarras(nome, ParaCp1252(conteudo));
                imprimiu = true;
              }
              i = k + fecho.size();
              continue;
            }
          }
        }
      }
      corrido += linha.at(i);
      ++i;
    }
    descarregar();
    if (imprimiu || !temTag)
      saida += '\n';
  }
  return saida;
}

QByteArray TRenderizadorEscPos::Alinhamento(int alinhamento) const
{
  if (fFamilia == TFamiliaEscPos::Daruma)
    return Bytes({ESC, 'j', alinhamento});
  return Bytes({ESC, 'a', alinhamento});
}

QByteArray TRenderizadorEscPos::Tamanho() const
{
  return Bytes({GS, '!', (fEstado.expandido ? 0x10 : 0) | (fEstado.duplaAltura ? 0x01 : 0)});
}

QByteArray TRenderizadorEscPos::Atributo(const QString &nome, bool ligar)
{
  const bool epson = fFamilia == TFamiliaEscPos::Epson;
  if (nome == u"n") {
    fEstado.negrito = ligar;
    return epson ? Bytes({ESC, 'E', ligar ? 1 : 0}) : Bytes({ESC, ligar ? 'E' : 'F'});
  }
  if (nome == u"s") {
    fEstado.sublinhado = ligar;
    return Bytes({ESC, '-', ligar ? 1 : 0});
  }
  if (nome == u"i") {
    fEstado.italico = ligar;
    // The Epson command set has no italic type: the text prints upright.
    return epson ? QByteArray() : Bytes({ESC, ligar ? '4' : '5'});
  }
  if (nome == u"c" || nome == u"fa") {
    (nome == u"c" ? fEstado.condensado : fEstado.elite) = ligar;
    if (epson) // both narrow types are the printer's smaller font B
      return Bytes({ESC, 'M', (fEstado.condensado || fEstado.elite) ? 1 : 0});
    if (nome == u"c")
      return Bytes({ligar ? SI : DC2});
    return Bytes({ESC, ligar ? 'M' : 'P'});
  }
  if (nome == u"e") {
    fEstado.expandido = ligar;
    return epson ? Tamanho() : Bytes({ESC, 'W', ligar ? 1 : 0});
  }
  // "a": double height
  fEstado.duplaAltura = ligar;
  if (epson)
    return Tamanho();
  return Bytes({ESC, fFamilia == TFamiliaEscPos::Daruma ? 'w' : 'd', ligar ? 1 : 0});
}

QByteArray TRenderizadorEscPos::CodigoBarras(const QString &nome, const QByteArray &dados) const
{
  if (fFamilia == TFamiliaEscPos::Daruma) {
    static const QHash<QString, int> tipos = {{u"ean13"_s, 1}, {u"ean8"_s, 2}, {u"std"_s, 3}, {u"inter"_s, 4},
                                              {u"code128"_s, 5}, {u"code39"_s, 6}, {u"code93"_s, 7}, {u"upca"_s, 8},
                                              {u"codabar"_s, 9}, {u"msi"_s, 10}, {u"code11"_s, 11}};
    if (!tipos.contains(nome))
      return dados; // no such symbology on this family: the code prints as text
    return Bytes({ESC, 'b', tipos.value(nome), fEstado.barraLargura ? fEstado.barraLargura : 2,
                  fEstado.barraAltura ? fEstado.barraAltura : 50, fEstado.barraMostrar ? 1 : 0})
           + dados + QByteArray(1, '\0');
  }
  if (nome == u"pdf")
    return FuncaoGsK(48, 80, QByteArray(1, '0') + dados) + FuncaoGsK(48, 81, QByteArray(1, '0'));
  static const QHash<QString, int> tipos = {{u"upca"_s, 65}, {u"ean13"_s, 67}, {u"ean8"_s, 68},
                                            {u"code39"_s, 69}, {u"inter"_s, 70}, {u"codabar"_s, 71},
                                            {u"code93"_s, 72}, {u"code128"_s, 73}};
  if (!tipos.contains(nome))
    return dados; // MSI, Code 11 and standard 2 of 5 are not in this command set
  // Code 128 starts in its code set B, which holds every printable ASCII character.
  const QByteArray corpo = nome == u"code128" ? QByteArray("{B") + dados : dados;
  return Bytes({GS, 'k', tipos.value(nome), int(qMin<qsizetype>(corpo.size(), 255))}) + corpo.left(255);
}

QByteArray TRenderizadorEscPos::QrCode(const QByteArray &dados) const
{
  if (fFamilia == TFamiliaEscPos::Daruma) {
    static const char niveis[] = {'L', 'M', 'Q', 'H'};
    const int tamanho = int(dados.size()) + 2;
    return Bytes({ESC, 0x81, tamanho & 0xFF, (tamanho >> 8) & 0xFF, fEstado.qrLargura, niveis[fEstado.qrErro]}) + dados;
  }
  QByteArray saida;
  saida += FuncaoGsK(49, 65, Bytes({fEstado.qrTipo == 1 ? 49 : 50, 0}));
  saida += FuncaoGsK(49, 67, Bytes({fEstado.qrLargura}));
  saida += FuncaoGsK(49, 69, Bytes({48 + fEstado.qrErro}));
  saida += FuncaoGsK(49, 80, QByteArray(1, '0') + dados);
  saida += FuncaoGsK(49, 81, QByteArray(1, '0'));
  return saida;
}

QByteArray TRenderizadorEscPos::Logo() const
{
  // Key codes from 32 up name a stored graphic (GS ( L); smaller ones are an image number and a
  // mode of the older stored-image command (FS p).
  if (fKeyCode1 >= 32)
    return Bytes({GS, '(', 'L', 6, 0, 48, 69, fKeyCode1 & 0xFF, fKeyCode2 & 0xFF, 1, 1});
  return Bytes({FS, 'p', fKeyCode1 & 0xFF, fKeyCode2 & 0xFF});
}

QByteArray TRenderizadorEscPos::Corte() const
{
  switch (fFamilia) {
  case TFamiliaEscPos::Epson:
    return Bytes({GS, 'V', 65, 0}); // feed to the cutter, full cut
  case TFamiliaEscPos::Bematech:
    return Bytes({ESC, 'w'});
  case TFamiliaEscPos::Daruma:
    return Bytes({ESC, 'm'});
  }
  return {};
}

QByteArray TRenderizadorEscPos::Gaveta() const
{
  switch (fFamilia) {
  case TFamiliaEscPos::Epson:
    return Bytes({ESC, 'p', 0, 25, 250}); // drawer 1, pulse 50 ms on, 500 ms off
  case TFamiliaEscPos::Bematech:
    return Bytes({ESC, 'v', 200});
  case TFamiliaEscPos::Daruma:
    return Bytes({ESC, 'p'});
  }
  return {};
}
