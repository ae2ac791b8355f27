#pragma once
// The radar of NF-e documents other companies issue to this one: summaries fetched from the
// distribution service by the last NSU and kept in `nfe_radar` ("P" pending until the awareness
// event went out, then "A"), and the recipient's answers to them.
#include "core/Retornos.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace emissaonfe {
class TEmissorNFe;
}

namespace radarnfe {

// Keys of one awareness request.
inline constexpr int kChavesPorLote = 20;
// Pause after each awareness request.
inline constexpr int kPausaLoteMs = 2000;

// Fetches the summaries since "NFE"/"ULTNSU" and records those whose key is no movement: a known
// key gets its summary renewed (its status kept), a new one a pending row. The NSU is saved and
// committed only with every row; any failure raises with nothing saved. One station at a time.
// Mensage holds the service's refusal (nothing saved).
TReturnBoolean ConsultarDistribuicao(const QSqlDatabase &conexao, emissaonfe::TEmissorNFe &emissor);

// The awareness event for every pending row, in batches; only keys whose own answer is 135 (or
// 573, already registered) become "A". Committed.
void EnviarCiencia(const QSqlDatabase &conexao, emissaonfe::TEmissorNFe &emissor);

// The keys of the last event request that the authority registered (135) or already had (573).
QStringList ChavesRegistradas(emissaonfe::TEmissorNFe &emissor);

// The keys among these that are movements of other companies' NF-e.
QStringList ChavesImportadas(const QSqlDatabase &conexao);

// Reason for an operation not performed: at least this many characters.
inline constexpr int kMinimoJustificativa = 15;

} // namespace radarnfe
