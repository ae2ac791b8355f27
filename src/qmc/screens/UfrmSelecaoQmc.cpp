/*
 * Lets the user pick a table, card or delivery from three tabbed tile grids and hands the choice
 * on to the counter sale. fSelecao loads and holds the rows; for a page, Carregar must come before
 * Mostrar, which copies the rows into the tile model. FormActivate does both and is reached on
 * showing, on a change of tab and from the number keys. The flag fMudandoAba marks tab changes
 * made by code, so that a page is not loaded a second time through the signal. Work that can fail
 * runs inside Proteger, which logs and shows the error and lets the dialog go on.
 */
#include "qmc/screens/UfrmSelecaoQmc.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "qmc/ImagensQmc.h"
#include "qmc/MapaOcupacao.h"
#include "qmc/screens/UfrmOcupacao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString kCaptionSelecaoQmc = QStringLiteral("Semeção de Mesa / Cartão");

// Without a TDM1 instance the result is a default-constructed, invalid connection.
QSqlDatabase ConexaoSelecaoQmc()
{
  if (TDM1 *dm = TDM1::Instancia())
    return dm->FDConnection();
  return {};
}

// The hourglass while a page loads, and the row guard, given back even when the load fails.
class TCursorSelecaoQmc
{
public:
  // Sets the flag and the cursor together. Override cursors form a stack, so each one set here
  // needs the one restore in the destructor.
  explicit TCursorSelecaoQmc(bool &guarda) : fGuarda(guarda)
  {
    fGuarda = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TCursorSelecaoQmc()
  {
    QApplication::restoreOverrideCursor();
    fGuarda = false;
  }
  // A copy would restore the cursor a second time and clear the flag too early.
  TCursorSelecaoQmc(const TCursorSelecaoQmc &) = delete;
  TCursorSelecaoQmc &operator=(const TCursorSelecaoQmc &) = delete;

private:
  bool &fGuarda;
};

} // namespace

// Runs f and turns a std::exception into a log entry and a message. The caller carries on
// afterwards, so a result has to be passed out through a captured variable that starts with the
// failure value.
template <class F>
void TfrmSelecaoQmc::Proteger(F &&f)
{
  try {
    f();
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    GravarLogErro(kCaptionSelecaoQmc + QStringLiteral(": ") + m);
    MensagemDoLog(m, kCaptionSelecaoQmc, MB_ICONERROR);
  }
}

TfrmSelecaoQmc::TfrmSelecaoQmc(QWidget *parent) : TfrmSelecaoQmc(ConexaoSelecaoQmc(), parent) {}

TfrmSelecaoQmc::TfrmSelecaoQmc(const QSqlDatabase &conexao, QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("TfrmSelecaoQmc"));
  setWindowTitle(kCaptionSelecaoQmc);
  setModal(true);
  resize(900, 600);
  Criar();
  fSelecao = std::make_unique<selecaoqmc::TSelecaoQmc>(conexao, kCaptionSelecaoQmc);
  // Loaded when shown, not while the tabs are set up.
  fMudandoAba = true;
  Proteger([this] {
    fSelecao->VerificarAbas();
    // Hiding the current tab makes the control switch to another and emit currentChanged; the flag
    // set above keeps that from loading a page.
    for (int aba = 0; aba < 3; ++aba)
      PageControl1->setTabVisible(aba, fSelecao->TemAba(aba));
  });
  fMudandoAba = false;
}

TfrmSelecaoQmc::~TfrmSelecaoQmc() = default;

// Shows the dialog and, after OK, opens the sale for the chosen entry. The dialog object is still
// alive at that point, so its parameters can be read.
void TfrmSelecaoQmc::Executar(QWidget *pai)
{
  TfrmSelecaoQmc tela(pai);
  if (tela.exec() != QDialog::Accepted)
    return;
  try {
    IAbridorVendaBalcao *abridor = AbridorVendaBalcao();
    // The exception is caught a few lines below, so a program without an opener gives a message
    // and a log entry.
    if (!abridor)
      throw Exception(QStringLiteral("A venda balcão não está disponível neste programa."));
    abridor->AbrirVendaBalcao(selecaoqmc::AberturaSelecao(tela.Parametros(), ConexaoSelecaoQmc()));
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    GravarLogErro(kCaptionSelecaoQmc + QStringLiteral(": ") + m);
    MensagemDoLog(m, kCaptionSelecaoQmc, MB_ICONERROR);
  }
}

void TfrmSelecaoQmc::Criar()
{
  auto *v = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  const struct
  {
    const char *aba;
    const char *grade;
    const char *legenda;
  } paginas[] = {{"tsMesas", "dbcgMesas", "Mesas"}, {"tsCartoes", "dbcgCartoes", "Cartão"},
                 {"tsDeliverys", "dbcgDeliverys", "Deliverys"}};
  // The loop index must agree with the abaMesas, abaCartoes and abaDeliverys constants, as the
  // arrays filled here are read back with them. The entries of paginas therefore have to keep that
  // order.
  for (int aba = 0; aba < 3; ++aba) {
    auto *pagina = new QWidget(PageControl1);
    pagina->setObjectName(QString::fromLatin1(paginas[aba].aba));
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    auto *grade = new TGradeOcupacao(pagina);
    grade->setObjectName(QString::fromLatin1(paginas[aba].grade));
    // Model, filter and delegate have the grid as parent and are freed with it. The grid sees the
    // model only through the filter.
    auto *modelo = new ocupacao::TModeloLadrilhos(grade);
    auto *filtro = new ocupacao::TFiltroLadrilhos(grade);
    filtro->setSourceModel(modelo);
    grade->setModel(filtro);
    const QList<QImage> &imagens = aba == selecaoqmc::abaMesas     ? ocupacao::ImgLstMesas()
                                   : aba == selecaoqmc::abaCartoes ? ocupacao::ImgLstCartoes()
                                                       : ocupacao::ImgLstDeliverys();
    grade->setItemDelegate(new TDelegadoOcupacao(imagens, modelo, filtro, grade, aba == selecaoqmc::abaDeliverys, grade));
    grade->setGridSize(QSize(187, 100));
    // Grid, buttons and tab bar all get this filter, so the shortcuts in Tecla work wherever the
    // focus is among them.
    grade->installEventFilter(this);
    // A double click on any part of a panel is "OK e Sair".
    connect(grade, &QAbstractItemView::doubleClicked, this, [this] { BtnOkClick(); });
    l->addWidget(grade);
    PageControl1->addTab(pagina, QString::fromUtf8(paginas[aba].legenda));
    fAbas[aba] = pagina;
    fGrades[aba] = grade;
    fModelos[aba] = modelo;
  }
  tsMesas = fAbas[selecaoqmc::abaMesas];
  tsCartoes = fAbas[selecaoqmc::abaCartoes];
  tsDeliverys = fAbas[selecaoqmc::abaDeliverys];
  dbcgMesas = fGrades[selecaoqmc::abaMesas];
  dbcgCartoes = fGrades[selecaoqmc::abaCartoes];
  dbcgDeliverys = fGrades[selecaoqmc::abaDeliverys];
  v->addWidget(PageControl1, 1);

  auto *botoes = new QHBoxLayout;
  const auto botao = [this, botoes](const QString &nome, const QString &legenda) {
    auto *b = new QPushButton(legenda, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    b->installEventFilter(this);
    botoes->addWidget(b);
    return b;
  };
  btnBuscar = botao(QStringLiteral("btnBuscar"), QStringLiteral("(F3, 0) Buscar"));
  botoes->addStretch(1);
  BtnOk = botao(QStringLiteral("BtnOk"), QStringLiteral("OK e Sair"));
  btnSair = botao(QStringLiteral("btnSair"), QStringLiteral("Sair"));
  v->addLayout(botoes);
  PageControl1->tabBar()->installEventFilter(this);

  connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
  // The grid may be hidden when its page is empty, so the focus is given only to a visible one.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (fMudandoAba || !fSelecao)
      return;
    FormActivate();
    if (QWidget *g = fGrades[AbaAtiva()]; g->isVisible())
      g->setFocus();
  });
}

// Falls back to the tables page when the current widget is none of the three, so the result can be
// used as an index without a check.
int TfrmSelecaoQmc::AbaAtiva() const
{
  for (int aba = 0; aba < 3; ++aba)
    if (PageControl1->currentWidget() == fAbas[aba])
      return aba;
  return selecaoqmc::abaMesas;
}

// Gives -1 when no tile is current, which BtnOkClick takes as nothing to confirm.
int TfrmSelecaoQmc::LinhaAtual() const
{
  const QModelIndex i = fGrades[AbaAtiva()]->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TfrmSelecaoQmc::SetLinhaAtual(int linha)
{
  TGradeOcupacao *g = fGrades[AbaAtiva()];
  g->setCurrentIndex(g->model()->index(linha, 0));
}

// Puts rows already loaded into the page's model and selects the first one, so that OK has a
// target at once. An empty page hides its grid.
void TfrmSelecaoQmc::Mostrar(int aba)
{
  fModelos[aba]->Preencher(fSelecao->Linhas(aba));
  TGradeOcupacao *g = fGrades[aba];
  g->setVisible(!fSelecao->Linhas(aba).isEmpty());
  if (!fSelecao->Linhas(aba).isEmpty())
    g->setCurrentIndex(g->model()->index(0, 0));
  AjustarGrades();
  if (aba == selecaoqmc::abaCartoes && fSelecao->SemCartoes()) {
    // Hiding the tab in view makes another one current. The flag stops the signal from starting a
    // nested FormActivate; the new page is loaded directly below instead.
    fMudandoAba = true;
    PageControl1->setTabVisible(selecaoqmc::abaCartoes, false);
    fMudandoAba = false;
    // The page shown in its place is loaded too.
    if (const int outra = AbaAtiva(); outra != selecaoqmc::abaCartoes) {
      // The recursion goes one level deep at most: the page passed on is not the cards page, so
      // this branch is not entered again.
      fSelecao->Carregar(outra);
      Mostrar(outra);
    }
  }
}

void TfrmSelecaoQmc::FormActivate()
{
  const int aba = AbaAtiva();
  Proteger([this, aba] {
    // Being local to the function passed in, the object is destroyed before Proteger handles an
    // error, so the message already appears with the normal cursor.
    TCursorSelecaoQmc cursor(bInserirRegistros);
    fSelecao->Carregar(aba);
    Mostrar(aba);
  });
}

// Switches with the signal silenced and loads once itself. The load therefore also happens when
// the page was already current, where currentChanged would not fire, so the key doubles as a
// refresh.
void TfrmSelecaoQmc::SelecionarAba(int aba)
{
  if (aba < 0 || aba > 2)
    return;
  fMudandoAba = true;
  PageControl1->setCurrentWidget(fAbas[aba]);
  fMudandoAba = false;
  FormActivate();
  if (fGrades[aba]->isVisible())
    fGrades[aba]->setFocus();
}

// A cancelled or empty input changes nothing. A hit becomes the current tile and the focus goes to
// OK; a miss is reported and the selection stays.
void TfrmSelecaoQmc::btnBuscarClick()
{
  Proteger([this] {
    QString texto;
    if (!Dialogos().InputTexto(QStringLiteral("Buscar"), QStringLiteral("Informe dados para consulta"), texto))
      return;
    if (texto.isEmpty())
      return;
    const int aba = AbaAtiva();
    const int linha = fSelecao->Buscar(aba, texto);
    if (linha < 0) {
      Mensagem(selecaoqmc::NaoEncontradoSelecao(aba), kCaptionSelecaoQmc, MB_OK | MB_ICONINFORMATION);
      return;
    }
    SetLinhaAtual(linha);
    BtnOk->setFocus();
  });
}

void TfrmSelecaoQmc::BtnOkClick()
{
  const int aba = AbaAtiva();
  const int linha = LinhaAtual();
  if (linha < 0)
    return;
  // Stays false if Finalizar throws, as Proteger swallows the exception; the dialog then remains
  // open.
  bool finalizado = false;
  Proteger([&] {
    finalizado = fSelecao->Finalizar(aba, linha);
    // A refusal loaded the page again.
    if (!finalizado)
      Mostrar(aba);
  });
  if (finalizado)
    accept();
}

// The result says whether the key was used. Digits can serve as shortcuts because this dialog has
// no box to type in; the search text is asked for in a separate dialog.
bool TfrmSelecaoQmc::Tecla(QKeyEvent *e)
{
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: BtnOkClick(); return true;
  case Qt::Key_Escape: reject(); return true;
  case Qt::Key_F3:
  case Qt::Key_0: btnBuscarClick(); return true;
  case Qt::Key_1: SelecionarAba(selecaoqmc::abaMesas); return true;
  case Qt::Key_2: SelecionarAba(selecaoqmc::abaCartoes); return true;
  case Qt::Key_3: SelecionarAba(selecaoqmc::abaDeliverys); return true;
  default: return false;
  }
}

// Catches the keys before the focused widget acts on them; a grid would otherwise use a digit for
// its own keyboard search. keyPressEvent covers keys that reach the dialog itself.
bool TfrmSelecaoQmc::eventFilter(QObject *o, QEvent *e)
{
  if (e->type() == QEvent::KeyPress && Tecla(static_cast<QKeyEvent *>(e)))
    return true;
  return QDialog::eventFilter(o, e);
}

void TfrmSelecaoQmc::keyPressEvent(QKeyEvent *e)
{
  if (Tecla(e))
    e->accept();
  else
    QDialog::keyPressEvent(e);
}

void TfrmSelecaoQmc::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for example on restoring a minimised window.
  // Reloading then would throw away the current selection.
  if (!e->spontaneous()) {
    setWindowState(windowState() | Qt::WindowMaximized);
    FormActivate();
    if (QWidget *g = fGrades[AbaAtiva()]; g->isVisible())
      g->setFocus();
  }
}

void TfrmSelecaoQmc::resizeEvent(QResizeEvent *e)
{
  QDialog::resizeEvent(e);
  AjustarGrades();
}

// Sizes the tiles so that whole columns and rows fill the page. A page of 900 by 600 gives 900 /
// 150 = 6 columns and 600 / 94 = 6 rows; if scroll bar and frame take 18 of the width and the
// frame 2 of the height, each tile gets 882 / 6 = 147 by 598 / 6 = 99.
void TfrmSelecaoQmc::AjustarGrades()
{
  QWidget *pagina = PageControl1->currentWidget();
  if (!pagina)
    return;
  // At least one column and one row, as a page narrower than 150 would give 0 and the division
  // below would fail.
  const int colunas = qMax(1, pagina->width() / 150);
  const int linhas = qMax(1, pagina->height() / 94);
  // Measured on the page shown: the grids of hidden pages are not laid out yet.
  const QSize area(pagina->width() - fGrades[0]->verticalScrollBar()->sizeHint().width() - 2 * fGrades[0]->frameWidth(),
                   pagina->height() - 2 * fGrades[0]->frameWidth());
  // The grids of all pages get the same size, so a page is ready before it is first shown. Tiles
  // do not go below 60 by 40, however small the window.
  for (TGradeOcupacao *g : fGrades)
    g->setGridSize(QSize(qMax(60, area.width() / colunas), qMax(40, area.height() / linhas)));
}
