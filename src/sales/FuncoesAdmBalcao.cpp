/*
 * Carries out the administrative menu of the sales counter: cash box operations, card terminal
 * (TEF) functions, and the checks and sending of NFC-e contingency notes. Itens() describes the
 * menu, ItemVisivel filters it and Executar routes a chosen function to its method. Most cash
 * functions first verify the station's box for the logged operator, some also ask for a password,
 * and the screens open through callbacks that can be replaced. Opening and closing refresh the box
 * notice even when they throw, while TEF and NFC-e errors are logged so that the counter keeps
 * working.
 */
#include "sales/FuncoesAdmBalcao.h"

#include "fiscal/nfe/ContingenciaNFCe.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "foundation/DM1.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ConfigIni.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/ComprovantesCaixa.h"
#include "payments/tef/TEF.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"
#include "foundation/Validacao.h"
#include "sales/Venda.h"

#include <QCursor>
#include <QFont>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace vendas {

// Sets the default screens. The callbacks read the box and the operator when they run, not when
// they are created, so a change of operator is followed. The methods test them before use because
// they may be empty.
TFuncoesAdmBalcao::TFuncoesAdmBalcao(const QSqlDatabase &conexao, const QString &titulo)
    : fConexao(conexao), fTitulo(titulo)
{
  MostrarSuprimento = [] { TelasCaixa().Suprimento(Caixa(), Operador()); };
  MostrarSangria = [] { TelasCaixa().Sangria(Caixa(), Operador()); };
  MostrarDespesa = [] { TelasCaixa().Despesa(Caixa(), Operador(), NomeOperadorLogado); };
  EnviarFechamentoWpp = [](const QString &caixa) { TelasCaixa().EnviarFechamento(caixa); };
}

const QList<TItemMenuAdm> &TFuncoesAdmBalcao::Itens()
{
  using F = TFuncaoAdm;
  using C = TCondicaoItemAdm;
  // Built once, on first use, and shared by all callers. The condition in each entry is what
  // ItemVisivel weighs against the shop's settings.
  static const QList<TItemMenuAdm> itens{
      {F::AberturaCaixa, TMenuAdm::ADM, C::ControleCaixa, u"AberturadeCaixa1"_s, u"Abertura de Caixa"_s},
      {F::FechamentoCaixa, TMenuAdm::ADM, C::ControleCaixa, u"FechamentodeCaixa1"_s, u"Fechamento de Caixa"_s},
      {F::VisualizarCaixa, TMenuAdm::ADM, C::ControleCaixa, u"VisualizarCaixa1"_s, u"Visualizar Caixa"_s},
      {F::Suprimento, TMenuAdm::ADM, C::ControleCaixa, u"Suprimento1"_s, u"Suprimento"_s},
      {F::Sangria, TMenuAdm::ADM, C::ControleCaixa, u"Sangria1"_s, u"Sangria"_s},
      {F::Despesa, TMenuAdm::ADM, C::ControleCaixa, u"Despesa1"_s, u"Despesa"_s},
      {F::ReimprimirVenda, TMenuAdm::ADM, C::Fiscal, u"ReimprimirVenda1"_s, u"Reimprimir Venda"_s},
      {F::ReimprimirSuprimentoSangria, TMenuAdm::ADM, C::ControleCaixa, u"ReimprimirSuprimentoSangria1"_s,
       u"Reimprimir Suprimento/Sangria"_s},
      {F::ReimprimirTEF, TMenuAdm::TEF, C::Sempre, u"ReimprimirTransao1"_s, u"Reimprimir Transação"_s},
      {F::ResgatePremio, TMenuAdm::TEF, C::Sempre, u"ResgatedePrmio1"_s, u"Resgate de Prêmio"_s},
      {F::CancelarTEF, TMenuAdm::TEF, C::Sempre, u"CancelarUltimaTransao1"_s, u"Cancelar Transação"_s},
  };
  return itens;
}

bool TFuncoesAdmBalcao::ItemVisivel(const TItemMenuAdm &item, bool fiscal, bool controleCaixa)
{
  switch (item.Condicao) {
  case TCondicaoItemAdm::ControleCaixa: return controleCaixa;
  case TCondicaoItemAdm::Fiscal: return fiscal;
  case TCondicaoItemAdm::Sempre: return true;
  }
  // Reached only by a value outside the enumeration, which stays hidden.
  return false;
}

// Needs both the setting in the ini file and a live TEF object. The setting is tested first, so a
// station with TEF off does not look for the object.
bool TFuncoesAdmBalcao::TEFDisponivel() { return TConfigIni::GetInstance()->TEF()->AtivarTEF() && tef::TEFAtivo(); }

void TFuncoesAdmBalcao::ApagarTransacoesTEF()
{
  if (!TEFDisponivel())
    return;
  // The file and the list in memory hold the same transactions, so both are emptied together.
  tef::TEFAtivo()->GetTransacoesEfetuadas().ApagaArquivo();
  tef::TEFAtivo()->GetTransacoesEfetuadas().Clear();
}

void TFuncoesAdmBalcao::DesfazerTransacoesTEF()
{
  if (TEFDisponivel())
    tef::DesfazerTransacoesPendentes(*tef::TEFAtivo());
}

// ReimprimirVenda is in the menu but is not carried out here: it ends in the logic_error below, so
// the caller must route it elsewhere first.
void TFuncoesAdmBalcao::Executar(TFuncaoAdm funcao)
{
  switch (funcao) {
  case TFuncaoAdm::AberturaCaixa: AberturaCaixa(); return;
  case TFuncaoAdm::FechamentoCaixa: FechamentoCaixa(); return;
  case TFuncaoAdm::VisualizarCaixa: VisualizarCaixa(); return;
  case TFuncaoAdm::Suprimento: Suprimento(); return;
  case TFuncaoAdm::Sangria: Sangria(); return;
  case TFuncaoAdm::Despesa: Despesa(); return;
  case TFuncaoAdm::ReimprimirSuprimentoSangria: ReimprimirSuprimentoSangria(); return;
  case TFuncaoAdm::ReimprimirTEF: ReimprimirTEF(); return;
  case TFuncaoAdm::ResgatePremio: ResgatePremio(); return;
  case TFuncaoAdm::CancelarTEF: CancelarTEF(); return;
  case TFuncaoAdm::ReimprimirVenda: break;
  }
  throw std::logic_error("TFuncoesAdmBalcao::Executar: a reimpressão do cupom é das funções de cupom");
}

int TFuncoesAdmBalcao::Caixa() { return IdCaixaEstacao; }

// toInt() gives 0 when the logged operator's id is empty or not a number.
int TFuncoesAdmBalcao::Operador() { return IdOperadorLogado.toInt(); }

// Accepts "True" in any letter case or "1"; other text counts as false, so "TRUE" is on and "Sim"
// is off. The default is passed as text to go through the same comparison.
bool TFuncoesAdmBalcao::Config(const QString &grupo, const QString &chave, bool padrao) const
{
  const QString v = GetConfig(grupo, chave, padrao ? u"True"_s : u"False"_s, fConexao).toString();
  return v.compare(u"True"_s, Qt::CaseInsensitive) == 0 || v == u"1"_s;
}

void TFuncoesAdmBalcao::Aviso()
{
  if (AtualizarAviso)
    AtualizarAviso();
}

bool TFuncoesAdmBalcao::CaixaDoOperador()
{
  const bool aberto = TControleCaixa::GetInstance(fConexao)->VerificarCaixa(Caixa(), Operador(), true);
  return aberto;
}

// Text for the notice on screen. A failed check is logged and shown as a closed box, so drawing
// the notice does not throw for it.
QString TFuncoesAdmBalcao::AvisoCaixa(const QSqlDatabase &conexao)
{
  bool aberto = false;
  try {
    aberto = TControleCaixa::GetInstance(conexao)->VerificarCaixa(Caixa(), Operador(), false);
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
  }
  // Runs after a success and after a logged failure alike, so the check does not leave a read open
  // on the connection.
  EncerrarLeitura(conexao);
  return aberto ? u"CAIXA ABERTO"_s : u"CAIXA FECHADO"_s;
}

bool TFuncoesAdmBalcao::Liberar(const QString &texto) { return LiberarComSenhaDesconto(fConexao, fTitulo, texto); }

void TFuncoesAdmBalcao::AberturaCaixa()
{
  try {
    const bool aberto = TControleCaixa::GetInstance(fConexao)->AbrirCaixa(Caixa(), Operador(), true);
    // The offer is made only when the box was opened, and Suprimento() verifies the box again
    // before showing its screen.
    if (aberto && Mensagem(u"Deseja fazer o suprimento?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) == IDYES)
      Suprimento();
  } catch (...) {
    // The box may have changed before the exception, so the notice is refreshed before it goes on.
    Aviso();
    throw;
  }
  Aviso();
}

void TFuncoesAdmBalcao::Suprimento()
{
  if (CaixaDoOperador() && MostrarSuprimento)
    MostrarSuprimento();
}

void TFuncoesAdmBalcao::Despesa()
{
  if (CaixaDoOperador() && MostrarDespesa)
    MostrarDespesa();
}

void TFuncoesAdmBalcao::Sangria()
{
  // The order matters: with no open box for this operator the password is not asked, and the
  // screen opens only after both tests pass.
  if (!CaixaDoOperador() || !Liberar(u"Digite a senha para realizar a sangria."_s))
    return;
  if (MostrarSangria)
    MostrarSangria();
}

void TFuncoesAdmBalcao::ReimprimirSuprimentoSangria()
{
  TControleCaixa *controle = TControleCaixa::GetInstance(fConexao);
  const auto e = TelasCaixa().EscolherSuprimentoSangria(Caixa());
  // No choice made means nothing to reprint.
  if (!e)
    return;
  // The receipt is printed again from the data of the chosen entry; no new cash movement is made
  // here.
  TComprovantesCaixa(controle->Conexao())
      .ImprimirSuprimentoSangria(e->Tipo, e->Data, e->Valor, e->CaixaOrigem, e->CaixaDestino, e->Operador, e->Login,
                                 e->DescricaoPG);
}

void TFuncoesAdmBalcao::VisualizarCaixa()
{
  if (!CaixaDoOperador() || !Liberar(u"Digite a senha para visualizar o Caixa."_s))
    return;
  TControleCaixa::GetInstance(fConexao)->ExibirPrevia(Caixa());
}

// Closes the station's box after three gates: it must be open, it must not be the last one while
// sales are pending, and the user must confirm. Each way out refreshes the notice.
void TFuncoesAdmBalcao::FechamentoCaixa()
{
  try {
    TControleCaixa *controle = TControleCaixa::GetInstance(fConexao);
    if (!controle->VerificarCaixa(Caixa(), -1, false)) {
      Mensagem(u"O Caixa já está fechado."_s, fTitulo, MB_ICONERROR);
      Aviso();
      return;
    }
    // Must come before the test below, whose last part asks GerencialQmc for open orders and needs
    // the connection.
    GerencialQmc::SetConnector(fConexao);
    // Parked sales and open orders are settled into the last open cash box, so that one may not close.
    if (Config(u"VRZM"_s, u"BloquearFechamentoCaixaQMC"_s, true) && controle->GetQtdeCaixaAberto(-1) == 1
        && (controle->GetVendaEmAberto() || GerencialQmc::GetQMCEmAberto())) {
      // With two boxes open the count test fails and closing goes on even with tables in use; with
      // one, a single parked sale or open order is enough to stop here.
      Mensagem(u"O Caixa não pode ser fechado porque ainda há mesas/cartões/deliverys em aberto."_s, fTitulo,
               MB_ICONERROR);
      Aviso();
      return;
    }
    if (Mensagem(u"Deseja executar o fechamento do caixa?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) != IDNO) {
      controle->FecharCaixa(Caixa(), Operador(), true);
      // Sent only after FecharCaixa returned, so an exception there sends nothing. The setting is
      // off by default.
      if (Config(u"InfoGeral"_s, u"EnviarFechamentoWpp"_s, false) && EnviarFechamentoWpp) {
        EnviarFechamentoWpp(QString::number(Caixa()));
      }
    }
  } catch (...) {
    Aviso();
    throw;
  }
  Aviso();
}

// Does nothing without a current sale object; an error is logged and not shown by this method.
void TFuncoesAdmBalcao::ReimprimirTEF()
{
  try {
    if (Venda)
      Venda->ReimprimirTEF();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
  }
}

void TFuncoesAdmBalcao::ResgatePremio()
{
  try {
    if (tef::ATEF *d = tef::TEFAtivo())
      d->TransacaoResgatePremio(0, QString::number(0));
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
  }
}

void TFuncoesAdmBalcao::CancelarTEF()
{
  // The wait cursor needs a graphical application. Under a plain QCoreApplication the cast gives
  // null and the cursor is left alone.
  const bool ampulheta = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
  if (ampulheta)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    if (Venda)
      Venda->CancelarTEF();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
  }
  // Qt stacks override cursors, so the one set above needs exactly one restore, under the same
  // condition. The catch above logs the error instead of leaving the method, so this is reached
  // after a failed cancellation too.
  if (ampulheta)
    QGuiApplication::restoreOverrideCursor();
}

void TFuncoesAdmBalcao::VerificarServicoNFe()
{
  try {
    const bool ativado = Config(u"NFCe"_s, u"ativado"_s, false);
    if (!ativado)
      return;
    // The counter issues NFC-e: the service asked is the NFC-e authoriser of the shop's state.
    emissaonfe::TEmissorNFe *e = EmissorNFCe();
    if (!e)
      return;
    // Asked without holding the counter: a failure comes back as a notice that closes by itself,
    // and the sales go straight to contingency until the service answers again.
    const QString titulo = fTitulo;
    emissaonfe::TContingenciaNFCe::Sondar(*e, [titulo](const QString &motivo) {
      QFont fonte;
      fonte.setPixelSize(16);
      fonte.setBold(true);
      MensagemTempo(u"Erro ao verificar comunicação com o servidor da Sefaz."_s + u'\r' + motivo, titulo, 10, fonte, 0, false);
    });
  } catch (const std::exception &e) {
    // Ends the read that the failed attempt may have left open on the connection before the error
    // is logged.
    EncerrarLeitura(fConexao);
    GravarLogErro(ExceptionMessage(e));
  }
}

// A supplied ObterEmissorNFe takes precedence over the factory. The result may be null, and the
// callers test it.
emissaonfe::TEmissorNFe *TFuncoesAdmBalcao::EmissorNFCe() const
{
  return ObterEmissorNFe ? ObterEmissorNFe()
                         : emissaonfe::TEmissorNFeFactory::GetEmissorNFe(emissaonfe::TTipoVendaXML::toNFCe, fConexao,
                                                                         emissaonfe::TTipoOperacao::toEmissao);
}

// Tries to send the notes issued in contingency. True means that at least one was authorised in
// this call; a mere probe, nothing to send or an error gives false.
bool TFuncoesAdmBalcao::EnviarContingencia()
{
  try {
    if (!Config(u"NFCe"_s, u"ativado"_s, false))
      return false;
    using TServico = emissaonfe::TContingenciaNFCe::TServico;
    emissaonfe::TContingenciaNFCe contingencia(fConexao);
    const TServico servico = emissaonfe::TContingenciaNFCe::Servico();
    // With the service down the method goes on even when no note is pending, so that the probe
    // below can find out that it is back. Otherwise, zero pending notes end it here.
    if (servico != TServico::ForaDoAr && contingencia.Pendentes() == 0)
      return false;
    emissaonfe::TEmissorNFe *e = EmissorNFCe();
    if (!e)
      return false;
    // The service not known to answer: asked without waiting; the notes go at a later call, once
    // it answered.
    if (servico != TServico::EmOperacao) {
      // No callback is given, so a failed probe shows no notice. For example, three pending notes
      // and a service out of the air give a probe and false; a later call sends them once the
      // service is EmOperacao.
      emissaonfe::TContingenciaNFCe::Sondar(*e);
      return false;
    }
    return contingencia.EnviarPendentesEAvisar(*e).autorizadas > 0;
  } catch (const std::exception &e) {
    // Each note's unit of work rolled back by itself; the rest wait for the next try.
    GravarLogErro(ExceptionMessage(e));
  }
  return false;
}

} // namespace vendas
