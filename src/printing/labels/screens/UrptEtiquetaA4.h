#pragma once
// "Etiqueta A4": the labels of the print list on an A4 sheet, as shelf labels or price labels with
// their bar codes, shown in the report preview (print and exports from there).
#include "foundation/screens/BaseTela.h"
#include "platform/ui/ControlesEx.h"
#include "printing/labels/Etiqueta.h"

#include <QSqlDatabase>
#include <vector>

class TrptEtiquetaA4 : public TFormTela
{
  Q_OBJECT
public:
  explicit TrptEtiquetaA4(QWidget *parent = nullptr);
  TrptEtiquetaA4(QWidget *parent, const QSqlDatabase &conexao);

  // Appends the labels, one per entry.
  void Adicionar(const std::vector<TEtiqueta> &etiquetas);
  int Quantidade() const { return int(fLista.size()); }
  void rgTipoImpressaoClick();
  void BtnPrintClick();

  TRadioGroupEx *rgTipoImpressao;
  QPushButton *BtnPrint, *BtnCancel;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  QSqlDatabase fConexao;
  std::vector<TEtiqueta> fLista;
  bool fGondola = true;
};
