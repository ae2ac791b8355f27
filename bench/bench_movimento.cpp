// Times a sale of 300 items turned into an NFC-e movement (tax data read per product, item taxes,
// numbering under the series lock, one id per row, every column written) and saved, against the
// same header and item rows written by plain prepared INSERTs in the same run. Prints both times
// and their ratio; the best of five rounds of each.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "movements/BloMovimentacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>

namespace {

using namespace bench;

// Products get the ids 100001 to 100300, and both ways of writing refer to them as 100000 + i.
constexpr int kItens = 300;
constexpr int kRodadas = 5;

// Commits the products with their tax data and a series for NFCe before any round starts, so this
// setup stays out of both times.
void Preparar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (901, 'Bench', 'P')"));
  for (int i = 1; i <= kItens; ++i)
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codCfop, "
                            "cstICMS, cstPIS, cstCOFINS, cstIPI, pICMS, pPIS, pCOFINS) VALUES (%1, 901, 'Produto %1', "
                            "'UN', 'T', '5102', '000', '01', '01', '99', 18, 1.65, 7.6)")
                 .arg(100000 + i));
  Exec(db, QStringLiteral("INSERT INTO aidfs (especie, serie, aidf) VALUES ('NFCe', '9', 'BENCH')"));
  Confirmar(db);
}

// The sale built, turned into a movement and saved, then committed.
double PeloObjeto(QSqlDatabase &db, int rodada)
{
  // The clock starts before the sale is built, so creating its 300 item objects counts in the
  // time.
  QElapsedTimer relogio;
  relogio.start();
  uDtoVenda::TVendaDto venda;
  TPessoaDto cliente(db);
  cliente.SetRazaosocial(QStringLiteral("Consumidor"));
  venda.SetCliente(&cliente);
  venda.SetIdVenda(0);
  for (int i = 1; i <= kItens; ++i) {
    auto *item = new uDtoVenda::TItemVendaDto();
    item->SetIdItem(i);
    item->SetIdProduto(100000 + i);
    item->SetNome(QStringLiteral("Produto %1").arg(i));
    item->SetTipo(QStringLiteral("P"));
    // Quantities run 2, 3, 1 and repeat. Prices go from 1.35 to 50.35: item 1 costs 2.35 and item
    // 50 costs 1.35. The price is parsed from text, so no binary fraction enters the Currency.
    // PorInserts derives the same quantities and prices.
    item->SetQtde(Currency::FromInt(1 + i % 3));
    item->SetValUn(Currency::Parse(QStringLiteral("%1.35").arg(i % 50 + 1)));
    venda.Itens().Add(item);
  }
  movimentos::TMovimentacaoBlo b(db);
  const TReturnBoolean rv = b.SetVenda(&venda, movimentos::tnNFCe);
  // SetVenda and Gravar report failure in their result. It is turned into an exception, so a sale
  // that was not saved cannot pass for a fast round.
  if (rv.HasError)
    throw Exception(rv.Mensage);
  // The mode is set before saving; it is the counterpart of the 'S' that PorInserts writes in
  // modoMov.
  b.SetModo(mmSaida);
  const TReturnBoolean rg = b.Gravar();
  if (rg.HasError)
    throw Exception(rg.Mensage);
  Confirmar(db);
  const double s = relogio.nsecsElapsed() / 1e9;
  // Checked after the time was taken, and in the first round only, so that it adds nothing to the
  // measure.
  if (rodada == 0 && b.Registro().Itens().Count() != kItens)
    throw Exception(QStringLiteral("itens: %1").arg(b.Registro().Itens().Count()));
  return s;
}

// The same header and items by plain prepared INSERTs (keys from auto-increment), then committed.
double PorInserts(QSqlDatabase &db, int numero)
{
  QElapsedTimer relogio;
  relogio.start();
  QSqlQuery cab(db);
  cab.prepare(QStringLiteral("INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, "
                             "hrMovimentacao, dtEmissao, hrEmissao, numNF, nomePessoa, totalBruto, totalLiquido, "
                             "bcICMS, valICMS, valPIS, valCOFINS) VALUES ('NFCe', 'M', 'S', CURDATE(), CURTIME(), "
                             "CURDATE(), CURTIME(), ?, 'Consumidor', 0, 0, 0, 0, 0, 0)"));
  cab.addBindValue(numero);
  if (!cab.exec())
    throw EDatabaseError(cab.lastError().text());
  // The key the server gave to the header; each item row below needs it as idMovimentacao.
  const qint64 id = cab.lastInsertId().toLongLong();
  QSqlQuery it(db);
  it.prepare(QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, tipo, qtde, "
                            "valUn, subTotal, codCfop, cstICMS, pICMS, bcICMS, vICMS, cstPIS, pPIS, bcPIS, vPIS, "
                            "cstCOFINS, pCOFINS, bcCOFINS, vCOFINS, cstIPI, cancelado) VALUES (?, ?, ?, 'P', ?, "
                            "?, ?, '5102', '000', 18, ?, ?, '01', 1.65, ?, ?, '01', 7.6, ?, ?, '99', 'N')"));
  for (int i = 1; i <= kItens; ++i) {
    // For item 1: 2 x 2.35 = 4.70, with ICMS 0.846, PIS 0.07755 and COFINS 0.3572. The columns get
    // these products unrounded.
    const double qtde = 1 + i % 3;
    const double valUn = i % 50 + 1.35;
    const double sub = qtde * valUn;
    // Twelve values for the twelve placeholders, in the order of the statement. The subtotal comes
    // again as the base of each of the three taxes. After exec, addBindValue starts again at the
    // first placeholder, so the prepared statement serves the next item.
    for (const QVariant &v : {QVariant(id), QVariant(i), QVariant(100000 + i),
                              QVariant(qtde), QVariant(valUn), QVariant(sub), QVariant(sub), QVariant(sub * 0.18),
                              QVariant(sub), QVariant(sub * 0.0165), QVariant(sub), QVariant(sub * 0.076)})
      it.addBindValue(v);
    if (!it.exec())
      throw EDatabaseError(it.lastError().text());
  }
  Confirmar(db);
  return relogio.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  // Turns the program's scaled waits off, so that no deliberate pause enters the times.
  vz::SetWaitScale(0.0);
  QTemporaryDir home;
  // Points the program's home at a temporary directory, which is removed when main returns.
  qputenv("VZ_HOME", home.path().toUtf8());
  Empresa().CodCidade = QStringLiteral("3550308");
  Empresa().CNPJ = QStringLiteral("11222333000181");
  Empresa().CRT = 3;
  IdOperadorLogado = QStringLiteral("1");
  try {
    const QString banco = QStringLiteral("vzbench_movimento");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    // Starts above any real time, so the first round always replaces it.
    double objeto = 1e9, inserts = 1e9;
    for (int r = 0; r < kRodadas; ++r) {
      // The two ways take turns, so a slow spell of the machine is likely to touch both, and the
      // tables grow alike for them. Each keeps its own best, so the ratio printed at the end may
      // compare times from different rounds.
      objeto = std::min(objeto, PeloObjeto(db, r));
      inserts = std::min(inserts, PorInserts(db, 900000 + r));
    }
    FecharConexao(db);
    std::printf("sale of %d items saved as a movement  %8.3f s\n", kItens, objeto);
    std::printf("same rows by plain INSERTs            %8.3f s\n", inserts);
    std::printf("ratio                                 %8.2f\n", objeto / inserts);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
