#include "printing/PosPrinter.h"

#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "core/Exceptions.h"
#include "platform/devices/EscPos.h"

using namespace Qt::StringLiterals;

namespace {

struct TDefinicaoModelo
{
  TFamiliaEscPos familia;
  QString parametros; // device parameters; "BAUD=" gets the configured rate appended
  int timeSleep;
  bool pularLinha;
  int keyCode1, keyCode2;
  bool spooler;
};

TDefinicaoModelo Definicao(TImpressoras modelo)
{
  switch (modelo) {
  case impBematechPOS:
    return {TFamiliaEscPos::Bematech, u"BAUD="_s, 50, false, 32, 32, false};
  case impSpooler:
  case impElginSpooler:
    return {TFamiliaEscPos::Epson, QString(), 150, true, 48, 48, true};
  case impEpsonPOS:
    return {TFamiliaEscPos::Epson, u"BAUD=38400 HANDSHAKE=DTR/DSR"_s, 150, true, 32, 32, false};
  case impDarumaPOS:
    return {TFamiliaEscPos::Daruma, u"BAUD="_s, 0, true, 1, 0, false};
  case impElginPOS:
    return {TFamiliaEscPos::Epson, u"BAUD=38400 HANDSHAKE=DTR/DSR"_s, 150, true, 48, 48, false};
  case impTancaPOS:
    return {TFamiliaEscPos::Epson, u"BAUD=115200 HANDSHAKE=DTR/DSR"_s, 150, true, 1, 0, false};
  default:
    break;
  }
  throw EParamError(u"Modelo de mini-impressora sem driver ESC/POS: "_s + QString::number(modelo));
}

TMiniImpressora *Config() { return TConfigIni::GetInstance()->MiniImpressora(); }

QString NaFila(const QString &impressora)
{
  return impressora.left(4) == u"RAW:" ? impressora : u"RAW:"_s + impressora;
}

} // namespace

TPosPrinter::TPosPrinter() : fPosPrinter(std::make_unique<TEscPos>()) {}

TPosPrinter::~TPosPrinter()
{
  flTexto.clear();
  fPosPrinter->Desativar();
}

QString TPosPrinter::Porta() const { return fPosPrinter->Porta(); }

void TPosPrinter::Configurar(TImpressoras modelo, const QString &porta)
{
  const TDefinicaoModelo d = Definicao(modelo);
  TMiniImpressora *config = Config();
  fPosPrinter->SetFamilia(d.familia);
  fPosPrinter->SetPorta(d.spooler ? NaFila(porta) : porta);
  fPosPrinter->SetParametrosDispositivo(d.parametros == u"BAUD=" ? d.parametros + QString::number(config->BaudRate())
                                                                 : d.parametros);
  fTimeSleep = d.timeSleep;
  fPularLinha = d.pularLinha;
  if (config->KeyCode1() >= 0)
    fPosPrinter->SetKeyCodes(config->KeyCode1(), config->KeyCode2());
  else
    fPosPrinter->SetKeyCodes(d.keyCode1, d.keyCode2);
  fPosPrinter->SetEspacoEntreLinhas(40);
  fPosPrinter->Ativar();
}

void TPosPrinter::AddTexto(const QString &Texto, const TFonteMiniImpressora *Fonte)
{
  if (!Fonte) {
    flTexto << u"<ae>"_s + Texto + u"</ae>"_s;
    return;
  }
  QString linha = Texto;
  switch (Fonte->Alinhamento) {
  case TAlinhamento::AEsquerda:
    linha = EnvolverTag(linha, u"<ae>", u"</ae>");
    break;
  case TAlinhamento::Centralizado:
    linha = EnvolverTag(linha, u"<ce>", u"</ce>");
    break;
  case TAlinhamento::ADireita:
    linha = EnvolverTag(linha, u"<ad>", u"</ad>");
    break;
  }
  if (Fonte->Negrito)
    linha = EnvolverTag(linha, u"<n>", u"</n>");
  if (Fonte->Italico)
    linha = EnvolverTag(linha, u"<i>", u"</i>");
  if (Fonte->Sublinhado)
    linha = EnvolverTag(linha, u"<s>", u"</s>");
  if (Fonte->Densidade == TDensidade::Condensado)
    linha = EnvolverTag(linha, u"<c>", u"</c>");
  else if (Fonte->Densidade == TDensidade::Expandido)
    linha = EnvolverTag(linha, u"<e>", u"</e>");
  if (Fonte->DuplaAltura)
    linha = EnvolverTag(linha, u"<a>", u"</a>");
  if (Fonte->FonteElite)
    linha = EnvolverTag(linha, u"<FA>", u"</FA>");
  flTexto << linha;
}

void TPosPrinter::AddCodigoBarras(const QString &CodigoBarras, TCodigoBarras Tipo)
{
  if (!CodigoBarras.isEmpty() && Tipo != TCodigoBarras::qrCode)
    flTexto << u"<barra_mostrar>1</barra_mostrar><barra_altura>80</barra_altura>"_s;
  flTexto << u"</ce>"_s;
  const auto barra = [&](const QString &tag) { flTexto << u"<n><"_s + tag + u'>' + CodigoBarras + u"</"_s + tag + u"></n>"_s; };
  switch (Tipo) {
  case TCodigoBarras::ean13: barra(u"ean13"_s); break;
  case TCodigoBarras::ean8: barra(u"ean8"_s); break;
  case TCodigoBarras::upc_a: barra(u"upca"_s); break;
  case TCodigoBarras::code93: barra(u"code93"_s); break;
  case TCodigoBarras::code39: barra(u"code39"_s); break;
  case TCodigoBarras::codabar: barra(u"codabar"_s); break;
  case TCodigoBarras::msi: barra(u"msi"_s); break;
  case TCodigoBarras::code11: barra(u"code11"_s); break;
  case TCodigoBarras::pdf: barra(u"pdf"_s); break;
  case TCodigoBarras::code128: barra(u"code128"_s); break;
  case TCodigoBarras::i2of5: barra(u"inter"_s); break;
  case TCodigoBarras::s2of5: barra(u"std"_s); break;
  case TCodigoBarras::qrCode:
    flTexto << u"<qrcode_tipo>2</qrcode_tipo><qrcode_largura>8</qrcode_largura><qrcode_error>0</qrcode_error><qrcode>"_s
                   + CodigoBarras + u"</qrcode>"_s;
    break;
  }
}

void TPosPrinter::AddCorte() { flTexto << u"</corte_total>"_s; }

void TPosPrinter::AddImagem() { flTexto << u"</ce></logo></ae>"_s; }

bool TPosPrinter::Imprimir(bool LimparBuffer)
{
  struct Limpeza
  {
    TPosPrinter *self;
    bool limpar;
    ~Limpeza()
    {
      if (limpar)
        self->flTexto.clear();
    }
  } limpeza{this, LimparBuffer};

  if (flTexto.isEmpty())
    return false;
  QStringList linhas = flTexto;
  if (fPularLinha)
    for (int i = 0; i < 5; ++i)
      linhas << u" "_s;
  if (fLinhaALinha) {
    for (const QString &linha : std::as_const(linhas))
      fPosPrinter->ImprimirLinha(linha);
  } else {
    // The first line on its own, then chunks of 15, then the rest: a pause before the first
    // line and before each full chunk lets a slow printer empty its input buffer.
    const auto juntar = [&](qsizetype de, qsizetype n) {
      QString bloco = QStringList(linhas.mid(de, n)).join(u'\n');
      bloco.append(u'\n');
      return bloco;
    };
    vz::Wait(fTimeSleep);
    fPosPrinter->Imprimir(juntar(0, 1));
    qsizetype i = 1;
    for (; i + 15 <= linhas.size(); i += 15) {
      vz::Wait(fTimeSleep);
      fPosPrinter->Imprimir(juntar(i, 15));
    }
    if (i < linhas.size())
      fPosPrinter->Imprimir(juntar(i, linhas.size() - i));
  }
  fPosPrinter->CortarPapel();
  return true;
}

void TPosPrinter::AbrirGaveta()
{
  try {
    fPosPrinter->AbrirGaveta();
  } catch (const std::exception &e) {
    throw Exception(u"PosPrinter: Erro em AbrirGaveta"_s + QChar(13) + ExceptionMessage(e));
  }
}

#define VZ_MODELO_POS_IMPL(Classe, codigo, chave)                                                  \
  Classe::Classe() { Configurar(codigo, Config()->chave()); }                                     \
  Classe::Classe(const QString &porta) { Configurar(codigo, porta); }

VZ_MODELO_POS_IMPL(TBematechPos, impBematechPOS, Porta)
VZ_MODELO_POS_IMPL(TSpooler, impSpooler, Impressora)
VZ_MODELO_POS_IMPL(TEpsonPos, impEpsonPOS, Porta)
VZ_MODELO_POS_IMPL(TDarumaPos, impDarumaPOS, Porta)
VZ_MODELO_POS_IMPL(TElginSpooler, impElginSpooler, Impressora)
VZ_MODELO_POS_IMPL(TElginPos, impElginPOS, Porta)
VZ_MODELO_POS_IMPL(TTancaPos, impTancaPOS, Porta)
