#include "core/Cst.h"

#include <algorithm>
#include <vector>

namespace {

using Codigos = std::vector<int>;

// One row per group of field indexes; the four sets are: entry of an own document, entry of an
// outside document, exit of an own document, exit of an outside document.
struct RegraCampoCst
{
  int de;
  int ate;
  Codigos entradaPropria;
  Codigos entradaExterna;
  Codigos saidaPropria;
  Codigos saidaExterna;
};

const Codigos kPisCofins{1,  2,  49, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62,
                             63, 64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 98, 99};
const Codigos kDetalhe{2, 3, 4, 5, 6, 7, 8, 9};
const Codigos kIpiTodos{0, 1, 2, 3, 4, 5, 49, 50, 51, 52, 53, 54, 55, 99};
const Codigos kIpiExterno{0, 49, 50, 99};

const RegraCampoCst kRegras[] = {
    {0, 1,
     {0, 10, 20, 40, 41, 50, 70, 90, 101, 201, 500, 900},
     {0, 10, 20, 70, 90, 900},
     {0, 10, 20, 70, 900},
     {0, 10, 20, 70, 900}},
    {2, 3,
     {0, 10, 20, 40, 41, 50, 70, 90, 101, 201, 500, 900},
     {0, 10, 20, 70, 90, 101, 900},
     {0, 10, 20, 70, 900},
     {0, 10, 20, 70, 900}},
    {4, 8,
     {10, 30, 40, 41, 50, 60, 70, 90, 201, 202, 203, 300, 400, 500, 900},
     {10, 30, 70, 90, 201, 202, 203, 900},
     {10, 30, 70, 201, 202, 203, 900},
     {10, 30, 70, 201, 202, 203, 900}},
    {9, 9,
     {10, 20, 40, 41, 50, 51, 70, 90, 101, 201, 500, 900},
     {10, 20, 51, 70, 90},
     {10, 20, 51, 70, 90},
     {10, 20, 51, 70, 90}},
    {10, 11,
     {0, 10, 20, 40, 41, 50, 51, 70, 90, 101, 201, 500, 900},
     {0, 10, 20, 51, 70, 90},
     {0, 10, 20, 51, 70, 90},
     {0, 10, 20, 51, 70, 90}},
    {12, 14,
     {0, 10, 20, 30, 40, 41, 50, 60, 70, 90, 101, 201, 202, 203, 500, 900},
     {10, 30, 60, 70, 90, 201, 202, 203, 500, 900},
     {10, 30, 60, 70, 90, 201, 202, 203, 500, 900},
     {10, 30, 60, 70, 90, 201, 202, 203, 500, 900}},
    {15, 17, {60, 90, 500, 900}, {60, 500}, {60, 90, 500, 900}, {60, 90, 500, 900}},
    {18, 20, kIpiTodos, kIpiExterno, kIpiTodos, kIpiExterno},
    {21, 23, kPisCofins, kPisCofins, kPisCofins, kPisCofins},
    {24, 24, kDetalhe, kDetalhe, kDetalhe, kDetalhe},
    {25, 27, kPisCofins, kPisCofins, kPisCofins, kPisCofins},
    {28, 28, kDetalhe, kDetalhe, kDetalhe, kDetalhe},
};

} // namespace

bool CampoHabilitadoCST(int aCodigo, int aCampo, const QString &aTipo, bool aDocExterno)
{
  const bool entrada = aTipo == u"E";
  for (const RegraCampoCst &r : kRegras) {
    if (aCampo < r.de || aCampo > r.ate)
      continue;
    const Codigos &codigos = entrada ? (aDocExterno ? r.entradaExterna : r.entradaPropria)
                                     : (aDocExterno ? r.saidaExterna : r.saidaPropria);
    return std::find(codigos.begin(), codigos.end(), aCodigo) != codigos.end();
  }
  return false;
}
