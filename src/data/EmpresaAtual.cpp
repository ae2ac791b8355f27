#include "data/EmpresaAtual.h"

TEmpresa &Empresa()
{
  static TEmpresa empresa;
  return empresa;
}
