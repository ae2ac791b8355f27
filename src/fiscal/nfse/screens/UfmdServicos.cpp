/*
 * Drives the sheet of one service document: the master record sits in FDQMestre and its items in
 * FDQDetalhe, both taken from the shared data module. Dataset editors write to their fields by
 * themselves, while the combo boxes are filled from the record on opening and copied back by
 * ValidarServico, so adding an item and saving both start there. The lookups for person and city
 * write the code into the record and the readable name into plain edits, then reload the list of
 * espécies, which depends on the city. Adding an item posts the master first, then computes the
 * item number. Deleting turns into cancelling once the item has an RPS number.
 */
#include "fiscal/nfse/screens/UfmdServicos.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "fiscal/nfse/ControleNfse.h"
#include "fiscal/nfse/ImpressaoRps.h"
#include "fiscal/nfse/ServicosNfse.h"
#include "fiscal/nfse/screens/EditoresServico.h"
#include "fiscal/nfse/screens/UfchServicos.h"
#include "foundation/DM1.h"
#include "foundation/ParametrosTela.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QSqlQuery>

// Refreshed by ItemNovo just before the base class adds the item, so the value is current only
// during that call; it stays zero until a first item has been requested.
int gProximoItemServico = 0;

namespace {

// MAX is NULL for a document without items, so COALESCE makes the first number 1. With items 1, 2
// and 5 the next is 6: gaps are not filled, but deleting item 5 makes 3 the next number.
const QString kSqlProximoItem = QStringLiteral(
    "SELECT COALESCE(MAX(idItem), 0) + 1 FROM servicos_itens WHERE idServico = ?");

// Each row gives the editor's object name, the dataset field and the caption. The constructor
// creates one editor per row in this order, so adding a value to the sheet takes just a new row
// whose field exists in the dataset.
const char *const kCamposValorServico[][3] = {
    {"dbeVTotal", "vTotal", "Total"},
    {"dbeVRecTribCofins", "vRecTribCofins", "Rec. Trib. COFINS"},
    {"dbeVRecTribPis", "vRecTribPis", "Rec. Trib. PIS"},
    {"dbeVRecTribCsl", "vRecTribCsl", "Rec. Trib. CSL"},
    {"dbeVRecTribIrpj", "vRecTribIrpj", "Rec. Trib. IRPJ"},
    {"dbeVCofinsRetFonte", "vCofinsRetFonte", "COFINS Ret. Fonte"},
    {"dbeVPisRetFonte", "vPisRetFonte", "PIS Ret. Fonte"},
    {"dbeVCslRetFonte", "vCslRetFonte", "CSL Ret. Fonte"},
    {"dbeVIrpjRetFonte", "vIrpjRetFonte", "IRPJ Ret. Fonte"},
    {"dbeVInssRetFonte", "vInssRetFonte", "INSS Ret. Fonte"},
    {"dbeVIrrfRetFonte", "vIrrfRetFonte", "IRRF Ret. Fonte"},
    {"dbeVSus", "vSus", "Val SUS"}};

// The edit has no dataset field behind it. Whoever changes the person or the city must also call
// setText, or the sheet goes on showing the old name.
TEditEx *LeituraServico(QWidget *pai, const char *nome)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(QLatin1String(nome));
  e->SetReadOnlyEx(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

} // namespace

// fSaida is copied from ServicoSaidaTela once, here. It then selects the client or supplier
// wording, the filter of the person lookup and the modoServ that is stored, so a later change of
// the global does not affect an open sheet.
TfmdServicos::TfmdServicos(QWidget *parent) : TfmdMestreDetalhe(parent), fSaida(ServicoSaidaTela)
{
  setObjectName(QStringLiteral("fmdServicos"));
  setWindowTitle(QStringLiteral("Ficha de Serviços"));
  TDM1 *dm = TDM1::Instancia();
  // The datasets belong to the data module, so without it the sheet has nothing to bind to and
  // construction stops before a control uses them.
  if (!dm)
    throw Exception(QStringLiteral("TfmdServicos: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqServicos;
  FDQMestre = ds;
  FDQDetalhe = dm->zqServicosItens;
  Ficha = TClasseForm::De<TfchServicos>();
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idServico"));

  // Puts the read-only edit and its search button on one form row. The Qt signal only forwards to
  // Click() inside Proteger; the action itself is attached with SetOnClick at the end of the
  // constructor, which is early enough because it is not needed before the first click.
  const auto botaoBusca = [this](const char *nome, TEditEx *mostra, const QString &legenda) {
    auto *b = new TBotaoTela(QLatin1String(nome), QStringLiteral(". . ."), legenda, pnlDados);
    auto *h = new QHBoxLayout;
    h->addWidget(mostra, 1);
    h->addWidget(b);
    lytDados->addRow(legenda, h);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
    return b;
  };
  edtCliente = LeituraServico(pnlDados, "edtCliente");
  btnCliente = botaoBusca("btnCliente", edtCliente, fSaida ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
  edtCidade = LeituraServico(pnlDados, "edtCidade");
  btnCidade = botaoBusca("btnCidade", edtCidade, QStringLiteral("Cidade"));
  cbEspecie = nfse::EscolhaServico(lytDados, "cbEspecie", QStringLiteral("Espécie"), {});
  nfse::EditorServico(lytDados, ds, "dbeSerie", "serie", QStringLiteral("Série"), 6);
  nfse::EditorServico(lytDados, ds, "dbeChaveNFe", "chaveNFe", QStringLiteral("Chave NFe"), 44);
  nfse::DataServico(lytDados, ds, "dbeDtEmissao", "dtEmissao", QStringLiteral("Dt. Emissão"));
  nfse::DataServico(lytDados, ds, "dbeDtPrestacao", "dtPrestacao", QStringLiteral("Dt. Prestação"));
  nfse::EditorServico(lytDados, ds, "dbeBairro", "bairro", QStringLiteral("Bairro"), 30);
  nfse::EditorServico(lytDados, ds, "dbeLogradouro", "logradouro", QStringLiteral("Logradouro"), 40);
  nfse::EditorServico(lytDados, ds, "dbeNumero", "numero", QStringLiteral("Número"), 5);
  cbFContinuo = nfse::EscolhaServico(lytDados, "cbFContinuo", QStringLiteral("F. Contínuo"), nfse::ItensSimNao());
  cbIssRetido = nfse::EscolhaServico(lytDados, "cbIssRetido", QStringLiteral("ISS Retido"), nfse::ItensSimNao());
  nfse::EditorServico(lytDados, ds, "dbeAMIDF", "AMIDF", QStringLiteral("AMIDF"), 10);
  for (const auto &c : kCamposValorServico)
    nfse::EditorServico(lytDados, ds, c[0], c[1], QString::fromUtf8(c[2]));
  cbCancelado = nfse::EscolhaServico(lytDados, "cbCancelado", QStringLiteral("Cancelado"), nfse::ItensSimNao());
  nfse::EditorServico(lytDados, ds, "dbeMotivoCancelamento", "motivoCancelamento", QStringLiteral("Motivo do cancelamento"), 50);
  nfse::EditorServico(lytDados, ds, "dbeObs", "obs", QStringLiteral("Observações"));

  TDataSet *itens = FDQDetalhe;
  DBGridEx->DefinirColunas({{QStringLiteral("idItem"), QStringLiteral("Item")},
                            {QStringLiteral("idProduto"), QStringLiteral("Cód.")},
                            {QStringLiteral("nome"), QStringLiteral("Serviço")},
                            {QStringLiteral("qtde"), QStringLiteral("Qtde")},
                            {QStringLiteral("valUn"), QStringLiteral("Val. Un.")},
                            {QStringLiteral("vSubTotal"), QStringLiteral("Subtotal")},
                            {QStringLiteral("aliquotaISS"), QStringLiteral("Alíq. ISS")},
                            {QStringLiteral("vISS"), QStringLiteral("Val. ISS")},
                            {QStringLiteral("vTotal"), QStringLiteral("Total")},
                            {QStringLiteral("cancelado"), QStringLiteral("Cancelado")},
                            {QStringLiteral("motivoCancelamento"), QStringLiteral("Motivo do cancelamento")}});
  DBGridEx->SetDataSet(itens);
  // The style is read through the model index of the row being painted, so the dataset's current
  // record stays where it is. A value starting with 'S' strikes the row out; an empty or null one
  // leaves it plain.
  DBGridEx->EstiloLinha = [itens](int linha) {
    TDBGridEx::TEstiloLinha estilo;
    estilo.riscado = itens->data(itens->index(linha, itens->FieldByName(QStringLiteral("cancelado")).Index()))
                         .toString()
                         .startsWith(QLatin1Char('S'));
    return estilo;
  };

  btnCliente->SetOnClick([this] { btnClienteClick(); });
  btnCidade->SetOnClick([this] { btnCidadeClick(); });
  // These buttons get this class's handlers, which do their own checks and, for add, delete and
  // OK, then call the base class's click method themselves.
  BtnAdd->SetOnClick([this] { ItemNovo(); });
  BtnDelete->SetOnClick([this] { ApagarItem(); });
  BtnOk->SetOnClick([this] { Salvar(); });
  BtnPrint->SetOnClick([this] { ImprimirItem(); });
}

void TfmdServicos::FormCreate()
{
  TfmdMestreDetalhe::FormCreate();
  BtnPrint->setVisible(true);
  if (!FDQMestre)
    return;
  // Only a record being inserted gets today's dates; an existing document keeps the ones it was
  // stored with. The time is set to midnight so that the fields hold a plain date.
  if (FDQMestre->State() == TDataSetState::dsInsert) {
    const QDateTime hoje(vz::Now().date(), QTime(0, 0));
    FDQMestre->FieldByName(QStringLiteral("dtEmissao")).SetAsDateTime(hoje);
    FDQMestre->FieldByName(QStringLiteral("dtPrestacao")).SetAsDateTime(hoje);
  }
  // The names come from the record as it was loaded. After a lookup the edits are set from the
  // chosen row instead, since the lookup writes just the codes to the record.
  edtCliente->setText(FDQMestre->FieldByName(QStringLiteral("razaoSocial")).AsString());
  edtCidade->setText(FDQMestre->FieldByName(QStringLiteral("cidade")).AsString());
  CarregarEspecies();
  nfse::MostrarCodigo(cbFContinuo, FDQMestre, "fContinuo", 1);
  nfse::MostrarCodigo(cbIssRetido, FDQMestre, "issRetido", 1);
  nfse::MostrarCodigo(cbCancelado, FDQMestre, "cancelado", 1);
}

QString TfmdServicos::IdServico() const { return FDQMestre->FieldByName(QStringLiteral("idServico")).AsString(); }

// Rebuilds the list from the city code in the record, so it has to run after codcidade is written.
// A blank or non-numeric code is passed on as city 0. The selection is shown again afterwards,
// from the especie field, because SetItems replaces the items it refers to.
void TfmdServicos::CarregarEspecies()
{
  bool ok = false;
  const int cidade = FDQMestre->FieldByName(QStringLiteral("codcidade")).AsString().trimmed().toInt(&ok);
  cbEspecie->SetItems(nfse::EspeciesServico(ok ? cidade : 0));
  nfse::MostrarCodigo(cbEspecie, FDQMestre, "especie", 0);
}

// Copies the combo boxes into the record before checking it, so the fields are already changed,
// and the record still in edit, when it returns false. Edit() is called just from the browse
// state; a record being inserted stays in insert. On a failed check the focus goes to the button
// that fills the missing value.
bool TfmdServicos::ValidarServico()
{
  if (FDQMestre->State() == TDataSetState::dsBrowse)
    FDQMestre->Edit();
  // The mode follows the sheet, not the operator: 'S' when it was opened with fSaida set,
  // otherwise 'E'.
  FDQMestre->FieldByName(QStringLiteral("modoServ")).SetAsString(fSaida ? QStringLiteral("S") : QStringLiteral("E"));
  nfse::GuardarCodigo(cbEspecie, FDQMestre, "especie");
  nfse::GuardarCodigo(cbFContinuo, FDQMestre, "fContinuo");
  nfse::GuardarCodigo(cbIssRetido, FDQMestre, "issRetido");
  nfse::GuardarCodigo(cbCancelado, FDQMestre, "cancelado");
  if (FDQMestre->FieldByName(QStringLiteral("idPessoa")).AsInteger() <= 0) {
    Mensagem(QStringLiteral("Selecione um cliente."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(btnCliente);
    return false;
  }
  if (FDQMestre->FieldByName(QStringLiteral("codcidade")).AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Selecione uma cidade."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(btnCidade);
    return false;
  }
  return true;
}

// Takes the number out of the query before EncerrarLeitura ends the read on the same connection.
// If the query gives no row, numbering starts at 1.
int TfmdServicos::ProximoItem() const
{
  QSqlQuery q = ExecutarPreparado(FDQMestre->Connection(), kSqlProximoItem, {IdServico()});
  const int n = q.next() ? q.value(0).toInt() : 1;
  EncerrarLeitura(FDQMestre->Connection());
  return n;
}

void TfmdServicos::btnClienteClick()
{
  TlstAuxiliar lista(this, FDQMestre->Connection(), false);
  lista.setWindowTitle(fSaida ? QStringLiteral("Lista auxiliar de Clientes") : QStringLiteral("Lista auxiliar de Fornecedores"));
  // The first column's alias depends on fSaida, which is why the code below reads it by position,
  // while the others are read by alias. Renaming an alias here means changing the matching
  // FieldByName. The LEFT JOIN keeps people whose city code has no match in cidades.
  lista.zrqAuxiliar->SetSQLLines(
      {fSaida ? QStringLiteral("SELECT p.idPessoa AS `Id. Cliente`,") : QStringLiteral("SELECT p.idPessoa AS `Id. Fornecedor`,"),
       QStringLiteral("p.tipo AS Tipo, p.razaoSocial AS `Razão Social`, p.nomeFantasia AS `Nome Fantasia`,"),
       QStringLiteral("p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`, c.uf AS UF, c.cidade AS Cidade,"),
       QStringLiteral("p.codCidade AS `Cod. Cidade`, p.bairro AS Bairro, p.logradouro AS Logradouro, p.numero AS `Número`,"),
       QStringLiteral("p.complemento AS Complemento, p.cep AS CEP, p.tel AS Telefone, p.email AS `e-mail`"),
       QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
       fSaida ? QStringLiteral("WHERE p.tpCliente = 'S'") : QStringLiteral("WHERE p.tpFornecedor = 'S'"),
       QStringLiteral("AND (p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' OR p.cpfCnpj LIKE '%%')"),
       QStringLiteral("ORDER BY p.razaoSocial")});
  lista.DBMemo->hide();
  lista.Open();
  // Leaving without a choice, or with an empty list, changes nothing: the record has not been put
  // into edit yet.
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  TDataSet &r = *lista.zrqAuxiliar;
  if (FDQMestre->State() == TDataSetState::dsBrowse)
    FDQMestre->Edit();
  FDQMestre->FieldByName(QStringLiteral("idPessoa")).SetValue(r.Fields(0).Value());
  // The person's city becomes the city of the document, replacing one chosen earlier with
  // btnCidade. For a different city, pick the person first and the city afterwards.
  FDQMestre->FieldByName(QStringLiteral("codcidade")).SetAsString(r.FieldByName(QStringLiteral("Cod. Cidade")).AsString());
  edtCliente->setText(r.FieldByName(QStringLiteral("Razão Social")).AsString());
  edtCidade->setText(r.FieldByName(QStringLiteral("Cidade")).AsString() + u" - " + r.FieldByName(QStringLiteral("UF")).AsString());
  CarregarEspecies();
}

// Changes the city of the document and leaves idPessoa alone, so the service can be placed in a
// city other than the person's own.
void TfmdServicos::btnCidadeClick()
{
  TlstAuxiliar lista(this, FDQMestre->Connection(), false);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Cidades"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT uf AS UF, cidade AS Cidade, codCidade AS `Cod. Cidade`"),
                                  QStringLiteral("FROM cidades WHERE (cidade LIKE '%%' OR codCidade LIKE '%%')"),
                                  QStringLiteral("ORDER BY uf, cidade")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  TDataSet &r = *lista.zrqAuxiliar;
  if (FDQMestre->State() == TDataSetState::dsBrowse)
    FDQMestre->Edit();
  FDQMestre->FieldByName(QStringLiteral("codcidade")).SetAsString(r.FieldByName(QStringLiteral("Cod. Cidade")).AsString());
  edtCidade->setText(r.FieldByName(QStringLiteral("Cidade")).AsString() + u" - " + r.FieldByName(QStringLiteral("UF")).AsString());
  CarregarEspecies();
}

// The order matters: validate, post the master, commit, compute the number, then add. An item
// refers to its document by idServico, so the document has to be stored before items hang from it.
// A failed check or post ends the method with no item begun.
void TfmdServicos::ItemNovo()
{
  if (!ValidarServico())
    return;
  if ((FDQMestre->State() == TDataSetState::dsEdit || FDQMestre->State() == TDataSetState::dsInsert) &&
      !GravarRegistro(*FDQMestre))
    return;
  {
    // The post commits in its own unit; what else the screen left goes with it.
    TTransacao transacao(FDQMestre->Connection());
    transacao.commit();
  }
  // Has to precede the base class call, since the global is how the number reaches the new item.
  gProximoItemServico = ProximoItem();
  TfmdMestreDetalhe::BtnAddClick();
}

// An item whose numRps is null goes to the base class's normal delete. One with a number keeps its
// row and is marked as cancelled with a reason, so the number remains accounted for.
void TfmdServicos::ApagarItem()
{
  if (!FDQDetalhe || !FDQDetalhe->Active() || FDQDetalhe->IsEmpty())
    return;
  if (FDQDetalhe->FieldByName(QStringLiteral("numRps")).IsNull()) {
    TfmdMestreDetalhe::BtnDeleteClick();
    return;
  }
  if (Mensagem(QStringLiteral("Itens com número de RPS não podem ser apagados apenas cancelados.\nDeseja concela o item atual?"),
               windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  QString motivo;
  if (!Dialogos().InputTexto(QStringLiteral("Cancelamento"), QStringLiteral("Informe o motivo do cancelamento (obrigatório)"),
                             motivo) ||
      motivo.trimmed().isEmpty())
    return;
  FDQDetalhe->Edit();
  FDQDetalhe->FieldByName(QStringLiteral("cancelado")).SetAsString(QStringLiteral("S"));
  // Trimmed first and cut afterwards, so leading spaces do not use up the 50 characters: a reason
  // of 60 characters keeps its first 50.
  FDQDetalhe->FieldByName(QStringLiteral("motivoCancelamento")).SetAsString(motivo.trimmed().left(50));
  // When the post fails the method returns before the commit below.
  if (!GravarRegistro(*FDQDetalhe))
    return;
  TTransacao transacao(FDQDetalhe->Connection());
  transacao.commit();
}

// The numRps test looks at the item the grid is on, but AtribuirRPS receives the id of the
// document. The details are refreshed afterwards because the controller works on the connection,
// not through this dataset. The base class's OK comes last, after the numbering has run.
void TfmdServicos::Salvar()
{
  if (!ValidarServico())
    return;
  const QString id = IdServico();
  if (!id.isEmpty() && FDQDetalhe && FDQDetalhe->Active() && !FDQDetalhe->IsEmpty() &&
      FDQDetalhe->FieldByName(QStringLiteral("numRps")).IsNull()) {
    nfse::TControleNfse controle(FDQMestre->Connection());
    controle.SetPrestador(Empresa());
    controle.AtribuirRPS(id);
    FDQDetalhe->Refresh();
  }
  TfmdMestreDetalhe::BtnOkClick();
}

// Prints the RPS of the current item alone, identified by document and item number; with no item
// there is nothing to print.
void TfmdServicos::ImprimirItem()
{
  if (!FDQDetalhe || !FDQDetalhe->Active() || FDQDetalhe->IsEmpty())
    return;
  nfse::ImprimirRps(IdServico(), {FDQDetalhe->FieldByName(QStringLiteral("idItem")).AsString()});
}
