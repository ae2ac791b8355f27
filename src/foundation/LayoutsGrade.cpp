#include "foundation/LayoutsGrade.h"

#include "core/Exceptions.h"

namespace {

ILayoutsGrade *&Armazem()
{
  static ILayoutsGrade *a = nullptr;
  return a;
}

} // namespace

void RegistrarLayoutsGrade(ILayoutsGrade *armazem) { Armazem() = armazem; }

ILayoutsGrade &LayoutsGrade()
{
  if (!Armazem())
    throw Exception(QStringLiteral("Nenhum armazenamento de layouts de grade foi registrado."));
  return *Armazem();
}
