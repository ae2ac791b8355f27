#pragma once
// Process-wide values the NF-e movement screen prepares for its item form.
#include <QString>

namespace movimentos {

// Next item number of a new item (0: the movement has none yet); the item form takes it for an
// item still numbered 0 and steps it when it searches again.
extern int ProximoItem;
// The chosen nature of operation is a transfer: items are priced at their acquisition value.
extern bool NaturezaTransferencia;
// The movement's complementary text carries the dangerous-goods declaration.
extern bool PossuiGLP;
// The declaration put at the head of the complementary text for liquefied gas.
QString DeclaracaoGLP();

} // namespace movimentos
