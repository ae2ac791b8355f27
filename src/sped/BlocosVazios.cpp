#include "sped/BlocosVazios.h"

namespace efd {

TBlocoVazio::TBlocoVazio(const QSqlDatabase &conector, const QString &bloco) : TBaseEFD(conector), fBloco(bloco) {}

TBlocoVazio &TBlocoVazio::GetStrings()
{
  Reiniciar();
  AbrirBloco(fBloco + QStringLiteral("001"));
  FecharBloco(fBloco + QStringLiteral("990"), 2);
  return *this;
}

} // namespace efd
