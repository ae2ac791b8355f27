#pragma once
// The filters both cheque reports put on their panel: the period, the kind of date, the status and
// the account type; and the condition, its values and the filter line they give.
#include "platform/db/DataSet.h"
#include "platform/ui/ControlesEx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>

struct TFiltrosCheques
{
  QDateEdit *dtpInicio = nullptr;
  QDateEdit *dtpFim = nullptr;
  TRadioGroupEx *rgTipoData = nullptr;
  QComboBox *cbStatus = nullptr;
  QComboBox *cbTipo = nullptr;

  // Lays the controls on the panel; todos is the caption of the first item of both lists.
  void Criar(QFrame *painel, const QString &todos);
  // First and last day of the current month.
  void PeriodoDoMes();
  // "<cheque>.dtCadastro BETWEEN ... [AND <cheque>.status = ...] [AND <conta>.tipo = ...]", its
  // values set on the dataset.
  QString Condicao(TDataSet &ds, const QString &cheque, const QString &conta) const;
  QString Filtro() const;
};
