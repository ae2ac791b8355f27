/*
 * Edits one payable or receivable account, and the list of extra items that belong to it, on
 * datasets owned by the shared data module. Bound editors write straight into the current row,
 * while cash account, payment type and cash box are plain controls that FormCreate loads from the
 * row and Salvar writes back. TipoContaAtual decides which kind of account is on screen. In both
 * forms Salvar checks the input first and then hands the row to the base form's BtnOkClick. Item
 * lines find their account through the dataset's MasterSource.
 */
#include "accounts/screens/UfchContas.h"

#include "accounts/screens/ApoioTelasContas.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "finance/Baixa.h"
#include "finance/Financeiro.h"
#include "finance/SqlFinanceiro.h"
#include "accounts/RegrasContas.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>

using namespace contas_telas;

namespace {

// Both sides of the comparison in VerificarAlteracao are turned into text with this format, so
// fractions of a second do not count as a change.
const QString kFormatoAlteracao = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Throws when there is no data module, so the constructor can use the dataset without testing it.
TDataSet *ContasDoModulo()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchContas: o módulo de dados não foi criado."));
  return dm->zqContas;
}

} // namespace

TfchContas::TfchContas(QWidget *parent) : TfchBase(parent)
{
  setObjectName(QStringLiteral("fchContas"));
  fDs = ContasDoModulo();
  // Shown from the joined tables, never written into the account.
  for (const char *c : {"Nome", "nomeFantasia", "Contatos", "ContaCaixa", "CentroCusto", "BancoBoleto"})
    fDs->SetFieldDefInUpdate(QString::fromLatin1(c), false);
  DBENumReg->SetDataSet(fDs);
  DBENumReg->SetDataField(QStringLiteral("idConta"));
  // These helpers create and bind an editor but do not place it, because many of the fields share
  // a form row with others.
  const auto campo = [this](const char *nome, const char *coluna, bool somenteLeitura) {
    auto *ed = new TDBEditEx(pnlDados);
    ed->setObjectName(QString::fromLatin1(nome));
    ed->SetDataSet(fDs);
    ed->SetDataField(QString::fromLatin1(coluna));
    ed->SetUpperCase(false);
    if (somenteLeitura)
      ed->SetReadOnlyEx(true);
    return ed;
  };
  const auto data = [this](const char *nome, const char *coluna, bool hora) {
    auto *ed = new TDBDateEditEx(pnlDados);
    ed->setObjectName(QString::fromLatin1(nome));
    ed->SetExibirHora(hora);
    ed->SetDataSet(fDs);
    ed->SetDataField(QString::fromLatin1(coluna));
    return ed;
  };
  const auto valor = [&](const char *nome, const char *coluna) {
    TDBEditEx *ed = campo(nome, coluna, false);
    ed->SetDecimais(2);
    ed->SetMaxValue(999999.99);
    return ed;
  };
  dbeNome = campo("dbeNome", "Nome", true);
  btnCliente = new TBotaoTela(QStringLiteral("btnCliente"), QStringLiteral(". . ."), QStringLiteral("Pessoa"), pnlDados);
  lytDados->addRow(QStringLiteral("Nome"), LinhaControlesConta(pnlDados, {dbeNome, btnCliente}));
  dbeTpOrigem = campo("dbeTpOrigem", "tpOrigem", true);
  dbeIdOrigem = campo("dbeIdOrigem", "idOrigem", true);
  lytDados->addRow(QStringLiteral("Tp. Origem"), LinhaControlesConta(pnlDados, {dbeTpOrigem, new QLabel(QStringLiteral("Id. Origem")), dbeIdOrigem}));
  dbeHistorico = campo("dbeHistorico", "historico", false);
  dbeHistorico->SetUpperCase(true);
  lytDados->addRow(QStringLiteral("Histórico"), dbeHistorico);
  dbeDtExtorno = campo("dbeDtExtorno", "dtExtorno", true);
  dbeMotivoExtorno = campo("dbeMotivoExtorno", "motivoExtorno", true);
  lytDados->addRow(QStringLiteral("Dt. Estorno"),
                   LinhaControlesConta(pnlDados, {dbeDtExtorno, new QLabel(QStringLiteral("Motivo do Estorno")), dbeMotivoExtorno}));
  dbeDtCancelamento = campo("dbeDtCancelamento", "dtCancelamento", true);
  dbeMotivoCancelamento = campo("dbeMotivoCancelamento", "motivoCancelamento", true);
  lytDados->addRow(QStringLiteral("Dt. Cancel."), LinhaControlesConta(pnlDados, {dbeDtCancelamento,
                                                                         new QLabel(QStringLiteral("Motivo do Cancelamento")),
                                                                         dbeMotivoCancelamento}));
  edtContaCaixa = CampoContaCaixa(lytDados, QStringLiteral("Conta Caixa"));
  // The rights table names the cash-account box so.
  edtContaCaixa->setObjectName(QStringLiteral("cbContaCaixa"));
  cbTipoPg = ListaConta(lytDados, "cbTipoPg", QStringLiteral("Forma de Pagamento"), {});
  cbCaixa = ListaConta(lytDados, "cbCaixa", QStringLiteral("Caixa"), {});
  dbeCentroCusto = campo("dbeCentroCusto", "CentroCusto", true);
  btnCentroCusto = new TBotaoTela(QStringLiteral("btnCentroCusto"), QStringLiteral(". . ."), QStringLiteral("Centro de Custo"), pnlDados);
  lytDados->addRow(QStringLiteral("Centro Custo"), LinhaControlesConta(pnlDados, {dbeCentroCusto, btnCentroCusto}));
  dbeParcela = campo("dbeParcela", "parcela", false);
  dbeQtdeParcelas = campo("dbeQtdeParcelas", "qtdeParcelas", false);
  lytDados->addRow(QStringLiteral("Parcela"),
                   LinhaControlesConta(pnlDados, {dbeParcela, new QLabel(QStringLiteral("Qtde. Parcelas")), dbeQtdeParcelas}));
  dbeValor = valor("dbeValor", "valor");
  // Only the account's amount gets a lower limit here; discount, fine and interest are given just
  // the upper one.
  dbeValor->SetMinValue(0.01);
  lytDados->addRow(QStringLiteral("Valor"), dbeValor);
  dbeDtLancamento = data("dbeDtLancamento", "dtLancamento", true);
  lytDados->addRow(QStringLiteral("Dt. Lançamen."), dbeDtLancamento);
  dbeDtVencimento = data("dbeDtVencimento", "dtVencimento", false);
  dbeDtPrevisao = data("dbeDtPrevisao", "dtPrevisao", false);
  lytDados->addRow(QStringLiteral("Dt. Vencimento"),
                   LinhaControlesConta(pnlDados, {dbeDtVencimento, new QLabel(QStringLiteral("Dt. Previsão")), dbeDtPrevisao}));
  dbeDesconto = valor("dbeDesconto", "valDesconto");
  dbeMulta = valor("dbeMulta", "valMulta");
  dbeJuros = valor("dbeJuros", "valJuros");
  dbeTaxa = campo("dbeTaxa", "valTaxa", true);
  lytDados->addRow(QStringLiteral("Desconto"),
                   LinhaControlesConta(pnlDados, {dbeDesconto, new QLabel(QStringLiteral("Multa")), dbeMulta,
                                         new QLabel(QStringLiteral("Juros")), dbeJuros, new QLabel(QStringLiteral("Taxa Cartão")),
                                         dbeTaxa}));
  dbeDtBaixa = campo("dbeDtBaixa", "dtBaixa", true);
  dbeValBaixa = campo("dbeValBaixa", "valBaixa", true);
  lytDados->addRow(QStringLiteral("Dt. Pago"),
                   LinhaControlesConta(pnlDados, {dbeDtBaixa, new QLabel(QStringLiteral("Valor Pago")), dbeValBaixa}));
  dbeBancoBoleto = campo("dbeBancoBoleto", "BancoBoleto", true);
  lytDados->addRow(QStringLiteral("Banco do Boleto"), dbeBancoBoleto);
  dbeDtAlteracao = campo("dbeDtAlteracao", "dtUltimaAlteracao", true);
  lytDados->addRow(QStringLiteral("Dt. Alteração"), dbeDtAlteracao);
  dbmObs = new TDBMemoEx(pnlDados);
  dbmObs->setObjectName(QStringLiteral("dbmObs"));
  dbmObs->SetDataSet(fDs);
  dbmObs->SetDataField(QStringLiteral("obs"));
  lytDados->addRow(QStringLiteral("Obs"), dbmObs);
  btnRecalcularValor = new TBotaoTela(QStringLiteral("btnRecalcularValor"), QStringLiteral("Recalcular Valor"),
                                      QStringLiteral("Recalcular Valor"), lcBotoes);
  // Position 1 makes this the second item of the button row. The cast relies on lcBotoes being
  // laid out by a QHBoxLayout.
  static_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(1, btnRecalcularValor);

  for (TBotaoTela *b : {btnCliente, btnCentroCusto, btnRecalcularValor})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  btnCliente->SetOnClick([this] { btnClienteClick(); });
  btnCentroCusto->SetOnClick([this] { btnCentroCustoClick(); });
  btnRecalcularValor->SetOnClick([this] { btnRecalcularValorClick(); });
  connect(edtContaCaixa->Botao(), &QAction::triggered, this,
          [this] { Proteger([this] { edtContaCaixaPropertiesButtonClick(); }); });
  BtnOk->SetOnClick([this] { Salvar(); });
}

// Guards the code that writes fields. Salvar and the recalculation stop when it is false; the
// person and cost-centre lookups still open but leave the row alone.
bool TfchContas::Editando() const
{
  return fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert;
}

// The pick lists are filled before the base FormCreate runs, because NovoRegistro, called from
// there for a new account, selects the first payment type and would find an empty list otherwise.
void TfchContas::FormCreate()
{
  FDQMestre = fDs;
  const QSqlDatabase con = fDs->Connection();
  const QString cod = fDs->FieldByName(QStringLiteral("codContasCaixa")).AsString();
  // Joins code and name into one text such as "[12] Banco", the form from which Salvar takes the
  // code again.
  edtContaCaixa->setText(cod.isEmpty() ? SemContaCaixa()
                                       : u'[' + cod + QStringLiteral("] ") + fDs->FieldByName(QStringLiteral("ContaCaixa")).AsString());
  const QStringList tipos = GetListaTiposPg(con);
  cbTipoPg->addItems(tipos);
  // A payment type that is not in the list leaves the combo without a selection, and Salvar then
  // asks for one.
  cbTipoPg->setCurrentIndex(IndexOfCodigo(tipos, fDs->FieldByName(QStringLiteral("codTipoPg")).AsString(), -1));
  const QStringList caixas = CaixasOperador(con);
  cbCaixa->addItems(caixas);
  // Unlike the payment type, a box that is not found falls back to the first of the operator's
  // boxes. Only an empty list gives -1, and Salvar then refuses for want of a box.
  cbCaixa->setCurrentIndex(IndexOfCodigo(caixas, fDs->FieldByName(QStringLiteral("idCaixa")).AsString(), caixas.isEmpty() ? -1 : 0));
  const QString status = fDs->FieldByName(QStringLiteral("status")).AsString();
  // Salvar sets the status to "A" on each save, so a paid or cancelled account must not get there.
  // Disabling the button is what stops it, as Salvar tests BtnOk first.
  if (status == QLatin1String("P") || status == QLatin1String("C")) {
    BtnOk->setEnabled(false);
    btnRecalcularValor->setEnabled(false);
  }
  // The base then runs NovoRegistro for a new account.
  TfchBase::FormCreate();
  EncerrarLeitura(con);
}

// Only the defaults the operator should see are set here. Type, status and cash box go into the
// row in Salvar.
void TfchContas::NovoRegistro()
{
  fDs->FieldByName(QStringLiteral("dtLancamento")).SetValue(vz::Now());
  if (cbTipoPg->count() > 0)
    cbTipoPg->setCurrentIndex(0);
}

void TfchContas::FormShow()
{
  // Anything other than "C" is treated as payable, the same rule Salvar uses when it writes tipo.
  setWindowTitle(TipoContaAtual == QLatin1String("C") ? QStringLiteral("Ficha de contas a RECEBER")
                                                      : QStringLiteral("Ficha de contas a PAGAR"));
  // The rights are applied by now: without the launch-date right an amount changes only on the
  // day the account was launched.
  if (State == TDataSetState::dsEdit && !dbeDtLancamento->isEnabled() &&
      fDs->FieldByName(QStringLiteral("dtLancamento")).AsDateTime().date() != vz::Today())
    dbeValor->setEnabled(false);
}

// Moves the due date and folds the resulting discount, fine and interest into the amount. The
// change stays in the row being edited until Salvar stores it.
void TfchContas::btnRecalcularValorClick()
{
  // Editando is also true for an insert, so a new account has to be excluded separately.
  if (fDs->State() == TDataSetState::dsInsert || !Editando())
    return;
  QDate nova;
  QString resposta = vz::Today().toString(QStringLiteral("dd/MM/yyyy"));
  // Asks until the text is a real date or the operator cancels. The last answer stays in resposta,
  // so a mistyped date, such as the 31st of February, comes back for correction.
  for (;;) {
    if (!Dialogos().InputTexto(QStringLiteral("Data de vencimento"), QStringLiteral("Informe a nova data de vencimento"), resposta))
      return;
    nova = QDate::fromString(resposta.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (nova.isValid())
      break;
  }
  const QDate atual = fDs->FieldByName(QStringLiteral("dtVencimento")).AsDateTime().date();
  if (nova == atual) {
    Mensagem(QStringLiteral("A nova data de vencimento é igual a data de vencimento atual."), windowTitle(), MB_ICONERROR);
    return;
  }
  TBaixa baixa(fDs->Connection());
  baixa.SetIdOperador(IdOperadorLogado.toInt());
  baixa.SetIdConta(fDs->FieldByName(QStringLiteral("idConta")).AsInteger());
  AplicarConfigReceber(baixa, fDs->Connection());
  // The new due date plays the part of the settlement date and the current one stays the due date,
  // so the charges are those of settling the account on the new day.
  baixa.SetDtBaixa(QDateTime(nova, QTime(0, 0)));
  baixa.SetDtVencimento(atual);
  const Currency valor = fDs->FieldByName(QStringLiteral("valor")).AsCurrency();
  baixa.SetValor(valor);
  fDs->FieldByName(QStringLiteral("dtVencimento")).SetValue(nova);
  fDs->FieldByName(QStringLiteral("dtPrevisao")).SetValue(nova);
  // With an amount of 100,00, no discount, a fine of 2,00 and interest of 1,50, the new amount is
  // 103,50. The fields valDesconto, valMulta and valJuros are not touched, since the charges are
  // now part of the amount.
  fDs->FieldByName(QStringLiteral("valor")).SetAsCurrency(valor - baixa.GetDesconto() + baixa.GetMulta() + baixa.GetJuros());
}

// Compares the account's last-change stamp in the database with the one the row was loaded with. A
// difference means that the account was saved elsewhere since, and going on would overwrite that
// work. A new account has nothing to compare.
bool TfchContas::VerificarAlteracao()
{
  if (fDs->State() == TDataSetState::dsInsert)
    return true;
  QSqlQuery q = financeiro::Executar(fDs->Connection(), QStringLiteral("SELECT dtUltimaAlteracao FROM contas WHERE idConta = ?"),
                                      {fDs->FieldByName(QStringLiteral("idConta")).AsInteger()});
  // An account no longer found in the table does not stop the save here.
  if (!q.next())
    return true;
  const QString banco = q.value(0).toDateTime().toString(kFormatoAlteracao);
  EncerrarLeitura(q, fDs->Connection());
  const TField &f = fDs->FieldByName(QStringLiteral("dtUltimaAlteracao"));
  // OldValue is needed because Salvar puts the current time into this field. After a save that did
  // not complete, the field's present value would differ from the database although nobody else
  // had changed the account. Two empty stamps compare as equal.
  if (banco == f.OldValue().toDateTime().toString(kFormatoAlteracao))
    return true;
  Mensagem(QStringLiteral("Esta conta foi alterada em outro computador, portanto, operação será cancelada."), windowTitle(),
           MB_ICONINFORMATION);
  return false;
}

// The result is always false, for callers that return it directly; Salvar returns nothing and
// casts it away.
bool TfchContas::Recusar(const QString &mensagem, QWidget *foco)
{
  Mensagem(mensagem, windowTitle(), MB_ICONINFORMATION);
  if (foco)
    Focar(foco);
  return false;
}

// Runs every check before it writes its own fields, so a refusal leaves type, status, codes and
// the change stamp as they were. A refusal keeps the dialog open for correction, but a change made
// elsewhere closes it, because the values on screen are then out of date.
void TfchContas::Salvar()
{
  if (!BtnOk->Ativo() || !Editando())
    return;
  // Taking the focus away from the current editor lets it hand its text to the row before the
  // checks read it.
  SetFocusSeguro(BtnOk);
  if (!VerificarAlteracao()) {
    close();
    return;
  }
  if (cbTipoPg->currentIndex() < 0)
    return void(Recusar(QStringLiteral("Selecione um tipo de pagamento."), cbTipoPg));
  const QString contaCaixa = GetCodigo(edtContaCaixa->text());
  if (contaCaixa.isEmpty())
    return void(Recusar(QStringLiteral("Selecione uma conta do caixa."), edtContaCaixa));
  const QString caixa = CodigoEscolhido(cbCaixa);
  if (caixa.isEmpty())
    return void(Recusar(QStringLiteral("Selecione um caixa."), cbCaixa));
  // A date counts as missing when it is null, invalid or before 1900, so the year 1899 is refused
  // and 1900 accepted.
  const auto vazia = [this](const char *c) {
    const TField &f = fDs->FieldByName(QString::fromLatin1(c));
    return f.IsNull() || !f.AsDateTime().isValid() || f.AsDateTime().date().year() < 1900;
  };
  if (vazia("dtLancamento"))
    return void(Recusar(QStringLiteral("Informa da data e a hora do lançamento"), dbeDtLancamento));
  if (vazia("dtVencimento"))
    return void(Recusar(QStringLiteral("Informa da data do vencimento"), dbeDtVencimento));
  // Comes after the plain field checks because it can put questions to the operator. A negative
  // answer ends the save but leaves the dialog open.
  if (!TControleCaixa::GetInstance(fDs->Connection())->VerificarCaixa(caixa.toInt(), -1, true))
    return;
  // Again after the questions: another station may have saved while they were open.
  if (!VerificarAlteracao()) {
    close();
    return;
  }
  const auto gravar = [this](const char *c, const QVariant &v) { fDs->FieldByName(QString::fromLatin1(c)).SetValue(v); };
  gravar("tipo", TipoContaAtual == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D"));
  gravar("caixaLancamento", IdOperadorLogado.toInt());
  gravar("idCaixa", caixa.toInt());
  gravar("status", QStringLiteral("A"));
  // The payment type goes into both columns, so each save of an open account makes the two equal.
  gravar("codTipoPgLanc", CodigoEscolhido(cbTipoPg));
  gravar("codTipoPg", CodigoEscolhido(cbTipoPg));
  gravar("dtUltimaAlteracao", vz::Now());
  gravar("codContasCaixa", contaCaixa);
  // The constructor keeps this column out of the update; it is set so that the open row shows the
  // name that goes with the new code.
  gravar("ContaCaixa", RemoverCodigo(edtContaCaixa->text()).trimmed());
  // The expected date follows the due date only when it was left empty; a date the operator typed
  // is kept.
  if (fDs->FieldByName(QStringLiteral("dtPrevisao")).IsNull())
    gravar("dtPrevisao", fDs->FieldByName(QStringLiteral("dtVencimento")).Value());
  BtnOkClick();
}

// Lets the operator pick a person from an auxiliary list. The aliases ID and Razão Social in the
// query are the names read back below, so they must change together.
void TfchContas::btnClienteClick()
{
  TlstAuxiliar lista(this, fDs->Connection());
  lista.setWindowTitle(QStringLiteral("Lista Auxiliar de Clientes"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS `Razão Social`, p.nomeFantasia AS `Nome Fantasia`, "
                      "c.cidade AS Cidade, c.uf AS UF"),
       QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
       QStringLiteral("WHERE p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' OR c.cidade LIKE '%%' "
                      "OR c.uf LIKE '%%'"),
       QStringLiteral("ORDER BY p.razaoSocial")});
  lista.Open();
  // An accepted list may still be empty, so a current row is required before its fields are read.
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty() && Editando()) {
    // idPessoa is what the account stores; Nome only refreshes the name shown, as the constructor
    // leaves it out of the update.
    fDs->FieldByName(QStringLiteral("idPessoa")).SetValue(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).Value());
    fDs->FieldByName(QStringLiteral("Nome")).SetValue(lista.zrqAuxiliar->FieldByName(QStringLiteral("Razão Social")).Value());
  }
}

// Works like the person lookup: the id is stored, while the description is only shown and must
// keep the alias used in the query.
void TfchContas::btnCentroCustoClick()
{
  TlstAuxiliar lista(this, fDs->Connection());
  lista.setWindowTitle(QStringLiteral("Lista Auxiliar de Centro de Custo"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT idCentroCusto AS ID, descricao AS `Descrição`"),
                                  QStringLiteral("FROM centro_custo"),
                                  QStringLiteral("WHERE idCentroCusto LIKE '%%' OR descricao LIKE '%%'"),
                                  QStringLiteral("ORDER BY idCentroCusto")});
  lista.Open();
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty() && Editando()) {
    fDs->FieldByName(QStringLiteral("idCentroCusto")).SetValue(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).Value());
    fDs->FieldByName(QStringLiteral("CentroCusto")).SetValue(lista.zrqAuxiliar->FieldByName(QStringLiteral("Descrição")).Value());
  }
}

// Only the text of the box changes here. The row receives the code and the name when Salvar reads
// them from that text.
void TfchContas::edtContaCaixaPropertiesButtonClick()
{
  QString escolha;
  PesquisarContaCaixa(TipoContaAtual == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D"), 2, escolha);
  edtContaCaixa->setText(escolha);
}

// ---------------------------------------------------------------------------------------------

TlstDescriminacao::TlstDescriminacao(QWidget *parent) : TlstBase(parent)
{
  setObjectName(QStringLiteral("lstDescriminacao"));
  setWindowTitle(QStringLiteral("Lista de Adicionais"));
  Ficha = TClasseForm::De<TfchDescriminacao>();
  // Without a data module the list is built with no dataset, which is why FormShow tests
  // FDQMestre; the item form throws instead.
  if (TDM1 *dm = TDM1::Instancia()) {
    FDQMestre = dm->zqDescriminacao;
    FDQMestre->SetFieldDefVisible(QStringLiteral("idConta"), false);
    cxGrid1DBTableView1->SetDataSet(dm->zqDescriminacao);
    DefinirColunas({{QStringLiteral("idItem"), QStringLiteral("Item")},
                    {QStringLiteral("nome"), QStringLiteral("Descrição")},
                    {QStringLiteral("qtde"), QStringLiteral("Qtde")},
                    {QStringLiteral("valUn"), QStringLiteral("Val. Un")},
                    {QStringLiteral("vTotal"), QStringLiteral("Total")}});
  }
}

void TlstDescriminacao::FormShow()
{
  // An item set that is already open is left as it is, not read again.
  if (FDQMestre && !FDQMestre->Active()) {
    FDQMestre->Open();
    EncerrarLeitura(FDQMestre->Connection());
  }
  TlstBase::FormShow();
}

namespace {

// Next item number, shared by all instances of the item form. The constructor sets it,
// NovoRegistro can only raise it, and ProximoItem hands it out.
int gProximoItem = 1;

} // namespace

TfchDescriminacao::TfchDescriminacao(QWidget *parent) : TfchBase(parent)
{
  setObjectName(QStringLiteral("fchDescriminacao"));
  setWindowTitle(QStringLiteral("Ficha de Adicionais"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchDescriminacao: o módulo de dados não foi criado."));
  fDs = dm->zqDescriminacao;
  DBENumReg->SetDataSet(fDs);
  DBENumReg->SetDataField(QStringLiteral("idItem"));
  const auto campo = [this](const char *nome, const char *coluna, const QString &legenda) {
    auto *ed = new TDBEditEx(pnlDados);
    ed->setObjectName(QString::fromLatin1(nome));
    ed->SetDataSet(fDs);
    ed->SetDataField(QString::fromLatin1(coluna));
    lytDados->addRow(legenda, ed);
    return ed;
  };
  dbeNome = campo("dbeNome", "nome", QStringLiteral("Descrição"));
  dbeNome->setMaxLength(50);
  dbeQtde = campo("dbeQtde", "qtde", QStringLiteral("Qtde"));
  dbeValUn = campo("dbeValUn", "valUn", QStringLiteral("Val. Un"));
  dbeTotal = campo("dbeTotal", "vTotal", QStringLiteral("Total"));
  dbeTotal->SetReadOnlyEx(true);
  for (TDBEditEx *e : {dbeQtde, dbeValUn}) {
    e->SetDecimais(3);
    // Only digits and the decimal comma can be typed, as in "2,5", so neither a sign nor a
    // thousands point gets in. The editor owns its validator.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
    connect(e, &QLineEdit::editingFinished, this, [this] { Proteger([this] { CalcularTotal(); }); });
  }
  // A plain assignment, since NovoRegistro never lowers the number: a higher one left from another
  // account would otherwise carry over to this one.
  gProximoItem = ProximoDoBanco();
  EncerrarLeitura(fDs->Connection());
  BtnOk->SetOnClick([this] { Salvar(); });
}

int TfchDescriminacao::ProximoItem() { return gProximoItem; }

// Gives the highest item number of the account plus one: items 1, 2 and 5 give 6, so gaps are not
// filled. An account without items gives 1, and without a master dataset the query looks for
// account 0.
int TfchDescriminacao::ProximoDoBanco() const
{
  TDataSet *mestre = fDs->MasterSource();
  QSqlQuery q = financeiro::Executar(fDs->Connection(),
                                      QStringLiteral("SELECT COALESCE(MAX(idItem), 0) + 1 FROM descriminacao WHERE idConta = ?"),
                                      {mestre ? mestre->FieldByName(QStringLiteral("idConta")).AsInteger() : 0});
  return q.next() ? q.value(0).toInt() : 1;
}

// Runs for a new line and once more from Salvar, so it must be repeatable. It adds nothing itself:
// with 4 held and 4 from the database the line stays 4, and if another station has meanwhile saved
// item 4, it becomes 5.
void TfchDescriminacao::NovoRegistro()
{
  // After a saved line the account's highest item is one more: the number grows by one.
  gProximoItem = std::max(gProximoItem, ProximoDoBanco());
  TDataSet *mestre = fDs->MasterSource();
  fDs->FieldByName(QStringLiteral("idConta")).SetValue(mestre ? mestre->FieldByName(QStringLiteral("idConta")).Value() : QVariant());
  fDs->FieldByName(QStringLiteral("idItem")).SetValue(gProximoItem);
}

// Quantity times unit price, so 2,5 at 10,00 gives 25,00. The total's editor is read-only, which
// leaves this method to keep vTotal in step with the two factors.
void TfchDescriminacao::CalcularTotal()
{
  // Leaving an editor also brings control here while the row is only being viewed, and then it
  // must not be written.
  if (fDs->State() != TDataSetState::dsEdit && fDs->State() != TDataSetState::dsInsert)
    return;
  // From the editors: the one being left may not have written its text into the row yet.
  const Currency total = TextoParaValor(dbeQtde->text()) * TextoParaValor(dbeValUn->text());
  fDs->FieldByName(QStringLiteral("vTotal")).SetAsCurrency(total);
}

void TfchDescriminacao::Salvar()
{
  if (!BtnOk->Ativo())
    return;
  SetFocusSeguro(BtnOk);
  // Calculated again here so that the zero test below sees the texts as they stand now, whether or
  // not the last editor has reported its change.
  CalcularTotal();
  if (fDs->FieldByName(QStringLiteral("nome")).AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Digite a Descrição do Adicional!"), windowTitle(), MB_ICONERROR);
    Focar(dbeNome);
    return;
  }
  // Either factor being zero or empty makes the total zero, so this one test covers both; the
  // focus goes to the quantity, the first of the two.
  if (fDs->FieldByName(QStringLiteral("vTotal")).AsCurrency() == Currency()) {
    Mensagem(QStringLiteral("Digite o Valor do Adicional!"), windowTitle(), MB_ICONERROR);
    Focar(dbeQtde);
    return;
  }
  // Read again at the save: another station may have added a line to the account meanwhile.
  if (fDs->State() == TDataSetState::dsInsert)
    NovoRegistro();
  BtnOkClick();
}
