/*
 * Supplies the Portuguese weekday and month names from fixed tables, turning one-based numbers
 * into table positions.
 */
#include "reports/NomesDatas.h"

namespace {

const char16_t *const kMeses[12] = {u"JANEIRO", u"FEVEREIRO", u"MARÇO",    u"ABRIL",   u"MAIO",     u"JUNHO",
                                    u"JULHO",   u"AGOSTO",    u"SETEMBRO", u"OUTUBRO", u"NOVEMBRO", u"DEZEMBRO"};

} // namespace

QString NomeDiaSemana(int dia)
{
  static const char16_t *const dias[7] = {u"Domingo", u"Segunda", u"Terça", u"Quarta", u"Quinta", u"Sexta", u"Sabado"};
  return dia >= 1 && dia <= 7 ? QString::fromUtf16(dias[dia - 1]) : QString();
}

QStringList ListaMeses()
{
  QStringList lista;
  // The table counts from 0 and the shown code from 1, so i = 2 gives "[3] MARÇO".
  for (int i = 0; i < 12; ++i)
    lista << u'[' + QString::number(i + 1) + QStringLiteral("] ") + QString::fromUtf16(kMeses[i]);
  return lista;
}
