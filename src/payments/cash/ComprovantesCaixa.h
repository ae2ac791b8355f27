#pragma once
// The cash vouchers, 48 columns on the receipt printer, as proof of a cash operation: the opening
// of a shift, an expense, and a supply or withdrawal between boxes (also reprinted on demand).
// Without a receipt printer nothing is printed.
#include "core/Currency.h"
#include "payments/ControleCaixa.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class TComprovantesCaixa
{
public:
  // The names of boxes and operators are read on this connection.
  explicit TComprovantesCaixa(const QSqlDatabase &conexao);

  // The latest shift of the box.
  void ImprimirAbertura(int Caixa);
  void ImprimirDespesa(const QString &Descricao, int CaixaOrigem, const QString &DescricaoPG, const QString &Login,
                       int Operador, Currency Valor, const QDateTime &Data);
  void ImprimirSuprimentoSangria(TSuprimentoSangria Tipo, const QDateTime &Data, Currency Valor, int CaixaOrigem,
                                 int CaixaDestino, int Operador, const QString &Login, const QString &DescricaoPG);

private:
  QSqlDatabase fConexao;
};
