/*
 * Runs the header screen of an NF-e, for entry or exit, over the data module's datasets of the
 * note, its items and its referenced documents. The constructor builds the controls and connects
 * the handlers; FormCreate then creates the helpers for header, totals and validation that the
 * handlers need, and loads the choices from the record. Bound edits work on the note directly,
 * while the header combos reach validation through Escolhas. Adding an item or a reference and
 * saving go on only when ValidarNota succeeds. fAbrindo holds back several handlers while the form
 * loads.
 */
#include "movements/screens/UfmdMovimentacaoNFe.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/Valores.h"
#include "finance/Financeiro.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "movements/MovimentacaoNFeValores.h"
#include "movements/screens/UfchMovimentacaoNFe.h"
#include "movements/screens/uFchNFReferenciada.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/MDI.h"
#include "platform/ui/UtilControles.h"
#include "stock/screens/UfrmManutencaoPreco.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

using namespace movimentos;

namespace {

// Gives the code in brackets of the chosen entry: "[S] Sim" gives "S". With nothing selected the
// result is an empty string, so a comparison such as == u"S" is simply false.
QString CodigoDe(const TComboBoxEx2 *cb) { return cb->currentIndex() < 0 ? QString() : cb->GetCode().toString(); }

// The columns of the lookups of people, cities and AIDFs with their captions; the rows keep the
// table's column names, which the header reads.
const QList<TDBGridEx::TColuna> &ColunasConsulta()
{
  // One static list serves the people, carrier, city and AIDF lookups. idPessoa and idAidf can
  // both read "ID" because no query here returns the two together. A column added to one of the
  // SELECTs needs its caption here too.
  static const QList<TDBGridEx::TColuna> c{
      {QStringLiteral("idPessoa"), QStringLiteral("ID")},         {QStringLiteral("idAidf"), QStringLiteral("ID")},
      {QStringLiteral("especie"), QStringLiteral("Espécie")},     {QStringLiteral("serie"), QStringLiteral("Série")},
      {QStringLiteral("aidf"), QStringLiteral("AIDF")},           {QStringLiteral("razaoSocial"), QStringLiteral("Razão Social")},
      {QStringLiteral("cpfCnpj"), QStringLiteral("CPF / CNPJ")},  {QStringLiteral("rgIe"), QStringLiteral("RG / IE")},
      {QStringLiteral("uf"), QStringLiteral("UF")},               {QStringLiteral("cidade"), QStringLiteral("Cidade")},
      {QStringLiteral("codCidade"), QStringLiteral("Cod. Cidade")}, {QStringLiteral("codPais"), QStringLiteral("Cod. País")},
      {QStringLiteral("bairro"), QStringLiteral("Bairro")},       {QStringLiteral("logradouro"), QStringLiteral("Logradouro")},
      {QStringLiteral("numero"), QStringLiteral("Número")},       {QStringLiteral("complemento"), QStringLiteral("Complemento")},
      {QStringLiteral("cep"), QStringLiteral("CEP")},             {QStringLiteral("tel"), QStringLiteral("Telefone")},
      {QStringLiteral("email"), QStringLiteral("e-mail")},        {QStringLiteral("placaVeiculo"), QStringLiteral("Placa")},
      {QStringLiteral("ufVeiculo"), QStringLiteral("UF Veículo")}, {QStringLiteral("rntc"), QStringLiteral("RNTC")}};
  return c;
}

// The row chosen in a lookup list, by column name; empty when none was chosen.
QVariantMap Escolher(QWidget *dono, const QSqlDatabase &conexao, const QString &titulo, const QString &sql)
{
  // Runs the list as a modal dialog and copies the chosen row into a map before the dialog and its
  // query are destroyed. A cancelled dialog, a closed query and an empty list all give an empty
  // map, which the callers take as "leave the note as it is".
  TlstAuxiliar lista(dono, conexao);
  lista.setWindowTitle(titulo);
  lista.grdAuxiliarDBTableView1->DefinirColunas(ColunasConsulta());
  lista.zrqAuxiliar->SetSQL(sql);
  QVariantMap r;
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    for (int i = 0; i < lista.zrqAuxiliar->FieldCount(); ++i)
      r.insert(lista.zrqAuxiliar->Fields(i).FieldName(), lista.zrqAuxiliar->Fields(i).Value());
  EncerrarLeitura(conexao);
  return r;
}

} // namespace

TfmdMovimentacaoNFe::TfmdMovimentacaoNFe(QWidget *parent) : TfmdMestreDetalhe(parent)
{
  // The datasets below belong to the data module, so the form cannot work without it. Throwing
  // here keeps a null pointer from being used in the lines that follow.
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfmdMovimentacaoNFe: o módulo de dados não foi criado."));
  fMov = dm->zqMovimentacao;
  fItens = dm->zqItens;
  fRef = dm->zqNotasReferenciadas;
  DBENumReg->SetDataSet(fMov);
  DBENumReg->SetDataField(QStringLiteral("idMovimentacao"));
  DBGridEx->DefinirColunas({{QStringLiteral("idItem"), QStringLiteral("Item")},
                            {QStringLiteral("idProduto"), QStringLiteral("Cód.")},
                            {QStringLiteral("nome"), QStringLiteral("Produto")},
                            {QStringLiteral("un"), QStringLiteral("Un.")},
                            {QStringLiteral("ncm"), QStringLiteral("NCM")},
                            {QStringLiteral("codCfop"), QStringLiteral("CFOP")},
                            {QStringLiteral("cstICMS"), QStringLiteral("CST")},
                            {QStringLiteral("qtde"), QStringLiteral("Qtde")},
                            {QStringLiteral("valUn"), QStringLiteral("Val. Un.")},
                            {QStringLiteral("valDesconto"), QStringLiteral("Desconto")},
                            {QStringLiteral("subTotal"), QStringLiteral("Subtotal")},
                            {QStringLiteral("bcICMS"), QStringLiteral("BC ICMS")},
                            {QStringLiteral("pICMS"), QStringLiteral("% ICMS")},
                            {QStringLiteral("vICMS"), QStringLiteral("Val. ICMS")},
                            {QStringLiteral("vIPI"), QStringLiteral("Val. IPI")}});
  DBGridEx->SetDataSet(fItens);
  Ficha = TClasseForm::De<TfchMovimentacaoNFe>();
  zqContas = new TDataSet(dm->FDConnection(), this);
  zqContas->setObjectName(QStringLiteral("zqContas"));
  // Reads the installments of this note. COALESCE matters: in SQL a NULL history makes NOT LIKE
  // neither true nor false, and without it an account with no history text would drop out of the
  // grid. Accounts whose history contains "RST:" are left out. AbrirContas fills in idOrigem and
  // tipo.
  zqContas->SetSQL(QStringLiteral("SELECT idConta, dtLancamento, dtVencimento, parcela, qtdeParcelas, valor, dtBaixa, valBaixa, "
                                  "historico FROM contas WHERE tpOrigem = 'MOV' AND idOrigem = :idOrigem AND tipo = :tipo "
                                  "AND COALESCE(historico, '') NOT LIKE '%RST:%' ORDER BY idConta"));
  zqContas->SetUpdateTable(QStringLiteral("contas"));
  // Both methods add rows to lytDados, so this order puts the tabs below the header. They must
  // also run before the connects further down, which use the controls they create.
  MontarCabecalho();
  MontarAbas();

  btnCalcPrecVenda = new TBotaoTela(QStringLiteral("btnCalcPrecVenda"), QStringLiteral("Calc. Prec. Venda"),
                                    QStringLiteral("Manutenção de Preços"), lcBotoes);
  // Places the button right after BtnLocalizar. If BtnLocalizar were not in this layout, indexOf
  // would give -1 and the button would land at position 0, in front of the others.
  if (auto *botoes = qobject_cast<QHBoxLayout *>(lcBotoes->layout()))
    botoes->insertWidget(botoes->indexOf(BtnLocalizar) + 1, btnCalcPrecVenda);
  btnCalcPrecVenda->SetOnClick([this] { CalcPrecVendaClick(); });
  connect(btnCalcPrecVenda, &QPushButton::clicked, this, [this] { Proteger([this] { btnCalcPrecVenda->Click(); }); });
  // Keeps the price button on only while there are items. The signals come from a dataset of the
  // data module, which does not belong to this form; with the button as context Qt drops the
  // connections when the button is destroyed, so the lambda cannot run on a form that is gone. The
  // direct call below sets the state for a dataset that is already open.
  const auto comItens = [this] { btnCalcPrecVenda->setEnabled(fItens->Active() && !fItens->IsEmpty()); };
  for (auto sinal : {&TDataSet::AfterOpen, &TDataSet::AfterClose, &TDataSet::AfterPost, &TDataSet::AfterDelete,
                     &TDataSet::DataChanged})
    connect(fItens, sinal, btnCalcPrecVenda, comItens);
  comItens();
  BtnAdd->SetOnClick([this] { AdicionarItem(); });
  BtnOk->SetOnClick([this] { Salvar(); });
  // The handlers are connected here, but several of them use fCabecalho or fTotais, which exist
  // only after FormCreate has created them. No change may reach those handlers earlier.
  connect(cbNatop, &TComboBoxEx2::Change, this, [this] { Proteger([this] { NatopChange(); }); });
  // Three fields have work to do when the focus leaves them, which the Change signal does not
  // tell. eventFilter catches that moment.
  cbNatop->installEventFilter(this);
  dbeChaveNFe->installEventFilter(this);
  dbeNome->installEventFilter(this);
  connect(cbDocProprio, &TComboBoxEx2::Change, this, [this] { Proteger([this] { DocProprio(); }); });
  connect(cbSituacao, &TComboBoxEx2::Change, this, [this] { Proteger([this] { Situacao(); }); });
  connect(cbFrete, &TComboBoxEx2::Change, this, [this] { Proteger([this] { Frete(); }); });
  connect(dbeNome, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { BuscarPessoa(); }); });
  connect(btnAIDF, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      // In these lookups LIKE '%%' matches any value except NULL, so a row is left out only when
      // all the tested columns are NULL.
      const QVariantMap a = Escolher(this, fMov->Connection(), QStringLiteral("Lista auxiliar de AIDFs"),
                                     QStringLiteral("SELECT idAidf, especie, serie, aidf FROM aidfs WHERE idAidf LIKE '%%' OR "
                                                    "especie LIKE '%%' OR serie LIKE '%%' ORDER BY especie, serie, aidf"));
      if (a.isEmpty())
        return;
      fCabecalho->AplicarAidf(a, CodigoDe(cbDocProprio) == u"S");
      // A newly chosen AIDF puts the note back to "Montando". Once FormCreate has finished, a
      // selection made by the program also runs the Change handler, so Situacao follows and clears
      // a cancellation reason.
      cbSituacao->SetIndexByCode(QStringLiteral("M"), 0);
    });
  });
  connect(dbeTransportador, &TButtonEditEx::ButtonClick, this, [this] {
    Proteger([this] {
      // The LEFT JOIN keeps a carrier whose codCidade has no match in cidades; uf and cidade are
      // then NULL in the row.
      const QVariantMap t = Escolher(
          this, fMov->Connection(), QStringLiteral("Lista auxiliar de Transportadores"),
          QStringLiteral("SELECT p.idPessoa, p.razaoSocial, p.cpfCnpj, p.rgIe, c.uf, c.cidade, p.bairro, p.logradouro, "
                         "p.numero, p.placaVeiculo, p.ufVeiculo, p.rntc FROM pessoas p LEFT JOIN cidades c ON "
                         "c.codCidade = p.codCidade WHERE p.tpTransportador = 'S' AND (p.razaoSocial LIKE '%%' OR "
                         "p.cpfCnpj LIKE '%%') ORDER BY p.razaoSocial"));
      if (!t.isEmpty())
        fCabecalho->AplicarTransportador(t);
    });
  });
  connect(DBEditEx13, &TButtonEditEx::ButtonClick, this, [this] {
    Proteger([this] {
      const QVariantMap c = Escolher(this, fMov->Connection(), QStringLiteral("Lista auxiliar de Cidades"),
                                     QStringLiteral("SELECT uf, cidade, codCidade FROM cidades WHERE uf LIKE '%%' OR "
                                                    "cidade LIKE '%%' OR codCidade LIKE '%%' ORDER BY uf, cidade"));
      if (c.isEmpty())
        return;
      // The city changes the address in the header, so the import and export tabs are decided
      // again afterwards.
      fCabecalho->AplicarCidade(c);
      AtualizarAbas();
    });
  });
  connect(cbSomaICMSST, &TComboBoxEx2::Change, this, [this] {
    Proteger([this] {
      // While the form loads, a selection here must not put the note into edit state. Later a
      // change opens a browsed record for editing, writes the code and only then recalculates,
      // because fTotais works on the fields of fMov.
      if (fAbrindo)
        return;
      if (fMov->State() == TDataSetState::dsBrowse)
        fMov->Edit();
      fMov->FieldByName(QStringLiteral("somaICMSST")).SetAsString(CodigoDe(cbSomaICMSST));
      fTotais->AtualizarTotais();
    });
  });
  connect(btnGerarPercelas, &QPushButton::clicked, this, [this] { Proteger([this] { GerarParcelas(); }); });
  connect(btnNFRefAdd, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarReferencia(); }); });
  connect(btnNFRefEdit, &QPushButton::clicked, this, [this] { Proteger([this] { EditarReferencia(); }); });
  connect(btnNFRefDelete, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarReferencia(); }); });
}

TfmdMovimentacaoNFe::~TfmdMovimentacaoNFe() = default;

// Sizes the combo by a minimum of 12 characters instead of its longest entry. Otherwise a text
// such as "[1] Contratação por conta do Destinatário (FOB)" would stretch its whole grid column.
// AdjustToMinimumContentsLengthWithIcon and the minimum length work only as a pair.
TComboBoxEx2 *TfmdMovimentacaoNFe::Combo(QWidget *pai, const char *nome)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->SetAutoDrop(false);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(12);
  return c;
}

// Creates an edit bound to a column of the note. With a layout it becomes a labelled row; with
// nullptr the caption is ignored and the caller places the edit, as the header grid and the totals
// do. The name becomes the object name, by which FocarPorNome finds the field that a failed
// validation points to.
TDBEditEx *TfmdMovimentacaoNFe::Campo(QWidget *pai, QFormLayout *lyt, const char *nome, const QString &rotulo,
                                      const char *coluna)
{
  auto *e = new TDBEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataSet(fMov);
  e->SetDataField(QString::fromLatin1(coluna));
  if (lyt)
    lyt->addRow(rotulo, e);
  return e;
}

void TfmdMovimentacaoNFe::MontarCabecalho()
{
  auto *geral = new QWidget(pnlDados);
  auto *g = new QGridLayout(geral);
  g->setContentsMargins(0, 0, 0, 0);
  int n = 0;
  // Fills a six-column grid cell by cell, with the caption above the field. Cell n uses rows (n /
  // 6) * 2 and the one below, column n % 6. Série is cell 7, so its caption stands in row 2 and
  // its edit in row 3, both in column 1. A wide field uses up as many cells as it spans: the
  // two-wide nature takes cells 0 and 1, and the next field gets cell 2.
  const auto por = [&](const QString &rotulo, QWidget *w, int largura = 1) {
    g->addWidget(new QLabel(rotulo, geral), (n / 6) * 2, n % 6, 1, largura);
    g->addWidget(w, (n / 6) * 2 + 1, n % 6, 1, largura);
    n += largura;
  };
  cbNatop = Combo(geral, "cbNatop");
  por(QStringLiteral("Natureza da Operação"), cbNatop, 2);
  cbDocProprio = Combo(geral, "cbDocProprio");
  // The handlers compare the code in brackets and Escolhas passes it on, so the text behind it may
  // change but the code may not. The same goes for the other coded lists of this form.
  cbDocProprio->SetItems({QStringLiteral("[S] Sim"), QStringLiteral("[N] Não")});
  por(QStringLiteral("Dóc. Próprio"), cbDocProprio);
  cbSituacao = Combo(geral, "cbSituacao");
  cbSituacao->SetItems({QStringLiteral("[M] Montando"), QStringLiteral("[E] Normal"), QStringLiteral("[C] Cancelado")});
  por(QStringLiteral("Situação"), cbSituacao);
  cbFinalidade = Combo(geral, "cbFinalidade");
  cbFinalidade->SetItems({QStringLiteral("[1] Normal"), QStringLiteral("[2] Complementar"), QStringLiteral("[3] Ajuste"),
                          QStringLiteral("[4] Devolução")});
  por(QStringLiteral("Finalidade"), cbFinalidade);
  cbFrete = Combo(geral, "cbFrete");
  // Two places depend on the last entry: Frete compares its code 9, and FormCreate passes its
  // position, 5, to SetIndexByCode. An entry inserted before it would shift that position.
  cbFrete->SetItems({QStringLiteral("[0] Contratação por conta do Emitente (CIF)"),
                     QStringLiteral("[1] Contratação por conta do Destinatário (FOB)"),
                     QStringLiteral("[2] Contratação por conta de Terceiros"),
                     QStringLiteral("[3] Transporte Próprio por conta do Emitente"),
                     QStringLiteral("[4] Transporte Próprio por conta do Destinatário"), QStringLiteral("[9] Sem frete")});
  por(QStringLiteral("Frete"), cbFrete);
  dbeEspecie = Campo(geral, nullptr, "dbeEspecie", {}, "especie");
  dbeEspecie->SetReadOnlyEx(true);
  por(QStringLiteral("Espécie"), dbeEspecie);
  dbeSerie = Campo(geral, nullptr, "dbeSerie", {}, "serie");
  por(QStringLiteral("Série"), dbeSerie);
  dbeAIDF = Campo(geral, nullptr, "dbeAIDF", {}, "aidf");
  por(QStringLiteral("AIDF"), dbeAIDF);
  btnAIDF = new QPushButton(QStringLiteral(". . ."), geral);
  btnAIDF->setObjectName(QStringLiteral("btnAIDF"));
  por(QString(), btnAIDF);
  dbeNumNF = Campo(geral, nullptr, "dbeNumNF", {}, "numNF");
  por(QStringLiteral("Número NF"), dbeNumNF);
  dbeDtEmissao = Campo(geral, nullptr, "dbeDtEmissao", {}, "dtEmissao");
  por(QStringLiteral("Dt. Emissão"), dbeDtEmissao);
  DBEDtMovi = Campo(geral, nullptr, "DBEDtMovi", {}, "dtMovimentacao");
  // Placed by hand and not through por, because the label has to be kept: FormCreate turns it into
  // the entry or the exit date and Escolhas passes its text to validation. The ++n steps past the
  // cell, as por would have done.
  g->addWidget(lblDtMovi = new QLabel(QStringLiteral("Dt. Entrada"), geral), (n / 6) * 2, n % 6);
  lblDtMovi->setObjectName(QStringLiteral("lblDtMovi"));
  g->addWidget(DBEDtMovi, (n / 6) * 2 + 1, n % 6);
  ++n;
  DBEditEx5 = Campo(geral, nullptr, "DBEditEx5", {}, "hrMovimentacao");
  por(QStringLiteral("Hr. Movimen."), DBEditEx5);
  dbeMotivoCancelamento = Campo(geral, nullptr, "dbeMotivoCancelamento", {}, "motivoCancelamento");
  por(QStringLiteral("Motiv. Cancelamento"), dbeMotivoCancelamento, 2);
  dbeChaveNFe = Campo(geral, nullptr, "dbeChaveNFe", {}, "chaveNFe");
  // An NF-e access key has 44 digits. What follows from a typed key happens in ChaveExit, when the
  // focus leaves the field.
  dbeChaveNFe->setMaxLength(44);
  por(QStringLiteral("Chave da NFe"), dbeChaveNFe, 3);
  DBEditEx4 = Campo(geral, nullptr, "DBEditEx4", {}, "iest");
  por(QStringLiteral("IE Sub. Tributário"), DBEditEx4);
  dbEdtCompra = Campo(geral, nullptr, "dbEdtCompra", {}, "idCompra");
  dbEdtCompra->SetReadOnlyEx(true);
  por(QStringLiteral("Compra"), dbEdtCompra);
  lytDados->addRow(geral);

  gbPessoa = new QGroupBox(QStringLiteral("Remetente"), pnlDados);
  gbPessoa->setObjectName(QStringLiteral("gbPessoa"));
  auto *lp = new QFormLayout(gbPessoa);
  dbeNome = new TDBButtonEditEx(gbPessoa);
  dbeNome->setObjectName(QStringLiteral("dbeNome"));
  dbeNome->SetDataSet(fMov);
  dbeNome->SetDataField(QStringLiteral("nomePessoa"));
  lp->addRow(QStringLiteral("Nome"), dbeNome);
  DBEditEx20 = Campo(gbPessoa, lp, "DBEditEx20", QStringLiteral("CPF / CNPJ"), "cpfCnpj");
  dbeRgIe = Campo(gbPessoa, lp, "dbeRgIe", QStringLiteral("RG / IE"), "rgIe");
  dbeEndereco = Campo(gbPessoa, lp, "dbeEndereco", QStringLiteral("Logradouro"), "logradouro");
  dbeNumero = Campo(gbPessoa, lp, "dbeNumero", QStringLiteral("Número"), "numero");
  DBEditEx10 = Campo(gbPessoa, lp, "DBEditEx10", QStringLiteral("Complemento"), "complemento");
  dbeBairro = Campo(gbPessoa, lp, "dbeBairro", QStringLiteral("Bairro"), "bairro");
  DBEditEx12 = Campo(gbPessoa, lp, "DBEditEx12", QStringLiteral("Cidade"), "cidade");
  DBEditEx12->SetReadOnlyEx(true);
  // City and UF cannot be typed. This button opens the city list, whose row brings uf, cidade and
  // codCidade together, so the three cannot be typed into disagreement.
  DBEditEx13 = new TDBButtonEditEx(gbPessoa);
  DBEditEx13->setObjectName(QStringLiteral("DBEditEx13"));
  DBEditEx13->SetDataSet(fMov);
  DBEditEx13->SetDataField(QStringLiteral("uf"));
  DBEditEx13->SetReadOnlyEx(true);
  lp->addRow(QStringLiteral("UF"), DBEditEx13);
  dbeCEP = Campo(gbPessoa, lp, "dbeCEP", QStringLiteral("CEP"), "cep");
  dbeCEP->setMaxLength(8);
  DBEditEx14 = Campo(gbPessoa, lp, "DBEditEx14", QStringLiteral("Telefone"), "telefone");
  DBEditEx6 = Campo(gbPessoa, lp, "DBEditEx6", QStringLiteral("País"), "pais");
  DBEditEx6->SetReadOnlyEx(true);
  dbeEmail = Campo(gbPessoa, lp, "dbeEmail", QStringLiteral("e-mail"), "emial");
  dbeEmail->SetUpperCase(false);

  gbTransportador = new QGroupBox(QStringLiteral("Transportador"), pnlDados);
  gbTransportador->setObjectName(QStringLiteral("gbTransportador"));
  auto *lt = new QFormLayout(gbTransportador);
  dbeTransportador = new TDBButtonEditEx(gbTransportador);
  dbeTransportador->setObjectName(QStringLiteral("dbeTransportador"));
  dbeTransportador->SetDataSet(fMov);
  dbeTransportador->SetDataField(QStringLiteral("transportador"));
  lt->addRow(QStringLiteral("Transportador"), dbeTransportador);
  dbeCpfCnpjTransp = Campo(gbTransportador, lt, "dbeCpfCnpjTransp", QStringLiteral("CPF / CNPJ"), "cpfCnpjTransp");
  Campo(gbTransportador, lt, "dbePlaca", QStringLiteral("Placa"), "placaVeicTransp");
  Campo(gbTransportador, lt, "dbeRntc", QStringLiteral("RNTC"), "RNTC");
  dbeVolQtde = Campo(gbTransportador, lt, "dbeVolQtde", QStringLiteral("Qtde. Volumes"), "qtdeVolumes");
  dbeVolEspecie = Campo(gbTransportador, lt, "dbeVolEspecie", QStringLiteral("Espécie"), "especieVolumes");
  dbeVolMarca = Campo(gbTransportador, lt, "dbeVolMarca", QStringLiteral("Marca"), "marcaVolumes");
  dbeVolNumeracao = Campo(gbTransportador, lt, "dbeVolNumeracao", QStringLiteral("Numeração"), "numeracaoVolumes");
  dbeVolPesoBruto = Campo(gbTransportador, lt, "dbeVolPesoBruto", QStringLiteral("Peso Bruto"), "pesoB");
  dbeVolPesoLiquido = Campo(gbTransportador, lt, "dbeVolPesoLiquido", QStringLiteral("Peso Líquido"), "pesoL");
  auto *pessoas = new QHBoxLayout;
  pessoas->addWidget(gbPessoa, 1);
  pessoas->addWidget(gbTransportador, 1);
  lytDados->addRow(pessoas);
}

void TfmdMovimentacaoNFe::MontarAbas()
{
  pcNota = new QTabWidget(pnlDados);
  pcNota->setObjectName(QStringLiteral("pcNota"));
  lytDados->addRow(pcNota);
  // Adds a page and returns it. Later code finds a tab with indexOf on the page pointer and not by
  // a fixed number, so the order of these calls sets only the order the user sees.
  const auto aba = [this](const char *nome, const QString &titulo) {
    auto *w = new QWidget(pcNota);
    w->setObjectName(QString::fromLatin1(nome));
    pcNota->addTab(w, titulo);
    return w;
  };
  tsValores = aba("tsValores", QStringLiteral("Valores"));
  auto *gv = new QGridLayout(tsValores);
  // Each pair is a column and its caption. The 17 boxes go six to a band: the last one, i = 16,
  // has its caption in row 4 and its edit in row 5, column 4. Three bands hold 18 boxes; a
  // nineteenth would run into rows 6 and 7, which the ICMS ST combo takes.
  const std::pair<const char *, const char *> totais[] = {
      {"totalBruto", "Valor Produtos"}, {"valDesconto", "Desconto"},   {"valOutrasDespesas", "Outr. Desp."},
      {"valFrete", "Valor Frete"},      {"valSeguro", "Valor Seguro"}, {"bcICMS", "Base ICMS"},
      {"valICMS", "Valor ICMS"},        {"bcICMSST", "Base ICMS ST"},  {"valICMSST", "Valor ICMS ST"},
      {"valPIS", "Valor PIS"},          {"valCOFINS", "Valor Cofins"}, {"valIPI", "Valor IPI"},
      {"valII", "Valor II"},            {"valFCP", "Valor FCP"},       {"valFCPST", "Valor FCP ST"},
      {"valFCPSTRet", "V. FCP Ret ST"}, {"totalLiquido", "Total da Nota"}};
  int i = 0;
  for (const auto &[coluna, rotulo] : totais) {
    TDBEditEx *e = Campo(tsValores, nullptr, coluna, {}, coluna);
    // Replaces the name given by Campo, which was the bare column, with a prefixed one: totalBruto
    // becomes dbetotalBruto. A search by object name must use the prefixed form.
    e->setObjectName(QStringLiteral("dbe") + QString::fromLatin1(coluna));
    e->SetReadOnlyEx(true);
    gv->addWidget(new QLabel(QString::fromUtf8(rotulo), tsValores), (i / 6) * 2, i % 6);
    gv->addWidget(e, (i / 6) * 2 + 1, i % 6);
    ++i;
  }
  cbSomaICMSST = Combo(tsValores, "cbSomaICMSST");
  cbSomaICMSST->SetItems({QStringLiteral("[S] SIM"), QStringLiteral("[N] NÃO")});
  gv->addWidget(new QLabel(QStringLiteral("Somar ICMS ST ao Total"), tsValores), 6, 0);
  gv->addWidget(cbSomaICMSST, 7, 0);

  tsInformacoes = aba("tsInformacoes", QStringLiteral("Informações Adicionais"));
  auto *li = new QFormLayout(tsInformacoes);
  for (const auto &[nome, rotulo, coluna] : {std::tuple{"DBMemo1", "p/ o Fisco", "infAdFisco"},
                                              std::tuple{"DBMemo2", "p/ o Contribuinte", "infCpl"}}) {
    auto *m = new TDBMemoEx(tsInformacoes);
    m->setObjectName(QString::fromLatin1(nome));
    m->SetDataSet(fMov);
    m->SetDataField(QString::fromLatin1(coluna));
    li->addRow(QString::fromLatin1(rotulo), m);
  }

  tsParcelamento = aba("tsParcelamento", QStringLiteral("Parcelamento"));
  auto *lpar = new QVBoxLayout(tsParcelamento);
  auto *controles = new QHBoxLayout;
  seParcelas = new QSpinBox(tsParcelamento);
  seParcelas->setObjectName(QStringLiteral("seParcelas"));
  seParcelas->setRange(0, 360);
  cbEntrada = Combo(tsParcelamento, "cbEntrada");
  // These entries carry no code in brackets, so GerarParcelas compares the text itself. The combo
  // starts with nothing chosen, which then counts the same as "NÃO".
  cbEntrada->SetItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
  cbEntrada->setCurrentIndex(-1);
  seIntervaloDias = new QSpinBox(tsParcelamento);
  seIntervaloDias->setObjectName(QStringLiteral("seIntervaloDias"));
  seIntervaloDias->setRange(0, 3650);
  seIntervaloDias->setValue(30);
  cbFormaPgto = Combo(tsParcelamento, "cbFormaPgto");
  cbCaixa = Combo(tsParcelamento, "cbCaixa");
  cbContasCaixa = Combo(tsParcelamento, "cbContasCaixa");
  btnGerarPercelas = new QPushButton(QStringLiteral("Gerar Parcelas"), tsParcelamento);
  btnGerarPercelas->setObjectName(QStringLiteral("btnGerarPercelas"));
  btnGerarPercelas->setToolTip(QStringLiteral("Gera a entrada e/ou parcelas da NFe"));
  for (const auto &[rotulo, w] : {std::pair<QString, QWidget *>{QStringLiteral("Qtde. Par."), seParcelas},
                                  {QStringLiteral("Entrada"), cbEntrada},
                                  {QStringLiteral("Intervalo (Dias)"), seIntervaloDias},
                                  {QStringLiteral("Forma de Pagamento"), cbFormaPgto},
                                  {QStringLiteral("Caixa"), cbCaixa},
                                  {QStringLiteral("Conta Caixa"), cbContasCaixa}}) {
    auto *col = new QVBoxLayout;
    col->addWidget(new QLabel(rotulo, tsParcelamento));
    col->addWidget(w);
    controles->addLayout(col);
  }
  controles->addWidget(btnGerarPercelas);
  lpar->addLayout(controles);
  dbgContas = new TDBGridEx(tsParcelamento);
  dbgContas->setObjectName(QStringLiteral("dbgContas"));
  const QString moeda = QStringLiteral("0.00");
  dbgContas->DefinirColunas(
      {{QStringLiteral("idConta"), QStringLiteral("ID")}, {QStringLiteral("dtLancamento"), QStringLiteral("Dt. Lançam.")},
       {QStringLiteral("dtVencimento"), QStringLiteral("Dt. Vencim.")}, {QStringLiteral("parcela"), QStringLiteral("Par.")},
       {QStringLiteral("qtdeParcelas"), QStringLiteral("Qtde. Par.")}, {QStringLiteral("valor"), QStringLiteral("Valor"), 10, moeda},
       {QStringLiteral("dtBaixa"), QStringLiteral("Dt. Baixa")}, {QStringLiteral("valBaixa"), QStringLiteral("Val. Baixa"), 10, moeda},
       {QStringLiteral("historico"), QStringLiteral("Histórico"), 30, {}, true}});
  // zqContas is still closed at this point. AbrirContas opens it in FormCreate, when the note's id
  // is at hand, and again after installments have been generated.
  dbgContas->SetDataSet(zqContas);
  lpar->addWidget(dbgContas);

  tsCartaCorrecao = aba("tsCartaCorrecao", QStringLiteral("Carta Correção"));
  auto *lc = new QFormLayout(tsCartaCorrecao);
  Campo(tsCartaCorrecao, lc, "DBEditEx15", QStringLiteral("Sequencial"), "numCCe")->SetReadOnlyEx(true);
  Campo(tsCartaCorrecao, lc, "DBMemo3", QStringLiteral("Texto"), "textoCCe")->SetReadOnlyEx(true);

  tsReferenciadas = aba("tsReferenciadas", QStringLiteral("Notas Fiscais e Cupons Referenciados"));
  auto *lr = new QVBoxLayout(tsReferenciadas);
  dbgNFRef = new TDBGridEx(tsReferenciadas);
  dbgNFRef->setObjectName(QStringLiteral("dbgNFRef"));
  // The captions of the referenced-document form; the kind reads as its text.
  dbgNFRef->DefinirColunas(
      {{QStringLiteral("idNotasReferenciadas"), QStringLiteral("ID")}, {QStringLiteral("idMovimentacao"), QStringLiteral("Movimentação")},
       {QStringLiteral("tipo"), QStringLiteral("Tipo")}, {QStringLiteral("refNFe"), QStringLiteral("Chave"), 44},
       {QStringLiteral("cUF"), QStringLiteral("UF")}, {QStringLiteral("dtEmissao"), QStringLiteral("Dt. Emissão")},
       {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 14}, {QStringLiteral("modelo"), QStringLiteral("Modelo")},
       {QStringLiteral("serie"), QStringLiteral("Série")}, {QStringLiteral("nNF"), QStringLiteral("Núm. NF")},
       {QStringLiteral("nECF"), QStringLiteral("Núm ECF")}, {QStringLiteral("nCOO"), QStringLiteral("COO")}});
  dbgNFRef->SetListaColuna(QStringLiteral("tipo"), {{1, QStringLiteral("NF-e")}, {2, QStringLiteral("NF (NF1, NFVC)")},
                                                   {3, QStringLiteral("CF")}, {4, QStringLiteral("NFC-e")}, {5, QStringLiteral("CF-e")}});
  dbgNFRef->SetDataSet(fRef);
  lr->addWidget(dbgNFRef);
  auto *br = new QHBoxLayout;
  btnNFRefAdd = new QPushButton(QStringLiteral("Adicionar"), tsReferenciadas);
  btnNFRefAdd->setObjectName(QStringLiteral("btnNFRefAdd"));
  btnNFRefEdit = new QPushButton(QStringLiteral("Editar"), tsReferenciadas);
  btnNFRefEdit->setObjectName(QStringLiteral("btnNFRefEdit"));
  btnNFRefDelete = new QPushButton(QStringLiteral("Apagar"), tsReferenciadas);
  btnNFRefDelete->setObjectName(QStringLiteral("btnNFRefDelete"));
  br->addWidget(btnNFRefAdd);
  br->addWidget(btnNFRefEdit);
  br->addWidget(btnNFRefDelete);
  br->addStretch();
  lr->addLayout(br);

  tsImportacao = aba("tsImportacao", QStringLiteral("Declaração de Importação"));
  auto *lim = new QFormLayout(tsImportacao);
  Campo(tsImportacao, lim, "dbeNDI", QStringLiteral("Número"), "nDI");
  Campo(tsImportacao, lim, "DBEditEx9", QStringLiteral("Data"), "dDI");
  Campo(tsImportacao, lim, "DBEditEx16", QStringLiteral("Local de Desembarque"), "xLocDesemb");
  // The combos of this page and of the export page are not bound to the note. FormCreate selects
  // them from the record and Escolhas hands their codes to validation, so a combo added here needs
  // a line in both.
  cbUfDesembaracao = Combo(tsImportacao, "cbUfDesembaracao");
  lim->addRow(QStringLiteral("UF Desembarque"), cbUfDesembaracao);
  Campo(tsImportacao, lim, "DBEditEx18", QStringLiteral("Dt. Desembarque"), "dDesemb");
  cbViaTransporte = Combo(tsImportacao, "cbViaTransporte");
  cbViaTransporte->SetItems({"[1] Marítima", "[2] Fluvial", "[3] Lacustre", "[4] Aérea", "[5] Postal", "[6] Ferroviária",
                             "[7] Rodoviária", "[8] Conduto / Rede Transmissão", "[9] Meios Próprios",
                             "[10] Entrada / Saída ficta", "[11] Courier", "[12] Handcarry"});
  lim->addRow(QStringLiteral("Via de Transporte"), cbViaTransporte);
  cbFormaImportacao = Combo(tsImportacao, "cbFormaImportacao");
  cbFormaImportacao->SetItems({QStringLiteral("[1] Importação por conta própria"),
                               QStringLiteral("[2] Importação por conta e ordem"),
                               QStringLiteral("[3] Importação por encomenda")});
  lim->addRow(QStringLiteral("Forma de Importação"), cbFormaImportacao);
  Campo(tsImportacao, lim, "DBEditEx21", QStringLiteral("Valor AFRMM"), "vAFRMM");

  tsExportacao = aba("tsExportacao", QStringLiteral("Exportação"));
  auto *lex = new QFormLayout(tsExportacao);
  cbUfSaida = Combo(tsExportacao, "cbUfSaida");
  lex->addRow(QStringLiteral("Saída"), cbUfSaida);
  Campo(tsExportacao, lex, "DBEditEx2", QStringLiteral("Local de Exportação"), "xLocExporta");
  Campo(tsExportacao, lex, "DBEditEx7", QStringLiteral("Local de Despacho"), "xLocDespacho");
}

void TfmdMovimentacaoNFe::FormCreate()
{
  // Raised before the base class runs and lowered as the very last step. Meanwhile NatopChange,
  // the ICMS ST combo and the focus-out part of eventFilter do nothing, so filling the form does
  // not count as a change by the user.
  fAbrindo = true;
  TfmdMestreDetalhe::FormCreate();
  QSqlDatabase conexao = fMov->Connection();
  // The three helpers get the shared datasets themselves, so what they write shows at once in the
  // bound controls. They must be created before the lists, since the natures already come from
  // fCabecalho.
  fCabecalho = std::make_unique<TCabecalhoNFe>(*fMov, *fItens, conexao);
  fTotais = std::make_unique<TTotaisNFe>(*fMov, conexao);
  fValidacao = std::make_unique<TValidacaoNFe>(*fMov, *fItens, conexao);
  const bool entrada = TCabecalhoNFe::Entrada();
  // Taken once, near the start: a new note gets defaults at two places further down, and both must
  // rest on the same answer even if the record's state changes in between.
  const bool inserindo = fMov->State() == TDataSetState::dsInsert;
  // The lists are filled before the selections below, because SetIndexByCode can find a code only
  // among entries already there.
  cbNatop->SetItems(fCabecalho->ListaNaturezas());
  cbFormaPgto->SetItems(GetListaTiposPg(conexao));
  cbCaixa->SetItems(GetListaCaixas(IdOperadorLogado, 0, conexao));
  // With several entries the first one is dropped and nothing stays selected, so the user has to
  // choose: three entries become two with no choice made. A single entry is left as it is.
  if (cbCaixa->count() > 1) {
    cbCaixa->removeItem(0);
    cbCaixa->setCurrentIndex(-1);
  }
  // Entry notes use "D" and exit notes "C", the same letters that AbrirContas gives to the tipo of
  // the installments.
  cbContasCaixa->SetItems(GetListaContasCaixa(entrada ? QStringLiteral("D") : QStringLiteral("C"), 0, conexao));
  const QStringList ufs = GetListaSQL(conexao, QStringLiteral("SELECT DISTINCT uf, '' AS branco FROM cidades ORDER BY uf"),
                                      QStringLiteral("branco"), QString(), QStringLiteral("uf"));
  cbUfDesembaracao->SetItems(ufs);
  cbUfSaida->SetItems(ufs);
  EncerrarLeitura(conexao);
  cbNatop->SetIndexByCode(fMov->FieldByName(QStringLiteral("idNatOp")).AsString(), 0);
  cbFinalidade->SetIndexByCode(fMov->FieldByName(QStringLiteral("finNFe")).AsString(), 0);
  cbFrete->SetIndexByCode(fMov->FieldByName(QStringLiteral("modFrete")).AsString(), 5);
  cbSituacao->SetIndexByCode(fMov->FieldByName(QStringLiteral("stMov")).AsString(), 0);
  cbSomaICMSST->SetIndexByCode(fMov->FieldByName(QStringLiteral("somaICMSST")).AsString(), 0);
  // Relies on the selection of cbSituacao made just above. A record that is not cancelled but
  // still holds a cancellation reason is put into edit state here and loses that reason.
  Situacao();
  cbNatop->setToolTip(cbNatop->currentText());
  const QString tpNota = fMov->FieldByName(QStringLiteral("tpNota")).AsString();
  if (entrada) {
    lblDtMovi->setText(QStringLiteral("Dt. Entrada"));
    setWindowTitle(QStringLiteral("Nota fiscal de ENTRADA"));
    gbPessoa->setTitle(QStringLiteral("Remetente"));
    cbDocProprio->SetIndexByCode(fMov->FieldByName(QStringLiteral("docProprio")).AsString(), 1);
  } else {
    lblDtMovi->setText(QStringLiteral("Dt. Saída"));
    setWindowTitle(QStringLiteral("Nota fiscal de SAIDA"));
    gbPessoa->setTitle(QStringLiteral("Destinatário"));
    // On an exit note the key can be neither typed nor focused. Without focus the field never
    // sends a focus-out event, so ChaveExit does not run for exit notes.
    dbeChaveNFe->SetReadOnlyEx(true);
    dbeChaveNFe->setFocusPolicy(Qt::NoFocus);
    cbDocProprio->SetIndexByCode(fMov->FieldByName(QStringLiteral("docProprio")).AsString(), 0);
    // On exit notes of the types NFe and NFCe the user may change neither the situation nor the
    // own-document choice. NatopExit repeats this test, because a change of nature may come with
    // another type.
    const bool livre = tpNota != u"NFe" && tpNota != u"NFCe";
    cbSituacao->setEnabled(livre);
    cbDocProprio->setEnabled(livre);
  }
  dbEdtCompra->setVisible(entrada);
  // Called directly, because the selections made above do not run the Change handlers yet.
  DocProprio();
  if (inserindo) {
    // Selecting the default nature does not lead to NaturezaMudou, since fAbrindo is still set.
    // NovoCabecalho prepares the record, and AtualizarAbas further down reads the nature from the
    // combo.
    cbNatop->SetIndexByCode(fCabecalho->NaturezaPadrao(), 0);
    fCabecalho->NovoCabecalho();
    cbSomaICMSST->SetIndexByCode(QStringLiteral("S"), 0);
  }
  // For an issued note the buttons and the item grid are switched off, and three tabs and the
  // carrier box are hidden. Frete tests Emitida as well; otherwise its call further down could
  // show the carrier box again.
  if (fCabecalho->Emitida()) {
    for (TBotaoTela *b : {BtnPrint, BtnAdd, BtnDelete, BtnEdit, BtnOk})
      b->setEnabled(false);
    DBGridEx->setEnabled(false);
    for (QWidget *w : {tsValores, tsInformacoes, tsParcelamento})
      pcNota->setTabVisible(pcNota->indexOf(w), false);
    gbTransportador->hide();
  }
  cbUfDesembaracao->SetIndexByCode(fMov->FieldByName(QStringLiteral("UFDesemb")).AsString(), -1);
  cbUfSaida->SetIndexByCode(fMov->FieldByName(QStringLiteral("UFSaidaPais")).AsString(), -1);
  cbViaTransporte->SetIndexByCode(fMov->FieldByName(QStringLiteral("tpViaTransp")).AsString(), -1);
  cbFormaImportacao->SetIndexByCode(fMov->FieldByName(QStringLiteral("tpIntermedio")).AsString(), -1);
  AtualizarAbas();
  // From here on a selection made by the program runs the handlers too.
  for (TComboBoxEx2 *c : {cbNatop, cbDocProprio, cbSituacao, cbFrete})
    c->SetActiveChangeIndex(true);
  AbrirContas();
  // fRef belongs to the data module and may still be open with the rows of another note. Closing
  // and opening it again makes the new parameter take effect.
  fRef->SetParam(QStringLiteral("idMovimentacao"), fMov->FieldByName(QStringLiteral("idMovimentacao")).Value());
  fRef->Close();
  fRef->Open();
  Frete();
  // Has to wait until cbDocProprio has its final selection, since that choice is passed along to
  // find the default AIDF.
  if (inserindo)
    fCabecalho->AidfPadrao(CodigoDe(cbDocProprio) == u"S");
  fCabecalho->VerificaGLP();
  fAbrindo = false;
}

void TfmdMovimentacaoNFe::FormShow()
{
  TfmdMestreDetalhe::FormShow();
  fTotais->AtualizarTotais();
  // Every later activation (back from the item form) brings the header totals up to the items.
  auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
  // The flag makes the connection happen once. FormShow can run again, and each further connect
  // would add one more recalculation to every activation. If the form does not sit in an MDI
  // window, the cast gives null and the hook is left out.
  if (sub && !fTotaisAoAtivar) {
    fTotaisAoAtivar = true;
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      if (isVisible() && !fAbrindo)
        Proteger([this] { fTotais->AtualizarTotais(); });
    });
  }
}

void TfmdMovimentacaoNFe::FormClose()
{
  // An installment may still be in the middle of an edit in the grid, so zqContas is brought back
  // to browse state first. fRef is closed here because it belongs to the data module and would
  // otherwise stay open after the form.
  if (zqContas->Active())
    zqContas->CheckBrowseMode();
  fRef->Close();
  TfmdMestreDetalhe::FormClose();
}

void TfmdMovimentacaoNFe::AbrirContas()
{
  // The parameters count from the next opening on, so the query is closed and run again.
  // GerarParcelas uses the same path to show the rows it has created.
  zqContas->SetParam(QStringLiteral("idOrigem"), fMov->FieldByName(QStringLiteral("idMovimentacao")).Value());
  zqContas->SetParam(QStringLiteral("tipo"), TCabecalhoNFe::Entrada() ? QStringLiteral("D") : QStringLiteral("C"));
  zqContas->Close();
  zqContas->Open();
}

void TfmdMovimentacaoNFe::Situacao()
{
  // The cancellation reason can be typed only under code C. Under any other code an existing
  // reason is cleared, after a browsed record has been put into edit state; a record already in
  // edit or insert state needs no such step. When there is no reason to clear, the record is not
  // touched, so merely opening a note does not start an edit.
  const bool cancelado = CodigoDe(cbSituacao) == u"C";
  dbeMotivoCancelamento->SetReadOnlyEx(!cancelado);
  dbeMotivoCancelamento->SetColorReadOnly(TEditEx::CorSomenteLeituraPadrao());
  if (!cancelado && !fMov->FieldByName(QStringLiteral("motivoCancelamento")).AsString().isEmpty()) {
    if (fMov->State() == TDataSetState::dsBrowse)
      fMov->Edit();
    fMov->FieldByName(QStringLiteral("motivoCancelamento")).Clear();
  }
}

void TfmdMovimentacaoNFe::DocProprio()
{
  // With "S" the series, AIDF and number become read-only. "N" leaves them open for typing, and so
  // does a combo with nothing selected, since its code is empty.
  const bool proprio = CodigoDe(cbDocProprio) == u"S";
  for (TDBEditEx *e : {dbeSerie, dbeAIDF, dbeNumNF})
    e->SetReadOnlyEx(proprio);
}

// Hides the carrier box for code 9, no freight, and for an issued note whatever its freight. It
// reads fCabecalho, so it cannot be called before FormCreate has created it.
void TfmdMovimentacaoNFe::Frete() { gbTransportador->setVisible(CodigoDe(cbFrete) != u"9" && !fCabecalho->Emitida()); }

void TfmdMovimentacaoNFe::CalcPrecVendaClick()
{
  // Repeats the condition that enables the button, so a call that does not come from the button is
  // covered too. It also needs the MDI main window, which creates the price screen.
  if (!fItens->Active() || fItens->IsEmpty() || !MDI())
    return;
  MDI()->CriaForm<TfrmManutencaoPreco>();
}

void TfmdMovimentacaoNFe::AtualizarAbas()
{
  // Uses the nature selected on the screen and not the one stored in the note, so the tabs follow
  // the user at once. Escolhas later reads the visibility set here to tell validation whether the
  // import and export blocks apply. Code that changes the nature, the person or the city must
  // therefore call this method afterwards.
  const QString tipo = fCabecalho->TipoNatureza(CodigoDe(cbNatop));
  pcNota->setTabVisible(pcNota->indexOf(tsImportacao), fCabecalho->AbaImportacao(tipo));
  pcNota->setTabVisible(pcNota->indexOf(tsExportacao), fCabecalho->AbaExportacao(tipo));
}

bool TfmdMovimentacaoNFe::eventFilter(QObject *alvo, QEvent *evento)
{
  // Remembers the nature on arrival, so that NatopExit can tell whether it has changed by the time
  // the focus leaves.
  if (evento->type() == QEvent::FocusIn && alvo == cbNatop)
    fIndiceNatureza = cbNatop->currentIndex();
  if (evento->type() == QEvent::FocusOut && !fAbrindo) {
    if (alvo == cbNatop)
      Proteger([this] { NatopExit(); });
    else if (alvo == dbeChaveNFe)
      Proteger([this] { ChaveExit(); });
    else if (alvo == dbeNome) {
      bool numero = false;
      // Leaving the name field starts a search only for a whole number that fits an int and is not
      // negative. 12 looks up person 12, while a name, an empty field, -3 or a 14-digit CNPJ
      // starts nothing.
      const int id = dbeNome->text().trimmed().toInt(&numero);
      if (numero && id >= 0)
        Proteger([this] { BuscarPessoa(); });
    }
  }
  // The event is passed on in every case. Swallowing it would keep the controls from their own
  // handling of the focus.
  return TfmdMestreDetalhe::eventFilter(alvo, evento);
}

void TfmdMovimentacaoNFe::NatopChange()
{
  // Each change of the selection updates the tool tip, the header and the tabs. The steps of
  // NaturezaSaiu wait for NatopExit, when the user has settled on a nature and left the combo.
  if (fAbrindo)
    return;
  cbNatop->setToolTip(cbNatop->currentText());
  fCabecalho->NaturezaMudou(CodigoDe(cbNatop));
  AtualizarAbas();
}

void TfmdMovimentacaoNFe::NatopExit()
{
  // On a stored note, leaving the combo without a change does nothing. A note being inserted goes
  // through in any case, because its nature may be the default, which the user never touched.
  if (cbNatop->currentIndex() == fIndiceNatureza && fMov->State() != TDataSetState::dsInsert)
    return;
  fCabecalho->NaturezaSaiu(CodigoDe(cbNatop));
  // Taking over the index keeps a second exit from treating the same change as new.
  fIndiceNatureza = cbNatop->currentIndex();
  // Read only after NaturezaSaiu, so that a type changed by that call already counts in the test
  // below.
  const QString tpNota = fMov->FieldByName(QStringLiteral("tpNota")).AsString();
  if (!TCabecalhoNFe::Entrada()) {
    const bool livre = tpNota != u"NFe" && tpNota != u"NFCe";
    cbSituacao->setEnabled(livre);
    cbDocProprio->setEnabled(livre);
  }
  // The note goes back to "Montando", and through the Change handler Situacao also clears a
  // cancellation reason.
  cbSituacao->SetIndexByCode(QStringLiteral("M"), 0);
}

void TfmdMovimentacaoNFe::ChaveExit()
{
  // The person is asked for only if ChaveSaiu returns true and has also set pedirPessoa.
  // BuscarPessoa then goes by what stands in dbeNome at that moment.
  bool pedirPessoa = false;
  if (fCabecalho->ChaveSaiu(CodigoDe(cbDocProprio) == u"S", pedirPessoa) && pedirPessoa)
    BuscarPessoa();
}

void TfmdMovimentacaoNFe::BuscarPessoa()
{
  const bool entrada = TCabecalhoNFe::Entrada();
  QSqlDatabase conexao = fMov->Connection();
  const QString texto = dbeNome->text().trimmed();
  bool numero = false;
  const qlonglong id = texto.toLongLong(&numero);
  QVariantMap escolha;
  // A number is taken as idPessoa and looked up directly; any other text, or an empty field, opens
  // the list. Entry notes search suppliers and exit notes customers: 12 on an exit note finds
  // person 12 only if tpCliente is "S".
  if (numero) {
    QSqlQuery q = ExecutarSql(
        conexao,
        entrada ? QStringLiteral("SELECT p.idPessoa, p.razaoSocial, p.cpfCnpj, p.rgIe, c.uf, c.cidade, p.codCidade, p.codPais, "
                                 "p.bairro, p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.email FROM pessoas p "
                                 "LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpFornecedor = 'S' AND p.idPessoa = ?")
                : QStringLiteral("SELECT p.idPessoa, p.razaoSocial, p.cpfCnpj, p.rgIe, c.uf, c.cidade, p.codCidade, p.codPais, "
                                 "p.bairro, p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.email FROM pessoas p "
                                 "LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpCliente = 'S' AND p.idPessoa = ?"),
        {id});
    // Builds the same kind of map as Escolher, keyed by column name, so AplicarPessoa can treat
    // both sources alike. The values are copied out before EncerrarLeitura ends the read.
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i)
        escolha.insert(q.record().fieldName(i), q.value(i));
    EncerrarLeitura(conexao);
  } else {
    escolha = Escolher(
        this, conexao, entrada ? QStringLiteral("Lista auxiliar de Fornecedores") : QStringLiteral("Lista auxiliar de Clientes"),
        entrada ? QStringLiteral("SELECT p.idPessoa, p.razaoSocial, p.cpfCnpj, p.rgIe, c.uf, c.cidade, p.codCidade, p.codPais, "
                                 "p.bairro, p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.email FROM pessoas p "
                                 "LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpFornecedor = 'S' AND "
                                 "(p.razaoSocial LIKE '%%' OR p.cpfCnpj LIKE '%%') ORDER BY p.razaoSocial")
                : QStringLiteral("SELECT p.idPessoa, p.razaoSocial, p.cpfCnpj, p.rgIe, c.uf, c.cidade, p.codCidade, p.codPais, "
                                 "p.bairro, p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.email FROM pessoas p "
                                 "LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpCliente = 'S' AND "
                                 "(p.razaoSocial LIKE '%%' OR p.cpfCnpj LIKE '%%') ORDER BY p.razaoSocial"));
  }
  // An unknown id and a cancelled list end here alike, with the note unchanged.
  if (escolha.isEmpty())
    return;
  // When AplicarPessoa returns true, the nature is applied again for the new person. The tabs are
  // decided after both steps, so that they see the final header.
  if (fCabecalho->AplicarPessoa(escolha))
    fCabecalho->NaturezaMudou(CodigoDe(cbNatop));
  AtualizarAbas();
  SetFocusSeguro(BtnAdd);
}

TEscolhasNota TfmdMovimentacaoNFe::Escolhas() const
{
  // Collects what the screen shows, because these combos are not bound to the record. isTabVisible
  // tells whether a tab is offered, not whether it is in front. A closed dataset of references
  // counts as 0. The captions go along because they differ between entry and exit notes.
  TEscolhasNota e;
  e.IdNatOp = CodigoDe(cbNatop);
  e.NatOp = cbNatop->GetText().trimmed();
  e.DocProprio = CodigoDe(cbDocProprio);
  e.FinNFe = CodigoDe(cbFinalidade);
  e.StMov = CodigoDe(cbSituacao);
  e.ModFrete = CodigoDe(cbFrete);
  e.AbaImportacao = pcNota->isTabVisible(pcNota->indexOf(tsImportacao));
  e.AbaExportacao = pcNota->isTabVisible(pcNota->indexOf(tsExportacao));
  e.UFDesemb = CodigoDe(cbUfDesembaracao);
  e.TpViaTransp = CodigoDe(cbViaTransporte);
  e.TpIntermedio = CodigoDe(cbFormaImportacao);
  e.UFSaidaPais = CodigoDe(cbUfSaida);
  e.QtdeReferencias = fRef->Active() ? fRef->RecordCount() : 0;
  e.RotuloPessoa = gbPessoa->title();
  e.RotuloData = lblDtMovi->text();
  return e;
}

void TfmdMovimentacaoNFe::FocarPorNome(const QString &nome)
{
  if (nome.isEmpty())
    return;
  // The name must be one of the object names given while the controls were built, so renaming a
  // control also affects the validation that points to it. An empty or unknown name does nothing.
  auto *w = findChild<QWidget *>(nome);
  if (!w)
    return;
  // A field on a page that is not in front cannot take the focus, so this climbs from the field to
  // the widget that pcNota knows as a page. For seParcelas the parent is tsParcelamento, index 2,
  // which is brought to the front. For a header field no page is found, and only the focus is set.
  for (QWidget *p = w; p; p = p->parentWidget())
    if (const int i = pcNota->indexOf(p); i >= 0) {
      pcNota->setCurrentIndex(i);
      break;
    }
  SetFocusSeguro(w);
}

bool TfmdMovimentacaoNFe::ValidarNota()
{
  const TFalhaNota f = fValidacao->ValidarNota(Escolhas());
  // An empty name is ignored by FocarPorNome, so no test is needed here for a result that names no
  // field.
  FocarPorNome(f.Foco);
  return f.Ok();
}

void TfmdMovimentacaoNFe::AdicionarItem()
{
  if (!ValidarNota())
    return;
  // The item number has to be in place before BtnAddClick starts the new item.
  ProximoItem = fCabecalho->ProximoItemTela();
  BtnAddClick();
}

void TfmdMovimentacaoNFe::AdicionarReferencia()
{
  // The note is validated with purpose 1, since at the first reference Escolhas still reports 0
  // references. Only after it has passed do the combo and the record change to 4, "Devolução".
  cbFinalidade->SetIndexByCode(QStringLiteral("1"), 0);
  if (!ValidarNota())
    return;
  cbFinalidade->SetIndexByCode(QStringLiteral("4"), 0);
  fMov->FieldByName(QStringLiteral("finNFe")).SetAsString(QStringLiteral("4"));
  // The header is written first, because the reference belongs to the note's idMovimentacao. If
  // the write fails, no reference is appended.
  if (!GravarRegistro(*fMov))
    return;
  fRef->SetParam(QStringLiteral("idMovimentacao"), fMov->FieldByName(QStringLiteral("idMovimentacao")).Value());
  if (!fRef->Active())
    fRef->Open();
  // The new row is appended before the form is created and is not posted here, so it is still in
  // insert state when the form opens.
  fRef->Append();
  if (MDI())
    MDI()->CriaForm<TfchNFReferenciada>();
}

void TfmdMovimentacaoNFe::EditarReferencia()
{
  if (!fRef->Active() || fRef->IsEmpty()) {
    Mensagem(QStringLiteral("Não existe registro para editar"), windowTitle(), MB_ICONERROR);
    return;
  }
  // The current row is put into edit state before the form is created, just as AdicionarReferencia
  // appends its row first.
  fRef->Edit();
  if (MDI())
    MDI()->CriaForm<TfchNFReferenciada>();
}

void TfmdMovimentacaoNFe::ApagarReferencia()
{
  if (!fRef->Active() || fRef->IsEmpty()) {
    Mensagem(QStringLiteral("Não é possivel Apagar o registro"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  ApagarRegistro(*fRef);
}

void TfmdMovimentacaoNFe::GerarParcelas()
{
  TPedidoParcelas p;
  p.Parcelas = seParcelas->value();
  p.Entrada = cbEntrada->currentText() == u"SIM";
  p.Intervalo = seIntervaloDias->value();
  p.CodTipoPg = CodigoDe(cbFormaPgto);
  // With no cash register selected the code is empty, and toInt turns it into 0.
  p.IdCaixa = CodigoDe(cbCaixa).toInt();
  p.CodContaCaixa = CodigoDe(cbContasCaixa);
  // Validation is passed as a callback, so GerarParcelas of fTotais decides at which point the
  // note is checked. The installment grid is read again only when that call returns true.
  if (fTotais->GerarParcelas(p, [this] { return ValidarNota(); }))
    AbrirContas();
}

void TfmdMovimentacaoNFe::Salvar()
{
  if (!ValidarNota())
    return;
  // The grid shows fItens, the dataset that ValidarItens works on, so its repainting is held
  // during the check. The guard switches it on again on every way out of the method, exceptions
  // included.
  DBGridEx->setUpdatesEnabled(false);
  const auto retomar = qScopeGuard([this] { DBGridEx->setUpdatesEnabled(true); });
  const TFalhaNota itens = fValidacao->ValidarItens();
  if (!itens.Ok())
    return;
  // Comes after both checks, so a note that fails validation keeps its accounts.
  if (CodigoDe(cbSituacao) == u"C")
    fValidacao->CancelarContas();
  // With OK switched off, as FormCreate does for an issued note, or hidden, the form closes
  // without updating prices or writing the header.
  if (!BtnOk->isEnabled() || !BtnOk->isVisible()) {
    close();
    return;
  }
  // Takes the focus from the field being edited, so work that eventFilter does on focus-out, such
  // as ChaveExit, is over before the transaction starts.
  SetFocusSeguro(BtnOk);
  QSqlDatabase conexao = fMov->Connection();
  // The header and the product prices it reforms are one unit of work.
  TTransacao t(conexao);
  // The prices are changed before the header is written. If GravarRegistro fails, the method
  // returns without reaching commit, so the new prices are not committed without their header. The
  // form closes only after the commit.
  fValidacao->AtualizarPrecos();
  if (!GravarRegistro(*fMov))
    return;
  t.commit();
  close();
}
