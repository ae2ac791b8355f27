#pragma once
// "Ficha de Maquineta": one POS machine with its financing party and the fee grid, one row per
// card brand. The machine and its fee rows are committed together: a fee row that fails leaves
// nothing committed and the screen open.
#include "data/dto/BandeirasTaxas.h"
#include "foundation/screens/UfchBase.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TDBRadioGroupEx;

class TfchMaquinetaPOS : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchMaquinetaPOS(QWidget *parent = nullptr);

  // Loads the financing party and the fee grid of the current machine.
  void Execute();
  void BtnOkMaquinetaClick();
  void BtnFinanceiraClick();

  TDBEditEx *edtDescricao;
  TDBEditEx *edtAdquirente;
  TDBEditEx *edtSerial;
  TDBEditEx *edtCodigoEstabelecimento;
  TDBEditEx *edtChaveRequisicao;
  TDBRadioGroupEx *rgTipo;
  QLineEdit *edtFinanceira;
  QPushButton *btnFinanceira;
  QTableWidget *grdTaxas;
  // The company's state; "Tipo" and "Chave Requisição" only in "CE".
  QString UfEmpresa;

  // Grid headers, in column order after the picture.
  static QStringList TitulosTaxas();
  // The picture of a card brand (codes above 98 take picture 10).
  static QPixmap ImagemBandeira(int codigo);

private:
  bool Validar();
  void GravarTaxas(int idMaquineta);

  std::shared_ptr<TObjLstDto<TBandeirasTaxasDto>> fTaxas;
};
