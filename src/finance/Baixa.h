#pragma once
// Settlement of one account: the amount paid with its discount, fine and interest on the account
// row, the cash-book entry, the use of customer credit when the payment comes from credit, and an
// unpaid rest turned into a new open account (the remainder, "RST:" + id + " " + history). Also the
// early-payment discount and the late fine and interest the settle screens show first. Nothing is
// committed: the caller owns the unit of work and rolls it back when Baixar raises.
#include "data/Propriedade.h"
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class TBaixa
{
public:
  // On the connection given (the program's by default), with Clear applied.
  TBaixa();
  explicit TBaixa(const QSqlDatabase &conexao);

  // Zeroes the amounts, percentages, days, dates, ids and texts; CodTipoPgLanc and the remainder
  // id keep their values.
  void Clear();

  // Days late (Atraso) or early between the whole dates of DtBaixa and DtVencimento; may be negative.
  int GetDiasParaPgto(bool Atraso) const;
  // Each stores its result in its property (four decimals) and returns it.
  Currency GetDesconto();
  Currency GetJuros();
  Currency GetMulta();

  // Settles IdConta (read by its id, so no screen's filter hides it). ForcarNovaParcela makes the
  // remainder without asking; Credito marks a payment from customer credit. True when settled or
  // already paid (then nothing is written and GetJaBaixada tells so: the paid status is read under
  // the row's lock, so two stations settling one account write it once); false after "Conta não
  // encontrada". Other failures raise "TContas.Baixar\r" + the message. localizarConta is kept for
  // the callers; the account is always found by its id.
  bool Baixar(bool localizarConta, bool ForcarNovaParcela, bool Credito);
  // The remainder made by the last Baixar that made one.
  qint64 GetIdContaResto() const { return fIdContaResto; }
  // Whether the last Baixar found the account paid already (by another station) and wrote nothing.
  bool GetJaBaixada() const { return fJaBaixada; }

  VZ_PROPRIEDADE(qint64, IdConta, 0)
  VZ_PROPRIEDADE(Currency, Valor, {})
  VZ_PROPRIEDADE(QDate, DtVencimento, {})
  VZ_PROPRIEDADE(QDateTime, DtBaixa, {})
  VZ_PROPRIEDADE(Currency, ValBaixa, {})
  VZ_PROPRIEDADE(Currency, ValDesconto, {})
  VZ_PROPRIEDADE(Currency, ValMulta, {})
  VZ_PROPRIEDADE(Currency, ValJuros, {})
  VZ_PROPRIEDADE(Currency, PerDesconto, {})
  VZ_PROPRIEDADE(int, DiasDesconto, 0)
  VZ_PROPRIEDADE(Currency, PerMulta, {})
  VZ_PROPRIEDADE(Currency, PerJuros, {})
  VZ_PROPRIEDADE(int, DesconciderarDias, 0)
  VZ_PROPRIEDADE(QString, CodContasCaixa, {})
  VZ_PROPRIEDADE(QString, CodTipoPg, {})
  VZ_PROPRIEDADE(QString, CodTipoPgLanc, {})
  VZ_PROPRIEDADE(int, IdOperador, 0)
  VZ_PROPRIEDADE(int, IdCaixa, 0)
  VZ_PROPRIEDADE(QString, Historico, {})

private:
  bool BaixarConta(bool ForcarNovaParcela, bool Credito);

  QSqlDatabase fConexao;
  qint64 fIdContaResto = 0;
  bool fJaBaixada = false;
};

// For the settle screens, where an account already paid is an operation that did not happen:
// raises "A conta " + id + " já foi baixada por outra estação." when the last Baixar found it so.
void RecusarJaBaixada(const TBaixa &baixa);
