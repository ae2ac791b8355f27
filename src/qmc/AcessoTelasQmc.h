#pragma once
// How the occupation map, the item transfer and the agenda reach the order sale screen and the
// delivery dialogs: those screens install themselves here when the widget library loads, so the
// callers name neither class and tests can install scripted stand-ins. The order sale and the
// transfer hand these records to the dialogs, so the seam stands beside them, in vz_core.
#include "core/Currency.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TQmcDto;

// The order sale screen: created through the form registry and given the order; it stays open as
// a screen of its own. With Agendamento it books a pre-order at Quando.
struct TAberturaVendaQmc
{
  std::shared_ptr<TQmcDto> Qmc;
  bool Agendamento = false;
  QDateTime Quando;
};
using TAbrirVendaQmc = std::function<void(const TAberturaVendaQmc &abertura)>;

// The delivery payment dialog ("Finalização"): the caller fills what it gives; on OK the dialog
// has filled what it answers.
struct TPagamentoDelivery
{
  bool Delivery = true;
  Currency VendaAtual;
  Currency SubTotal;
  Currency TaxaEntrega;

  Currency ValorPago;
  Currency Troco;
  Currency Acrescimo;
  Currency Desconto;
  QString CodTipoPG;
  QString DescricaoPG;
};
using TPerguntarPagamentoDelivery = std::function<bool(QWidget *pai, TPagamentoDelivery &pagamento)>;

// The alternative-address dialog ("Endereço Alternativo"): edits one upper-case text; true on OK.
using TPerguntarObservacao = std::function<bool(QWidget *pai, QString &obs)>;

// Installing replaces what was installed (an empty function uninstalls) and returns it, so a
// stand-in can put the real one back.
TAbrirVendaQmc InstalarAbrirVendaQmc(TAbrirVendaQmc abrir);
TPerguntarPagamentoDelivery InstalarPagamentoDelivery(TPerguntarPagamentoDelivery perguntar);
TPerguntarObservacao InstalarObservacao(TPerguntarObservacao perguntar);

// Each throws std::logic_error when nothing is installed: a program without the screen is a
// build fault, never a cancelled dialog.
void AbrirVendaQmc(const TAberturaVendaQmc &abertura);
bool PerguntarPagamentoDelivery(QWidget *pai, TPagamentoDelivery &pagamento);
bool PerguntarObservacao(QWidget *pai, QString &obs);
