#pragma once
// The product price query without its window: the product statement with its search slots, the
// search pattern, the amount and percentage conversions and the sale simulation under a sales plan.
#include "core/Currency.h"
#include "stock/DtoTamanho.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace pesquisaproduto {

// Number of search slots of the statement; each is a bound parameter ":busca1" ... ":busca8".
constexpr int QtdeSlotsBusca = 8;
QString NomeSlotBusca(int i);
// The parameter of the i-th size's column (from 0): the size's id.
QString NomeParametroTamanho(qsizetype i);

// The active products with their price in the price table (0: their own price), one column per
// size (slices × value, or the stored value for an option item) named after the size, the stock,
// the group and the cost. The price table is the bound parameter ":idTabela".
QStringList MontarConsulta(const uDtoTamanho::TListaTamamhosDto *tamanhos);
// The size's column name: special characters removed, trimmed, blanks as "_".
QString NomeColunaTamanho(const QString &nome);
// The value every slot takes: the trimmed text, LIKE's own characters (%, _ and \) escaped, blanks
// as "%", wrapped in "%".
QString PadraoBusca(const QString &texto);

// The intervals of a plan split at "\": 0 for an empty text.
int QtdeParcelasPlano(const QString &intervalo);

// percent of base and the amount's percentage of base, rounded to three decimals (halves to
// even); nothing when the base is zero.
std::optional<Currency> ValorDoPercentual(Currency percentual, Currency base);
std::optional<Currency> PercentualDoValor(Currency valor, Currency base);
// A box's text as a number (decimal comma); nothing when it is empty or not a number.
std::optional<Currency> LerNumero(const QString &texto);
// A plain number for a box: decimal comma, no thousands separator, no trailing zeros.
QString NumeroSimples(Currency valor);

struct TPlanoSimulacao
{
  Currency EntradaMin;
  Currency DescontoMax;
  Currency AcrescimoMax;
  QString Intervalo;
};

struct TEntradaSimulacao
{
  Currency Preco;
  Currency Qtde;
  Currency Entrada;      // "Ent. $" as typed
  Currency PDesconto;    // "D. %"
  Currency PAcrescimo;   // "A. %"
  bool EntradaLiberada = false;
  TPlanoSimulacao Plano;
};

struct TResultadoSimulacao
{
  Currency Base;
  Currency Desconto;
  Currency Acrescimo;
  Currency Total;
  Currency Entrada;
  Currency PEntrada;     // Entrada ÷ Total × 100, three decimals
  int Parcelas = 0;
  Currency Parcela;
};

// Nothing when the base (price × quantity) is zero: the boxes stay as they are.
std::optional<TResultadoSimulacao> Simular(const TEntradaSimulacao &e);

// The release password of the limits (the stored one unscrambled); empty when none is stored.
QString SenhaLiberacao(const QSqlDatabase &conexao);
// No stored password releases on any answer.
bool SenhaConfere(const QString &digitada, const QString &guardada);

} // namespace pesquisaproduto
