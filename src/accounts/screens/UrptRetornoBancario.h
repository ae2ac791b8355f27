#pragma once
// "Retornos Bancários": the lines of a bank return file on paper, with the screen's totals.
#include "platform/db/DataSet.h"
#include "reports/screens/UrptSimples.h"

class TrptRetornoBancario : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptRetornoBancario(const QSqlDatabase &conexao = ConexaoRelatorios());

  TDataSet cdsRetorno;
  // The summary's "Taxa:", "Baixadas:" and "em Aberto:".
  void SetResumo(const QString &taxa, const QString &baixadas, const QString &aberto);
};
