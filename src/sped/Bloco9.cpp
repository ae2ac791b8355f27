#include "sped/Bloco9.h"

namespace efd {

void TBloco9::SetBlocos(const QStringList &value)
{
  fLstReg9900.clear();
  for (const QString &linha : value)
    AdicionarContagem(linha.mid(1, 4), 1);
  AdicionarContagem(QStringLiteral("9001"), 1);
  AdicionarContagem(QStringLiteral("9900"), qint64(fLstReg9900.size()) + 3);
  AdicionarContagem(QStringLiteral("9990"), 1);
  AdicionarContagem(QStringLiteral("9999"), 1);
  FTotalLinhasArquivo = value.size();
}

void TBloco9::AdicionarContagem(const QString &registro, qint64 quantidade)
{
  for (TReg9900 &r : fLstReg9900)
    if (r.Registro == registro) {
      r.Quantidade += quantidade;
      return;
    }
  fLstReg9900.emplace_back(registro, quantidade);
}

TBloco9 &TBloco9::GetStrings()
{
  Reiniciar();
  AbrirBloco(QStringLiteral("9001"));
  for (const TReg9900 &r : fLstReg9900)
    append(QStringLiteral("|9900|") + GetStrEFD(r.Registro) + GetStrEFD(r.Quantidade));
  append(QStringLiteral("|9990|") + GetStrEFD(qint64(size()) + 2));
  append(QStringLiteral("|9999|") + GetStrEFD(qint64(size()) + FTotalLinhasArquivo + 1));
  if (size() > 3)
    first()[6] = u'0';
  return *this;
}

} // namespace efd
