// Times the cash register's reads over two years of generated sales of two boxes (one shift a day
// each, about 150 sales per shift) with one shift of 800 sales: the cash report in 70 columns,
// the printed closing report (to a capture printer) and the count's balances of every payment
// type, each as a ratio to plain reads of that shift's rows (its accounts, movements and
// cash-book entries).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "foundation/BaseConfig.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/RelatorioCaixa.h"
#include "platform/db/Conexao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

// The shift rows inserted in main are written out as seq_0_to_1459, which is 2 boxes × 730 days; a
// change here has to be made there too.
constexpr int kDias = 730;
constexpr int kVendasDia = 150;
constexpr int kVendasTurno = 800;

// Returns the best of three runs in seconds, which leaves out the slower first run on cold caches.
// The job must be repeatable, so those in main end with a rollback.
double Tempo(const std::function<void()> &f)
{
  double melhor = 1e9;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer relogio;
    relogio.start();
    f();
    melhor = std::min(melhor, relogio.nsecsElapsed() / 1e9);
  }
  return melhor;
}

void Linha(const char *nome, double segundos, double base)
{
  std::printf("%-36s %8.4f s  base %8.4f s  ratio %7.2f\n", nome, segundos, base, segundos / base);
}

// Writes the bytes as given, without text mode, so the \r\n line ends in the settings reach the
// file unchanged.
void Gravar(const QString &arquivo, const QByteArray &texto)
{
  QFile f(arquivo);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(texto);
}

// Sales n of one box: sale, movement, account, two items and the cash-book entry, for the days
// and times the seq rows give. The day of sale n is (n - 1) div per-day, counted back from the end.
void Gerar(QSqlDatabase &db, int caixa, qint64 base, qint64 quantidade, int porDia, const QString &ultimoDia)
{
  // A sequence table of MariaDB supplies one row per sale, so each INSERT below creates the whole
  // batch in the server.
  const QString seq = QStringLiteral("seq_1_to_%1").arg(quantidade);
  // With 150 sales a day, rows 1 to 150 fall on the last day and row 151 on the day before.
  const QString dia = QStringLiteral("DATE_SUB('%1', INTERVAL ((seq - 1) DIV %2) DAY)").arg(ultimoDia).arg(porDia);
  // Sales start at 08:00 and come 40 seconds apart. The 800th is at 16:52:40, well before the
  // 22:00 close; more than 1,260 a day would run past it.
  const QString hora = QStringLiteral("SEC_TO_TIME(8 * 3600 + ((seq - 1) MOD %1) * 40)").arg(porDia);
  // The sale, its movement, its account and the cash-book docGerador share this number, which is
  // what ties them together. The bases passed by main must stay far enough apart for the ranges
  // not to meet.
  const QString id = QStringLiteral("(%1 + seq)").arg(base);
  // Rows 1, 2, 3 and 4 give '03', '04', '01' and '01', so half of the sales are of type '01' and a
  // quarter of each other type.
  const QString tipo = QStringLiteral("ELT(1 + seq MOD 4, '01', '03', '04', '01')");
  // Every third sale has no seller; the others rotate over sellers 1 to 5, the people main
  // inserts.
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, tipo, status, idVendedor, dtVenda, hrVenda) SELECT %1, 'BAL', "
                          "'F', IF(seq MOD 3 = 0, NULL, 1 + seq MOD 5), %2, %3 FROM %4")
               .arg(id, dia, hora, seq));
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, idVenda, tpNota, stMov, modoMov, dtMovimentacao, "
                          "dtEmissao, hrEmissao) SELECT %1, %1, 'NFCe', 'E', 'S', %2, %2, %3 FROM %4")
               .arg(id, dia, hora, seq));
  // The value, 10 to 59, uses the same expression as the cash-book entry below, so both records of
  // a sale agree. The five-argument call fills its places in one pass and leaves %6 for the box.
  Exec(db, QStringLiteral("INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, valor, codTipoPg, "
                          "codTipoPgLanc, codContasCaixa, idCaixa, dtLancamento, dtVencimento, parcela, qtdeParcelas, "
                          "historico) SELECT %1, 'MOV', %1, 'C', 'P', 10 + seq MOD 50, %5, %5, '1.01', %6, "
                          "ADDTIME(%2, %3), %2, 1, 1, CONCAT('Venda ', %1) FROM %4")
               .arg(id, dia, hora, seq, tipo)
               .arg(caixa));
  // The second item becomes type 'S' in every seventh sale. Cancelling depends on the sale alone,
  // so every 97th sale has both items cancelled.
  for (int item = 1; item <= 2; ++item)
    Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vSubTotal, "
                            "vTotal, tipo, cancelado, transferido, idVendaOrigem, idVendedor) SELECT %1, %2, %2, "
                            "'Produto', 1, 5, 5, 5, IF(%2 = 2 AND seq MOD 7 = 0, 'S', 'P'), IF(seq MOD 97 = 0, 'S', "
                            "'N'), 'N', 0, NULL FROM %3")
                 .arg(id)
                 .arg(item)
                 .arg(seq));
  // The server numbers these rows itself, in the order of the calls to Gerar; the plain read of
  // the cash book in main depends on that.
  Exec(db, QStringLiteral("INSERT INTO livro_caixa (dtLancamento, dtCadastro, tipo, valor, historico, codContasCaixa, "
                          "caixa, idCaixa, docGerador, codTipoPg) SELECT ADDTIME(%2, %3), ADDTIME(%2, %3), 'C', "
                          "10 + seq MOD 50, CONCAT('Venda ', %1), '1.01', 1, %5, %1, %6 FROM %4")
               .arg(id, dia, hora, seq)
               .arg(caixa)
               .arg(tipo));
  Exec(db, QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(0.0);
  // The generated dates are literals ending on 2024-06-14, so the clock is held on the following
  // morning and the reports see the same data on whatever day the program runs.
  vz::SetFixedNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
  // Deleted with its contents when main ends, including the captured receipt.
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  SetArquivoConfiguracao(PastaPrograma() + QStringLiteral("VRZM bench.cfg"));
  // The printer is set to COM1, and the installation file written next points COM1 to a file, so
  // the closing report is printed without a device.
  Gravar(ArquivoConfiguracao(), "[MiniImpressora]\r\nfabricante=4\r\nporta=COM1\r\n");
  Gravar(PastaPrograma() + QStringLiteral("vz-instalacao.ini"),
         "[PortasImpressora]\r\nCOM1=arquivo:" + QFile::encodeName(home.path()) + "/recibo.bin\r\n");
  const QString banco = QStringLiteral("vzbench_caixa");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    QElapsedTimer geracao;
    geracao.start();
    // IGNORE, REPLACE and ON DUPLICATE KEY let the rows go in even where the new database already
    // holds some of them.
    for (const char *s : {
             "INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0), ('1.10', 'Suprimento', 'L', 'C', 1), ('2.10', 'Sangria', "
             "'L', 'D', 1), ('9.99', 'Estorno', 'L', 'D', 0), ('1.20', 'Sobra', 'L', 'C', 0), ('2.20', 'Falta', "
             "'L', 'D', 0), ('2.01', 'Despesas', 'L', 'D', 0)",
             "INSERT INTO acesso_operadores (idOperador, login, nomeExibicao) VALUES (1, 'op1', 'Operador Um')",
             "INSERT IGNORE INTO produtos (idProduto, nome, status) VALUES (1, 'P1', 'A'), (2, 'P2', 'A')",
             "REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'CODCONTASCAIXASUPRIMENTO', "
             "'1.10'), ('INFOGERAL', 'CODCONTASCAIXASANGRIA', '2.10'), ('INFOGERAL', 'CODCONTACAIXAESTORNO', '9.99'), "
             "('INFOGERAL', 'CODCONTASCAIXABATENTRADA', '1.20'), ('INFOGERAL', 'CODCONTASCAIXABATSAIDA', '2.20')",
             "INSERT INTO pessoas (idPessoa, razaoSocial, tpVendedor) VALUES (1, 'V1', 'S'), (2, 'V2', 'S'), "
             "(3, 'V3', 'S'), (4, 'V4', 'S'), (5, 'V5', 'S') ON DUPLICATE KEY UPDATE tpVendedor = 'S'",
             // One shift a day per box over the two years, closed at 22:00; the last day of box 1 is
             // the measured shift.
             "INSERT INTO entrada_operadores (idEntradaOperador, idCaixa, idOprAbertura, dtHrEntrada, idOprFechamento, "
             "dtHrSaida) SELECT 1460 - seq, 1 + seq MOD 2, 1, ADDTIME(DATE_SUB('2024-06-14', INTERVAL (seq DIV 2) "
             "DAY), '08:00:00'), 1, ADDTIME(DATE_SUB('2024-06-14', INTERVAL (seq DIV 2) DAY), '22:00:00') "
             "FROM seq_0_to_1459",
             "COMMIT",
         })
      Exec(db, QString::fromUtf8(s));
    // The measured shift: box 1 on the last day, 800 sales; before it two years of both boxes.
    Gerar(db, 1, 0, kVendasTurno, kVendasTurno, QStringLiteral("2024-06-14"));
    // One day fewer than box 2, because the measured shift already fills the last day of box 1:
    // 729 × 150 = 109,350 sales, ending on the 13th.
    Gerar(db, 1, 1000000, qint64(kDias - 1) * kVendasDia, kVendasDia, QStringLiteral("2024-06-13"));
    Gerar(db, 2, 3000000, qint64(kDias) * kVendasDia, kVendasDia, QStringLiteral("2024-06-14"));
    // Refreshes the optimizer's statistics after the bulk load, so the measured queries are
    // planned for the real table sizes. Its time counts as generation.
    Exec(db, QStringLiteral("ANALYZE TABLE contas, movimentacao, livro_caixa, vendas, itens_vendas"));
    std::printf("generated in %.1f s: %s accounts, %s cash-book rows\n", geracao.elapsed() / 1000.0,
                Exec(db, QStringLiteral("SELECT COUNT(*) FROM contas")).toString().toUtf8().constData(),
                Exec(db, QStringLiteral("SELECT COUNT(*) FROM livro_caixa")).toString().toUtf8().constData());
    // Shift ids fall as the days go back: seq 0 is shift 1460, box 1, on the 14th, and seq 2 is
    // shift 1458, box 1, on the 13th. The highest id of box 1 is therefore the measured shift.
    const int turno = Exec(db, QStringLiteral("SELECT MAX(idEntradaOperador) FROM entrada_operadores WHERE idCaixa = 1"))
                          .toInt();
    Exec(db, QStringLiteral("COMMIT"));

    // Plain reads of the shift's rows: its accounts, movements and cash-book entries by key ranges.
    const double base = Tempo([&] {
      QSqlQuery q(db);
      q.exec(QStringLiteral("SELECT * FROM contas WHERE idConta BETWEEN 1 AND %1").arg(kVendasTurno));
      while (q.next()) {
      }
      q.exec(QStringLiteral("SELECT * FROM movimentacao WHERE idMovimentacao BETWEEN 1 AND %1").arg(kVendasTurno));
      while (q.next()) {
      }
      // Holds the shift's own entries because its call to Gerar came first and so received the
      // lowest ids.
      q.exec(QStringLiteral("SELECT * FROM livro_caixa WHERE docGerador IS NOT NULL AND idLivroCaixa <= %1")
                 .arg(kVendasTurno));
      while (q.next()) {
      }
      // Ends the read transaction, as each measured job does too, so both sides of the ratio carry
      // that cost and every repetition starts a new one.
      db.rollback();
    });

    // This first call hands over the connection; the call without arguments then returns the same
    // instance.
    TControleCaixa::GetInstance(db);
    TControleCaixa *c = TControleCaixa::GetInstance();
    int linhas = 0;
    Linha("ImprimirCaixa(tiA4)", Tempo([&] {
            // The number of lines is kept and printed at the end, where an empty report would
            // show.
            linhas = int(TRelatorioCaixa(*c).ImprimirCaixa(turno, tiA4).size());
            db.rollback();
          }),
          base);
    Linha("ImprimirFechamento", Tempo([&] {
            TRelatorioCaixa(*c).ImprimirFechamento(1);
            db.rollback();
          }),
          base);
    // The count's balances: one per payment type, over the shift (opened again for the count).
    Exec(db, QStringLiteral("UPDATE entrada_operadores SET dtHrSaida = NULL WHERE idEntradaOperador = %1").arg(turno));
    // The reopening must be committed here, since the rollback that closes each repetition below
    // would otherwise undo it after the first one.
    Exec(db, QStringLiteral("COMMIT"));
    // Sets the clock back to the evening of the measured shift, after its last sale, as if the
    // count were made at closing time.
    vz::SetFixedNow(QDateTime(QDate(2024, 6, 14), QTime(22, 0)));
    Linha("count balances (every type)", Tempo([&] {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT codTipoPg FROM tipo_pg"));
            QStringList tipos;
            while (q.next())
              tipos << q.value(0).toString();
            // The codes are read in full first, then each gets a balance call of its own, so the
            // time grows with the number of payment types.
            for (const QString &t : tipos)
              c->LimiteSangriaDespesa(t, 1);
            db.rollback();
          }),
          base);
    std::printf("report lines: %d (shift %d)\n", linhas, turno);
    // The instance was created over this connection, so it goes before the connection is closed.
    TControleCaixa::DeleteInstance();
    FecharConexao(db);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
  return 0;
}
