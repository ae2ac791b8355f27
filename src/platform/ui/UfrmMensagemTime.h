#pragma once
// Message dialog that counts down and may close or confirm by itself.
//   Tipo 0: information, Sair (locked during the countdown, then focused)
//   Tipo 1: question, Cancelar/Ok (Ok locked during the countdown, then focused)
//   Tipo 2: question, Cancelar/Ok, confirms itself when the countdown ends
//   Tipo 3: information, Sair, leaves itself when the countdown ends
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

class TfrmMensagemTime : public QDialog
{
  Q_OBJECT
public:
  // Dialog results: Ok and Cancel, as the buttons close it.
  enum { mrOk = 1, mrCancel = 2 };

  explicit TfrmMensagemTime(QWidget *parent = nullptr);
  ~TfrmMensagemTime() override;

  int Tipo() const { return m_tipo; }
  void SetTipo(int tipo) { m_tipo = tipo >= 0 && tipo <= 3 ? tipo : 0; }
  QString Mensagem() const { return m_mensagem; }
  void SetMensagem(const QString &texto);
  int Intervalo() const { return m_intervalo; }
  void SetIntervalo(int segundos) { m_intervalo = segundos; }
  bool BloquearTudo() const { return m_bloquearTudo; }
  void SetBloquearTudo(bool valor) { m_bloquearTudo = valor; }
  int Contador() const { return m_contador; }

  // The dialog showing now, null when none is.
  static TfrmMensagemTime *Atual();

  // Shows the dialog modally: 6 Ok, 7 Cancelar or Sair, 2 any other close, 0 when another one is
  // already showing (then nothing is shown) or the dialog failed before closing.
  static int Executar(const QString &texto, const QString &titulo, int segundos, const std::optional<QFont> &fonte,
                      int tipo, bool bloquearTudo);
  // Result of the dialog as the callers compare it.
  static int MapearResultado(int resultado);

  void done(int r) override;

public slots:
  // One second of the countdown.
  void TimerFecharTimer();

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *obj, QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  void FormShow();
  bool TratarTecla(int tecla);
  void FimDaContagem();
  void Legendas(int restante);
  void Posicionar();

  int m_tipo = 0;
  QString m_mensagem;
  int m_intervalo = 0;
  bool m_bloquearTudo = false;
  int m_contador = 0;
  bool m_fechando = false;

  QLabel *lMensagem;
  QLabel *imgAviso;
  QLabel *imgPergunta;
  QWidget *lcMensagem;
  QWidget *lcPergunta;
  QPushButton *BtnSair;
  QPushButton *BtnCancel;
  QPushButton *BtnOk;
  QTimer *TimerFechar;
};
