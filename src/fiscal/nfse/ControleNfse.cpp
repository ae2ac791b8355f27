/*
 * Hands out RPS numbers from the pool to service items and wraps each file exchange in one call. A
 * number and an item are each claimed by an update that checks the row is still free, so stations
 * can work side by side. The exchange calls build a job, connect it to the window, run its steps
 * inside a transaction and return how many records it handled.
 */
#include "fiscal/nfse/ControleNfse.h"

#include "core/Dialogos.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"

#include <QPair>
#include <QSqlQuery>

namespace nfse {

namespace {

const QString kSqlRpsLivres = QStringLiteral(
    "SELECT numero AS numRPS, codVer FROM rps WHERE disponivel = 'S' ORDER BY numero");
const QString kSqlItensSemRps = QStringLiteral(
    "SELECT idServico, idItem FROM servicos_itens WHERE numRps IS NULL");
const QString kSqlItensSemRpsServico = QStringLiteral(
    "SELECT idServico, idItem FROM servicos_itens WHERE numRps IS NULL AND idServico = ?");
// The disponivel = 'S' condition makes test and claim one statement: of two stations after the
// same number, only one gets an affected row.
const QString kSqlReservarRps = QStringLiteral(
    "UPDATE rps SET disponivel = 'N' WHERE numero = ? AND disponivel = 'S'");
const QString kSqlLiberarRps = QStringLiteral("UPDATE rps SET disponivel = 'S' WHERE numero = ?");
const QString kSqlRpsNoItem = QStringLiteral(
    "UPDATE servicos_itens SET numRps = ?, codVerRps = ? WHERE idServico = ? AND idItem = ? AND numRps IS NULL");

} // namespace

TControleNfse::TControleNfse(const QSqlDatabase &conector) : fConector(conector)
{
  // The controller's texts go to its label only.
  fCaixaSemLabel = false;
}

// An empty idServico covers every item without a number and asks nothing; a given one limits the
// work to that service and asks for confirmation first.
void TControleNfse::AtribuirRPS(const QString &idServico)
{
  ExibirStatus(QStringLiteral("Iniciando processo de atribuição de RPS..."));
  QList<QPair<int, QString>> livres;
  QList<QPair<int, int>> itens;
  {
    QSqlQuery q = ExecutarPreparado(fConector, kSqlRpsLivres);
    while (q.next())
      livres.append({q.value(0).toInt(), q.value(1).toString()});
    QSqlQuery i = idServico.isEmpty() ? ExecutarPreparado(fConector, kSqlItensSemRps)
                                      : ExecutarPreparado(fConector, kSqlItensSemRpsServico, {idServico});
    while (i.next())
      itens.append({i.value(0).toInt(), i.value(1).toInt()});
  }
  EncerrarLeitura(fConector);
  if (itens.isEmpty())
    return;
  // Checked before anything is written: with 3 free numbers and 4 items, none is assigned.
  if (livres.size() < itens.size()) {
    ExibirStatus(QStringLiteral("Quantidade insuficiente de RPS"));
    return;
  }
  if (!idServico.isEmpty() &&
      Mensagem(QStringLiteral("Deseja atribuir RPSs aos serviços selecionados?"), QStringLiteral("NFSe"),
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  ExibirStatus(QStringLiteral("Atribuindo RPS"));
  ConfigurarProgresso(0, static_cast<int>(itens.size()), 0);
  TTransacao t(fConector);
  qsizetype proximo = 0;
  for (const auto &item : itens) {
    // A number another station claimed since the list was read is passed over.
    bool reservado = false;
    while (!reservado && proximo < livres.size()) {
      reservado = ExecutarPreparado(fConector, kSqlReservarRps, {livres.at(proximo).first}).numRowsAffected() == 1;
      if (!reservado)
        ++proximo;
    }
    // Leaves before the commit, so the numbers already handed out in this run are not committed.
    if (!reservado) {
      ExibirStatus(QStringLiteral("Quantidade insuficiente de RPS"));
      return;
    }
    const auto &rps = livres.at(proximo);
    const int afetados = ExecutarPreparado(fConector, kSqlRpsNoItem, {rps.first, rps.second, item.first, item.second})
                             .numRowsAffected();
    // No affected row means the item got its number elsewhere meanwhile. The number just reserved
    // is freed and proximo stays put, so the next item tries that same number.
    if (afetados == 1)
      ++proximo;
    else
      ExecutarPreparado(fConector, kSqlLiberarRps, {rps.first});
    AtualizarTela();
  }
  t.commit();
  ExibirStatus(QStringLiteral("Atribuição concluída"));
}

int TControleNfse::ObterRPS(const QString &arquivo)
{
  TAutorizacao job(fConector);
  Ligar(job);
  TTransacao t(fConector);
  job.SetArquivo(arquivo);
  job.LerArquivo();
  job.GravarNoBD();
  t.commit();
  return static_cast<int>(job.Registros().Count());
}

// The file is written before the commit that makes the "E" marks final. The result is 0 when
// nothing was waiting or the read stopped at a service without a date.
int TControleNfse::EnviarLoteRPS(const QString &pasta)
{
  TEnvio job(fConector);
  job.SetPrestador(fPrestador);
  Ligar(job);
  TTransacao t(fConector);
  job.LerNoBD();
  job.GravarArquivo(pasta);
  t.commit();
  return static_cast<int>(job.ListaRPS().Count());
}

// Counts the NFS-e put onto items, not the lines of the file; those LerArquivo passed over are not
// included.
int TControleNfse::ConciliarNFSe(const QString &arquivo)
{
  TRecebimento job(fConector);
  Ligar(job);
  TTransacao t(fConector);
  job.SetArquivo(arquivo);
  job.LerArquivo();
  job.GravarNoBD();
  t.commit();
  return static_cast<int>(job.ListaNFSe().Count());
}

} // namespace nfse
