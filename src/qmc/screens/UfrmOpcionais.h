#pragma once
// "Opcionais": one pizza flavour's extras and note; "Ok" writes them into the flavour.
#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TSaborDto;
class TListaOpcionaisDto;
namespace uDtoTamanho {
class TTamanhoDto;
}
namespace vendaqmc {
class ICatalogoQmc;
}

class TfrmOpcionais : public QDialog
{
  Q_OBJECT
public:
  TfrmOpcionais(QWidget *parent, vendaqmc::ICatalogoQmc &catalogo);
  ~TfrmOpcionais() override;
  // The flavour to complete (written on "Ok") and its size's prices.
  void Execute(TSaborDto &sabor, const uDtoTamanho::TTamanhoDto &tamanho);

  QLabel *lSabor;
  QListWidget *clbOpcionais;
  QPlainTextEdit *mObs;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void BtnOkClick();
  vendaqmc::ICatalogoQmc &fCatalogo;
  TSaborDto *fSabor = nullptr;
  std::unique_ptr<TListaOpcionaisDto> fLstOpcionais;
};
