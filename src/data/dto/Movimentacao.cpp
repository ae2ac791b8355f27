/*
 * Turns the movement enumerations into the codes the table stores, using a value's ordinal as the
 * index into the matching array.
 */
#include "data/dto/Movimentacao.h"

#include <iterator>

namespace DtoMovimentacao {

// The array length must equal the last ordinal plus one: Saida is 2, so 3 codes. A value appended
// after the last must replace it in this check.
static_assert(std::size(CodigosModoMov) == static_cast<size_t>(TModoMov::Saida) + 1);
static_assert(std::size(CodigosSituacaoMov) == static_cast<size_t>(TSituacaoMov::Rasurada) + 1);
static_assert(std::size(CodigosTipoNota) == static_cast<size_t>(TTipoNota::CFe) + 1);

QString Codigo(TModoMov aValor) { return QString::fromLatin1(CodigosModoMov[static_cast<int>(aValor)]); }

QString Codigo(TSituacaoMov aValor)
{
  return QString::fromLatin1(CodigosSituacaoMov[static_cast<int>(aValor)]);
}

QString Codigo(TTipoNota aValor) { return QString::fromLatin1(CodigosTipoNota[static_cast<int>(aValor)]); }

// No array is needed, as the ordinal is the code: Devolucao gives 4.
int Codigo(TFinNFe aValor) { return static_cast<int>(aValor); }

} // namespace DtoMovimentacao
