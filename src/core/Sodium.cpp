#include "core/Sodium.h"

#include "core/Exceptions.h"

#include <sodium.h>

void IniciarSodium()
{
  if (sodium_init() < 0)
    throw Exception(QStringLiteral("Falha ao iniciar a biblioteca de criptografia."));
}
