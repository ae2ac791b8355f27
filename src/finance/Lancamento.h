#pragma once
// Posting of accounts payable and receivable: one account per Lancar, or a series of instalments.
// A posting writes the `contas` row and, as its inputs ask, the cash-book rows of an account posted
// paid, the customer-credit debit of a payment from credit, the commission rows of the seller and
// the manager, and a payable for the card fee. Nothing is committed: the caller owns the unit of
// work (a TTransacao) and rolls it back when a posting raises.
#include "data/ConstantesFinanceiro.h"
#include "data/Propriedade.h"
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

class TListaTipoPg;
class TListaBanTax;

class TLancamento
{
public:
  // Loads every payment type and every card-fee row (a failed load raises its message) and reads
  // InfoGeral/TipoComissao, on the connection given (the program's by default).
  TLancamento();
  explicit TLancamento(const QSqlDatabase &conexao);
  ~TLancamento();
  TLancamento(const TLancamento &) = delete;
  TLancamento &operator=(const TLancamento &) = delete;

  // Posts one account with that status; Credito marks a payment from customer credit. Returns
  // true; every failure raises "TContas.Lancar\r" + the message.
  bool Lancar(TStatusConta Status, bool Credito);
  // QtdeParcelas open instalments, intervalo days apart (see the other overload).
  bool LancarParcelas(const QDateTime &DataBase, int intervalo, bool IncrementarPrimeiro);
  // QtdeParcelas open instalments, the interval before instalment i being intervalos[i - 1] (0
  // counts as 30): (interval div 30) calendar months, then (interval mod 30) days, from the
  // previous due date; the first one only with IncrementarPrimeiro.
  bool LancarParcelas(const QDateTime &DataBase, const QList<int> &intervalos, bool IncrementarPrimeiro);
  // Forgets the accounts created so far.
  void LimparContador() { fIdContas.clear(); }

  int QtdeContasCriadas() const { return int(fIdContas.size()); }
  QString IdContasCriaDAS() const { return fIdContas.join(u','); }

  VZ_PROPRIEDADE(TTipoConta, Tipo, TTipoConta::tcCredito)
  VZ_PROPRIEDADE(financeiro::TTipoOrigem, Origem, financeiro::TTipoOrigem::toSem)
  VZ_PROPRIEDADE(qint64, IdOrigem, 0)
  VZ_PROPRIEDADE(int, IdPessoa, 0)
  VZ_PROPRIEDADE(QString, Historico, {})
  VZ_PROPRIEDADE(Currency, Valor, {})
  // Invalid or day 0: now.
  VZ_PROPRIEDADE(QDateTime, DtLancamento, {})
  // Invalid or day 0: today.
  VZ_PROPRIEDADE(QDate, DtVencimento, {})
  // Above 0: replaces the day of the month of the due date.
  VZ_PROPRIEDADE(int, DiaVencimento, 0)
  VZ_PROPRIEDADE(int, Parcela, 0)
  VZ_PROPRIEDADE(int, QtdeParcelas, 0)
  VZ_PROPRIEDADE(QString, CodContasCaixa, {})
  VZ_PROPRIEDADE(QString, CodTipoPgLanc, {})
  VZ_PROPRIEDADE(QString, CodTipoPg, {})
  VZ_PROPRIEDADE(int, IdOperador, 0)
  VZ_PROPRIEDADE(int, IdCaixa, 0)
  VZ_PROPRIEDADE(int, IdCentroCusto, 0)
  // Written only when the account is posted paid.
  VZ_PROPRIEDADE(Currency, ValDesconto, {})
  VZ_PROPRIEDADE(Currency, ValMulta, {})
  VZ_PROPRIEDADE(Currency, ValJuros, {})
  VZ_PROPRIEDADE(Currency, ValTaxa, {})
  VZ_PROPRIEDADE(int, IdVendedor, 0)
  VZ_PROPRIEDADE(Currency, ValorComissao, {})
  VZ_PROPRIEDADE(int, IdGerente, 0)
  VZ_PROPRIEDADE(Currency, ValorComissaoGerente, {})
  VZ_PROPRIEDADE(int, IdMaquineta, 0)
  VZ_PROPRIEDADE(int, IdBandeira, 0)
  VZ_PROPRIEDADE(int, TipoIntegracao, 0)
  VZ_PROPRIEDADE(QString, NumeroControle, {})
  VZ_PROPRIEDADE(QString, CNPJRedeAdquirente, {})
  VZ_PROPRIEDADE(QString, NumeroAutorizacaoRede, {})
  VZ_PROPRIEDADE(QString, IdFila, {})
  VZ_PROPRIEDADE(QString, BinCartao, {})
  VZ_PROPRIEDADE(QString, DonoCartao, {})
  VZ_PROPRIEDADE(QString, DataExpiracao, {})
  VZ_PROPRIEDADE(QString, InstituicaoFinanceira, {})
  VZ_PROPRIEDADE(QString, UltimosQuatroDigitos, {})
  // Cash account of the card-fee payable; without it no fee payable is made.
  VZ_PROPRIEDADE(QString, CodContasCaixaTaxa, {})
  // The account created last (never the fee payable).
  VZ_PROPRIEDADE(qint64, IdConta, 0)

private:
  void Criar();
  void LancarConta(TStatusConta Status, bool Credito);

  QSqlDatabase fConexao;
  std::unique_ptr<TListaTipoPg> fListaTipoPg;
  std::unique_ptr<TListaBanTax> fListaBanTax;
  QStringList fIdContas;
  bool bComissaoParcelaUnica = false;
};
