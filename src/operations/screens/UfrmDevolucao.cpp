/*
 * Lets the operator pick an issued exit document, type how much of each item comes back and
 * generate the return. The period and client filter feed zqMovimentacao; its current row decides
 * the items, which CarregarItens puts both in Linhas and, in the same order, in the editable set
 * cdsItens. That shared order ties a grid row to its line, both in the quantity check and when
 * btnGerarClick copies the typed quantities back. fAtivada mutes the scroll handler while
 * documents are reloaded, so whoever calls CarregarDocumentos must see that the items are loaded
 * afterwards.
 */
#include "operations/screens/UfrmDevolucao.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/screens/PeriodoFiltro.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/UtilControles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString kQtdeDevolvidaLinha = QStringLiteral("QtdeDevolvida");
const QString kExcedeDevolucao = QStringLiteral("A quantidade devolvida excede a quantidade vendida.");

// The return lines: only the returned quantity is typed, and a line giving back more than is
// returnable is not posted.
class TLinhasDevolucao : public TDataSet
{
public:
  using TDataSet::TDataSet;

  Qt::ItemFlags flags(const QModelIndex &idx) const override
  {
    // Starts from the base flags and only takes editing away, so whatever the base forbids stays
    // forbidden. The column is compared with FieldCount before Fields is asked for it.
    Qt::ItemFlags f = TDataSet::flags(idx);
    if (idx.isValid() && idx.column() < FieldCount() && Fields(idx.column()).FieldName() != kQtdeDevolvidaLinha)
      f &= ~Qt::ItemIsEditable;
    return f;
  }
  // Returning false tells the view that the value was not taken, and catching here keeps the
  // exception from unwinding through Qt's view code.
  bool setData(const QModelIndex &idx, const QVariant &value, int role) override
  {
    try {
      return TDataSet::setData(idx, value, role);
    } catch (const std::exception &) {
      // The line check told the operator already; the line stays in edit.
      return false;
    }
  }
};

// A type of its own lets GravarLinha treat a refused quantity as a normal outcome while other
// errors still reach its caller.
class ELinhaRecusada : public Exception
{
public:
  using Exception::Exception;
};

} // namespace

// Builds the controls and wires the events only; the combos and documents are loaded in FormCreate
// and the items in FormShow.
TfrmDevolucao::TfrmDevolucao(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Devolução de produtos"));
  auto *layout = new QVBoxLayout(this);
  auto *filtro = new QHBoxLayout;
  // Fills in both date controls, which the layout below needs.
  periodo_filtro::CriarUltimoMes(this, dtpInicio, dtpFim);
  edtCliente = new QLineEdit(QStringLiteral("TODOS"), this);
  edtCliente->setObjectName(QStringLiteral("edtCliente"));
  edtCliente->setReadOnly(true);
  btnSolicitante = new QPushButton(QStringLiteral(". . ."), this);
  btnSolicitante->setObjectName(QStringLiteral("btnSolicitante"));
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
  btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
  filtro->addWidget(new QLabel(QStringLiteral("Período de "), this));
  filtro->addWidget(dtpInicio);
  filtro->addWidget(new QLabel(QStringLiteral(" a "), this));
  filtro->addWidget(dtpFim);
  filtro->addWidget(new QLabel(QStringLiteral("Cliente"), this));
  filtro->addWidget(edtCliente, 1);
  filtro->addWidget(btnSolicitante);
  filtro->addWidget(btnLimpar);
  filtro->addWidget(btnFiltrar);
  layout->addLayout(filtro);

  TDM1 *dm = TDM1::Instancia();
  // Without a TDM1 the set is created with no connection; FormCreate then returns before anything
  // is queried.
  zqMovimentacao = dm ? new TDataSet(dm->FDConnection(), this) : new TDataSet(this);
  zqMovimentacao->setObjectName(QStringLiteral("zqMovimentacao"));
  cxGridMov = new TDBGridEx(this);
  cxGridMov->setObjectName(QStringLiteral("cxGridMov"));
  cxGridMov->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGridMov->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The event filter gives the arrow keys their own meaning in both grids.
  cxGridMov->installEventFilter(this);
  cxGridMov->DefinirColunas({{QStringLiteral("idMovimentacao"), QStringLiteral("ID")},
                             {QStringLiteral("dtMovimentacao"), QStringLiteral("Dt. Movim.")},
                             {QStringLiteral("dtEmissao"), QStringLiteral("Dt. Emissão")},
                             {QStringLiteral("tpNota"), QStringLiteral("Tipo Nota")},
                             {QStringLiteral("especie"), QStringLiteral("Espécie")},
                             {QStringLiteral("serie"), QStringLiteral("Série")},
                             {QStringLiteral("numNF"), QStringLiteral("Número")},
                             {QStringLiteral("idVenda"), QStringLiteral("Venda")},
                             {QStringLiteral("idPessoa"), QStringLiteral("Cód. Cliente")},
                             {QStringLiteral("nomePessoa"), QStringLiteral("Cliente")},
                             {QStringLiteral("cpfCnpj"), QStringLiteral("CPF/CNPJ")},
                             {QStringLiteral("rgIe"), QStringLiteral("RG/IE")},
                             {QStringLiteral("uf"), QStringLiteral("UF")},
                             {QStringLiteral("cidade"), QStringLiteral("Cidade")},
                             {QStringLiteral("bairro"), QStringLiteral("Bairro")},
                             {QStringLiteral("logradouro"), QStringLiteral("Logradouro")},
                             {QStringLiteral("numero"), QStringLiteral("Nº")},
                             {QStringLiteral("idVendedor"), QStringLiteral("Cód. Vendedor")},
                             {QStringLiteral("nomeVendedor"), QStringLiteral("Vendedor")},
                             {QStringLiteral("comissao"), QStringLiteral("Comissão")},
                             {QStringLiteral("totalLiquido"), QStringLiteral("Total")},
                             {QStringLiteral("chaveNFe"), QStringLiteral("Chave de Acesso")}});
  layout->addWidget(cxGridMov, 1);
  // Filled by hand from Linhas and not by a query, so its fields are declared here; CarregarItens
  // creates the rows anew for each document.
  cdsItens = new TLinhasDevolucao(this);
  cdsItens->setObjectName(QStringLiteral("cdsItens"));
  cdsItens->AddField(QStringLiteral("Item"), QMetaType::Int);
  cdsItens->AddField(QStringLiteral("Qtde"), QMetaType::Double);
  cdsItens->AddField(kQtdeDevolvidaLinha, QMetaType::Double);
  cdsItens->AddField(QStringLiteral("IdProduto"), QMetaType::LongLong);
  cdsItens->AddField(QStringLiteral("Nome"), QMetaType::QString);
  cdsItens->AddField(QStringLiteral("vUn"), QMetaType::Double);
  cdsItens->AddField(QStringLiteral("vTotal"), QMetaType::Double);
  // Runs before each post, and throwing is what stops it. RecNo counts from 1 and Linhas from 0,
  // so row 2 is checked against Linhas.at(1): typing 3 where qtde is 2 is refused, typing 2 is
  // accepted. A row with no matching line is not checked.
  cdsItens->BeforePost = [this](TDataSet &ds) {
    const int i = ds.RecNo() - 1;
    if (i >= 0 && i < Linhas.size() && ds.FieldByName(kQtdeDevolvidaLinha).AsCurrency() > Linhas.at(i).qtde) {
      Mensagem(kExcedeDevolucao, windowTitle(), MB_ICONINFORMATION);
      throw ELinhaRecusada(kExcedeDevolucao);
    }
  };
  cxGridItens = new TDBGridEx(this);
  cxGridItens->setObjectName(QStringLiteral("cxGridItens"));
  // Typing, the edit key or a double click opens the editor; the flags of TLinhasDevolucao
  // restrict it to the returned quantity.
  cxGridItens->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  cxGridItens->installEventFilter(this);
  cxGridItens->DefinirColunas({{QStringLiteral("Item"), QStringLiteral("Item")},
                               {QStringLiteral("Qtde"), QStringLiteral("Qtde.")},
                               {kQtdeDevolvidaLinha, QStringLiteral("Devolução"), 0, QStringLiteral("0.000")},
                               {QStringLiteral("IdProduto"), QStringLiteral("ID Produto")},
                               {QStringLiteral("Nome"), QStringLiteral("Nome"), 30, {}, true},
                               {QStringLiteral("vUn"), QStringLiteral("Val. Un"), 0, QStringLiteral("0.00")},
                               {QStringLiteral("vTotal"), QStringLiteral("Val. total"), 0, QStringLiteral("0.00")}});
  layout->addWidget(cxGridItens, 1);

  auto *baixo = new QHBoxLayout;
  cbNatOp = new TComboBoxEx2(this);
  cbNatOp->setObjectName(QStringLiteral("cbNatOp"));
  cbEstoque = new TComboBoxEx2(this);
  cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
  baixo->addWidget(new QLabel(QStringLiteral("Natureza de Operação"), this));
  baixo->addWidget(cbNatOp, 1);
  baixo->addWidget(new QLabel(QStringLiteral("Estoque"), this));
  baixo->addWidget(cbEstoque, 1);
  BtnLocalizar = new TBotaoTela(QStringLiteral("BtnLocalizar"), QStringLiteral("Buscar"), QStringLiteral("Buscar (F3)"), this);
  btnGerar = new TBotaoTela(QStringLiteral("btnGerar"), QStringLiteral("Gerar"), QStringLiteral("Gerar a devolução"), this);
  BtnSair = new TBotaoTela(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Sair"), this);
  for (TBotaoTela *b : {BtnLocalizar, btnGerar, BtnSair}) {
    baixo->addWidget(b);
    // Captures b by value, since the loop variable is gone by the time a click arrives. Proteger
    // wraps the whole action, whichever handler SetOnClick has installed.
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addLayout(baixo);
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });
  btnGerar->SetOnClick([this] { btnGerarClick(); });
  BtnSair->SetOnClick([this] { close(); });
  connect(btnSolicitante, &QPushButton::clicked, this, [this] { Proteger([this] { btnSolicitanteClick(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
  connect(btnFiltrar, &QPushButton::clicked, this, [this] { Proteger([this] { btnFiltrarClick(); }); });
  // Moving to another document reloads its items, except while fAtivada is off. That avoids
  // loading items for positions the cursor only passes through while the list is opened.
  connect(zqMovimentacao, &TDataSet::AfterScroll, this, [this] {
    if (fAtivada)
      Proteger([this] { CarregarItens(); });
  });
}

// Fills the two combos and the document list. Items are left to FormShow.
void TfrmDevolucao::FormCreate()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  const QSqlDatabase con = dm->FDConnection();
  cbNatOp->SetItems(GetListaCodigoTexto(con, QStringLiteral("SELECT * FROM nat_op WHERE tipo= \"E\" ORDER BY descricao"),
                                        QStringLiteral("idNatOp"), QStringLiteral("descricao")));
  // Nothing is preselected here or in the place combo, so the operator has to choose both;
  // btnGerarClick refuses an index below zero.
  cbNatOp->SetItemIndex(-1);
  cbEstoque->SetItems(GetListaCodigoTexto(con, QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = \"A\""),
                                          QStringLiteral("idEstoque"), QStringLiteral("descricao")));
  cbEstoque->SetItemIndex(-1);
  CarregarDocumentos();
  EncerrarLeitura(con);
}

// Turns the scroll handler on and loads the items of the current document once, as the load in
// FormCreate did not bring them.
void TfrmDevolucao::FormShow()
{
  fAtivada = true;
  CarregarItens();
  if (TDM1 *dm = TDM1::Instancia())
    EncerrarLeitura(dm->FDConnection());
}

// Runs the filtered document query again and binds the result to the grid. It does not touch the
// items, so Linhas and cdsItens still belong to the previous document until CarregarItens runs.
void TfrmDevolucao::CarregarDocumentos()
{
  // The left joins keep documents that have no sale or no seller; their seller columns are then
  // null. Where especie is null, tpNota is shown in its place. BETWEEN includes both limits.
  QString sql = QStringLiteral(
      "SELECT m.idMovimentacao, m.tpNota, m.idVenda, m.dtMovimentacao, COALESCE(m.especie, m.tpNota) AS especie, m.numNF, "
      "m.idPessoa, m.nomePessoa, m.cpfCnpj, m.rgIe, m.uf, m.cidade, m.bairro, m.logradouro, m.numero, v.idVendedor, "
      "p.razaoSocial AS nomeVendedor, m.totalLiquido, m.chaveNFe, m.dtEmissao, m.codcidade AS codCidade, m.serie, v.comissao\n"
      "FROM movimentacao m LEFT JOIN vendas v ON v.idVenda = m.idVenda LEFT JOIN pessoas p ON p.idPessoa = v.idVendedor\n"
      "WHERE m.stMov = 'E' AND m.modoMov = 'S' AND m.dtMovimentacao BETWEEN :dtInicio AND :dtFim");
  zqMovimentacao->Close();
  zqMovimentacao->SetParam(QStringLiteral("dtInicio"), dtpInicio->Date().date());
  zqMovimentacao->SetParam(QStringLiteral("dtFim"), dtpFim->Date().date());
  // An idCliente of zero means all clients. The condition and its parameter are added together, so
  // the SQL has no placeholder without a value.
  if (idCliente > 0) {
    sql += QStringLiteral(" AND m.idPessoa = :idPessoa");
    zqMovimentacao->SetParam(QStringLiteral("idPessoa"), idCliente);
  }
  zqMovimentacao->SetSQL(sql + QStringLiteral("\nORDER BY m.dtMovimentacao"));
  // Saves and restores the flag instead of simply setting it to true, because FormCreate also
  // comes through here before the screen is shown.
  const bool antes = fAtivada;
  fAtivada = false;
  zqMovimentacao->Open();
  fAtivada = antes;
  cxGridMov->SetDataSet(zqMovimentacao);
}

// Rebuilds Linhas and cdsItens for the current document. Quantities typed for the previous one are
// dropped, so they do not survive a change of document.
void TfrmDevolucao::CarregarItens()
{
  // Cleared first, so that with no current document both the lines and the grid end up empty.
  Linhas.clear();
  if (zqMovimentacao->Active() && !zqMovimentacao->IsEmpty())
    Linhas = devolucao::CarregarItens(zqMovimentacao->Connection(),
                                      zqMovimentacao->FieldByName(QStringLiteral("idMovimentacao")).AsInteger());
  cdsItens->Close();
  cdsItens->CreateDataSet();
  cdsItens->Open();
  // One row per line, in the order of Linhas: BeforePost and btnGerarClick find the line by the
  // row's position, so adding, skipping or sorting rows here would pair quantities with the wrong
  // items.
  for (const devolucao::TLinhaDevolucao &l : std::as_const(Linhas)) {
    cdsItens->Append();
    cdsItens->FieldByName(QStringLiteral("Item")).SetValue(l.item);
    cdsItens->FieldByName(QStringLiteral("Qtde")).SetAsCurrency(l.qtde);
    // Every line starts with nothing returned; the operator types only the items that come back.
    cdsItens->FieldByName(kQtdeDevolvidaLinha).SetAsCurrency({});
    cdsItens->FieldByName(QStringLiteral("IdProduto")).SetValue(l.idProduto);
    cdsItens->FieldByName(QStringLiteral("Nome")).SetValue(l.nome);
    cdsItens->FieldByName(QStringLiteral("vUn")).SetAsCurrency(l.vUn);
    cdsItens->FieldByName(QStringLiteral("vTotal")).SetAsCurrency(l.vTotal());
    cdsItens->Post();
  }
  // Appending leaves the cursor on the last row; this puts the operator back on the first.
  cdsItens->First();
  cxGridItens->SetDataSet(cdsItens);
}

// Posts the row being edited. Returns true when nothing was pending or the post went through, and
// false when BeforePost refused the quantity, which leaves the row in edit. Other exceptions go on
// to the caller, so both callers run it under Proteger.
bool TfrmDevolucao::GravarLinha()
{
  if (cdsItens->State() != TDataSetState::dsEdit && cdsItens->State() != TDataSetState::dsInsert)
    return true;
  try {
    cdsItens->Post();
  } catch (const ELinhaRecusada &) {
    return false;
  }
  return true;
}

// Picks the client for the filter. Only idCliente and the shown name change; the documents stay as
// they are until btnFiltrarClick runs.
void TfrmDevolucao::btnSolicitanteClick()
{
  TlstAuxiliar lista(this);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Clientes"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS RazaoSocial, p.nomeFantasia AS NomeFantasia, "
                      "p.cpfCnpj AS `CPF/CNPJ`, c.cidade AS Cidade, c.uf AS UF, p.bairro AS Bairro, p.logradouro AS Logradouro, "
                      "p.numero AS `Número`, p.complemento AS Complemento, p.tel AS Telefone, p.cel AS Celular"),
       QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
       QStringLiteral("WHERE p.tpCliente = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' "
                      "OR p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%' OR p.bairro LIKE '%%' OR "
                      "p.logradouro LIKE '%%' OR p.numero LIKE '%%' OR p.complemento LIKE '%%' OR p.tel LIKE '%%' OR "
                      "p.cel LIKE '%%')"),
       QStringLiteral("ORDER BY p.idPessoa")});
  lista.Open();
  // Cancelling, or accepting an empty list, keeps the client chosen before.
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  // ID and RazaoSocial are the column aliases of the SELECT above; renaming one there means
  // renaming it here.
  idCliente = lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger();
  edtCliente->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("RazaoSocial")).AsString());
}

// Goes back to all clients and, unlike choosing a client, reloads at once. The period is kept.
void TfrmDevolucao::btnLimparClick()
{
  idCliente = 0;
  edtCliente->setText(QStringLiteral("Todos"));
  CarregarDocumentos();
  CarregarItens();
}

void TfrmDevolucao::btnFiltrarClick()
{
  CarregarDocumentos();
  // Needed explicitly, because the scroll handler was muted while the documents were loaded.
  CarregarItens();
}

// Searches issued exit documents of the chosen period and client in a list dialog, then moves the
// main grid to the one picked.
void TfrmDevolucao::BtnLocalizarClick()
{
  TlstAuxiliar lista(this);
  lista.setWindowTitle(QStringLiteral("Busca"));
  lista.zrqAuxiliar->SetParam(QStringLiteral("dtInicioBusca"), dtpInicio->Date().date());
  lista.zrqAuxiliar->SetParam(QStringLiteral("dtFimBusca"), dtpFim->Date().date());
  // The SQL text is fixed and the parameter decides: 0 makes the first half of the OR true and
  // lets all clients through, while 12 leaves only documents of client 12.
  lista.zrqAuxiliar->SetParam(QStringLiteral("idPessoaBusca"), idCliente);
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT m.idMovimentacao AS ID, m.idVenda AS Venda, m.dtMovimentacao AS Data, m.numNF AS `Número`, "
                      "m.nomePessoa AS Cliente, m.cpfCnpj AS `CPF/CNPJ`, p.razaoSocial AS Vendedor, m.totalLiquido AS Total"),
       QStringLiteral("FROM movimentacao m LEFT JOIN vendas v ON v.idVenda = m.idVenda LEFT JOIN pessoas p ON p.idPessoa = v.idVendedor"),
       QStringLiteral("WHERE m.stMov = 'E' AND m.modoMov = 'S' AND m.dtMovimentacao BETWEEN :dtInicioBusca AND :dtFimBusca "
                      "AND (:idPessoaBusca = 0 OR m.idPessoa = :idPessoaBusca) AND (m.idMovimentacao LIKE '%%' OR "
                      "m.idVenda LIKE '%%' OR m.numNF LIKE '%%' OR m.nomePessoa LIKE '%%' OR m.cpfCnpj LIKE '%%' OR "
                      "p.razaoSocial LIKE '%%' OR m.totalLiquido LIKE '%%')"),
       QStringLiteral("ORDER BY m.dtMovimentacao")});
  lista.Open();
  // Only the cursor is moved here; the items follow through the AfterScroll handler.
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    zqMovimentacao->Locate(QStringLiteral("idMovimentacao"), lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).Value());
}

// Checks the choices, collects the typed quantities into Linhas, generates the return and reloads
// the screen. The checks come first, so a refusal leaves the typed quantities in the grid.
void TfrmDevolucao::btnGerarClick()
{
  if (cbNatOp->ItemIndex() < 0) {
    Mensagem(QStringLiteral("Selecione uma Natureza de Operação"), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(cbNatOp);
    return;
  }
  if (cbEstoque->ItemIndex() < 0) {
    Mensagem(QStringLiteral("Selecione o Estoque de Destino"), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(cbEstoque);
    return;
  }
  // A quantity still being edited must be posted before the loop moves the cursor; if it is
  // refused, the operator has been told and nothing is generated.
  if (!GravarLinha())
    return;
  bool algum = false;
  int i = 0;
  // Walks rows and lines in step and stops at the end of the shorter one. With returned quantities
  // of 0, 2 and 0 the second row sets algum, and all three lines go on to GerarDevolucao, the zero
  // ones included.
  for (cdsItens->First(); !cdsItens->Eof() && i < Linhas.size(); cdsItens->Next(), ++i) {
    Linhas[i].qtdeDevolvida = cdsItens->FieldByName(kQtdeDevolvidaLinha).AsCurrency();
    algum = algum || Linhas.at(i).qtdeDevolvida > Currency();
  }
  // Also stops the case of no current document: Linhas is empty then, algum stays false, and the
  // idMovimentacao reads below are not reached.
  if (!algum) {
    Mensagem(QStringLiteral("Informe a quantidade devolvida de pelo menos um item."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  TDM1 *dm = TDM1::Instancia();
  // Reads the document again by its id instead of taking the grid's values, which date from the
  // last load.
  const devolucao::TDocumentoVendido doc =
      devolucao::LerDocumento(dm->FDConnection(), zqMovimentacao->FieldByName(QStringLiteral("idMovimentacao")).AsInteger());
  // If this throws, the success message and the reload are skipped; the button's Proteger receives
  // the exception and the typed quantities remain.
  devolucao::GerarDevolucao(*dm, doc, Linhas, cbNatOp->GetCode().toInt(), cbEstoque->GetCode().toInt());
  Mensagem(QStringLiteral("Operação concluída com sucesso!"), windowTitle(), MB_ICONINFORMATION);
  // Taken before the reload, because opening the query again loses the current row.
  const QVariant atual = zqMovimentacao->FieldByName(QStringLiteral("idMovimentacao")).Value();
  CarregarDocumentos();
  zqMovimentacao->Locate(QStringLiteral("idMovimentacao"), atual);
  // Called even after Locate, since the scroll handler cannot be relied on when the cursor was
  // already on that row. It sets the returned quantities back to zero.
  CarregarItens();
  EncerrarLeitura(dm->FDConnection());
}

bool TfrmDevolucao::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(evento);
    if (objeto == cxGridMov) {
      // Left and Right scroll the documents sideways.
      if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
        QScrollBar *b = cxGridMov->horizontalScrollBar();
        b->setValue(b->value() + (k->key() == Qt::Key_Left ? -b->singleStep() : b->singleStep()));
        // Consumed, so the grid does not also move its current cell.
        return true;
      }
    } else if (objeto == cxGridItens && k->key() == Qt::Key_Down) {
      // Read before the row is posted, so the decision rests on where the cursor was when the key
      // was pressed. Of 3 rows, Down on row 2 posts and moves on, while on row 3 it posts and
      // stays.
      bool ultimo = cdsItens->RecNo() >= cdsItens->RecordCount();
      Proteger([this] { GravarLinha(); });
      // A refused row is still in edit; swallowing the key keeps the cursor on it until the
      // quantity is corrected or cancelled.
      if (ultimo || cdsItens->State() != TDataSetState::dsBrowse)
        return true;
    }
  }
  return TFormTela::eventFilter(objeto, evento);
}

// Handles the screen's shortcuts; true means the key was used, false leaves it to others.
bool TfrmDevolucao::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  switch (tecla->key()) {
  case Qt::Key_F3:
    BtnLocalizar->Click();
    return true;
  case Qt::Key_Escape:
    // Escape works in two steps: the first drops the edit of the current row, and the next, with
    // no row in edit, closes the screen.
    if (cdsItens->State() == TDataSetState::dsEdit)
      cdsItens->Cancel();
    else
      close();
    return true;
  default:
    return false;
  }
}
