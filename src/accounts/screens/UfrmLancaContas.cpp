#include "accounts/screens/UfrmLancaContas.h"

#include "accounts/screens/ApoioTelasContas.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "finance/Financeiro.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace contas_telas;

namespace {

const Currency kMaximoLancamento = Currency::Parse(QStringLiteral("999999.99"));
const Currency kMaximoParcela = Currency::Parse(QStringLiteral("999999.999"));

QString TituloLancamento(bool receber)
{
  return receber ? QStringLiteral("Lançamento de contas a RECEBER") : QStringLiteral("Lançamento de contas a PAGAR");
}

} // namespace

TfrmLancaContas::TfrmLancaContas(QWidget *parent) : TfrmLancaContas(parent, ConexaoFinanceiro()) {}

TfrmLancaContas::TfrmLancaContas(QWidget *parent, const QSqlDatabase &conexao) : QDialog(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("frmLancaContas"));
  auto *raiz = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  raiz->addLayout(form);
  dtpBase = new TDateEditEx(this);
  dtpBase->setObjectName(QStringLiteral("dtpBase"));
  LDtBase = new QLabel(QStringLiteral("Data Base"), this);
  LDtBase->setObjectName(QStringLiteral("LDtBase"));
  form->addRow(LDtBase, dtpBase);
  edtHistorico = CampoConta(form, "edtHistorico", QStringLiteral("Histórico"), false);
  edtHistorico->SetUpperCase(true);
  edtValorPar = CampoConta(form, "edtValorPar", QStringLiteral("Valor da Parcela"), false);
  cbTipoPg = ListaConta(form, "cbTipoPg", QStringLiteral("Tipo Pagamento"), {});
  edtContaCaixa = CampoContaCaixa(form, QStringLiteral("Conta Caixa"));
  edtCodPessoa = new TEditEx(this);
  edtCodPessoa->setObjectName(QStringLiteral("edtCodPessoa"));
  edtCodPessoa->SetReadOnlyEx(true);
  edtNomePessoa = new TEditEx(this);
  edtNomePessoa->setObjectName(QStringLiteral("edtNomePessoa"));
  edtNomePessoa->SetReadOnlyEx(true);
  btnPessoa = BotaoConta(this, "btnPessoa", QStringLiteral(". . ."));
  form->addRow(QStringLiteral("Pessoa"), LinhaControlesConta(this, {edtCodPessoa, edtNomePessoa, btnPessoa}));
  edtEntrada = CampoConta(form, "edtEntrada", QStringLiteral("Entrada"), false);
  seQtdeParcelas = new TSpinEditEx(this);
  seQtdeParcelas->setObjectName(QStringLiteral("seQtdeParcelas"));
  seQtdeParcelas->setRange(0, 999);
  form->addRow(QStringLiteral("Qtde. Par."), seQtdeParcelas);
  seIntervalo = new TSpinEditEx(this);
  seIntervalo->setObjectName(QStringLiteral("seIntervalo"));
  seIntervalo->setRange(0, 9999);
  form->addRow(QStringLiteral("Int. (Dias)"), seIntervalo);
  edtCentroCusto = new TEditEx(this);
  edtCentroCusto->setObjectName(QStringLiteral("edtCentroCusto"));
  edtCentroCusto->SetReadOnlyEx(true);
  btnCentroCusto = BotaoConta(this, "btnCentroCusto", QStringLiteral(". . ."));
  form->addRow(QStringLiteral("Centro de Custo"), LinhaControlesConta(this, {edtCentroCusto, btnCentroCusto}));
  cbCaixa = ListaConta(form, "cbCaixa", QStringLiteral("Caixa"), {});

  BtnOk = BotaoConta(this, "BtnOk", QStringLiteral("Ok"), QStringLiteral("Ok e Sair"));
  BtnCancel = BotaoConta(this, "BtnCancel", QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"));
  LinhaBotoesConta(raiz, {BtnOk, BtnCancel});

  connect(BtnOk, &QPushButton::clicked, this, [this] { Proteger([this] { BtnOkClick(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnPessoa, &QPushButton::clicked, this, [this] { Proteger([this] { btnPessoaClick(); }); });
  connect(btnCentroCusto, &QPushButton::clicked, this, [this] { Proteger([this] { btnCentroCustoClick(); }); });
  connect(edtContaCaixa->Botao(), &QAction::triggered, this, [this] {
    Proteger([this] {
      QString escolha;
      PesquisarContaCaixa(TipoContaAtual == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D"), 2, escolha);
      edtContaCaixa->setText(escolha);
    });
  });
  connect(edtEntrada, &QLineEdit::textChanged, this, [this] { Proteger([this] { edtEntradaChange(); }); });
  for (TEditEx *e : {edtValorPar, edtEntrada})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { Proteger([this, e] { SairValor(e); }); });
  connect(seQtdeParcelas, &QSpinBox::valueChanged, this, [this](int v) {
    if (v < 0)
      seQtdeParcelas->setValue(0);
  });

  setWindowTitle(TituloLancamento(TipoContaAtual == QLatin1String("C")));
  Proteger([this] { Preparar(); });
}

TfrmLancaContas::~TfrmLancaContas() = default;

void TfrmLancaContas::Proteger(const std::function<void()> &acao) { ProtegerConta(this, acao); }

void TfrmLancaContas::Preparar()
{
  dtpBase->SetDate(QDateTime(vz::Today(), QTime(0, 0)));
  edtCodPessoa->clear();
  edtNomePessoa->clear();
  edtEntrada->setText(Moeda2({}));
  seQtdeParcelas->setValue(0);
  seIntervalo->setValue(30);
  edtValorPar->setText(Moeda2({}));
  edtContaCaixa->setText(SemContaCaixa());
  edtCentroCusto->setText(QStringLiteral("[0] NENHUM"));
  edtHistorico->clear();
  Contas = std::make_unique<TLancamento>(fConexao);
  cbTipoPg->clear();
  cbTipoPg->addItems(GetListaTiposPg(fConexao));
  cbTipoPg->setCurrentIndex(cbTipoPg->count() > 0 ? 0 : -1);
  PreencherCaixasOperador(cbCaixa, fConexao);
}

void TfrmLancaContas::SetConfig(int IdPessoa, const QString &Nome, const QString &historico, Currency Valor, TTipoConta Tipo,
                                bool ValorFixo, bool PermitirParcelas)
{
  TipoContaAtual = LetraTipoConta(Tipo);
  cbTipoPg->clear();
  cbTipoPg->addItems(GetListaTiposPg(fConexao));
  cbTipoPg->setCurrentIndex(cbTipoPg->count() > 0 ? 0 : -1);
  EncerrarLeitura(fConexao);
  setWindowTitle(TituloLancamento(Tipo == TTipoConta::tcCredito));
  edtCodPessoa->setText(QString::number(IdPessoa));
  edtNomePessoa->setText(Nome);
  btnPessoa->setEnabled(false);
  edtEntrada->setText(Moeda2(Valor));
  edtEntrada->SetReadOnlyEx(ValorFixo);
  edtEntrada->setFocusPolicy(ValorFixo ? Qt::StrongFocus : Qt::ClickFocus);
  dtpBase->setEnabled(ValorFixo);
  dtpBase->setFocusPolicy(ValorFixo ? Qt::StrongFocus : Qt::ClickFocus);
  for (QWidget *w : {static_cast<QWidget *>(seQtdeParcelas), static_cast<QWidget *>(seIntervalo),
                     static_cast<QWidget *>(edtValorPar)}) {
    w->setEnabled(PermitirParcelas);
    w->setFocusPolicy(PermitirParcelas ? Qt::StrongFocus : Qt::NoFocus);
  }
  seQtdeParcelas->setValue(0);
  seIntervalo->setValue(0);
  edtValorPar->setText(Moeda2({}));
  edtHistorico->setText(historico);
}

void TfrmLancaContas::keyPressEvent(QKeyEvent *e)
{
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // The focus leaving an amount checks it before the launch.
    BtnOk->setFocus();
    BtnOk->click();
    return;
  case Qt::Key_Escape: BtnCancel->click(); return;
  default: QDialog::keyPressEvent(e);
  }
}

void TfrmLancaContas::btnPessoaClick()
{
  const bool receber = TipoContaAtual == QLatin1String("C");
  TlstAuxiliar lista(this, fConexao);
  if (receber) {
    lista.setWindowTitle(QStringLiteral("Lista auxiliar de Clientes"));
    lista.zrqAuxiliar->SetSQLLines(
        {QStringLiteral("SELECT p.idPessoa AS `Id. Cliente`, p.razaoSocial AS Nome, p.cpfCnpj AS CPF, "
                        "p.diaVencimento AS `Dia Vencimento`, c.cidade AS Cidade, c.uf AS UF"),
         QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
         QStringLiteral("WHERE p.tpCliente = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.cpfCnpj LIKE '%%' "
                        "OR c.cidade LIKE '%%' OR c.uf LIKE '%%')"),
         QStringLiteral("ORDER BY Nome")});
  } else {
    lista.setWindowTitle(QStringLiteral("Lista auxiliar de Fornecedores"));
    lista.zrqAuxiliar->SetSQLLines(
        {QStringLiteral("SELECT p.idPessoa AS `Id. Fornecedor`, p.razaoSocial AS Nome, p.cpfCnpj AS CNPJ, "
                        "c.cidade AS Cidade, c.uf AS UF"),
         QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
         QStringLiteral("WHERE p.tpFornecedor = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.cpfCnpj LIKE "
                        "'%%' OR c.cidade LIKE '%%' OR c.uf LIKE '%%')"),
         QStringLiteral("ORDER BY Nome")});
  }
  lista.Open();
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
    edtCodPessoa->setText(lista.zrqAuxiliar->Fields(0).AsString());
    edtNomePessoa->setText(lista.zrqAuxiliar->FieldByName(QStringLiteral("Nome")).AsString());
    if (receber)
      diaVencimento = lista.zrqAuxiliar->FieldByName(QStringLiteral("Dia Vencimento")).AsInteger();
  }
  edtEntrada->setFocus();
}

void TfrmLancaContas::btnCentroCustoClick()
{
  TlstAuxiliar lista(this, fConexao);
  lista.setWindowTitle(QStringLiteral("Lista Auxiliar de Centro de Custo"));
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT * FROM (SELECT 0 AS ID, 'Nenhum' AS `Descrição` UNION ALL "
                      "SELECT idCentroCusto, descricao FROM centro_custo) cc"),
       QStringLiteral("WHERE cc.ID LIKE '%%' OR cc.`Descrição` LIKE '%%'"), QStringLiteral("ORDER BY cc.ID")});
  lista.Open();
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    edtCentroCusto->setText(u'[' + lista.zrqAuxiliar->Fields(0).AsString() + QStringLiteral("] ") +
                            lista.zrqAuxiliar->Fields(1).AsString());
}

void TfrmLancaContas::edtEntradaChange()
{
  if (TextoParaValor(edtEntrada->text()) <= Currency()) {
    LDtBase->setText(QStringLiteral("Venci. 1ª Parcela"));
    seQtdeParcelas->setValue(1);
  } else {
    LDtBase->setText(QStringLiteral("Venci. da Entrada"));
    seQtdeParcelas->setValue(0);
  }
}

void TfrmLancaContas::SairValor(TEditEx *edt)
{
  const Currency v = TextoParaValor(edt->text());
  if (v < Currency()) {
    Mensagem(QStringLiteral("O valor não pode ser menor que 0."), windowTitle(), MB_ICONERROR);
    edt->setFocus();
  } else if (v > kMaximoLancamento) {
    Mensagem(QStringLiteral("O valor não pode ser maior que 999999,99."), windowTitle(), MB_ICONERROR);
    edt->setFocus();
  }
}

bool TfrmLancaContas::Recusar(const QString &mensagem, QWidget *foco)
{
  Mensagem(mensagem, windowTitle(), MB_ICONINFORMATION);
  foco->setFocus();
  return false;
}

void TfrmLancaContas::BtnOkClick()
{
  // A second press while the dialog closes would post the accounts twice.
  if (fLancado)
    return;
  const Currency entrada = TextoParaValor(edtEntrada->text());
  const Currency parcela = TextoParaValor(edtValorPar->text());
  const int qtde = seQtdeParcelas->value();
  if (entrada == Currency() && qtde == 0) {
    Recusar(QStringLiteral("Informe a quantidade de parcelas para fazer o lançamento."), seQtdeParcelas);
    return;
  }
  if (entrada > kMaximoLancamento) {
    Recusar(QStringLiteral("O valor da entrada deve ser menor que 1.000.000,00"), edtEntrada);
    return;
  }
  if (parcela > kMaximoParcela) {
    Recusar(QStringLiteral("Valor da parcela fora do tamanho permitido."), edtValorPar);
    return;
  }
  if (entrada == Currency() && parcela == Currency()) {
    Recusar(QStringLiteral("Informe algum valor para geração da conta."), edtEntrada);
    return;
  }
  if (edtCodPessoa->text().trimmed().isEmpty()) {
    Recusar(QStringLiteral("Escolha um cliente."), btnPessoa);
    return;
  }
  const QString caixa = CodigoEscolhido(cbCaixa);
  if (caixa.isEmpty()) {
    Recusar(QStringLiteral("Selecione um caixa."), cbCaixa);
    return;
  }
  const QString contaCaixa = GetCodigo(edtContaCaixa->text());
  if (contaCaixa.isEmpty()) {
    Recusar(QStringLiteral("Selecione o Cod. de Conta do Caixa!"), edtContaCaixa);
    return;
  }
  if (!TControleCaixa::GetInstance(fConexao)->VerificarCaixa(caixa.toInt(), -1, true))
    return;

  const bool receber = TipoContaAtual == QLatin1String("C");
  try {
    TTransacao t(fConexao);
    Contas->LimparContador();
    Contas->SetTipo(receber ? TTipoConta::tcCredito : TTipoConta::tcDebito);
    Contas->SetDiaVencimento(receber ? diaVencimento : 0);
    Contas->SetOrigem(financeiro::TTipoOrigem::toSem);
    Contas->SetIdOperador(IdOperadorLogado.toInt());
    Contas->SetIdPessoa(edtCodPessoa->text().trimmed().toInt());
    Contas->SetQtdeParcelas(qtde);
    Contas->SetHistorico(edtHistorico->text());
    Contas->SetDtLancamento(vz::Now());
    Contas->SetCodContasCaixa(contaCaixa);
    Contas->SetCodTipoPgLanc(CodigoEscolhido(cbTipoPg));
    Contas->SetCodTipoPg(CodigoEscolhido(cbTipoPg));
    Contas->SetIdCaixa(caixa.toInt());
    Contas->SetIdCentroCusto(GetCodigo(edtCentroCusto->text()).toInt());
    if (entrada > Currency()) {
      Contas->SetValor(entrada);
      Contas->SetDtVencimento(dtpBase->Date().date());
      Contas->SetParcela(0);
      Contas->Lancar(TStatusConta::scAberto, false);
    }
    if (parcela > Currency() && qtde > 0) {
      Contas->SetValor(parcela);
      Contas->LancarParcelas(QDateTime(dtpBase->Date().date(), QTime(0, 0)), seIntervalo->value(), true);
    }
    t.commit();
    fLancado = true;
  } catch (...) {
    RelerContasAbertas();
    throw;
  }
  RelerContasAbertas();
  accept();
}
