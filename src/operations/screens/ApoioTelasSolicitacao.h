#pragma once
// What the request screens share: the filter row of a request list (situation, sector, period,
// requester with ". . ." and "Limpar"), the grids' captions and row styles, and the lookup list.
#include "movements/screens/ApoioTelasProducao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace solicitacao {

using producao::EscolherNaLista;

struct TFiltrosSolicitacao
{
  TComboBoxEx2 *cbSituacao = nullptr;
  TComboBoxEx2 *cbSetor = nullptr;
  TDateEditEx *dtpInicio = nullptr;
  TDateEditEx *dtpFim = nullptr;
  QLabel *lblSolicitante = nullptr;
  QPushButton *btnSolicitante = nullptr;
  QPushButton *btnLimpar = nullptr;
};

// The filter controls put on linha; the period from today minus one month to today.
TFiltrosSolicitacao CriarFiltros(QWidget *pai, QHBoxLayout *linha, const QStringList &situacoes);

// Requests by status: "2" struck through, "3" green, "4" red.
TDBGridEx::TEstiloLinha EstiloSolicitacao(TDataSet *ds, int linha);
// The columns of the request grid and of the item grid (either may be absent).
void DefinirColunasGrades(TDBGridEx *solicitacoes, TDBGridEx *itens);
// A grid column's text at a row.
QString ColunaNaLinha(TDataSet *ds, int linha, const char *campo);

} // namespace solicitacao
