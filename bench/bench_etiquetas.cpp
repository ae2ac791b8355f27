// Times the label printing on 20,000 products: the product query of the printing screen read into
// its grid model, "Adicionar Todos" over every product, and 3,000 labels encoded by a driver to a
// capture file, each against a plain SELECT of the same rows in the same run.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Numeros.h"
#include "core/Pastas.h"
#include "platform/db/DataSet.h"
#include "printing/labels/ImpressaoEtiquetas.h"
#include "printing/labels/ImprimeEtiqueta.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

// Loads the products and then takes one printing object through its stages, where a later stage
// uses what the earlier one left: the opened query, the list filled by AdicionarTodos, and the
// labels made from that list for the driver. The order of the measurements is therefore fixed. Two
// plain reads serve as the base, one of all the products and one of as many rows as there are
// labels. Row counts are checked inside the timed rounds, so a stage that did nothing fails
// instead of looking fast.
constexpr int kProdutos = 20000;
constexpr int kEtiquetas = 3000;
constexpr int kRodadas = 5;

void Preparar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'B', 'P', '00')"));
  // Twenty statements of 1000 rows each, which keeps a single statement from growing too long.
  for (int inicio = 1; inicio <= kProdutos; inicio += 1000) {
    QStringList valores;
    for (int id = inicio; id < inicio + 1000 && id <= kProdutos; ++id) {
      // "789" and the id padded to nine digits make the 12 digits an EAN-13 check digit is worked
      // out from. Id 1 gives 789000000001, whose weighted sum is 7 + 24 + 9 + 3 = 43, so the digit
      // is 7.
      const QString doze = QStringLiteral("789%1").arg(id, 9, 10, QLatin1Char('0'));
      valores << QStringLiteral("(%1, 900, 'PRODUTO %1 EMBALAGEM %2', 'UN', '%3', %4, 'A', 'N', 'REF%1', 'Descrição %1')")
                     .arg(id)
                     .arg(id % 97)
                     .arg(doze + QString::number(DigitoEAN13(doze)))
                     .arg(1 + id % 50);
    }
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, status, "
                            "tpOpcional, referencia, descricao) VALUES ")
                 + valores.join(QLatin1Char(',')));
  }
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

// Mean milliseconds of one round.
double Medir(const std::function<void()> &rodada)
{
  // Not timed: it takes the first-use costs out of the mean of the five rounds below.
  rodada();
  QElapsedTimer relogio;
  relogio.start();
  for (int i = 0; i < kRodadas; ++i)
    rodada();
  return relogio.nsecsElapsed() / 1e6 / kRodadas;
}

// The same rows read plainly: every column of every row.
void SelectSimples(QSqlDatabase &db, int limite)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT idProduto, nome, un, codBarras, valVenda, localizacao, descricao, referencia "
                             "FROM produtos WHERE status = 'A' LIMIT %1")
                  .arg(limite)))
    throw EDatabaseError(q.lastError().text());
  // Adding up the text lengths forces each value to be fetched and converted, and a sum of zero
  // shows that no rows came.
  qint64 soma = 0;
  // The 8 is the number of columns in the SELECT above; the two change together.
  while (q.next())
    for (int i = 0; i < 8; ++i)
      soma += q.value(i).toString().size();
  // Ends the read's transaction, so the next round starts a new one.
  db.rollback();
  if (soma == 0)
    throw Exception(QStringLiteral("no rows"));
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir home;
    qputenv("VZ_HOME", QFile::encodeName(home.path()));
    const QString captura = QDir(home.path()).filePath(QStringLiteral("captura.bin"));
    QFile ini(PastaPrograma() + QStringLiteral("vz-instalacao.ini"));
    if (!ini.open(QIODevice::WriteOnly))
      throw Exception(QStringLiteral("installation file"));
    // Sends the port name COM1, which the driver is given below, to a file, so no printer is
    // needed. The file is closed before anything reads it.
    ini.write("[PortasImpressora]\r\nCOM1=arquivo:" + QFile::encodeName(captura) + "\r\n");
    ini.close();

    const QString banco = QStringLiteral("vzb_etiquetas");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    auto imp = std::make_unique<TImpressaoEtiquetas>(db);

    const double base = Medir([&] { SelectSimples(db, kProdutos); });
    const double consulta = Medir([&] {
      // No filter is given, so the query has to return all 20,000 products, which the check below
      // insists on.
      imp->AbrirProdutos({});
      TDataSet &p = imp->Produtos();
      // The grid reads what it shows; here every row, as a scroll through the whole list would.
      qint64 n = 0;
      for (int r = 0; r < p.rowCount(); ++r)
        n += p.data(p.index(r, 2)).toString().size();
      if (p.RecordCount() != kProdutos || n == 0)
        throw Exception(QStringLiteral("query"));
    });
    // Rounds repeat on the list the previous one filled, and the count must still be 20,000:
    // adding again may not double the entries.
    const double todos = Medir([&] {
      imp->AdicionarTodos();
      if (imp->Lista().RecordCount() != kProdutos)
        throw Exception(QStringLiteral("Adicionar Todos"));
    });
    const double base3000 = Medir([&] { SelectSimples(db, kEtiquetas); });
    // Built once, outside the timed part. It needs the list filled above: resize then cuts 20,000
    // labels to the first 3000, whereas a shorter list would be padded with blank ones.
    const std::vector<TEtiqueta> etiquetas = [&] {
      std::vector<TEtiqueta> t = imp->Etiquetas();
      t.resize(kEtiquetas);
      return t;
    }();
    const double codificar = Medir([&] {
      // Removed first, so that the size printed at the end is that of one round.
      QFile::remove(captura);
      // A new driver in each round starts with an empty label list; creating it and setting it up
      // count in the time.
      auto d = CriarImprimeEtiqueta(8);
      d->SetPorta(QStringLiteral("COM1"));
      d->ConfigEtq().SetTipo(Simples);
      // Three labels side by side, so the 3000 make 1000 printed rows.
      d->ConfigEtq().SetQtdeCol(3);
      d->ConfigEtq().SetLargura(30);
      d->ConfigEtq().SetIntervalo(3);
      d->ConfigEtq().SetBorda(4);
      d->ConfigEtq().SetMrgSuperior(1);
      d->ConfigEtq().SetMrgEsquerda(1);
      // The driver's list owns its labels, so each one is copied, and the shared vector stays
      // intact for the next round.
      for (const TEtiqueta &e : etiquetas)
        d->LstEtiquetas().push_back(std::make_unique<TEtiqueta>(e));
      d->Imprimir();
    });
    std::printf("plain SELECT of %d products:          %8.1f ms\n", kProdutos, base);
    std::printf("product query into the grid model:    %8.1f ms  (%.1fx)\n", consulta, consulta / base);
    std::printf("\"Adicionar Todos\" over %d products:  %8.1f ms  (%.1fx)\n", kProdutos, todos, todos / base);
    std::printf("plain SELECT of %d products:           %8.1f ms\n", kEtiquetas, base3000);
    std::printf("%d labels encoded (Zebra, 3 columns): %8.1f ms  (%.1fx), %lld bytes\n", kEtiquetas, codificar,
                codificar / base3000, qint64(QFileInfo(captura).size()));
    // The object was built on this connection, so it is released before the connection closes.
    imp.reset();
    FecharConexao(db);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
  return 0;
}
