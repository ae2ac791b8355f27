#pragma once
// The fifty commercial units of measure, in the order the registers and the exports list them.
#include <QList>
#include <QString>

struct TUnidadeComercial
{
  QString Sigla;
  QString Descricao;
};

const QList<TUnidadeComercial> &TabelaUnidades();
