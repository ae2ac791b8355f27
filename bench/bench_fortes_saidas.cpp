// Times the document part of the accounting export's exits file for a month of 30,000 NFC-e of 5
// items and 30,000 CF-e of 3 items, each coupon with two payments, as a ratio to one plain SELECT
// of the same notes, items and payments in the same run. Medians of three rounds. The process's peak
// resident memory (getrusage) is printed after the plain SELECT and again after the file.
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
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

using namespace bench;

constexpr int kNotas = 30000;
constexpr int kItensNota = 5;
constexpr int kCupons = 30000;
constexpr int kItensCupom = 3;

void PrepararSaidas(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'G', 'P', '00')"));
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
  Exec(db, QStringLiteral(
               "INSERT INTO contas (idConta, idOrigem, tpOrigem, tipo, valor, codTipoPg, idCaixa, codContasCaixa, "
               "CodigoBandeira, NumeroAutorizacaoRede) SELECT m.idMovimentacao * 2 + k.i, m.idMovimentacao, 'MOV', "
               "'C', IF(k.i = 0, 20, 12), IF(k.i = 0, '03', '01'), 1, '1.01', IF(k.i = 0, 2, NULL), "
               "IF(k.i = 0, 'AUT', NULL) FROM movimentacao m JOIN (SELECT 0 AS i UNION ALL SELECT 1) k "
               "WHERE m.idMovimentacao > %1")
               .arg(kNotas));
  Confirmar(db);
}

long PicoMemoriaMB()
{
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss / 1024;
}

double SegundosSaidas(const std::function<void()> &f)
{
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e9;
}

void LerTudo(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(sql))
    throw EDatabaseError(q.lastError().text());
  while (q.next()) {
  }
}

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
    Empresa().UF = QStringLiteral("CE");
    Empresa().CRT = 3;
    std::vector<double> base;
    for (int r = 0; r < 3; ++r)
      base.push_back(SegundosSaidas([&] {
        LerTudo(db, QStringLiteral("SELECT m.*, i.* FROM movimentacao m JOIN itens i ON i.idMovimentacao = "
                                   "m.idMovimentacao WHERE m.dtMovimentacao BETWEEN '2021-01-01' AND '2021-01-31'"));
        LerTudo(db, QStringLiteral("SELECT c.* FROM contas c JOIN movimentacao m ON m.idMovimentacao = c.idOrigem "
                                   "WHERE m.dtMovimentacao BETWEEN '2021-01-01' AND '2021-01-31'"));
        Desfazer(db);
      }));
    const double b = Mediana(base);
    std::printf("%-40s %8.3f s  peak memory %ld MB\n", "plain SELECT of notes, items, payments", b, PicoMemoriaMB());
    std::vector<double> arquivo;
    qsizetype linhas = 0;
    QStringList erros;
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
        QStringList todas;
        for (fortes::TGeradorFortes *g : {static_cast<fortes::TGeradorFortes *>(&nfm), static_cast<fortes::TGeradorFortes *>(&nvc),
                                          static_cast<fortes::TGeradorFortes *>(&cpe)}) {
          g->DefinirParametros(p);
          g->Gerar();
          todas << *g;
          erros << g->Erros();
        }
        todas << fortes::LinhaTRA(todas);
        fortes::GravarArquivoFortes(pasta.filePath(QStringLiteral("SAIDAS.fs")), todas);
        linhas = todas.size();
        Desfazer(db);
      }));
    const double a = Mediana(arquivo);
    std::printf("%-40s %8.3f s  %lld lines  ratio %6.2f  peak memory %ld MB\n", "exits file: NFC-e and CF-e records",
                a, static_cast<long long>(linhas), a / b, PicoMemoriaMB());
    if (!erros.isEmpty())
      std::printf("first error: %s\n", erros.first().toUtf8().constData());
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
