// Times the closing of a counter sale of 20 items paid in three lines (cash, card, instalments)
// and counts its statements, against its floor: the same rows, cash book included, written by
// prepared INSERTs in one committed unit of work on the same connection. Median of the rounds.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ValoresProcesso.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/DtoVenda.h"
#include "data/DtoFormaPgto.h"
#include "sales/Venda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace bench;

// Sets the number of products loaded, of items sold and of rows inserted for the floor, so sale
// and floor stay the same size when it changes.
constexpr int kItens = 20;

// The server counts statements per session, so db must be the connection whose work is being
// measured. SHOW STATUS returns a name and a value, hence column 1. The reading is itself a
// statement, which callers must allow for.
qint64 Perguntas(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(1).toLongLong();
}

// Loads the rows that PeloObjeto and PorInserts refer to by fixed keys: products 100001 to 100020,
// place 1, payment types 01, 03 and 05, and cash account 1.01. Changing a key here means changing
// it in both.
void Preparar(QSqlDatabase &db)
{
  // A user variable lasts as long as the session, and the timed rounds run on this same
  // connection, so it has to be set back to NULL before they begin.
  Exec(db, QStringLiteral("SET @exec_trigger = 1"));
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (901, 'Bench', 'P')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codCfop, cstICMS, "
                          "cstPIS, cstCOFINS, cstIPI, pICMS, pPIS, pCOFINS) SELECT 100000 + seq, 901, "
                          "CONCAT('Produto ', seq), 'UN', 'T', '5102', '000', '01', '01', '99', 18, 1.65, 7.6 "
                          "FROM seq_1_to_%1")
               .arg(kItens));
  // One sale takes 41 units over its 20 items, so a million of each product outlasts any ordinary
  // number of rounds. The update clause sets the stock even where a row for the product already
  // exists.
  Exec(db, QStringLiteral("INSERT INTO produtos_estoque (idProduto, estoque) SELECT 100000 + seq, 1000000 "
                          "FROM seq_1_to_%1 ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)")
               .arg(kItens));
  Exec(db, QStringLiteral("INSERT IGNORE INTO estoque (idEstoque, descricao) VALUES (1, 'Loja')"));
  Exec(db, QStringLiteral("REPLACE INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES ('01', 'Dinheiro', "
                          "'N', 1), ('03', 'Crédito', 'N', 3), ('05', 'Crediário', 'S', 5)"));
  Exec(db, QStringLiteral("INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, "
                          "tpTransferencia) VALUES ('1.01', 'Vendas', 'L', 'C', 0)"));
  // The value is the code of the cash account inserted just above; the two must match.
  Exec(db, QStringLiteral("REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', "
                          "'CODCONTASCAIXAVENDA', '1.01')"));
  Exec(db, QStringLiteral("SET @exec_trigger = NULL"));
  Confirmar(db);
}

// The sale closed through the sale object and committed: seconds and statements.
std::pair<double, qint64> PeloObjeto(QSqlDatabase &db)
{
  // Read before the clock starts, so that this query costs the sale no time.
  const qint64 antes = Perguntas(db);
  QElapsedTimer relogio;
  relogio.start();
  vendas::TVenda v(db, vendas::TModoVenda::VendaBalcao);
  v.NewVenda();
  Currency total;
  for (int i = 1; i <= kItens; ++i) {
    auto item = std::make_shared<uDtoVenda::TItemVendaDto>();
    item->SetIdProduto(100000 + i);
    item->SetNome(QStringLiteral("Produto %1").arg(i));
    item->SetUn(QStringLiteral("UN"));
    item->SetTipo(QStringLiteral("P"));
    // Quantities cycle through 2, 3 and 1, and prices run from 2 to 21. PorInserts repeats both
    // formulas, so change them together.
    item->SetQtde(Currency::FromInt(1 + i % 3));
    item->SetValUn(Currency::FromInt(i % 50 + 1));
    v.AddItem(item);
    // Item 1 adds 2 x 2 = 4 and item 20 adds 3 x 21 = 63; the 20 items come to 475.
    total += item->Qtde() * item->ValUn();
  }
  vendas::TLinhasFormaPgto dono;
  vendas::TListaFormaPgto lista;
  // A fixed 10 for cash and 10 for the card, despite the name; the instalment line takes the rest,
  // 475 - 20 = 455, so the three lines add up to the total exactly.
  const Currency terco = Currency::FromInt(10);
  const struct
  {
    const char *codigo;
    TTipoNFCe nfce;
    vendas::TTipoFormaPgto tipo;
    Currency valor;
  } linhas[] = {{"01", TTipoNFCe::Dinheiro, vendas::TTipoFormaPgto::Entrada, terco},
                {"03", TTipoNFCe::CartaoCredito, vendas::TTipoFormaPgto::Entrada, terco},
                {"05", TTipoNFCe::CreditoLoja, vendas::TTipoFormaPgto::Parcela, total - terco - terco}};
  // The list takes the pointers that dono hands out, and the sale is given the list's address, so
  // both are declared outside the loop and outlive PreFinalizar.
  for (const auto &x : linhas) {
    vendas::TFormaPgtoDto *l = dono.Nova();
    l->SetCodTipoPg(QString::fromLatin1(x.codigo));
    l->SetTipoNFCe(x.nfce);
    l->SetTipo(x.tipo);
    l->SetValor(x.valor);
    l->SetQtdeParcelas(x.tipo == vendas::TTipoFormaPgto::Parcela ? 3 : 1);
    l->SetVencimento(vz::Now().date().addMonths(1));
    lista.Add(l);
  }
  v.SetPagamento(&lista);
  {
    TTransacao t(db);
    const TReturnBoolean r = v.PreFinalizar(vendas::TTipoEmissaoDocumento::dNaoFiscal);
    // PreFinalizar reports failure in its result. Throwing here skips the commit and ends the run,
    // so a failed closing never enters the median.
    if (r.HasError)
      throw Exception(r.Mensage);
    t.commit();
  }
  const double s = relogio.nsecsElapsed() / 1e9;
  // The difference between the readings covers the closing plus one of the two status queries,
  // hence the - 1. With readings of 100 and 151, the closing sent 50 statements.
  return {s, Perguntas(db) - antes - 1};
}

// Binds by position, so the values must follow the order of the question marks. Binding again
// replaces the former values, which lets one prepared query serve many rows.
void Rodar(QSqlQuery &q, const QVariantList &valores)
{
  for (int i = 0; i < valores.size(); ++i)
    q.bindValue(i, valores.at(i));
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
}

QSqlQuery Preparado(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  return q;
}

// The rows the sale writes, by plain prepared INSERTs in one unit of work: the sale and its 20
// items, the movement and its 20 items (their stock triggers run as for the sale), five accounts
// (cash, card, three instalments) and the cash-book entry of the cash.
double PorInserts(QSqlDatabase &db)
{
  // The clock starts before the statements are prepared, so preparing them counts in the floor in
  // every round.
  QElapsedTimer relogio;
  relogio.start();
  TTransacao t(db);
  QSqlQuery venda = Preparado(db, QStringLiteral("INSERT INTO vendas (status, dtVenda, hrVenda, vTotal, idCaixa) "
                                                 "VALUES ('F', CURDATE(), CURTIME(), ?, 1)"));
  Rodar(venda, {100});
  // The generated key must be read after the insert has run; the items and the movement refer to
  // it.
  const qint64 idVenda = venda.lastInsertId().toLongLong();
  QSqlQuery iv = Preparado(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, qtde, "
                                              "valUn, vSubTotal, vTotal, cancelado, tipo, idEstoque) VALUES (?, ?, ?, "
                                              "?, 'UN', ?, ?, ?, ?, 'N', 'P', 1)"));
  for (int i = 1; i <= kItens; ++i) {
    const int qtde = 1 + i % 3, valor = i % 50 + 1;
    Rodar(iv, {idVenda, i, 100000 + i, QStringLiteral("Produto %1").arg(i), qtde, valor, qtde * valor, qtde * valor});
  }
  QSqlQuery m = Preparado(db, QStringLiteral("INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, "
                                             "dtEmissao, idVenda, uuid) VALUES ('VB', 'E', 'S', CURDATE(), CURDATE(), "
                                             "?, UUID())"));
  Rodar(m, {idVenda});
  // The movement's key links its items, the five accounts and the cash-book entry.
  const qint64 mov = m.lastInsertId().toLongLong();
  QSqlQuery it = Preparado(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, idEstoque, qtde, "
                                              "valUn, subTotal, codCfop, cstICMS, cstPIS, cstCOFINS, cstIPI, "
                                              "cancelado, tipo) VALUES (?, ?, ?, 1, ?, ?, ?, '5102', '000', '01', "
                                              "'01', '99', 'N', 'P')"));
  for (int i = 1; i <= kItens; ++i) {
    const int qtde = 1 + i % 3, valor = i % 50 + 1;
    Rodar(it, {mov, i, 100000 + i, qtde, valor, qtde * valor});
  }
  QSqlQuery c = Preparado(db, QStringLiteral("INSERT INTO contas (tpOrigem, tipo, status, idOrigem, historico, idCaixa, "
                                             "caixaLancamento, parcela, qtdeParcelas, dtLancamento, dtVencimento, "
                                             "dtPrevisao, valor, codTipoPg, codContasCaixa, dtUltimaAlteracao) VALUES "
                                             "('MOV', 'C', ?, ?, 'Venda', 1, 1, ?, ?, NOW(), CURDATE(), CURDATE(), 10, "
                                             "?, '1.01', NOW())"));
  // Cash is stored as already paid, with no instalment number; the card is open as 1 of 1, and the
  // loop adds 1 of 3 to 3 of 3.
  Rodar(c, {QStringLiteral("P"), mov, 0, 0, QStringLiteral("01")});
  Rodar(c, {QStringLiteral("A"), mov, 1, 1, QStringLiteral("03")});
  for (int p = 1; p <= 3; ++p)
    Rodar(c, {QStringLiteral("A"), mov, p, 3, QStringLiteral("05")});
  QSqlQuery l = Preparado(db, QStringLiteral("INSERT INTO livro_caixa (dtLancamento, dtCadastro, tipo, valor, codTipoPg, "
                                             "docGerador, historico, caixa, idCaixa, codContasCaixa) VALUES (NOW(), "
                                             "NOW(), 'C', 10, '01', ?, 'Venda', 1, 1, '1.01')"));
  Rodar(l, {QString::number(mov)});
  // The commit is inside the timed span, as it is in PeloObjeto, so both sides pay for it.
  t.commit();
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
  // Text that is not a number converts to 0 and is raised to 1, so the medians always have a value
  // to work on.
  const int rodadas = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30);
  vz::SetWaitScale(0.0);
  QTemporaryDir home;
  // Set before the configuration object is first requested below. The directory is deleted when
  // home is destroyed, so home lives until main returns.
  qputenv("VZ_HOME", home.path().toUtf8());
  Empresa().CodCidade = QStringLiteral("3550308");
  Empresa().CNPJ = QStringLiteral("11222333000181");
  Empresa().CRT = 3;
  IdOperadorLogado = QStringLiteral("1");
  IdCaixaEstacao = 1;
  TConfigIni::GetInstance()->SetBaixaAutomatica(true);
  try {
    const QString banco = QStringLiteral("vzbench_finalizacao20");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    std::vector<double> objeto, inserts;
    qint64 comandos = 0;
    PeloObjeto(db); // warm-up: the first sale of a session prepares its statements
    PorInserts(db);
    // Sale and floor alternate, so growing tables and changes in server load weigh on both alike.
    for (int r = 0; r < rodadas; ++r) {
      const auto [s, n] = PeloObjeto(db);
      objeto.push_back(s);
      // Only the last round's count is kept and printed; it is not a median.
      comandos = n;
      inserts.push_back(PorInserts(db));
    }
    const double figura = Mediana(objeto), piso = Mediana(inserts);
    std::printf("counter sale, %d items, 3 payment lines (median of %d)\n", kItens, rodadas);
    std::printf("closing      %8.2f ms  %lld statements\n", figura * 1e3, static_cast<long long>(comandos));
    std::printf("floor        %8.2f ms  (the same rows by prepared INSERTs)\n", piso * 1e3);
    // A closing of 30 ms over a floor of 10 ms prints 3.00.
    std::printf("ratio        %8.2f\n", figura / piso);
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
