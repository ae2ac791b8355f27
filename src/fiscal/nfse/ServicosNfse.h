#pragma once
// What the service document screens choose from and compute: the "Espécie" kinds of the document's
// municipality, the PIS/COFINS situations of exits and entries, the list's filter and the item's
// amounts in the money type.
#include "core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace nfse {

// "[S] Sim", "[N] Não".
QStringList ItensSimNao();
// By IBGE municipality code; any other gives "[] Sem Valor" and the electronic kind.
QStringList EspeciesServico(int codCidade);
// Nine exit codes or 23 entry codes; the default is the fifth.
QStringList CstPisCofinsServico(bool saida);
constexpr int kCstPisCofinsPadrao = 4;
// "Todos", "[A] Aguardando", "[E] Enviado", "[R] Recebido", "Cancelado".
QStringList SituacoesServico();
// The list's condition: kind of document, emission between the parameters vzInicio and vzFim and
// the situation chosen (its index in SituacoesServico).
QString CondicaoServicos(bool saida, int situacao);

struct TTotaisItemServico
{
  Currency vSubTotal, bcPIS, bcCOFINS, bcISS;
};
TTotaisItemServico CalcularTotaisItem(Currency valUn, Currency qtde, Currency deducoes, Currency descIncondicional);
// base x (rate / 100), the rate over 100 taken to four decimals, the product to four.
Currency CalcularTributoItem(Currency base, Currency aliquota);

} // namespace nfse
