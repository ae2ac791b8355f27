// Times the closing of counter sales of 1, 10 and 50 items paid in cash, by card and in three
// instalments (sale, items, movement with taxes, accounts and cash-book entries, in one unit of
// work) on a database that already holds many sales and accounts, and counts the statements each
// closing sends; against plain prepared INSERTs of the same rows. Then times the stock check by
// place of a sale of 20 products over millions of movement items, against the general check.
// Best of five rounds each.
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

namespace {

using namespace bench;

constexpr int kRodadas = 5;
constexpr int kProdutos = 200;

qint64 Perguntas(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(1).toLongLong();
}

void Preparar(QSqlDatabase &db, int itensMovimento)
{
  Exec(db, QStringLiteral("SET @exec_trigger = 1"));
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (901, 'Bench', 'P')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codCfop, cstICMS, "
                          "cstPIS, cstCOFINS, cstIPI, pICMS, pPIS, pCOFINS) SELECT 100000 + seq, 901, "
                          "CONCAT('Produto ', seq), 'UN', 'T', '5102', '000', '01', '01', '99', 18, 1.65, 7.6 "
                          "FROM seq_1_to_%1")
               .arg(kProdutos));
  Exec(db, QStringLiteral("INSERT INTO produtos_estoque (idProduto, estoque) SELECT 100000 + seq, 1000000 "
                          "FROM seq_1_to_%1 ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)")
               .arg(kProdutos));
  Exec(db, QStringLiteral("INSERT IGNORE INTO estoque (idEstoque, descricao) VALUES (1, 'Loja'), (2, 'Depósito')"));
  Exec(db, QStringLiteral("REPLACE INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES ('01', 'Dinheiro', "
                          "'N', 1), ('03', 'Crédito', 'N', 3), ('05', 'Crediário', 'S', 5)"));
  Exec(db, QStringLiteral("INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, "
                          "tpTransferencia) VALUES ('1.01', 'Vendas', 'L', 'C', 0)"));
  Exec(db, QStringLiteral("REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', "
                          "'CODCONTASCAIXAVENDA', '1.01')"));
  // History: 200,000 accounts and sales, and the movement items of the stock check.
  Exec(db, QStringLiteral("INSERT INTO contas (tpOrigem, tipo, status, idOrigem, historico, idCaixa, dtLancamento, "
                          "dtVencimento, valor, codTipoPg, codTipoPgLanc, codContasCaixa) SELECT 'MOV', 'C', 'P', seq, "
                          "CONCAT('Venda ', seq), 1, NOW(), CURDATE(), 10, '01', '01', '1.01' FROM seq_1_to_200000"));
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, status, dtVenda, hrVenda, vTotal) SELECT seq, 'F', "
                          "CURDATE(), CURTIME(), 10 FROM seq_1_to_200000"));
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, tpNota, dtMovimentacao, "
                          "dtEmissao) SELECT seq, 'E', IF(seq % 10 = 0, 'S', 'E'), 'VB', CURDATE(), CURDATE() "
                          "FROM seq_1_to_20000"));
  Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, idEstoque, qtde, cancelado, codCfop) "
                          "SELECT 1 + seq % 20000, 1 + seq DIV 20000, 100001 + seq % %1, 1 + seq % 2, 1, 'N', NULL "
                          "FROM seq_0_to_%2")
               .arg(kProdutos)
               .arg(itensMovimento - 1));
  Exec(db, QStringLiteral("SET @exec_trigger = NULL"));
  Confirmar(db);
}

enum class TPagamento { Dinheiro, Cartao, Parcelas };

// One sale closed through the sale object and committed: seconds and statements.
std::pair<double, qint64> PeloObjeto(QSqlDatabase &db, int itens, TPagamento forma)
{
  const qint64 antes = Perguntas(db);
  QElapsedTimer relogio;
  relogio.start();
  vendas::TVenda v(db, vendas::TModoVenda::VendaBalcao);
  v.NewVenda();
  Currency total;
  for (int i = 1; i <= itens; ++i) {
    auto item = std::make_shared<uDtoVenda::TItemVendaDto>();
    item->SetIdProduto(100000 + i);
    item->SetNome(QStringLiteral("Produto %1").arg(i));
    item->SetUn(QStringLiteral("UN"));
    item->SetTipo(QStringLiteral("P"));
    item->SetQtde(Currency::FromInt(1 + i % 3));
    item->SetValUn(Currency::FromInt(i % 50 + 1));
    v.AddItem(item);
    total += item->Qtde() * item->ValUn();
  }
  vendas::TLinhasFormaPgto dono;
  vendas::TListaFormaPgto lista;
  vendas::TFormaPgtoDto *l = dono.Nova();
  l->SetCodTipoPg(forma == TPagamento::Dinheiro ? QStringLiteral("01")
                  : forma == TPagamento::Cartao ? QStringLiteral("03")
                                                : QStringLiteral("05"));
  l->SetTipoNFCe(forma == TPagamento::Dinheiro ? TTipoNFCe::Dinheiro
                 : forma == TPagamento::Cartao ? TTipoNFCe::CartaoCredito
                                               : TTipoNFCe::CreditoLoja);
  l->SetTipo(forma == TPagamento::Parcelas ? vendas::TTipoFormaPgto::Parcela : vendas::TTipoFormaPgto::Entrada);
  l->SetValor(total);
  l->SetQtdeParcelas(3);
  l->SetVencimento(vz::Now().date().addMonths(1));
  lista.Add(l);
  v.SetPagamento(&lista);
  {
    TTransacao t(db);
    const TReturnBoolean r = v.PreFinalizar(vendas::TTipoEmissaoDocumento::dNaoFiscal);
    if (r.HasError)
      throw Exception(r.Mensage);
    t.commit();
  }
  const double s = relogio.nsecsElapsed() / 1e9;
  return {s, Perguntas(db) - antes - 1};
}

// The same rows by plain prepared INSERTs: sale, items, movement, movement items, accounts.
double PorInserts(QSqlDatabase &db, int itens, TPagamento forma)
{
  QElapsedTimer relogio;
  relogio.start();
  TTransacao t(db);
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO vendas (status, dtVenda, hrVenda, vTotal) VALUES ('F', CURDATE(), CURTIME(), ?)"));
  q.addBindValue(100);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  const qint64 venda = q.lastInsertId().toLongLong();
  QSqlQuery iv(db);
  iv.prepare(QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vTotal, "
                            "cancelado, tipo) VALUES (?, ?, ?, ?, ?, ?, ?, 'N', 'P')"));
  for (int i = 1; i <= itens; ++i) {
    for (const QVariant &x : {QVariant(venda), QVariant(i), QVariant(100000 + i), QVariant(QStringLiteral("Produto")),
                              QVariant(1 + i % 3), QVariant(i % 50 + 1), QVariant((1 + i % 3) * (i % 50 + 1))})
      iv.addBindValue(x);
    if (!iv.exec())
      throw EDatabaseError(iv.lastError().text());
  }
  QSqlQuery m(db);
  m.prepare(QStringLiteral("INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, idVenda) "
                           "VALUES ('VB', 'E', 'S', CURDATE(), CURDATE(), ?)"));
  m.addBindValue(venda);
  if (!m.exec())
    throw EDatabaseError(m.lastError().text());
  const qint64 mov = m.lastInsertId().toLongLong();
  QSqlQuery it(db);
  it.prepare(QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, codCfop, "
                            "cstICMS, cancelado) VALUES (?, ?, ?, ?, ?, ?, '5102', '000', 'N')"));
  for (int i = 1; i <= itens; ++i) {
    for (const QVariant &x : {QVariant(mov), QVariant(i), QVariant(100000 + i), QVariant(1 + i % 3),
                              QVariant(i % 50 + 1), QVariant((1 + i % 3) * (i % 50 + 1))})
      it.addBindValue(x);
    if (!it.exec())
      throw EDatabaseError(it.lastError().text());
  }
  QSqlQuery c(db);
  c.prepare(QStringLiteral("INSERT INTO contas (tpOrigem, tipo, status, idOrigem, historico, idCaixa, dtLancamento, "
                           "dtVencimento, valor, codTipoPg, codTipoPgLanc, codContasCaixa) VALUES ('MOV', 'C', ?, ?, 'Venda', 1, NOW(), CURDATE(), 10, "
                           "'01', '01', '1.01')"));
  const int contas = forma == TPagamento::Parcelas ? 3 : 1;
  for (int i = 0; i < contas; ++i) {
    c.addBindValue(forma == TPagamento::Dinheiro ? QStringLiteral("P") : QStringLiteral("A"));
    c.addBindValue(mov);
    if (!c.exec())
      throw EDatabaseError(c.lastError().text());
  }
  t.commit();
  return relogio.nsecsElapsed() / 1e9;
}

double VerificarEstoque(QSqlDatabase &db, bool porLocal)
{
  EstoqueMultiplo = porLocal;
  vendas::TVenda v(db, vendas::TModoVenda::VendaBalcao);
  v.NewVenda();
  for (int i = 1; i <= 20; ++i) {
    auto item = std::make_shared<uDtoVenda::TItemVendaDto>();
    item->SetIdProduto(100000 + i * 7);
    item->SetIdEstoque(1 + (i * 7 - 1) % 2); // the place its movement items are in
    item->SetQtde(Currency::FromInt(1));
    item->SetValUn(Currency::FromInt(1));
    item->SetTipo(QStringLiteral("P"));
    v.AddItem(item);
  }
  QElapsedTimer relogio;
  relogio.start();
  const TReturnBoolean r = v.VerificarEstoque();
  const double s = relogio.nsecsElapsed() / 1e9;
  EncerrarLeitura(db);
  // Every product fits, so that each of the 20 is checked.
  if (r.HasError)
    throw Exception(r.Mensage);
  return s;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  const int itensMovimento = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000000;
  vz::SetWaitScale(0.0);
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  Empresa().CodCidade = QStringLiteral("3550308");
  Empresa().CNPJ = QStringLiteral("11222333000181");
  Empresa().CRT = 3;
  IdOperadorLogado = QStringLiteral("1");
  IdCaixaEstacao = 1;
  TConfigIni::GetInstance()->SetBaixaAutomatica(true);
  try {
    const QString banco = QStringLiteral("vzbench_finalizacao");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    QElapsedTimer carga;
    carga.start();
    Preparar(db, itensMovimento);
    std::printf("database: 200000 sales and accounts, %d movement items (%.1f s to load)\n", itensMovimento,
                carga.nsecsElapsed() / 1e9);
    std::printf("%-12s %5s %10s %6s %10s %7s\n", "payment", "items", "closing s", "stmts", "INSERTs s", "ratio");
    const char *nomes[] = {"cash", "card", "instalments"};
    for (TPagamento forma : {TPagamento::Dinheiro, TPagamento::Cartao, TPagamento::Parcelas})
      for (int itens : {1, 10, 50}) {
        double objeto = 1e9, inserts = 1e9;
        qint64 comandos = 0;
        for (int r = 0; r < kRodadas; ++r) {
          const auto [s, n] = PeloObjeto(db, itens, forma);
          objeto = std::min(objeto, s);
          comandos = n;
          inserts = std::min(inserts, PorInserts(db, itens, forma));
        }
        std::printf("%-12s %5d %10.4f %6lld %10.4f %7.2f\n", nomes[int(forma)], itens, objeto,
                    static_cast<long long>(comandos), inserts, objeto / inserts);
      }
    double local = 1e9, geral = 1e9;
    for (int r = 0; r < kRodadas; ++r) {
      local = std::min(local, VerificarEstoque(db, true));
      geral = std::min(geral, VerificarEstoque(db, false));
    }
    std::printf("stock check of 20 products, by place   %8.4f s\n", local);
    std::printf("stock check of 20 products, general    %8.4f s\n", geral);
    std::printf("ratio                                  %8.2f\n", local / geral);
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}
