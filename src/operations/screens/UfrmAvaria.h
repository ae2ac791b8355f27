#pragma once
// "Perdas e Danos": the lost quantities per product and place with their reasons; saving writes one
// "AVA" exit.
#include "operations/screens/TelaLinhasEstoque.h"

class TfrmAvaria : public TfrmLinhasEstoque
{
  Q_OBJECT
public:
  explicit TfrmAvaria(QWidget *parent = nullptr);

protected:
  TTipoItem Tipo() const override { return TTipoItem::ttAvaria; }
  void DefinirCampos(TDataSet &ds) override;
  void MostrarLinha(TDataSet &ds, const TLinhaAjuste &l) override;
  void CarregarDialogo(TfrmAjusteItem &d, const TLinhaAjuste &l) override;
  QList<TMovimentoGravado> Gravar(TDM1 &dm) override;
};
