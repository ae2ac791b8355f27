/*
 * Runs the settlement dialog of a single account, from reading its row to committing the result.
 * ShowModal calls Carregar, which creates the TBaixa object and fills the fields, and the dialog
 * opens only if that worked. From then on the fields hold the state: calcular parses them into the
 * Currency members, derives the amount due and the change, and writes them back formatted. A new
 * payment date goes through TBaixa first and then into the fields. BtnOkClick copies the figures
 * into TBaixa and settles inside one transaction.
 */
#include "accounts/screens/UfrmBaixa.h"

#include "accounts/RegrasContas.h"
#include "accounts/screens/ApoioTelasContas.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "finance/Financeiro.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/BaseTela.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"
#include "reports/screens/UrptReciboConta.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace contas_telas;

namespace {

const Currency kMaximoBaixa = Currency::Parse(QStringLiteral("999999.99"));

} // namespace

TfrmBaixa::TfrmBaixa(QWidget *parent) : TfrmBaixa(parent, ConexaoFinanceiro()) {}

TfrmBaixa::TfrmBaixa(QWidget *parent, const QSqlDatabase &conexao) : QDialog(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("frmBaixa"));
  setWindowTitle(QStringLiteral("Baixa"));
  auto *raiz = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  raiz->addLayout(form);
  CamposDaConta(form, edtNome, edtParcela, edtQtdePar, edtDtVencimento, edtValor);
  edtDesconto = CampoConta(form, "edtDesconto", QStringLiteral("Desc. Dia (%)"), true);
  edtMulta = CampoConta(form, "edtMulta", QStringLiteral("Multa (%)"), true);
  edtJuros = CampoConta(form, "edtJuros", QStringLiteral("Juros Dia (%)"), true);
  edtDiasAtraso = new TEditEx(this);
  edtDiasAtraso->setObjectName(QStringLiteral("edtDiasAtraso"));
  edtDiasAtraso->SetReadOnlyEx(true);
  LabelDiasParaOPgto = new QLabel(QStringLiteral("Atraso (Dias)"), this);
  LabelDiasParaOPgto->setObjectName(QStringLiteral("LabelDiasParaOPgto"));
  form->addRow(LabelDiasParaOPgto, edtDiasAtraso);
  edtHistorico = CampoConta(form, "edtHistorico", QStringLiteral("Histórico"), false);
  edtHistorico->SetUpperCase(true);
  edtContaCaixa = CampoContaCaixa(form, QStringLiteral("Conta Caixa"));
  cbCaixa = ListaConta(form, "cbCaixa", QStringLiteral("Caixa"), {});
  cbTipoPag = ListaConta(form, "cbTipoPag", QStringLiteral("Tipo pag."), {});
  dtpPago = new TDateEditEx(this);
  dtpPago->setObjectName(QStringLiteral("dtpPago"));
  form->addRow(QStringLiteral("Data Pgto"), dtpPago);
  edtValDesconto = CampoConta(form, "edtValDesconto", QStringLiteral("Desconto($)"), false);
  edtValMulta = CampoConta(form, "edtValMulta", QStringLiteral("Multa"), false);
  edtValJuros = CampoConta(form, "edtValJuros", QStringLiteral("Juros"), false);
  edtValPagar = CampoConta(form, "edtValPagar", QStringLiteral("Val. Pagar"), true);
  edtValPago = CampoConta(form, "edtValPago", QStringLiteral("Valor Pago"), false);
  edtTroco = CampoConta(form, "edtTroco", QStringLiteral("Troco"), true);

  BtnOk = BotaoConta(this, "BtnOk", QStringLiteral("Ok"), QStringLiteral("Ok e Sair"));
  BtnCancel = BotaoConta(this, "BtnCancel", QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"));
  LinhaBotoesConta(raiz, {BtnOk, BtnCancel});

  connect(BtnOk, &QPushButton::clicked, this, [this] { Proteger([this] { BtnOkClick(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // editingFinished comes from Enter or loss of focus, not from setText, so calcular can rewrite
  // these fields without setting off SairValor again.
  for (TEditEx *e : {edtValDesconto, edtValMulta, edtValJuros, edtValPago, edtTroco})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { Proteger([this, e] { SairValor(e); }); });
  connect(dtpPago, &TDateEditEx::Change, this, [this] { Proteger([this] { dtpPagoChange(); }); });
  connect(edtContaCaixa->Botao(), &QAction::triggered, this, [this] {
    Proteger([this] {
      QString escolha;
      // Opened from elsewhere than the list, the account read gives the kind.
      PesquisarContaCaixa(fTipo, 2, escolha);
      edtContaCaixa->setText(escolha);
    });
  });
  BloquearComponentes(this, QStringLiteral("TfrmBaixa"));
}

TfrmBaixa::~TfrmBaixa() = default;

void TfrmBaixa::Proteger(const std::function<void()> &acao) { contas_telas::ProtegerConta(this, acao); }

// The flag becomes true only when Carregar returns true, so a load that throws cannot open the
// dialog. The 0 equals QDialog::Rejected, which means a caller cannot tell a refused account from
// a cancelled dialog. EncerrarLeitura runs on both outcomes, before exec starts waiting for the
// user.
int TfrmBaixa::ShowModal(const QString &idConta)
{
  bool carregada = false;
  Proteger([&] { carregada = Carregar(idConta); });
  EncerrarLeitura(fConexao);
  if (!carregada)
    return 0;
  return exec();
}

// Returns false after a message for an empty number, an unknown account or a status other than A;
// a failed query throws instead. baixa is created only past those checks. Its settings, due date
// and value, and the stored amounts in their members, must be in place before MostrarCalculados,
// MostrarDias and calcular run.
bool TfrmBaixa::Carregar(const QString &idConta)
{
  if (idConta.trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Por favor informe o número da conta"), windowTitle(), MB_ICONINFORMATION);
    return false;
  }
  cbTipoPag->clear();
  cbTipoPag->addItems(GetListaTiposPg(fConexao));
  PreencherCaixasOperador(cbCaixa, fConexao);

  QSqlQuery q(fConexao);
  q.prepare(QStringLiteral("SELECT c.*, p.razaoSocial, cx.descricao AS descContaCaixa FROM contas c "
                           "LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
                           "LEFT JOIN contas_caixa cx ON cx.codContasCaixa = c.codContasCaixa WHERE c.idConta = ?"));
  // Text that is not a number converts to 0, so it is looked up as account 0.
  q.addBindValue(idConta.trimmed().toLongLong());
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  if (!q.next()) {
    Mensagem(QStringLiteral("O número informado não foi encontrado."), windowTitle(), MB_ICONINFORMATION);
    return false;
  }
  const auto texto = [&](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
  const auto moeda = [&](const char *c) { return LerMoedaSql(q.value(QString::fromLatin1(c))); };
  if (texto("status") != QLatin1String("A")) {
    Mensagem(QStringLiteral("Esta conta não está em Aberto!"), windowTitle(), MB_ICONWARNING);
    return false;
  }
  conta = texto("idConta");
  fTipo = texto("tipo");
  fCodTipoPgLanc = texto("codTipoPgLanc");
  const bool receber = fTipo == QLatin1String("C");
  setWindowTitle(QStringLiteral("Baixa"));
  baixa = std::make_unique<TBaixa>(fConexao);
  baixa->SetIdOperador(IdOperadorLogado.toInt());
  baixa->SetIdConta(conta.toLongLong());
  if (receber)
    AplicarConfigReceber(*baixa, fConexao);
  baixa->SetDtBaixa(vz::Now());
  baixa->SetDtVencimento(q.value(QStringLiteral("dtVencimento")).toDate());
  baixa->SetValor(moeda("valor"));

  edtNome->setText(texto("razaoSocial"));
  edtParcela->setText(texto("parcela"));
  edtQtdePar->setText(texto("qtdeParcelas"));
  edtDtVencimento->setText(baixa->DtVencimento().toString(QStringLiteral("dd/MM/yyyy")));
  edtValor->setText(Moeda2(baixa->Valor()));
  // Amounts already stored on the account are kept apart from the fields, as the fixed base
  // MostrarCalculados adds to.
  fDescontoConta = moeda("valDesconto");
  fMultaConta = moeda("valMulta");
  fJurosConta = moeda("valJuros");
  // The marker is dropped here, and BtnOkClick hands the text of this field to SetHistorico, so
  // the settlement receives the history without it.
  edtHistorico->setText(texto("historico").remove(QStringLiteral("[PGCRED]")));
  const QString cod = texto("codContasCaixa");
  edtContaCaixa->setText(cod.isEmpty() ? SemContaCaixa() : u'[' + cod + QStringLiteral("] ") + texto("descContaCaixa"));
  cbTipoPag->setCurrentIndex(IndexOfCodigo(GetListaTiposPg(fConexao), texto("codTipoPg"), -1));
  // Comes after baixa, fTipo and the stored amounts are set, because a change of date leads into
  // dtpPagoChange, which uses them all.
  dtpPago->SetDate(QDateTime(vz::Today(), QTime(0, 0)));
  // These percentages are for display: no calculation here reads them back from the fields.
  if (receber) {
    edtMulta->setText(Moeda2(PercentualConfig(QStringLiteral("multa"), fConexao)));
    edtJuros->setText(Moeda2(PercentualConfig(QStringLiteral("juros"), fConexao)));
    edtDesconto->setText(Moeda2(PercentualConfig(QStringLiteral("desconto"), fConexao)));
  }
  MostrarCalculados();
  MostrarDias();
  calcular();
  return true;
}

// Starts from the stored amounts on each call, so repeated date changes do not pile up. With a
// stored fine of 2.00 and a calculated one of 3.50 the field shows 5.50; if a later date makes the
// calculated part 4.00, it shows 6.00 and not 9.50. Whatever was typed in the three fields is
// replaced.
void TfrmBaixa::MostrarCalculados()
{
  Currency d = fDescontoConta, m = fMultaConta, j = fJurosConta;
  if (fTipo == QLatin1String("C")) {
    d = d + Arredondar2(baixa->GetDesconto());
    m = m + Arredondar2(baixa->GetMulta());
    j = j + Arredondar2(baixa->GetJuros());
  }
  edtValDesconto->setText(Moeda2(d));
  edtValMulta->setText(Moeda2(m));
  edtValJuros->setText(Moeda2(j));
}

// The sign picks the label and the field shows the size: -3 gives "Atraso" 3, 0 gives "Atraso" 0
// and 5 gives "Antec." 5.
void TfrmBaixa::MostrarDias()
{
  const int d = baixa->GetDiasParaPgto(false);
  LabelDiasParaOPgto->setText(d < 1 ? QStringLiteral("Atraso (Dias)") : QStringLiteral("Antec. (Dias)"));
  edtDiasAtraso->setText(QString::number(d < 1 ? -d : d));
}

void TfrmBaixa::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // With fPagoSaldo the caller has already filled in the amount paid, so it must survive the
  // showing.
  if (!fPagoSaldo)
    edtValPago->setText(Moeda2({}));
  calcular();
  edtValPago->setFocus();
}

// With a value of 100.00, discount 5.00, fine 2.00 and interest 1.00 the amount due is 98.00.
// Paying 100.00 then gives a change of 2.00 in green, and paying 50.00 gives -48.00 in red. The
// members are only as fresh as the last call, so run it after any change to the fields.
void TfrmBaixa::calcular()
{
  valor = TextoParaValor(edtValor->text());
  desconto = TextoParaValor(edtValDesconto->text());
  multa = TextoParaValor(edtValMulta->text());
  juros = TextoParaValor(edtValJuros->text());
  valPago = TextoParaValor(edtValPago->text());
  valPagar = valor - desconto + multa + juros;
  troco = valPago - valPagar;
  edtValDesconto->setText(Moeda2(desconto));
  edtValMulta->setText(Moeda2(multa));
  edtValJuros->setText(Moeda2(juros));
  edtValPagar->setText(Moeda2(valPagar));
  edtTroco->setText(Moeda2(troco));
  QPalette p = edtTroco->palette();
  p.setColor(QPalette::Text, troco > Currency() ? QColor(Qt::darkGreen)
                             : troco < Currency() ? QColor(Qt::red) : palette().color(QPalette::Text));
  edtTroco->setPalette(p);
}

// Both limits are inclusive: 0 and 999999.99 pass. A refused value stays in its field for
// correction, and the totals are not recalculated here.
void TfrmBaixa::SairValor(TEditEx *edt)
{
  const Currency v = TextoParaValor(edt->text());
  if (v < Currency()) {
    Mensagem(QStringLiteral("O valor não pode ser menor que 0."), windowTitle(), MB_ICONERROR);
    edt->setFocus();
    return;
  }
  if (v > kMaximoBaixa) {
    Mensagem(QStringLiteral("O valor não pode ser maior que 999999,99."), windowTitle(), MB_ICONERROR);
    edt->setFocus();
    return;
  }
  calcular();
}

void TfrmBaixa::dtpPagoChange()
{
  // The signal can arrive before Carregar has created baixa.
  if (!baixa || !dtpPago->Date().isValid())
    return;
  // The date has to reach baixa first, since both Mostrar methods read from it; calcular then
  // picks up the rewritten fields.
  baixa->SetDtBaixa(QDateTime(dtpPago->Date().date(), vz::TimeNow()));
  MostrarDias();
  MostrarCalculados();
  calcular();
}

// The checks and the question come before the transaction, and each refusal returns with the
// dialog still open. Later errors are rethrown with the method name in front, after the open
// accounts are reread.
void TfrmBaixa::BtnOkClick()
{
  if (fBaixada)
    return;
  const QString contaCaixa = ContaCaixaExigida(this, edtContaCaixa);
  if (contaCaixa.isEmpty())
    return;
  calcular();
  if (valPago <= Currency()) {
    Mensagem(QStringLiteral("Conta não pode ser Baixa com valor Zero!"), windowTitle(), MB_ICONERROR);
    return;
  }
  const QString caixa = CaixaExigido(this, cbCaixa);
  if (caixa.isEmpty())
    return;
  if (!TControleCaixa::GetInstance(fConexao)->VerificarCaixa(caixa.toInt(), -1, true))
    return;
  if (Mensagem(QStringLiteral("Deseja dar BAIXA nessa conta?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  try {
    {
      // Has its own block so that the transaction is over before the receipt starts. An exception
      // inside leaves the block without reaching commit.
      TTransacao t(fConexao);
      // Of 98.00 due, a payment of 100.00 settles 98.00 and a payment of 50.00 settles 50.00.
      calcular();
      // The change goes back to the customer: only the amount due is settled.
      baixa->SetValBaixa(troco > Currency() ? valPagar : valPago);
      baixa->SetCodContasCaixa(contaCaixa);
      baixa->SetCodTipoPg(CodigoEscolhido(cbTipoPag));
      baixa->SetIdCaixa(caixa.toInt());
      baixa->SetDtBaixa(QDateTime(dtpPago->Date().date(), vz::TimeNow()));
      baixa->SetValDesconto(desconto);
      baixa->SetValJuros(juros);
      baixa->SetValMulta(multa);
      baixa->SetHistorico(edtHistorico->text());
      baixa->SetCodTipoPgLanc(fCodTipoPgLanc);
      if (!baixa->Baixar(true, false, fPagoSaldo))
        throw Exception(QStringLiteral("A conta não pode ser baixada"));
      // Stands before the commit, so an exception from it keeps the settlement from being
      // committed.
      RecusarJaBaixada(*baixa);
      t.commit();
    }
    // Set between the commit and the receipt: if printing throws, the account is already settled
    // and another press of Ok must return at once.
    fBaixada = true;
    TrptReciboConta recibo(this, fConexao);
    recibo.SetIdConta(conta);
    recibo.Execute();
    recibo.BtnPrintClick();
  } catch (const std::exception &e) {
    RelerContasAbertas();
    throw Exception(QStringLiteral("TfrmBaixa.BtnOkClick\r") + ExceptionMessage(e));
  }
  RelerContasAbertas();
  accept();
}
