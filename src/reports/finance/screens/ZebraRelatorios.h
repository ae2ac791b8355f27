#pragma once
// Detail rows of the finance reports: white first, then light grey (238), alternating.
#include "platform/report/Relatorio.h"

inline void ZebrarBrancoPrimeiro(TRelBanda &banda)
{
  banda.AntesImprimir = [](TRelBanda &b, int linha) {
    b.fundo = linha % 2 == 0 ? QColor(238, 238, 238) : QColor(Qt::white);
    return true;
  };
}
