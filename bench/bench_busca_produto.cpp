// Times the product lookup of the sale screens on 50,000 products with 80,000 extra barcodes:
// a lookup by an extra barcode (with the promotion reload every round takes) and lookups by part
// of a name of one, two and three words; their floor is a primary-key SELECT of the same product
// in the same run. The 95th percentile of the rounds, since the operator waits on each lookup.
// Several words are found through the name's full-text index, one word (here from the middle of
// a word, which no full-text term finds) through the pieces of the names; goal: p95 under 20 ms
// each. Beside them, the whole scan of the names that a lookup without an index is (the same
// LIKE over every name, by itself), and the three words again with the full-text index dropped,
// which are then found through the pieces.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "foundation/Configuracoes.h"
#include "foundation/ValoresProcesso.h"
#include "stock/Estoque.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kProdutos = 50000;
constexpr int kBarras = 80000;
constexpr int kRodadas = 300;

void Preparar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'B', 'P', '00')"));
  Exec(db, QStringLiteral("INSERT INTO estoque (idEstoque, status, descricao) VALUES (900, 'A', 'Loja') "
                          "ON DUPLICATE KEY UPDATE status = 'A'"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, codBarras, valVenda, status, tpOpcional) "
                          "SELECT seq, 900, CONCAT('PRODUTO ', seq, ' SABOR ', seq MOD 97, ' REF', CONV(seq, 10, 36)), "
                          "CONCAT('789', LPAD(seq, 10, '0')), "
                          "1 + seq MOD 50, 'A', 'N' FROM seq_1_to_%1")
                   .arg(kProdutos));
  Exec(db, QStringLiteral("INSERT INTO produtos_barras (idProduto, codBarras) "
                          "SELECT 1 + seq MOD %1, CONCAT('2', LPAD(seq, 12, '0')) FROM seq_1_to_%2")
                   .arg(kProdutos)
                   .arg(kBarras));
  Exec(db, QStringLiteral("INSERT INTO promocao (idPromocao, descricao, dtInicio, dtFim, hrInicio, hrFim, domingo, segunda, "
                          "terca, quarta, quinta, sexta, sabado) VALUES (1, 'P', CURDATE(), CURDATE(), '00:00:00', "
                          "'23:59:59', 'S', 'S', 'S', 'S', 'S', 'S', 'S')"));
  Exec(db, QStringLiteral("INSERT INTO promocao_itens (idPromocao, idProduto, valVenda) SELECT 1, seq * 100, 1 FROM seq_1_to_200"));
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("idEstoquePadraoVenda"), 900, db, true);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("idPrecoPadraoVenda"), QStringLiteral("0"), db, true);
}

// The 95th percentile of one round, in microseconds.
double Medir(const std::function<void()> &rodada)
{
  for (int i = 0; i < 20; ++i)
    rodada();
  std::vector<double> t;
  QElapsedTimer relogio;
  for (int i = 0; i < kRodadas; ++i) {
    relogio.start();
    rodada();
    t.push_back(relogio.nsecsElapsed() / 1e3);
  }
  return P95(t);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  try {
    const QString banco = QStringLiteral("vzb_busca_produto");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    // Product 12345: its extra barcode 2000000012344 (1 + 12344 mod 50000) and a name of its own,
    // "PRODUTO 12345 SABOR 26 REF9IX".
    const qint64 alvo = 12345;
    const QString barras = QStringLiteral("2000000012344");

    const double chave = Medir([&] {
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT * FROM produtos WHERE idProduto = :id"));
      q.bindValue(QStringLiteral(":id"), alvo);
      if (!q.exec() || !q.next())
        throw EDatabaseError(q.lastError().text());
      q.finish();
      db.rollback();
    });
    const double porBarras = Medir([&] {
      uEstoque::TEstoque *e = uEstoque::TEstoque::GetInstance(nullptr, db);
      if (e->GetSaida(barras)->ID() != alvo)
        throw Exception(QStringLiteral("código de barras extra não encontrado"));
    });
    const auto buscaNome = [&](const QString &nome) {
      return [&db, nome, alvo] {
        uEstoque::TEstoque *e = uEstoque::TEstoque::GetInstance(nullptr, db);
        if (e->GetSaida(nome)->ID() != alvo)
          throw Exception(QStringLiteral("nome não encontrado: ") + nome);
      };
    };
    const struct
    {
      const char *rotulo;
      QString texto;
    } nomes[] = {
      {"uma palavra (meio de palavra)", QStringLiteral("EF9IX")},
      {"duas palavras", QStringLiteral("PRODUTO 12345")},
      {"três palavras", QStringLiteral("PRODUTO 12345 SABOR")},
    };
    std::vector<double> porNome;
    for (const auto &n : nomes)
      porNome.push_back(Medir(buscaNome(n.texto)));
    const double varredura = Medir([&] {
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT idProduto FROM produtos WHERE nome LIKE :nome"));
      q.bindValue(QStringLiteral(":nome"), QString(u'%' + nomes[0].texto + u'%'));
      if (!q.exec() || !q.next() || q.value(0).toLongLong() != alvo)
        throw EDatabaseError(q.lastError().text());
      q.finish();
      db.rollback();
    });
    Exec(db, QStringLiteral("ALTER TABLE produtos DROP INDEX IDX_ProdutoNomeTexto"));
    const double semTexto = Medir(buscaNome(nomes[2].texto));
    std::printf("produtos %d, códigos extras %d, rodadas %d\n", kProdutos, kBarras, kRodadas);
    std::printf("busca por código extra (com promoções): p95 %.1f µs; piso (SELECT pela chave primária) p95 %.1f µs; razão %.1f\n",
                porBarras, chave, porBarras / chave);
    for (std::size_t i = 0; i < porNome.size(); ++i)
      std::printf("busca por nome, %s \"%s\": p95 %.2f ms (meta < 20 ms: %s); razão ao piso %.1f\n", nomes[i].rotulo,
                  qPrintable(nomes[i].texto), porNome[i] / 1e3, porNome[i] < 20e3 ? "atingida" : "não atingida",
                  porNome[i] / chave);
    std::printf("varredura de todos os nomes (LIKE \"%%%s%%\" sozinho): p95 %.1f ms\n", qPrintable(nomes[0].texto),
                varredura / 1e3);
    std::printf("busca por nome, três palavras, sem o índice de texto (pelos pedaços dos nomes): p95 %.2f ms\n",
                semTexto / 1e3);
    uEstoque::TEstoque::DeleteInstance();
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
}
