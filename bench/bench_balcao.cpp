// Times the counter-sale code field on 50,000 products: 200 scans of random barcodes, each looked
// up and added to one sale through the form model; its floor is a plain SELECT of the product by
// its barcode in the same run. The 95th percentile of each, since the operator waits on every scan.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "foundation/Configuracoes.h"
#include "foundation/ValoresProcesso.h"
#include "data/qmc/DtoVenda.h"
#include "sales/LancamentoBalcao.h"
#include "sales/Venda.h"
#include "stock/Estoque.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

namespace {

using namespace bench;

// PrepararBalcao numbers the products 1 to this count and main draws its scans from the same
// range, so each scanned barcode belongs to a product.
constexpr int kProdutosBalcao = 50000;
constexpr int kLeituras = 200;

// "789" + the number in 9 digits + the check digit.
QString Ean13(int n)
{
  const QString base = QStringLiteral("789") + QString::number(n).rightJustified(9, u'0');
  int soma = 0;
  // Positions count from 0, so the odd ones weigh 3 and the even ones 1. For product 1 the base is
  // 789000000001 and the sum is 7 + 24 + 9 + 3 = 43.
  for (int i = 0; i < 12; ++i)
    soma += (base.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
  // The digit lifts the sum to the next multiple of 10: 43 gives 7, hence 7890000000017. The outer
  // remainder turns a 10 into 0 when the sum is already a multiple, keeping the code at 13 digits.
  return base + QString::number((10 - soma % 10) % 10);
}

void PrepararBalcao(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'B', 'P', '00')"));
  Exec(db, QStringLiteral("INSERT INTO estoque (idEstoque, status, descricao) VALUES (900, 'A', 'Loja') "
                          "ON DUPLICATE KEY UPDATE status = 'A'"));
  // Sends 1,000 rows per INSERT, 50 statements instead of 50,000 round trips; the second condition
  // of the inner loop cuts the last batch short if the count is no multiple of 1,000.
  for (int ini = 1; ini <= kProdutosBalcao; ini += 1000) {
    QStringList linhas;
    for (int n = ini; n < ini + 1000 && n <= kProdutosBalcao; ++n)
      linhas << QStringLiteral("(%1, 900, 'PRODUTO %1', 'UN', '%2', %3, 'A', 'N', 'T')")
                    .arg(n)
                    .arg(Ean13(n))
                    .arg(1 + n % 50);
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, status, "
                            "tpOpcional, tpManufatura) VALUES ") + linhas.join(u','));
  }
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("idEstoquePadraoVenda"), 900, db, true);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("idPrecoPadraoVenda"), QStringLiteral("0"), db, true);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("BloquearEstoqueNegativo"), QStringLiteral("False"), db, true);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  try {
    const QString banco = QStringLiteral("vzb_balcao");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    PrepararBalcao(db);
    QStringList codigos;
    // The fixed seed yields the same barcodes on every run, so results can be compared. A code may
    // come up more than once, since the draws are independent.
    QRandomGenerator gerador(32);
    for (int i = 0; i < kLeituras; ++i)
      codigos << Ean13(1 + int(gerador.bounded(kProdutosBalcao)));

    QElapsedTimer relogio;
    std::vector<double> consultas, leituras;
    // Preparing, fetching and ending the transaction all fall inside the measured time, so the
    // floor is the cost of a complete lookup and not only of its execution.
    for (const QString &c : codigos) {
      relogio.start();
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT * FROM produtos WHERE codBarras = :c"));
      q.bindValue(QStringLiteral(":c"), c);
      if (!q.exec() || !q.next())
        throw EDatabaseError(q.lastError().text());
      q.finish();
      db.rollback();
      consultas.push_back(relogio.nsecsElapsed() / 1e3);
    }
    const double consulta = P95(consultas);

    vendas::TVenda venda(db, vendas::TModoVenda::VendaBalcao);
    vendas::TLancamentoBalcao form(db, &venda, QStringLiteral("Venda Balcão"));
    // Answers the cash register check with a constant, so the scans need no open register in the
    // new database.
    form.VerificarCaixa = [] { return true; };
    form.Carregar();
    // Takes the same codes in the same order as the floor. All go into one sale, so the later
    // scans run with up to 199 items already in it.
    for (const QString &c : codigos) {
      relogio.start();
      form.LancarCodigo(c);
      leituras.push_back(relogio.nsecsElapsed() / 1e3);
    }
    const double leitura = P95(leituras);
    // Every scan must have left an item of its own, repeated barcodes included; otherwise the
    // times would cover scans that added nothing, and the run ends with exit code 1.
    if (venda.GetDados()->Itens().Count() != kLeituras)
      throw Exception(QStringLiteral("itens lançados: %1").arg(venda.GetDados()->Itens().Count()));

    std::printf("produtos %d, leituras %d\n", kProdutosBalcao, kLeituras);
    std::printf("leitura no campo de código: p95 %.1f µs; piso (SELECT pelo código de barras) p95 %.1f µs; razão %.1f\n",
                leitura, consulta, leitura / consulta);
    uEstoque::TEstoque::DeleteInstance();
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
}
