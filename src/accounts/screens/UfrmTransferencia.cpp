/*
 * Lets the operator move an amount from one cash box to another. The constructor builds two equal
 * groups, origin and destination, each with a box and a read-only account filled by a search.
 * OkESair validates the choices, checks both boxes, asks for confirmation and only then calls
 * TransferirEntreCaixas. The dialog closes as accepted only after that call returns; a refusal, a
 * "no" or an exception leaves it open with the entries intact.
 */
#include "accounts/screens/UfrmTransferencia.h"
#include "accounts/screens/ControlesCaixa.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "finance/Financeiro.h"
#include "finance/LivroCaixa.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/ui/UtilControles.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace caixatela;

namespace {

const QString kTituloTransferencia = u"Transferência"_s;
// The code in brackets matters: ContaEscolhida treats 0 as no account, so this text counts as not
// chosen.
const QString kSemContaTransferencia = u"[0] Selecione uma Conta do Caixa"_s;



// True once the field holds a real account code. Both an empty code and the 0 of the initial text
// are rejected.
bool ContaEscolhida(const QLineEdit *ed)
{
  const QString c = CodigoTexto(ed->text());
  return !c.isEmpty() && c != u"0"_s;
}

} // namespace

TfrmTransferencia::TfrmTransferencia(QWidget *parent) : QDialog(parent)
{
  setObjectName(u"frmTransferencia"_s);
  setWindowTitle(kTituloTransferencia);
  setProperty("TopicoAjuda", 102);
  const QSqlDatabase &con = ConexaoFinanceiro();
  QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, con);
  // A list of several boxes loses its first entry; a list of one is kept, so the combos do not end
  // up empty.
  if (caixas.size() > 1)
    caixas.removeFirst();
  auto *lyt = new QVBoxLayout(this);
  // Combo, field and button are references to the member pointers, so each call assigns one side's
  // members. The suffix keeps object names distinct, as in cbCaixaOrigem and cbCaixaDestino.
  auto grupo = [&](const QString &titulo, const QString &sufixo, TComboBoxEx2 *&cb, QLineEdit *&conta, QPushButton *&botao) {
    auto *g = new QGroupBox(titulo, this);
    auto *f = new QFormLayout(g);
    cb = new TComboBoxEx2(g);
    cb->setObjectName(u"cbCaixa"_s + sufixo);
    cb->SetAutoDrop(false);
    cb->SetItems(caixas);
    cb->SetItemIndex(-1);
    f->addRow(u"Caixa"_s, cb);
    auto *linha = new QWidget(g);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    conta = new QLineEdit(kSemContaTransferencia, linha);
    conta->setObjectName(u"edtConta"_s + sufixo);
    conta->setReadOnly(true);
    botao = new QPushButton(u"..."_s, linha);
    botao->setObjectName(u"btnConta"_s + sufixo);
    h->addWidget(conta, 1);
    h->addWidget(botao);
    f->addRow(u"Conta do Caixa"_s, linha);
    lyt->addWidget(g);
  };
  grupo(u"Origem"_s, u"Origem"_s, cbCaixaOrigem, edtContaOrigem, btnContaOrigem);
  grupo(u"Destino"_s, u"Destino"_s, cbCaixaDestino, edtContaDestino, btnContaDestino);
  auto *f = new QFormLayout;
  cbTipoPg = new TComboBoxEx2(this);
  cbTipoPg->setObjectName(u"cbTipoPg"_s);
  cbTipoPg->SetAutoDrop(false);
  cbTipoPg->SetItems(GetListaTiposPg(con));
  cbTipoPg->SetItemIndex(-1);
  f->addRow(u"Tipo Pagamento"_s, cbTipoPg);
  edtValor = new TEditNumericEx(this);
  edtValor->setObjectName(u"edtValor"_s);
  // Ten characters are just enough for 999.999,99 with its separators, the limit that OkESair
  // enforces.
  edtValor->setMaxLength(10);
  f->addRow(u"Valor"_s, edtValor);
  lyt->addLayout(f);
  auto *botoes = new QHBoxLayout;
  BtnOk = new QPushButton(u"Ok e Sair"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnSair = new QPushButton(u"Sair"_s, this);
  BtnSair->setObjectName(u"BtnSair"_s);
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnSair);
  lyt->addLayout(botoes);

  // A search that ends without a choice leaves the account already shown. The connections below
  // copy this lambda, because it is local and the clicks come after the constructor has returned.
  auto escolher = [this](QLineEdit *conta, const QString &tipo) {
    QString escolha;
    PesquisarContaCaixa(tipo, 1, escolha);
    if (!escolha.isEmpty())
      conta->setText(escolha);
  };
  // The origin searches accounts of type D and the destination those of type C, since money leaves
  // the first and enters the second.
  connect(btnContaOrigem, &QPushButton::clicked, this, [this, escolher] { escolher(edtContaOrigem, u"D"_s); });
  connect(btnContaDestino, &QPushButton::clicked, this, [this, escolher] { escolher(edtContaDestino, u"C"_s); });
  connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
  // Errors are caught here because an exception must not travel through Qt's signal delivery. The
  // accept in OkESair is skipped then, so the operator can try again.
  connect(BtnOk, &QPushButton::clicked, this, [this] {
    try {
      OkESair();
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), kTituloTransferencia, MB_ICONERROR);
    }
  });
}

bool TfrmTransferencia::Recusar(const QString &texto, QWidget *foco)
{
  Mensagem(texto, kTituloTransferencia, MB_ICONINFORMATION);
  SetFocusSeguro(foco);
  return false;
}

// Each check reports the first problem, puts the focus on the control to correct and stops. The
// transfer is the last step before closing.
void TfrmTransferencia::OkESair()
{
  if (cbCaixaOrigem->currentIndex() < 0) {
    Recusar(u"Selecione um caixa de Origem"_s, cbCaixaOrigem);
    return;
  }
  if (!ContaEscolhida(edtContaOrigem)) {
    Recusar(u"Selecione uma conta do caixa de Origem."_s, btnContaOrigem);
    return;
  }
  if (cbCaixaDestino->currentIndex() < 0) {
    Recusar(u"Selecione um caixa de Destino."_s, cbCaixaDestino);
    return;
  }
  if (!ContaEscolhida(edtContaDestino)) {
    Recusar(u"Selecione uma conta do caixa de Destino."_s, btnContaDestino);
    return;
  }
  if (cbTipoPg->currentIndex() < 0) {
    Recusar(u"Selecione um tipo de pagamento."_s, cbTipoPg);
    return;
  }
  const int origem = Codigo(cbCaixaOrigem).toInt();
  const int destino = Codigo(cbCaixaDestino).toInt();
  // The ids are compared, not the combo positions or the captions.
  if (origem == destino) {
    Recusar(u"O caixa de Origem e Destino devem ser diferentes."_s, cbCaixaDestino);
    return;
  }
  const Currency valor = TextoParaValor(edtValor->text());
  // Raw currency units are ten-thousandths, so 9999999900 stands for 999,999.99.
  if (valor > Currency::FromRaw(9999999900)) {
    Recusar(u"O valor transferido deve ser menor que 999.999,99"_s, edtValor);
    return;
  }
  if (valor <= Currency()) {
    Recusar(u"O valor transferido deve ser maior que zero."_s, edtValor);
    return;
  }
  const QSqlDatabase &con = ConexaoFinanceiro();
  TControleCaixa *controle = TControleCaixa::GetInstance(con);
  // The destination is checked only if the origin passes, so at most one of the two boxes is
  // refused at a time.
  if (!controle->VerificarCaixa(origem, -1, true) || !controle->VerificarCaixa(destino, -1, true))
    return;
  // The record is filled before the question because the message shows its box names; answering no
  // just discards it.
  TTransferenciaCaixa t;
  t.IdOrigem = origem;
  t.NomeOrigem = cbCaixaOrigem->GetText().trimmed();
  t.ContaOrigem = CodigoTexto(edtContaOrigem->text());
  t.IdDestino = destino;
  t.NomeDestino = cbCaixaDestino->GetText().trimmed();
  t.ContaDestino = CodigoTexto(edtContaDestino->text());
  t.CodTipoPg = Codigo(cbTipoPg);
  t.Valor = valor;
  bool ok = false;
  t.Operador = IdOperadorLogado.toInt(&ok);
  if (Mensagem(u"Esta opção irá transferir "_s + FormatarValor(valor, ffCurrency, 2) + u"\rORIGEM:  "_s + t.NomeOrigem +
                   u"\rDESTINO: "_s + t.NomeDestino + u"\r\rdeseja continuar?"_s,
               kTituloTransferencia, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // If this throws, accept is not reached and the slot shows the error.
  TransferirEntreCaixas(t, con);
  accept();
}
