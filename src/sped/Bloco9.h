#pragma once
// Block 9: the line count of every register code of the file, of block 9 and of the whole file.
#include "sped/UBaseEFD.h"

#include <vector>

namespace efd {

// One counter: a register code and its number of lines (64 bits: a file may hold far more than
// 32,767 lines of one code).
class TReg9900
{
public:
  TReg9900(const QString &registro, qint64 quantidade) : Registro(registro), Quantidade(quantidade) {}
  QString Registro;
  qint64 Quantidade = 0;
};

class TBloco9 : public TBaseEFD
{
public:
  explicit TBloco9(const QSqlDatabase &conector) : TBaseEFD(conector) {}

  // Counts the lines of blocks 0 to 1, in file order; before GetStrings.
  void SetBlocos(const QStringList &value);
  TBloco9 &GetStrings();

private:
  void AdicionarContagem(const QString &registro, qint64 quantidade);
  // The counter of that code, made at zero when it is new.
  qsizetype Contador(QStringView registro);

  std::vector<TReg9900> fLstReg9900;
  qint64 FTotalLinhasArquivo = 0;
};

} // namespace efd
