#pragma once
// The label printer: turns text, bar-code and image calls into the command stream of the printer's
// language (PPLA, PPLB, ZPL II or EPL2) and sends each label through a printer transport (serial,
// TCP, device file, raw CUPS queue or capture file).
//
// Positions and sizes are millimetres (or tenths of one) from the label origin; PPLA takes them in tenths of a
// millimetre (metric mode, origin at the bottom left), the other languages in dots at the chosen
// resolution. Texts never carry commands: quotes and control characters are escaped or dropped in
// the form each language asks for.
//
// Model etqNenhum means "recognise the printer on the port": that recognition is not available
// here, so activation refuses it before anything is sent.
#include "platform/devices/TransporteImpressora.h"

#include <QByteArray>
#include <QString>
#include <memory>

enum TEtqModelo { etqNenhum = 0, etqPpla, etqPplb, etqZPLII, etqEpl2 };
enum TEtqDPI { dpi203 = 0, dpi300, dpi600 };
enum TEtqBackFeed { bfNone = 0, bfOn, bfOff };
enum TEtqOrientacao { orNormal = 0, or270, or180, or90 };
// Units of positions and sizes: millimetres, or tenths of a millimetre.
enum TEtqUnidade { etqMilimetros = 0, etqDecimoMilimetros };
// Show the digits under the bars: the language's default, yes, no.
enum TEtqBarraExibeCodigo { becPadrao = 0, becSIM, becNAO };
enum TEtqPaginaCodigo { pceNone = 0, pce437, pce850, pce852, pce860, pce1250, pce1252 };
enum TEtqOrigem { ogPadrao = 0, ogTop, ogBottom };
// Bar-code kinds; a text kind ("E30") is passed through TImpressoraEtiqueta::ImprimirBarras too.
enum TEtqTipoBarra { barEAN13 = 0 };

class TImpressoraEtiqueta
{
public:
  TImpressoraEtiqueta();
  ~TImpressoraEtiqueta();
  TImpressoraEtiqueta(const TImpressoraEtiqueta &) = delete;
  TImpressoraEtiqueta &operator=(const TImpressoraEtiqueta &) = delete;

  QString Porta() const { return fPorta; }
  void SetPorta(const QString &porta);
  TEtqModelo Modelo() const { return fModelo; }
  void SetModelo(TEtqModelo modelo);
  TEtqDPI DPI() const { return fDPI; }
  void SetDPI(TEtqDPI dpi) { fDPI = dpi; }
  TEtqBackFeed BackFeed() const { return fBackFeed; }
  void SetBackFeed(TEtqBackFeed b) { fBackFeed = b; }
  int Temperatura() const { return fTemperatura; }
  void SetTemperatura(int t) { fTemperatura = t; }
  TEtqUnidade Unidade() const { return fUnidade; }
  void SetUnidade(TEtqUnidade u) { fUnidade = u; }
  bool LimparMemoria() const { return fLimparMemoria; }
  void SetLimparMemoria(bool v) { fLimparMemoria = v; }
  // -1: the printer's own speed (no command is sent).
  int Velocidade() const { return fVelocidade; }
  void SetVelocidade(int v) { fVelocidade = v; }
  TEtqPaginaCodigo PaginaDeCodigo() const { return fPaginaCodigo; }
  void SetPaginaDeCodigo(TEtqPaginaCodigo p) { fPaginaCodigo = p; }
  TEtqOrigem Origem() const { return fOrigem; }
  void SetOrigem(TEtqOrigem o) { fOrigem = o; }

  bool Ativo() const { return fTransporte != nullptr; }
  // Opens the port. Model etqNenhum and port texts outside the accepted forms are refused.
  void Ativar();
  // Closes the port; the label being built is dropped.
  void Desativar();

  // Stores a monochrome bitmap in the printer's memory under `nome` (letters, digits, "_" and "-").
  // Activates the printer when needed. Raises when the file is missing or not a bitmap.
  void CarregarImagem(const QString &arquivo, const QString &nome, bool flipped);
  void ImprimirTexto(TEtqOrientacao orientacao, const QString &fonte, int multH, int multV, int vertical,
                     int horizontal, const QString &texto, int subFonte = 0, bool reverso = false);
  void ImprimirBarras(TEtqOrientacao orientacao, TEtqTipoBarra tipo, int larguraBarraLarga, int larguraBarraFina,
                      int vertical, int horizontal, const QString &texto, int altura,
                      TEtqBarraExibeCodigo exibeCodigo = becPadrao);
  // A bar-code kind given in the language's own text ("E30" is EAN-13 in EPL2 and PPLB).
  void ImprimirBarras(TEtqOrientacao orientacao, const QString &tipo, const QString &larguraBarraLarga,
                      const QString &larguraBarraFina, int vertical, int horizontal, const QString &texto,
                      int altura, TEtqBarraExibeCodigo exibeCodigo = becPadrao);
  // Ends the label and sends it: `copias` copies; `avanco` is the feed distance of PPLA (the other
  // languages feed to the gap by themselves).
  void Imprimir(int copias, int avanco);

  // The commands of the label built so far (tests and diagnosis).
  QByteArray Pendente() const { return fCampos; }
  // Where the bytes go instead of the port (tests); the printer counts as active from now on.
  void SetTransporte(std::unique_ptr<ITransporteImpressora> transporte);
  // Dots per millimetre of the resolution (203 dpi: 8).
  double PontosPorMm() const;

  // Text of a language for messages ("PPLA", "ZPL II", ...).
  static QString NomeModelo(TEtqModelo modelo);

private:
  int Pontos(int v) const;
  // Tenths of a millimetre (PPLA's metric unit).
  int Decimos(int v) const;
  QByteArray Texto(const QString &s) const;
  void Enviar(const QByteArray &bytes);

  QString fPorta;
  TEtqModelo fModelo = etqNenhum;
  TEtqDPI fDPI = dpi203;
  TEtqBackFeed fBackFeed = bfNone;
  int fTemperatura = 10;
  TEtqUnidade fUnidade = etqMilimetros;
  bool fLimparMemoria = true;
  int fVelocidade = -1;
  TEtqPaginaCodigo fPaginaCodigo = pceNone;
  TEtqOrigem fOrigem = ogPadrao;
  std::unique_ptr<ITransporteImpressora> fTransporte;
  QByteArray fCampos;
};
