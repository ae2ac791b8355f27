// Times selling to an open table: 2 pizzas of 3 flavours with 2 options each and 6 plain lines to
// a table that already holds 40 items, queueing the kitchen tickets of 4 kitchen printers twice.
// Compares the sale with plain INSERTs of the same item and queue rows, in time and in statements
// sent. Each round is rolled back, so every round sells to the same table of 40 items.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kItensNaMesa = 40;
constexpr int kPizzas = 2;
constexpr int kSabores = 3;
constexpr int kOpcoes = 2;
constexpr int kLinhas = 6;
constexpr int kImpressoras = 4;
constexpr int kVias = 2;
constexpr int kRodadas = 50;

qlonglong PerguntasVender(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(1).toLongLong();
}

// Groups 101..104 each with its own kitchen printer; products 1..40 spread over them (41..48 are
// options); table 5 with sale 1000 holding 40 items.
void PrepararVender(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, fabricante, impressora, ipImpressora)"
                          " SELECT 100 + seq, CONCAT('Grupo ', seq), 4, '', CONCAT('10.0.0.', seq) FROM seq_1_to_%1")
               .arg(kImpressoras));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional) "
                          "SELECT seq, 101 + seq % %1, CONCAT('Produto ', seq), IF(seq > 40, 'S', 'N') FROM seq_1_to_48")
               .arg(kImpressoras));
  Exec(db, QStringLiteral("INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('DI', 'Dinheiro')"));
  Exec(db, QStringLiteral("INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"));
  Exec(db, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (5, '5', 0)"));
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, idQmc, status, dtAbertura, hrAbertura, dtVenda, hrVenda)"
                          " VALUES (1000, 5, 'A', CURDATE(), CURTIME(), CURDATE(), CURTIME())"));
  Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, idPizza)"
                          " SELECT 1000, seq, seq, CONCAT('Produto ', seq), 1, 5.5, 0 FROM seq_1_to_%1")
               .arg(kItensNaMesa));
  SetConfig(QStringLiteral("VRZM"), QStringLiteral("PlanoVendasPadrao"), 1, db, false);
  SetConfig(QStringLiteral("VRZM"), QStringLiteral("QtdeViasCozinha"), kVias, db, false);
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

std::shared_ptr<TItemDto> ItemVender(int64_t produto, int32_t grupo)
{
  auto i = std::make_shared<TItemDto>();
  i->SetIdProduto(produto);
  i->SetIdGrupo(grupo);
  i->SetNome(QStringLiteral("Produto %1").arg(produto));
  i->SetQuantidade(Currency::FromInt(1));
  i->SetValorUn(Currency::Parse(QStringLiteral("12.5")));
  i->SetUn(QStringLiteral("UN"));
  return i;
}

std::unique_ptr<TListaItensDto> ItensVender()
{
  auto itens = std::make_unique<TListaItensDto>();
  for (int p = 0; p < kPizzas; ++p) {
    auto pizza = ItemVender(10, 101 + 10 % kImpressoras); // the first flavour's product
    pizza->SetNome(QStringLiteral("PIZZA GRANDE"));
    pizza->SetIdTamanho(1);
    for (int s = 0; s < kSabores; ++s) {
      auto sabor = std::make_shared<TSaborDto>();
      sabor->SetID(10 + s);
      sabor->SetNome(QStringLiteral("Sabor %1").arg(s));
      sabor->SetQtdeFatias(2);
      sabor->SetValor(Currency::FromInt(6));
      for (int o = 0; o < kOpcoes; ++o) {
        auto opc = std::make_shared<TOpcionalDto>();
        opc->SetIdProduto(41 + o);
        opc->SetNome(QStringLiteral("Opcional %1").arg(o));
        opc->SetQtde(1);
        opc->SetValor(Currency::FromInt(2));
        sabor->Opcionais().Add(opc);
      }
      pizza->Sabores().Add(sabor);
    }
    itens->Add(pizza);
  }
  for (int l = 0; l < kLinhas; ++l)
    itens->Add(ItemVender(20 + l, 101 + (20 + l) % kImpressoras));
  return itens;
}

// The same rows with plain single-row INSERTs: the item rows and the queue rows (with a ticket of
// the same size), read from nothing.
void InsertsSimples(QSqlDatabase &db, const QString &ticket)
{
  QSqlQuery item(db);
  item.prepare(QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, vinculo, idPizza, idTamanho, dtInclusao,"
                              " idProduto, nome, un, tipo, qtde, valUn, vSubTotal, vTotal, cancelado, transferido,"
                              " cobrarTaxaServico) VALUES (1000, ?, 0, ?, NULL, CURDATE(), ?, ?, 'UN', 'P', 1, 6, 6, 6,"
                              " 'N', 'N', 'S')"));
  int idItem = kItensNaMesa;
  auto inserir = [&](int pizza, int produto) {
    item.addBindValue(++idItem);
    item.addBindValue(pizza);
    item.addBindValue(produto);
    item.addBindValue(QStringLiteral("Produto %1").arg(produto));
    if (!item.exec())
      throw EDatabaseError(item.lastError().text());
  };
  for (int p = 0; p < kPizzas; ++p)
    for (int s = 0; s < kSabores; ++s) {
      inserir(p + 1, 10 + s);
      for (int o = 0; o < kOpcoes; ++o)
        inserir(p + 1, 41 + o);
    }
  for (int l = 0; l < kLinhas; ++l)
    inserir(0, 20 + l);
  QSqlQuery fila(db);
  fila.prepare(QStringLiteral("INSERT INTO impressao_cozinhas (idVenda, status, fabricante, impressora, ip, conteudo)"
                              " VALUES (1000, 'A', 4, '', ?, ?)"));
  for (int v = 0; v < kVias; ++v)
    for (int i = 0; i < kImpressoras; ++i) {
      fila.addBindValue(QStringLiteral("10.0.0.%1").arg(i + 1));
      fila.addBindValue(ticket);
      if (!fila.exec())
        throw EDatabaseError(fila.lastError().text());
    }
}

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
  const QString banco = QStringLiteral("vzbench_vender");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    PrepararVender(db);
    GerencialQmc::SetConnector(db);

    // conferir runs inside the unit, before it is rolled back.
    auto vender = [&](const std::function<void()> &conferir = {}) {
      TMesaDto mesa(db);
      mesa.SetId(5);
      mesa.SetTipo(tpMesa);
      mesa.SetIdVenda(1000);
      auto itens = ItensVender();
      TMesaCartaoBlo blo;
      blo.SetConnector(db);
      blo.SetQmc(&mesa);
      // The unit of work the sale screen holds; left without commit, it rolls the round back.
      TTransacao t(db);
      if (!blo.Vender(itens.get(), true))
        throw EDatabaseError(QStringLiteral("the sale was refused"));
      if (conferir)
        conferir();
    };

    // Warm the server's caches and check the rows once.
    QString ticket;
    vender([&] {
      const qlonglong linhasItens = Exec(db, QStringLiteral("SELECT COUNT(*) FROM itens_vendas")).toLongLong();
      const qlonglong linhasFila = Exec(db, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")).toLongLong();
      ticket = Exec(db, QStringLiteral("SELECT conteudo FROM impressao_cozinhas LIMIT 1")).toString();
      const int esperadoItens = kItensNaMesa + kPizzas * kSabores * (1 + kOpcoes) + kLinhas;
      if (linhasItens != esperadoItens || linhasFila != kImpressoras * kVias)
        throw EDatabaseError(QStringLiteral("unexpected rows: %1 items, %2 tickets").arg(linhasItens).arg(linhasFila));
    });
    InsertsSimples(db, ticket);
    db.rollback();

    qlonglong antes = PerguntasVender(db);
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < kRodadas; ++i)
      vender();
    const double modelo = relogio.nsecsElapsed() / 1e9 / kRodadas;
    const double comandosModelo = double(PerguntasVender(db) - antes - 1) / kRodadas;

    antes = PerguntasVender(db);
    relogio.restart();
    for (int i = 0; i < kRodadas; ++i) {
      InsertsSimples(db, ticket);
      db.rollback();
    }
    const double simples = relogio.nsecsElapsed() / 1e9 / kRodadas;
    const double comandosSimples = double(PerguntasVender(db) - antes - 1) / kRodadas;
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(db);

    std::printf("%-44s %8.2f ms  %5.1f statements\n", "Vender: 24 item rows, 8 kitchen tickets", modelo * 1000,
                comandosModelo);
    std::printf("%-44s %8.2f ms  %5.1f statements\n", "plain INSERTs of the same 32 rows", simples * 1000,
                comandosSimples);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
