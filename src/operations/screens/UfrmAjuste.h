#pragma once
// "Ajuste do estoque": the counted quantities per product and place; saving books the differences
// as an "AJU" entry and an "AJU" exit committed together.
#include "operations/screens/TelaLinhasEstoque.h"

class TfrmAjuste : public TfrmLinhasEstoque
{
  Q_OBJECT
public:
  explicit TfrmAjuste(QWidget *parent = nullptr);

protected:
  TTipoItem Tipo() const override { return TTipoItem::ttAjuste; }
  void DefinirCampos(TDataSet &ds) override;
  void MostrarLinha(TDataSet &ds, const TLinhaAjuste &l) override;
  void CarregarDialogo(TfrmAjusteItem &d, const TLinhaAjuste &l) override;
  QList<TMovimentoGravado> Gravar(TDM1 &dm) override;
  void FormClose() override;
};
