#pragma once
// Process-wide values the NF-e movement screen prepares for its item form.
#include <QString>
#include <QStringList>

class TDataSet;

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
// The first digits a CFOP may have for the movement's state: abroad ("EX") 3 and 7, the
// company's own state (or none) 1 and 5, any other state 2 and 6.
QStringList DigitosCfop(const QString &uf);
// The header's nature, carrier and country columns are read with it but belong to their own
// tables: a post of the header must not write them.
void ExcluirColunasDeOutrasTabelas(TDataSet &movimentacao);

} // namespace movimentos
