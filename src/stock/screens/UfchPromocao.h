#pragma once
// The promotions register: the record form of one promotion with its products.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"

class TfchPromocao : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchPromocao(QWidget *parent = nullptr);

  TDBEditEx *edtDescricao;
  TDBDateEditEx *edtDtInicio;
  TDBDateEditEx *edtDtFim;
  TDBEditEx *edtHrInicio;
  TDBEditEx *edtHrFim;
  QList<TDBCheckBoxEx *> chkDias; // Segunda-Feira .. Domingo
  TEditEx *edtBusca;
  TEditEx *edtNome;
  TButtonEditEx *edtGrupo;
  TDBGridEx *grdItens;
  TBotaoTela *BtnAdicionar;
  TBotaoTela *BtnExcluir;
  TRadioGroupEx *rgAlteracao;
  TEditNumericEx *edtPorcentagem;
  TBotaoTela *BtnAplicar;

  void edtBuscaEnter();
  void BtnAdicionarClick();
  // Adds the products of a group chosen in the lookup list.
  void edtGrupoClick();
  void AdicionarGrupo(int idGrupo, const QString &descricao);
  void BtnExcluirClick();
  void BtnAplicarClick();
  void SalvarClick();

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;

private:
  TDataSet *fItens = nullptr;
};
