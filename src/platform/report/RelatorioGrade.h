#pragma once
// A grid printed as it stands: the visible columns of a table model, A4 landscape (or by width), the screen's
// caption centred in the page header of every page, rows shaded grey one in two.
#include "platform/db/DataSet.h"
#include "platform/report/Relatorio.h"

#include <QAbstractItemModel>
#include <QList>

class TRelatorioGrade
{
public:
  // colunas: the model's columns to print, in order; empty: every column. orientacaoAutomatica:
  // portrait while every column keeps 30 mm there, landscape beyond.
  TRelatorioGrade(const QAbstractItemModel &modelo, const QList<int> &colunas, const QString &caption,
                  bool orientacaoAutomatica = false);
  TRelatorio &Relatorio() { return m_relatorio; }

private:
  TDataSet m_linhas;
  TRelatorio m_relatorio;
};
