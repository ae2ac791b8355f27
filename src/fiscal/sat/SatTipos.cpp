#include "fiscal/sat/SatTipos.h"

namespace sat {

QString TSatStatus::EstadoOperacaoToStr(TSatEstadoOperacao v)
{
  static const char *const t[] = {"Desbloqueado", "Bloqueio SEFAZ", "Bloqueio contribuinte", "Bloqueio autonomo",
                                  "BLoqueio desativação"};
  return QString::fromUtf8(t[v]);
}
QString TSatStatus::StatusLanToStr(TSatStatusLan v)
{
  return v == sslCONECTADO ? QStringLiteral("Conectado") : QStringLiteral("Não Conectado");
}
QString TSatStatus::NivelBateriaToStr(TSatNivelBateria v)
{
  static const char *const t[] = {"Alto", "Médio", "Baixo"};
  return QString::fromUtf8(t[v]);
}

} // namespace sat
