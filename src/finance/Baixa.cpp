#include "finance/Baixa.h"

#include "data/ConstantesFinanceiro.h"
#include "finance/Financeiro.h"
#include "finance/Lancamento.h"
#include "finance/SqlFinanceiro.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"

#include <QSqlRecord>

using namespace financeiro;

TBaixa::TBaixa() : fConexao(ConexaoFinanceiro()) { Clear(); }

TBaixa::TBaixa(const QSqlDatabase &conexao) : fConexao(conexao) { Clear(); }

void TBaixa::Clear()
{
  fPerDesconto = fValDesconto = fPerMulta = fPerJuros = fValBaixa = fValMulta = fValJuros = fValor = Currency();
  fIdConta = 0;
  fDesconciderarDias = fDiasDesconto = fIdOperador = fIdCaixa = 0;
  fDtBaixa = DataHoraZero();
  fDtVencimento = DataZero();
  fCodContasCaixa.clear();
  fCodTipoPg.clear();
  fHistorico.clear();
}

int TBaixa::GetDiasParaPgto(bool Atraso) const
{
  const qint64 dias = fDtVencimento.daysTo(fDtBaixa.date());
  return int(Atraso ? dias : -dias);
}

Currency TBaixa::GetDesconto()
{
  const int d = GetDiasParaPgto(false);
  fValDesconto = d > fDiasDesconto ? fPerDesconto / 100 * d * fValor : Currency();
  return fValDesconto;
}

Currency TBaixa::GetJuros()
{
  const int d = GetDiasParaPgto(true);
  fValJuros = d > fDesconciderarDias ? fPerJuros / 100 * d * fValor : Currency();
  return fValJuros;
}

Currency TBaixa::GetMulta()
{
  const int d = GetDiasParaPgto(true);
  fValMulta = d > fDesconciderarDias ? fPerMulta / 100 * fValor : Currency();
  return fValMulta;
}

bool TBaixa::Baixar(bool localizarConta, bool ForcarNovaParcela, bool Credito)
{
  Q_UNUSED(localizarConta);
  return BaixarConta(ForcarNovaParcela, Credito);
}

void RecusarJaBaixada(const TBaixa &baixa)
{
  if (baixa.GetJaBaixada())
    throw Exception(QStringLiteral("A conta %1 já foi baixada por outra estação.").arg(baixa.IdConta()));
}

bool TBaixa::BaixarConta(bool ForcarNovaParcela, bool Credito)
{
  fJaBaixada = false;
  QSqlRecord conta;
  try {
    QSqlQuery q = Executar(fConexao, QStringLiteral("SELECT * FROM contas WHERE idConta = ?"), {fIdConta});
    if (q.next())
      conta = q.record();
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TContas.Baixar"), e);
  }
  if (conta.isEmpty()) {
    Mensagem(QStringLiteral("Conta não encontrada"), QStringLiteral("Financeiro"), MB_ICONINFORMATION);
    return false;
  }

  try {
    const Currency resto = (LerValor(conta.value(QStringLiteral("valor"))) - fValDesconto + fValMulta + fValJuros -
                            fValBaixa)
                               .Arredondado(2);
    bool novaParcela = false;
    if (resto > Currency()) {
      if (ForcarNovaParcela)
        novaParcela = true;
      else if (GetConfig(QStringLiteral("contas"), QStringLiteral("NovaParcela"), false, fConexao).toBool())
        novaParcela = Mensagem(QStringLiteral("O valor informado é menor que o valor da conta.\r"
                                              "Deseja lançar a diferença em uma nova parcela?"),
                               QStringLiteral("Financeiro"), MB_YESNO | MB_ICONQUESTION, true) == IDYES;
      else
        novaParcela = true;
    }
    // More paid than is due: the settlement is the amount due.
    if (resto < Currency())
      fValBaixa += resto;
    // The amount columns are unsigned (the direction is in `tipo`): a discount above what is due
    // would be stored as a settlement of 0, so it is refused.
    if (fValBaixa < Currency())
      throw Exception(QStringLiteral("O desconto é maior que o valor a pagar da conta."));

    if (fHistorico.isEmpty())
      fHistorico = conta.value(QStringLiteral("historico")).toString();
    if (Credito)
      fHistorico = Caracteres(QString::fromUtf16(MarcadorPgCred) + fHistorico, 1000);

    // The status is read under the row's lock, so a station that read the account before another
    // committed its settlement waits for it and then finds it paid: true, and nothing written.
    QSqlQuery status =
        Executar(fConexao, QStringLiteral("SELECT status FROM contas WHERE idConta = ? FOR UPDATE"), {fIdConta});
    fJaBaixada = status.next() && status.value(0).toString() == u"P";
    if (fJaBaixada)
      return true;

    // Only an open account turns paid; one cancelled (or removed) meanwhile is refused.
    QString sql = QStringLiteral("UPDATE contas SET ");
    QVariantList v;
    if (!fCodContasCaixa.isEmpty()) {
      sql += QStringLiteral("codContasCaixa = ?, ");
      v << fCodContasCaixa;
    }
    sql += QStringLiteral("valDesconto = ?, valMulta = ?, valJuros = ?, dtBaixa = ?, codTipoPg = ?, valBaixa = ?, "
                          "status = 'P', caixaBaixa = ?, historico = ?, dtUltimaAlteracao = ? "
                          "WHERE idConta = ? AND status = 'A'");
    v << ValorBind(fValDesconto) << ValorBind(fValMulta) << ValorBind(fValJuros) << fDtBaixa << fCodTipoPg
      << ValorBind(fValBaixa) << fIdOperador << fHistorico << vz::Now() << fIdConta;
    if (Executar(fConexao, sql, v).numRowsAffected() < 1)
      throw Exception(QStringLiteral("Esta conta não está em Aberto!"));

    const QString tipo = conta.value(QStringLiteral("tipo")).toString();
    TLinhaLivroCaixa lc;
    lc.DtLancamento = fDtBaixa;
    lc.Tipo = tipo;
    lc.Valor = fValBaixa;
    lc.CodTipoPg = fCodTipoPg;
    lc.DocGerador = QString::number(fIdConta);
    lc.Historico = fHistorico;
    lc.CodContasCaixa = fCodContasCaixa;
    lc.Caixa = fIdOperador;
    lc.IdCaixa = fIdCaixa;
    LancarPagamentoLivroCaixa(fConexao, lc, fIdConta, Credito, conta.value(QStringLiteral("idPessoa")).toInt());

    if (novaParcela) {
      const int diasAdd = TextoParaInteiroDef(
          GetConfig(QStringLiteral("contas"), QStringLiteral("DiasAddVencimento"), QStringLiteral("0"), fConexao)
              .toString());
      const bool comVencimento = fDtVencimento.isValid() && fDtVencimento > DataZero();
      const QDate vencimento = comVencimento && diasAdd <= 0
                                   ? fDtVencimento
                                   : AvancarIntervalo(conta.value(QStringLiteral("dtVencimento")).toDate(), diasAdd);
      TLancamento lanc(fConexao);
      lanc.SetDtVencimento(vencimento);
      lanc.SetIdOperador(fIdOperador);
      lanc.SetIdCaixa(fIdCaixa);
      lanc.SetOrigem(OrigemDasLetras(conta.value(QStringLiteral("tpOrigem")).toString()));
      lanc.SetIdOrigem(conta.value(QStringLiteral("idOrigem")).toLongLong());
      lanc.SetIdPessoa(conta.value(QStringLiteral("idPessoa")).toInt());
      lanc.SetIdCentroCusto(conta.value(QStringLiteral("idCentroCusto")).toInt());
      lanc.SetTipo(TipoContaDaLetra(tipo));
      lanc.SetParcela(conta.value(QStringLiteral("parcela")).toInt());
      lanc.SetQtdeParcelas(conta.value(QStringLiteral("qtdeParcelas")).toInt());
      lanc.SetCodContasCaixa(conta.value(QStringLiteral("codContasCaixa")).toString());
      lanc.SetHistorico(MarcadorRestoDe(fIdConta) + fHistorico);
      lanc.SetValor(resto);
      const QString codLanc = fCodTipoPgLanc.isEmpty() ? fCodTipoPg : fCodTipoPgLanc;
      lanc.SetCodTipoPgLanc(codLanc);
      lanc.SetCodTipoPg(codLanc);
      lanc.Lancar(TStatusConta::scAberto, false);
      fIdContaResto = lanc.IdConta();
    }
    return true;
  } catch (const std::exception &e) {
    Relancar(QStringLiteral("TContas.Baixar"), e);
  }
}
