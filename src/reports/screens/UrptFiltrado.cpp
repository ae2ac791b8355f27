/*
 * Builds the shared window of the filtered report screens and takes a print from button or key to
 * the preview. The constructor creates the panel and buttons and installs the screen as an
 * application-wide event filter; FormCreate later fixes the size and saves the query text. Both
 * the button and the Enter key reach the virtual BtnPrintClick, whose busy cursor is released
 * through a hook set on Modelo. Closing passes the window to MDI() when there is one and otherwise
 * schedules its deletion.
 */
#include "reports/screens/UrptFiltrado.h"

#include "foundation/DM1.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/MDI.h"
#include "platform/ui/UiAux.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TCursorEspera::TCursorEspera()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Qt keeps override cursors on a stack, so a second pop could remove one set by other code.
// m_ativo makes repeated calls harmless: the hook, the catch block and the destructor may each
// call this.
void TCursorEspera::Restaurar()
{
  if (m_ativo)
    QApplication::restoreOverrideCursor();
  m_ativo = false;
}

QSqlDatabase TrptFiltrado::ConexaoRelatorios()
{
  return TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase::database();
}

// zqMestre, FSQLBase and QuickRep are references into Modelo, which the class declares before them
// and so constructs first. Keep that order of declaration.
TrptFiltrado::TrptFiltrado(QWidget *pai, const QSqlDatabase &conexao)
    : QWidget(pai), Modelo(conexao), zqMestre(Modelo.zqMestre), FSQLBase(Modelo.FSQLBase), QuickRep(Modelo.QuickRep)
{
  setObjectName(QStringLiteral("rptFiltrado"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  PanelForm = new QFrame(this);
  PanelForm->setObjectName(QStringLiteral("PanelForm"));
  PanelForm->resize(320, 120);
  auto *colunas = new QVBoxLayout(PanelForm);
  colunas->setContentsMargins(0, 0, 0, 0);
  lcRelatorio = new QWidget(PanelForm);
  lcRelatorio->setObjectName(QStringLiteral("lcRelatorio"));
  lcRelatorio->setVisible(false);
  lcRelatorio->setFixedSize(0, 0);
  lgFiltros = new QHBoxLayout(lcRelatorio);
  lgFiltros->setObjectName(QStringLiteral("lgFiltros"));
  colunas->addWidget(lcRelatorio);
  colunas->addStretch();
  PanelBottom = new QFrame(PanelForm);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  PanelBottom->setFixedHeight(45);
  auto *botoes = new QHBoxLayout(PanelBottom);
  botoes->addStretch();
  BtnPrint = new QPushButton(QStringLiteral("Imprimir"), PanelBottom);
  BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
  BtnPrint->setToolTip(QStringLiteral("Imprimir"));
  BtnPrint->setLayoutDirection(Qt::RightToLeft); // glyph right of the text
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), PanelBottom);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setToolTip(QStringLiteral("Cancelar e Sair"));
  botoes->addWidget(BtnPrint);
  botoes->addWidget(BtnCancel);
  colunas->addWidget(PanelBottom);
  connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  // Keys reach the screen before its controls.
  qApp->installEventFilter(this);
}

TrptFiltrado::~TrptFiltrado()
{
  qApp->removeEventFilter(this);
}

TRelElemento &TrptFiltrado::QRLTitulo() { return Modelo.Texto(QStringLiteral("QRLTitulo")); }
TRelElemento &TrptFiltrado::QRLNoPaginas() { return Modelo.Texto(QStringLiteral("QRLNoPaginas")); }
TRelElemento &TrptFiltrado::QRLabelFiltro() { return Modelo.Texto(QStringLiteral("QRLabelFiltro")); }

// Call it once, after the panel has its final size and zqMestre its SQL: both are read here. A
// panel of 320 × 120 gives a window of 335 × 160.
void TrptFiltrado::FormCreate()
{
  PanelForm->move(0, 0);
  const QSize tamanho(PanelForm->width() + 15, PanelForm->height() + 40);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PanelForm);
  setFixedSize(tamanho);
  FSQLBase = zqMestre.SQL();
}

void TrptFiltrado::BtnPrintClick()
{
  BtnCancel->setEnabled(false);
  TCursorEspera cursor;
  Modelo.AntesVisualizar = [&cursor] { cursor.Restaurar(); };
  try {
    Modelo.Imprimir(windowTitle(), true);
  } catch (const std::exception &e) {
    // The message box should appear with the normal cursor.
    cursor.Restaurar();
    vzui::FalhaNaTela(this, QStringLiteral("TrptFiltrado.BtnPrintClick"), e);
  }
  // The hook captures the local cursor by reference, so it must not outlive this call.
  Modelo.AntesVisualizar = nullptr;
  BtnCancel->setEnabled(true);
}

void TrptFiltrado::BtnCancelClick()
{
  close();
}

TRadioGroupEx *TrptFiltrado::SituacaoProdutos()
{
  auto *situacao = new TRadioGroupEx(PanelForm);
  situacao->setObjectName(QStringLiteral("rgStatus"));
  situacao->setTitle(QStringLiteral("Situação"));
  situacao->AddItem(QStringLiteral("Ativo"), QStringLiteral("A"));
  situacao->AddItem(QStringLiteral("Inativo"), QStringLiteral("I"));
  situacao->AddItem(QStringLiteral("Todos"), QString());
  situacao->SetItemIndex(0);
  return situacao;
}

bool TrptFiltrado::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
    return false;
  auto *alvo = static_cast<QWidget *>(objeto);
  // Only the first delivery of a key, to the control that has the focus (or to the screen).
  QWidget *foco = focusWidget();
  // Qt offers an unhandled key to the parent widgets in turn, and this filter sees each delivery.
  // Matching the focused control alone keeps one Enter from clicking several times.
  if (alvo != (foco ? foco : this) || !(alvo == this || isAncestorOf(alvo)) || !isEnabled())
    return false;
  // click() does nothing on a disabled button, so Esc has no effect while BtnPrintClick keeps
  // BtnCancel disabled.
  const int tecla = static_cast<QKeyEvent *>(evento)->key();
  if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && findChild<QPushButton *>(QStringLiteral("BtnPrint")))
    BtnPrint->click();
  else if (tecla == Qt::Key_Escape && findChild<QPushButton *>(QStringLiteral("BtnCancel")))
    BtnCancel->click();
  return false;
}

void TrptFiltrado::closeEvent(QCloseEvent *evento)
{
  evento->accept();
  if (MDI())
    MDI()->ApagaForm(this);
  else
    deleteLater();
}
