/*
 * Sums the items of a movement into its header row, derives volumes and weights for exits, and
 * replaces the accounts generated for the note. AtualizarTotais writes the totals and then calls
 * AtualizarVolumes; both leave the row in edit state and do not post it. GerarParcelas works from
 * the header values, so the totals have to be current before it runs. It does its checks and asks
 * the operator first, and only then opens the transaction that deletes the old accounts and posts
 * the new ones.
 */
#include "movements/MovimentacaoNFeTotais.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "data/Valores.h"
#include "finance/Lancamento.h"
#include "finance/SqlFinanceiro.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>

namespace movimentos {

// Empty until something installs it; GerarParcelas then skips the cash box check instead of
// failing.
std::function<bool(int idCaixa)> VerificarCaixaNFe;

namespace {

const QString kTituloNota = QStringLiteral("Nota fiscal");

QString NomeCampo(const char *c) { return QString::fromLatin1(c); }

} // namespace

TTotaisNFe::TTotaisNFe(TDataSet &movimentacao, const QSqlDatabase &conexao) : fMov(movimentacao), fConexao(conexao) {}

Currency TTotaisNFe::Valor(const char *coluna) const { return fMov.FieldByName(NomeCampo(coluna)).AsCurrency(); }

// Only a browsing row is switched to edit; one already being inserted or edited keeps its state
// and pending values.
void TTotaisNFe::Editar()
{
  if (fMov.State() == TDataSetState::dsBrowse)
    fMov.Edit();
}

// The query and `colunas` are matched by position: value i of the SELECT goes to name i, and the
// total picks its parts by the same indexes. A new sum has to be added at the same place in both,
// and the 16 changed in the array and both loops. The vICMS sum leaves out items whose cstICMS is
// null or 101. COALESCE makes a note without items give zeros rather than nulls.
void TTotaisNFe::AtualizarTotais()
{
  Editar();
  QSqlQuery q = ExecutarSql(
      fConexao,
      QStringLiteral("SELECT COALESCE(SUM(subTotal), 0), COALESCE(SUM(valDesconto), 0), COALESCE(SUM(valOutrasDespesas), 0), "
                     "COALESCE(SUM(valFrete), 0), COALESCE(SUM(valSeguro), 0), COALESCE(SUM(vPIS), 0), "
                     "COALESCE(SUM(vCOFINS), 0), COALESCE(SUM(vIPI), 0), COALESCE(SUM(vII), 0), COALESCE(SUM(bcICMS), 0), "
                     "COALESCE(SUM(CASE WHEN cstICMS IS NOT NULL AND cstICMS <> '101' THEN vICMS END), 0), "
                     "COALESCE(SUM(bcICMSST), 0), COALESCE(SUM(vICMSST), 0), COALESCE(SUM(vFCP), 0), "
                     "COALESCE(SUM(vFCPST), 0), COALESCE(SUM(vFCPSTRet), 0) FROM itens WHERE idMovimentacao = ?"),
      {fMov.FieldByName(QStringLiteral("idMovimentacao")).Value()});
  q.next();
  Currency s[16];
  for (int i = 0; i < 16; ++i)
    s[i] = LerValorSql(q.value(i));
  EncerrarLeitura(fConexao);
  const char *colunas[] = {"totalBruto", "valDesconto", "valOutrasDespesas", "valFrete", "valSeguro", "valPIS",
                           "valCOFINS",  "valIPI",      "valII",             "bcICMS",   "valICMS",   "bcICMSST",
                           "valICMSST",  "valFCP",      "valFCPST",          "valFCPSTRet"};
  // Each column is rounded on its own while `s` keeps the full values for the total. With products
  // of 10.004 and freight of 20.004 the columns show 10.00 and 20.00, but the total is 30.008
  // rounded to 30.01.
  for (int i = 0; i < 16; ++i)
    fMov.FieldByName(NomeCampo(colunas[i])).SetAsCurrency(s[i].Arredondado(2));
  // From the unrounded sums: products − discount + freight + insurance + other + II + IPI.
  Currency total = (s[0] - s[1] + s[3] + s[4] + s[2] + s[8] + s[7]).Arredondado(2);
  // The two substitution amounts, vICMSST and vFCPST, join the total only when the row asks for
  // it. The retained one, s[15], is stored but not added.
  if (fMov.FieldByName(QStringLiteral("somaICMSST")).AsString() == QLatin1String("S"))
    total = (total + s[12] + s[14]).Arredondado(2);
  fMov.FieldByName(QStringLiteral("totalLiquido")).SetAsCurrency(total);
  AtualizarVolumes();
}

// The row is touched only for an exit whose items have some weight and whose volume kind or brand
// is filled. Each early return leaves the earlier quantity and weights as they were.
void TTotaisNFe::AtualizarVolumes()
{
  Editar();
  QSqlQuery q = ExecutarSql(fConexao,
                            QStringLiteral("SELECT COALESCE(SUM(qtde), 0), COALESCE(SUM(qtde * pesoBruto), 0), "
                                           "COALESCE(SUM(qtde * pesoLiquido), 0) FROM itens WHERE idMovimentacao = ?"),
                            {fMov.FieldByName(QStringLiteral("idMovimentacao")).Value()});
  q.next();
  const Currency qtde = LerValorSql(q.value(0));
  const Currency bruto = LerValorSql(q.value(1));
  const Currency liquido = LerValorSql(q.value(2));
  EncerrarLeitura(fConexao);
  if (bruto <= Currency() && liquido <= Currency())
    return;
  if (ModoMovTela != QLatin1String("S"))
    return;
  if (fMov.FieldByName(QStringLiteral("especieVolumes")).AsString().isEmpty() &&
      fMov.FieldByName(QStringLiteral("marcaVolumes")).AsString().isEmpty())
    return;
  // Currency holds a scaled integer, so the rounded raw value is divided by Scale to get whole
  // units: 2.6 rounds to 3 and is stored as 3.
  fMov.FieldByName(QStringLiteral("qtdeVolumes")).SetAsInteger(qtde.Arredondado(0).Raw() / Currency::Scale);
  fMov.FieldByName(QStringLiteral("pesoB")).SetAsCurrency(bruto);
  fMov.FieldByName(QStringLiteral("pesoL")).SetAsCurrency(liquido);
}

// Each `return false` stands before the transaction, so a refused request leaves the existing
// accounts alone. A new check belongs above it too.
bool TTotaisNFe::GerarParcelas(const TPedidoParcelas &p, const std::function<bool()> &validarNota)
{
  if (validarNota && !validarNota())
    return false;
  const Currency totalBruto = Valor("totalBruto");
  if (totalBruto > Currency::Parse(QStringLiteral("999999.99"))) {
    Mensagem(QStringLiteral("Valor da Nota não pode Ultrapassar os R$999999,99"), kTituloNota, MB_ICONINFORMATION);
    return false;
  }
  const bool entrada = ModoMovTela == QLatin1String("E");
  // The down payment counts as one more share. For 100.00 in 2 instalments plus a down payment, n
  // is 3 and the down payment is 33.33.
  int n = p.Parcelas;
  Currency valorEntrada;
  if (p.Entrada) {
    ++n;
    valorEntrada = (totalBruto / n).Arredondado(2);
  }
  const int frete = int(fMov.FieldByName(QStringLiteral("modFrete")).AsInteger());
  const bool freteTerceiro = !fMov.FieldByName(QStringLiteral("modFrete")).IsNull() && (frete == 1 || frete == 2);
  // With third-party freight a note may have no instalment at all; both amounts then stay zero and
  // only the freight account of an entry can be posted.
  if (n == 0 && !freteTerceiro) {
    Mensagem(entrada ? QStringLiteral("Deve existir pelo menos a entrada, uma parcela ou frete FOB.")
                     : QStringLiteral("Deve existir pelo menos a entrada, uma parcela."),
             kTituloNota, MB_ICONINFORMATION);
    return false;
  }
  if (p.IdCaixa <= 0) {
    Mensagem(QStringLiteral("Selecione um caixa."), kTituloNota, MB_ICONINFORMATION);
    return false;
  }
  if (p.CodTipoPg.isEmpty()) {
    Mensagem(QStringLiteral("Selecione uma forma de pagamento."), kTituloNota, MB_ICONINFORMATION);
    return false;
  }
  if (p.CodContaCaixa.isEmpty()) {
    Mensagem(QStringLiteral("Selecione uma conta do caixa."), kTituloNota, MB_ICONINFORMATION);
    return false;
  }
  if (VerificarCaixaNFe && !VerificarCaixaNFe(p.IdCaixa))
    return false;
  const QVariant idMov = fMov.FieldByName(QStringLiteral("idMovimentacao")).Value();
  const QString tipo = entrada ? QStringLiteral("D") : QStringLiteral("C");
  int diaVencimento = 0;
  {
    QSqlQuery q = ExecutarSql(fConexao, QStringLiteral("SELECT diaVencimento FROM pessoas WHERE idPessoa = ?"),
                              {fMov.FieldByName(QStringLiteral("idPessoa")).Value()});
    diaVencimento = q.next() ? q.value(0).toInt() : 0;
    // Paid accounts and their settlements would be lost with the rest: they are reversed first.
    QSqlQuery b = ExecutarSql(fConexao,
                              QStringLiteral("SELECT COUNT(*) FROM contas WHERE tpOrigem = 'MOV' AND idOrigem = ? AND tipo = ? "
                                             "AND COALESCE(historico, '') NOT LIKE '%RST:%' AND "
                                             "(dtBaixa IS NOT NULL OR COALESCE(valBaixa, 0) <> 0)"),
                              {idMov, tipo});
    const bool baixadas = b.next() && b.value(0).toInt() > 0;
    EncerrarLeitura(fConexao);
    if (baixadas) {
      Mensagem(QStringLiteral("Existem contas baixadas para esta nota; estorne-as antes de gerar novas parcelas."), kTituloNota,
               MB_ICONINFORMATION);
      return false;
    }
  }
  if (Mensagem(QStringLiteral("Deseja gerar as contas movimentação?"), kTituloNota, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The instalments share the total; the last one takes what rounding left over.
  Currency valorParcela;
  Currency ultimaParcela;
  if (p.Parcelas > 0) {
    // Continuing the example of 100.00 with n = 3: the instalment is 33.33 and the last one 100.00
    // - 33.33 - 33.33 × 1 = 33.34, so the shares add up to the total again.
    valorParcela = (totalBruto / n).Arredondado(2);
    ultimaParcela = totalBruto - valorEntrada - valorParcela * (p.Parcelas - 1);
  }
  // The commit comes after the last posting, so the removal of the old accounts and the new ones
  // belong to one transaction.
  TTransacao t(fConexao);
  ExecutarSql(fConexao,
              QStringLiteral("DELETE FROM contas WHERE tpOrigem = 'MOV' AND idOrigem = ? AND tipo = ? "
                             "AND COALESCE(historico, '') NOT LIKE '%RST:%'"),
              {idMov, tipo});
  // One object serves all the postings and keeps what was set before. Whatever differs between
  // freight, down payment and instalments has to be set again before each Lancar.
  TLancamento l(fConexao);
  l.SetOrigem(financeiro::TTipoOrigem::toMovimentacao);
  l.SetIdOperador(IdOperadorLogado.toInt());
  l.SetIdOrigem(idMov.toLongLong());
  l.SetCodTipoPg(p.CodTipoPg);
  l.SetTipo(entrada ? TTipoConta::tcDebito : TTipoConta::tcCredito);
  if (!entrada)
    l.SetDiaVencimento(diaVencimento);
  l.SetIdCaixa(p.IdCaixa);
  l.SetCodContasCaixa(p.CodContaCaixa);
  const Currency valFrete = Valor("valFrete");
  // On an entry the freight is a separate debt to the carrier, due today and numbered 0 of 0. It
  // is posted first.
  if (entrada && freteTerceiro && valFrete > Currency()) {
    l.SetIdPessoa(int(fMov.FieldByName(QStringLiteral("IdTransportador")).AsInteger()));
    l.SetQtdeParcelas(0);
    l.SetParcela(0);
    l.SetHistorico(QStringLiteral("Frete Compra: ") + fMov.FieldByName(QStringLiteral("idCompra")).AsString() +
                   QStringLiteral(" / Entrada: ") + idMov.toString());
    l.SetValor(valFrete);
    l.SetDtVencimento(vz::Today());
    l.Lancar(TStatusConta::scAberto, false);
  }
  // Puts the note's own person back after the freight may have set the carrier.
  l.SetIdPessoa(int(fMov.FieldByName(QStringLiteral("idPessoa")).AsInteger()));
  const QString historico = QStringLiteral("NFe: ") + fMov.FieldByName(QStringLiteral("numNF")).AsString();
  // The down payment is instalment 0 and falls due today, which keeps the numbers from 1 up for
  // the others.
  if (valorEntrada > Currency()) {
    l.SetHistorico(historico);
    l.SetValor(valorEntrada);
    l.SetParcela(0);
    l.SetQtdeParcelas(p.Parcelas);
    l.SetDtVencimento(vz::Today());
    l.Lancar(TStatusConta::scAberto, false);
  }
  if (valorParcela > Currency()) {
    QDate vencimento = vz::Today();
    l.SetHistorico(historico);
    l.SetQtdeParcelas(p.Parcelas);
    for (int i = 1; i <= p.Parcelas; ++i) {
      // Each due date advances from the previous one, so the first instalment falls one interval
      // after today. An interval of 0 is taken as 30.
      vencimento = financeiro::AvancarIntervalo(vencimento, p.Intervalo == 0 ? 30 : p.Intervalo);
      l.SetParcela(i);
      l.SetDtVencimento(vencimento);
      l.SetValor(i == p.Parcelas ? ultimaParcela : valorParcela);
      l.Lancar(TStatusConta::scAberto, false);
    }
  }
  t.commit();
  return true;
}

} // namespace movimentos
