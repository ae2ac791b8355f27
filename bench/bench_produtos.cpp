// Times the product register on 50,000 products with 80,000 extra barcodes: opening the product
// list (the shared products query with the list's filter, the way the list opens it) as a ratio to
// a plain "SELECT idProduto" of the same products, and the barcode-in-use check of the product form
// as a ratio to a primary-key lookup, both in the same run.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"
#include "stock/BarrasProduto.h"
#include "stock/ListaProdutos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kProdutos = 50000;
constexpr int kBarras = 80000;

// Mean microseconds of one round, after warming up.
double MedirProdutos(int rodadas, const std::function<void()> &rodada)
{
  for (int i = 0; i < 3; ++i)
    rodada();
  QElapsedTimer relogio;
  relogio.start();
  for (int i = 0; i < rodadas; ++i)
    rodada();
  return relogio.nsecsElapsed() / 1e3 / rodadas;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_produtos");
  try {
    NovoBanco(banco, true);
    {
      QSqlDatabase db = AbrirConexao(Parametros(banco));
      Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'B', 'P', '00')"));
      Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, codBarras, un, valVenda, status, automatico) "
                              "SELECT seq, 900, CONCAT('PRODUTO ', seq), CONCAT('789', LPAD(seq, 10, '0')), 'UN', 1 + seq MOD 50, "
                              "'A', 'N' FROM seq_1_to_%1")
                       .arg(kProdutos));
      Exec(db, QStringLiteral("INSERT INTO produtos_barras (idProduto, codBarras) SELECT 1 + seq MOD %1, CONCAT('2', LPAD(seq, 12, "
                              "'0')) FROM seq_1_to_%2")
                       .arg(kProdutos)
                       .arg(kBarras));
      if (!db.commit())
        throw EDatabaseError(db.lastError().text());
      FecharConexao(db);
    }

    TDM1 dm;
    dm.Finalizar = [] {};
    const TParametrosConexao p = Parametros(banco);
    QSqlDatabase &c = dm.FDConnection();
    c.setHostName(p.Host);
    c.setPort(p.Porta);
    c.setUserName(p.Usuario);
    c.setPassword(p.Senha);
    c.setDatabaseName(p.Banco);
    dm.AbrirConexao();

    // The list reads its first window of rows (500), as the screen opens it, and then the whole
    // list for comparison.
    const auto abrir = [&](int limite) {
      QStringList l = dm.zqProdutos->SQLLines();
      l[7] = limite > 0 ? QStringLiteral("LIMIT ") + QString::number(limite) : QString();
      dm.zqProdutos->SetSQLLines(l);
      SQLAddWhere(*dm.zqProdutos, uListaProdutos::CondicaoLista(-1, QStringLiteral("A"), *dm.zqProdutos), true);
      if (!dm.zqProdutos->Active())
        dm.zqProdutos->Open();
      EncerrarLeitura(c);
      return dm.zqProdutos->RecordCount();
    };
    int linhas = 0;
    const double lista = MedirProdutos(20, [&] { linhas = abrir(500); });
    int todas = 0;
    const double inteira = MedirProdutos(3, [&] { todas = abrir(0); });
    const double simples = MedirProdutos(5, [&] {
      QSqlQuery q(c);
      q.setForwardOnly(true);
      q.exec(QStringLiteral("SELECT idProduto FROM produtos"));
      int n = 0;
      while (q.next())
        ++n;
      q.finish();
      EncerrarLeitura(c);
    });
    if (linhas != 500 || todas != kProdutos)
      throw EDatabaseError(QStringLiteral("%1 and %2 products listed").arg(linhas).arg(todas));

    int i = 0;
    const double emUso = MedirProdutos(500, [&] {
      ++i;
      uBarrasProduto::CodigoBarrasEmUso(c, QStringLiteral("2") + QString::number(i % kBarras + 1).rightJustified(12, u'0'),
                                        i % kProdutos + 1);
    });
    const double chave = MedirProdutos(500, [&] {
      ++i;
      QSqlQuery q(c);
      q.prepare(QStringLiteral("SELECT idProduto FROM produtos WHERE idProduto = ?"));
      q.addBindValue(i % kProdutos + 1);
      q.exec();
      q.next();
      q.finish();
      EncerrarLeitura(c);
    });

    std::printf("%-34s %10.0f us   plain SELECT idProduto %8.0f us   ratio %5.1f\n", "open the product list (50,000)", lista,
                simples, lista / simples);
    std::printf("%-34s %10.0f us   plain SELECT idProduto %8.0f us   ratio %5.1f\n", "  every row at once (for contrast)",
                inteira, simples, inteira / simples);
    std::printf("%-34s %10.1f us   key lookup             %8.1f us   ratio %5.1f\n", "barcode in use (80,000 extra)", emUso,
                chave, emUso / chave);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
