/*
 * Runs the payment step of a counter sale: the boxes hold amounts as text, and the totals, change
 * and payment lines are worked out from them. SetVenda must come first, since it attaches the
 * sale, loads the payment types and proposes the first amounts; edits then pass through
 * CalcularTotais, which turns the texts into the numbers the rest relies on. Pagar copies the
 * boxes into the line list, checks limits and credit, charges cards and PIX, hands the result to
 * the sale and transmits to the validator. The list is shared by these steps: payment types first,
 * then instalment rows, then customer credit. A line marked as charged keeps its state, so paying
 * can be tried again after a refusal.
 */
#include "sales/PagamentoBalcao.h"

#include "data/EmpresaAtual.h"
#include "data/blo/Diferenca.h"
#include "fiscal/sat/Sat.h"
#include "fiscal/sat/SatFactory.h"
#include "finance/Financeiro.h"
#include "core/CalcAcrescimoDesconto.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "payments/tef/TEF.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "sales/BloFormaPgto.h"
#include "sales/PagamentoBalcaoCobrancas.h"
#include "foundation/Validacao.h"
#include "sales/Venda.h"

#include <QSqlQuery>
#include <utility>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

// Reads a setting as text: "True" in any letter case or "1" counts as on, and any other content as
// off. padrao is what GetConfig is given as the default.
bool ConfigLigadaPagamento(const QString &grupo, const QString &chave, const QSqlDatabase &con, bool padrao = false)
{
  const QString v = GetConfig(grupo, chave, padrao ? u"True"_s : u"False"_s, con).toString();
  return v.compare(u"True"_s, Qt::CaseInsensitive) == 0 || v == u"1"_s;
}

bool EhVale(TTipoNFCe t) { return NaturezaPagamento(t).Cartao == TCartaoPg::Vale; }

// Anything that is neither debit nor voucher goes out as credit, including a payment type with no
// card nature.
int TipoCartaoDaLinha(const TFormaPgtoDto &l)
{
  switch (NaturezaPagamento(l.TipoNFCe()).Cartao) {
  case TCartaoPg::Debito:
    return tef::ttDebito;
  case TCartaoPg::Vale:
    return tef::ttVoucher;
  default:
    return tef::ttCredito;
  }
}

// Raw units are ten-thousandths, so 100 is 0,01.
const Currency kCentavo = Currency::FromRaw(100);
const Currency kLimiteTroco = Currency::FromRaw(9999999990); // 999.999,999

} // namespace

// The boxes get their empty markers here, so they can be read before a sale is attached.
TPagamentoBalcao::TPagamentoBalcao(const QSqlDatabase &conexao, const QString &titulo)
    : fConexao(conexao), fTitulo(titulo)
{
  LimparCampos();
}

TPagamentoBalcao::~TPagamentoBalcao() = default;

// An asterisk marks a box or row that is not in use and counts as zero, which lets the sums run
// over all boxes without testing each one.
Currency TPagamentoBalcao::Valor(const QString &texto)
{
  if (texto == u"*")
    return {};
  return TextoParaValor(texto.trimmed());
}

// Writes the two-decimal form the boxes hold. Valor reads it back, so amounts pass through text
// between calculations.
QString TPagamentoBalcao::Texto(Currency v) { return FormatarValor(v, ffFixed, 2); }

// Zero while no sale is attached; the fee and the adjustments typed in this window are added by
// the callers.
Currency TPagamentoBalcao::TotalVenda() const
{
  return fVenda ? fVenda->GetDados()->GetTotal(true, true, true) : Currency();
}

// Both are needed: the setting switched on and a driver present. Code that dereferences TEFAtivo()
// relies on this test having passed.
bool TPagamentoBalcao::TefEmUso() const
{
  return TConfigIni::GetInstance()->TEF()->AtivarTEF() && tef::TEFAtivo();
}

// Puts slots and rows out of use with the asterisk; SetVenda then opens the slots that have a
// payment type and the first instalment row.
void TPagamentoBalcao::LimparCampos()
{
  for (int n = 0; n < kSlots; ++n) {
    LegendaSlot[n] = QString(41, u'-');
    ValRec[n] = u"*"_s;
    ValRecSomenteLeitura[n] = false;
  }
  for (TLinhaParcela &p : Parcela)
    p = TLinhaParcela{false, -1, 1, u"*"_s, vz::Now().date(), false};
  pAcrescimo = vAcrescimo = pDesconto = vDesconto = vAcrescimoItens = vDescontoItens = u"0"_s;
  Vendedor.clear();
  TextoValor = TextoAVista = TextoTotal = TextoTroco = u"0,00"_s;
  TextoAPrazo = u"0,00"_s;
}

// Needs a non-null sale. ValorTaxa, Delivery and CobrancasAnteriores are read here, so they must
// be set before the call. The amounts are proposed only after the types, the credit and the
// earlier charges are loaded, because each proposal depends on them.
void TPagamentoBalcao::SetVenda(TVenda *venda)
{
  fVenda = venda;
  LimparCampos();
  auto *dados = fVenda->GetDados();
  if (dados->Vendedor() && dados->Vendedor()->Idpessoa() > 0) {
    // A sale that arrives with a seller keeps that seller, so the field is closed to editing.
    VendedorEditavel = false;
    Vendedor = u"["_s + QString::number(dados->Vendedor()->Idpessoa()) + u"] "_s + dados->Vendedor()->Razaosocial();
  }
  PromissoriaHabilitada = dados->Cliente() && dados->Cliente()->Idpessoa() > 0;
  if (!dados->Cliente() || dados->Cliente()->Razaosocial().trimmed().isEmpty()) {
    const QString padrao = GetConfig(u"vendas"_s, u"clienteVendaBalcaoPadrao"_s, QString(), fConexao).toString();
    // The setting holds the id in brackets before the name: "[12] Nome" has the brackets at 0 and
    // 3, and the two characters between them give 12. Without a proper pair the id is 0 and the
    // sale keeps what it has.
    const qsizetype a = padrao.indexOf(u'['), f = padrao.indexOf(u']');
    const int id = (a >= 0 && f > a) ? TextoParaInteiroDef(padrao.mid(a + 1, f - a - 1)) : 0;
    if (id > 0)
      fVenda->SetCliente(id);
  }

  // fDono owns the line objects, while fLista and TiposParcela only point to them. All three are
  // renewed together so that no pointer to a released line is left behind.
  fDono.Clear();
  fLista = TFormaPgtoBlo(fConexao).GetListaFormaPgto(fDono);
  // This count is the border inside fLista: indexes below it are payment types, and instalment row
  // k sits at fQtdeTipos + k. Later steps find lines by this arithmetic, so nothing may be
  // inserted before the border.
  fQtdeTipos = int(fLista->Count());
  TiposParcela.clear();
  TiposParcelaTexto.clear();
  // Types past kSlots stay in the list but have no box. The key prefix is padded to five
  // characters, so "F1:" and "F10:" leave the descriptions aligned.
  for (int n = 0; n < kSlots && n < fQtdeTipos; ++n) {
    TFormaPgtoDto *t = fLista->GetObject(n);
    LegendaSlot[n] = QString(u"F"_s + QString::number(n + 1) + u":"_s).leftJustified(5, u' ') + t->Descricao();
    ValRec[n] = u"0,00"_s;
    // Vouchers can be received at once but are not offered as the type of an instalment.
    if (!EhVale(t->TipoNFCe())) {
      TiposParcela << t;
      TiposParcelaTexto << u"["_s + t->CodTipoPg() + u"] "_s + t->Descricao();
    }
  }
  vAcrescimoItens = Texto(dados->GetVAcrescimoTotal().Arredondado(2));
  vDescontoItens = Texto(dados->GetVDescontoTotal().Arredondado(2));
  TaxaVisivel = ValorTaxa > Currency();
  TituloTaxa = Delivery ? u"Taxa Entrega ($)"_s : u"Taxa Serviço ($)"_s;
  TextoTaxa = Texto(ValorTaxa);
  CarregarCredito();

  // While this is true CalcularRestante leaves the first box alone, so the amount proposed below
  // is not recalculated when another box changes. Clearing the first box turns the automatic
  // filling on.
  bValRec1Informado = true;
  Parcela[0].Valor = u"0,00"_s;
  HabilitarParcela(0);
  for (TLinhaParcela &p : Parcela)
    p.Vencimento = vz::Now().date();
  // The earlier charges are taken once: exchange leaves null behind, so a later SetVenda does not
  // count them again.
  const Currency recebido = ManterCobrancasAnteriores(std::exchange(CobrancasAnteriores, nullptr), *this, fDono);
  // What is still to be asked for, never below zero: a sale of 100,00 with a fee of 10,00 and
  // 30,00 already received leaves 80,00.
  const Currency devido = std::max(Currency(), TotalVenda() + ValorTaxa - recebido);
  const bool primeiraRecebida = fQtdeTipos > 0 && fLista->GetObject(0)->TrasacaoEfetuada();
  if (ConfigLigadaPagamento(u"InfoGeral"_s, u"PriorizarCredito"_s, fConexao)) {
    // Credit is used first, up to what is due: with 50,00 of credit and 80,00 due, the credit box
    // gets 50,00 and the first box 30,00. A first line already charged keeps its box untouched.
    const Currency c = std::min(vCreditoDisp, devido);
    ValCredito = Texto(c);
    if (fQtdeTipos > 0 && !primeiraRecebida)
      ValRec[0] = Texto(devido - c);
  } else if (fQtdeTipos > 0 && !primeiraRecebida) {
    ValRec[0] = Texto(devido);
  }
  TextoValor = TextoAVista = Texto(TotalVenda());
  TextoAPrazo = u"0,00"_s;
  CalcularTotais();
  FormShow();
}

// Reads the settings the window needs. The adjustments open for editing as soon as one item is
// marked "N" for promotion; a sale without such an item keeps them closed.
void TPagamentoBalcao::FormShow()
{
  bDeliveryVFPe = ConfigLigadaPagamento(u"SAT"_s, u"DeliveryVFPe"_s, fConexao);
  ImprimirPromissoria = ConfigLigadaPagamento(u"vendas"_s, u"habilitarPromissoria"_s, fConexao);
  AjustesEditaveis = false;
  for (const auto &i : fVenda->GetDados()->Itens())
    if (i->Promocional() == u"N")
      AjustesEditaveis = true;
}

// The balance is reset first, so a sale without an identified customer cannot inherit the credit
// of the one before it.
void TPagamentoBalcao::CarregarCredito()
{
  vCreditoDisp = {};
  auto *cli = fVenda->GetDados()->Cliente();
  if (cli && cli->Idpessoa() > 0) {
    vCreditoDisp = TDiferencaBlo(fConexao).GetSaldo(cli->Idpessoa());
    MsgCredito = u"Crédito disponível "_s + FormatarValor(vCreditoDisp, ffCurrency, 2);
    CreditoVisivel = true;
  } else {
    MsgCredito = u"Crédito disponível R$ 0,00"_s;
    CreditoVisivel = false;
  }
}

// Replacing the asterisk is what puts the row into play, since paying skips rows that still carry
// it. The first available type is proposed when none was chosen.
void TPagamentoBalcao::HabilitarParcela(int k)
{
  TLinhaParcela &p = Parcela[k];
  p.Habilitada = true;
  if (p.Valor == u"*")
    p.Valor = u"0,00"_s;
  if (p.Tipo < 0 && !TiposParcela.isEmpty())
    p.Tipo = 0;
}

// Brings the numeric fields and the displayed totals into line with the texts. It has to run after
// any change to a box, because paying uses the numbers computed here. The row given in
// parcelaEditada is summed but not reformatted, so the text being typed is not rewritten under the
// cursor.
void TPagamentoBalcao::CalcularTotais(int parcelaEditada)
{
  Acrecimo = Valor(vAcrescimo);
  Desconto = Valor(vDesconto);
  // The box is read only while the fee is above zero. That is why a fee removed by LimparTaxa
  // stays removed although its text is still there.
  if (TaxaServico && ValorTaxa > Currency())
    ValorTaxa = Valor(TextoTaxa);
  avista = {};
  for (const QString &v : ValRec)
    avista += Valor(v);
  vCredito = Valor(ValCredito);
  aPrazo = {};
  for (const TLinhaParcela &p : Parcela)
    aPrazo += Valor(p.Valor);
  Total = TotalVenda() + Acrecimo + ValorTaxa - Desconto;
  // Positive is change to give back, negative is what is missing: for a total of 100,00, receiving
  // 120,00 gives 20,00 and receiving 80,00 gives -20,00.
  Troco = (avista + vCredito + aPrazo - Total).Arredondado(2);
  for (int k = 0; k < kParcelas; ++k)
    if (Parcela[k].Valor != u"*" && k != parcelaEditada)
      Parcela[k].Valor = Texto(Valor(Parcela[k].Valor));
  TextoAVista = FormatarValor(avista + vCredito, ffCurrency, 2);
  TextoAPrazo = FormatarValor(aPrazo, ffCurrency, 2);
  TextoTotal = TextoValor = FormatarValor(Total, ffCurrency, 2);
  TextoTroco = FormatarValor(Troco, ffCurrency, 2);
}

// Fills the first box with what the others leave open, as long as the operator has not put an
// amount there. It reads the adjustment boxes directly because CalcularTotais runs only after it.
void TPagamentoBalcao::CalcularRestante()
{
  if (bValRec1Informado || fQtdeTipos == 0)
    return;
  const Currency devido = TotalVenda() + Valor(vAcrescimo) - Valor(vDesconto) + ValorTaxa;
  Currency outros;
  for (int n = 1; n < kSlots; ++n)
    outros += Valor(ValRec[n]);
  outros += Valor(ValCredito);
  for (const TLinhaParcela &p : Parcela)
    outros += Valor(p.Valor);
  // The cap keeps the first box from going negative: with 100,00 due, other boxes adding up to
  // 30,00 leave 70,00, and 130,00 leaves 0,00.
  outros = std::min(outros, devido);
  ValRec[0] = Texto(devido - outros);
}

// The remainder must be settled before the totals, which include the first box. A change to that
// box itself does not trigger the filling, or it would overwrite what was typed.
void TPagamentoBalcao::ValRecAlterado(int slot)
{
  if (slot != 0)
    CalcularRestante();
  CalcularTotais();
}

// An amount above zero fixes the first box; emptying it or typing zero hands it back to
// CalcularRestante at the next change elsewhere.
void TPagamentoBalcao::ValRec1Digitado()
{
  bValRec1Informado = Valor(ValRec[0]) > Currency();
  CalcularTotais();
}

// The index kSlots, one past the last payment box, stands for the credit box. A slot with the
// asterisk is left as it is, so it does not turn into a usable zero.
void TPagamentoBalcao::SairValRec(int slot)
{
  if (slot == kSlots)
    ValCredito = Texto(Valor(ValCredito));
  else if (ValRec[slot] != u"*")
    ValRec[slot] = Texto(Valor(ValRec[slot]));
}

// Returns true only when the release was granted. On refusal the message shown is the one the
// release itself returned.
bool TPagamentoBalcao::LiberarDesconto()
{
  TSenha senha(fConexao);
  senha.Titulo = fTitulo;
  senha.Texto = u"Digite a senha para liberar a operação."_s;
  // The renewed token is committed by the release itself; its reads end here, before the message.
  const TReturnBoolean r = senha.ParaDesconto(true);
  EncerrarLeitura(fConexao);
  if (r.HasError || !r.Value) {
    Mensagem(r.Mensage, fTitulo, MB_ICONERROR);
    return false;
  }
  return true;
}

// The edited box is the only input; the four boxes are then rewritten from one calculation, so
// percentage and amount agree with each other.
void TPagamentoBalcao::SairAjuste(TAjuste ajuste)
{
  const bool acrescimo = ajuste == TAjuste::pAcrescimo || ajuste == TAjuste::vAcrescimo;
  QString &caixa = ajuste == TAjuste::pAcrescimo   ? pAcrescimo
                   : ajuste == TAjuste::vAcrescimo ? vAcrescimo
                   : ajuste == TAjuste::pDesconto  ? pDesconto
                                                   : vDesconto;
  Currency a = Valor(caixa);
  const Currency o = Valor(acrescimo ? pDesconto : pAcrescimo);
  // Leaving an empty box while the opposite adjustment is in force must change nothing; going on
  // would recalculate from zero and lose that adjustment.
  if (o > Currency() && a.IsZero())
    return;
  // A surcharge needs the release as much as a discount does. If it is refused, the value counts
  // as zero and the boxes are rewritten accordingly.
  if (a > Currency() && !LiberarDesconto())
    a = {};
  TCalcAcrescimoDesconto calc;
  try {
    // The percentage applies to the sale plus the fee, and the principal goes in before the
    // adjustment. If it is rejected, the method returns with the boxes and totals unchanged.
    calc.SetPrincipal(TotalVenda() + ValorTaxa);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), fTitulo, MB_ICONERROR);
    return;
  }
  switch (ajuste) {
  case TAjuste::pAcrescimo: calc.SetPercentualAcrescimo(a); break;
  case TAjuste::vAcrescimo: calc.SetValorAcrescimo(a); break;
  case TAjuste::pDesconto: calc.SetPercentualDesconto(a); break;
  case TAjuste::vDesconto: calc.SetValorDesconto(a); break;
  }
  pAcrescimo = Texto(calc.PercentualAcrescimo().Arredondado(2));
  vAcrescimo = Texto(calc.ValorAcrescimo().Arredondado(2));
  pDesconto = Texto(calc.PercentualDesconto().Arredondado(2));
  vDesconto = Texto(calc.ValorDesconto().Arredondado(2));
  CalcularTotais();
}

// Goes through SairAjuste as if the discount had been typed, so a value above zero also asks for
// the release. The amounts are proposed afterwards because they use the Total that call has just
// recalculated.
void TPagamentoBalcao::SetDescontoCliente(Currency pDescontoCliente)
{
  pDesconto = Texto(pDescontoCliente.Arredondado(2));
  SairAjuste(TAjuste::pDesconto);
  if (fQtdeTipos == 0)
    return;
  if (!ConfigLigadaPagamento(u"InfoGeral"_s, u"PriorizarCredito"_s, fConexao)) {
    ValRec[0] = Texto(Total);
  } else {
    const Currency c = vCreditoDisp > Total ? Total : vCreditoDisp;
    ValCredito = Texto(c);
    ValRec[0] = Texto(Total - c);
  }
  CalcularTotais();
}

void TPagamentoBalcao::ParcelaAlterada(int k) { CalcularTotais(k); }

// Formats the row on leaving it and opens the next one only if this one has an amount, so the rows
// come into use in order.
void TPagamentoBalcao::SairParcela(int k)
{
  if (Parcela[k].Valor == u"*")
    return;
  Parcela[k].Valor = Texto(Valor(Parcela[k].Valor));
  if (k + 1 < kParcelas && Valor(Parcela[k].Valor) > Currency())
    HabilitarParcela(k + 1);
}

void TPagamentoBalcao::LimparTaxa()
{
  if (Mensagem(u"Deseja remover a taxa de "_s + (Delivery ? u"Entrega"_s : u"Serviço"_s) + u"?"_s, fTitulo,
               MB_YESNO + MB_ICONQUESTION)
      != IDYES)
    return;
  PercentTaxa = {};
  ValorTaxa = {};
  CalcularTotais();
}

void TPagamentoBalcao::SelecionarVendedor(int id, const QString &nome)
{
  Vendedor = u"["_s + QString::number(id) + u"] "_s + nome;
  fVenda->SetVendedor(id);
}

// Tells whether the amounts cover the total, with one cent of tolerance: 99,99 is enough for
// 100,00. Paying itself tests the shortage again without that tolerance.
bool TPagamentoBalcao::EnterPaga() const
{
  return avista + vCredito + aPrazo >= TotalVenda() + Acrecimo + ValorTaxa - Desconto - kCentavo;
}

// ---------------------------------------------------------------- paying

TPagamentoBalcao::TResultado TPagamentoBalcao::Pagar()
{
  try {
    fResultado = PagarSemTratar();
    return fResultado;
  } catch (const std::exception &e) {
    fResultado = TResultado::Cancelar;
    // The payment runs outside any unit of its own (its parts commit in their own): whatever a
    // failed part left on the session goes.
    EncerrarLeitura(fConexao);
    throw Exception(u"frmPagamento."_s + u'\n' + ExceptionMessage(e));
  }
}

// Checks and questions come before ProcessarLinhas, where money starts to move; returning Aberto
// up to there means this press charged nothing. A later press finds the list as this one left it,
// so each step updates existing lines or recognises the charged ones.
TPagamentoBalcao::TResultado TPagamentoBalcao::PagarSemTratar()
{
  CalcularTotais();
  if (Mensagem(u"Deseja pagar?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) != IDYES)
    return TResultado::Aberto;
  bool parcial = false;
  if (Troco < Currency()) {
    const QString falta = FormatarValor(-Troco, ffCurrency, 2);
    // A shortage is accepted only if the sale allows partial payment and the operator confirms it;
    // parcial then forbids instalments further down.
    if (fVenda->PagamentoParcial()) {
      if (Mensagem(u"Ainda falta "_s + falta + u'\n' + u"Deseja realizar um pagamento parcial da conta?"_s, fTitulo,
                   MB_YESNO + MB_ICONQUESTION)
          != IDYES)
        return TResultado::Aberto;
      parcial = true;
    } else {
      Mensagem(u"Ainda falta "_s + falta + u"."_s, fTitulo, MB_ICONERROR);
      return TResultado::Aberto;
    }
  }
  // Troco is already rounded to cents, so 999.999,99 still passes and 1.000.000,00 is the first
  // value refused.
  if (Troco > kLimiteTroco) {
    Mensagem(u"O troco deve ser menor que 1.000.000,00."_s + u'\n' + u"Por favor reduza o valor do(s) pagamento(s)."_s,
             fTitulo, MB_ICONINFORMATION);
    return TResultado::Aberto;
  }
  if (GetConfig(u"InfoGeral"_s, u"codContasCaixaVenda"_s, QString(), fConexao).toString().isEmpty()) {
    Mensagem(u"Selecione um plano de contas do caixa em Manutenção >> Configurações livres >> Vendas >> Conta Caixa padrão."_s,
             fTitulo, MB_ICONINFORMATION);
    return TResultado::Aberto;
  }
  if (IdCaixaEstacao == 0) {
    Mensagem(u"Selecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão."_s, fTitulo,
             MB_ICONINFORMATION);
    return TResultado::Aberto;
  }

  // Lines paid at once.
  Currency somaCartao;
  for (int n = 0; n < fQtdeTipos; ++n) {
    TFormaPgtoDto *l = fLista->GetObject(n);
    const Currency v = n < kSlots ? Valor(ValRec[n]) : Currency();
    // A settled card line keeps the amount its transaction paid (less the network's discount).
    if (l->TrasacaoEfetuada()) {
      somaCartao += l->Valor();
      continue;
    }
    if (!v.IsZero()) {
      l->SetTipo(TTipoFormaPgto::Entrada);
      l->SetValor(v);
      l->SetVencimento(DataZero());
      if (l->TEF())
        somaCartao += v;
    } else {
      // Zero is written explicitly because the line may still hold an amount from an earlier
      // press.
      l->SetValor({});
    }
  }
  // Instalment rows: always at P + k, replaced on a later press unless settled.
  for (int k = 0; k < kParcelas; ++k) {
    const TLinhaParcela &p = Parcela[k];
    if (p.Valor == u"*")
      continue;
    const Currency v = Valor(p.Valor);
    TFormaPgtoDto *tipo = (p.Tipo >= 0 && p.Tipo < TiposParcela.size()) ? TiposParcela.at(p.Tipo) : nullptr;
    if (!tipo)
      continue;
    // With five payment types, the second row (k = 1) is kept at index 6.
    const qsizetype pos = fQtdeTipos + k;
    TFormaPgtoDto *l = nullptr;
    if (fLista->FindIndex(pos)) {
      l = fLista->GetObject(pos);
      if (!l->TrasacaoEfetuada()) {
        // A clone is used because the same type object also serves as the at-once line and may be
        // chosen in several rows. fDono adopts it, since the list does not own its lines.
        TFormaPgtoDto *novo = fDono.Adotar(tipo->Clone());
        QList<TFormaPgtoDto *> resto;
        for (qsizetype i = pos + 1; i < fLista->Count(); ++i)
          resto << fLista->GetObject(i);
        // The new line must land at the same index, so the tail is cut off and appended again:
        // replacing index 6 of 8 removes 6 and 7, then adds the new line and the old 7.
        while (fLista->Count() > pos)
          fLista->Delete(fLista->Count() - 1);
        fLista->Add(novo);
        for (TFormaPgtoDto *r : resto)
          fLista->Add(r);
        l = novo;
      }
      if (l->TEF() && v > Currency())
        somaCartao += v;
    } else {
      l = fDono.Adotar(tipo->Clone());
      fLista->Add(l);
      if (l->TEF() && v > Currency())
        somaCartao += v;
    }
    // A charged instalment keeps its amount, number of payments and due date, whatever the row
    // says now.
    if (!l->TrasacaoEfetuada()) {
      l->SetTipo(TTipoFormaPgto::Parcela);
      l->SetQtdeParcelas(p.Qtde);
      l->SetValor(v);
      l->SetVencimento(p.Vencimento);
    }
  }
  // The credit line comes right after the rows in use: five types and two rows put it at index 7.
  // Finding a line there means an earlier press already added it.
  const qsizetype posCredito = fQtdeTipos + std::count_if(Parcela.begin(), Parcela.end(), [](const TLinhaParcela &p) {
                                 return p.Valor != u"*";
                               });

  if (ConfigLigadaPagamento(u"Scanntech"_s, u"Ativado"_s, fConexao)) {
    // The codes are joined with an "@" before each: types 01 and 03 give "@01@03". Lines with no
    // amount are left out.
    QString codigos;
    for (const TFormaPgtoDto *l : *fLista)
      if (!l->Valor().IsZero())
        codigos += u"@"_s + l->CodTipoPg();
    fVenda->GetDados()->SetScnCodTipoPg(codigos);
    fVenda->GetDados()->SetIdCaixa(IdCaixaEstacao);
  }

  auto *cli = fVenda->GetDados()->Cliente();
  if (cli && cli->Idpessoa() > 0) {
    // Sums what the customer will still owe: instalments plus the store credit and "Outros" types.
    // The check runs even when the sum is zero, because overdue accounts alone require a release.
    Currency a;
    for (const TFormaPgtoDto *l : *fLista)
      if (l->Tipo() == TTipoFormaPgto::Parcela || l->TipoNFCe() == TTipoNFCe::CreditoLoja
          || l->TipoNFCe() == TTipoNFCe::Outros)
        a += l->Valor();
    if (!VerificarCreditoCliente(a))
      return TResultado::Aberto;
  }

  if (vCredito > Currency()) {
    if (fLista->FindIndex(posCredito)) {
      TFormaPgtoDto *l = fLista->GetObject(posCredito);
      l->SetTipo(TTipoFormaPgto::Credito);
      l->SetValor(vCredito);
      l->SetVencimento(DataZero());
    } else if (fQtdeTipos > 0) {
      // Credit has no type of its own in the list, so the first type is copied and told apart by
      // its Credito kind.
      TFormaPgtoDto *l = fDono.Adotar(fLista->GetObject(0)->Clone());
      l->SetTipo(TTipoFormaPgto::Credito);
      l->SetValor(vCredito);
      l->SetVencimento(DataZero());
      fLista->Add(l);
    }
  }

  if (parcial)
    for (const TFormaPgtoDto *l : *fLista)
      if (l->Tipo() == TTipoFormaPgto::Parcela && l->Valor() > Currency()) {
        Mensagem(u"Pagamento parcial só é permitido à vista."_s, fTitulo, MB_ICONINFORMATION);
        return TResultado::Aberto;
      }
  // Cards may cover the total at most, so no change is given out of a card payment. The comparison
  // applies only when there is a total to pay.
  if (Total > Currency() && somaCartao > Total) {
    Mensagem(u"Pagamento no cartão não pode ultrapassar o valor total da venda."_s, fTitulo, MB_ICONINFORMATION);
    return TResultado::Aberto;
  }
  if (vCredito > Currency() && vCredito > vCreditoDisp) {
    Mensagem(u"Crédito informado não pode ultrapassar o crédito disponível."_s, fTitulo, MB_ICONINFORMATION);
    return TResultado::Aberto;
  }

  // The sale's own check runs only if something is about to be charged, and after the payment is
  // applied so that it sees the final values. Its refusal stops everything before the first
  // charge.
  if (VerificarVenda && HaCobranca()) {
    AplicarNaVenda();
    if (!VerificarVenda())
      return TResultado::Aberto;
  }
  if (!ProcessarLinhas(somaCartao))
    return TResultado::Aberto;

  // Applied again after charging, because a TEF discount changes both Desconto and the amount of
  // the line.
  AplicarNaVenda();
  TransmitirVFPe();

  // The dialog's own setting, committed where it is written.
  TTransacao transacao(fConexao);
  SetConfig(u"vendas"_s, u"habilitarPromissoria"_s, ImprimirPromissoria ? u"True"_s : u"False"_s, fConexao, false);
  transacao.commit();
  return TResultado::OK;
}

// Two separate gates, each with its own release: overdue accounts first, then a limit below the
// amount a. With 300,00 available, owing 500,00 asks for the password and 300,00 does not. A
// refusal at either gate ends the payment attempt.
bool TPagamentoBalcao::VerificarCreditoCliente(Currency a)
{
  const int id = fVenda->GetDados()->Cliente()->Idpessoa();
  std::unique_ptr<TSenha> senha;
  bool pediu = false;
  if (PossuiContasVencidas(id, fConexao)) {
    senha = std::make_unique<TSenha>(fConexao);
    senha->Titulo = fTitulo;
    senha->Texto = u"O cliente está em débito. Por favor informe a senha para liberar a venda."_s;
    const TReturnBoolean r = senha->ParaCliente(false);
    if (r.HasError || !r.Value) {
      Mensagem(r.Mensage, fTitulo, MB_ICONERROR);
      return false;
    }
    // This exact text is how the release reports that no password was required. Only when one was
    // really used does it need resetting at the end.
    pediu = r.Mensage != u"Sem Senha";
  }
  const Currency c = GetCreditoDisponivel(id, fConexao);
  if (c < a) {
    if (!senha) {
      senha = std::make_unique<TSenha>(fConexao);
      senha->Titulo = fTitulo;
    }
    senha->Texto = u"O limite do cliente foi ultrapassado em "_s + FormatarValor((c - TotalVenda()).Abs(), ffCurrency, 2)
                   + u" Reais. Por favor informe a senha para liberar a venda."_s;
    const TReturnBoolean r = senha->ParaCliente(false);
    if (r.HasError || !r.Value) {
      Mensagem(r.Mensage, fTitulo, MB_ICONERROR);
      return false;
    }
    pediu = pediu || r.Mensage != u"Sem Senha";
  }
  if (pediu && senha) {
    // The renewed token is committed at once: no write stays open across the dialog.
    TTransacao transacao(fConexao);
    senha->ResetarSenhaCliente();
    transacao.commit();
  }
  return true;
}

// Takes the numbers left by CalcularTotais, not the texts. The sale receives a plain pointer to
// the list, which this object goes on owning.
void TPagamentoBalcao::AplicarNaVenda()
{
  fVenda->SetValAcrescimo(Acrecimo, false);
  fVenda->SetValDesconto(Desconto, false);
  fVenda->SetTaxaServico(TaxaServico);
  fVenda->SetTipoComissao(TipoComissao);
  fVenda->SetComissaoTaxa(ValorTaxa);
  fVenda->SetEntregador(IdEntregador);
  fVenda->SetPagamento(fLista.get());
}

// Tells in advance whether ProcessarLinhas will have something to charge: a card line, or a PIX
// line with both key type and key. A change to the conditions there has to be repeated here.
bool TPagamentoBalcao::HaCobranca() const
{
  for (const TFormaPgtoDto *l : *fLista) {
    if (l->Valor() <= Currency() || l->TrasacaoEfetuada())
      continue;
    if (l->TEF() || (l->PIX() && !l->TipoPix().isEmpty() && !l->ChavePix().isEmpty()))
      return true;
  }
  return false;
}

// A failed query counts as zero terminals, so the operator is simply not asked. The read is closed
// before any dialog can open.
int TPagamentoBalcao::ContarMaquinetas() const
{
  QSqlQuery q(fConexao);
  const int n = q.exec(u"SELECT COUNT(*) FROM maquineta_pos"_s) && q.next() ? q.value(0).toInt() : 0;
  EncerrarLeitura(fConexao);
  return n;
}

// Charges the lines one at a time and stops at the first refusal, leaving the earlier ones marked
// as charged. fEscolhaTEF is kept in the object because the transmission to the validator depends
// on the same choice.
bool TPagamentoBalcao::ProcessarLinhas(Currency somaCartao)
{
  fEscolhaTEF = true;
  if (somaCartao > Currency() && TefEmUso()) {
    // The question makes sense only with more than one terminal registered; otherwise an active
    // TEF is used directly.
    if (ContarMaquinetas() > 1)
      fEscolhaTEF = Mensagem(u"Deseja fazer a transação via TEF?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION) == IDYES;
  }
  const bool viaTEF = TefEmUso() && fEscolhaTEF;
  if (viaTEF)
    tef::TEFAtivo()->SetValor(somaCartao);

  for (TFormaPgtoDto *l : *fLista) {
    if (l->Valor() <= Currency() || l->TrasacaoEfetuada() || !(l->TEF() || l->PIX()))
      continue;
    if (l->PIX()) {
      // A PIX line without key type or key opens no dialog and does not hold up the payment.
      if (!l->TipoPix().isEmpty() && !l->ChavePix().isEmpty()) {
        if (!PagaComPIX(*l))
          return false;
        // Received: a second press does not ask for it again.
        l->SetTrasacaoEfetuada(true);
      }
      continue;
    }
    const TResultadoPagamento r = viaTEF ? PagaComTEF(*l) : PagaComPOS(*l);
    if (!r.Efetuado) {
      Mensagem(u"Deseja tentar Novamente?"_s, fTitulo, MB_YESNO + MB_ICONQUESTION);
      // Whatever the answer, the window stays as it was before the card was tried: the operator
      // may pay the same amounts again or pay otherwise; only the lines already charged, which
      // cannot be undone from here, are locked.
      PaineisHabilitados = true;
      TravarPagamentosEfetuados();
      return false;
    }
    // The line keeps the net amount: 100,00 with a 2,00 discount becomes 98,00. PagaComTEF has
    // added the same 2,00 to the sale's discount, so payment and total still match.
    l->SetValor(r.ValorPago - r.DescontoTEF);
    l->SetTrasacaoEfetuada(true);
  }
  return true;
}

// The charge happens in the dialog; no dialog or no answer means not paid. An answer, even a zero
// discount, means paid, and the driver is then asked for the card data. An exception is logged,
// shown and returned as not paid.
TResultadoPagamento TPagamentoBalcao::PagaComTEF(TFormaPgtoDto &linha)
{
  TResultadoPagamento r;
  try {
    TPedidoTEF pedido;
    pedido.TipoCartao = TipoCartaoDaLinha(linha);
    pedido.Valor = linha.Valor();
    pedido.Data = linha.Vencimento();
    pedido.NomeFormaPG = u"["_s + linha.CodTipoPg() + u"] "_s + linha.Descricao();
    // Only instalment lines carry a number of payments; an at-once line goes out as 1.
    pedido.QtdeParcelas = linha.Tipo() == TTipoFormaPgto::Parcela ? linha.QtdeParcelas() : 1;
    const std::optional<Currency> desconto = DialogoTEF ? DialogoTEF(pedido) : std::nullopt;
    if (!desconto)
      return r;
    r.ValorPago = linha.Valor();
    r.DescontoTEF = *desconto;
    r.Efetuado = true;
    tef::ATEF *driver = tef::TEFAtivo();
    const tef::TDadosNFCe d = driver->GetDadosNFCe();
    linha.SetTipoIntegracao(1);
    linha.SetNumeroControle(driver->GetNumControle());
    linha.SetCNPJRedeAdquirente(d.CNPJ);
    linha.SetIdMaquineta(GetConfig(u"TEF"_s, u"IdMaquinetaTef"_s, 0, fConexao).toInt());
    linha.SetIdBandeira(d.Bandeira);
    linha.SetNumeroAutorizacaoRede(d.NumeroAutorizacao);
    linha.SetBinCartao(d.BinCartao);
    linha.SetInstituicaoFinanceira(d.InstituicaoFinanceira);
    linha.SetDonoCartao(d.DonoCartao);
    linha.SetDataExpiracao(d.DataExpiracao);
    linha.SetUltimosQuatroDigitos(d.UltimosQuatroDigitos);
    // With these three conditions met in CE, a card brand above 4 is recorded as 99: brand 7
    // becomes 99, brand 4 stays.
    if (Empresa().UF.toUpper() == u"CE" && GetConfig(u"NFe"_s, u"VersaoNFe"_s, 1, fConexao).toInt() == 0
        && ConfigLigadaPagamento(u"NFCe"_s, u"ativado"_s, fConexao) && linha.IdBandeira() > 4)
      linha.SetIdBandeira(99);
    // Number and box change together, because CalcularTotais reads the box again on the next press
    // and would otherwise lose the discount.
    Desconto += r.DescontoTEF;
    vDesconto = Texto(Desconto);
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    GravarLogErro(u"TfrmFinalizaCupom.PagaComTEF: "_s + m);
    MensagemDoLog(u"TfrmFinalizaCupom.PagaComTEF: "_s + u'\n' + m, fTitulo, MB_ICONWARNING);
    r = {};
  }
  return r;
}

// The terminal is separate, so the operator supplies the data and the full amount is taken as
// paid, with no discount. No dialog or no answer means not paid.
TResultadoPagamento TPagamentoBalcao::PagaComPOS(TFormaPgtoDto &linha)
{
  TResultadoPagamento r;
  try {
    // If the data are left for later, the line counts as paid with just its integration type set.
    // The default button is the second one.
    if (MFe && bDeliveryVFPe
        && Mensagem(u"Deseja informar os dados do pagamento posteriormente?"_s, fTitulo,
                    MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2, false)
               == IDYES) {
      r.ValorPago = linha.Valor();
      r.Efetuado = true;
      linha.SetTipoIntegracao(2);
      return r;
    }
    TPedidoPOS pedido{linha.Valor(), MFe, TipoCartaoDaLinha(linha)};
    const std::optional<TRespostaPOS> p = DialogoPOS ? DialogoPOS(pedido) : std::nullopt;
    if (!p)
      return r;
    r.ValorPago = linha.Valor();
    r.Efetuado = true;
    linha.SetTipoIntegracao(2);
    linha.SetNumeroControle(p->NSU);
    linha.SetCNPJRedeAdquirente(QString());
    linha.SetIdMaquineta(p->IdMaquineta);
    linha.SetIdBandeira(p->Bandeira);
    linha.SetNumeroAutorizacaoRede(p->CodigoAutorizacao);
    linha.SetInstituicaoFinanceira(p->Adquirente);
    if (MFe) {
      // Fixed fillers for card data the dialog does not supply; for an integrated terminal
      // TransmitirLinhaVFPe overwrites them with the validator's answer.
      linha.SetBinCartao(u"000000"_s);
      linha.SetDonoCartao(u"Indefinida"_s);
      linha.SetDataExpiracao(u"00/00"_s);
      linha.SetUltimosQuatroDigitos(u"0000"_s);
      linha.SetPosIntegrado(p->PosIntegrado);
      // Kept in the object for TransmitirVFPe, which runs after the lines have been charged.
      sChaveRequisicao = p->ChaveRequisicao;
      sCodigoLoja = p->CodigoEstabelecimento;
      sSerialPOS = p->Serial;
    }
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    GravarLogErro(u"TfrmFinalizaCupom.PagaComPOS: "_s + m);
    MensagemDoLog(u"TfrmFinalizaCupom.PagaComPOS: "_s + m, fTitulo, MB_ICONWARNING);
    r = {};
  }
  return r;
}

// Without a dialog connected the PIX counts as not received, which stops the payment.
bool TPagamentoBalcao::PagaComPIX(TFormaPgtoDto &linha) { return DialogoPIX && DialogoPIX(linha); }

// Turns list positions back into screen fields: below fQtdeTipos the index is the slot, above it
// the row. With five types, index 6 locks row 1. Types without a slot have nothing to lock.
void TPagamentoBalcao::TravarPagamentosEfetuados()
{
  for (qsizetype i = 0; i < fLista->Count(); ++i) {
    const TFormaPgtoDto *l = fLista->GetObject(i);
    if (!l->TEF() || l->Valor() <= Currency() || !l->TrasacaoEfetuada())
      continue;
    if (i < fQtdeTipos) {
      if (i < kSlots)
        ValRecSomenteLeitura[i] = true;
    } else if (i - fQtdeTipos < kParcelas) {
      Parcela[i - fQtdeTipos].Travada = true;
    }
  }
}

// Card payments sent to the fiscal validator while paying (MF-e). Whatever goes wrong here is shown
// or logged and ends the transmission only: the card payments are already made, so the payment
// always goes on.
void TPagamentoBalcao::TransmitirVFPe()
{
  // The default here is on: unless the setting says otherwise, transmission is left for later and
  // nothing is sent now.
  if (!MFe || ConfigLigadaPagamento(u"SAT"_s, u"TransmitirVFPePosteriormente"_s, fConexao, true))
    return;
  try {
    // For TEF the three identifiers come from the settings; for a separate terminal they are those
    // PagaComPOS stored.
    if (TefEmUso() && fEscolhaTEF) {
      sChaveRequisicao = GetConfig(u"TEF"_s, u"ChaveRequisicao"_s, QString(), fConexao).toString();
      sCodigoLoja = GetConfig(u"TEF"_s, u"CodigoLoja"_s, u"00000000"_s, fConexao).toString();
      sSerialPOS = u"TEF"_s;
    }
    sat::ISat *s = nullptr;
    bool parar = false;
    for (TFormaPgtoDto *l : *fLista) {
      // A line the validator already registered is never sent again (Pay pressed twice).
      if (!l->TEF() || l->Valor() <= Currency() || !l->TrasacaoEfetuada() || !l->IdPagamento().isEmpty()
          || !(l->PosIntegrado() || !l->NumeroControle().isEmpty()))
        continue;
      // The device is looked up at the first line that needs sending, so a payment without such
      // lines never requires one to be configured.
      if (!s)
        s = ObterSat ? ObterSat() : sat::TSatFactory::GetTSat();
      if (!s)
        throw Exception(u"SAT não configurado."_s);
      TransmitirLinhaVFPe(*s, *l, parar);
      if (parar)
        break;
    }
  } catch (const std::exception &e) {
    FecharStatus();
    const QString m = ExceptionMessage(e);
    GravarLogErro(u"TfrmFinalizaVendaBalcao.TransmitirVFPe: "_s + m);
    MensagemDoLog(m, fTitulo, MB_ICONERROR);
  }
  FecharStatus();
}

// Sends one charged line and stores the id it receives. parar ends the whole transmission when an
// identifier is missing or the answer is not the expected success text; a failed send leaves it
// unset, so the next line is still tried.
void TPagamentoBalcao::TransmitirLinhaVFPe(sat::ISat &s, TFormaPgtoDto &linha, bool &parar)
{
  const auto faltando = [&](const QString &valor, const QString &texto) {
    if (!valor.isEmpty())
      return false;
    Mensagem(texto, fTitulo, MB_ICONERROR);
    parar = true;
    return true;
  };
  // The test stops at the first empty value, so the operator sees one message at a time.
  if (faltando(sChaveRequisicao, u"Informe a Chave Requisição nas Configurações."_s)
      || faltando(sCodigoLoja, u"Informe o Código do Estabelecimento nas Configurações."_s)
      || faltando(sSerialPOS, u"Informe o Serial do POS no cadastro da Maquineta POS."_s))
    return;
  ExibirStatus(u"Status do componente Integrador"_s, u"Transmitindo Pagamento VFP-e..."_s);
  QString retorno;
  const double valor = linha.Valor().ToDouble();
  if (!s.EnviarPagamento(sChaveRequisicao.toLatin1(), sSerialPOS.toLatin1(), sCodigoLoja.toLatin1(), valor, valor,
                         retorno)) {
    // This line is left without a payment id; the next one is tried.
    GravarLogErro(u"TfrmFinalizaVendaBalcao.TransmitirVFPe: "_s + retorno);
    return;
  }
  if (!retorno.contains(u"Pagamento enviado com sucesso"_s)) {
    parar = true;
    return;
  }
  // The id is stored before the status query because its presence is what keeps the line from
  // being sent again, even if the query is given up.
  linha.SetIdPagamento(s.GetRespVPFE()->IdPagamento);

  if (linha.PosIntegrado()) {
    // There is no limit on attempts: the loop ends when the validator answers or the operator
    // declines to go on.
    for (;;) {
      ExibirStatus(u"Status do componente Integrador"_s, u"Consultando Pagamento VFP-e..."_s);
      QString msg;
      if (s.VerificarStatusValidador(linha.IdPagamento(), msg)) {
        const sat::TRespVPFE *r = s.GetRespVPFE();
        linha.SetNumeroAutorizacaoRede(r->CodigoAutorizacao);
        linha.SetNumeroControle(r->CodigoPagamento);
        linha.SetQtdeParcelas(r->NumParcelas);
        linha.SetIdBandeira(TextoParaInteiroDef(r->TipoPagamento));
        linha.SetInstituicaoFinanceira(r->InstituicaoFinanceira);
        linha.SetBinCartao(r->BinCartao);
        linha.SetDonoCartao(r->DonoCartao);
        linha.SetDataExpiracao(r->DataExpiracao);
        linha.SetUltimosQuatroDigitos(r->UltimosQuatroDigitos);
        break;
      }
      FecharStatus();
      // Cancel ends the query; OK or the countdown running out asks the validator again.
      const int resposta = MensagemTempo(u"Pagamento "_s + linha.IdPagamento()
                                             + u" não encontrado, deseja consultar novamente?"_s,
                                         fTitulo, 10, std::nullopt, 2, false);
      if (resposta != IDYES && resposta != IDOK)
        break;
    }
  } else if (TefEmUso()) {
    QString msg;
    s.EnviarStatusValidador(linha.IdPagamento(), linha.NumeroAutorizacaoRede(), linha.BinCartao(),
                            linha.DonoCartao(), linha.DataExpiracao(), linha.InstituicaoFinanceira(),
                            QString::number(linha.QtdeParcelas()), linha.NumeroControle(), valor,
                            QString::number(linha.IdBandeira()).rightJustified(2, u'0'),
                            linha.UltimosQuatroDigitos(), msg);
  }
}

// Undoes the pending TEF transactions and enables the panels again; without TEF in use it does
// nothing. Errors are passed on with this method's prefix.
void TPagamentoBalcao::CancelaTef()
{
  try {
    if (!TefEmUso())
      return;
    tef::DesfazerTransacoesPendentes(*tef::TEFAtivo());
    PaineisHabilitados = true;
  } catch (const std::exception &e) {
    throw Exception(u"TfrmFinalizaVendaBalcao.CancelaTef: "_s + ExceptionMessage(e));
  }
}

void TPagamentoBalcao::Cancelar()
{
  fResultado = TResultado::Cancelar;
  // The question appears only if the driver holds transactions already made, as those are what a
  // cancellation has to undo.
  if (TefEmUso() && tef::TEFAtivo()->GetTransacoesEfetuadas().Count() > 0
      && Mensagem(u"Deseja cancelar a finalização?"_s + u'\n'
                      + u"Se sim, o sistema irá cancelar qualquer operação TEF já realizada."_s,
                  fTitulo, MB_YESNO + MB_ICONQUESTION)
             == IDYES)
    CancelaTef();
}

} // namespace vendas
