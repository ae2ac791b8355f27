#pragma once
// A supplier's NF-e read from its XML becomes a movement being assembled ("M") with its items,
// referenced documents and, for a supplier's sale, its payable instalments: one unit of work per
// document. The issuer is registered as a supplier first when no person has its tax number.
#include "core/Retornos.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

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

} // namespace importacaonfe
