#pragma once
// What the sales and movement report screens share without widgets: the commission settings as the
// free-settings screen stores them, the period bound on a date and its time column, and the fixed
// texts the reports print (instalment lines, the commission label, the product summary).
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace uRelatoriosVendas {

// "VRZM"/"TipoComissao" read as a whole number (empty or not a number is 0): 1 (by item) and 2
// (shared) credit the item's seller, anything else the sale's.
bool ComissaoPorItem(const QSqlDatabase &conexao);
// "VRZM"/"CalcularTaxaServico" (default 1): 0 and 2 mean the sale's commission is a service fee on
// top of its items.
bool ModoTaxaServico(const QSqlDatabase &conexao);

// "ADDTIME(data, COALESCE(hora..., 0)) BETWEEN :vzInicio AND :vzFim"; the caller binds both ends.
QString CondicaoPeriodo(const QString &data, const QStringList &horas);
// The period as the filter lines write it (regional date and time).
QString TextoDataHora(const QDateTime &momento);

// Two decimals, decimal comma, no thousands separator.
QString Fixo2(Currency valor);

// One line of the sale's instalment block: id in 12 digits, "pp/qq", the value right-aligned in 8,
// the due date, the payment date or 14 blanks, the payment type.
QString LinhaParcela(qint64 idConta, int parcela, int qtdeParcelas, Currency valor, const QDate &vencimento,
                     const QDate &baixa, const QString &formaPgto);

// "pp,pp% cc,cc$": the sale's commission over its total (less the fee in fee mode); a base of zero
// or less shows 0 for both.
QString RotuloComissao(Currency vTotal, Currency comissao, bool modoTaxa);

struct TLinhaResumo
{
  QString idProduto;
  QString nome;
  Currency entrada, saida;
};
// The 100-column product summary: headings, a line of "=", one row per product, a line of "-",
// each line ended by a carriage return.
QString TextoResumo(const QList<TLinhaResumo> &linhas);

// The figures of one sold item in the profit report (amounts kept to four places).
struct TGanhoItem
{
  Currency venda, pAcrescimo, pDesconto, real, cmv, pCmv, pImpostos, impostos, comissao, pComissao, mc, pMc;
};
struct TDadosGanho
{
  Currency qtde, valUn, vAcrescimo, vDesconto, vAquisicao, comissaoItem, comissoesItemTotal, comissaoVenda, real,
      totalVenda, pImpVenda;
  bool truncar = false; // calculation type "C"
};
TGanhoItem CalcularGanho(const TDadosGanho &d, bool modoTaxa);
// part / base × 100, 0 when the base is zero or less.
Currency Percentual(Currency parte, Currency base);
// Class on the ABC curve of sales by a product's share and running share, in percent: 0 (A) up to
// 80, or one product holding every sale; 1 (B) up to 95; 2 (C) past it.
int ClasseCurvaAbc(Currency parte, Currency acumulado);
// Class by position k (from 1) among n: the first fifth 0 (A), up to half 1 (B), the rest 2 (C).
int ClassePorPosicao(int k, int n);

} // namespace uRelatoriosVendas
