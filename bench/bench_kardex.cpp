// Times the product movement history of one component over generated movements: 5 M movement
// lines and 10 M consumption rows over two years, the component in 500 k of the consumptions,
// for one month and for one year, each as a ratio to its floor in the same run: the period's
// lines and consumptions of that product with their dates and quantities, fetched and summed,
// and the opening balance read from the kept day totals (goal: at most 2x).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them);
//   --reusar times again over the database a previous run loaded.
#include "ApoioBench.h"
#include "core/Calculo.h"
#include "platform/db/EventosConexao.h"
#include "stock/MovimentacaoProduto.h"

#include <QCoreApplication>
#include <QDate>

namespace {

using namespace bench;

constexpr qint64 kMovimentos = 50000; // 100 lines each
constexpr qint64 kLinhas = 5000000;
constexpr qint64 kConsumos = 10000000;
constexpr qint64 kProdutos = 10000;
constexpr qint64 kComponente = 77; // in every 20th consumption
constexpr qint64 kParte = 500000;
const QDate kUltimoDia(2026, 12, 31);

// The rows straight in with the triggers off: the history only reads them. The product's day
// totals, which the opening balance reads, are summed once at the end of the load.
void Gerar(QSqlDatabase &db)
{
  InicioCarga(db);
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, status, tpManufatura) "
                          "SELECT seq, CONCAT('P', seq), 'A', 'T' FROM seq_1_to_%1")
               .arg(kProdutos));
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao) "
                          "SELECT seq, 'E', ELT(1 + seq MOD 4, 'NFe', 'AJU', 'VB', 'TRA'), IF(seq MOD 3 = 0, 'E', 'S'), "
                          "DATE_SUB('%2', INTERVAL (seq MOD 730) DAY), DATE_SUB('%2', INTERVAL (seq MOD 730) DAY) "
                          "FROM seq_1_to_%1")
               .arg(kMovimentos)
               .arg(kUltimoDia.toString(Qt::ISODate)));
  Confirmar(db);
  EmPartes(db,
           QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado) "
                          "SELECT n, 1 + (n - 1) DIV 100, 1 + (n - 1) MOD 100, 1 + n MOD %1, 1, 1, 'N' "
                          "FROM (SELECT seq + ? AS n FROM seq_1_to_%2) s")
               .arg(kProdutos)
               .arg(kParte),
           kLinhas, kParte);
  EmPartes(db,
           QStringLiteral("INSERT INTO itens_composicao (idItemComposicao, idMovimentacao, idMovimentacaoItem, idEstoque, "
                          "idProduto, qtde) SELECT n, 1 + ((n - 1) MOD %1) DIV 100, 1 + (n - 1) MOD %1, 1, "
                          "IF(n MOD 20 = 0, %2, 100 + n MOD %3), 1 FROM (SELECT seq + ? AS n FROM seq_1_to_%4) s")
               .arg(kLinhas)
               .arg(kComponente)
               .arg(kProdutos - 100)
               .arg(kParte),
           kConsumos, kParte);
  FimCarga(db, QStringLiteral("movimentacao, itens, itens_composicao, movimentacao_produto_dia"));
}

// The floor: the period's lines and consumptions of the product, each with its date and quantity,
// fetched to this side and summed, and the opening balance as one read of the kept day totals.
qint64 Piso(QSqlDatabase &db, const QDate &inicio, QString &soma)
{
  const QVariantList v{kComponente, inicio, kUltimoDia};
  qint64 linhas = 0;
  Currency total;
  for (const char *sql : {"SELECT m.dtMovimentacao, i.qtde FROM itens i JOIN movimentacao m "
                          "ON m.idMovimentacao = i.idMovimentacao WHERE i.idProduto = ? AND m.dtMovimentacao BETWEEN ? AND ?",
                          "SELECT m.dtMovimentacao, c.qtde FROM itens_composicao c JOIN movimentacao m "
                          "ON m.idMovimentacao = c.idMovimentacao WHERE c.idProduto = ? AND m.dtMovimentacao BETWEEN ? AND ?"}) {
    QSqlQuery q = Consulta(db, QString::fromLatin1(sql), v);
    while (q.next()) {
      if (q.value(0).toDate().isValid())
        total += LerMoedaSql(q.value(1));
      ++linhas;
    }
  }
  QSqlQuery q = Consulta(db, QStringLiteral("SELECT SUM(saldoDia) FROM movimentacao_produto_dia WHERE idProduto = ? AND dia <= ?"),
                         {kComponente, inicio.addDays(-1)});
  q.next();
  soma = total.ToFixed(3) + QStringLiteral(", opening ") + LerMoedaSql(q.value(0)).ToFixed(3);
  db.rollback();
  return linhas;
}

void Medir(QSqlDatabase &db, const char *nome, const QDate &inicio)
{
  namespace mp = uMovimentacaoProduto;
  const mp::TConsultaKardex c{kComponente, inicio, kUltimoDia, {}, true};
  qint64 dias = 0;
  qint64 detalhes = 0;
  QString saldo;
  const double kardex = MelhorDeTres([&] {
    const auto r = mp::Carregar(db, c);
    dias = r->Dias.Count();
    detalhes = 0;
    for (qsizetype i = 0; i < r->Dias.Count(); ++i)
      detalhes += r->Dias.GetObject(i)->Detalhes.Count();
    saldo = r->SaldoInicial.ToFixed(3);
    db.rollback();
  });
  qint64 linhas = 0;
  QString soma;
  const double base = MelhorDeTres([&] { linhas = Piso(db, inicio, soma); });
  LinhaRazao(nome, kardex, base,
             QStringLiteral("%1 days, %2 detail lines, opening %3; floor %4 rows, %5")
                 .arg(dias)
                 .arg(detalhes)
                 .arg(saldo)
                 .arg(linhas)
                 .arg(soma));
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  // --reusar: times again over the rows a previous run loaded (their counts are checked all the same).
  const bool reusar = argc > 1 && QByteArray(argv[1]) == "--reusar";
  const auto corpo = [&](QSqlDatabase &db) {
    if (!reusar)
      std::printf("generated in %.1f s\n", Segundos([&] { Gerar(db); }));
    ConferirContagens(db.databaseName(),
                      {{QStringLiteral("SELECT COUNT(*) FROM itens"), kLinhas},
                       {QStringLiteral("SELECT COUNT(*) FROM itens_composicao"), kConsumos},
                       {QStringLiteral("SELECT COUNT(*) FROM itens_composicao WHERE idProduto = %1").arg(kComponente),
                        kConsumos / 20}});
    Medir(db, "kardex, one month", kUltimoDia.addDays(1 - kUltimoDia.day()));
    Medir(db, "kardex, one year", kUltimoDia.addYears(-1).addDays(1));
    return 0;
  };
  return Rodar(QStringLiteral("vzbench_kardex"), corpo, !reusar);
}
