#include "data/Empresa.h"

QString TEmpresa::GetEndereco() const
{
  QString r = Logradouro;
  // A number without a street is left out.
  if (!r.isEmpty())
    r += QStringLiteral(", ") + (Numero.isEmpty() ? QStringLiteral("SN") : Numero);
  if (!Bairro.isEmpty())
    r = r.isEmpty() ? Bairro : QString(r + QStringLiteral(", ") + Bairro);
  if (Cidade.isEmpty())
    return r;
  if (r.isEmpty())
    return Cidade + u'-' + UF;
  return r + QStringLiteral(", ") + Cidade + QStringLiteral(" - ") + UF;
}
