#pragma once
// A supplier's NF-e read from its XML becomes a movement being assembled ("M") with its items,
// referenced documents and, for a supplier's sale, its payable instalments: one unit of work per
// document. The issuer is registered as a supplier first when no person has its tax number.
#include "core/Retornos.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace importacaonfe {

// What the screen chose (supplier documents only use the nature, CFOP and cash data).
struct TEscolhasImportacao
{
  int idNatOp = 0;
  QString codCfop;
  // "S": origin and CSTs from the product register; "N": from the document.
  QString impCadastro = QStringLiteral("S");
  int idCaixa = 0;
  QString codTipoPg;
  QString codContasCaixa;
  // The radar dates the movement by the document; the folder import by today.
  bool radar = false;
};

// Seconds a station waits for another that is importing the same key.
inline constexpr int kEsperaImportacaoSegundos = 30;

// The lock name that keeps two stations off one key (per database).
QString NomeTravaChave(const QSqlDatabase &conexao, const QString &chave);
// Takes that lock for the session, waiting up to kEsperaImportacaoSegundos for another station;
// raises when it stays taken. Returns the lock's name.
QString TravarChave(const QSqlDatabase &conexao, const QString &chave);
// Lets it go; a session already gone has let its locks go with it.
void LiberarTrava(const QSqlDatabase &conexao, const QString &nome);

// Inserts, without committing, the issuers that no person holds by tax number as suppliers.
void CadastrarFornecedores(const QSqlDatabase &conexao, const QList<const nfe::TNFe *> &notas);

// One document to one movement, committed. Refusals ("AIDF NFe não cadastrada.", "NFe já importada.",
// an item without a tie) come back in Mensage with nothing written; database errors raise after
// the document's rows were rolled back. Value true when imported.
TReturnBoolean ImportarNota(const QSqlDatabase &conexao, const nfe::TNFe &nfe, const TEscolhasImportacao &escolhas);

// Whether the key is already a movement.
bool NotaImportada(const QSqlDatabase &conexao, const QString &chave);
// Those of the keys that are already movements, read a few hundred keys at a time.
QSet<QString> NotasImportadas(const QSqlDatabase &conexao, const QStringList &chaves);

// A file of the list of documents to import, by its access key.
struct TNotaArquivo
{
  QString caminho;
  QString chave;
};

// The files, in the order given, whose document concerns the company (its issuer's or recipient's
// tax number is empresa, digits only) and whose key is not a movement yet. Only the header of each
// file is read. A file that is not an NF-e is left out and told in naoLidos as
// "O arquivo <path> não é uma NFe (<reason>)".
QList<TNotaArquivo> ListarNotas(const QSqlDatabase &conexao, const QStringList &caminhos, const QString &empresa,
                                QStringList &naoLidos);
// The folder's files with the extension "xml" whose name starts with a valid access key, through
// ListarNotas; other files are ignored.
QList<TNotaArquivo> ListarPasta(const QSqlDatabase &conexao, const QString &pasta, const QString &empresa,
                                QStringList &naoLidos);

} // namespace importacaonfe
