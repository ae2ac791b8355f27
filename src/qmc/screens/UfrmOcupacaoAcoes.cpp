/*
 * Carries out the occupation screen's actions on tables (tab 0), cards (tab 1) and deliveries (tab
 * 2). Ligar ties the screen's actions to two entry points, AcaoMesaCartao and AcaoDelivery. Each
 * builds a set of callbacks, hands it to a check function and reaches its execution switch only
 * when an order comes back. The switch opens a dialog for that order, or runs an operation on it
 * and then reloads the tab or redraws the detail. Part of the state lives in the screen's public
 * fields: bAtualizarQmc is read at each choice, and bEntregaRealizada reports whether a delivery
 * went out.
 */
#include "qmc/screens/UfrmOcupacaoAcoes.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MDI.h"
#include "qmc/GerencialQmc.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/UfrmEntregaDelivery.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/uFrmFechamentoDelivery.h"
#include "qmc/screens/uFrmAnexarSepararQMC.h"
#include "qmc/screens/uFrmCancelarItemQmc.h"
#include "qmc/screens/uFrmReimprimirItemQmc.h"
#include "qmc/screens/uFrmTransferirMC.h"

using acoesqmc::TAcaoQmc;
using entregadelivery::TAcaoDelivery;

namespace {

// Besides titling the message boxes, this text is passed to the check functions and to
// LiberarOperacao, so changing it reaches further than the captions.
const QString kCaptionAcoesOcupacao = QStringLiteral("Ocupação");

// Opens the dialog as a screen of the registry (an open one is reused) and hands it the order.
template <class T>
void AbrirDialogoOcupacao(const std::shared_ptr<TQmcDto> &qmc)
{
  if (!MDI())
    throw Exception(QStringLiteral("Nenhuma área de telas para abrir o diálogo."));
  // The cast gives null for a missing form or one of another class, and Execute is then skipped
  // without a message.
  if (auto *f = qobject_cast<T *>(MDI()->template CriaForm<T>()))
    f->Execute(qmc);
}

} // namespace

// Needs the screen's actions to exist already, since they are looked up by name. Call it once: a
// second call would connect every action again and each click would run its handler twice.
void TAcoesOcupacao::Ligar()
{
  // Middle part of the action names: "act" + "Vender" + "Mesa" gives actVenderMesa.
  const struct
  {
    const char *acao;
    TAcaoQmc tipo;
  } acoes[] = {{"Vender", TAcaoQmc::Vender},
               {"Previa", TAcaoQmc::Previa},
               {"Conferencia", TAcaoQmc::Conferencia},
               {"Finalizar", TAcaoQmc::Finalizar},
               {"Reimprimir", TAcaoQmc::Reimprimir},
               {"Transferir", TAcaoQmc::Transferir},
               {"AnexarSeparar", TAcaoQmc::AnexarSeparar},
               {"CancelarItem", TAcaoQmc::CancelarItem},
               {"Cancelar", TAcaoQmc::Cancelar},
               {"SelecionarCliente", TAcaoQmc::SelecionarCliente},
               {"SelecionarGarcom", TAcaoQmc::SelecionarGarcom}};
  // The position is the tab number passed on to AcaoMesaCartao, so the order here must stay that
  // of the tabs.
  const char *sufixos[] = {"Mesa", "Cartao", "Delivery"};
  // Eleven kinds for tables, eleven for cards and two for deliveries: up to 24 connections.
  for (int aba = 0; aba < 3; ++aba)
    for (const auto &a : acoes) {
      // The delivery tab's own actions belong to its own handlers.
      if (aba == 2 && a.tipo != TAcaoQmc::SelecionarCliente && a.tipo != TAcaoQmc::SelecionarGarcom)
        continue;
      QAction *acao = fTela.Acao(u"act" + QString::fromLatin1(a.acao) + QString::fromLatin1(sufixos[aba]));
      // An action the screen doesn't have is passed over silently, so a misspelt name shows up
      // only as a menu item that does nothing.
      if (!acao)
        continue;
      // Copied for the lambda, which runs long after this local table is gone. The screen is the
      // connection's context, so the connection ends with it.
      const TAcaoQmc tipo = a.tipo;
      QObject::connect(acao, &QAction::triggered, &fTela, [this, tipo, aba] { AcaoMesaCartao(tipo, aba); });
    }
  // Full names here, as these actions exist on one tab only. FecharDeliverys has no entry because
  // it takes no order and has its own method.
  const struct
  {
    const char *acao;
    TAcaoDelivery tipo;
  } deliverys[] = {{"actVenderDelivery", TAcaoDelivery::Vender},
                   {"actPreviaDelivery", TAcaoDelivery::Previa},
                   {"actConferenciaDelivery", TAcaoDelivery::Conferencia},
                   {"actFinalizarDelivery", TAcaoDelivery::Finalizar},
                   {"actReimprimirDelivery", TAcaoDelivery::Reimprimir},
                   {"actTransferirDelivery", TAcaoDelivery::Transferir},
                   {"actCancelarItemDelivery", TAcaoDelivery::CancelarItem},
                   {"actCancelarDelivery", TAcaoDelivery::Cancelar},
                   {"actAprovarDelivery", TAcaoDelivery::Aprovar},
                   {"actRejeitarDelivery", TAcaoDelivery::Rejeitar},
                   {"actEntregarDelivery", TAcaoDelivery::Entregar}};
  for (const auto &d : deliverys)
    if (QAction *acao = fTela.Acao(QString::fromLatin1(d.acao))) {
      const TAcaoDelivery tipo = d.tipo;
      QObject::connect(acao, &QAction::triggered, &fTela, [this, tipo] { AcaoDelivery(tipo); });
    }
}

bool TAcoesOcupacao::CaixaAberto(int operador)
{
  return TControleCaixa::GetInstance(fConexao)->VerificarCaixa(IdCaixaEstacao, operador, true);
}

void TAcoesOcupacao::AcaoMesaCartao(TAcaoQmc acao, int aba)
{
  fTela.Proteger([&] {
    // The callbacks only say how to check the register, ask for a release and find the order;
    // ChecarAcao decides which of them run for the action.
    acoesqmc::TChecagensAcao c;
    c.VerificarCaixa = [this](int operador) { return CaixaAberto(operador); };
    c.Liberar = [this] { return acoesqmc::LiberarOperacao(fConexao, kCaptionAcoesOcupacao); };
    // Keeps the order that was found even when ChecarAcao refuses it, which tells a refused order
    // from no order at all.
    std::shared_ptr<TQmcDto> escolhido;
    c.Escolher = [this, aba, &escolhido] {
      return escolhido = fTela.Mapa().EscolherMesaCartao(aba, fTela.LinhaAtual(aba), fTela.bAtualizarQmc);
    };
    const std::shared_ptr<TQmcDto> qmc = acoesqmc::ChecarAcao(acao, kCaptionAcoesOcupacao, c, fConexao);
    if (!qmc) {
      // A table with nothing left to pay shows its old value: the map shows it afresh.
      if (acao == TAcaoQmc::Finalizar && escolhido)
        fTela.FormActivate();
      return;
    }
    ExecutarAcao(acao, aba, qmc);
  });
}

// qmc is not null here, as AcaoMesaCartao returns first without an order. There is no default, so
// a compiler with switch warnings on can point out a new kind left unhandled.
void TAcoesOcupacao::ExecutarAcao(TAcaoQmc acao, int aba, const std::shared_ptr<TQmcDto> &qmc)
{
  switch (acao) {
  case TAcaoQmc::Vender: AbrirVendaQmc(TAberturaVendaQmc{qmc, false, {}}); return;
  case TAcaoQmc::Reimprimir: AbrirDialogoOcupacao<TfrmReimprimirItemQmc>(qmc); return;
  case TAcaoQmc::Transferir: AbrirDialogoOcupacao<TfrmTransferirMC>(qmc); return;
  case TAcaoQmc::AnexarSeparar: AbrirDialogoOcupacao<TfrmAnexarSepararQMC>(qmc); return;
  case TAcaoQmc::CancelarItem: AbrirDialogoOcupacao<TfrmCancelarItemQmc>(qmc); return;
  case TAcaoQmc::Previa:
    // The detail is drawn just below, so the pending reload mark is dropped before the pre-bill
    // runs.
    fTela.bAtualizarQmc = false;
    fTela.Mapa().Previa(aba, fTela.LinhaAtual(aba), *qmc);
    // Drawn from the map's current order, not from qmc, so it relies on Previa leaving one there.
    fTela.PreencherMesaCartao(aba, *fTela.Mapa().QmcAtual());
    return;
  case TAcaoQmc::Conferencia:
    fTela.Mapa().ConferirOuReabrir(*qmc);
    fTela.FormActivate();
    return;
  case TAcaoQmc::Finalizar: FinalizarQmc(*qmc); return;
  case TAcaoQmc::Cancelar: CancelarQmc(aba, *qmc); return;
  case TAcaoQmc::SelecionarCliente: SelecionarPessoa(false, aba, *qmc); return;
  case TAcaoQmc::SelecionarGarcom: SelecionarPessoa(true, aba, *qmc); return;
  }
}

// Serves all three tabs. Only these two exception types are turned into an information message and
// a reload; others travel up to the caller's Proteger.
void TAcoesOcupacao::FinalizarQmc(TQmcDto &qmc)
{
  try {
    fTela.Mapa().Finalizar(qmc);
  } catch (const EParamError &e) {
    Mensagem(ExceptionMessage(e), kCaptionAcoesOcupacao, MB_OK | MB_ICONINFORMATION);
    fTela.FormActivate();
  } catch (const EPropertyError &e) {
    Mensagem(ExceptionMessage(e), kCaptionAcoesOcupacao, MB_OK | MB_ICONINFORMATION);
    fTela.FormActivate();
  }
}

// Asks first, then takes the reason, cancels and reloads. A failure is shown and ends without a
// reload, leaving the tiles as they were.
void TAcoesOcupacao::CancelarQmc(int aba, TQmcDto &qmc)
{
  const bool mesa = aba == 0;
  const QString pergunta = aba == 2 ? QStringLiteral("Deseja cancelar o delivery?")
                           : mesa   ? QStringLiteral("Deseja cancelar a mesa?")
                                    : QStringLiteral("Deseja cancelar o cartão?");
  if (Mensagem(pergunta, kCaptionAcoesOcupacao, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Tables and deliveries may ask for a reason; cards never do.
  if (fTela.Mapa().PedeMotivoCancelamento(aba)) {
    QString motivo;
    // Confirming an empty text asks again; the loop ends with some text or with a cancelled
    // prompt.
    do {
      motivo.clear();
      // A cancelled prompt gives up the cancellation, so the operator is never held in it.
      if (!Dialogos().InputTexto(QStringLiteral("Observação do Cancelamento"), QStringLiteral("Obs: "), motivo))
        return;
    } while (motivo.isEmpty());
    // Set before Cancelar, which receives nothing but the order.
    qmc.SetObsCancel(motivo);
  }
  try {
    fTela.Mapa().Cancelar(qmc);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), kCaptionAcoesOcupacao, MB_OK | MB_ICONERROR);
    return;
  }
  fTela.FormActivate();
}

void TAcoesOcupacao::SelecionarPessoa(bool garcom, int aba, TQmcDto &qmc)
{
  TlstAuxiliar lista(&fTela, fConexao, true);
  if (garcom) {
    lista.setWindowTitle(QStringLiteral("Lista auxiliar de Garçons"));
    lista.SetOcultarCampo(QStringLiteral("comissaoVenda"));
    lista.zrqAuxiliar->SetSQLLines({acoesqmc::SqlGarconsOcupacao()});
  } else {
    lista.setWindowTitle(QStringLiteral("Lista auxiliar de Clientes"));
    lista.DBMemo->hide();
    lista.zrqAuxiliar->SetSQLLines({acoesqmc::SqlClientesOcupacao()});
  }
  // Opened only after the SQL and the hidden field are set for the chosen kind of person.
  lista.Open();
  // Accepting an empty list leaves no row to read an ID from, so it counts as giving up.
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  const auto id = int32_t(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger());
  try {
    if (garcom)
      acoesqmc::GravarGarcomQmc(fConexao, qmc, id);
    else
      acoesqmc::GravarClienteQmc(fConexao, qmc, id);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), kCaptionAcoesOcupacao, MB_OK | MB_ICONERROR);
    return;
  }
  // Only the detail of the current tile is redrawn; the tiles are not reloaded.
  if (aba == 2)
    fTela.dbcgDeliverysClick();
  else
    fTela.MostrarMesaCartao(aba);
}

// ---------------------------------------------------------------------------------------------
// Deliveries.

void TAcoesOcupacao::AcaoDelivery(TAcaoDelivery acao)
{
  // Same pattern as AcaoMesaCartao, but the check returns two independent results: a reload
  // request and an order. Both may be set; r keeps the order alive through the reload.
  fTela.Proteger([&] {
    acoesqmc::TChecagensAcao c;
    c.VerificarCaixa = [this](int operador) { return CaixaAberto(operador); };
    c.Liberar = [this] { return acoesqmc::LiberarOperacao(fConexao, kCaptionAcoesOcupacao); };
    c.Escolher = [this] {
      return fTela.Mapa().EscolherDelivery(fTela.LinhaAtual(ocupacao::kAbaDeliverys), fTela.bAtualizarQmc);
    };
    const entregadelivery::TChecagemDelivery r = entregadelivery::ChecarAcaoDelivery(acao, kCaptionAcoesOcupacao, c);
    if (r.Recarregar)
      fTela.FormActivate();
    if (r.Qmc)
      ExecutarAcaoDelivery(acao, r.Qmc);
  });
}

void TAcoesOcupacao::ExecutarAcaoDelivery(TAcaoDelivery acao, const std::shared_ptr<TQmcDto> &qmc)
{
  switch (acao) {
  case TAcaoDelivery::Vender:
    // A new delivery is of the kind the screen's kind buttons show.
    if (qmc->DeliveryZero() && fTela.TipoDelivery >= 0 && fTela.TipoDelivery <= 2)
      qmc->SetTipoDelivery(uint8_t(fTela.TipoDelivery));
    // Only 0 to 2 is written above: with TipoDelivery at 1 a new delivery becomes kind 1, with 3
    // it keeps the kind it came with.
    AbrirVendaQmc(TAberturaVendaQmc{qmc, false, {}});
    return;
  case TAcaoDelivery::Reimprimir: AbrirDialogoOcupacao<TfrmReimprimirItemQmc>(qmc); return;
  case TAcaoDelivery::Transferir: AbrirDialogoOcupacao<TfrmTransferirMC>(qmc); return;
  case TAcaoDelivery::CancelarItem: AbrirDialogoOcupacao<TfrmCancelarItemQmc>(qmc); return;
  case TAcaoDelivery::Previa: {
    fTela.bAtualizarQmc = false;
    // Read once, so the pre-bill and the tile lookup refer to the same row. A null tile tells the
    // panel there is no row.
    const int linha = fTela.LinhaAtual(ocupacao::kAbaDeliverys);
    fTela.Mapa().Previa(ocupacao::kAbaDeliverys, linha, *qmc);
    fTela.PreencherDelivery(*fTela.Mapa().QmcAtual(), fTela.Mapa().Ladrilho(ocupacao::kAbaDeliverys, linha) != nullptr);
    return;
  }
  case TAcaoDelivery::Conferencia:
    if (qmc->Situacao() == sqOcupado && qmc->TipoDelivery() == TipoDeliveryQmc::Entregar) {
      // Sent out with its deliverer, committed and reloaded there; the pre-bill only then.
      EntregarDelivery(qmc);
      // EntregarDelivery returns nothing, so this flag is how a cancelled dialog or a failed
      // operation is told from success.
      if (fTela.bEntregaRealizada)
        fTela.Mapa().ImprimirPreviaDelivery(*qmc);
      return;
    }
    entregadelivery::ConferirOuReabrirDelivery(fConexao, *qmc);
    fTela.FormActivate();
    return;
  case TAcaoDelivery::Finalizar: FinalizarQmc(*qmc); return;
  case TAcaoDelivery::Cancelar: CancelarQmc(2, *qmc); return;
  case TAcaoDelivery::Aprovar:
  case TAcaoDelivery::Rejeitar: {
    const bool aprovar = acao == TAcaoDelivery::Aprovar;
    if (Mensagem(aprovar ? QStringLiteral("Deseja aprovar o delivery web?") : QStringLiteral("Deseja rejeitar o delivery web?"),
                 kCaptionAcoesOcupacao, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // Stays false unless the decision was carried out, and the reload depends on it.
    bool feito = false;
    try {
      feito = entregadelivery::DecidirDeliveryWeb(fConexao, *qmc, aprovar);
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), kCaptionAcoesOcupacao, MB_OK | MB_ICONERROR);
      return;
    }
    if (feito)
      fTela.FormActivate();
    return;
  }
  case TAcaoDelivery::Entregar: EntregarDelivery(qmc); return;
  // Closing works on the whole list, not on one order, so nothing is done here; the
  // FecharDeliverys method does it.
  case TAcaoDelivery::FecharDeliverys: return;
  }
}

void TAcoesOcupacao::EntregarDelivery(const std::shared_ptr<TQmcDto> &qmc)
{
  // Cleared first, so a success from an earlier delivery can't be taken for this one.
  fTela.bEntregaRealizada = false;
  TfrmEntregaDelivery dlg(&fTela, fConexao);
  if (dlg.exec() != QDialog::Accepted)
    return;
  try {
    entregadelivery::EntregarDelivery(fConexao, *qmc, dlg.fID);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), kCaptionAcoesOcupacao, MB_OK | MB_ICONERROR);
    return;
  }
  fTela.FormActivate();
  // Set last: if the reload throws, the flag stays false and the pre-bill is not printed.
  fTela.bEntregaRealizada = true;
}

void TAcoesOcupacao::FecharDeliverys()
{
  fTela.Proteger([this] {
    if (!CaixaAberto(-1))
      return;
    // Never shown: the deliveries are read here.
    if (!fTela.Mapa().Carregador().lstDelivery()) {
      // The loader needs somewhere to put its counts; they are not used here.
      ocupacao::TContagemDelivery c;
      fTela.Mapa().Carregador().CarregarDeliverys(c);
    }
    if (!MDI())
      throw Exception(QStringLiteral("Nenhuma área de telas para abrir o diálogo."));
    if (auto *f = qobject_cast<TfrmFechamentoDelivery *>(MDI()->CriaForm<TfrmFechamentoDelivery>()))
      f->Execute(*fTela.Mapa().Carregador().lstDelivery());
  });
}
