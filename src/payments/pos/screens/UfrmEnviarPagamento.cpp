/*
 * Sends one payment request to the fiscal validator and collects the card data that belongs to it.
 * The caller sets fFormaPgto and fTipoEnvio before exec; showing the dialog copies the line to the
 * fields and starts a short timer that sends the request. In integrated POS mode a second timer
 * polls until the validator returns the card data, which goes straight into the line. In the other
 * mode the operator types the data, and OK checks it and writes it back. BtnOk stays disabled
 * until the request, or the poll, has succeeded, and cancelling clears the line's payment id.
 */
#include "payments/pos/screens/UfrmEnviarPagamento.h"

#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/Sat.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "payments/pos/MaquinetaPOS.h"
#include "payments/pos/screens/UfrmSelecionaMaquinaPOS.h"
#include "data/DtoFormaPgto.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Looked for inside the reply text to decide whether a payment id can be read. If the wording of
// the reply and this text drift apart, the id field stays empty and a manual OK is refused.
const QString kMsgEnviado = QStringLiteral("Pagamento enviado com sucesso");

// Makes a named line edit that turns typed text into capitals. Values set by code keep their case,
// because textEdited fires on user edits alone; for the same reason the setText inside the handler
// does not call it again.
QLineEdit *EditEnvioPagamento(QWidget *pai, const QString &nome, bool somenteLeitura = false)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(somenteLeitura);
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
    if (t != t.toUpper())
    {
      // setText moves the cursor to the end, so its position is put back; otherwise typing in the
      // middle of a text would jump.
      const int c = e->cursorPosition();
      e->setText(t.toUpper());
      e->setCursorPosition(c);
    }
  });
  return e;
}

} // namespace

// Builds the form and the two timers; nothing is sent until the dialog is shown. The window flags
// leave out the close button, so leaving goes through OK, Cancelar or the keyboard.
TfrmEnviarPagamento::TfrmEnviarPagamento(sat::ISat *sat, QWidget *parent, const QSqlDatabase &conexao)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), fSat(sat), fConexao(conexao)
{
  setObjectName(QStringLiteral("frmEnviarPagamento"));
  setWindowTitle(QStringLiteral("Enviar Pagamento"));
  // Without a valid connection from the caller, the settings and the machine choice use the shared
  // one.
  if (!fConexao.isValid())
    fConexao = TConnectionFactory::GetInstance();

  auto *lay = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  EditIdPagamento = EditEnvioPagamento(this, QStringLiteral("EditIdPagamento"), true);
  edtCodigoAutorizacao = EditEnvioPagamento(this, QStringLiteral("edtCodigoAutorizacao"));
  seParcelas = new QSpinBox(this);
  seParcelas->setObjectName(QStringLiteral("seParcelas"));
  // The spin box clamps what it is given: a line with 0 instalments shows 1, and a manual OK then
  // writes that 1 back.
  seParcelas->setRange(1, 48);
  seParcelas->setValue(1);
  edtInstituicaoFinanceira = EditEnvioPagamento(this, QStringLiteral("edtInstituicaoFinanceira"), true);
  edtDonoCartao = EditEnvioPagamento(this, QStringLiteral("edtDonoCartao"));
  edtUltimosQuatroDigitos = EditEnvioPagamento(this, QStringLiteral("edtUltimosQuatroDigitos"));
  edtUltimosQuatroDigitos->setMaxLength(4);
  edtBin = EditEnvioPagamento(this, QStringLiteral("edtBin"));
  medtDataExpiracao = new QLineEdit(this);
  medtDataExpiracao->setObjectName(QStringLiteral("medtDataExpiracao"));
  // With this mask an empty field still returns "/" as its text, which ValidarCampos has to allow
  // for.
  medtDataExpiracao->setInputMask(QStringLiteral("99/99;_"));
  edtValorPagamento = EditEnvioPagamento(this, QStringLiteral("edtValorPagamento"), true);
  edtCodigoPagamento = EditEnvioPagamento(this, QStringLiteral("edtCodigoPagamento"));
  cbTipo = new QComboBox(this);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->addItems(pos::ListaBandeirasVFPe());
  // No brand is preselected, so a missing one is noticed by ValidarCampos instead of passing as
  // the first of the list.
  cbTipo->setCurrentIndex(-1);
  edtRetorno = EditEnvioPagamento(this, QStringLiteral("edtRetorno"), true);
  form->addRow(QStringLiteral("Id de Pagamento:"), EditIdPagamento);
  form->addRow(QStringLiteral("Código Autorização"), edtCodigoAutorizacao);
  form->addRow(QStringLiteral("Parcelas"), seParcelas);
  form->addRow(QStringLiteral("Adquirente"), edtInstituicaoFinanceira);
  form->addRow(QStringLiteral("Dono Cartão"), edtDonoCartao);
  form->addRow(QStringLiteral("Últimos Quatro Dígitos"), edtUltimosQuatroDigitos);
  form->addRow(QStringLiteral("Bin"), edtBin);
  form->addRow(QStringLiteral("Data Expiração"), medtDataExpiracao);
  form->addRow(QStringLiteral("Valor"), edtValorPagamento);
  form->addRow(QStringLiteral("NSU"), edtCodigoPagamento);
  form->addRow(QStringLiteral("Bandeira"), cbTipo);
  form->addRow(QStringLiteral("Retorno"), edtRetorno);
  lay->addLayout(form);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  for (QPushButton *b : {BtnOk, BtnCancelar})
  {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  lay->addLayout(botoes);
  resize(460, 480);

  TimerEnviaPagamento = new QTimer(this);
  TimerEnviaPagamento->setObjectName(QStringLiteral("TimerEnviaPagamento"));
  // Fires once, 50 ms after showing, so showEvent can return and the dialog can appear before the
  // request starts.
  TimerEnviaPagamento->setSingleShot(true);
  TimerEnviaPagamento->setInterval(50);
  TimerRetornoPagamento = new QTimer(this);
  TimerRetornoPagamento->setObjectName(QStringLiteral("TimerRetornoPagamento"));
  // The pause between two status queries. The handler stops the timer on entry and restarts it
  // after a negative answer, so queries do not overlap.
  TimerRetornoPagamento->setInterval(1000);
  connect(TimerEnviaPagamento, &QTimer::timeout, this, &TfrmEnviarPagamento::TimerEnviaPagamentoTimer);
  connect(TimerRetornoPagamento, &QTimer::timeout, this, &TfrmEnviarPagamento::TimerRetornoPagamentoTimer);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmEnviarPagamento::BtnOkClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &TfrmEnviarPagamento::BtnCancelarClick);
}

void TfrmEnviarPagamento::Avisar(const QString &texto)
{
  Mensagem(texto, windowTitle(), MB_OK | MB_ICONWARNING);
}

// Prepares the dialog for a new request: clears the previous id and reply, copies the line into
// the fields and schedules the sending. fFormaPgto must be set before this point, since a null
// line leaves the fields unfilled and the request unsent.
void TfrmEnviarPagamento::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // An id left from an earlier showing would satisfy the check in ValidarCampos without a new
  // request.
  EditIdPagamento->clear();
  edtRetorno->clear();
  if (fFormaPgto)
  {
    const vendas::TFormaPgtoDto &l = *fFormaPgto;
    fIdMaquineta = l.IdMaquineta();
    edtCodigoAutorizacao->setText(l.NumeroAutorizacaoRede());
    edtCodigoPagamento->setText(l.NumeroControle());
    seParcelas->setValue(l.QtdeParcelas());
    // The list's codes have two digits, so brand 5 is looked up as "05". An unknown brand gives
    // -1, which leaves the box empty.
    cbTipo->setCurrentIndex(IndexOfCodigo(pos::ListaBandeirasVFPe(),
                                          QStringLiteral("%1").arg(l.IdBandeira(), 2, 10, QLatin1Char('0')), -1));
    edtInstituicaoFinanceira->setText(l.InstituicaoFinanceira());
    edtBin->setText(l.BinCartao());
    edtDonoCartao->setText(l.DonoCartao());
    medtDataExpiracao->setText(l.DataExpiracao());
    edtUltimosQuatroDigitos->setText(l.UltimosQuatroDigitos());
    edtValorPagamento->setText(FormatarValor(l.Valor(), ffCurrency, 2));
  }
  // OK stays disabled from here until the send or status handler enables it.
  TimerEnviaPagamento->start();
  BtnOk->setEnabled(false);
  edtCodigoAutorizacao->setFocus();
}

// Collects the key, serial and establishment code, sends the request and decides what comes next.
// Each early return leaves OK disabled, so after a warning the operator has to cancel and open the
// dialog again once the setting is corrected.
void TfrmEnviarPagamento::TimerEnviaPagamentoTimer()
{
  TimerEnviaPagamento->stop();
  edtRetorno->setText(QStringLiteral("Enviando solicitação de pagamento."));
  if (!fSat || !fFormaPgto)
    return;
  if (sat::TConfigSATBlo::GetInstance()->fSat.ChaveAcessoValidador().isEmpty())
  {
    Avisar(QStringLiteral("Informe a Chave de Acesso do Validador nas Configurações"));
    return;
  }
  QString chave, serial, estabelecimento;
  // Decides where the machine data comes from, and later whether the acquirer on screen is
  // replaced.
  const bool tef = TConfigIni::GetInstance()->TEF()->AtivarTEF();
  if (tef)
  {
    // The payment came from the TEF pin pad: the machine of the TEF settings.
    fIdMaquineta = TextoConfig(GetConfig(QStringLiteral("TEF"), QStringLiteral("IdMaquinetaTef"), 0, fConexao)).toInt();
    chave = TextoConfig(GetConfig(QStringLiteral("TEF"), QStringLiteral("ChaveRequisicao"), QString(), fConexao));
    estabelecimento = TextoConfig(GetConfig(QStringLiteral("TEF"), QStringLiteral("CodigoLoja"), QStringLiteral("00000000"), fConexao));
    serial = QStringLiteral("TEF");
    if (fIdMaquineta <= 0)
      return Avisar(QStringLiteral("Informe a ID da maquineta TEF em: Manutenção > Configurações > TEF"));
    if (chave.isEmpty())
      return Avisar(QStringLiteral("Informe a Chave Requisição nas Configurações"));
    if (estabelecimento.isEmpty())
      return Avisar(QStringLiteral("Informe o Código do Estabelecimento nas Configurações"));
  }
  else
  {
    pos::TMaquinetaPOS m;
    if (!TfrmSelecionaMaquinaPOS::Escolher(fConexao, m))
    {
      Avisar(QStringLiteral("Não foi possível selecionar a Maquineta POS."));
      // done closes the dialog directly; reject would ask for a confirmation although there is
      // nothing left to cancel.
      done(QDialog::Rejected);
      return;
    }
    if (m.ChaveRequisicao.isEmpty())
      return Avisar(QStringLiteral("Informe a Chave Requisição no cadastro da Maquineta POS"));
    if (m.CodigoEstabelecimento.isEmpty())
      return Avisar(QStringLiteral("Informe o Código do Estabelecimento no cadastro da Maquineta POS"));
    if (m.Serial.isEmpty())
      return Avisar(QStringLiteral("Informe o Serial do POS no cadastro da Maquineta POS"));
    // Kept in a member because the line receives it later, in BtnOkClick or in the status handler.
    fIdMaquineta = m.IdMaquinetaPOS;
    chave = m.ChaveRequisicao;
    serial = m.Serial;
    estabelecimento = m.CodigoEstabelecimento;
    fAdquirenteMaquina = m.Adquirente;
  }
  const double valor = fFormaPgto->Valor().ToDouble();
  QString msg;
  if (fSat->EnviarPagamento(chave.toLocal8Bit(), serial.toLocal8Bit(), estabelecimento.toLocal8Bit(), valor, valor, msg))
  {
    // A true result alone does not prove that there is an id, so the text is checked too. The id
    // goes to the line at once, since the manual OK does not write it again.
    if (msg.contains(kMsgEnviado))
    {
      EditIdPagamento->setText(fSat->GetRespVPFE()->IdPagamento);
      fFormaPgto->SetIdPagamento(fSat->GetRespVPFE()->IdPagamento);
      // The acquirer field is read-only, so for a POS payment this is where the machine's acquirer
      // enters it. A TEF payment keeps the acquirer that came with the line.
      if (!tef)
        edtInstituicaoFinanceira->setText(fAdquirenteMaquina);
    }
    // Integrated mode waits for the validator's card data before enabling OK; the other mode
    // enables it now so that typed data can be confirmed.
    if (fTipoEnvio == TTipoEnvio::tePOSIntegrado)
      TimerRetornoPagamento->start();
    else
      BtnOk->setEnabled(true);
  }
  else
    TimerRetornoPagamento->stop();
  edtRetorno->setText(msg);
}

// Asks for the status of the payment shown in EditIdPagamento and, when the answer is there,
// copies it to both the fields and the line. Otherwise it tries again a second later, until an
// answer comes or the operator cancels. The pointers need no check here because the send handler
// starts this timer only after testing them.
void TfrmEnviarPagamento::TimerRetornoPagamentoTimer()
{
  // Stopped during the query, so a slow answer cannot bring a second tick on top of this one.
  TimerRetornoPagamento->stop();
  QString msg;
  if (fSat->VerificarStatusValidador(EditIdPagamento->text(), msg))
  {
    const sat::TRespVPFE &r = *fSat->GetRespVPFE();
    vendas::TFormaPgtoDto &l = *fFormaPgto;
    edtCodigoAutorizacao->setText(r.CodigoAutorizacao);
    l.SetNumeroAutorizacaoRede(r.CodigoAutorizacao);
    edtCodigoPagamento->setText(r.CodigoPagamento);
    l.SetNumeroControle(r.CodigoPagamento);
    seParcelas->setValue(r.NumParcelas);
    l.SetQtdeParcelas(r.NumParcelas);
    bool ok = false;
    const int bandeira = r.TipoPagamento.trimmed().toInt(&ok);
    // The list's codes have two digits: "5" and "05" both pick "[05] DINERS CLUB".
    cbTipo->setCurrentIndex(IndexOfCodigo(pos::ListaBandeirasVFPe(),
                                          ok ? QStringLiteral("%1").arg(bandeira, 2, 10, QLatin1Char('0')) : r.TipoPagamento, -1));
    // A brand that is not a number is stored as 0, while the box above still looks it up by its
    // raw text.
    l.SetIdBandeira(ok ? bandeira : 0);
    edtInstituicaoFinanceira->setText(r.InstituicaoFinanceira);
    l.SetInstituicaoFinanceira(r.InstituicaoFinanceira);
    edtBin->setText(r.BinCartao);
    l.SetBinCartao(r.BinCartao);
    edtDonoCartao->setText(r.DonoCartao);
    l.SetDonoCartao(r.DonoCartao);
    medtDataExpiracao->setText(r.DataExpiracao);
    l.SetDataExpiracao(r.DataExpiracao);
    edtUltimosQuatroDigitos->setText(r.UltimosQuatroDigitos);
    l.SetUltimosQuatroDigitos(r.UltimosQuatroDigitos);
    edtValorPagamento->setText(FormatarValor(r.ValorPagamento, ffNumber, 2));
    l.SetValor(r.ValorPagamento);
    // The validator's status reply may carry no payment id: the id of the request is kept then.
    if (!r.IdPagamento.isEmpty())
      l.SetIdPagamento(r.IdPagamento);
    l.SetIdMaquineta(fIdMaquineta);
    // The line is complete at this point; in integrated mode OK just accepts it.
    BtnOk->setEnabled(true);
  }
  else
    TimerRetornoPagamento->start();
  edtRetorno->setText(msg);
}

// Checks the typed data in screen order, stopping at the first missing field with a message and
// the focus on it. Optional card fields that are empty get a filler instead of a refusal. It
// changes the fields as it goes, which is harmless when OK is pressed again.
bool TfrmEnviarPagamento::ValidarCampos()
{
  auto falha = [this](const QString &texto, QWidget *foco) {
    Mensagem(texto, windowTitle(), MB_OK | MB_ICONWARNING);
    foco->setFocus();
    return false;
  };
  // The id cannot be typed, so the focus goes to Cancelar: a new showing is needed to request
  // another.
  if (fTipoEnvio == TTipoEnvio::teManualContigencia && EditIdPagamento->text().isEmpty())
    return falha(QStringLiteral("Id de Pagamento não recuperado, reinicie a operação."), BtnCancelar);
  if (edtCodigoAutorizacao->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe o Código de Autorização."), edtCodigoAutorizacao);
  if (edtCodigoPagamento->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe o NSU."), edtCodigoPagamento);
  // Pads the NSU with zeros on the left to six characters: "1234" becomes "001234". Longer values
  // are not cut.
  edtCodigoPagamento->setText(edtCodigoPagamento->text().trimmed().rightJustified(6, QLatin1Char('0')));
  if (cbTipo->currentIndex() < 0)
    return falha(QStringLiteral("Informe a Bandeira."), cbTipo);
  if (edtInstituicaoFinanceira->text().trimmed().isEmpty())
    return falha(QStringLiteral("Informe a Adquirente."), edtInstituicaoFinanceira);
  if (edtBin->text().trimmed().isEmpty())
    edtBin->setText(QStringLiteral("000000"));
  if (edtDonoCartao->text().trimmed().isEmpty())
    edtDonoCartao->setText(QStringLiteral("Indefinida"));
  // The slash belongs to the mask and stays in an empty field, so it is removed before the test;
  // "/" then counts as empty and becomes "00/00".
  if (medtDataExpiracao->text().remove(QLatin1Char('/')).trimmed().isEmpty())
    medtDataExpiracao->setText(QStringLiteral("00/00"));
  if (edtUltimosQuatroDigitos->text().trimmed().isEmpty())
    edtUltimosQuatroDigitos->setText(QStringLiteral("0000"));
  return true;
}

// Confirms the payment. It is reached from the button and from Enter, hence the test for a
// disabled button.
void TfrmEnviarPagamento::BtnOkClick()
{
  if (!BtnOk->isEnabled() || !fFormaPgto)
    return;
  // The status handler has already filled the line, so copying the fields again is not needed.
  if (fTipoEnvio == TTipoEnvio::tePOSIntegrado)
  {
    accept();
    return;
  }
  try
  {
    if (!ValidarCampos())
      return;
    vendas::TFormaPgtoDto &l = *fFormaPgto;
    l.SetQtdeParcelas(seParcelas->value());
    l.SetNumeroControle(edtCodigoPagamento->text());
    l.SetIdMaquineta(fIdMaquineta);
    bool ok = false;
    // Takes the code from the chosen item: "[05] DINERS CLUB" gives "05" and is stored as 5.
    const int bandeira = GetCodigo(cbTipo->currentText()).toInt(&ok);
    l.SetIdBandeira(ok ? bandeira : 0);
    l.SetNumeroAutorizacaoRede(edtCodigoAutorizacao->text());
    l.SetBinCartao(edtBin->text());
    l.SetDonoCartao(edtDonoCartao->text());
    l.SetDataExpiracao(medtDataExpiracao->text());
    l.SetInstituicaoFinanceira(edtInstituicaoFinanceira->text());
    l.SetUltimosQuatroDigitos(edtUltimosQuatroDigitos->text());
    accept();
  }
  catch (const std::exception &e)
  {
    // The dialog stays open after an error, since setResult changes the result code without
    // closing; the line may by then hold part of the new values.
    Mensagem(ExceptionMessage(e), windowTitle(), MB_OK | MB_ICONERROR);
    setResult(QDialog::Rejected);
  }
}

// The single way to cancel: the button, Escape and reject all end here, so the confirmation is
// asked on each.
void TfrmEnviarPagamento::BtnCancelarClick()
{
  if (!BtnCancelar->isEnabled())
    return;
  // Stopped before the question, because timers keep firing while a message box is open and could
  // send or poll behind it.
  TimerEnviaPagamento->stop();
  TimerRetornoPagamento->stop();
  if (Mensagem(QStringLiteral("Deseja Cancelar a Operação"), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES)
  {
    // The id is removed so that a cancelled line does not look like a sent payment.
    if (fFormaPgto)
      fFormaPgto->SetIdPagamento(QString());
    // Names the base class on purpose: this class's reject calls back here and would never end.
    QDialog::reject();
  }
}

// QDialog calls reject for its own closing paths, so they too ask before leaving.
void TfrmEnviarPagamento::reject() { BtnCancelarClick(); }

// Enter confirms only when OK is enabled and is otherwise swallowed, so pressing it during the
// request or the polling does nothing.
void TfrmEnviarPagamento::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
  {
    if (BtnOk->isEnabled())
      BtnOkClick();
    return;
  }
  if (e->key() == Qt::Key_Escape)
  {
    BtnCancelarClick();
    return;
  }
  QDialog::keyPressEvent(e);
}
