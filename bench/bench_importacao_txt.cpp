// Times the import of one text-layout file of 200 NF-e of 20 items each (people and products
// already registered), against plain inserts of the rows it writes (per note one movement and one
// multi-row statement of its items, every column, values bound), both rolled back after each round.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "operations/ImportacaoTxtNFe.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using namespace bench;

// Writes a text file of NF-e, times its import, and compares that with inserting the same rows by
// prepared statements. The people, products and number series are committed first, so they outlast
// the rounds, whose transactions are left uncommitted. One extra import is read back into memory
// and undone; its records supply the columns, keys and values that the plain inserts use. Both
// sides are timed by MelhorDeTres.
constexpr int kNotas = 200;
constexpr int kItensPorNota = 20;

// Every field ends in a bar, the last one included: {"X", "9"} gives "X|9|", and an empty last
// field shows as two bars.
QString LinhaTxt(const QStringList &campos) { return campos.join(u'|') + u'|'; }

QString Arquivo(const QString &pasta)
{
  QStringList l{QStringLiteral("NOTA FISCAL|%1|").arg(kNotas)};
  for (int n = 1; n <= kNotas; ++n) {
    // The 27 fixed digits are followed by the note's number padded to 9 and again to 8, which
    // makes 44 and a different key for each note; note 7 ends in 00000000700000007.
    const QString chave = QStringLiteral("352603330099110025065500100%1%2").arg(n, 9, 10, QLatin1Char('0')).arg(n, 8, 10, QLatin1Char('0'));
    l << LinhaTxt({"A", "4.00", "NFe" + chave.left(44), ""});
    l << LinhaTxt({"B", "35", "00000001", "VENDA", "55", "1", QString::number(n), "2026-03-10T09:00:00-03:00",
                   "2026-03-10T09:30:00-03:00", "1", "1", "3550308", "1", "1", "0", "2", "1", "1", "1", "0", "0", "VZ", "", ""});
    l << LinhaTxt({"C", "EMPRESA", "", "", "", "", "", "1"}) << LinhaTxt({"C02", "33009911002506"});
    l << LinhaTxt({"E", "CLIENTE", "9", "", "", "", ""}) << LinhaTxt({"E02", "11444777000161"});
    for (int i = 1; i <= kItensPorNota; ++i) {
      l << LinhaTxt({"H", QString::number(i), ""});
      // Item codes run from 90001 to 90020, the same ids that main registers as products.
      l << LinhaTxt({"I", QString::number(90000 + i), "SEM GTIN", "PRODUTO", "22021000", "", "", "5102", "UN", "2.0000", "5.0000000000",
                     "10.00", "SEM GTIN", "UN", "2.0000", "5.0000000000", "", "", "", "", "1", "", "", ""});
      l << LinhaTxt({"N02", "0", "00", "3", "10.00", "18.00", "1.80", "", ""});
      l << LinhaTxt({"Q02", "01", "10.00", "1.65", "0.17"}) << LinhaTxt({"S02", "01", "10.00", "7.60", "0.76"});
    }
    // These totals are written out for 20 items: 20 x 10.00 is 200.00, 20 x 1.80 is 36.00, 20 x
    // 0.17 is 3.40 and 20 x 0.76 is 15.20. A change to kItensPorNota or to the item values needs
    // new ones here.
    l << LinhaTxt({"W02", "200.00", "36.00", "0", "0", "0", "0", "0", "0", "200.00", "0", "0", "0", "0", "0", "0", "3.40", "15.20", "0",
                   "200.00", ""});
    l << LinhaTxt({"X", "9"});
  }
  const QString caminho = pasta + QStringLiteral("/notas.txt");
  QFile f(caminho);
  if (f.open(QIODevice::WriteOnly))
    f.write(l.join(QStringLiteral("\r\n")).toUtf8());
  return caminho;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QString banco = QStringLiteral("bench_importacao_txt");
  NovoBanco(banco, true);
  QSqlDatabase db = AbrirConexao(Parametros(banco));
  Empresa().CNPJ = QStringLiteral("33009911002506");
  QStringList produtos;
  // arg replaces both %1 marks with the same number, so the name carries the product's id.
  for (int p = 1; p <= kItensPorNota; ++p)
    produtos << QStringLiteral("(%1, 'PRODUTO %1', 'UN', 'A')").arg(90000 + p);
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, un, status) VALUES ") + produtos.join(QStringLiteral(", ")));
  Exec(db, QStringLiteral("REPLACE INTO pessoas (idPessoa, tpCliente, razaoSocial, cpfCnpj) VALUES (500, 'S', 'CLIENTE', "
                          "'11444777000161')"));
  Exec(db, QStringLiteral("INSERT INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'VENDA', 'S') ON DUPLICATE KEY UPDATE descricao = 'VENDA'"));
  Exec(db, QStringLiteral("REPLACE INTO aidfs (idAidf, aidf, especie, serie, numInicial, numFinal, ultimoNumero) VALUES "
                          "(1, 'NFE', 'NFE', '1', 1, 999999, 0)"));
  db.commit();
  QTemporaryDir pasta;
  const QString arquivo = Arquivo(pasta.path());

  const double importar = MelhorDeTres([&] {
    TTransacao t(db); // the import's own unit joins this one, which is never committed
    TImportarNFe imp(db);
    const TReturnBoolean r = imp.Importar(arquivo);
    // A complete import is expected to give one carriage return per note in the message. A
    // shortfall is only printed and the timing goes on, so the ratio means little when this line
    // appears.
    if (!r.Value || r.Mensage.count(QLatin1Char('\r')) != kNotas)
      std::printf("import incomplete: %s\n", qPrintable(r.Mensage.left(200)));
  });
  // The floor writes the very rows the import writes, every column of them: one import is read
  // back whole and undone, then each round inserts per note its movement and, in one multi-row
  // statement, its items, with bound values and the keys the import drew.
  QList<QSqlRecord> cabecalhos;
  // Items grouped by their movement's id, so that the floor can bind all of a note's items to one
  // statement.
  QHash<qint64, QList<QSqlRecord>> itensDe;
  {
    // The rows must be read before this block ends without a commit. The records live in memory
    // and outlast the undone rows, whose keys are then free for the floor to insert.
    TTransacao t(db);
    TImportarNFe imp(db);
    imp.Importar(arquivo);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM movimentacao WHERE chaveNFe IS NOT NULL ORDER BY idMovimentacao")))
      throw EDatabaseError(q.lastError().text());
    while (q.next())
      cabecalhos << q.record();
    if (!q.exec(QStringLiteral("SELECT i.* FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                               "WHERE m.chaveNFe IS NOT NULL ORDER BY i.idMovimentacaoItem")))
      throw EDatabaseError(q.lastError().text());
    while (q.next())
      itensDe[q.value(QStringLiteral("idMovimentacao")).toLongLong()] << q.record();
  }
  // Takes the column names from the record and repeats the group of marks once per row: two
  // columns and two rows end in "VALUES (?, ?), (?, ?)".
  const auto insercao = [](const QString &tabela, const QSqlRecord &r, int linhas) -> QString {
    QStringList colunas, marcas;
    for (int c = 0; c < r.count(); ++c) {
      colunas << u'`' + r.fieldName(c) + u'`';
      marcas << QStringLiteral("?");
    }
    QStringList todas;
    todas.fill(u'(' + marcas.join(QStringLiteral(", ")) + u')', linhas);
    return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES ") + todas.join(QStringLiteral(", "));
  };
  const double simples = MelhorDeTres([&] {
    // Left uncommitted, because every round inserts the same keys and would collide with rows kept
    // from the round before.
    TTransacao t(db);
    QSqlQuery cabecalho(db), itens(db);
    cabecalho.prepare(insercao(QStringLiteral("movimentacao"), cabecalhos.first(), 1));
    // The statement is shaped by the first note's first item and has marks for exactly
    // kItensPorNota rows, so every note must have that many items, or the bound values won't match
    // the marks.
    itens.prepare(insercao(QStringLiteral("itens"), itensDe.value(cabecalhos.first().value(QStringLiteral("idMovimentacao")).toLongLong()).first(), kItensPorNota));
    for (const QSqlRecord &m : std::as_const(cabecalhos)) {
      for (int c = 0; c < m.count(); ++c)
        cabecalho.addBindValue(m.value(c));
      if (!cabecalho.exec())
        throw EDatabaseError(cabecalho.lastError().text());
      // Values are bound item by item, each in column order, to match the row groups of the
      // statement.
      for (const QSqlRecord &i : itensDe.value(m.value(QStringLiteral("idMovimentacao")).toLongLong()))
        for (int c = 0; c < i.count(); ++c)
          itens.addBindValue(i.value(c));
      if (!itens.exec())
        throw EDatabaseError(itens.lastError().text());
    }
  });
  // The count is of notes read back from the import, so anything other than 200 shows that the
  // floor doesn't cover the whole file.
  std::printf("floor: %lld notes, %d items each, every column the import writes\n", qlonglong(cabecalhos.size()), kItensPorNota);
  LinhaRazao("text import 200 notes x 20 items", importar, simples, QStringLiteral("base: the same rows inserted plainly"));
  FecharConexao(db);
  return 0;
}
