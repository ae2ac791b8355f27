#include "schema/DB.h"
#include "schema/Mysql.h"
#include "schema/Registro.h"
#include "support/ApoioDourados.h"
#include "support/VzTest.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTest>

namespace {

// The registration order, which is also the order of every per-table step of a build.
const QStringList kOrdem{
    "acesso_logados", "acesso_menuex", "acesso_menu", "acesso_operadores", "aidfs", "bancos",
    "bandeiras_taxas", "beneficiamentos", "block", "caixas", "chaves_reservadas", "categorias", "centro_custo",
    "cest", "cfops",
    "cheques", "cidades", "classificacao", "cnaes", "comissoes", "composicao", "compras", "configuracoes",
    "contas", "config_form", "contas_caixa", "cps", "descriminacao", "diferenca", "empresa",
    "entrada_operadores", "entrega", "entrega_itens", "estoque", "faixa_preco", "fornecedor_produtos",
    "grade", "estoque_grade", "grupo_produtos", "tamanho", "grupo_produtos_imagem", "impostos",
    "impressao_conferencia", "impressao_cozinhas", "itens", "itens_grade", "itens_composicao",
    "itens_compras", "itens_vendas", "livro_caixa", "livro_caixa_mes", "logs", "maquineta_pos", "marcas", "mensagens",
    "mensagem_caixa", "movimentacao", "movimentacao_produto_dia", "nat_op", "nat_receita", "ncm", "nfe_radar", "notas_referenciadas",
    "num_series", "operador_caixa", "paises", "pessoas", "plano_vendas", "precos", "produtos",
    "produtos_barras", "produtos_estoque", "produtos_imagem", "produtos_nome_pedacos", "produtos_tamanho", "produtos_opcionais", "qmc",
    "cd_relatorios", "rotas", "rps", "servicos", "servicos_itens", "setores", "setores_por_operador",
    "similares", "simp", "solicitacao", "solicitacao_itens", "tanques", "sql_sync", "tabela_precos", "tipo_pg", "vendas",
    "vendas_eventos", "promocao", "promocao_itens", "estoque_multiplo", "estoque_multiplo_grade",
    "pontuacao_fidelidade", "bicos", "ecf", "reducoes", "totalizadores", "tanque_leitura", "bombas",
    "bombas_lacres", "abastecimentos", "encerrantes", "descontinuidade_encerrante", "conhecimento_transporte"};

const TTabelaRegistrada *Achar(const std::vector<TTabelaRegistrada> &r, const QString &nome)
{
  for (const auto &e : r)
    if (e.Tabela->Nome() == nome)
      return &e;
  return nullptr;
}

// A line per table with everything a build makes of it, to compare two registrations.
QString Resumo(const TTabela &t)
{
  QString s = t.Nome() + u' ' + QString::number(t.Versao());
  for (const auto &c : t.Campos())
    s += u' ' + c->Nome() + u':' + QString::number(c->Tipo());
  for (const auto &i : t.Indices())
    s += u' ' + i->Nome() + u'(' + i->Campos().join(u',') + u')';
  for (const auto &fk : t.ChavesEstrangeiras())
    s += u' ' + fk->Nome();
  return s;
}

// The structure record: a line per registered table, "name version fingerprint", the fingerprint
// being that of the DDL a build makes of the table (columns, keys, indexes).
const QString kRegistroEstrutura = QStringLiteral("tests/fixtures/schema/estrutura_tabelas.txt");

QString Impressao(const TTabela &t)
{
  return QString::fromLatin1(
      QCryptographicHash::hash(TMysql::SqlCriarTabela(t, true).toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

class TstRegistro : public QObject
{
  Q_OBJECT
private slots:
  void ordem()
  {
    const auto r = TabelasRegistradas(false, QSqlDatabase());
    QStringList nomes;
    for (const auto &e : r)
      nomes << e.Tabela->Nome();
    QCOMPARE(nomes, kOrdem);
  }

  void prioridades_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("prioridade");
    QTest::addColumn<bool>("linhasGatilho");
    QTest::addColumn<bool>("todas");
    QTest::newRow("acesso_logados") << "acesso_logados" << 0 << false << true;
    QTest::newRow("acesso_operadores") << "acesso_operadores" << 1 << false << true;
    QTest::newRow("beneficiamentos") << "beneficiamentos" << 6 << false << true;
    QTest::newRow("estoque") << "estoque" << 1 << true << true;
    QTest::newRow("grade") << "grade" << 3 << true << true;
    QTest::newRow("itens") << "itens" << 5 << true << true;
    QTest::newRow("itens_grade") << "itens_grade" << 6 << true << true;
    QTest::newRow("itens_composicao") << "itens_composicao" << 6 << true << true;
    QTest::newRow("itens_vendas") << "itens_vendas" << 4 << true << true;
    QTest::newRow("livro_caixa") << "livro_caixa" << 6 << true << true;
    QTest::newRow("livro_caixa_mes") << "livro_caixa_mes" << 0 << false << false;
    QTest::newRow("movimentacao") << "movimentacao" << 3 << true << true;
    QTest::newRow("movimentacao_produto_dia") << "movimentacao_produto_dia" << 0 << false << false;
    QTest::newRow("cfops") << "cfops" << 2 << true << true;
    QTest::newRow("tipo_pg") << "tipo_pg" << 1 << true << true;
    QTest::newRow("produtos") << "produtos" << 3 << true << true;
    QTest::newRow("produtos_estoque") << "produtos_estoque" << 7 << true << false;
    QTest::newRow("produtos_nome_pedacos") << "produtos_nome_pedacos" << 0 << false << false;
    QTest::newRow("vendas") << "vendas" << 3 << true << true;
    QTest::newRow("sql_sync") << "sql_sync" << 0 << false << true;
    QTest::newRow("estoque_multiplo_grade") << "estoque_multiplo_grade" << 4 << false << true;
  }
  void prioridades()
  {
    QFETCH(QString, tabela);
    const auto r = TabelasRegistradas(false, QSqlDatabase());
    const TTabelaRegistrada *e = Achar(r, tabela);
    QVERIFY(e);
    QTEST(e->OrdemPrioridade, "prioridade");
    QTEST(e->SQL != nullptr, "linhasGatilho");
    QTEST(e->SincInsert, "todas");
    QTEST(e->SincUpdate, "todas");
    QTEST(e->SincDelete, "todas");
  }

  // Only the thirteen tables with stock, sale, product-history or cash-book triggers carry trigger lines.
  void somenteTrezeTabelasComLinhasDeGatilho()
  {
    const auto r = TabelasRegistradas(true, QSqlDatabase());
    QSet<QString> com;
    for (const auto &e : r)
      if (e.SQL)
        com << e.Tabela->Nome();
    QCOMPARE(com, (QSet<QString>{"cfops", "estoque", "grade", "itens", "itens_grade", "itens_composicao", "itens_vendas",
                                 "livro_caixa", "movimentacao", "produtos", "produtos_estoque", "tipo_pg", "vendas"}));
  }

  // The database version is the sum of the table versions; the driver sums as it registers.
  void versaoDoBanco()
  {
    const auto r = TabelasRegistradas(false, QSqlDatabase());
    int soma = 0;
    for (const auto &e : r)
      soma += e.Tabela->Versao();

    TDB db;
    RegistrarTabelas(db, false, QSqlDatabase());
    QCOMPARE(db.CountTabela(), int(r.size()));
    QCOMPARE(db.VersaoBD(), soma);
    QCOMPARE(db.Tabelas().front()->Nome(), QStringLiteral("acesso_logados"));
    QCOMPARE(db.Tabelas().back()->Nome(), QStringLiteral("conhecimento_transporte"));
  }

  // An existing database takes a table's new columns, keys and indexes only when the table's
  // version went up (the build compares the version it recorded for the table): a table whose
  // structure differs from the record must have a higher version than the record, and no version
  // goes down. A change that keeps the rule is taken into the record with VZ_GRAVAR_FIXTURES=1.
  void estruturaNovaTemVersaoNova()
  {
    QHash<QString, QPair<int, QString>> gravado;
    QFile f(apoiodourados::Pasta(kRegistroEstrutura));
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray &l : f.readAll().split('\n')) {
        const QList<QByteArray> c = l.split(' ');
        if (c.size() == 3)
          gravado.insert(QString::fromLatin1(c[0]), {c[1].toInt(), QString::fromLatin1(c[2])});
      }
    QStringList quebras;
    QByteArray atual;
    for (const auto &e : TabelasRegistradas(false, QSqlDatabase())) {
      const TTabela &t = *e.Tabela;
      const QString impressao = Impressao(t);
      atual += (t.Nome() + u' ' + QString::number(t.Versao()) + u' ' + impressao + u'\n').toLatin1();
      const auto g = gravado.constFind(t.Nome());
      if (g == gravado.cend())
        continue;
      if (t.Versao() < g->first)
        quebras << QStringLiteral("%1: a versão desceu de %2 para %3").arg(t.Nome()).arg(g->first).arg(t.Versao());
      else if (t.Versao() == g->first && impressao != g->second)
        quebras << QStringLiteral("%1: a estrutura mudou e a versão continua %2: suba a versão no construtor da tabela")
                       .arg(t.Nome())
                       .arg(t.Versao());
    }
    QVERIFY2(quebras.isEmpty(), qPrintable(quebras.join(u'\n')));
    VZ_CONFERIR_DOURADO(apoiodourados::Pasta(kRegistroEstrutura), atual);
  }

  // The synchronisation flag chooses steps only, never columns, keys or versions.
  void flagNaoMudaAsDefinicoes()
  {
    const auto a = TabelasRegistradas(false, QSqlDatabase());
    const auto b = TabelasRegistradas(true, QSqlDatabase());
    QCOMPARE(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
      QCOMPARE(Resumo(*b[i].Tabela), Resumo(*a[i].Tabela));
  }

  // Every key and index names columns that exist, on tables that are registered.
  void chavesEIndicesConsistentes()
  {
    const auto r = TabelasRegistradas(false, QSqlDatabase());
    int chaves = 0, unicos = 0, simples = 0;
    for (const auto &e : r) {
      const TTabela &t = *e.Tabela;
      bool temPK = false;
      for (const auto &c : t.Campos())
        temPK = temPK || c->ChavePrimaria();
      QVERIFY2(temPK, qPrintable(t.Nome()));
      QSet<QString> nomes;
      for (const auto &i : t.Indices()) {
        QCOMPARE(i->Tabela(), t.Nome());
        QVERIFY2(!nomes.contains(i->Nome().toLower()), qPrintable(i->Nome()));
        nomes << i->Nome().toLower();
        for (const QString &c : i->Campos())
          QVERIFY2(t.Campo(c), qPrintable(t.Nome() + u'.' + c));
        (i->IndexKind() == ikUnique ? unicos : simples)++;
      }
      for (const auto &fk : t.ChavesEstrangeiras()) {
        ++chaves;
        QCOMPARE(fk->TabelaDetalhe(), t.Nome());
        const TTabelaRegistrada *m = Achar(r, fk->TabelaMestre());
        QVERIFY2(m, qPrintable(fk->Nome()));
        QCOMPARE(int(fk->Pares().size()), 1);
        QVERIFY2(t.Campo(fk->Par()->CampoDetalhe()), qPrintable(fk->Nome()));
        QVERIFY2(m->Tabela->Campo(fk->Par()->CampoMestre()), qPrintable(fk->Nome()));
      }
    }
    // The keys and indexes themselves are in the structure record.
    QVERIFY(chaves > 0 && unicos > 0 && simples > 0);
  }
};

VZ_TEST(TstRegistro)
#include "tst_Registro.moc"
