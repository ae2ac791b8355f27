#pragma once
// A thermal receipt printer reached through one transport: takes tag text, sends command bytes.
// Activation checks the port and prepares its transport; the device is opened on the first send,
// so a driver can be made and filled while the printer is still off.
#include "platform/devices/EscPosTags.h"
#include "platform/devices/TransporteImpressora.h"

#include <memory>

class TEscPos
{
public:
  explicit TEscPos(TFamiliaEscPos familia = TFamiliaEscPos::Epson);
  ~TEscPos();
  TEscPos(const TEscPos &) = delete;
  TEscPos &operator=(const TEscPos &) = delete;

  TFamiliaEscPos Familia() const { return fRenderizador.Familia(); }
  void SetFamilia(TFamiliaEscPos familia);
  // "COM1", "/dev/ttyUSB0", "10.0.0.5:9100", or "RAW:" + a CUPS queue name.
  QString Porta() const { return fPorta; }
  void SetPorta(const QString &porta) { fPorta = porta; }
  // "BAUD=9600 HANDSHAKE=DTR/DSR" (serial ports only).
  QString ParametrosDispositivo() const { return fParametros; }
  void SetParametrosDispositivo(const QString &parametros) { fParametros = parametros; }
  int KeyCode1() const { return fRenderizador.KeyCode1(); }
  int KeyCode2() const { return fRenderizador.KeyCode2(); }
  void SetKeyCodes(int keyCode1, int keyCode2) { fRenderizador.SetKeyCodes(keyCode1, keyCode2); }
  int EspacoEntreLinhas() const { return fEspacoLinhas; }
  void SetEspacoEntreLinhas(int pontos) { fEspacoLinhas = pontos; }

  // Checks the port and makes its transport; EParamError for a port form not accepted.
  void Ativar();
  // Closes the device; never raises.
  void Desativar();
  bool Ativo() const { return fTransporte != nullptr; }

  // Tests and callers with a device of their own: the transport to use from now on (activates).
  void SetTransporte(std::unique_ptr<ITransporteImpressora> transporte);
  // See ITransporteImpressora: a job counts only when the device confirms it took all of it.
  void SetConfirmarRecebimento(bool confirmar);
  // Bytes of the job under way may have reached the printer.
  bool TrabalhoIniciado() const { return fTransporte && fTransporte->TrabalhoIniciado(); }

  // Tag text, converted to the printer's code page; no line feed is added beyond the text's own.
  void Imprimir(const QString &texto);
  void ImprimirLinha(const QString &linha);
  void CortarPapel();
  void AbrirGaveta();

private:
  void Enviar(const QByteArray &bytes, bool concluir);

  TRenderizadorEscPos fRenderizador;
  QString fPorta;
  QString fParametros;
  int fEspacoLinhas = 40;
  bool fInicializado = false;
  bool fConfirmar = false;
  std::unique_ptr<ITransporteImpressora> fTransporte;
};
