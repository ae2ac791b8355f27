/*
 * Lets the operator mark coupons in a grid and turn the marked ones into one note. Each filter
 * change runs AtualizarCupons, which drops the marks, requeries the coupons and reloads the items
 * of the current one; moving to another row reloads the items alone. The marks live only as text
 * in edtMovimentacao: Incluir and Remover rewrite it, the grid's delegate reads it to draw marked
 * rows in bold, and btnGerarNotaClick parses it into the ids of the request. The note is generated
 * inside one transaction, after which the form returns to its starting filters.
 */
#include "operations/screens/UfrmEnglobamento.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/Englobamento.h"
#include "operations/screens/PeriodoFiltro.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Marked coupons in bold.
class TDelegadoCupons : public QStyledItemDelegate
{
public:
  // The grid is the delegate's parent and so owns it. The line edit is only borrowed, and it is
  // read at each painting, so no copy of the marks has to be kept in step here.
  TDelegadoCupons(TDBGridEx *grade, QLineEdit *selecao) : QStyledItemDelegate(grade), m_grade(grade), m_selecao(selecao) {}

protected:
  void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(o, indice);
    // The grid can be painted before a data set with fields is attached; the cell then keeps its
    // ordinary style.
    const TDataSet *ds = m_grade->DataSet();
    if (!ds || ds->FieldCount() == 0)
      return;
    // Column 0 of the coupon query must hold the coupon id, because the row is read by position
    // here while CupomAtual reads it by the name ID. Reading by row number also leaves the current
    // record where it is during painting.
    if (englobamento::Selecionado(m_selecao->text(), ds->ValueAt(indice.row(), 0).toLongLong()))
      o->font.setBold(true);
  }

private:
  TDBGridEx *m_grade;
  QLineEdit *m_selecao;
};

} // namespace

TfrmEmglobamento::TfrmEmglobamento(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Englobamento"));
  auto *layout = new QVBoxLayout(this);
  auto *filtro = new QHBoxLayout;
  dtpInicio = new TDateEditEx(this);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new TDateEditEx(this);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  edtNomePessoa = new QLineEdit(this);
  edtNomePessoa->setObjectName(QStringLiteral("edtNomePessoa"));
  edtNomePessoa->setReadOnly(true);
  btnSolicitante = new QPushButton(QStringLiteral(". . ."), this);
  btnSolicitante->setObjectName(QStringLiteral("btnSolicitante"));
  edtNomeProdutos = new QLineEdit(this);
  edtNomeProdutos->setObjectName(QStringLiteral("edtNomeProdutos"));
  edtNomeProdutos->setReadOnly(true);
  btnProduto = new QPushButton(QStringLiteral(". . ."), this);
  btnProduto->setObjectName(QStringLiteral("btnProduto"));
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  filtro->addWidget(new QLabel(QStringLiteral("Período de"), this));
  filtro->addWidget(dtpInicio);
  filtro->addWidget(new QLabel(QStringLiteral(" a "), this));
  filtro->addWidget(dtpFim);
  filtro->addWidget(new QLabel(QStringLiteral("Cliente"), this));
  filtro->addWidget(edtNomePessoa, 1);
  filtro->addWidget(btnSolicitante);
  filtro->addWidget(new QLabel(QStringLiteral("Produto"), this));
  filtro->addWidget(edtNomeProdutos, 1);
  filtro->addWidget(btnProduto);
  filtro->addWidget(btnLimpar);
  layout->addLayout(filtro);

  TDM1 *dm = TDM1::Instancia();
  // Without the data module both sets are made with no connection, so the form can still be built;
  // FormCreate then returns before its first query.
  zqCupons = dm ? new TDataSet(dm->FDConnection(), this) : new TDataSet(this);
  zqCupons->setObjectName(QStringLiteral("zqCupons"));
  zqItens = dm ? new TDataSet(dm->FDConnection(), this) : new TDataSet(this);
  zqItens->setObjectName(QStringLiteral("zqItens"));
  dbgCupons = new TDBGridEx(this);
  dbgCupons->setObjectName(QStringLiteral("dbgCupons"));
  dbgCupons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgCupons->setSelectionBehavior(QAbstractItemView::SelectRows);
  // With this policy Qt builds the context menu from the grid's own actions, so adding Incluir and
  // Remover to it is enough to show them on a right click.
  dbgCupons->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *incluir = new QAction(QStringLiteral("Incluir"), dbgCupons);
  auto *remover = new QAction(QStringLiteral("Remover"), dbgCupons);
  dbgCupons->addAction(incluir);
  dbgCupons->addAction(remover);
  layout->addWidget(dbgCupons, 2);
  dbgSolicitacaoItens = new TDBGridEx(this);
  dbgSolicitacaoItens->setObjectName(QStringLiteral("dbgSolicitacaoItens"));
  dbgSolicitacaoItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(dbgSolicitacaoItens, 1);
  edtMovimentacao = new QLineEdit(this);
  edtMovimentacao->setObjectName(QStringLiteral("edtMovimentacao"));
  // Read-only because the text is the selection itself: a typed change would alter which coupons
  // go into the note.
  edtMovimentacao->setReadOnly(true);
  layout->addWidget(edtMovimentacao);
  // The delegate keeps the pointer to edtMovimentacao, so it can be created only after that field.
  dbgCupons->setItemDelegate(new TDelegadoCupons(dbgCupons, edtMovimentacao));

  auto *baixo = new QHBoxLayout;
  cbNatop = new TComboBoxEx2(this);
  cbNatop->setObjectName(QStringLiteral("cbNatop"));
  baixo->addWidget(new QLabel(QStringLiteral("Natureza de Operação"), this));
  baixo->addWidget(cbNatop, 1);
  btnGerarNota = new TBotaoTela(QStringLiteral("btnGerarNota"), QStringLiteral("Gerar Nota"), QStringLiteral("Gerar Nota"), this);
  BtnSair = new TBotaoTela(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Sair"), this);
  // A click goes through Click() inside Proteger, and the work itself is what SetOnClick registers
  // below. The lambda copies the pointer b, since the loop variable is gone by the time a click
  // arrives.
  for (TBotaoTela *b : {btnGerarNota, BtnSair}) {
    baixo->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addLayout(baixo);
  btnGerarNota->SetOnClick([this] { btnGerarNotaClick(); });
  BtnSair->SetOnClick([this] { close(); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
  connect(btnSolicitante, &QPushButton::clicked, this, [this] { Proteger([this] { btnSolicitanteClick(); }); });
  connect(btnProduto, &QPushButton::clicked, this, [this] { Proteger([this] { btnProdutoClick(); }); });
  connect(incluir, &QAction::triggered, this, [this] { Proteger([this] { Incluir(); }); });
  connect(remover, &QAction::triggered, this, [this] { Proteger([this] { Remover(); }); });
  // The clicked index is ignored: Alternar works on the data set's current record.
  connect(dbgCupons, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { Alternar(); }); });
  for (TDateEditEx *d : {dtpInicio, dtpFim})
    connect(d, &TDateEditEx::editingFinished, this, [this] { Proteger([this] { AtualizarCupons(); }); });
  // Keeps the lower grid on the coupon that is current in the upper one.
  connect(zqCupons, &TDataSet::AfterScroll, this, [this] { Proteger([this] { CarregarItens(); }); });
}

void TfrmEmglobamento::FormCreate()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  const QSqlDatabase con = dm->FDConnection();
  cbNatop->SetItems(GetListaCodigoTexto(con,
                                        QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = 'S' ORDER BY descricao"),
                                        QStringLiteral("idNatOp"), QStringLiteral("descricao")));
  // Starts with no nature chosen, so the operator has to pick one; btnGerarNotaClick refuses an
  // index below 0.
  cbNatop->SetItemIndex(-1);
  // Doubles as the first load: it sets the default period and filters and then queries the
  // coupons.
  btnLimparClick();
  EncerrarLeitura(con);
}

bool TfrmEmglobamento::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() != Qt::Key_Escape)
    return false;
  BtnSair->Executar();
  return true;
}

// Returns 0 when the list is closed or empty. Callers use 0 as "no coupon", which is why Incluir
// and Remover do nothing for it.
qint64 TfrmEmglobamento::CupomAtual() const
{
  if (!zqCupons->Active() || zqCupons->IsEmpty())
    return 0;
  return zqCupons->FieldByName(QStringLiteral("ID")).AsInteger();
}

// Resets period, customer and product, then requeries, which also drops the marks. The chosen
// nature is left as it is, so it still stands after a note has been generated.
void TfrmEmglobamento::btnLimparClick()
{
  periodo_filtro::UltimoMes(dtpInicio, dtpFim);
  sIdPessoa.clear();
  edtNomePessoa->setText(QStringLiteral("Sem Cliente"));
  sIdProduto.clear();
  edtNomeProdutos->setText(QStringLiteral("Todos"));
  AtualizarCupons();
}

void TfrmEmglobamento::AtualizarCupons()
{
  // A new list is a new choice: nothing stays marked from the old one.
  edtMovimentacao->clear();
  zqCupons->Close();
  zqCupons->SetSQL(englobamento::SqlCupons());
  zqCupons->SetParam(QStringLiteral("inicioCupons"), dtpInicio->Date().date());
  zqCupons->SetParam(QStringLiteral("fimCupons"), dtpFim->Date().date());
  // A cleared filter is an empty string, which toLongLong turns into 0, so the query receives 0
  // when no customer or product has been picked.
  zqCupons->SetParam(QStringLiteral("pessoaCupons"), sIdPessoa.toLongLong());
  zqCupons->SetParam(QStringLiteral("produtoCupons"), sIdProduto.toLongLong());
  zqCupons->Open();
  dbgCupons->SetDataSet(zqCupons);
  // Called directly as well as from AfterScroll, so the items are refreshed even if the new list
  // is empty and there is no row to move to.
  CarregarItens();
  EncerrarLeitura(zqCupons->Connection());
}

// Shows the lines of the current coupon that are not cancelled. The product filter is not applied
// here, so a coupon found through one product still lists its other lines. With no current coupon
// the query runs for id 0.
void TfrmEmglobamento::CarregarItens()
{
  zqItens->Close();
  zqItens->SetSQL(QStringLiteral("SELECT i.idMovimentacaoItem AS ID, i.idProduto AS Produto, p.nome AS Nome, "
                                 "i.qtde AS `Qtde Total`, i.valUn AS `Valor Un.`, i.subTotal AS Total\nFROM itens i\n"
                                 "LEFT JOIN produtos p ON p.idProduto = i.idProduto\n"
                                 "WHERE i.idMovimentacao = :idMovimentacao AND i.cancelado = 'N'\nORDER BY i.idItem"));
  zqItens->SetParam(QStringLiteral("idMovimentacao"), CupomAtual());
  zqItens->Open();
  dbgSolicitacaoItens->SetDataSet(zqItens);
  EncerrarLeitura(zqItens->Connection());
}

void TfrmEmglobamento::Incluir()
{
  if (const qint64 id = CupomAtual())
    edtMovimentacao->setText(englobamento::Incluir(edtMovimentacao->text(), id));
  // Changing the text tells the grid nothing, so it is repainted by hand; otherwise the bold would
  // lag behind the marks until the next repaint.
  dbgCupons->viewport()->update();
}

void TfrmEmglobamento::Remover()
{
  if (const qint64 id = CupomAtual())
    edtMovimentacao->setText(englobamento::Remover(edtMovimentacao->text(), id));
  dbgCupons->viewport()->update();
}

// Marks an unmarked coupon and unmarks a marked one. On an empty list either branch ends without a
// change, because both methods test the id again.
void TfrmEmglobamento::Alternar()
{
  if (englobamento::Selecionado(edtMovimentacao->text(), CupomAtual()))
    Remover();
  else
    Incluir();
}

void TfrmEmglobamento::btnSolicitanteClick()
{
  TlstAuxiliar lista(this, zqCupons->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Clientes"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS `Razão Social`, p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`, "
                      "c.uf AS UF, c.cidade AS Cidade, p.bairro AS Bairro, p.logradouro AS Logradouro, p.numero AS `Número`, "
                      "p.complemento AS Complemento, p.cep AS CEP, p.tel AS Telefone, p.email AS `e-mail`"),
       QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
       QStringLiteral("WHERE p.tpCliente = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.cpfCnpj LIKE '%%' OR "
                      "p.rgIe LIKE '%%' OR c.uf LIKE '%%' OR c.cidade LIKE '%%' OR p.bairro LIKE '%%' OR p.logradouro LIKE '%%' "
                      "OR p.numero LIKE '%%' OR p.complemento LIKE '%%' OR p.cep LIKE '%%' OR p.tel LIKE '%%' OR "
                      "p.email LIKE '%%')"),
       QStringLiteral("ORDER BY p.razaoSocial")});
  lista.Open();
  // Cancelling, or accepting an empty list, leaves the filter, the coupons and the marks
  // untouched.
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  // The names read here are the column aliases of the SELECT above, so an alias and its reader
  // must change together.
  sIdPessoa = lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsString();
  edtNomePessoa->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Razão Social")).AsString());
  AtualizarCupons();
}

void TfrmEmglobamento::btnProdutoClick()
{
  TlstAuxiliar lista(this, zqCupons->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Produtos"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT idProduto AS `Id. Produto`, nome AS Nome, un AS `Unid.`, "
                                                 "valVenda AS `Preço`, referencia AS `Referência`"),
                                  QStringLiteral("FROM produtos"),
                                  QStringLiteral("WHERE status = 'A' AND (idProduto LIKE '%%' OR nome LIKE '%%' OR "
                                                 "un LIKE '%%' OR referencia LIKE '%%')"),
                                  QStringLiteral("ORDER BY idProduto")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  // This list calls its key "Id. Produto", not ID as the customer list does. The requery that
  // follows clears the marks, as for any other filter change.
  sIdProduto = lista.zrqAuxiliar->FieldByName(QStringLiteral("Id. Produto")).AsString();
  edtNomeProdutos->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Nome")).AsString());
  AtualizarCupons();
}

// Checks the marks and the nature before asking for confirmation, so the question appears only
// when a request can be built.
void TfrmEmglobamento::btnGerarNotaClick()
{
  const QString titulo = windowTitle();
  englobamento::TPedido pedido;
  pedido.cupons = englobamento::Ids(edtMovimentacao->text());
  if (pedido.cupons.isEmpty()) {
    Mensagem(QStringLiteral("Selecione pelo menos um cupom para gerar a nota."), titulo, MB_ICONINFORMATION);
    return;
  }
  if (cbNatop->ItemIndex() < 0) {
    Mensagem(QStringLiteral("Selecione uma Natureza de Operação"), titulo, MB_ICONERROR);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja gerar uma Nota de englobamento dos cupons selecionados?"), titulo,
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  pedido.idNatOp = cbNatop->GetCode().toInt();
  // The request carries the customer and period now on the screen besides the coupon ids. These
  // match the marked list because changing a filter through its control requeries and clears the
  // marks.
  pedido.idPessoa = sIdPessoa.toLongLong();
  pedido.inicio = dtpInicio->Date().date();
  pedido.fim = dtpFim->Date().date();
  pedido.agora = vz::Now();
  const QSqlDatabase con = zqCupons->Connection();
  try {
    // An exception from GerarNota skips the commit, and t is destroyed before the handler runs, so
    // the error message does not wait with t still alive. The early return keeps the marks,
    // letting the operator correct the cause and try again.
    TTransacao t(con);
    englobamento::GerarNota(con, pedido);
    t.commit();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), titulo, MB_ICONERROR);
    return;
  }
  Mensagem(QStringLiteral("Movimentação de englobamento montada"), titulo, MB_ICONINFORMATION);
  // Clears the marks and reloads the list, so the coupons just used are not left selected for a
  // second note.
  btnLimparClick();
}
