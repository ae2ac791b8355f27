/*
 * Builds the delivery closing form and passes each user action on to fFechamento, which holds the
 * data. fVisiveis links the grid to that data: grid row r stands for the entry of
 * fFechamento.Linhas() whose index is fVisiveis[r]. Loading, reactivation, choosing a deliverer
 * and closing an order change fFechamento first and then call Mostrar, which renews fVisiveis, the
 * grid and the three totals together. A search only moves the current row. Button actions run
 * inside Proteger.
 */
#include "qmc/screens/uFrmFechamentoDelivery.h"

#include "core/Clock.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "qmc/screens/CampoEntregador.h"
#include "qmc/screens/GradeItensQmc.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

const QString kCaptionFechamentoDelivery = QStringLiteral("Fechamento de Deliverys");

// Yields an invalid connection when there is no data module, which FormActivate tests for before
// it reads the orders again.
QSqlDatabase ConexaoFechamentoDelivery()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

// Without a focus policy the field is skipped by Tab and by clicks, so it serves purely as a
// display that Mostrar writes to.
QLineEdit *TotalFechamentoDelivery(const QString &nome, QWidget *pai)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  e->setMaximumWidth(140);
  return e;
}

} // namespace

// fConexao is declared before fFechamento in the class, so it is already initialised when
// fFechamento is built from it; swapping the two declarations would break this.
TfrmFechamentoDelivery::TfrmFechamentoDelivery(QWidget *parent)
    : TFormTela(parent), fConexao(ConexaoFechamentoDelivery()), fFechamento(fConexao)
{
  setObjectName(QStringLiteral("frmFechamentoDelivery"));
  setWindowTitle(kCaptionFechamentoDelivery);
  resize(900, 520);

  auto *rotulo = new QLabel(QStringLiteral("Entregador:"), this);
  edtGarcom = new TCampoEntregador(fConexao, this);
  edtGarcom->setMinimumWidth(300);
  rotulo->setBuddy(edtGarcom);
  btnGarcom = new QPushButton(QStringLiteral(". . ."), this);
  btnGarcom->setObjectName(QStringLiteral("btnGarcom"));
  btnGarcom->setAutoDefault(false);
  btnGarcom->setFixedWidth(32);
  auto *topo = new QHBoxLayout;
  topo->addWidget(rotulo);
  topo->addWidget(edtGarcom);
  topo->addWidget(btnGarcom);
  topo->addStretch(1);

  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  // The title order must agree with the case numbers in Valor and with the entries of larguras
  // below.
  fModelo = new TModeloItensQmc({QStringLiteral("Valor"), QStringLiteral("Pagamento"), QStringLiteral("ID"),
                                 QStringLiteral("Nome"), QStringLiteral("Cel"), QStringLiteral("Endereco"),
                                 QStringLiteral("Tempo")},
                                cxGrid1);
  // Both callbacks read the members at the time of the call, so replacing fVisiveis is enough to
  // change what the model serves on its next refresh.
  fModelo->Linhas = [this] { return int(fVisiveis.size()); };
  fModelo->Valor = [this](int r, int c) -> QVariant {
    if (r < 0 || r >= fVisiveis.size())
      return {};
    // With fVisiveis = {2, 5}, grid row 1 shows Linhas().at(5); the grid row itself is no index
    // into Linhas().
    const TFechamentoDeliverys::TLinha &l = fFechamento.Linhas().at(fVisiveis.at(r));
    switch (c) {
    case 0: return FormatarValor(l.Valor, ffNumber, 2);
    case 1: return l.FormaPagamento;
    case 2: return l.idVenda;
    case 3: return l.Nome;
    case 4: return l.cel;
    case 5: return l.Endereco;
    case 6: return l.Tempo;
    default: return {};
    }
  };
  cxGrid1->setModel(fModelo);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->verticalHeader()->hide();
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  // The rows in the info-tip colour.
  QPalette pal = cxGrid1->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
  cxGrid1->setPalette(pal);
  const int larguras[] = {90, 120, 80, 200, 110, 300, 110};
  for (int c = 0; c < 7; ++c)
    cxGrid1->setColumnWidth(c, larguras[c]);

  auto *totais = new QFormLayout;
  totais->setLabelAlignment(Qt::AlignRight);
  edtValorDeliverys = TotalFechamentoDelivery(QStringLiteral("edtValorDeliverys"), this);
  edtTroco = TotalFechamentoDelivery(QStringLiteral("edtTroco"), this);
  edtValorTotal = TotalFechamentoDelivery(QStringLiteral("edtValorTotal"), this);
  totais->addRow(QStringLiteral("Valor Deliverys:"), edtValorDeliverys);
  totais->addRow(QStringLiteral("Troco:"), edtTroco);
  totais->addRow(QStringLiteral("Valor Total: "), edtValorTotal);

  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  btnFechar->setAutoDefault(false);
  btnBuscar = new QPushButton(QStringLiteral("(F3) Buscar"), this);
  btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
  btnBuscar->setAutoDefault(false);
  auto *rodape = new QHBoxLayout;
  rodape->addLayout(totais);
  rodape->addStretch(1);
  rodape->addWidget(btnBuscar, 0, Qt::AlignBottom);
  rodape->addWidget(btnFechar, 0, Qt::AlignBottom);

  auto *l = new QVBoxLayout(this);
  l->addLayout(topo);
  l->addWidget(cxGrid1, 1);
  l->addLayout(rodape);

  // Confirming in the field and pressing the button take the same path, so the deliverer lookup
  // has one implementation.
  connect(edtGarcom, &TCampoEntregador::Confirmado, this, [this] { Proteger([this] { btnGarcomClick(); }); });
  connect(btnGarcom, &QPushButton::clicked, this, [this] { Proteger([this] { btnGarcomClick(); }); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { Proteger([this] { btnFecharClick(); }); });
  connect(btnBuscar, &QPushButton::clicked, this, [this] { Proteger([this] { btnBuscarClick(); }); });
  // Comes last because Mostrar uses the grid, the model and the three total fields created above.
  Mostrar();
}

void TfrmFechamentoDelivery::FormCreate()
{
  // Only a form hosted in an MDI subwindow gets the reload on activation; under another parent the
  // cast gives null and nothing is connected.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      // An activation that arrives while the form is not visible is ignored.
      if (isVisible())
        Proteger([this] { FormActivate(); });
    });
}

void TfrmFechamentoDelivery::Execute(const TListaDeliverysDto &ListaDelivery)
{
  fFechamento.Execute(ListaDelivery, vz::Now());
  edtGarcom->clear();
  Mostrar();
  // Mostrar keeps the previous row position, so a newly loaded list has to be put back on its
  // first row explicitly.
  if (fModelo->rowCount() > 0)
    cxGrid1->setCurrentIndex(fModelo->index(0, 0));
}

void TfrmFechamentoDelivery::FormActivate()
{
  // With no usable connection the rows already loaded stay as they are.
  if (!fConexao.isValid())
    return;
  fFechamento.Recarregar(vz::Now());
  Mostrar();
}

void TfrmFechamentoDelivery::Mostrar()
{
  // The position is taken before the refresh and clamped afterwards: if row 4 was current and 3
  // rows remain, qMin(4, 2) selects row 2. It is a position and not an order, so another order may
  // now stand there.
  const int atual = cxGrid1->currentIndex().isValid() ? cxGrid1->currentIndex().row() : 0;
  fVisiveis = fFechamento.Visiveis();
  fModelo->Atualizar();
  if (fModelo->rowCount() > 0)
    cxGrid1->setCurrentIndex(fModelo->index(qMin(atual, fModelo->rowCount() - 1), 0));
  const TFechamentoDeliverys::TTotais &t = fFechamento.Totais();
  edtValorDeliverys->setText(FormatarValor(t.ValorDeliverys, ffNumber, 2));
  edtTroco->setText(FormatarValor(t.Troco, ffNumber, 2));
  edtValorTotal->setText(FormatarValor(t.ValorTotal, ffNumber, 2));
}

void TfrmFechamentoDelivery::btnGarcomClick()
{
  // An empty result leaves the current filter and rows untouched.
  const auto e = edtGarcom->Buscar();
  if (!e)
    return;
  // FiltrarEntregador takes no argument, so the id has to be stored first.
  fFechamento.SetIdEntregador(e->Id);
  fFechamento.FiltrarEntregador();
  Mostrar();
  if (fModelo->rowCount() > 0)
    cxGrid1->setCurrentIndex(fModelo->index(0, 0));
}

void TfrmFechamentoDelivery::btnFecharClick()
{
  // Checked before the question; it also guarantees that the fallback to row 0 below refers to an
  // existing row.
  if (fVisiveis.isEmpty()) {
    Mensagem(QStringLiteral("Não há nenhum delivery selecionado."), kCaptionFechamentoDelivery, MB_OK | MB_ICONERROR);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja fechar o delivery selecionado?"), kCaptionFechamentoDelivery,
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  const int linha = cxGrid1->currentIndex().isValid() ? cxGrid1->currentIndex().row() : 0;
  // A failure is reported here under the form's own caption, and the early return leaves the grid
  // without a refresh.
  try {
    fFechamento.Fechar(linha);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), kCaptionFechamentoDelivery, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The row leaves the grid now; the totals follow at the next activation.
  Mostrar();
}

void TfrmFechamentoDelivery::btnBuscarClick()
{
  QString texto;
  // Cancelling and confirming an empty text both end the search silently.
  if (!Dialogos().InputTexto(QStringLiteral("Buscar"), QStringLiteral("Informe dados para consulta"), texto) ||
      texto.isEmpty())
    return;
  // A negative result means no match; any other value is used directly as a grid row.
  const int k = fFechamento.Buscar(texto);
  if (k < 0) {
    Mensagem(QStringLiteral("Delivery não encontrado."), kCaptionFechamentoDelivery, MB_OK | MB_ICONINFORMATION);
    return;
  }
  cxGrid1->setCurrentIndex(fModelo->index(k, 0));
}

// Returning true marks the key as handled. Enter starts the close only while the grid has the
// focus; anywhere else it is returned as unhandled.
bool TfrmFechamentoDelivery::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  switch (tecla->key()) {
  case Qt::Key_Escape:
    close();
    return true;
  case Qt::Key_F3:
    Proteger([this] { btnBuscarClick(); });
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (foco == cxGrid1) {
      Proteger([this] { btnFecharClick(); });
      return true;
    }
    return false;
  default:
    return false;
  }
}
