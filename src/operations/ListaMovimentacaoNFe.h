#pragma once
// What the NF-e movement list decides away from the screen: its filter, the date checks before an
// emission, the numbering of a note from its series, the copy of a movement and the release of the
// coupons a grouping note referenced. Nothing here commits unless it says so.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace listamov {

// The type filter's items and the condition each one puts on `tpNota`.
QStringList ItensTipo(bool saida);
QString CondicaoTipo(int indice);
inline constexpr int kTipoNFVC = 8;

// The list's filter, its values bound: the condition and the values of its placeholders.
// situacao and natOp: empty for "all".
struct TFiltroLista
{
  QString condicao;
  QVariantMap parametros;
};
TFiltroLista FiltroLista(const QString &modo, const QDate &inicio, const QDate &fim, int tipo, const QString &situacao,
                         const QString &natOp);

// One step of the date checks: a notice that ends the emission or a question whose No ends it.
struct TConferenciaData
{
  bool pergunta = false;
  QString texto;
};
// The checks in order up to the first notice (the questions before it included); empty when the
// dates pass without a question.
std::vector<TConferenciaData> ConferirDatas(const QDate &emissao, const QDate &movimento, const QString &modoMov,
                                            const QDateTime &agora);

// Whole hours from the emission moment to agora.
qint64 HorasDesdeEmissao(const QDate &data, const QTime &hora, const QDateTime &agora);

// Whether the outside emitter still holds the request of that key in the folder or below it.
bool PedidoAguardando(const QString &pasta, const QString &chave);

// The next number of the series, raised in the series row, which stays locked until the caller's
// unit of work ends: a second station numbering on the same series waits and takes the next one.
int NumerarPelaSerie(const QSqlDatabase &conexao, int idAidf);

// The grouped coupons of the movement made available for grouping again; commits.
void LiberarCuponsEnglobados(const QSqlDatabase &conexao, qint64 idMovimentacao);
// The keys the movement references (read before a delete takes its references with it), and the
// coupons of those keys made available again; commits.
QStringList ChavesReferenciadas(const QSqlDatabase &conexao, qint64 idMovimentacao);
void LiberarCupons(const QSqlDatabase &conexao, const QStringList &chaves);

// A new movement copied from idMovimentacao with its items and their grade rows, in state "M",
// dated agora, without number, key or correction letter. inverter: the other direction, without
// nature (an entry turned into an exit becomes an own document). Raises "Erro ao recuperar NFe."
// when the movement is gone. The caller's unit of work holds the writes. Returns the new id.
qint64 DuplicarMovimentacao(const QSqlDatabase &conexao, qint64 idMovimentacao, bool inverter, const QDateTime &agora);

} // namespace listamov
