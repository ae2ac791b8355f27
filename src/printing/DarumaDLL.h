#pragma once
// The receipt driver of printers driven through the Daruma maker's library. On Linux the library
// is our stand-in (platform/devices/BibliotecaDaruma.h): it receives the DUAL tag text and answers
// return codes; the settings file "DarumaFrameWork.xml" beside the program is real.
#include "printing/MiniImpressora.h"

class TDarumaDLL : public AMiniImpressora
{
public:
  // Loads the library and lets it look for the printer's port; EFileError-free: failures raise
  // Exception with the library's texts.
  TDarumaDLL();
  ~TDarumaDLL() override;

  // Writes the printer's address to "DarumaFrameWork.xml" (DUAL/PortaComunicacao) in the program
  // folder; must run before the constructor so that the library's search finds it.
  static void SetIp(const QString &ip);
  // "Mini-impressora Daruma:" + CR + the code's text; 1 and codes not listed pass.
  static QString TextoRetorno(short codigo);

  void VerificarRetorno(short codigo) override;
  bool Imprimir(bool LimparBuffer = true) override;
  void CarregarImagem(const QString &Arquivo) override;
  void AddTexto(const QString &Texto, const TFonteMiniImpressora *Fonte = nullptr) override;
  void AddCodigoBarras(const QString &CodigoBarras, TCodigoBarras Tipo) override;
  void AddCorte() override;
  void AddImagem() override;
  void AbrirGaveta() override;
};
