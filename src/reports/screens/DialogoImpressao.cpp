/*
 * Provides a print dialog with a list of output types and, on request, a box for the printer port,
 * plus a scoped wait cursor. The chosen type's position in the list drives everything: whether the
 * port is shown, what is saved in the configuration and which way ImprimirTipoPadrao prints. The
 * list passed to the constructor must therefore follow the order those methods expect. Without
 * comPorta the port widgets are not created, and the methods that can do without them test
 * edtPorta first.
 */
#include "reports/screens/DialogoImpressao.h"

#include "core/Dialogos.h"
#include "foundation/ConfigIni.h"
#include "platform/report/Visualizador.h"
#include "platform/ui/UiAux.h"
#include "reports/TextoMatricial.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Override cursors form a stack, so each set needs one restore. Tying the pair to an object's
// lifetime restores the cursor even when an exception leaves the scope.
TEsperaDocumento::TEsperaDocumento() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TEsperaDocumento::~TEsperaDocumento() { QApplication::restoreOverrideCursor(); }

TDialogoImpressao::TDialogoImpressao(QWidget *pai, const QString &caption, const QStringList &tipos, bool comPorta)
    : QDialog(pai)
{
  setWindowTitle(caption);
  setFont(QFont(u"Tahoma"_s, 8));
  auto *painel = new QFrame(this);
  painel->setObjectName(u"Panel1"_s);
  painel->setFrameShape(QFrame::StyledPanel);
  auto *grade = new QVBoxLayout(painel);
  auto *lTipo = new QLabel(u"Tipo de Impressão"_s, painel);
  cbTipoImpressora = new QComboBox(painel);
  cbTipoImpressora->setObjectName(u"cbTipoImpressora"_s);
  cbTipoImpressora->addItems(tipos);
  cbTipoImpressora->setMinimumWidth(260);
  lTipo->setBuddy(cbTipoImpressora);
  grade->addWidget(lTipo);
  grade->addWidget(cbTipoImpressora);
  if (comPorta) {
    lPorta = new QLabel(u"Informe a porta ou o compartilhamento na rede"_s, painel);
    lPorta->setObjectName(u"lPorta"_s);
    edtPorta = new QLineEdit(painel);
    edtPorta->setObjectName(u"edtPorta"_s);
    // setText would send the cursor to the end, so its position is put back for typing in the
    // middle of the text. textEdited fires only for user edits, so setText does not call this
    // again.
    connect(edtPorta, &QLineEdit::textEdited, this, [this](const QString &t) {
      const int pos = edtPorta->cursorPosition();
      edtPorta->setText(t.toUpper());
      edtPorta->setCursorPosition(pos);
    });
    grade->addWidget(lPorta);
    grade->addWidget(edtPorta);
  }
  auto *botoes = new QHBoxLayout;
  BtnPrint = new QPushButton(u"Imprimir"_s, painel);
  BtnPrint->setObjectName(u"BtnPrint"_s);
  BtnPrint->setDefault(true);
  BtnPrint->setAutoDefault(true);
  BtnCancel = new QPushButton(u"Cancelar"_s, painel);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  BtnCancel->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(BtnPrint);
  botoes->addWidget(BtnCancel);
  grade->addLayout(botoes);
  auto *fora = new QVBoxLayout(this);
  fora->addWidget(painel);
  // The fixed size follows the layout's hint, so the window shrinks and grows as the port row is
  // hidden or shown.
  fora->setSizeConstraint(QLayout::SetFixedSize);
  connect(cbTipoImpressora, &QComboBox::currentIndexChanged, this, [this] { cbTipoImpressoraChange(); });
  connect(BtnPrint, &QPushButton::clicked, this, &TDialogoImpressao::Clique);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The signal was connected after the list was filled, so the first selection went unnoticed and
  // the port row needs this direct call.
  cbTipoImpressoraChange();
}

// Exceptions must not escape into Qt's event loop, so they are caught and shown here.
void TDialogoImpressao::Clique()
{
  try {
    BtnPrintClick();
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, QString::fromLatin1(metaObject()->className()) + u".BtnPrintClick"_s, e);
  }
}

void TDialogoImpressao::cbTipoImpressoraChange()
{
  if (!edtPorta)
    return;
  const int i = cbTipoImpressora->currentIndex();
  const bool visivel = i == 2 || i == 3;
  lPorta->setVisible(visivel);
  edtPorta->setVisible(visivel);
}

void TDialogoImpressao::AplicarConfiguracao()
{
  const TImpressoraMatricial *cfg = TConfigIni::GetInstance()->ImpressoraMatricial();
  const int tipo = std::max(cfg->Tipo(), 0);
  // A negative saved type becomes 0, and one past the end selects nothing: 3 in a list of two
  // gives -1, which ImprimirTipoPadrao answers with false.
  cbTipoImpressora->setCurrentIndex(tipo < cbTipoImpressora->count() ? tipo : -1);
  if (edtPorta)
    edtPorta->setText(cfg->Porta());
  cbTipoImpressoraChange();
}

void TDialogoImpressao::GravarConfiguracao()
{
  TImpressoraMatricial *cfg = TConfigIni::GetInstance()->ImpressoraMatricial();
  cfg->SetTipo(cbTipoImpressora->currentIndex());
  if (edtPorta)
    cfg->SetPorta(edtPorta->text());
}

void TDialogoImpressao::Informar(const QString &texto) { Mensagem(texto, windowTitle(), MB_ICONINFORMATION); }

// Requires a dialog built with comPorta, as the port box is read without a test. Returns false
// after telling the user about an empty port or a failed send.
bool TDialogoImpressao::ImprimirMatricial(const QStringList &linhas)
{
  const QString porta = edtPorta->text().trimmed();
  if (porta.isEmpty()) {
    Informar(u"Informa a porta da impressora."_s);
    edtPorta->setFocus();
    return false;
  }
  try {
    EnviarMatricial(porta, TextoMatricial(linhas));
  } catch (const std::exception &e) {
    Informar(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

// The result tells whether the selected type was handled here, not whether paper came out: a
// failed matrix print has already been reported and still returns true. montar runs only for A4
// and A5, and linhas only for type 3.
bool TDialogoImpressao::ImprimirTipoPadrao(const std::function<void(TRelatorio &, TRelatorio::Papel)> &montar,
                                           const std::function<QStringList()> &linhas)
{
  switch (cbTipoImpressora->currentIndex()) {
  case 0:
  case 1: {
    TRelatorio rel;
    montar(rel, cbTipoImpressora->currentIndex() == 0 ? TRelatorio::Papel::A4 : TRelatorio::Papel::A5);
    rel.Prepare();
    Visualizador().Visualizar(rel, true);
    return true;
  }
  case 2:
    Informar(u"Tipo de impressão não disponível."_s);
    return true;
  case 3:
    ImprimirMatricial(linhas());
    return true;
  default:
    return false;
  }
}
