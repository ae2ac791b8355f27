#pragma once
// An order-level surcharge or discount spread over the lines being sold or transferred: each line
// and each of its options takes its share of the value by its subtotal, and what rounding leaves
// over goes to the first of the largest lines, so the shares always add up to the value.
#include "core/Currency.h"

class TListaItensDto;

enum class TRateioQmc { Acrescimo, Desconto };

// Zerar: the lines' own surcharges and discounts (and their options') are cleared first and the
// shares take three decimals instead of two. A value of 0 without Zerar changes nothing.
// EParamError when there is a value to spread and the lines add up to nothing.
void RatearValorItens(TListaItensDto &itens, TRateioQmc tipo, Currency valor, bool Zerar);
