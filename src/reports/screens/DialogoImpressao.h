#pragma once
// The small fixed dialog of the printed account documents: "Tipo de Impressão", the port of the
// dot-matrix kinds, "Imprimir" and "Cancelar".
#include "platform/report/Relatorio.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TDialogoImpressao : public QDialog
{
  Q_OBJECT
public:
  // comPorta: the port field is offered (shown for the two dot-matrix kinds, indexes 2 and 3).
  TDialogoImpressao(QWidget *pai, const QString &caption, const QStringList &tipos, bool comPorta);

  QComboBox *cbTipoImpressora;
  QLabel *lPorta = nullptr;
  QLineEdit *edtPorta = nullptr;
  QPushButton *BtnPrint;
  QPushButton *BtnCancel;

  virtual void BtnPrintClick() = 0;

protected:
  void cbTipoImpressoraChange();
  // The kind and port of the configuration file's "ImpressaoMatricial": a negative kind shows the
  // first entry, a kind this dialog does not list selects nothing.
  void AplicarConfiguracao();
  // Both written to the configuration file at once.
  void GravarConfiguracao();
  // The port field trimmed: empty asks for the port; otherwise the text goes to the port and any
  // failure is shown. True when it was sent.
  bool ImprimirMatricial(const QStringList &linhas);
  // The first four kinds: A4 portrait or A5 landscape prepared into the modal preview, the
  // continuous kind refused, the roll kind as text to the port. False for any other kind.
  bool ImprimirTipoPadrao(const std::function<void(TRelatorio &, TRelatorio::Papel)> &montar,
                          const std::function<QStringList()> &linhas);
  // Information box under the dialog's caption.
  void Informar(const QString &texto);

private:
  void Clique();
};

// Hourglass cursor for its scope.
class TEsperaDocumento
{
public:
  TEsperaDocumento();
  ~TEsperaDocumento();
  TEsperaDocumento(const TEsperaDocumento &) = delete;
  TEsperaDocumento &operator=(const TEsperaDocumento &) = delete;
};
