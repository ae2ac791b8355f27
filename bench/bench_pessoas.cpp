// Times the people list's search on 100,000 people: the lookup list's search over the eighteen
// columns with the operator's words bound into the statement (a rare name, so every row is read,
// and a common one that fills the first page), each as a ratio to a primary-key SELECT of one
// person in the same run.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "registers/RegrasPessoas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

// Must stay at or above 77777, the person that main looks up by key and by name.
constexpr int kPessoas = 100000;
constexpr int kRodadas = 30;

// Names follow from the id, so a search has a predictable answer: person 77777 is PESSOA 77777
// SOBRENOME 129, as 77777 MOD 211 is 129. The city is 3500001 + seq MOD 600, which stays within
// the 600 cities inserted first.
void Preparar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO cidades (codCidade, uf, cidade) SELECT 3500000 + seq, 'SP', CONCAT('CIDADE ', seq) "
                          "FROM seq_1_to_600"));
  Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, tpCliente, tipo, cpfCnpj, razaoSocial, nomeFantasia, codCidade, cep, "
                          "bairro, logradouro, numero, tel, idClassificacao) "
                          "SELECT seq, 'S', IF(seq MOD 3 = 0, 'J', 'F'), LPAD(seq, 11, '0'), CONCAT('PESSOA ', seq, ' SOBRENOME ', seq MOD 211), "
                          "CONCAT('FANTASIA ', seq MOD 997), 3500001 + seq MOD 600, '01001000', CONCAT('BAIRRO ', seq MOD 300), "
                          "CONCAT('RUA ', seq MOD 5000), seq MOD 2000, CONCAT('11', LPAD(seq, 8, '0')), 0 FROM seq_1_to_%1")
                   .arg(kPessoas));
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

// Mean microseconds per round, after three unmeasured rounds that warm the caches.
double Medir(const std::function<void()> &rodada)
{
  for (int i = 0; i < 3; ++i)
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
  // Has to be set before QApplication is built, because Qt picks its platform plugin there. The
  // offscreen plugin lets the list window exist without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    const QString banco = QStringLiteral("vzb_pessoas");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    const qint64 alvo = 77777;

    // The baseline for both ratios: one row by primary key, with preparing, binding and the
    // closing rollback all inside the timed round.
    const double chave = Medir([&] {
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT * FROM pessoas WHERE idPessoa = :id"));
      q.bindValue(QStringLiteral(":id"), alvo);
      if (!q.exec() || !q.next())
        throw EDatabaseError(q.lastError().text());
      q.finish();
      db.rollback();
    });
    // Declared outside the block so that they outlive it. The list window is destroyed at the
    // closing brace, before FecharConexao closes the connection it was given.
    double rara = 0, comum = 0;
    {
    TlstAuxiliar lista(nullptr, db);
    lista.zrqAuxiliar->SetSQLLines(SqlBuscaPessoas(CondicaoFiltroPessoas(0, 0)));
    // Times one search text and checks in every round that the first column of the first row is
    // the expected id. An empty or different result throws, so a search that finds the wrong
    // person is not reported as a time.
    const auto buscar = [&](const QString &texto, const QString &primeiro) {
      return Medir([&] {
        lista.SetFiltro(texto, false);
        if (lista.zrqAuxiliar->IsEmpty() || lista.zrqAuxiliar->Fields(0).AsString() != primeiro)
          throw Exception(QStringLiteral("busca sem o resultado esperado: ") + texto);
      });
    };
    rara = buscar(QStringLiteral("pessoa 77777 sobrenome"), QStringLiteral("77777"));
    // All the seeded names contain SOBRENOME and many contain a 5. The names of people 1 to 4 hold
    // no 5, and person 5 is PESSOA 5 SOBRENOME 5, so id 5 is expected first.
    comum = buscar(QStringLiteral("sobrenome 5"), QStringLiteral("5"));
    }
    std::printf("pessoas %d, rodadas %d\n", kPessoas, kRodadas);
    std::printf("SELECT pela chave primária:                  %10.1f µs\n", chave);
    std::printf("busca de um nome raro (todas as linhas lidas): %10.1f µs  (%.1f× a chave)\n", rara, rara / chave);
    std::printf("busca de um nome comum (primeira página):     %10.1f µs  (%.1f× a chave)\n", comum, comum / chave);
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
}
