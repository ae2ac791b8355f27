/*
 * Lets an approver decide requests for internal use or consumption, as a whole or item by item,
 * over two datasets borrowed from TDM1. The filters feed cbSituacaoChange, which sets the
 * parameters and condition of the request query and so decides what both grids show. An action
 * takes the current request from IdAtual, checks its status on screen, asks for confirmation or a
 * reason where needed, and hands the change to the solicitacao functions. Whole-request actions
 * then reload through Reler, while item actions refresh only the items. Status "1" is treated as
 * waiting and "3" as authorised.
 */
#include "operations/screens/UfrmSocilitacaoAutorizacao.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "operations/SolicitacaoUsoConsumo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

const QString kTituloAutorizacao = QStringLiteral("Autorização de solicitações para uso/consumo");
const QString kMsgMotivo = QStringLiteral("O motivo deve conter no minimo 15 caracteres");
const QString kMsgItemAberto = QStringLiteral("Somente Solicitações em aberto podem ser alteradas");
const QString kMsgQtdeAberta = QStringLiteral("Somente a quantidade de itens em aberto de solicitações podem ser alterados");

} // namespace

// Builds the screen first and attaches the datasets at the end, so that without a TDM1 instance
// the window still opens, with empty grids.
TfrmSocilitacaoAutorizacao::TfrmSocilitacaoAutorizacao(QWidget *parent) : TFormTela(parent)
{
  setObjectName(QStringLiteral("frmSocilitacaoAutorizacao"));
  setWindowTitle(kTituloAutorizacao);
  auto *layout = new QVBoxLayout(this);
  auto *filtros = new QHBoxLayout;
  layout->addLayout(filtros);
  QStringList situacoes{QStringLiteral(" - Todos")};
  situacoes << solicitacao::Situacoes().mid(1);
  Filtros = solicitacao::CriarFiltros(this, filtros, situacoes);
  Filtros.cbSituacao->SetItemIndex(1);
  grdSolicitacoes = new TDBGridEx(this);
  grdSolicitacoes->setObjectName(QStringLiteral("grdSolicitacoes"));
  layout->addWidget(grdSolicitacoes, 2);
  grdItens = new TDBGridEx(this);
  grdItens->setObjectName(QStringLiteral("grdItens"));
  layout->addWidget(grdItens, 1);
  auto *botoes = new QHBoxLayout;
  layout->addLayout(botoes);
  // Creates a button whose Qt click goes through Proteger to the button's own Click, which runs
  // the handler set by SetOnClick. Code that calls Click directly, as FormKeyDown does, reaches
  // the same handler but not through this Proteger.
  const auto botao = [this, botoes](const char *nome, const QString &legenda, void (TfrmSocilitacaoAutorizacao::*f)()) {
    auto *b = new TBotaoTela(QLatin1String(nome), legenda, legenda, this);
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
    b->SetOnClick([this, f] { (this->*f)(); });
    return b;
  };
  btnAutorizar = botao("btnAutorizar", QStringLiteral("&Autorizar"), &TfrmSocilitacaoAutorizacao::actSolicitacaoAutorizarExecute);
  btnNegar = botao("btnNegar", QStringLiteral("&Negar"), &TfrmSocilitacaoAutorizacao::actSolicitacaoNegarExecute);
  btnCancelar = botao("btnCancelar", QStringLiteral("&Cancelar"), &TfrmSocilitacaoAutorizacao::actSolicitacaoCancelarExecute);
  botoes->addSpacing(20);
  // Buttons created with nullptr must get their real handler before they can be clicked, because
  // calling through a null member pointer is undefined behaviour. DecidirItem takes an argument
  // and close() is not a method of this signature, hence the separate SetOnClick calls.
  btnAutorizarItem = botao("btnAutorizarItem", QStringLiteral("Autorizar item"), nullptr);
  btnAutorizarItem->SetOnClick([this] { DecidirItem(false); });
  btnNegarItem = botao("btnNegarItem", QStringLiteral("Negar item"), nullptr);
  btnNegarItem->SetOnClick([this] { DecidirItem(true); });
  btnAlterarQtde = botao("btnAlterarQtde", QStringLiteral("Alterar Qtde."), &TfrmSocilitacaoAutorizacao::actAlterarQuantidadeExecute);
  botoes->addStretch();
  btnSair = botao("btnSair", QStringLiteral("Sair"), nullptr);
  btnSair->SetOnClick([this] { close(); });

  // Connects signals of different widget types to a method without arguments. The value carried by
  // the signal is dropped, since the handlers read the filters themselves.
  const auto ligar = [this](auto *sinalizador, auto sinal, void (TfrmSocilitacaoAutorizacao::*f)()) {
    connect(sinalizador, sinal, this, [this, f] { Proteger([this, f] { (this->*f)(); }); });
  };
  ligar(Filtros.cbSituacao, &QComboBox::currentIndexChanged, &TfrmSocilitacaoAutorizacao::cbSituacaoChange);
  ligar(Filtros.cbSetor, &QComboBox::currentIndexChanged, &TfrmSocilitacaoAutorizacao::cbSituacaoChange);
  ligar(Filtros.btnSolicitante, &QPushButton::clicked, &TfrmSocilitacaoAutorizacao::btnResponsavelClick);
  ligar(Filtros.btnLimpar, &QPushButton::clicked, &TfrmSocilitacaoAutorizacao::BitBtn1Click);

  TDM1 *dm = TDM1::Instancia();
  // Leaving here keeps the datasets unassigned; FormShow, FormClose, cbSituacaoChange and IdAtual
  // test for that before using them.
  if (!dm)
    return;
  // These datasets belong to the data module, not to this screen, which is why FormClose has to
  // close them and remove the filters.
  fSolicitacoes = dm->zqSolicitacao;
  fItens = dm->zqSolicitacaoItens;
  Filtros.cbSetor->SetItems(solicitacao::SetoresComTodos(fSolicitacoes->Connection()));
  Filtros.cbSetor->SetItemIndex(0);
  solicitacao::DefinirColunasGrades(grdSolicitacoes, grdItens);
  TDataSet *s = fSolicitacoes;
  grdSolicitacoes->SetDataSet(s);
  grdSolicitacoes->EstiloLinha = [s](int linha) { return solicitacao::EstiloSolicitacao(s, linha); };
  TDataSet *i = fItens;
  grdItens->SetDataSet(i);
  // The grid passes the row it is painting, and the value is read for that row without moving the
  // current item. The lambda holds only the dataset pointer. A cancelled item is struck through.
  grdItens->EstiloLinha = [i](int linha) {
    TDBGridEx::TEstiloLinha estilo;
    estilo.riscado = solicitacao::ColunaNaLinha(i, linha, "cancelado") == QLatin1String("S");
    return estilo;
  };
}

// The default stock is read once per show, so a change to that setting takes effect here only when
// the screen is shown again.
void TfrmSocilitacaoAutorizacao::FormShow()
{
  if (!fSolicitacoes)
    return;
  fIdEstoque = solicitacao::EstoquePadraoUso(fSolicitacoes->Connection());
  cbSituacaoChange();
  grdSolicitacoes->setFocus();
}

// Gives the shared datasets back without this screen's filters; a condition left behind would also
// narrow the rows for the next user of the same query. The items are closed before the requests
// they belong to.
void TfrmSocilitacaoAutorizacao::FormClose()
{
  if (!fSolicitacoes)
    return;
  fItens->Close();
  fSolicitacoes->Close();
  SQLLimparFiltros(*fSolicitacoes);
  EncerrarLeitura(fSolicitacoes->Connection());
}

bool TfrmSocilitacaoAutorizacao::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() != Qt::Key_Escape)
    return false;
  // Escape takes the same route as the Sair button, so both close the screen in one way. Other
  // keys are reported as not handled.
  btnSair->Click();
  return true;
}

// Single place where the request list is filtered, used by the filter signals, the requester
// choice, the clearing of filters and Reler. Errors are shown here and do not reach the caller, so
// returning does not prove that the list was loaded.
void TfrmSocilitacaoAutorizacao::cbSituacaoChange()
{
  if (!fSolicitacoes || !fSolicitacoes->Connection().isOpen())
    return;
  try {
    const QVariant situacao = Filtros.cbSituacao->GetCode();
    const qint64 idSetor = Filtros.cbSetor->GetCode().toLongLong();
    fSolicitacoes->SetParam(QStringLiteral("vzInicio"), Filtros.dtpInicio->Date().date());
    fSolicitacoes->SetParam(QStringLiteral("vzFim"), Filtros.dtpFim->Date().date());
    // The sector and requester values are set only when chosen, with the same ids that go to
    // CondicaoSolicitacoes below. Condition and parameters have to agree: a condition without its
    // value, or the reverse, would not match the query.
    if (idSetor > 0)
      fSolicitacoes->SetParam(QStringLiteral("vzSetor"), idSetor);
    if (fIdResponsavel > 0)
      fSolicitacoes->SetParam(QStringLiteral("vzSolicitante"), fIdResponsavel);
    // A negative situation code is turned into an empty string, while other codes are passed on as
    // text, for example 1 as "1".
    SQLAddWhere(*fSolicitacoes,
                solicitacao::CondicaoSolicitacoes(situacao.toInt() < 0 ? QString() : situacao.toString(), idSetor,
                                                  fIdResponsavel, true, true),
                true);
    // The items are opened only if closed, so repeated filtering does not open them again.
    if (!fItens->Active())
      fItens->Open();
    EncerrarLeitura(fSolicitacoes->Connection());
    grdSolicitacoes->viewport()->update();
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Erro ao fazer\"\n") + ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
}

// Offers only the requesters of the chosen sector, or those of any sector when none is chosen. The
// flag given to SqlResponsaveis and the value in valores come from the same test, so the SQL and
// its parameter stay in step. Cancelling the list keeps the current filter.
void TfrmSocilitacaoAutorizacao::btnResponsavelClick()
{
  const qint64 idSetor = Filtros.cbSetor->GetCode().toLongLong();
  QVariantMap valores;
  if (idSetor > 0)
    valores.insert(QStringLiteral("vzSetor"), idSetor);
  const auto r = solicitacao::EscolherNaLista(this, QStringLiteral("Lista auxiliar de Responsáveis"),
                                              solicitacao::SqlResponsaveis(idSetor > 0), valores);
  if (!r)
    return;
  fIdResponsavel = r->value(QStringLiteral("ID")).toLongLong();
  Filtros.lblSolicitante->setText(r->value(QStringLiteral("Solicitante")).toString());
  cbSituacaoChange();
}

void TfrmSocilitacaoAutorizacao::BitBtn1Click()
{
  fIdResponsavel = 0;
  Filtros.lblSolicitante->setText(QStringLiteral("Todos"));
  // Without the blockers, each index change below would run the query by itself, with the filters
  // half reset. They last until the end of the method, so the explicit call is the only reload.
  const QSignalBlocker a(Filtros.cbSetor);
  const QSignalBlocker b(Filtros.cbSituacao);
  Filtros.cbSetor->SetItemIndex(0);
  Filtros.cbSituacao->SetItemIndex(1);
  cbSituacaoChange();
}

// Returns 0 when there is no dataset, it is closed or it has no rows. The actions use that as
// "nothing selected", so the order of the tests matters: the field is read only when a row exists.
qint64 TfrmSocilitacaoAutorizacao::IdAtual() const
{
  return fSolicitacoes && fSolicitacoes->Active() && !fSolicitacoes->IsEmpty()
             ? fSolicitacoes->FieldByName(QStringLiteral("idSolicitacao")).AsInteger()
             : 0;
}

// Has no guard of its own. Call it only after IdAtual has returned a non-zero id, as the actions
// here do.
QString TfrmSocilitacaoAutorizacao::StatusAtual() const
{
  return fSolicitacoes->FieldByName(QStringLiteral("status")).AsString();
}

// Reloads with the current filters and tries to return to the same request. After a decision its
// status may no longer match the filter; with the list on "1", for instance, a request that moves
// to "3" drops out and Locate has nothing to find.
void TfrmSocilitacaoAutorizacao::Reler(qint64 idSolicitacao)
{
  cbSituacaoChange();
  // The reload reports its own errors and may leave the dataset closed, so this is checked before
  // the search.
  if (fSolicitacoes->Active())
    fSolicitacoes->Locate(QStringLiteral("idSolicitacao"), idSolicitacao);
  EncerrarLeitura(fSolicitacoes->Connection());
}

bool TfrmSocilitacaoAutorizacao::PedirMotivo(const QString &titulo, const QString &prompt, QString &motivo)
{
  motivo.clear();
  // A cancelled box counts as an empty reason. It goes through the same validation as typed text,
  // so a half-typed reason is never used.
  if (!Dialogos().InputTexto(titulo, prompt, motivo))
    motivo.clear();
  if (solicitacao::MotivoValido(motivo))
    return true;
  Mensagem(kMsgMotivo, windowTitle(), MB_ICONINFORMATION);
  return false;
}

// Only status "3" is refused here; other statuses are passed to solicitacao::Autorizar, whose
// exceptions are shown below.
void TfrmSocilitacaoAutorizacao::actSolicitacaoAutorizarExecute()
{
  const qint64 id = IdAtual();
  if (!id)
    return;
  if (StatusAtual() == QLatin1String("3")) {
    Mensagem(solicitacao::kMsgJaAutorizada, windowTitle(), MB_ICONERROR);
    return;
  }
  // Zero means that FormShow found no default stock, and the authorisation needs one to take the
  // goods from.
  if (fIdEstoque == 0) {
    Mensagem(QStringLiteral("Selecione o Estoque Padrão de Saída USO/CONSUMO"), windowTitle(), MB_ICONERROR);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja autorizar a solicitação ") + QString::number(id) + u'?', windowTitle(),
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  try {
    solicitacao::Autorizar(*TDM1::Instancia(), id, fIdEstoque);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
  // Runs after a failure as well, so the grid shows what the database holds and not what the
  // operator expected.
  Reler(id);
}

void TfrmSocilitacaoAutorizacao::actSolicitacaoNegarExecute()
{
  const qint64 id = IdAtual();
  if (!id) {
    Mensagem(QStringLiteral("Selecione uma solicitação"), windowTitle(), MB_ICONERROR);
    return;
  }
  const QString kMsgAguardando = QStringLiteral("Apenas uma solicitação em Aguardando por ser Negada");
  if (StatusAtual() != QLatin1String("1")) {
    Mensagem(kMsgAguardando, windowTitle(), MB_ICONERROR);
    return;
  }
  QString motivo;
  if (!PedirMotivo(QStringLiteral("Negação"), QStringLiteral("Informe o motivo da negação."), motivo))
    return;
  // The status tested above is the one loaded on screen. A false result here gives the same
  // message, which covers a request that changed after the list was read.
  if (!solicitacao::Negar(fSolicitacoes->Connection(), id, motivo))
    Mensagem(kMsgAguardando, windowTitle(), MB_ICONERROR);
  Reler(id);
}

void TfrmSocilitacaoAutorizacao::actSolicitacaoCancelarExecute()
{
  const qint64 id = IdAtual();
  const QString kMsgAutorizadas = QStringLiteral("Somente solicitações autorizadas podem ser canceladas.");
  // The id is tested first because StatusAtual must not be called without a current row. Both
  // cases share one message.
  if (!id || StatusAtual() != QLatin1String("3")) {
    Mensagem(kMsgAutorizadas, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (Mensagem(QStringLiteral("O cancelamento de uma solicitação implica no cancelamento da movimentação.\nDeseja continuar?"),
               windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The reason is asked only after the operator accepts that the movement is cancelled too, and
  // without a valid one nothing is changed.
  QString motivo;
  if (!PedirMotivo(QStringLiteral("Cancelamento"), QStringLiteral("Informe o motivo do cancelamento."), motivo))
    return;
  try {
    if (!solicitacao::Cancelar(fSolicitacoes->Connection(), id, motivo))
      Mensagem(kMsgAutorizadas, windowTitle(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
  Reler(id);
}

// Serves both item buttons: negar false authorises the current item, true refuses it. The request
// itself is not reloaded, so its row keeps what was read before.
void TfrmSocilitacaoAutorizacao::DecidirItem(bool negar)
{
  const qint64 id = IdAtual();
  if (!id || !fItens->Active() || fItens->IsEmpty())
    return;
  // The second half runs only while the request is waiting, so for any other status nothing is
  // sent to the database. A refusal by solicitacao::DecidirItem ends in the same message.
  if (StatusAtual() != QLatin1String("1") ||
      !solicitacao::DecidirItem(fItens->Connection(), fItens->FieldByName(QStringLiteral("idSolicitacaoItem")).AsInteger(), negar)) {
    Mensagem(kMsgItemAberto, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // Taken before Refresh, which reloads the rows, so that the cursor can be put back on the item
  // just decided.
  const QVariant item = fItens->FieldByName(QStringLiteral("idItem")).Value();
  fItens->Refresh();
  fItens->Locate(QStringLiteral("idItem"), item);
  EncerrarLeitura(fItens->Connection());
}

// Changes the quantity of one item while its request is waiting and the item is not cancelled. The
// box opens with the current quantity, and cancelling it leaves everything as it was.
void TfrmSocilitacaoAutorizacao::actAlterarQuantidadeExecute()
{
  const qint64 id = IdAtual();
  if (!id || !fItens->Active() || fItens->IsEmpty())
    return;
  if (StatusAtual() != QLatin1String("1") || fItens->FieldByName(QStringLiteral("cancelado")).AsString() == QLatin1String("S")) {
    Mensagem(kMsgQtdeAberta, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  QString texto = solicitacao::QtdeExibida(fItens->FieldByName(QStringLiteral("qtde")).AsCurrency());
  if (!Dialogos().InputTexto(QStringLiteral("Alterar a quantidade"), QStringLiteral("Informe a nova quantidade"), texto))
    return;
  const int qtde = solicitacao::QuantidadeInteira(texto);
  // The text is first reduced to an integer, and a result of zero or less stops here, before any
  // write. An item is taken out with the refuse button, not by setting it to 0.
  if (qtde <= 0) {
    Mensagem(QStringLiteral("A quantidade informada deve ser maior que ZERO."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // False means the item could not be changed at the moment of writing, even though the status on
  // screen allowed it; the message is the same as for the earlier test.
  if (!solicitacao::AlterarQuantidade(fItens->Connection(), fItens->FieldByName(QStringLiteral("idSolicitacaoItem")).AsInteger(),
                                      qtde)) {
    Mensagem(kMsgQtdeAberta, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QVariant item = fItens->FieldByName(QStringLiteral("idItem")).Value();
  fItens->Refresh();
  fItens->Locate(QStringLiteral("idItem"), item);
  EncerrarLeitura(fItens->Connection());
}
