#pragma once
// Documents of the emulated distribution service are packed as SEFAZ packs them: gzip, then base64.
#include "platform/nfe/AutorizadorLocal.h"

#include <QString>

namespace apoionfe {

inline QString Gzip64(const QString &texto)
{
  return nfe::CompactarDocZip(texto);
}

} // namespace apoionfe
