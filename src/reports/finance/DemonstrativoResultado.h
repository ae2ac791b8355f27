#pragma once
// The management income statement over the chart of cash accounts: each account's amount from its
// base (accounts, cash book or finished sales) summed up the code hierarchy, the statement's
// fixed-width lines in their tree, and the month-by-month revenue, expenses and profit.
//
// The per-account sums come from one grouped query per base and period; an account then takes the
// groups whose code begins with its own, which gives what a query per account would.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace uDRG {

struct TContaDRG
{
  QString codigo, descricao, tipo, tipoLancamento;
  int base = 0;
};

// One line of the statement's tree; pai is the index of its parent line, -1 at the top.
struct TLinhaDRG
{
  QString texto;
  int pai = -1;
};

// Cost of goods sold, taxes and the two commissions of the finished sales of a period.
struct TVendasDRG
{
  Currency cmv, impostos, comissaoVendedor, comissaoTerceiros;
  Currency Comissoes() const { return comissaoVendedor + comissaoTerceiros; }
  Currency Total() const { return cmv + impostos + comissaoVendedor + comissaoTerceiros; }
};

struct TMesDRG
{
  QString mes; // "mm/yyyy"
  Currency receita, despesas, lucro;
  int indice = 0;
};

// The level of a code or of a line's first word: its number of ".".
int Nivel(const QString &texto);
// "1.234,50" for an amount; "-----" for -1,00 or less.
QString TextoValor(Currency valor);
QString LinhaConta(const QString &codigo, const QString &nome, const QString &valor);
QString LinhaTotal(const QString &rotulo, Currency valor);
QString LinhaParticipacao(const QString &rotulo, Currency valor, Currency receita);

class TCalculoDRG
{
public:
  explicit TCalculoDRG(const QSqlDatabase &conexao);

  // An account's amount: its children one level down added, or, for an account without any
  // descendant, the amount of its base in the period (dates whole, the end to its last second).
  Currency ValorContaDRG(const QString &codigo, const QString &lado, const QDate &inicio, const QDate &fim, int base);
  // Appends an account line where its level puts it; a posting account adds to the side's total.
  void AdicionarLinhaDRG(const QString &codigo, const QString &nome, Currency valor, const QString &lado,
                         const QString &tipo);

  // The statement; false (and no line) when the period has no revenue.
  bool CalcularDRG(const QDate &inicio, const QDate &fim);
  QList<TMesDRG> CalcularGrafico(QDate &inicio, QDate &fim);
  TVendasDRG Vendas(const QDate &inicio, const QDate &fim) const;

  const QList<TLinhaDRG> &Linhas() const { return fLinhas; }
  // The tree's lines in order, each followed by its children.
  QStringList TextosEmOrdem() const;
  Currency cReceita, cDO, margem;
  QString Lucratividade() const;
  // Without a contribution margin there is no break-even revenue: "PE: -----".
  QString PontoEquilibrio() const;

private:
  struct TSomas
  {
    std::map<QString, Currency> lancamento, vencimento, livro;
    Currency vendas;
  };
  const QList<TContaDRG> &Contas();
  const TSomas &Somas(const QDate &inicio, const QDate &fim);
  void SomasPorMes(const QDate &inicio, int meses);
  static Currency PorPrefixo(const std::map<QString, Currency> &grupos, const QString &codigo);
  int AdicionarLinha(const QString &texto, int pai);

  QSqlDatabase fConexao;
  std::optional<QList<TContaDRG>> fContas;
  std::map<std::pair<QDate, QDate>, TSomas> fSomas;
  QList<TLinhaDRG> fLinhas;
};

} // namespace uDRG
