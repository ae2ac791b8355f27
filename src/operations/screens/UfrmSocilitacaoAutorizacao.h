#pragma once
// "Autorização de solicitações para uso/consumo": the manager authorises (writing the stock exit),
// denies or cancels requests, and denies, re-admits or changes the quantity of their items.
#include "foundation/screens/BaseTela.h"
#include "operations/screens/ApoioTelasSolicitacao.h"
#include "platform/ui/DBGridEx.h"

class TDataSet;

class TfrmSocilitacaoAutorizacao : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmSocilitacaoAutorizacao(QWidget *parent = nullptr);

  solicitacao::TFiltrosSolicitacao Filtros;
  TDBGridEx *grdSolicitacoes;
  TDBGridEx *grdItens;
  TBotaoTela *btnAutorizar;
  TBotaoTela *btnNegar;
  TBotaoTela *btnCancelar;
  TBotaoTela *btnAutorizarItem;
  TBotaoTela *btnNegarItem;
  TBotaoTela *btnAlterarQtde;
  TBotaoTela *btnSair;

  void cbSituacaoChange();

protected:
  void FormShow() override;
  void FormClose() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void actSolicitacaoAutorizarExecute();
  void actSolicitacaoNegarExecute();
  void actSolicitacaoCancelarExecute();
  void DecidirItem(bool negar);
  void actAlterarQuantidadeExecute();
  void btnResponsavelClick();
  void BitBtn1Click();
  // The list read again on the same request.
  void Reler(qint64 idSolicitacao);
  qint64 IdAtual() const;
  QString StatusAtual() const;
  // The reason typed in the box titled titulo, or nothing after "O motivo deve conter..." was shown.
  bool PedirMotivo(const QString &titulo, const QString &prompt, QString &motivo);

  TDataSet *fSolicitacoes = nullptr;
  TDataSet *fItens = nullptr;
  qint64 fIdEstoque = 0;
  qint64 fIdResponsavel = 0;
};
