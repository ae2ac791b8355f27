// Times the SPED EFD ICMS/IPI file of a month of 30,000 CF-e coupons of 3 items from two SAT
// devices, under profile A (a C800 per coupon with its C850) and profile B (C860 per device and day
// with its C890), each as a ratio to one plain SELECT of the same coupon and item rows in the same
// run. Medians of three rounds.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/EmpresaAtual.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "sped/EFD.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kCupons = 30000;
constexpr int kItens = 3;

void PrepararCFe(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'G', 'P', '00')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, cstICMS, cstPIS, "
                          "cstCOFINS, ncm, pICMS) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 50) SELECT i, 900, CONCAT('Produto ', i), 'UN', 'T', '000', '01', '01', "
                          "'17019900', 18 FROM n"));
  Exec(db, QStringLiteral("REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5102', 'V', 0), ('5405', 'S', 0)"));
  // One coupon in fifty cancelled; the keys need no check digit here.
  Exec(db, QStringLiteral(
               "INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, docProprio, dtMovimentacao, "
               "dtEmissao, serie, numNF, chaveNFe, numFabricacao, uf, totalBruto, totalLiquido, valPIS, valCOFINS) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "SELECT i, IF(i MOD 50 = 0, 'C', 'E'), 'CFe', 'S', 'S', DATE_ADD('2021-01-01', INTERVAL i MOD 31 DAY), "
               "'2021-01-01', '1', i, CONCAT('CFe232101112223330001815900', IF(i MOD 2 = 0, '9001', '9002'), "
               "LPAD(i, 12, '0')), IF(i MOD 2 = 0, '900123', '900124'), 'CE', 30, 30, 0.5, 2.3 FROM n")
               .arg(kCupons));
  Exec(db, QStringLiteral(
               "INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, "
               "codCfop, cancelado, cstICMS, bcICMS, pICMS, vICMS) "
               "SELECT m.idMovimentacao * 10 + k.i, m.idMovimentacao, k.i, 1 + (m.idMovimentacao + k.i) MOD 50, 1, "
               "10, 10, IF(k.i = 3, '5405', '5102'), 'N', IF(k.i = 3, '060', '000'), IF(k.i = 3, 0, 10), 18, "
               "IF(k.i = 3, 0, 1.8) FROM movimentacao m JOIN (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
               "SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n) k")
               .arg(kItens));
  Confirmar(db);
}

double SegundosCFe(const std::function<void()> &f)
{
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir pasta;
  if (!Preparar(pasta))
    return 2;
  try {
    const QString banco = QStringLiteral("vzb_sped_cfe");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    PrepararCFe(db);
    Empresa().UF = QStringLiteral("CE");
    Empresa().CRT = 3;
    Empresa().DiaPagamentoICMS = 10;
    std::vector<double> base;
    for (int r = 0; r < 3; ++r)
      base.push_back(SegundosCFe([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT m.*, i.* FROM movimentacao m JOIN itens i "
                                   "ON i.idMovimentacao = m.idMovimentacao WHERE m.dtMovimentacao "
                                   "BETWEEN '2021-01-01' AND '2021-01-31'")))
          throw EDatabaseError(q.lastError().text());
        while (q.next()) {
        }
        EncerrarLeitura(db);
      }));
    const double b = Mediana(base);
    std::printf("%-34s %8.3f s\n", "plain SELECT of coupons and items", b);
    for (const char *perfil : {"A", "B"}) {
      std::vector<double> arquivo;
      qsizetype linhas = 0;
      Empresa().Perfil = QString::fromLatin1(perfil);
      for (int r = 0; r < 3; ++r)
        arquivo.push_back(SegundosCFe([&] {
          efd::TEFD efd(db);
          efd.SetDataInicio(QDate(2021, 1, 1));
          efd.SetDataFim(QDate(2021, 1, 31));
          efd.Salvar(pasta.filePath(QStringLiteral("EFD.txt")));
          linhas = efd.size();
        }));
      const double a = Mediana(arquivo);
      std::printf("SPED EFD file, profile %s          %8.3f s  %lld lines  ratio %6.2f\n", perfil, a,
                  static_cast<long long>(linhas), a / b);
    }
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
