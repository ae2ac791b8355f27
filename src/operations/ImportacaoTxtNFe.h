#pragma once
// NF-e written in the public text layout, several in one file, become movements being assembled
// ("M") with their items and referenced documents; the nature, the NF-e series, the recipient, the
// carrier and the products are found or registered on the way. The whole file is one unit of
// work: committed after a complete run, rolled back whole when anything raises; within it, a note
// whose movement the server refuses is undone alone, with what its look-ups registered.
#include "core/Retornos.h"
#include "movements/BloMovimentacao.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Units a product registered by the import may keep (compared upper-cased); any other becomes "UN".
bool UnidadeImportavel(const QString &un);

class TImportarNFe
{
public:
  explicit TImportarNFe(const QSqlDatabase &aConector);

  // Every note of the file. Value true and the summary ("Notas importadas:" and one line per
  // imported note) after a complete run, which is committed; notes that cannot be read, that were
  // imported before or whose movement the server refused are skipped, leaving nothing of theirs.
  // Any exception undoes the whole file and leaves as "TImportarNFe.Importar " + its message.
  TReturnBoolean Importar(const QString &arquivo);
  void Clear();

  // What each note of the last run gave, in file order (skipped ones too, with their reason).
  const QList<TReturnBoolean> &Notas() const { return fNotas; }

private:
  TReturnBoolean ImportarNota(const QStringList &linhas);
  void ObterNatOp(const nfe::TNFe &n);
  void ObterAidf(const nfe::TNFe &n);
  void ObterDestinatario(const nfe::TNFe &n);
  void ObterTransportador(const nfe::TNFe &n);
  qint64 ObterProduto(const nfe::TNFe &n, const nfe::TDet &det);
  void VincularCfopNatOp(int idNatOp, const QString &codCfop);
  void EsquecerAchados();
  // Another station importing the same key waits here until this file's unit ends.
  void TravarChave(const QString &chave);
  void LiberarChaves();

  QSqlDatabase fConector;
  movimentos::TMovimentacaoBlo fMoviBlo;
  QList<TReturnBoolean> fNotas;
  QStringList fTravas;
  // What this run already tied and found: the same statement again would change nothing.
  QSet<QString> fCfopsVinculados;
  QSet<qint64> fProdutos;
  QHash<QString, int> fNaturezas;
  bool fSerieLida = false;
  // What the look-ups of the current note found.
  int fIdNatOp = 0;
  int fIdAidf = 0;
  QString fEspecie, fAidf;
};
