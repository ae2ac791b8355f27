#pragma once
// The dialog service on Qt widgets. The program calls InstalarDialogosQt once at start.
#include "core/Dialogos.h"

#include <QDialog>
#include <QMessageBox>
#include <memory>

class QLabel;
class QPushButton;
class TEditEx;

class TDialogosQt final : public IDialogos
{
public:
  int Mensagem(const QString &texto, const QString &titulo, int estilo, bool firstButtonDefault) override;
  int MensagemTempo(const QString &texto, const QString &titulo, int segundos, const std::optional<QFont> &fonte,
                    int tipo, bool bloquearTudo) override;
  QString InputSenha(const QString &titulo, const QString &prompt, const QString &padrao) override;
  int InputNumero(const QString &titulo, const QString &prompt, int padrao) override;
  bool InputTexto(const QString &titulo, const QString &prompt, QString &valor) override;
  QString AbrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro) override;
  QString SalvarArquivo(const QString &titulo, const QString &pasta, const QString &filtro) override;
  QString SalvarArquivoComTipo(const QString &titulo, const QString &pasta, const QStringList &filtros, int &tipo) override;
  QString EscolherPasta(const QString &titulo, const QString &pasta) override;
  void ExibirStatus(const QString &titulo, const QString &status) override;
  void FecharStatus() override;
  void ExibirProgresso(const QString &titulo, const QString &texto, const QString &detalhe, int maximo) override;
  void IncrementarProgresso(int milissegundos) override;
  void FecharProgresso() override;
};

void InstalarDialogosQt();

// The Portuguese caption of a standard dialog with that icon: "Informação" for warnings and
// information, "Erro" for errors, "Confirme" for questions.
QString LegendaPadrao(QMessageBox::Icon icone);

// The message box for a style (icon + buttons, 256 = second button default), not yet shown.
// An empty caption takes the standard one of its icon.
std::unique_ptr<QMessageBox> CriarCaixaMensagem(const QString &texto, const QString &titulo, int estilo,
                                                bool firstButtonDefault);
// The result (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No) of a closed box.
int ResultadoMensagem(const QMessageBox &caixa);

// The prompt form of InputSenha and InputNumero, built in code and sized in dialog units.
class TFormPrompt : public QDialog
{
  Q_OBJECT
public:
  TFormPrompt(const QString &titulo, const QString &prompt, TEditEx *editor);

  static std::unique_ptr<TFormPrompt> Senha(const QString &titulo, const QString &prompt, const QString &padrao);
  static std::unique_ptr<TFormPrompt> Numero(const QString &titulo, const QString &prompt, int padrao);
  // After the form closed: the typed text on Ok, `padrao` on Cancelar.
  QString ResultadoSenha(const QString &padrao) const;
  // The typed whole number on Ok (EConvertError when it is not one), 0 on Cancelar.
  int ResultadoNumero() const;

  TEditEx *Editor;
  QLabel *lblPrompt;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;
};
