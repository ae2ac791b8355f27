// Times the order sale screen's customer search "SILVA 998" (the list's filter over thirteen
// columns plus the name-and-number alternative, all bound) over 100,000 customers, against a plain
// scan of the same table (one LIKE on the name, every row read).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "qmc/ClienteVendaQmc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kClientes = 100000;
constexpr int kRodadas = 20;

double MedirBuscaQmc(const std::function<void()> &rodada)
{
  for (int i = 0; i < 2; ++i)
    rodada();
  QElapsedTimer relogio;
  relogio.start();
  for (int i = 0; i < kRodadas; ++i)
    rodada();
  return relogio.nsecsElapsed() / 1e3 / kRodadas;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  try {
    const QString banco = QStringLiteral("vzb_cliente_qmc");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (1, 'CENTRO', 5)"));
    // One name in 50 carries SILVA; cells and phones spread over the digits.
    Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, tpCliente, status, tipo, razaoSocial, cel, tel, bairro,"
                            " logradouro, numero, idRota) SELECT seq, 'S', 'A', 'F',"
                            " CONCAT(IF(seq MOD 50 = 0, 'JOSE SILVA ', 'CLIENTE '), seq), CONCAT('9', LPAD(seq * 7 MOD 100000, 8, '0')),"
                            " CONCAT('33', LPAD(seq * 13 MOD 1000000, 6, '0')), CONCAT('BAIRRO ', seq MOD 300),"
                            " CONCAT('RUA ', seq MOD 5000), seq MOD 2000, 1 FROM seq_1_to_%1")
             .arg(kClientes));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());

    const QString texto = QStringLiteral("SILVA 998");
    int achados = 0;
    const double busca = MedirBuscaQmc([&] {
      achados = int(vendaqmc::ExecutarLista(db, vendaqmc::ListaClientes(texto), texto).size());
    });
    int varridos = 0;
    const double varredura = MedirBuscaQmc([&] {
      QSqlQuery q(db);
      q.setForwardOnly(true);
      if (!q.exec(QStringLiteral("SELECT idPessoa FROM pessoas WHERE razaoSocial LIKE '%SILVA%'")))
        throw EDatabaseError(q.lastError().text());
      varridos = 0;
      while (q.next())
        ++varridos;
      db.rollback();
    });
    std::printf("clientes %d, rodadas %d\n", kClientes, kRodadas);
    std::printf("busca \"SILVA 998\" da tela (%d achados):        %10.1f µs\n", achados, busca);
    std::printf("varredura simples do nome (%d linhas SILVA):  %10.1f µs  (busca = %.2f× a varredura)\n", varridos,
                varredura, busca / varredura);
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
}
