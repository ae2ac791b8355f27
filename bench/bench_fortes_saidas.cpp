// Times the document part of the accounting export's exits file for a month of 30,000 NFC-e of 5
// items and 30,000 CF-e of 3 items, each coupon with two payments, as a ratio to its floor in the
// same run: the same notes, items and payments, with the columns the file uses, read and written
// to a file, one line per row. The ratio to a plain SELECT of every column of those rows (nothing
// written) is printed beside it. Medians of three rounds. The peak resident memory of each part
// (the process's high-water mark, reset before the part) is printed with it.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "books/accounting/CuponsFiscais.h"
#include "books/accounting/NotasConsumidor.h"
#include "books/accounting/NotasMercadorias.h"
#include "data/EmpresaAtual.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

using namespace bench;

// Fills a MariaDB database with notes, coupons, items and payments, then times three parts over
// those rows: fetching every column, fetching the file's columns and writing them as text, and
// running three record generators into one output file. Each part runs three rounds through
// SegundosSaidas, which returns wall time and can add up processor time. ZerarPico goes before a
// part and PicoMemoriaMB after it, so that the peak printed is that part's own. The made dates,
// the query constants and the generators' period all cover January 2021 and must change together.
constexpr int kNotas = 30000;
constexpr int kItensNota = 5;
constexpr int kCupons = 30000;
constexpr int kItensCupom = 3;

// Notes and coupons share one run of ids, 1 to 60,000: up to kNotas a row is an NFC-e, above it a
// CF-e, and the item and payment inserts rely on that split. Dates are 1 January plus id MOD 31
// days, so id 30 falls on 31 January and id 31 on 1 January again; no row leaves the month the
// queries select.
void PrepararSaidas(QSqlDatabase &db)
{
  // The longest recursion below counts to kNotas + kCupons, 60,000, so the session's limit must
  // stay above that or rows would be missing.
  Exec(db, QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'G', 'P', '00')"));
  // Products 1 to 50 must all exist, because the items pick theirs with a MOD 50. Every fifth one
  // has cstICMS 060, the others 000.
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, origem, cstICMS, "
                          "cstPIS, cstCOFINS, ncm, pICMS) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 50) SELECT i, 900, CONCAT('Produto ', i), 'UN', 'T', '0', IF(i MOD 5 = 0, '060', '000'), "
                          "'01', '01', '17019900', 18 FROM n"));
  Exec(db, QStringLiteral("INSERT IGNORE INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'DINHEIRO', 1), "
                          "('03', 'CARTAO', 3)"));
  Exec(db, QStringLiteral("INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, "
                          "tpTransferencia) VALUES ('1.01', 'Vendas', 'L', 'C', 0)"));
  // NFC-e 1 to kNotas, coupons after them; one in fifty cancelled.
  Exec(db, QStringLiteral(
               "INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, especie, modoMov, docProprio, dtMovimentacao, "
               "dtEmissao, serie, numNF, chaveNFe, numFabricacao, uf, totalBruto, totalLiquido, troco) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "SELECT i, IF(i MOD 50 = 0, 'C', 'E'), IF(i <= %2, 'NFCe', 'CFe'), IF(i <= %2, 'NFCe', 'CFe'), 'S', "
               "'S', DATE_ADD('2021-01-01', INTERVAL i MOD 31 DAY), DATE_ADD('2021-01-01', INTERVAL i MOD 31 DAY), "
               "'1', i, LPAD(i, 44, '0'), '900123', 'CE', 50, 50, IF(i MOD 3 = 0, 2, 0) FROM n")
               .arg(kNotas + kCupons)
               .arg(kNotas));
  // The item key is the note's id times 10 plus the item number, so item 3 of note 7 gets 73; this
  // stays unique only while a note has fewer than 10 items. The inner query numbers 1 to
  // kItensNota and the WHERE cuts coupons down to kItensCupom, which therefore can't be the
  // larger. Item 3 has CFOP 5405 and zero ICMS; the others carry 18% of 10, which is 1.80.
  Exec(db, QStringLiteral(
               "INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, "
               "codCfop, cancelado, orig, cstICMS, cstPIS, cstCOFINS, bcICMS, pICMS, vICMS, bcPIS, bcCOFINS) "
               "SELECT m.idMovimentacao * 10 + k.i, m.idMovimentacao, k.i, 1 + (m.idMovimentacao + k.i) MOD 50, 1, "
               "10, 10, IF(k.i = 3, '5405', '5102'), 'N', 0, IF(k.i = 3, '060', '000'), '01', '01', "
               "IF(k.i = 3, 0, 10), 18, IF(k.i = 3, 0, 1.8), 10, 10 FROM movimentacao m JOIN (WITH RECURSIVE "
               "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n) k "
               "WHERE k.i <= IF(m.idMovimentacao <= %2, %1, %3)")
               .arg(kItensNota)
               .arg(kNotas)
               .arg(kItensCupom));
  // Only ids above kNotas, the coupons, get payments: 20 by card and 12 in cash. The key is the id
  // times 2 plus 0 or 1, so coupon 30001 gets 60002 and 60003 and no two coupons collide.
  Exec(db, QStringLiteral(
               "INSERT INTO contas (idConta, idOrigem, tpOrigem, tipo, valor, codTipoPg, idCaixa, codContasCaixa, "
               "CodigoBandeira, NumeroAutorizacaoRede) SELECT m.idMovimentacao * 2 + k.i, m.idMovimentacao, 'MOV', "
               "'C', IF(k.i = 0, 20, 12), IF(k.i = 0, '03', '01'), 1, '1.01', IF(k.i = 0, 2, NULL), "
               "IF(k.i = 0, 'AUT', NULL) FROM movimentacao m JOIN (SELECT 0 AS i UNION ALL SELECT 1) k "
               "WHERE m.idMovimentacao > %1")
               .arg(kNotas));
  Confirmar(db);
}

// The resident high-water mark starts again from the present size.
void ZerarPico()
{
  // Writing 5 here makes Linux reset the process's peak resident size. If the file can't be opened
  // nothing is reset, and the next reading still covers the earlier parts.
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}

long PicoMemoriaMB()
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (f.open(QIODevice::ReadOnly)) {
    // From a line such as "VmHWM:   204800 kB" the six characters of the name are dropped and the
    // padding trimmed; the first word, 204800, divided by 1024 gives 200 MB.
    for (const QByteArray &l : f.readAll().split('\n'))
      if (l.startsWith("VmHWM:"))
        return l.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
  }
  // Reached when the status file can't be opened or has no such line. Linux gives ru_maxrss in
  // kilobytes as well, so the division is the same.
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss / 1024;
}

double SegundosCpu()
{
  // User plus system time of this process, all its threads included. The database server is a
  // separate process, so its work shows only in the wall time.
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// The round's wall time; its processor time added to cpu.
double SegundosSaidas(const std::function<void()> &f, double *cpu = nullptr)
{
  QElapsedTimer t;
  // Read before the timer starts, so that this call stays out of the wall time.
  const double antes = SegundosCpu();
  t.start();
  f();
  // Added, not assigned: the callers pass one variable to all three rounds and divide by 3, so
  // processor time is a mean while wall time is a median.
  if (cpu)
    *cpu += SegundosCpu() - antes;
  return t.nsecsElapsed() / 1e9;
}

// The rows of a select, each written to the file as its values between pipes when one is given.
void LerTudo(QSqlDatabase &db, const QString &sql, QFile *arquivo = nullptr)
{
  QSqlQuery q(db);
  // The rows are read once and in order, so Qt need not keep those already passed; that matters
  // here because peak memory is measured too.
  q.setForwardOnly(true);
  if (!q.exec(sql))
    throw EDatabaseError(q.lastError().text());
  QByteArray bloco;
  while (q.next()) {
    // Without a file each row is still fetched, but no value is turned into text.
    if (!arquivo)
      continue;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
      bloco += '|';
      bloco += r.value(i).toString().toLatin1();
    }
    bloco += "\r\n";
    // Rows are gathered and written in blocks of about 64 KB. The test comes after a whole row, so
    // a block can run over by part of one; the last, partial block is written after the loop.
    if (bloco.size() >= (1 << 16)) {
      arquivo->write(bloco);
      bloco.clear();
    }
  }
  if (arquivo)
    arquivo->write(bloco);
}

// The join repeats a note's columns on each of its items, whereas the floor's queries read notes
// and items apart.
const QString kNotasItens = QStringLiteral("SELECT m.*, i.* FROM movimentacao m JOIN itens i ON i.idMovimentacao = "
                                           "m.idMovimentacao WHERE m.dtMovimentacao BETWEEN '2021-01-01' AND '2021-01-31'");
const QString kPagamentos = QStringLiteral("SELECT c.* FROM contas c JOIN movimentacao m ON m.idMovimentacao = c.idOrigem "
                                           "WHERE m.dtMovimentacao BETWEEN '2021-01-01' AND '2021-01-31'");
// The columns the file's records use.
const QString kNotasPiso = QStringLiteral(
    "SELECT m.idMovimentacao, m.stMov, m.modoMov, m.docProprio, m.serie, m.numNF, m.dtEmissao, m.dtMovimentacao, "
    "m.totalBruto, m.valDesconto, m.chaveNFe, m.especie, m.infAdFisco, m.infCpl, m.valFrete, m.valSeguro, "
    "m.valOutrasDespesas, m.totalLiquido, m.numFabricacao, m.idPessoa, m.troco, m.uf FROM movimentacao m "
    "WHERE m.dtMovimentacao BETWEEN '2021-01-01' AND '2021-01-31' ORDER BY m.idMovimentacao");
const QString kItensPiso = QStringLiteral(
    "SELECT i.idMovimentacao, i.idItem, i.idProduto, p.un, i.codCfop, i.qtde, i.subTotal, i.valDesconto, i.valFrete, "
    "i.valSeguro, i.valOutrasDespesas, i.valAcrecimo, i.orig, i.cstICMS, i.cstPIS, i.cstCOFINS, i.bcICMS, i.pICMS, "
    "i.vICMS, i.bcPIS, i.pPIS, i.vPIS, i.bcCOFINS, i.pCOFINS, i.vCOFINS FROM itens i JOIN produtos p ON "
    "p.idProduto = i.idProduto JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao WHERE m.dtMovimentacao "
    "BETWEEN '2021-01-01' AND '2021-01-31' ORDER BY i.idMovimentacao, i.idItem");
const QString kPagamentosPiso = QStringLiteral(
    "SELECT c.idOrigem, c.idConta, c.valor, c.codTipoPg, c.CodigoBandeira, c.NumeroAutorizacaoRede FROM contas c "
    "JOIN movimentacao m ON m.idMovimentacao = c.idOrigem WHERE m.dtMovimentacao BETWEEN '2021-01-01' AND "
    "'2021-01-31' ORDER BY c.idConta");

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir pasta;
  if (!Preparar(pasta))
    return 2;
  try {
    const QString banco = QStringLiteral("vzb_fortes_saidas");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    PrepararSaidas(db);
    // The notes are made with uf 'CE', so the company and its sales are in the same state. The
    // generators' parameters copy this value further down.
    Empresa().UF = QStringLiteral("CE");
    Empresa().CRT = 3;
    std::vector<double> base;
    // Reset after the data is made, so that making it doesn't count in the first peak. One reset
    // serves all three rounds, so the figure is the highest of them.
    ZerarPico();
    for (int r = 0; r < 3; ++r)
      base.push_back(SegundosSaidas([&] {
        LerTudo(db, kNotasItens);
        LerTudo(db, kPagamentos);
        EncerrarLeitura(db);
      }));
    const double b = Mediana(base);
    std::printf("%-40s %8.3f s  peak memory %ld MB\n", "plain SELECT *, notes, items, payments", b, PicoMemoriaMB());
    std::vector<double> piso;
    double cpuPiso = 0;
    ZerarPico();
    for (int r = 0; r < 3; ++r)
      piso.push_back(SegundosSaidas([&] {
        // Opening for writing empties the file, so each round writes it from the start.
        QFile f(pasta.filePath(QStringLiteral("PISO.txt")));
        if (!f.open(QIODevice::WriteOnly))
          throw EFileError(f.errorString());
        LerTudo(db, kNotasPiso, &f);
        LerTudo(db, kItensPiso, &f);
        LerTudo(db, kPagamentosPiso, &f);
        // Closed inside the timed function, so that flushing Qt's buffer counts in the floor.
        f.close();
        EncerrarLeitura(db);
      }, &cpuPiso));
    const double c = Mediana(piso);
    std::printf("%-40s %8.3f s  (this process's processor %6.3f s a round)  peak memory %ld MB\n",
                "floor: the same rows read and written", c, cpuPiso / 3, PicoMemoriaMB());
    std::vector<double> arquivo;
    qsizetype linhas = 0;
    QStringList erros;
    double cpuArquivo = 0;
    ZerarPico();
    for (int r = 0; r < 3; ++r)
      arquivo.push_back(SegundosSaidas([&] {
        fortes::TParametrosFortes p;
        p.ModoMovimentacao = QStringLiteral("S");
        p.DtInicio = QDate(2021, 1, 1);
        p.DtFim = QDate(2021, 1, 31);
        p.Estabelecimento = QStringLiteral("1");
        p.EhSimples = false;
        p.UFEmpresa = Empresa().UF;
        fortes::TNFM nfm(db);
        fortes::TNVC nvc(db);
        fortes::TCPE cpe(db);
        fortes::TArquivoFortes saida(pasta.filePath(QStringLiteral("SAIDAS.fs")));
        // The casts give the list a single element type, which the loop needs to deduce it from
        // pointers to three different classes. The generators run in this order into the same
        // output.
        for (fortes::TGeradorFortes *g : {static_cast<fortes::TGeradorFortes *>(&nfm), static_cast<fortes::TGeradorFortes *>(&nvc),
                                          static_cast<fortes::TGeradorFortes *>(&cpe)}) {
          g->DefinirParametros(p);
          g->Saida = &saida;
          g->Gerar();
          erros << g->Erros();
        }
        // Comes after the last generator, since all three share this output. The line count is
        // overwritten each round, while erros keeps growing over the rounds.
        saida.Concluir();
        linhas = saida.Linhas();
        EncerrarLeitura(db);
      }, &cpuArquivo));
    const double a = Mediana(arquivo);
    // The first ratio divides by the floor, the second by the plain SELECT: 6 s against 3 s and 2
    // s would print 2.00 and 3.00.
    std::printf("%-40s %8.3f s  (processor %6.3f s a round)  %lld lines  ratio %6.2f (to the plain SELECT %6.2f)  "
                "peak memory %ld MB\n",
                "exits file: NFC-e and CF-e records", a, cpuArquivo / 3, static_cast<long long>(linhas), a / c, a / b,
                PicoMemoriaMB());
    if (!erros.isEmpty())
      std::printf("first error: %s\n", erros.first().toUtf8().constData());
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
