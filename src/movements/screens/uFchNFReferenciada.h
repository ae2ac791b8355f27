#pragma once
// The record form of one document the NF-e refers to: an electronic note by its key, a paper
// note by state, date, CNPJ, model, series and number, or a fiscal-printer coupon.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"

#include <QGroupBox>
#include <QLabel>

class TfchNFReferenciada : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchNFReferenciada(QWidget *parent = nullptr);

  TComboBoxEx2 *cbTipo, *cbEstado;
  QGroupBox *gbNFe, *gbNF, *gbCF;
  QLabel *lblChave;
  TDBEditEx *dbeChave, *dbeDtEmissao, *dbeCNPJ, *dbeModeloNF, *dbeSerie, *dbeNumNF, *dbeModeloCF, *dbeNumECF, *dbeCOO;

  void cbTipoChange();
  void Salvar();

protected:
  void FormCreate() override;

private:
  TDataSet *fRef = nullptr;
};
