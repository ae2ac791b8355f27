// Times the import of one text-layout file of 200 NF-e of 20 items each (people and products
// already registered), against plain inserts of the rows it writes (per note one movement and one
// statement of its items), both rolled back after each round.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "operations/ImportacaoTxtNFe.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using namespace bench;

constexpr int kNotas = 200;
constexpr int kItensPorNota = 20;

QString LinhaTxt(const QStringList &campos) { return campos.join(u'|') + u'|'; }

QString Arquivo(const QString &pasta)
{
  QStringList l{QStringLiteral("NOTA FISCAL|%1|").arg(kNotas)};
  for (int n = 1; n <= kNotas; ++n) {
    const QString chave = QStringLiteral("352603330099110025065500100%1%2").arg(n, 9, 10, QLatin1Char('0')).arg(n, 8, 10, QLatin1Char('0'));
    l << LinhaTxt({"A", "4.00", "NFe" + chave.left(44), ""});
    l << LinhaTxt({"B", "35", "00000001", "VENDA", "55", "1", QString::number(n), "2026-03-10T09:00:00-03:00",
                   "2026-03-10T09:30:00-03:00", "1", "1", "3550308", "1", "1", "0", "2", "1", "1", "1", "0", "0", "VZ", "", ""});
    l << LinhaTxt({"C", "EMPRESA", "", "", "", "", "", "1"}) << LinhaTxt({"C02", "33009911002506"});
    l << LinhaTxt({"E", "CLIENTE", "9", "", "", "", ""}) << LinhaTxt({"E02", "11444777000161"});
    for (int i = 1; i <= kItensPorNota; ++i) {
      l << LinhaTxt({"H", QString::number(i), ""});
      l << LinhaTxt({"I", QString::number(90000 + i), "SEM GTIN", "PRODUTO", "22021000", "", "", "5102", "UN", "2.0000", "5.0000000000",
                     "10.00", "SEM GTIN", "UN", "2.0000", "5.0000000000", "", "", "", "", "1", "", "", ""});
      l << LinhaTxt({"N02", "0", "00", "3", "10.00", "18.00", "1.80", "", ""});
      l << LinhaTxt({"Q02", "01", "10.00", "1.65", "0.17"}) << LinhaTxt({"S02", "01", "10.00", "7.60", "0.76"});
    }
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
    if (!r.Value || r.Mensage.count(QLatin1Char('\r')) != kNotas)
      std::printf("import incomplete: %s\n", qPrintable(r.Mensage.left(200)));
  });
  const double simples = MelhorDeTres([&] {
    TTransacao t(db);
    for (int n = 1; n <= kNotas; ++n) {
      const int id = 800000 + n;
      Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, numNF, idPessoa, idNatOp, idAidf, "
                              "dtMovimentacao, dtEmissao) VALUES (%1, 'NFe', 'M', 'S', %2, 500, 1, 1, '2026-03-10', '2026-03-10')")
                   .arg(id)
                   .arg(n));
      QStringList itens;
      for (int i = 0; i < kItensPorNota; ++i)
        itens << QStringLiteral("(%1, %2, %3, 2, 5, 10, '5102', '000', 18, 1.8, '01', 1.65, 0.17, '01', 7.6, 0.76)")
                     .arg(id)
                     .arg(i)
                     .arg(90001 + i);
      Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, codCfop, cstICMS, pICMS, "
                              "vICMS, cstPIS, pPIS, vPIS, cstCOFINS, pCOFINS, vCOFINS) VALUES ") +
                   itens.join(QStringLiteral(", ")));
    }
  });
  LinhaRazao("text import 200 notes x 20 items", importar, simples, QStringLiteral("base: plain inserts of the same rows"));
  FecharConexao(db);
  return 0;
}
