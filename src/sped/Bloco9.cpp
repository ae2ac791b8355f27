#include "sped/Bloco9.h"

namespace efd {

void TBloco9::SetBlocos(const QStringList &value)
{
  fLstReg9900.clear();
  // The lines of one code mostly come together: the last counter is tried first.
  qsizetype ultimo = -1;
  for (const QString &linha : value) {
    const QStringView registro = QStringView(linha).mid(1, 4);
    if (ultimo < 0 || fLstReg9900[size_t(ultimo)].Registro != registro)
      ultimo = Contador(registro);
    ++fLstReg9900[size_t(ultimo)].Quantidade;
  }
  AdicionarContagem(QStringLiteral("9001"), 1);
  AdicionarContagem(QStringLiteral("9900"), qint64(fLstReg9900.size()) + 3);
  AdicionarContagem(QStringLiteral("9990"), 1);
  AdicionarContagem(QStringLiteral("9999"), 1);
  FTotalLinhasArquivo = value.size();
}

qsizetype TBloco9::Contador(QStringView registro)
{
  for (size_t i = 0; i < fLstReg9900.size(); ++i)
    if (fLstReg9900[i].Registro == registro)
      return qsizetype(i);
  fLstReg9900.emplace_back(registro.toString(), 0);
  return qsizetype(fLstReg9900.size()) - 1;
}

void TBloco9::AdicionarContagem(const QString &registro, qint64 quantidade)
{
  fLstReg9900[size_t(Contador(registro))].Quantidade += quantidade;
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
