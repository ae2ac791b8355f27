#pragma once
// The receipt printer every printout of the system goes through: callers fill a buffer of tag
// lines (text with a font, barcodes, logo, cut) and call Imprimir. Two families implement it:
// TPosPrinter (ESC/POS printers, PosPrinter.h) and TDarumaDLL (the maker's library, DarumaDLL.h).
#include <QString>
#include <QStringList>
#include <optional>

class TEscPos;

// Maker code, stored as an integer in the configuration file and in grupo_produtos.fabricante.
enum TImpressoras {
  impDarumaDLL = 0, impBematechPOS = 1, impSpooler = 2, impNenhuma = 3, impEpsonPOS = 4, impDarumaPOS = 5,
  impElginSpooler = 6, impElginPOS = 7, impTancaPOS = 8
};

enum class TCodigoBarras { ean13, ean8, upc_a, code93, code39, codabar, msi, code11, pdf, code128, i2of5, s2of5, qrCode };
enum class TAlinhamento { AEsquerda, Centralizado, ADireita };
enum class TDensidade { Condensado, Normal, Expandido };

// The font of one text line; callers own the fonts they pass.
struct TFonteMiniImpressora
{
  bool Negrito = false;
  bool Italico = false;
  bool Sublinhado = false;
  TAlinhamento Alinhamento = TAlinhamento::AEsquerda;
  TDensidade Densidade = TDensidade::Normal;
  bool DuplaAltura = false;
  bool FonteElite = false;
};

// A tag line part: the text between its opening and closing tags.
QString EnvolverTag(const QString &texto, const char16_t *abre, const char16_t *fecha);

class AMiniImpressora
{
public:
  AMiniImpressora() = default;
  virtual ~AMiniImpressora() = default;
  AMiniImpressora(const AMiniImpressora &) = delete;
  AMiniImpressora &operator=(const AMiniImpressora &) = delete;

  // Checks a return code of the maker's library (nothing to check on the ESC/POS family).
  virtual void VerificarRetorno(short codigo) = 0;
  // Sends the buffer: false, and nothing sent, when it is empty. With LimparBuffer the buffer is
  // emptied on the way out, whether sending succeeded or not.
  virtual bool Imprimir(bool LimparBuffer = true) = 0;
  virtual void CarregarImagem(const QString &Arquivo) = 0;
  // One line; without a font it is plain left-aligned text.
  virtual void AddTexto(const QString &Texto, const TFonteMiniImpressora *Fonte = nullptr) = 0;
  virtual void AddCodigoBarras(const QString &CodigoBarras, TCodigoBarras Tipo) = 0;
  virtual void AddCorte() = 0;
  virtual void AddImagem() = 0;
  virtual void LimparBuf() { flTexto.clear(); }
  virtual void AbrirGaveta() = 0;

  // The buffer of tag lines.
  const QStringList &lTexto() const { return flTexto; }
  // Send the buffer one line at a time.
  bool LinhaALinha() const { return fLinhaALinha; }
  void SetLinhaALinha(bool value) { fLinhaALinha = value; }
  // No driver prints through a page spooler.
  bool Spooler() const { return false; }
  // The ESC/POS printer component, for the fiscal receipt layouts; null for the library driver.
  virtual TEscPos *GetPosPrinter() const { return nullptr; }

  // Lists for the settings screens and the product-group record.
  static QStringList GetModeloImpressoras();
  static QStringList GetPortas(bool Serial);
  static QStringList GetBaud();
  static QStringList GetData();
  // Codes 2 and 6: the CUPS queues; 9 and above: none (nullopt); the others an empty list.
  static std::optional<QStringList> GetImpressoras(int Modelo);

protected:
  QStringList flTexto;
  bool fLinhaALinha = false;
};
