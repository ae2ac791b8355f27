// Times the closing of counter sales of 1, 10 and 50 items paid in cash, by card and in three
// instalments, and of 20 items paid by three lines (cash, card and three instalments): sale, items,
// movement with taxes, accounts and cash-book entries, in one unit of work, on a database that
// already holds many sales and accounts; and counts the statements each closing sends. The floor
// is every row that closing wrote, found by counting the rows of every table before and after it,
// written again by prepared INSERTs (one per table) in one committed unit of work on the same
// connection. Medians of the rounds. (The stock check by place has its own bench,
// bench_estoque_local.)
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConsultaSQL.h"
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
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace bench;

constexpr int kRodadas = 15;
constexpr int kProdutos = 200;

qint64 Perguntas(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(1).toLongLong();
}

void Carregar(QSqlDatabase &db, int itensMovimento)
{
  InicioCarga(db);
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
  // History: 200,000 accounts and sales, and a big stock history of movement items.
  Exec(db, QStringLiteral("INSERT INTO contas (tpOrigem, tipo, status, idOrigem, historico, idCaixa, dtLancamento, "
                          "dtVencimento, valor, codTipoPg, codTipoPgLanc, codContasCaixa) SELECT 'MOV', 'C', 'P', seq, "
                          "CONCAT('Venda ', seq), 1, NOW(), CURDATE(), 10, '01', '01', '1.01' FROM seq_1_to_200000"));
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, status, dtVenda, hrVenda, vTotal) SELECT seq, 'F', "
                          "CURDATE(), CURTIME(), 10 FROM seq_1_to_200000"));
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, tpNota, dtMovimentacao, "
                          "dtEmissao) SELECT seq, 'E', IF(seq % 10 = 0, 'S', 'E'), 'VB', CURDATE(), CURDATE() "
                          "FROM seq_1_to_20000"));
  // Each movement holds one item of every product, so that every product has both entries and
  // exits (one movement in ten is an exit) and ends with stock in its place.
  Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, idEstoque, qtde, cancelado, codCfop) "
                          "SELECT 1 + (seq DIV %1) % 20000, 1 + seq % %1 + %1 * (seq DIV (%1 * 20000)), "
                          "100001 + seq % %1, 1 + seq % 2, 1, 'N', NULL FROM seq_0_to_%2")
               .arg(kProdutos)
               .arg(itensMovimento - 1));
  FimCarga(db, QStringLiteral("contas, vendas, movimentacao, itens"));
}

enum class TPagamento { Dinheiro, Cartao, Parcelas, TresLinhas };

// One payment line of the sale.
void Linha(vendas::TLinhasFormaPgto &dono, vendas::TListaFormaPgto &lista, TPagamento forma, Currency valor)
{
  vendas::TFormaPgtoDto *l = dono.Nova();
  l->SetCodTipoPg(forma == TPagamento::Dinheiro ? QStringLiteral("01")
                  : forma == TPagamento::Cartao ? QStringLiteral("03")
                                                : QStringLiteral("05"));
  l->SetTipoNFCe(forma == TPagamento::Dinheiro ? TTipoNFCe::Dinheiro
                 : forma == TPagamento::Cartao ? TTipoNFCe::CartaoCredito
                                               : TTipoNFCe::CreditoLoja);
  l->SetTipo(forma == TPagamento::Parcelas ? vendas::TTipoFormaPgto::Parcela : vendas::TTipoFormaPgto::Entrada);
  l->SetValor(valor);
  l->SetQtdeParcelas(3);
  l->SetVencimento(vz::Now().date().addMonths(1));
  lista.Add(l);
}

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
  if (forma == TPagamento::TresLinhas) {
    const Currency terco = Currency::FromInt(total.Raw() / 3 / Currency::Scale);
    Linha(dono, lista, TPagamento::Dinheiro, terco);
    Linha(dono, lista, TPagamento::Cartao, terco);
    Linha(dono, lista, TPagamento::Parcelas, total - terco - terco);
  } else {
    Linha(dono, lista, forma, total);
  }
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

// The rows one closing wrote, table by table, to be written again as the floor.
struct TTabelaEscrita
{
  QString nome;
  QStringList colunas;
  QString autoIncremento;   // its auto-increment column, if any
  QString chaveSorteada;    // its single-column key drawn by the program (no auto-increment), if any
  QList<QVariantList> linhas;
};

QStringList Lista(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql))
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  QStringList r;
  while (q.next())
    r << q.value(0).toString();
  return r;
}

QHash<QString, qint64> Contagens(QSqlDatabase &db)
{
  QHash<QString, qint64> r;
  for (const QString &t : Lista(db, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                                   "DATABASE() AND TABLE_TYPE = 'BASE TABLE'")))
    r.insert(t, Exec(db, QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toLongLong());
  EncerrarLeitura(db);
  return r;
}

// Closes one sale through the object and reads back every row it added, newest keys first.
QList<TTabelaEscrita> RowsDaVenda(QSqlDatabase &db, int itens, TPagamento forma)
{
  const QHash<QString, qint64> antes = Contagens(db);
  PeloObjeto(db, itens, forma);
  const QHash<QString, qint64> depois = Contagens(db);
  QList<TTabelaEscrita> r;
  for (auto it = depois.begin(); it != depois.end(); ++it) {
    const qint64 novas = it.value() - antes.value(it.key());
    // The key drawing's own counters are no row of the sale (the first draw of a table adds one);
    // the totals the database keeps by triggers come again from the floor's own inserts.
    if (novas <= 0 || it.key() == u"chaves_reservadas" || it.key() == u"livro_caixa_mes" ||
        it.key() == u"movimentacao_produto_dia")
      continue;
    TTabelaEscrita t;
    t.nome = it.key();
    const QString filtro = QStringLiteral("TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'").arg(t.nome);
    const QStringList chave = Lista(db, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE ") +
                                            filtro + QStringLiteral(" AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION"));
    t.autoIncremento = Lista(db, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE ") + filtro +
                                     QStringLiteral(" AND EXTRA LIKE '%auto_increment%'"))
                           .value(0);
    if (t.autoIncremento.isEmpty() && chave.size() == 1)
      t.chaveSorteada = chave.first();
    QStringList ordem;
    for (const QString &c : chave)
      ordem << QStringLiteral("`%1` DESC").arg(c);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM `%1`%2 LIMIT %3")
                    .arg(t.nome, ordem.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordem.join(u", "))
                    .arg(novas)))
      throw EDatabaseError(q.lastError().text());
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
      t.colunas << rec.fieldName(i);
    while (q.next()) {
      QVariantList linha;
      for (int i = 0; i < rec.count(); ++i)
        linha << q.value(i);
      t.linhas.prepend(linha);
    }
    r << t;
  }
  EncerrarLeitura(db);
  // Tables whose keys others refer to (by the key's column name) are written first.
  QList<TTabelaEscrita> ordenadas;
  while (!r.isEmpty()) {
    qsizetype escolhida = 0;
    for (qsizetype i = 0; i < r.size(); ++i) {
      bool depende = false;
      for (qsizetype j = 0; j < r.size() && !depende; ++j) {
        const QString k = r[j].autoIncremento.isEmpty() ? r[j].chaveSorteada : r[j].autoIncremento;
        depende = i != j && !k.isEmpty() && r[i].colunas.contains(k);
      }
      if (!depende) {
        escolhida = i;
        break;
      }
    }
    ordenadas << r.takeAt(escolhida);
  }
  return ordenadas;
}

// The same rows by plain prepared INSERTs, in one committed unit of work: new keys where the
// table makes or the program draws them, and the references to them follow. Auto-increment keys
// are taken from getId before the clock starts: the sale keeps keys drawn ahead, which a key the
// table made itself could meet.
double PorInserts(QSqlDatabase &db, const QList<TTabelaEscrita> &tabelas)
{
  QHash<QString, qint64> proximaChave;
  QHash<QString, QList<qint64>> chavesTiradas;
  for (const TTabelaEscrita &t : tabelas)
    if (!t.chaveSorteada.isEmpty())
      proximaChave.insert(t.nome, Exec(db, QStringLiteral("SELECT COALESCE(MAX(`%1`), 0) + 1000 FROM `%2`")
                                               .arg(t.chaveSorteada, t.nome))
                                      .toLongLong());
    else if (!t.autoIncremento.isEmpty())
      chavesTiradas.insert(t.nome, GetIds(db, t.nome, int(t.linhas.size())));
  EncerrarLeitura(db);
  QElapsedTimer relogio;
  relogio.start();
  QHash<QString, QHash<QString, QVariant>> novas; // key column -> old value -> new value
  TTransacao tr(db);
  for (const TTabelaEscrita &t : tabelas) {
    QStringList colunas, marcas;
    for (const QString &c : t.colunas) {
      colunas << QStringLiteral("`%1`").arg(c);
      marcas << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)").arg(t.nome, colunas.join(u','), marcas.join(u','))))
      throw EDatabaseError(q.lastError().text());
    for (const QVariantList &linha : t.linhas) {
      QVariant velha, nova;
      for (qsizetype i = 0; i < t.colunas.size(); ++i) {
        const QString &c = t.colunas.at(i);
        QVariant v = linha.at(i);
        if (c == t.autoIncremento) {
          velha = v;
          v = nova = chavesTiradas[t.nome].takeFirst();
        } else if (c == t.chaveSorteada) {
          velha = v;
          v = nova = proximaChave[t.nome]++;
        } else if (auto m = novas.constFind(c); m != novas.constEnd() && m->contains(v.toString())) {
          v = m->value(v.toString());
        }
        q.addBindValue(v);
      }
      if (!q.exec())
        throw EDatabaseError(t.nome + QStringLiteral(": ") + q.lastError().text());
      if (!t.autoIncremento.isEmpty())
        novas[t.autoIncremento].insert(velha.toString(), nova);
      else if (!t.chaveSorteada.isEmpty())
        novas[t.chaveSorteada].insert(velha.toString(), nova);
    }
  }
  tr.commit();
  return relogio.nsecsElapsed() / 1e9;
}

int Linhas(const QList<TTabelaEscrita> &tabelas)
{
  int n = 0;
  for (const TTabelaEscrita &t : tabelas)
    n += int(t.linhas.size());
  return n;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const int itensMovimento = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000000;
  return Rodar(QStringLiteral("vzbench_finalizacao"), [&](QSqlDatabase &db) {
    Empresa().CodCidade = QStringLiteral("3550308");
    Empresa().CNPJ = QStringLiteral("11222333000181");
    Empresa().CRT = 3;
    IdOperadorLogado = QStringLiteral("1");
    IdCaixaEstacao = 1;
    TConfigIni::GetInstance()->SetBaixaAutomatica(true);
    const double carga = Segundos([&] { Carregar(db, itensMovimento); });
    std::printf("database: 200000 sales and accounts, %d movement items (%.1f s to load)\n", itensMovimento, carga);
    std::printf("%-12s %5s %10s %6s %5s %10s %7s\n", "payment", "items", "closing s", "stmts", "rows", "floor s", "ratio");
    const char *nomes[] = {"cash", "card", "instalments", "3 lines"};
    const std::pair<TPagamento, int> casos[] = {
        {TPagamento::Dinheiro, 1},  {TPagamento::Dinheiro, 10}, {TPagamento::Dinheiro, 50},
        {TPagamento::Cartao, 1},    {TPagamento::Cartao, 10},   {TPagamento::Cartao, 50},
        {TPagamento::Parcelas, 1},  {TPagamento::Parcelas, 10}, {TPagamento::Parcelas, 50},
        {TPagamento::TresLinhas, 20}};
    QStringList escritas;
    for (const auto &[forma, itens] : casos) {
      const QList<TTabelaEscrita> tabelas = RowsDaVenda(db, itens, forma);
      std::vector<double> objeto, inserts;
      qint64 comandos = 0;
      for (int r = 0; r < kRodadas; ++r) {
        const auto [s, n] = PeloObjeto(db, itens, forma);
        objeto.push_back(s);
        comandos = n;
        inserts.push_back(PorInserts(db, tabelas));
      }
      std::printf("%-12s %5d %10.4f %6lld %5d %10.4f %7.2f\n", nomes[int(forma)], itens, Mediana(objeto),
                  static_cast<long long>(comandos), Linhas(tabelas), Mediana(inserts), Mediana(objeto) / Mediana(inserts));
      if (forma == TPagamento::TresLinhas)
        for (const TTabelaEscrita &t : tabelas)
          escritas << QStringLiteral("%1 %2").arg(t.nome).arg(t.linhas.size());
    }
    std::printf("rows of the 20-item sale in 3 lines: %s\n", qPrintable(escritas.join(QStringLiteral(", "))));
    return 0;
  });
}
