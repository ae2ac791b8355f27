/*
 * Receives one payment against several open titles of a client. Choosing the client loads the
 * titles into fTitulos and the credit into its field; fTitulos is the working copy from which
 * Totais rebuilds the grid, the totals and the balance. Editing the total discount, fine or
 * interest spreads the new figure over the titles through RatearTotal. Lancar checks the fields,
 * hands the titles to ReceberTitulos inside a transaction, shows the receipt and loads the titles
 * again.
 */
#include "accounts/screens/UfrmCreditoDebito.h"
#include "accounts/screens/ControlesCaixa.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "data/blo/Diferenca.h"
#include "finance/Financeiro.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"
#include "reports/screens/UrptCreditoDebito.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace caixatela;

namespace {

const QString kTituloRecebimentos = u"Multiplos Recebimentos"_s;
// Settings group from which the constructor reads the last cash desk, cash account and payment
// form, and to which Lancar writes them. The keys on both sides must stay equal.
const QString kGrupo = u"frmCreditoDebito"_s;

// The data module's connection; none without it (the menu opened on its own).
QSqlDatabase Conexao() { return TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase(); }





QLineEdit *Campo(QWidget *pai, const QString &nome, bool soLeitura)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(soLeitura);
  e->setAlignment(Qt::AlignRight);
  return e;
}

} // namespace

// Lists and saved choices are read only when the data module exists, so the form can also be built
// without it. The signals are connected after the first Totais, so filling the fields here sets
// off no handler.
TfrmCreditoDebito::TfrmCreditoDebito(QWidget *parent) : TFormTela(parent)
{
  setObjectName(u"frmCreditoDebito"_s);
  setProperty("vzClasse", u"TfrmCreditoDebito"_s);
  setWindowTitle(kTituloRecebimentos);
  auto *lyt = new QVBoxLayout(this);
  auto *g = new QGridLayout;
  edtCliente = new QLineEdit(this);
  edtCliente->setObjectName(u"edtCliente"_s);
  edtCliente->setReadOnly(true);
  btnCliente = new QPushButton(u". . ."_s, this);
  btnCliente->setObjectName(u"btnCliente"_s);
  btnCliente->setToolTip(u"Lista de Clientes (C)"_s);
  g->addWidget(new QLabel(u"Cliente"_s, this), 0, 0);
  g->addWidget(edtCliente, 0, 1, 1, 4);
  g->addWidget(btnCliente, 0, 5);
  edtDebito = Campo(this, u"edtDebito"_s, true);
  edtCredito = Campo(this, u"edtCredito"_s, true);
  edtSaldo = Campo(this, u"edtSaldo"_s, true);
  g->addWidget(new QLabel(u"Débito"_s, this), 1, 0);
  g->addWidget(edtDebito, 1, 1);
  g->addWidget(new QLabel(u"Crédito"_s, this), 1, 2);
  g->addWidget(edtCredito, 1, 3);
  g->addWidget(new QLabel(u"Saldo"_s, this), 1, 4);
  g->addWidget(edtSaldo, 1, 5);
  cbCaixa = new TComboBoxEx2(this);
  cbCaixa->setObjectName(u"cbCaixa"_s);
  cbCaixa->SetAutoDrop(false);
  cbContaCaixa = new QLineEdit(this);
  cbContaCaixa->setObjectName(u"cbContaCaixa"_s);
  cbContaCaixa->setReadOnly(true);
  btnContaCaixa = new QPushButton(u"..."_s, this);
  btnContaCaixa->setObjectName(u"btnContaCaixa"_s);
  g->addWidget(new QLabel(u"Caixa"_s, this), 2, 0);
  g->addWidget(cbCaixa, 2, 1);
  g->addWidget(new QLabel(u"Contas Caixa"_s, this), 2, 2);
  g->addWidget(cbContaCaixa, 2, 3, 1, 2);
  g->addWidget(btnContaCaixa, 2, 5);
  edtDesconto = Campo(this, u"edtDesconto"_s, false);
  edtMulta = Campo(this, u"edtMulta"_s, false);
  edtJuros = Campo(this, u"edtJuros"_s, false);
  g->addWidget(new QLabel(u"Desconto $"_s, this), 3, 0);
  g->addWidget(edtDesconto, 3, 1);
  g->addWidget(new QLabel(u"Multa"_s, this), 3, 2);
  g->addWidget(edtMulta, 3, 3);
  g->addWidget(new QLabel(u"Juros"_s, this), 3, 4);
  g->addWidget(edtJuros, 3, 5);
  cbFormaPgto = new TComboBoxEx2(this);
  cbFormaPgto->setObjectName(u"cbFormaPgto"_s);
  cbFormaPgto->SetAutoDrop(false);
  edtValorPago = Campo(this, u"edtValorPago"_s, false);
  g->addWidget(new QLabel(u"Forma Pagamento"_s, this), 4, 0);
  g->addWidget(cbFormaPgto, 4, 1);
  g->addWidget(new QLabel(u"Valor Pago"_s, this), 4, 2);
  g->addWidget(edtValorPago, 4, 3);
  chkDataFixa = new QCheckBox(u"Usar Data Fixa"_s, this);
  chkDataFixa->setObjectName(u"chkDataFixa"_s);
  edtDataFixa = new QDateEdit(vz::Today(), this);
  edtDataFixa->setObjectName(u"edtDataFixa"_s);
  edtDataFixa->setDisplayFormat(u"dd/MM/yyyy"_s);
  g->addWidget(chkDataFixa, 5, 0);
  g->addWidget(edtDataFixa, 5, 1);
  g->addWidget(new QLabel(u"* Data para geração da conta de resto."_s, this), 5, 2, 1, 3);
  lyt->addLayout(g);

  // The amounts are text fields because the rows hold what Moeda has already formatted for
  // display. Calculations work on fTitulos and do not read the grid.
  zqTitulos.setObjectName(u"zqTitulos"_s);
  for (const auto &[nome, tipo] : QList<QPair<QString, QMetaType::Type>>{
           {u"IdConta"_s, QMetaType::LongLong}, {u"DtVencimento"_s, QMetaType::QDate}, {u"Valor"_s, QMetaType::QString},
           {u"Historico"_s, QMetaType::QString}, {u"vDesconto"_s, QMetaType::QString}, {u"vMulta"_s, QMetaType::QString},
           {u"vJuros"_s, QMetaType::QString}, {u"vPagar"_s, QMetaType::QString}, {u"codContasCaixa"_s, QMetaType::QString}})
    zqTitulos.AddField(nome, tipo);
  const QList<QPair<QString, QString>> legendas{{u"IdConta"_s, u"ID"_s},          {u"DtVencimento"_s, u"Dt. Vencimento"_s},
                                                {u"Valor"_s, u"Valor"_s},         {u"Historico"_s, u"Histórico"_s},
                                                {u"vDesconto"_s, u"Val. Desconto"_s}, {u"vMulta"_s, u"Val. Multa"_s},
                                                {u"vJuros"_s, u"Val. Juros"_s},   {u"vPagar"_s, u"Receber"_s}};
  for (const auto &[campo, legenda] : legendas)
    zqTitulos.SetFieldDefLabel(campo, legenda);
  zqTitulos.SetFieldDefVisible(u"codContasCaixa"_s, false);
  zqTitulos.CreateDataSet();
  grdTitulos = new TDBGridEx(this);
  grdTitulos->setObjectName(u"grdTitulos"_s);
  grdTitulos->setAlternatingRowColors(true);
  // Cells cannot be edited in place; the amounts of a title change through the three total fields.
  grdTitulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdTitulos->SetDataSet(&zqTitulos);
  lyt->addWidget(grdTitulos, 1);

  auto *botoes = new QHBoxLayout;
  btnLancar = new QPushButton(u"Lançar"_s, this);
  btnLancar->setObjectName(u"btnLancar"_s);
  btnSair = new QPushButton(u"Sair"_s, this);
  btnSair->setObjectName(u"btnSair"_s);
  botoes->addStretch();
  botoes->addWidget(btnLancar);
  botoes->addWidget(btnSair);
  lyt->addLayout(botoes);

  const QSqlDatabase con = Conexao();
  if (TDM1::Instancia()) {
    QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, con);
    // The first entry is dropped only when others follow it, so a list of one keeps its single
    // cash desk.
    if (caixas.size() > 1)
      caixas.removeFirst();
    cbCaixa->SetItems(caixas);
    cbFormaPgto->SetItems(GetListaTiposPg(con));
    cbCaixa->SetIndexByCode(GetConfig(kGrupo, u"cbCaixa"_s, 0, con).toString(), 0);
    cbFormaPgto->SetIndexByCode(GetConfig(kGrupo, u"cbFormaPgto"_s, 0, con).toString(), 0);
    // Only the code is saved in the settings, so no description follows the brackets until an
    // account is picked. Lancar reads the code back out of this text.
    cbContaCaixa->setText(u'[' + GetConfig(kGrupo, u"cbContaCaixa"_s, 0, con).toString() + u"] "_s);
    EncerrarLeitura(con);
  }
  // Filled before Totais, whose last step, Saldo, parses this field.
  edtCredito->setText(Moeda({}));
  Totais(false);

  // These totals are handled on leaving the field and not at each key, because a change may ask a
  // question and is spread over all the titles.
  for (QLineEdit *e : {edtDesconto, edtMulta, edtJuros})
    e->installEventFilter(this);
  connect(btnCliente, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherCliente(); }); });
  connect(btnContaCaixa, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      QString escolha;
      PesquisarContaCaixa(u"C"_s, 2, escolha);
      cbContaCaixa->setText(escolha);
    });
  });
  // setText emits this signal too, so the reset of the field at the end of Lancar also refreshes
  // the balance.
  connect(edtValorPago, &QLineEdit::textChanged, this, [this] { Saldo(); });
  connect(btnLancar, &QPushButton::clicked, this, [this] { Proteger([this] { Lancar(); }); });
  connect(btnSair, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmCreditoDebito::FormShow() { SetFocusSeguro(btnCliente); }

// Enter moves on to the next control, except on a push button, where returning false leaves the
// key to the button.
bool TfrmCreditoDebito::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && !qobject_cast<QPushButton *>(foco)) {
    focusNextChild();
    return true;
  }
  return false;
}

// SairTotal runs first and the event then goes on to the base class, so the field still gets its
// normal focus handling. An object that is not a QLineEdit casts to null and matches none of the
// three fields.
bool TfrmCreditoDebito::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::FocusOut)
    if (auto *e = qobject_cast<QLineEdit *>(objeto); e == edtDesconto || e == edtMulta || e == edtJuros)
      Proteger([this, e] { SairTotal(e); });
  return TFormTela::eventFilter(objeto, evento);
}

// The id is kept only in the text of the field: "[15] Name" stands for client 15. Text without a
// number converts to 0, which Lancar refuses.
int TfrmCreditoDebito::IdCliente() const { return CodigoTexto(edtCliente->text()).toInt(); }

// The client's text has to be set before CarregarTitulos, because IdCliente parses it. The cash
// account returns to the default text, which Lancar refuses, so choosing a client means picking a
// cash account again. Cancelling the list leaves the form as it was.
void TfrmCreditoDebito::EscolherCliente()
{
  TlstAuxiliar lista(this, Conexao());
  lista.setWindowTitle(u"Lista auxiliar de Clientes"_s);
  lista.zrqAuxiliar->SetSQLLines(
      {u"SELECT p.idPessoa AS ID, p.razaoSocial AS RazaoSocial, p.nomeFantasia AS NomeFantasia, p.cpfCnpj AS `CPF/CNPJ`, "
       "p.rgIe AS `RG/IE`, c.cidade AS Cidade, c.uf AS UF, p.bairro AS Bairro, p.logradouro AS Logradouro, "
       "p.numero AS Numero, p.complemento AS Complemento, p.cep AS Cep, p.tel AS Telefone, p.cel AS Celular, "
       "p.email AS Email, p.limiteCredito AS `Limite Crédito`"_s,
       u"FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"_s,
       u"WHERE p.tpCliente = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' "
       "OR p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%' OR p.bairro LIKE '%%' OR p.logradouro LIKE '%%' "
       "OR p.numero LIKE '%%' OR p.complemento LIKE '%%' OR p.tel LIKE '%%' OR p.cel LIKE '%%' OR p.email LIKE '%%')"_s,
       u"ORDER BY p.idPessoa"_s});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  edtCliente->setText(u'[' + lista.zrqAuxiliar->FieldByName(u"ID"_s).AsString() + u"] "_s +
                      lista.zrqAuxiliar->FieldByName(u"RazaoSocial"_s).AsString());
  fCpfCnpj = lista.zrqAuxiliar->FieldByName(u"CPF/CNPJ"_s).AsString();
  CarregarTitulos();
  cbContaCaixa->setText(u"[0] Padrão"_s);
  SetFocusSeguro(cbCaixa);
}

// Replaces fTitulos, and with it any discount, fine or interest spread by hand. The credit must be
// in its field before Totais runs, since the balance is computed from it. Charges are worked out
// for the present moment, even when a fixed date is ticked.
void TfrmCreditoDebito::CarregarTitulos()
{
  const QSqlDatabase con = Conexao();
  fTitulos = TitulosEmAberto(IdCliente(), vz::Now(), con);
  TDiferencaBlo dif(con);
  edtCredito->setText(Moeda(dif.GetSaldo(IdCliente())));
  EncerrarLeitura(con);
  Totais(true);
}

// Changes to fTitulos reach the grid only through this method, which builds the rows anew.
// std::as_const keeps the loop from detaching the shared Qt list.
void TfrmCreditoDebito::MostrarTitulos()
{
  zqTitulos.CreateDataSet();
  for (const TTituloReceber &t : std::as_const(fTitulos)) {
    zqTitulos.Append();
    zqTitulos.FieldByName(u"IdConta"_s).SetValue(t.IdConta);
    zqTitulos.FieldByName(u"DtVencimento"_s).SetValue(t.DtVencimento);
    zqTitulos.FieldByName(u"Valor"_s).SetValue(Moeda(t.Valor));
    zqTitulos.FieldByName(u"Historico"_s).SetValue(t.Historico);
    zqTitulos.FieldByName(u"vDesconto"_s).SetValue(Moeda(t.Desconto));
    zqTitulos.FieldByName(u"vMulta"_s).SetValue(Moeda(t.Multa));
    zqTitulos.FieldByName(u"vJuros"_s).SetValue(Moeda(t.Juros));
    zqTitulos.FieldByName(u"vPagar"_s).SetValue(Moeda(t.Pagar()));
    zqTitulos.FieldByName(u"codContasCaixa"_s).SetValue(t.CodContasCaixa);
    zqTitulos.Post();
  }
  // Appending leaves the cursor on the last row, so it goes back to the top; an empty set has no
  // row to go to.
  if (!zqTitulos.IsEmpty())
    zqTitulos.First();
}

// The parameter tells a fresh load from a redraw. Only a load decides which totals count as
// calculated by the system: a loaded fine of 12.00 sets fAutoMulta, one of 0.00 clears it. A
// redraw keeps the flags, and so the answers already given in SairTotal. It also undoes a rejected
// entry, as the fields are rewritten from fTitulos.
void TfrmCreditoDebito::Totais(bool carregando)
{
  MostrarTitulos();
  fTotais = SomarTitulos(fTitulos);
  edtDesconto->setText(Moeda(fTotais.Desconto));
  edtMulta->setText(Moeda(fTotais.Multa));
  edtJuros->setText(Moeda(fTotais.Juros));
  edtDebito->setText(Moeda(fTotais.Debito));
  if (carregando) {
    fAutoDesc = fTotais.Desconto > Currency();
    fAutoMulta = fTotais.Multa > Currency();
    fAutoJuros = fTotais.Juros > Currency();
  }
  Saldo();
}

// The balance is credit minus debit plus payment: 20.00 - 100.00 + 90.00 shows 10.00, and with a
// payment of 50.00 it shows -30.00. It runs on every change of the payment text, so input that
// does not parse yet leaves the last balance standing, while an empty field counts as zero.
void TfrmCreditoDebito::Saldo()
{
  Currency pago;
  if (!edtValorPago->text().trimmed().isEmpty() && !Currency::TryParse(edtValorPago->text().trimmed(), pago))
    return;
  edtSaldo->setText(Moeda(TextoParaValor(edtCredito->text()) - fTotais.Debito + pago));
}

// Takes a total typed by the user and spreads it over the titles. Text that does not parse is
// replaced by the current total, and without titles there is nothing to spread over.
void TfrmCreditoDebito::SairTotal(QLineEdit *campo)
{
  if (fTitulos.isEmpty())
    return;
  Currency digitado;
  if (!Currency::TryParse(campo->text().trimmed(), digitado)) {
    Totais(false);
    return;
  }
  struct TDef
  {
    QLineEdit *campo;
    Currency atual;
    bool *automatico;
    QString pergunta;
    TColunaRateio coluna;
  };
  const QList<TDef> defs{
      {edtDesconto, fTotais.Desconto, &fAutoDesc, u"Desconto calculado pelo sistema, deseja alterar esse valor?"_s, TColunaRateio::Desconto},
      {edtMulta, fTotais.Multa, &fAutoMulta, u"Multa calculada pelo sistema, deseja alterar esse valor?"_s, TColunaRateio::Multa},
      {edtJuros, fTotais.Juros, &fAutoJuros, u"Juros calculado pelo sistema, deseja alterar esse valor?"_s, TColunaRateio::Juros}};
  for (const TDef &d : defs) {
    if (d.campo != campo)
      continue;
    // Passing through a field without changing its amount asks nothing and leaves the titles
    // alone.
    if (digitado == d.atual)
      return;
    // The question comes only for a total calculated on loading, and only until the first yes,
    // which clears the flag. A fine loaded as 12.00 asks before it becomes 10.00, but a further
    // change to 8.00 goes straight through. A fine loaded as 0.00 never asks. Any other answer
    // puts the old total back.
    if (*d.automatico && Mensagem(d.pergunta, kTituloRecebimentos, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      Totais(false);
      return;
    }
    *d.automatico = false;
    try {
      RatearTotal(fTitulos, d.coluna, digitado);
    } catch (...) {
      // Puts the field and the grid back in step with fTitulos before the exception goes on to
      // Proteger.
      Totais(false);
      throw;
    }
    Totais(false);
  }
}

bool TfrmCreditoDebito::Recusar(const QString &texto, QWidget *foco)
{
  Mensagem(texto, kTituloRecebimentos, MB_ICONINFORMATION);
  if (foco)
    SetFocusSeguro(foco);
  return false;
}

// The cash desk is checked and the question asked before the other checks, so a refusal can still
// follow a yes. Nothing is written before the transaction opens, and the refusals made through
// Recusar put the focus on the control to correct.
void TfrmCreditoDebito::Lancar()
{
  const QSqlDatabase con = Conexao();
  if (cbCaixa->currentIndex() < 0) {
    Recusar(u"Selecione um caixa"_s, cbCaixa);
    return;
  }
  const int idCaixa = Codigo(cbCaixa).toInt();
  if (!TControleCaixa::GetInstance(con)->VerificarCaixa(idCaixa, -1, true))
    return;
  if (Mensagem(u"Deseja realizar o pagamento?"_s, kTituloRecebimentos, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (IdCliente() <= 0) {
    Recusar(u"Selecione um cliente"_s, btnCliente);
    return;
  }
  // An emptied field would settle with no cash account: the rows would vanish from the cash flow.
  const QString conta = CodigoTexto(cbContaCaixa->text());
  if (cbContaCaixa->text() == u"[0] Padrão"_s || conta.isEmpty()) {
    Recusar(u"Selecione uma conta caixa."_s, btnContaCaixa);
    return;
  }
  if (cbFormaPgto->currentIndex() < 0) {
    Recusar(u"Selecione uma forma de pagamento"_s, cbFormaPgto);
    return;
  }
  Currency pago;
  Currency::TryParse(edtValorPago->text().trimmed(), pago);
  const Currency credito = TextoParaValor(edtCredito->text());
  // A positive credit can pay on its own: 0.00 paid with 30.00 of credit makes 30.00 available and
  // passes. A negative one is not deducted here: 50.00 paid with -10.00 still counts as 50.00.
  const Currency disponivel = credito > Currency() ? pago + credito : pago;
  if (disponivel <= Currency()) {
    Recusar(u"Informe o valor pago"_s, edtValorPago);
    return;
  }
  // A debit of exactly zero passes; only discounts larger than the values plus charges are
  // refused.
  if (fTotais.Debito < Currency()) {
    Recusar(u"O desconto excede o Débito."_s, edtDesconto);
    return;
  }

  // Payment and credit travel separately, and the credit goes in as read, even when negative, not
  // as the sum in disponivel.
  TRecebimentoMultiplo r;
  r.IdPessoa = IdCliente();
  r.IdCaixa = idCaixa;
  r.CodContasCaixa = conta;
  r.CodTipoPg = Codigo(cbFormaPgto);
  bool ok = false;
  r.IdOperador = IdOperadorLogado.toInt(&ok);
  r.ValorPago = pago;
  r.Credito = credito;
  r.DtBaixa = vz::Now();
  // The fixed date applies to the account generated for the remainder and to the date on the
  // receipt; DtBaixa stays the present moment.
  if (chkDataFixa->isChecked())
    r.DtVencimentoResto = edtDataFixa->date();

  // The receipt's heading is taken from the fields now, because CarregarTitulos later rewrites the
  // credit and the balance. Its lines have to wait for the result of ReceberTitulos.
  TrptCreditoDebito recibo(this);
  recibo.Dados.fDtRecibo = chkDataFixa->isChecked() ? edtDataFixa->date() : vz::Today();
  recibo.Dados.fNomeCliente = SemCodigo(edtCliente->text());
  recibo.Dados.fCpfCnpjCliente = fCpfCnpj;
  recibo.Dados.fFormaPgto = cbFormaPgto->GetText().trimmed();
  const Currency saldo = TextoParaValor(edtSaldo->text());
  // Only a positive balance is printed as credit: 20.00 - 100.00 + 90.00 prints 10.00, while zero
  // or a remaining debt sets nothing.
  if (saldo > Currency())
    recibo.Dados.fCredito = saldo;
  try {
    TTransacao t(con);
    // The choices are saved on the same connection and inside the same transaction as the
    // receipts, so they are committed together with them.
    SetConfig(kGrupo, u"cbCaixa"_s, Codigo(cbCaixa), con, false);
    SetConfig(kGrupo, u"cbContaCaixa"_s, conta, con, false);
    SetConfig(kGrupo, u"cbFormaPgto"_s, Codigo(cbFormaPgto), con, false);
    const TResultadoRecebimento res = ReceberTitulos(r, fTitulos, con);
    t.commit();
    for (const TLinhaReciboMultiplo &l : res.Linhas) {
      // Each line is handed over with std::move, so the receipt owns it and c must not be used
      // afterwards.
      auto c = std::make_unique<TContaRecCredDeb>();
      c->SetNumero(l.Numero);
      c->SetHistorico(l.Historico);
      c->SetDtVenci(l.DtVencimento);
      c->SetValor(l.Valor);
      c->SetDtPgto(l.DtPagamento);
      c->SetValorPago(l.ValorPago);
      recibo.AdicionarConta(std::move(c));
    }
  } catch (const std::exception &e) {
    // Returning here skips the receipt and the reload, so the entered values stay on the form for
    // another try.
    Mensagem(ExceptionMessage(e), kTituloRecebimentos, MB_ICONERROR);
    return;
  }
  recibo.exec();
  // The change of text runs Saldo with the old totals; CarregarTitulos then brings the titles
  // still open and the new credit, so the next payment does not start from the list just received.
  edtValorPago->setText(u"0"_s);
  CarregarTitulos();
}
