#pragma once
// The tables of a shop as the operator sets them up and sells on them (DiaMesa.cpp): the tables and
// the waiter registered, the kitchen printer of a group, the kitchen-print service, an order on the
// map and the table's closing into the counter sale.
#include "DiaLoja.h"
#include "monitor/ImpressoraRede.h"
#include "monitor/NotificacaoServico.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <memory>

class TfrmOcupacao;

namespace jornada {

// The shop's kitchen printers, the station's receipt printer and the kitchen-print service as
// the shop runs it (the built program against the installation), kept for the rest of the day.
struct TSalaoMesa
{
  TImpressoraTcp cozinha, bar, caixa;
  // What the service tells systemd: one "STATUS=" line each time it (re)starts its worker.
  std::unique_ptr<TSocketNotificacao> notificacoes;
  QProcess servico;
  QString idGarcom;

  ~TSalaoMesa()
  {
    if (servico.state() != QProcess::NotRunning) {
      ::kill(pid_t(servico.processId()), SIGTERM);
      if (!servico.waitForFinished(10000))
        servico.kill();
    }
  }
  int Partidas() { return int(notificacoes->Recebidas().count(QStringLiteral("STATUS=Imprimindo a fila da cozinha"))); }
};

struct TPedidoMesa
{
  QString mesa;
  QString garcom;
  bool pizza = false;     // half "PIZZA CALABRESA", half "PIZZA MUSSARELA", size "GRANDE"
  QString produto;        // a product by its code, and its quantity
  QString qtde;
  QString foto;
  QString valorPizza;     // out: the price the flavours screen gave the pizza
};

// The tabs that hold w brought to the front, outermost first.
void MesaMostrar(QWidget *w);
// The tables, registered in "Mesas/Cartões" in this order.
void MesaRegistrarMesas(TDiaLoja &d, const QStringList &mesas);
// The waiter: a person of the staff who sells, in the shop's city; returns the person's code.
QString MesaRegistrarGarcom(TDiaLoja &d, const QString &nome, const QString &cpf);
// The group's kitchen printer: the network printer at that address.
void MesaImpressoraDoGrupo(TDiaLoja &d, const QString &grupo, const QString &endereco);
// The kitchen-print service of the shop: the built program on the installation's folder.
// pasta: the folder of the programs (empty: beside the tests).
void MesaIniciarServico(TDiaLoja &d, TSalaoMesa &s, const QString &pasta = {});
// The map of the tables from the menu; null when it did not open.
TfrmOcupacao *MesaMapa(TDiaLoja &d);
// "Vender" on the table, the waiter when the order has none yet, the lines, F6.
void MesaPedir(TDiaLoja &d, TfrmOcupacao *mapa, TPedidoMesa &p);
// The table's open sale; empty when it has none.
QString MesaIdVenda(TDiaLoja &d, const QString &mesa);
// "Finalizar" on the table: the counter sale at the expected total, paid in cash.
void MesaFechar(TDiaLoja &d, TfrmOcupacao *mapa, const QString &mesa, const QString &esperado);
// Whether one of the lines holds the text.
bool MesaContem(const QStringList &linhas, const QString &texto);

} // namespace jornada
