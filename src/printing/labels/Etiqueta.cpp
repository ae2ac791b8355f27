#include "printing/labels/Etiqueta.h"

#include "core/Numeros.h"

namespace etiquetas {

QString Trecho(const QString &texto, int inicio, int fim)
{
  if (inicio < 1 || fim < inicio || inicio > texto.size())
    return QString();
  return texto.mid(inicio - 1, fim - inicio + 1);
}

QString PrecoTexto(Currency valor) { return FormatarValor(valor, ffCurrency, 2); }

QString LinhaEmpresa(const QString &empresa, const QString &telefone)
{
  const qsizetype resto = 36 - telefone.size();
  return (resto > 0 ? empresa.left(resto) : QString()) + u' ' + telefone;
}

} // namespace etiquetas
