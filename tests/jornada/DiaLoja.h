#pragma once
// A shop's whole day as one scripted operator runs it on a new installation, in stages that share
// the installation, the program's window and what each stage sold. Nothing is set up with SQL: the
// stages read the database from a second connection only, to check.
#include "ApoioJornada.h"
#include "ServidorProprio.h"
#include "platform/ui/MenuEx.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDM1;
class TfchBase;
class TfrmPrincipal;
class DialogosRoteiro;
namespace vendas {
class TfrmVendaBalcao;
}

namespace jornada {

struct TDiaLoja
{
  QString home;  // $VZ_HOME of the installation
  QString banco; // its database
  // The day's own database server, which a stage may restart; null: the suite's shared one.
  TServidorProprio *servidor = nullptr;
  // A server that something else runs (the run script's own); used when servidor is null.
  TServidorJornada outroServidor;
  TDM1 *dm = nullptr;
  TfrmPrincipal *principal = nullptr;
  DialogosRoteiro *op = nullptr;
  int caixa = 0; // the station's cash box

  // The morning's registrations.
  QString idQueijo;    // "QUEIJO COALHO KG": weighed, unit KG, 59,90 the kilo
  QString idCalabresa; // "PIZZA CALABRESA", group "PIZZAS" (two flavours a pizza), 40,00
  QString idMussarela; // "PIZZA MUSSARELA", group "PIZZAS", 44,00
  QString idRefri;     // "REFRIGERANTE LATA", group "BEBIDAS", stock controlled, 6,00
  double suprimento = 0; // the float put in the drawer at the opening

  // What the day sold, for the evening's checks: one entry a closed sale.
  struct TVenda
  {
    QString idVenda;
    QString origem;               // "BALCAO", "MESA", "DELIVERY", "CREDIARIO"
    double total = 0;
    QMap<QString, double> formas; // payment type code ("01" cash, "17" PIX, ...) -> amount
  };
  QList<TVenda> vendas;
  // The customer who bought on credit; the next day settles her receivable.
  QString idClienteCrediario;
  // Product id -> the quantity in stock the day should end with.
  QMap<QString, double> estoqueEsperado;

  // The jobs the station's receipt printer received, once the hall of the day set it up.
  std::function<QList<QByteArray>()> recibosDaEstacao;

  // What a stage started that must end with the day (a service, a stand-in): run last first.
  std::vector<std::function<void()>> aoEncerrar;

  // A screenshot under the build folder, named after the day, the stage and the step.
  QString prefixoFotos = QStringLiteral("dia");
  void Foto(QWidget *w, const QString &nome);
  TServidorJornada Servidor() const { return servidor ? TServidorJornada(servidor->Parametros()) : outroServidor; }
  QString Ler(const QString &sql) const { return LerOutra(banco, sql, Servidor()); }
};

// The operator's pick in the lookup list that is open (modal): the text typed into its search,
// the first row that holds it confirmed. False (the list cancelled) when no row holds it.
bool EscolherNaLista(QWidget *modal, const QString &texto);
// Back on the screen once a modal window closed: its editors post what was typed when they lose
// the focus, which they only have in the active window. Call it after every modal lookup before
// typing on.
void Reativar(QWidget *w);
// The counter sale's window from the menu (the open one brought to front), maximised and active;
// null when it did not open.
vendas::TfrmVendaBalcao *AbrirBalcao(TDiaLoja &dia);
// An item typed at the counter: its code, Enter, the quantity (a weight with its comma), Enter.
void LancarNoBalcao(vendas::TfrmVendaBalcao *venda, const QString &idProduto, const QString &qtde);
// The station's box given to the logged operator on "Caixas" > "Acesso ao caixa", unless it has it:
// a new shop's operator is offered no box on the finance screens until then.
void AcessoAoCaixa(TDiaLoja &dia);
// The restaurant's sales plan (paid in full, in cash) registered and chosen in the free settings,
// unless the shop has one chosen: the map's orders are sold under it.
void PlanoRestaurante(TDiaLoja &dia);
// The list as the operator sees it after the saves of its record form: the row holding texto shows
// esperado in the column of campo at once, and every column holds its texts at 1366x768.
void ConferirLista(const QString &lista, const QString &texto, const QString &campo, const QString &esperado);
// The list screen closed, if open.
void FecharLista(const QString &lista);
// OK on a record form, for a new record answering "no" to "another record?", until the form closes.
void Gravar(TDiaLoja &d, TfchBase *ficha, const QString &nome, bool novo = true);

// The stages in the order of the day. Each fails through QTest's checks; the runner stops the day
// at the first that failed.
void EtapaAbertura(TDiaLoja &dia);   // first build, log-in, registrations, stock entry, cash opened
void EtapaBalcao(TDiaLoja &dia);     // counter sale in cash and by PIX with its NFC-e
void EtapaMesa(TDiaLoja &dia);       // table order to two kitchen printers, pre-bill, second station, closing
void EtapaDelivery(TDiaLoja &dia);   // delivery order and its deliverer's closing
void EtapaCrediario(TDiaLoja &dia);  // a sale on credit to a customer
void EtapaCompra(TDiaLoja &dia);     // a supplier's NF-e imported
void EtapaFechamento(TDiaLoja &dia); // cash closed with the blind count, the day's reports agreeing
void EtapaDiaSeguinte(TDiaLoja &dia); // the credit sale's receivable settled the next day

// The same day with faults.
void FalhaServidorReiniciado(TDiaLoja &dia); // the server restarted in the middle of a sale
void FalhaImpressoraDesligada(TDiaLoja &dia); // a kitchen printer off for a minute
void FalhaAutorizadorFora(TDiaLoja &dia);     // the authority's stand-in down: NFC-e issued off-line, sent later

} // namespace jornada
