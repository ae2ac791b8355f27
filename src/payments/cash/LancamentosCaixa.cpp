/*
 * Posts supplies, withdrawals and expenses as cash-book rows and then prints their voucher. A
 * transfer between boxes becomes a debit and a credit that share time, amount and payment type; an
 * expense is a single debit. Rows go through InserirLivroCaixaCaixa, which turns an insert error
 * into an exception, so a failure leaves the routine at once and the caller's open transaction
 * decides what remains.
 */
#include "payments/cash/LancamentosCaixa.h"

#include "data/blo/LivroCaixa.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "payments/cash/ComprovantesCaixa.h"
#include "payments/cash/SqlCaixa.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Filled by brace lists in field order, so a field moved or inserted here changes what the callers
// below write.
struct TLinhaLivroCaixaCaixa
{
  QDateTime T;
  QString Tipo;
  Currency Valor;
  QString CodTipoPg;
  QString Historico;
  QString CodContasCaixa;
  int Operador = 0;
  int IdCaixa = 0;
};

// One cash-book row through the cash book's business object; an insert error raises its message.
void InserirLivroCaixaCaixa(const QSqlDatabase &con, const TLinhaLivroCaixaCaixa &l)
{
  auto *dto = new TLivroCaixaDto;
  dto->DtLancamento.SetValue(l.T);
  dto->DtCadastro.SetValue(l.T);
  dto->Tipo.SetValue(l.Tipo);
  dto->Valor.SetValue(l.Valor);
  dto->CodTipoPg.SetValue(l.CodTipoPg);
  dto->Historico.SetValue(l.Historico.left(100));
  dto->CodContasCaixa.SetValue(l.CodContasCaixa);
  // The column set through Caixa holds the operator; the box goes into IdCaixa. The shift report
  // joins its operators on the same column.
  dto->Caixa.SetValue(l.Operador);
  dto->IdCaixa.SetValue(l.IdCaixa);
  // Frees the dto. It is declared before blo and so destroyed after it, which keeps the pointer
  // given to SetDto valid through Post.
  std::unique_ptr<TLivroCaixaDto> dono(dto);
  TLivroCaixaBlo blo(con);
  blo.SetDto(dto);
  const TReturnBoolean r = blo.Post();
  if (r.HasError)
    throw EDatabaseError(r.Mensage);
}

} // namespace

TLancamentosCaixa::TLancamentosCaixa(TControleCaixa &controle) : fControle(controle) {}

bool TLancamentosCaixa::LancaSuprimentoSangria(TSuprimentoSangria Tipo, const QString &FormaPG, Currency Valor,
                                               int CaixaOrigem, int CaixaDestino, int Operador, const QString &Login,
                                               const QString &DescricaoPG)
{
  try {
    const QSqlDatabase &con = fControle.Conexao();
    QStringList tipos;
    if (FormaPG.isEmpty()) {
      QSqlQuery q = caixa::Executar(con, u"SELECT codTipoPg FROM tipo_pg ORDER BY codTipoPg"_s);
      while (q.next())
        tipos << q.value(0).toString();
    }
    // Both accounts are checked before the first row is written, so a refusal leaves no half
    // transfer behind.
    const QString contaSangria = caixa::ConfigInfoGeral(con, u"codContasCaixaSangria"_s);
    if (contaSangria.isEmpty()) {
      Mensagem(u"Selecione o Cod. de Conta do Caixa para Sangria."_s, u"Aviso"_s, MB_ICONERROR);
      return false;
    }
    const QString contaSuprimento = caixa::ConfigInfoGeral(con, u"codContasCaixaSuprimento"_s);
    if (contaSuprimento.isEmpty()) {
      Mensagem(u"Selecione o Cod. de Conta do Caixa para Suprimento."_s, u"Aviso"_s, MB_ICONERROR);
      return false;
    }
    QDateTime ultimo = DataHoraZero();
    // Sending 50,00 from box 2 to box 1 writes "D" 50,00 in box 2 and "C" 50,00 in box 1, both at
    // the same T. The last T is kept for the voucher.
    auto par = [&](const QString &forma, Currency valor) {
      const QDateTime T = fControle.DataHoraAtual();
      InserirLivroCaixaCaixa(con, {T, u"D"_s, valor, forma,
                                   u"Sangria do caixa - Destino ["_s + QString::number(CaixaDestino) + u']',
                                   contaSangria, Operador, CaixaOrigem});
      InserirLivroCaixaCaixa(con, {T, u"C"_s, valor, forma,
                                   u"Suprimento do caixa - Origem ["_s + QString::number(CaixaOrigem) + u']',
                                   contaSuprimento, Operador, CaixaDestino});
      ultimo = T;
    };
    if (!FormaPG.isEmpty()) {
      par(FormaPG, Valor);
    } else {
      for (const QString &forma : tipos) {
        // Each type moves its own balance in the origin box, and one at zero or below gets no
        // rows. Valor has no part in these amounts.
        const Currency saldo = fControle.LimiteSangriaDespesa(forma, CaixaOrigem);
        if (saldo > Currency())
          par(forma, saldo);
      }
    }
    // The voucher comes after the rows, still before the caller's commit, so an exception raised
    // while printing reaches the caller with the posting open.
    TComprovantesCaixa(con).ImprimirSuprimentoSangria(Tipo, ultimo, Valor, CaixaOrigem, CaixaDestino, Operador, Login,
                                                      DescricaoPG);
    return true;
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.LancaSuprimentoSangria\r"_s + ExceptionMessage(e));
  }
}

bool TLancamentosCaixa::LancaDespesa(const QString &ContasCaixa, const QString &FormaPG, Currency Valor,
                                     const QString &Descricao, int CaixaOrigem, int Operador, const QString &Login,
                                     const QString &DescricaoPG)
{
  try {
    // One reading of the register's clock serves both the row and the voucher, so their times
    // agree.
    const QDateTime T = fControle.DataHoraAtual();
    InserirLivroCaixaCaixa(fControle.Conexao(),
                           {T, u"D"_s, Valor, FormaPG, Descricao, ContasCaixa, Operador, CaixaOrigem});
    TComprovantesCaixa(fControle.Conexao()).ImprimirDespesa(Descricao, CaixaOrigem, DescricaoPG, Login, Operador, Valor,
                                                            T);
    return true;
  } catch (const std::exception &e) {
    throw Exception(u"TControleCaixa.LancaDespesa\r"_s + ExceptionMessage(e));
  }
}
