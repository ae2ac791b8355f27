// Times the two stock recalculations of the support settings on 30,000 products and two million
// movement items (with open counter sales and composition rows), against a plain query that sums
// the same items per product. Prints the seconds and the ratio.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
//   VZ_BENCH_ITENS overrides the number of items.
#include "ApoioBench.h"
#include "platform/db/Transacao.h"
#include "shell/ConfiguracoesSuporteAcoes.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kProdutos = 30000;
constexpr int kMovimentos = 20000;

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const int itens = qEnvironmentVariableIsSet("VZ_BENCH_ITENS") ? qEnvironmentVariableIntValue("VZ_BENCH_ITENS") : 2000000;
  return Rodar(QStringLiteral("vzb_recalculo_estoque"), [&](QSqlDatabase &db) {
    const double carga = Segundos([&] {
      InicioCarga(db);
      Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, idgrupoProduto, tpManufatura) "
                              "SELECT seq, CONCAT('P', seq), 1, IF(seq % 50 = 0, 'P', 'T') FROM seq_1_to_%1")
                   .arg(kProdutos));
      Exec(db, QStringLiteral("DELETE FROM produtos_estoque"));
      Exec(db, QStringLiteral("DELETE FROM estoque_multiplo"));
      Exec(db, QStringLiteral("INSERT INTO produtos_estoque (idProduto, estoque) SELECT seq, 0 FROM seq_1_to_%1").arg(kProdutos));
      Exec(db, QStringLiteral("INSERT INTO estoque_multiplo (idProduto, idEstoque, estoque) "
                              "SELECT 1 + (seq - 1) DIV 2, 1 + seq % 2, 0 FROM seq_1_to_%1")
                   .arg(2 * kProdutos));
      Exec(db, QStringLiteral("INSERT INTO cfops (codCfop, estoque) VALUES ('5102', 0), ('5949', 1) ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"));
      Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, dtEmissao) "
                              "SELECT seq, IF(seq % 10 = 0, 'C', 'E'), IF(seq % 3 = 0, 'E', 'S'), CURDATE(), CURDATE() "
                              "FROM seq_1_to_%1")
                   .arg(kMovimentos));
      Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idEstoque, idProduto, qtde, "
                              "codCfop, cancelado) "
                              "SELECT seq, 1 + seq % %1, 1 + seq DIV %1, 1 + seq % 2, 1 + seq % %2, 1 + seq % 5, "
                              "ELT(1 + seq % 4, NULL, '', '5102', '5949'), IF(seq % 17 = 0, 'S', 'N') FROM seq_1_to_%3")
                   .arg(kMovimentos)
                   .arg(kProdutos)
                   .arg(itens));
      Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, tipo, status) SELECT seq, IF(seq % 2 = 0, 'ABS', 'BAL'), "
                              "IF(seq % 3 = 0, 'F', 'A') FROM seq_1_to_2000"));
      Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVendaItem, idVenda, idItem, idEstoque, idProduto, qtde, cancelado) "
                              "SELECT seq, 1 + seq % 2000, 1 + seq DIV 2000, 1, 1 + seq % %1, 1, 'N' FROM seq_1_to_100000")
                   .arg(kProdutos));
      Exec(db, QStringLiteral("INSERT INTO itens_composicao (idItemComposicao, idMovimentacao, idMovimentacaoItem, idEstoque, "
                              "idProduto, qtde) SELECT seq, 1 + seq % %1, seq, 1, 1 + seq % %2, 0.5 FROM seq_1_to_100000")
                   .arg(kMovimentos)
                   .arg(kProdutos));
      FimCarga(db, QStringLiteral("itens, movimentacao, itens_vendas, itens_composicao, produtos_estoque"));
    });
    const double soma = Segundos([&] {
      Exec(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT i.idProduto, SUM(IF(m.modoMov = 'E', i.qtde, -i.qtde)) "
                              "FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                              "LEFT JOIN cfops c ON c.codCfop = i.codCfop "
                              "WHERE m.stMov = 'E' AND i.cancelado = 'N' "
                              "AND (c.estoque = 0 OR i.codCfop IS NULL OR i.codCfop = '') GROUP BY i.idProduto) t"));
      db.rollback();
    });
    const double geral = Segundos([&] { RecalcularEstoque(db); });
    const double multiplo = Segundos([&] { RecalcularEstoqueMultiplo(db); });
    std::printf("itens: %d, produtos: %d (carga %.1f s)\n", itens, kProdutos, carga);
    std::printf("soma simples dos itens por produto: %.2f s\n", soma);
    std::printf("Recalc. de Estoque:  %.2f s (%.2fx a soma simples)\n", geral, geral / soma);
    std::printf("Rec. de M Estoque:   %.2f s (%.2fx a soma simples)\n", multiplo, multiplo / soma);
    return 0;
  });
}
