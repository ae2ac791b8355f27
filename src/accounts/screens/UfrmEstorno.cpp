#include "accounts/screens/UfrmEstorno.h"

#include "accounts/screens/ApoioTelasContas.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "finance/Estorno.h"
#include "finance/Financeiro.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace contas_telas;

TfrmEstorno::TfrmEstorno(QWidget *parent) : TfrmEstorno(parent, ConexaoFinanceiro()) {}

TfrmEstorno::TfrmEstorno(QWidget *parent, const QSqlDatabase &conexao) : QDialog(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("frmEstorno"));
  setWindowTitle(QStringLiteral("Estorno"));
  auto *raiz = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  raiz->addLayout(form);
  CamposDaConta(form, edtNome, edtParcela, edtQtdePar, edtDtVencimento, edtValor);
  edtHistorico = CampoConta(form, "edtHistorico", QStringLiteral("Histórico"), true);
  edtDtBaixa = CampoConta(form, "edtDtBaixa", QStringLiteral("Dt. Baixa"), true);
  edtMotivo = CampoConta(form, "edtMotivo", QStringLiteral("Motivo do Estorno"), false);
  edtMotivo->SetUpperCase(true);
  edtContaCaixa = CampoContaCaixa(form, QStringLiteral("Conta Caixa"));
  cbCaixa = ListaConta(form, "cbCaixa", QStringLiteral("Caixa"), {});
  // Sized to the texts the caller fills in, to a motive of the fifty characters kept and to the boxes.
  for (QLineEdit *e : std::initializer_list<QLineEdit *>{edtNome, edtParcela, edtQtdePar, edtDtVencimento, edtValor,
                                                         edtHistorico, edtDtBaixa, edtContaCaixa})
    LarguraDoTexto(e);
  LarguraDoTexto(edtMotivo, 50);
  LarguraDosItens(cbCaixa);
  BtnOk = BotaoConta(this, "BtnOk", QStringLiteral("Ok"));
  BtnCancel = BotaoConta(this, "BtnCancel", QStringLiteral("Cancelar"));
  LinhaBotoesConta(raiz, {BtnOk, BtnCancel});
  connect(BtnOk, &QPushButton::clicked, this, [this] { ProtegerConta(this, [this] { BtnOkClick(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(edtContaCaixa->Botao(), &QAction::triggered, this, [this] {
    ProtegerConta(this, [this] {
      QString escolha;
      PesquisarContaCaixa(fTipo == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D"), 2, escolha);
      edtContaCaixa->setText(escolha);
    });
  });
}

void TfrmEstorno::SetConta(qint64 idConta, const QString &tipo)
{
  fIdConta = idConta;
  fTipo = tipo;
}

void TfrmEstorno::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  ProtegerConta(this, [this] {
    PreencherCaixasOperador(cbCaixa, fConexao);
  });
  // The boxes came after the dialog was sized: it takes their width now, before it reaches the
  // screen, rather than on a later pass of the event loop.
  layout()->activate();
}

void TfrmEstorno::BtnOkClick()
{
  const QString contaCaixa = ContaCaixaExigida(this, edtContaCaixa);
  if (contaCaixa.isEmpty())
    return;
  const QString caixa = CaixaExigido(this, cbCaixa);
  if (caixa.isEmpty())
    return;
  const QString motivo = edtMotivo->text().trimmed();
  if (motivo.size() < 10) {
    Mensagem(QStringLiteral("O motivo do estorno deve conter no minimo 10 caracteres"), windowTitle(), MB_ICONINFORMATION);
    edtMotivo->setFocus();
    return;
  }
  if (!TControleCaixa::GetInstance(fConexao)->VerificarCaixa(caixa.toInt(), -1, true))
    return;
  if (Mensagem(QStringLiteral("Deseja dar ESTORNAR nessa conta?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TEstorno estorno(fConexao);
  estorno.SetDtEstorno(vz::Now());
  estorno.SetIdConta(fIdConta);
  estorno.SetIdOperador(IdOperadorLogado.toInt());
  estorno.SetIdCaixa(caixa.toInt());
  estorno.SetCodContasCaixa(contaCaixa);
  estorno.SetMotivo(motivo);
  {
    TTransacao t(fConexao);
    if (estorno.Estornar(false))
      t.commit();
  }
  RelerContasAbertas();
  accept();
}
