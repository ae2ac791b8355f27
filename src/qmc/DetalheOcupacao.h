#pragma once
// The texts of the occupation map's detail panel, without widgets: the two fixed-width lines of
// each item, option and pizza flavour, the total lines, the opening line and the delivery's
// address and phone. Numbers use the pt-BR separators whatever the station's locale.
#include "core/Currency.h"
#include "data/qmc/DtoQmc.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ocupacao {

// The amount with that many decimals, pt-BR comma, with or without thousands dots.
QString NumeroBR(Currency valor, int decimais, bool milhar);

// Two lines per item, then two per option, then per flavour two lines and two per flavour option.
QStringList LinhasItens(const TListaItensDto &itens);

// An 18-character caption (17 for the tables' total), the amount in 10 columns (never cut) and two
// spaces.
QString LinhaTotal(const QString &legenda, Currency valor);

// "dd/mm/yyyy hh:nn" of the opening, the separator (" PERMANÊNCIA: ", " TEMPO: ") and the hours
// and minutes since then.
QString LinhaAbertura(const QDateTime &inicio, const QString &separador, const QDateTime &agora);

// Street, number, complement when there is one, district.
QString EnderecoPessoa(const TPessoaDto &p);
// Cell phone and phone, " / " between them when both are there.
QString TelefonesPessoa(const TPessoaDto &p);

} // namespace ocupacao
