#pragma once
// The statement and per-row amounts of the accounts report: open or paid accounts payable or
// receivable with their filters, a remainder counted once in the paid modes, and the discount,
// fine and interest of the open receivables from the settings.
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace uRelatorioContas {

struct TFiltrosRelatorioContas
{
  QString tipo = QStringLiteral("C"); // "C" receivables, "D" payables
  bool pagas = false;
  QString codContasCaixa; // empty: all
  qint64 idVendedor = 0, idCentroCusto = 0, idRota = 0, idPessoa = 0;
  QString codTipoPg; // empty: all
  bool somenteVencidas = false;
  QDateTime inicio, fim;
  bool porRota = false;
};

// Days and percentages of the settings group "contas"; all 0 unless "MultaJurosRelatorios" is on.
struct TEncargosRelatorio
{
  int diasAntecipado = 0, diasAtrazo = 0;
  Currency desconto, multa, juros;
  static TEncargosRelatorio Ler(const QSqlDatabase &conexao);
};

struct TValoresLinhaContas
{
  Currency desconto, multaJuros, valor;
};

// The statement; its values go into parametros by name. hoje stands for the server's date.
QString SqlRelatorioContas(const TFiltrosRelatorioContas &f, const QDate &hoje, QVariantMap &parametros);

// Open receivables: the early-payment discount and the fine and daily interest of a late one, by
// the days between the due date and today. Other modes take the amounts stored on the account.
TValoresLinhaContas ValoresLinha(const QString &tipo, bool pagas, const TEncargosRelatorio &e, const QDate &hoje,
                                 const QDate &vencimento, Currency valor, Currency valDesconto, Currency multaJuro,
                                 Currency valPago);

} // namespace uRelatorioContas
