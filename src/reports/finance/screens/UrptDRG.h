#pragma once
// "DRG": the income statement's lines on paper in a fixed-pitch memo, under the screen's title and
// period.
#include "reports/screens/UrptSimples.h"

class TrptDRG : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptDRG(const QSqlDatabase &conexao = ConexaoRelatorios());

  TRelElemento &Memo();
  void BtnPrintClick() override;
};
