#pragma once
// "Solicitação de USO/CONSUMO": one request with its items; changed by its requester only while it
// is being assembled or waiting.
#include "foundation/screens/UfmdMestreDetalhe.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"

class TfmdSolicitacao : public TfmdMestreDetalhe
{
  Q_OBJECT
public:
  explicit TfmdSolicitacao(QWidget *parent = nullptr);

  TComboBoxEx2 *cbSituacao;
  TBotaoTela *btnPessoa;
  TEditEx *edtNome;
  TEditEx *edtSetor;
  TDBEditEx *dbeMotivoSolicitacao;
  TDBEditEx *dbeMotivoCancelamento;
  TDBMemoEx *dbmObs;

  // The number the next new item of the open request receives.
  static int ProximoItem;

protected:
  void FormCreate() override;
  void FormShow() override;

private:
  void btnPessoaClick();
  void Buscar();
  void ItemNovo();
  void Salvar();
  void GuardarSituacao();
};
