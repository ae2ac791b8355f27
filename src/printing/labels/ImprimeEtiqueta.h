#pragma once
// The label drivers: the abstract driver with its print loop, and one class per printer make and
// language, each drawing the layout types from its own table (LayoutsDrivers.h).
#include "core/Retornos.h"
#include "printing/labels/Etiqueta.h"
#include "printing/labels/ImpressoraEtiqueta.h"
#include "printing/labels/LayoutEtiqueta.h"

#include <memory>
#include <vector>

// The layouts a driver draws (LayoutsDrivers.h).
struct TLayoutsDriver;

class TImprimeEtiqueta
{
public:
  TImprimeEtiqueta();
  virtual ~TImprimeEtiqueta();
  TImprimeEtiqueta(const TImprimeEtiqueta &) = delete;
  TImprimeEtiqueta &operator=(const TImprimeEtiqueta &) = delete;

  QString Porta() const { return fACBrETQ->Porta(); }
  void SetPorta(const QString &v) { fACBrETQ->SetPorta(v); }
  TEtqDPI DPI() const { return fACBrETQ->DPI(); }
  void SetDPI(TEtqDPI v) { fACBrETQ->SetDPI(v); }
  TEtqBackFeed BackFeed() const { return fACBrETQ->BackFeed(); }
  void SetBackFeed(TEtqBackFeed v) { fACBrETQ->SetBackFeed(v); }
  qint16 Temperatura() const { return qint16(fACBrETQ->Temperatura()); }
  void SetTemperatura(qint16 v) { fACBrETQ->SetTemperatura(v); }
  qint16 Avanco() const { return fAvanco; }
  void SetAvanco(qint16 v) { fAvanco = v; }
  TConfigEtq &ConfigEtq() { return *fConfigEtq; }
  const TConfigEtq &ConfigEtq() const { return *fConfigEtq; }
  std::vector<std::unique_ptr<TEtiqueta>> &LstEtiquetas() { return fLstEtiquetas; }
  // The label printer the driver owns (tests give it a transport).
  TImpressoraEtiqueta &Impressora() { return *fACBrETQ; }

  virtual void CarregarImagem();
  virtual void EtiquetaSimples(const TEtiqueta &item);
  virtual void EtiquetaSimples2Colunas(const TEtiqueta &item, int col);
  virtual void EtiquetaSimples3Colunas(const TEtiqueta &item, int col);
  virtual void EtiquetaFabricacaoSimples(const TEtiqueta &item);
  virtual void EtiquetaFabricacaoSimples3Colunas(const TEtiqueta &item, int col);
  virtual void EtiquetaRoupa(const TEtiqueta &item);
  virtual void EtiquetaRoupa3Colunas(const TEtiqueta &item, int col);
  virtual void EtiquetaFabricacaoRoupa3Colunas(const TEtiqueta &item, int col);
  virtual void EtiquetaGondola(const TEtiqueta &item);
  virtual void EtiquetaOculos(const TEtiqueta &item);

  // Prints every label as many times as its quantity, across the columns; failures leave by
  // exception after the rows already printed.
  TReturnBoolean Imprimir();

protected:
  // The driver's layout table.
  virtual const TLayoutsDriver &Layouts() const = 0;
  // Horizontal offset of a column (2 or 3 columns).
  virtual int DeslocamentoColuna(int colunas, int col) const;
  // Horizontal position of the rotated three-column layouts.
  virtual int HorizontalRotacao(int col) const;
  void Desenhar(const TLayoutEtq &layout, const TEtiqueta &item, int colunas, int col);

private:
  std::unique_ptr<TImpressoraEtiqueta> fACBrETQ;
  std::unique_ptr<TConfigEtq> fConfigEtq;
  std::vector<std::unique_ptr<TEtiqueta>> fLstEtiquetas;
  qint16 fAvanco = 0;
};

// Model 5.
class TEtiquetaElginPPLA : public TImprimeEtiqueta
{
public:
  TEtiquetaElginPPLA();

protected:
  const TLayoutsDriver &Layouts() const override;
};

// Model 6: shelf and glasses labels only.
class TEtiquetaElginPPLB : public TImprimeEtiqueta
{
public:
  TEtiquetaElginPPLB();

protected:
  const TLayoutsDriver &Layouts() const override;
};

// Model 7.
class TEtiquetaBematech : public TImprimeEtiqueta
{
public:
  TEtiquetaBematech();

protected:
  const TLayoutsDriver &Layouts() const override;
  int DeslocamentoColuna(int colunas, int col) const override;
};

// Model 8.
class TEtiquetaZebraPPLB : public TImprimeEtiqueta
{
public:
  TEtiquetaZebraPPLB();

protected:
  const TLayoutsDriver &Layouts() const override;
  int DeslocamentoColuna(int colunas, int col) const override;
  int HorizontalRotacao(int col) const override;
};

// Model 9.
class TEtiquetaArgoxPPLA : public TImprimeEtiqueta
{
public:
  TEtiquetaArgoxPPLA();

protected:
  const TLayoutsDriver &Layouts() const override;
  int HorizontalRotacao(int col) const override;
};

// The driver of a model code 5 to 9; null for any other code.
std::unique_ptr<TImprimeEtiqueta> CriarImprimeEtiqueta(int modelo);

// The name under which an image is stored: the file name without the first occurrence of its
// extension text ("/img/LOGO.BMP" gives "LOGO").
QString NomeImagemEtiqueta(const QString &caminho);
