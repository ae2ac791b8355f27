/*
 * Keeps one replaceable callback in a function-local static and forwards each form name to it,
 * giving an empty list while none is set.
 */
#include "foundation/DireitosTela.h"

namespace {

TComponentesBloqueados &Consulta()
{
  static TComponentesBloqueados c;
  return c;
}

} // namespace

void DefinirComponentesBloqueados(TComponentesBloqueados consulta) { Consulta() = std::move(consulta); }

QStringList ComponentesBloqueados(const QString &nomeForm)
{
  return Consulta() ? Consulta()(nomeForm) : QStringList();
}

QString NomeFormDaClasse(const QString &classe)
{
  return classe.startsWith(u'T') ? classe.mid(1) : classe;
}
