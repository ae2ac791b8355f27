// Times loading 20,000 products through their business object into an owning list with its grid
// mirror: the select, one data object per row and one mirror row per object. The budget is two
// seconds.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/blo/Produtos.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kProdutos = 20000;

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(0.0);
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_lista");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    // The insert trigger gives every product its stock-total row.
    Exec(db, QStringLiteral("INSERT INTO produtos (nome, un, valVenda, idgrupoProduto) "
                            "SELECT CONCAT('Produto ', seq), 'UN', seq / 100, 1 FROM seq_1_to_%1")
                 .arg(kProdutos));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());

    double segundos = 0;
    qsizetype objetos = 0;
    int linhas = 0;
    {
      QElapsedTimer relogio;
      relogio.start();
      TProdutosBlo blo(db);
      blo.SetCreateDataSet(true);
      const TReturnObjLstDto<TProdutosDto> r = blo.SelectAll();
      segundos = relogio.nsecsElapsed() / 1e9;
      db.rollback();
      if (r.HasError)
        throw EDatabaseError(r.Mensage);
      objetos = r.Value->Count();
      linhas = r.Value->DataSource()->RecordCount();
    }
    FecharConexao(db);
    std::printf("%-22s %8.3f s  %lld objects, %d mirror rows\n", "products into a list", segundos,
                static_cast<long long>(objetos), linhas);
    if (objetos != kProdutos || linhas != kProdutos)
      throw EDatabaseError(QStringLiteral("%1 products instead of %2").arg(objetos).arg(kProdutos));
    if (segundos >= 2.0) {
      std::printf("  over the budget of two seconds\n");
      return 1;
    }
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
