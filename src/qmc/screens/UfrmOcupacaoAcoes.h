#pragma once
// The occupation map's actions on tables, cards and deliveries and the customer and waiter choice
// of every tab: the checks, then the dialog or the business operation, the commit and the reload
// of the map. Works on the map screen it serves and on that screen's connection.
#include "qmc/AcoesQmc.h"
#include "qmc/EntregaDelivery.h"

#include <QSqlDatabase>
#include <memory>

class TfrmOcupacao;
class TQmcDto;

class TAcoesOcupacao
{
public:
  TAcoesOcupacao(TfrmOcupacao &tela, const QSqlDatabase &conexao) : fTela(tela), fConexao(conexao) {}

  // The screen's actions bound to their handlers.
  void Ligar();
  // One handler for every action of the tables and cards, and for the customer and waiter choice
  // of every tab; each runs its checks first.
  void AcaoMesaCartao(acoesqmc::TAcaoQmc acao, int aba);
  // The delivery actions: their checks first, then the dialog or the operation, the commit and
  // the reload.
  void AcaoDelivery(entregadelivery::TAcaoDelivery acao);
  // "Fechar Deliverys": the closing screen with the delivery list, loaded first when the tab was
  // never shown.
  void FecharDeliverys();

private:
  void ExecutarAcao(acoesqmc::TAcaoQmc acao, int aba, const std::shared_ptr<TQmcDto> &qmc);
  // The station's register is open for the operator (-1: any operator); the refusal is shown.
  bool CaixaAberto(int operador);
  void SelecionarPessoa(bool garcom, int aba, TQmcDto &qmc);
  void CancelarQmc(int aba, TQmcDto &qmc);
  void FinalizarQmc(TQmcDto &qmc);
  void ExecutarAcaoDelivery(entregadelivery::TAcaoDelivery acao, const std::shared_ptr<TQmcDto> &qmc);
  // The deliverer dialog, then the order sent out, committed and the map reloaded; sets the
  // screen's bEntregaRealizada.
  void EntregarDelivery(const std::shared_ptr<TQmcDto> &qmc);

  TfrmOcupacao &fTela;
  const QSqlDatabase &fConexao;
};
