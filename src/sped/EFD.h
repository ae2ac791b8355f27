#pragma once
// One SPED EFD ICMS/IPI file for a period: the blocks in layout order, block C's C190 list handed to
// block E and block 0's items to block K, block 9 counting everything; the file, or when any block
// reported errors, the errors file beside it.
#include "sped/Bloco0.h"
#include "sped/Bloco1.h"
#include "sped/Bloco9.h"
#include "sped/BlocoC.h"
#include "sped/BlocoE.h"
#include "sped/BlocoH.h"
#include "sped/BlocoK.h"
#include "sped/BlocosVazios.h"

namespace efd {

class TEFD : public QStringList
{
public:
  // Raises "Informe um conector." without a connection.
  explicit TEFD(const QSqlDatabase &conector);
  TEFD(const TEFD &) = delete;
  TEFD &operator=(const TEFD &) = delete;

  void SetDataInicio(const QDate &d) { FDataInicio = d; }
  QDate DataInicio() const { return FDataInicio; }
  void SetDataFim(const QDate &d) { FDataFim = d; }
  QDate DataFim() const { return FDataFim; }
  QDate DataInventario;
  bool GravarDadosECF = true;
  bool GravarDadosLMC = true;
  bool GerarInventario = false;
  TOrigemCSTs OrigemCSTs = cstProdutos;

  bool GeradoSemErros() const { return fSemErros; }
  QString ArquivoErros() const { return fArqErros; }

  // Builds the file and saves it at arquivo, returning that path; with error lines saves them as
  // "<name>_Erros<ext>" instead and returns an empty text. Raises "TEFD.Salvar" + CR + the reason.
  QString Salvar(const QString &arquivo);

  // The name of the errors file of arquivo.
  static QString NomeArquivoErros(const QString &arquivo);

private:
  void Gerar();

  QSqlDatabase fConector;
  QDate FDataInicio, FDataFim;
  bool fSemErros = true;
  QString fArqErros;
  TBloco0 FBloco0;
  TBlocoB FBlocoB;
  TBlocoC FBlocoC;
  TBlocoD FBlocoD;
  TBlocoE FBlocoE;
  TBlocoG FBlocoG;
  TBlocoH FBlocoH;
  TBlocoK FBlocoK;
  TBloco1 FBloco1;
  TBloco9 FBloco9;
};

// Lines ended by CR LF (the last one too), in ISO 8859-1, without a byte-order mark; the file is
// replaced whole or left as it was.
void GravarArquivoEFD(const QString &arquivo, const QStringList &linhas);

} // namespace efd
