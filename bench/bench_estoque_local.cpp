// Times the stock check of a counter sale of 20 products by place (two places) against the general
// check (one place), over a movement history of millions of items (2,000,000 unless the first
// argument says otherwise). The history is loaded with the triggers off and its place and product
// totals and day totals set from it afterwards, as the triggers would have kept them. The check by
// place must stay within twice the general one: the median of 31 paired rounds.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/qmc/DtoVenda.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "sales/Venda.h"

#include <QCoreApplication>

namespace {

using namespace bench;

constexpr int kRodadas = 31;
constexpr int kProdutos = 200;
constexpr int kMovimentos = 20000;
constexpr int kItensVenda = 20;

void Carregar(QSqlDatabase &db, int itensMovimento)
{
  InicioCarga(db);
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (901, 'Bench', 'P')"));
  // The places first: each new product then gets its zero totals at both.
  Exec(db, QStringLiteral("INSERT IGNORE INTO estoque (idEstoque, descricao) VALUES (1, 'GERAL'), (2, 'DEPÓSITO')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura) SELECT 100000 + seq, 901, "
                          "CONCAT('Produto ', seq), 'UN', 'T' FROM seq_1_to_%1")
               .arg(kProdutos));
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, tpNota, dtMovimentacao, dtEmissao) "
                          "SELECT seq, 'E', IF(seq % 10 = 0, 'S', 'E'), 'VB', CURDATE(), CURDATE() FROM seq_1_to_%1")
               .arg(kMovimentos));
  Confirmar(db);
  // Every product enters at both places and leaves the second (one movement in ten is an exit).
  EmPartes(db,
           QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, idEstoque, qtde, cancelado, codCfop) "
                          "SELECT 1 + (s.n DIV %1) % %2, 1 + s.n % %1 + %1 * (s.n DIV (%1 * %2)), 100001 + s.n % %1, "
                          "1 + (s.n DIV %1) % 2, 1, 'N', NULL FROM (SELECT ? + seq AS n FROM seq_0_to_99999) s "
                          "WHERE s.n < %3")
               .arg(kProdutos)
               .arg(kMovimentos)
               .arg(itensMovimento),
           itensMovimento, 100000);
  TotaisEstoqueDaCarga(db);
  FimCarga(db, QStringLiteral("movimentacao, itens"));
}

// One check of the sale of one unit of 20 products, each from a place that holds it.
double Verificar(QSqlDatabase &db)
{
  vendas::TVenda v(db, vendas::TModoVenda::VendaBalcao);
  v.NewVenda();
  for (int i = 1; i <= kItensVenda; ++i) {
    auto item = std::make_shared<uDtoVenda::TItemVendaDto>();
    item->SetIdProduto(100000 + i * 7);
    item->SetIdEstoque(1 + i % 2);
    item->SetQtde(Currency::FromInt(1));
    item->SetValUn(Currency::FromInt(1));
    item->SetTipo(QStringLiteral("P"));
    v.AddItem(item);
  }
  QElapsedTimer relogio;
  relogio.start();
  const TReturnBoolean r = v.VerificarEstoque();
  const double s = relogio.nsecsElapsed() / 1e9;
  EncerrarLeitura(db);
  // Every product fits, so that each of the 20 is checked.
  if (r.HasError)
    throw Exception(r.Mensage);
  return s;
}

// The general check runs while the shop has one place: the second is taken away meanwhile, its
// totals kept, and back it takes them again (not the zero rows a new place gets).
void SegundoLocal(QSqlDatabase &db, bool existe)
{
  if (existe) {
    Exec(db, QStringLiteral("SET @ultimo = (SELECT MAX(idEstoqueMultiplo) FROM estoque_multiplo)"));
    Exec(db, QStringLiteral("INSERT INTO estoque (idEstoque, descricao) VALUES (2, 'DEPÓSITO')"));
    Exec(db, QStringLiteral("DELETE FROM estoque_multiplo WHERE idEstoqueMultiplo > @ultimo"));
  } else {
    // Without the cascade to its totals.
    Exec(db, QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    Exec(db, QStringLiteral("DELETE FROM estoque WHERE idEstoque = 2"));
    Exec(db, QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
  }
  Confirmar(db);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const int itensMovimento = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000000;
  return Rodar(QStringLiteral("vzbench_estoque_local"), [&](QSqlDatabase &db) {
    const double carga = Segundos([&] { Carregar(db, itensMovimento); });
    std::printf("database: %d movement items of %d products at 2 places (%.1f s to load)\n", itensMovimento, kProdutos,
                carga);
    // Round after round, each check by place paired with a general one just after it.
    std::vector<double> porLocal, geral, razoes;
    for (int r = 0; r < kRodadas; ++r) {
      porLocal.push_back(Verificar(db));
      SegundoLocal(db, false);
      geral.push_back(Verificar(db));
      SegundoLocal(db, true);
      razoes.push_back(porLocal.back() / geral.back());
    }
    const double local = Mediana(porLocal), base = Mediana(geral), razao = Mediana(razoes);
    LinhaRazao("stock check of 20 products, by place", local, base,
               QStringLiteral("median of the paired ratios %1").arg(razao, 0, 'f', 2));
    if (razao > 2) {
      std::printf("  over the budget of twice the general check\n");
      return 1;
    }
    return 0;
  });
}
