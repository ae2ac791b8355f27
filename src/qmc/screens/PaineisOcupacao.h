#pragma once
// The detail panels of the occupation map: beside the tiles of a tab, the chosen order's code,
// people, opening, item text and totals (tables and cards), with the route, address, phone,
// deliverer and web channel of a delivery. The controls are named by tab for the screen's tests.
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

class TQmcDto;

// The panel of the tables and cards (the same controls, each tab its own).
struct TDetalheMesaOcupacao
{
  QLabel *lCodigo, *lGarcom, *lCliente, *lCel, *lAbertura;
  QLabel *lSubTotal, *lTaxaServico, *lDesconto, *lPgtoPar, *l1Pessoa;
  QPlainTextEdit *memo;

  // The panel's widget in pai; sufixo ("Mesa", "Cartao") names its controls, rotulo is the code's
  // caption; filtro hears the clicks in the item text.
  QWidget *Criar(const QString &sufixo, const QString &rotulo, QWidget *pai, QObject *filtro);
  // The order's detail: people and opening only for an open order.
  void Preencher(const TQmcDto &qmc);
};

struct TDetalheDeliveryOcupacao
{
  QLabel *lDelivery, *lGarcom, *lCliente, *lRota, *lEndereco, *lTelefone, *lEntregador, *lTipoDeliveryWeb, *lObs,
      *lAbertura;
  QLabel *lleSubTotal, *lleDesconto, *lleTaxaEntrega, *lleTotal;
  QWidget *liGarcom, *lgDados, *liEntregador, *liTipoDeliveryWeb, *liObs, *lgSubTotal, *liTaxaEntrega;
  QPlainTextEdit *memo;

  QWidget *Criar(QWidget *pai, QObject *filtro);
  // temLinhas: the order stands on a tile (the sale number shows).
  void Preencher(const TQmcDto &qmc, bool temLinhas);
};
