#pragma once
// The wait window of the card client's administrative functions: it shows the client's operator
// messages and runs the function from its 5 ms one-shot timer, closing with OK when it succeeded
// and with Cancel when it failed or raised.
#include <QDialog>
#include <memory>

class QLabel;
class QFrame;
class QTimer;

namespace fiscaldev {
class TComponenteTEF;
}
namespace tef {
class ATEF;
}
class TControleTEFQt;

class TfrmSITEFMsg : public QDialog
{
  Q_OBJECT
public:
  TfrmSITEFMsg(fiscaldev::TComponenteTEF &componente, tef::ATEF &driver, QWidget *parent = nullptr);
  ~TfrmSITEFMsg() override;

  static bool Executar(fiscaldev::TComponenteTEF &componente, tef::ATEF &driver);

  void done(int r) override;

protected:
  void showEvent(QShowEvent *e) override;

private:
  void Timer1Timer();
  void Retirar();

  fiscaldev::TComponenteTEF &fComponente;
  tef::ATEF &fDriver;
  QFrame *pMensagem;
  QLabel *lMensagemOperador;
  QTimer *Timer1;
  std::unique_ptr<TControleTEFQt> fPainel;
  std::unique_ptr<TControleTEFQt> fLabel;
};
