#pragma once
// Commission closing of one seller up to a closing date: the list and totals of his entries, and
// the closing itself, which posts the payable of the net of the open entries and marks those same
// entries generated ("G") with the closing date. The list, the totals and the closing read one
// condition, so an open entry of a cancelled account is in none of them.
#include "core/Currency.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

struct TTotaisComissao
{
  Currency Aberto;
  Currency PendenteCredito;
  Currency PendenteDebito;
  Currency Gerado;
  Currency Saldo() const { return PendenteCredito - PendenteDebito; }
};

struct TPagamentoComissao
{
  int IdCaixa = 0;
  int IdOperador = 0;
  QString CodContasCaixa;
  QString CodTipoPg;
  QDate DtVencimento;
};

class TFechamentoComissao
{
public:
  explicit TFechamentoComissao(const QSqlDatabase &conexao);

  // The list of the screen and of its report: parameters :dtHrFim (closing date) and :idVendedor.
  static QString SqlLista();
  TTotaisComissao Totais(const QDate &fechamento, int idVendedor) const;

  // In one unit of work, committed at its end: the payable account, the open entries turned "G"
  // and the due date saved for the next closing. Returns the amount posted. With no open entry,
  // or a net of 0 or less, or any failure, nothing is left written and an error is raised.
  Currency Gerar(const QDate &fechamento, int idVendedor, const TPagamentoComissao &pagamento);

  // The due date of the last closing (Vendas/DataVencimentoComissao) with its day moved into the
  // month of hoje, cut to that month's last day.
  static QDate VencimentoSalvo(const QSqlDatabase &conexao, const QDate &hoje);

private:
  QSqlDatabase fConexao;
};
