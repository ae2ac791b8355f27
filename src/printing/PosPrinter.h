#pragma once
// The ESC/POS family of receipt drivers: the tag lines go to a TEscPos component that renders
// them for the model's command family and sends them through the port's transport. The seven
// model classes differ only in their settings.
#include "printing/MiniImpressora.h"

#include <memory>

class TPosPrinter : public AMiniImpressora
{
public:
  ~TPosPrinter() override;

  // Milliseconds waited before the first line and before each 15-line chunk.
  int TimeSleep() const { return fTimeSleep; }
  void SetTimeSleep(int value) { fTimeSleep = value; }
  // Feed five blank lines before the cut.
  bool PularLinha() const { return fPularLinha; }
  void SetPularLinha(bool value) { fPularLinha = value; }
  // The port or "RAW:" + queue the component sends to.
  QString Porta() const;

  void VerificarRetorno(short) override {}
  bool Imprimir(bool LimparBuffer = true) override;
  void CarregarImagem(const QString &) override {}
  void AddTexto(const QString &Texto, const TFonteMiniImpressora *Fonte = nullptr) override;
  void AddCodigoBarras(const QString &CodigoBarras, TCodigoBarras Tipo) override;
  void AddCorte() override;
  void AddImagem() override;
  void AbrirGaveta() override;
  TEscPos *GetPosPrinter() const override { return fPosPrinter.get(); }

protected:
  TPosPrinter();
  // A model constructor's step: the settings of its maker code with the given port or printer.
  void Configurar(TImpressoras modelo, const QString &porta);

private:
  std::unique_ptr<TEscPos> fPosPrinter;
  int fTimeSleep = 50;
  bool fPularLinha = false;
};

// Each model: Create without arguments takes its port (spoolers: printer) from the configuration
// file; with an argument it takes the given one.
#define VZ_MODELO_POS(Classe)                                                                      \
  class Classe : public TPosPrinter                                                                \
  {                                                                                                \
  public:                                                                                          \
    Classe();                                                                                      \
    explicit Classe(const QString &porta);                                                         \
  };

VZ_MODELO_POS(TBematechPos)
VZ_MODELO_POS(TSpooler)
VZ_MODELO_POS(TEpsonPos)
VZ_MODELO_POS(TDarumaPos)
VZ_MODELO_POS(TElginSpooler)
VZ_MODELO_POS(TElginPos)
VZ_MODELO_POS(TTancaPos)

#undef VZ_MODELO_POS
