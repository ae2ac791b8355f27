// Times the sales-by-period report with its items over 10,000 sales of 5 items each: the screen's
// print (reading the sales and items, laying out every page) up to the first page painted, as a
// ratio to reading the same rows from the database in the same run.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Visualizador.h"
#include "reports/sales/screens/UrptVendasPeriodo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <memory>

namespace {

using namespace bench;

constexpr int kVendas = 10000;
constexpr int kItens = 5;

// The preview of the run: paints the first page and stops the clock.
class TPrimeiraPagina final : public IVisualizador
{
public:
  explicit TPrimeiraPagina(QElapsedTimer &relogio, double &segundos, int &paginas)
      : fRelogio(relogio), fSegundos(segundos), fPaginas(paginas) {}
  void Visualizar(TRelatorio &r, bool) override
  {
    const QImage primeira = r.ImagemPagina(0, 96);
    fSegundos = fRelogio.nsecsElapsed() / 1e9;
    fPaginas = primeira.isNull() ? 0 : r.PageCount();
  }

private:
  QElapsedTimer &fRelogio;
  double &fSegundos;
  int &fPaginas;
};

} // namespace

int main(int argc, char **argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  const QString banco = QStringLiteral("vzbench_vendas_periodo");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpVendedor, tpFuncionario) VALUES "
                            "(900001, 'CLIENTE', 'S', 'N', 'N'), (900002, 'VENDEDOR', 'N', 'S', 'S')"));
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, un, status, pImpVenda) "
                            "SELECT seq, CONCAT('PRODUTO ', seq), 'UN', 'A', 5 FROM seq_1_to_%1").arg(kItens));
    Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, idCliente, idVendedor, status, dtVenda, hrVenda, vTotal, subtotal, comissao, "
                            "vDesconto) SELECT seq, 900001, 900002, 'F', DATE_ADD('2026-03-01', INTERVAL MOD(seq, 28) DAY), '10:00', "
                            "55, 55, 5, 1 FROM seq_1_to_%1")
                 .arg(kVendas));
    Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, qtde, valUn, vTotal, vAquisicao, custoUn, "
                            "vDesconto, idVendedor, cancelado) SELECT v.seq, i.seq, i.seq, CONCAT('PRODUTO ', i.seq), 'UN', 2, 5, 10, "
                            "2, 0.5, 0, 900002, 'N' FROM seq_1_to_%1 v JOIN seq_1_to_%2 i")
                 .arg(kVendas)
                 .arg(kItens));
    if (!db.commit())
      throw EDatabaseError(QStringLiteral("commit"));

    double leitura = 0;
    int linhas = 0;
    {
      TrptVendasPeriodo tela(nullptr, db);
      // The same rows the screen reads: the sales and the items of the listed sales.
      TDataSet vendas(db), itens(db);
      vendas.SetSQL(tela.FSQLBase + QStringLiteral(" AND v.status = 'F' ORDER BY v.idVenda"));
      itens.SetSQL(tela.SQLDetalhe + QStringLiteral(" WHERE i.idVenda IN (SELECT idVenda FROM vendas WHERE status = 'F') "
                                                    "ORDER BY i.idVenda, i.idItem"));
      QElapsedTimer relogio;
      relogio.start();
      vendas.Open();
      itens.Open();
      leitura = relogio.nsecsElapsed() / 1e9;
      db.rollback();
      linhas = vendas.RecordCount() + itens.RecordCount();
    }
    double impressao = 0;
    int paginas = 0;
    {
      TrptVendasPeriodo tela(nullptr, db);
      tela.cbDetalhamento->setChecked(true);
      QElapsedTimer relogio;
      InstalarVisualizador(std::make_unique<TPrimeiraPagina>(relogio, impressao, paginas));
      relogio.start();
      tela.BtnPrintClick();
      InstalarVisualizador(nullptr);
    }
    std::printf("%-34s %8.3f s  (%d rows)\n", "read sales and items", leitura, linhas);
    std::printf("%-34s %8.3f s  %6.1f x reading  (%d pages)\n", "print: prepare + first page", impressao, impressao / leitura, paginas);
    FecharConexao(db);
    return paginas > 0 ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
