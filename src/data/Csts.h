#pragma once
// The fixed fiscal code lists of the tax choices: each item is the code in square brackets, a blank
// and the text. The lists that depend on the tax regime read the company's CRT at each call.
#include <QStringList>

namespace movimentos {

class TCst
{
public:
  // CRT 3: the ICMS CSTs; any other regime: the CSOSN codes.
  static QStringList Icms();
  static QStringList Origem();
  // "[99] Outras Operações" at the end only when CRT is not 3.
  static QStringList PisCofinsEntrada();
  static QStringList PisCofinsSaida();
  // The same lists with "[99] Outras Operações" whatever the regime (the services and the tax reports).
  static QStringList PisCofinsEntradaCompleta();
  static QStringList PisCofinsSaidaCompleta();
  static QStringList CodContribuicao();
  static QStringList TipoCredito();
  static QStringList IpiEntrada();
  static QStringList IpiSaida();
};

} // namespace movimentos
