#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "foundation/LabelStatus.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QTest>

namespace {

// The rows of a query as text, ending the connection's transaction, so that no read holds a lock
// while a build runs.
QString Consulta(QSqlDatabase &db, const QString &sql)
{
  const QString linhas = Linhas(db, sql);
  db.commit();
  return linhas;
}

// Runs a fixture file of this folder: statements end with ";" at the end of a line, a trigger
// with the line "END;", and lines starting with "--" between statements are comments.
void CarregarSql(QSqlDatabase &db, const QString &arquivo)
{
  QFile f(qEnvironmentVariable("VZ_SOURCE_DIR") + QStringLiteral("/tests/schema/") + arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    QTest::qFail(qPrintable(f.fileName() + QStringLiteral(": VZ_SOURCE_DIR?")), __FILE__, __LINE__);
    return;
  }
  QString comando;
  bool gatilho = false;
  for (const QString &linha : QString::fromUtf8(f.readAll()).split(u'\n')) {
    if (comando.isEmpty() && (linha.trimmed().isEmpty() || linha.startsWith(QStringLiteral("--"))))
      continue;
    gatilho = gatilho || (comando.isEmpty() && linha.startsWith(QStringLiteral("CREATE TRIGGER")));
    comando += linha + u'\n';
    if (gatilho ? linha == QStringLiteral("END;") : linha.trimmed().endsWith(u';')) {
      if (!Executar(db, comando))
        return;
      comando.clear();
      gatilho = false;
    }
  }
  db.commit();
}

// Columns, indexes, foreign keys and triggers of the schema, as text.
QString Catalogo(QSqlDatabase &db)
{
  return Consulta(db, "SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA, "
                    "CHARACTER_SET_NAME, COLUMN_COMMENT FROM information_schema.COLUMNS "
                    "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, ORDINAL_POSITION") +
         u'\n' +
         Consulta(db, "SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, SUB_PART, NON_UNIQUE "
                    "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                    "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX") +
         u'\n' +
         Consulta(db, "SELECT TABLE_NAME, CONSTRAINT_NAME, ORDINAL_POSITION, COLUMN_NAME, REFERENCED_TABLE_NAME, "
                    "REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE "
                    "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, CONSTRAINT_NAME, ORDINAL_POSITION") +
         u'\n' +
         Consulta(db, "SELECT TRIGGER_NAME, ACTION_STATEMENT FROM information_schema.TRIGGERS "
                    "WHERE EVENT_OBJECT_SCHEMA = DATABASE() ORDER BY TRIGGER_NAME");
}

// Every row of every table, as text.
QString Dados(QSqlDatabase &db)
{
  const QStringList tabelas =
      Consulta(db, "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                 "ORDER BY TABLE_NAME").split(u'|');
  QString r;
  // Rows in a fixed order: the first column alone leaves ties of composite keys in any order. The
  // change log is left out: with capture on, the seeds that run at every build log their statements.
  for (const QString &t : tabelas) {
    if (t == u"sql_sync")
      continue;
    QStringList linhas = Consulta(db, QStringLiteral("SELECT * FROM `") + t + u'`').split(u'|');
    linhas.sort();
    r += t + u'\n' + linhas.join(u'|') + u'\n';
  }
  return r;
}

// How many times the upgrade step of that name began running in the status lines of a build.
int VezesQueRodou(const QStringList &status, const QString &passo)
{
  int n = 0;
  for (const QString &s : status)
    if (s.startsWith(QStringLiteral("Manutenção extra 1 de ")) && s.endsWith(u'(' + passo + u')'))
      ++n;
  return n;
}

// The status lines of the upgrade steps that restructure keys and convert columns.
QStringList PassosDeAtualizacao(const QStringList &status)
{
  QStringList r;
  for (const QString &s : status)
    for (const char *prefixo : {"(NOVA CHAVE DA TABELA ", "(CONVERSAO DE ", "(COMPOSICAO DOS ITENS", "(LOG DE ITENS"})
      if (s.contains(QLatin1StringView(prefixo)))
        r << s;
  return r;
}

const char *const kColuna =
    "SELECT COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA, CHARACTER_SET_NAME, COLUMN_COMMENT "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' AND COLUMN_NAME = '%2'";

} // namespace

// A database left by an older program, brought up to date by one build of a synchronised
// installation: detail tables re-keyed, composition rows re-pointed, columns converted, each once.
class TstAtualizacaoBancoAntigo : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QStringList fStatus;
  QStringList fStatusPrimeira;
  QString fEstoqueAntes;

  QSqlDatabase &Con() { return fDb.Conexao(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    DialogosRoteiro::Instalar();
    SetLabelStatus([this](const QString &texto) { fStatus << texto; });
    fDb.Criar();
    CarregarSql(Con(), QStringLiteral("BancoAntigo.sql"));
    fEstoqueAntes = Consulta(Con(), "SELECT idProduto, estoque FROM produtos_estoque ORDER BY idProduto");
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM itens_composicao"), QStringLiteral("3"));
    ConstruirSchema(fDb.Nome(), true);
    fStatusPrimeira = fStatus;
  }
  void cleanupTestCase()
  {
    SetLabelStatus(static_cast<QObject *>(nullptr));
    DialogosRoteiro::Desinstalar();
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
  }

  void chavesNovas_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("numeros");
    QTest::addColumn<QString>("estrangeiras");
    QTest::newRow("composicao") << "composicao" << "idComposicao" << "1|2"
                                << "FK_composicao_produtos_1|FK_composicao_produtos_2";
    QTest::newRow("entrega_itens") << "entrega_itens" << "idEntregaItem" << "1|2" << "FK_entregaItens_entrega";
    QTest::newRow("fornecedor_produtos") << "fornecedor_produtos" << "idFornecedorProduto" << "1|2"
                                         << "FK1_fornecedorProdutos_pessoas|FK1_fornecedorProdutos_produtos";
    QTest::newRow("itens") << "itens" << "idMovimentacaoItem" << "1|2|3" << "FK_itens_movimentacao|FK_itens_produtos";
    QTest::newRow("itens_compras") << "itens_compras" << "idCompraItem" << "1|2"
                                   << "FK_itensCompras_compras|FK_itensCompras_produtos";
    QTest::newRow("itens_vendas") << "itens_vendas" << "idVendaItem" << "1|2|3"
                                  << "FK_itensVendas_produtos|FK_itensVendas_vendas";
    QTest::newRow("precos") << "precos" << "idPreco" << "1|2" << "FK_precos_produtos|FK_precos_tabelaPrecos";
    QTest::newRow("produtos_opcionais") << "produtos_opcionais" << "idProdutoOpcional" << "1"
                                        << "FK1_ProdutosOpcionais_produtos|FK2_ProdutosOpcionais_produtos";
    QTest::newRow("servicos_itens") << "servicos_itens" << "idServicoItem" << "1"
                                    << "FK_servicosItens_produtos|FK_servicosItens_servicos";
    QTest::newRow("setores_por_operador") << "setores_por_operador" << "idSetorOperador" << "1|2"
                                          << "fk_operadores_setores1";
    QTest::newRow("solicitacao_itens") << "solicitacao_itens" << "idSolicitacaoItem" << "1"
                                       << "FK_itensSolicitacao_produtos|FK_itensSolicitacao_solicitacao";
    QTest::newRow("tipo_pg") << "tipo_pg" << "idTipoPg" << "1|2|3" << "";
  }
  // The new key column comes first, auto-increments, is the whole primary key and numbers every
  // row that was there; the foreign keys dropped on the way are back.
  void chavesNovas()
  {
    QFETCH(QString, tabela);
    QFETCH(QString, chave);
    const QString onde = QStringLiteral("WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") + tabela + u'\'';
    QCOMPARE(Consulta(Con(), "SELECT COLUMN_NAME, EXTRA FROM information_schema.COLUMNS " + onde +
                               " AND ORDINAL_POSITION = 1"),
             chave + QStringLiteral(":auto_increment"));
    QCOMPARE(Consulta(Con(), "SELECT COLUMN_NAME FROM information_schema.STATISTICS " + onde +
                               " AND INDEX_NAME = 'PRIMARY'"),
             chave);
    QTEST(Consulta(Con(), QStringLiteral("SELECT `%1` FROM `%2` ORDER BY 1").arg(chave, tabela)), "numeros");
    QTEST(Consulta(Con(), "SELECT CONSTRAINT_NAME FROM information_schema.REFERENTIAL_CONSTRAINTS "
                        "WHERE CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = '" + tabela +
                            "' ORDER BY CONSTRAINT_NAME"),
          "estrangeiras");
  }

  // Rows are numbered in the order of the old key.
  void linhasNumeradasNaOrdemDaChaveAntiga()
  {
    QCOMPARE(Consulta(Con(), "SELECT idVendaItem, idVenda, idItem, nome FROM itens_vendas ORDER BY 1"),
             QStringLiteral("1:1:1:PIZZA GRANDE|2:1:2:REFRIGERANTE|3:2:1:REFRIGERANTE"));
    QCOMPARE(Consulta(Con(), "SELECT idTipoPg, codTipoPg, descricao FROM tipo_pg ORDER BY 1"),
             QStringLiteral("1:01:DINHEIRO|2:03:CARTAO CREDITO|3:99:OUTROS"));
  }

  // The payment-type code lost its key only after the tables that point at it let go; they
  // point at it again (through its unique index).
  void tiposDePagamentoReferenciadosDeNovo()
  {
    QCOMPARE(Consulta(Con(), "SELECT TABLE_NAME, CONSTRAINT_NAME, COLUMN_NAME, REFERENCED_COLUMN_NAME "
                           "FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() "
                           "AND REFERENCED_TABLE_NAME = 'tipo_pg' ORDER BY TABLE_NAME, CONSTRAINT_NAME"),
             QStringLiteral("contas:FK_contas_tipoPg:codTipoPg:codTipoPg|"
                            "livro_caixa:FK_livro_caixa_4:codTipoPg:codTipoPg|"
                            "plano_vendas:FK_PlanoVendas_tipoPg_1:codTipoPgEnt:codTipoPg|"
                            "plano_vendas:FK_PlanoVendas_tipoPg_2:codTipoPgPar:codTipoPg"));
    QCOMPARE(Consulta(Con(), "SELECT idPlanoVenda, codTipoPgEnt, codTipoPgPar FROM plano_vendas"),
             QStringLiteral("1:01:03"));
  }

  // The old log of sale items let go of the old key and, being no table of the schema, is gone.
  void logDeItensDeVendasLiberaAChave()
  {
    QCOMPARE(VezesQueRodou(fStatusPrimeira, QStringLiteral("LOG DE ITENS DE VENDAS")), 1);
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_NAME = 'itens_vendas_log'"),
             QStringLiteral("0"));
  }

  // Each composition row names the item it named before, now by the item's new key; the
  // temporary indexes are gone and the old item-number column with them.
  void composicaoApontaParaOMesmoItem()
  {
    QCOMPARE(Consulta(Con(), "SELECT ic.idItemComposicao, ic.idMovimentacaoItem, i.idMovimentacao, i.idItem "
                           "FROM itens_composicao ic JOIN itens i ON i.idMovimentacaoItem = ic.idMovimentacaoItem "
                           "ORDER BY 1"),
             QStringLiteral("1:2:10:2|2:3:11:1|3:1:10:1"));
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_NAME = 'itens_composicao' AND COLUMN_NAME = 'idItem'"),
             QStringLiteral("0"));
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                           "AND INDEX_NAME IN ('Index_itens_temp', 'Index_itensComposicao_temp')"),
             QStringLiteral("0"));
    QCOMPARE(Consulta(Con(), "SELECT COLUMN_NAME, REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME "
                           "FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() "
                           "AND CONSTRAINT_NAME = 'FK_itens_composicao_itens'"),
             QStringLiteral("idMovimentacaoItem:itens:idMovimentacaoItem"));
  }

  // The build's own writes stay outside the stock triggers and the change capture from the first
  // step to the last, also after the composition conversion (which gives the switch back as 0).
  // With the switch off, capturing the first-run rows would even stop this build: no database
  // version is recorded yet for the captured rows.
  void construcaoNaoMoveEstoqueNemCaptura()
  {
    QCOMPARE(Consulta(Con(), "SELECT idProduto, estoque FROM produtos_estoque ORDER BY idProduto"), fEstoqueAntes);
    // Rows the build wrote itself (first-run rows of new tables) and the composition update.
    QVERIFY(Consulta(Con(), "SELECT COUNT(*) FROM caixas").toInt() > 0);
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM sql_sync WHERE transacao IN (0, 1, 2) AND idSqlSync > 1"),
             QStringLiteral("0"));
    // Schema statements of the upgrade are logged for the online server.
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM sql_sync WHERE transacao = 4 "
                           "AND `sql` LIKE '%ADD PRIMARY KEY (`idVendaItem`)%'"),
             QStringLiteral("1"));
  }

  void colunasConvertidas_data()
  {
    // COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA, CHARACTER_SET_NAME, COLUMN_COMMENT
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("esperado");
    const auto linha = [](const char *t, const char *c, const char *e) {
      QTest::addRow("%s.%s", t, c) << QString::fromUtf8(t) << QString::fromUtf8(c) << QString::fromUtf8(e);
    };
    linha("aidfs", "aidf", "varchar(25):YES:NULL::utf8mb4:");
    linha("caixas", "carteira", "varchar(3):YES:NULL::utf8mb4:");
    linha("cfops", "idNatOp", "int(10) unsigned:YES:NULL::NULL:");
    linha("comissoes", "dtFechamento", "datetime:YES:NULL::NULL:");
    linha("contas", "idConta", "bigint(20) unsigned:NO:NULL:auto_increment:NULL:");
    linha("contas", "valMulta", "decimal(8,2) unsigned:YES:0.00::NULL:Percentual de multa");
    linha("contas", "valJuros", "decimal(8,2) unsigned:YES:0.00::NULL:Percentual de juros por dia de atraso");
    linha("contas", "historico", "varchar(1000):YES:NULL::utf8mb4:");
    linha("contas", "dtLancamento", "datetime:YES:NULL::NULL:");
    linha("contas", "dtBaixa", "datetime:YES:NULL::NULL:");
    linha("contas", "dtExtorno", "datetime:YES:NULL::NULL:");
    linha("entrega_itens", "idEntrega", "int(10) unsigned:NO:NULL::NULL:");
    linha("entrega_itens", "nome", "varchar(60):YES:NULL::utf8mb4:");
    linha("fornecedor_produtos", "codFornecedor", "varchar(60):NO:NULL::utf8mb4:");
    linha("grupo_produtos", "impressora",
          "varchar(100):YES:NULL::utf8mb4:Registra o modelo da impressora ou a impressora em caso o fabricante "
          "seja spooler");
    linha("impostos", "codCfop", "varchar(4):YES:NULL::utf8mb4:");
    linha("impressao_cozinhas", "impressora",
          "varchar(100):YES:NULL::utf8mb4:Registra o modelo da impressora ou a impressora em caso o fabricante "
          "seja spooler");
    linha("itens", "valUn", "decimal(9,3) unsigned:YES:0.000::NULL:");
    linha("itens_vendas", "pAcrescimo", "decimal(6,3) unsigned:YES:0.000::NULL:");
    linha("itens_vendas", "pDesconto", "decimal(6,3) unsigned:YES:0.000::NULL:");
    linha("itens_vendas", "nome", "varchar(60):YES:NULL::utf8mb4:");
    linha("itens_vendas", "valUn", "decimal(9,3) unsigned:YES:0.000::NULL:");
    linha("livro_caixa", "dtLancamento", "datetime:YES:NULL::NULL:");
    linha("livro_caixa", "dtCadastro", "datetime:YES:NULL::NULL:");
    linha("maquineta_pos", "ChaveRequisicao", "varchar(50):YES:NULL::utf8mb4:");
    linha("movimentacao", "idMovimentacao", "bigint(20) unsigned:NO:NULL:auto_increment:NULL:");
    linha("movimentacao", "aidf", "varchar(25):YES:NULL::utf8mb4:");
    linha("movimentacao", "complemento", "varchar(100):YES:NULL::utf8mb4:");
    linha("movimentacao", "tpNota", "varchar(4):YES:NULL::utf8mb4:");
    linha("pessoas", "complemento", "varchar(100):YES:NULL::utf8mb4:");
    linha("pessoas", "idPlanoVenda", "int(10):YES:NULL::NULL:");
    linha("produtos", "natReceitaPIS", "varchar(6):YES:NULL::utf8mb4:");
    linha("produtos", "natReceitaCOFINS", "varchar(6):YES:NULL::utf8mb4:");
    linha("produtos", "nome", "varchar(60):YES:NULL::utf8mb4:");
    linha("produtos_tamanho", "valor", "decimal(10,4):YES:0.0000::NULL:");
    linha("solicitacao", "idSolicitacao", "bigint(20) unsigned:NO:NULL:auto_increment:NULL:");
    // Too wide for a row in 4-byte UTF-8: the server keeps it as MEDIUMTEXT.
    linha("sql_sync", "sql", "mediumtext:YES:NULL::utf8mb4:");
    linha("vendas", "pAcrescimo", "decimal(6,3) unsigned:YES:0.000::NULL:");
    linha("vendas", "pDesconto", "decimal(6,3) unsigned:YES:0.000::NULL:");
    // The rename meets the column the build has just added: both stay, the old one as it was.
    linha("vendas", "codTipoPg", "varchar(50):YES:NULL::utf8mb4:");
    linha("vendas", "scnCodTipoPg", "varchar(50):YES:NULL::utf8mb4:");
    linha("vendas", "cel", "varchar(30):YES:NULL::utf8mb4:");
  }
  void colunasConvertidas()
  {
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QTEST(Consulta(Con(), QString::fromLatin1(kColuna).arg(tabela, coluna)), "esperado");
  }

  // Decimals are read as text (CONCAT), as the server writes them.
  void valoresConservados_data()
  {
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("contas") << "SELECT idConta, historico, dtLancamento, dtBaixa, dtExtorno, CONCAT(valMulta), CONCAT(valJuros) "
                               "FROM contas ORDER BY 1"
                            << "7:VENDA 10 - PIZZA GRANDE:2019-05-01T00:00:00.000:2019-05-03T00:00:00.000:NULL:2.00:0.33|"
                               "9:ALUGUEL DE MAIO:2019-05-02T00:00:00.000:NULL:NULL:0.00:0.00";
    QTest::newRow("livro_caixa") << "SELECT dtLancamento, dtCadastro FROM livro_caixa"
                                 << "2019-05-03T00:00:00.000:2019-05-04T00:00:00.000";
    QTest::newRow("comissoes") << "SELECT dtFechamento FROM comissoes" << "2019-05-31T00:00:00.000";
    QTest::newRow("printer numbers become text")
        << "SELECT (SELECT impressora FROM grupo_produtos WHERE idgrupoProduto = 1), "
           "(SELECT impressora FROM impressao_cozinhas)"
        << "3:2";
    QTest::newRow("vendas") << "SELECT idVenda, CONCAT(pAcrescimo), CONCAT(pDesconto), codTipoPg, scnCodTipoPg, cel "
                               "FROM vendas ORDER BY 1"
                            << "1:10.000:5.500:@01@03:NULL:11987654321|2:0.000:0.000:01:NULL:NULL";
    QTest::newRow("itens_vendas") << "SELECT CONCAT(valUn), CONCAT(pAcrescimo), CONCAT(pDesconto) FROM itens_vendas "
                                     "ORDER BY idVendaItem"
                                  << "45.500:0.000:10.000|6.250:0.000:0.000|6.250:2.500:0.000";
    QTest::newRow("movimentacao") << "SELECT idMovimentacao, aidf, complemento, tpNota FROM movimentacao ORDER BY 1"
                                  << "10:AIDF-77:FUNDOS:NFE|11:NULL:NULL:NVC";
    QTest::newRow("produtos") << "SELECT idProduto, nome, natReceitaPIS, natReceitaCOFINS FROM produtos ORDER BY 1"
                              << "1:PIZZA GRANDE:101:102|2:REFRIGERANTE:NULL:NULL|3:QUEIJO:NULL:NULL";
    QTest::newRow("sql_sync") << "SELECT `sql` FROM sql_sync WHERE idSqlSync = 1" << "{\"idVenda\" : 1}";
    QTest::newRow("keys go on from the old ones")
        << "SELECT (SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
           "AND TABLE_NAME = 'movimentacao'), (SELECT AUTO_INCREMENT FROM information_schema.TABLES "
           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'contas')"
        << "12:10";
  }
  void valoresConservados()
  {
    QFETCH(QString, consulta);
    QTEST(Consulta(Con(), consulta), "esperado");
  }

  // The history no longer fits whole into its index in 4-byte UTF-8: the index covers a prefix.
  void indiceDoHistoricoNumPrefixo()
  {
    QCOMPARE(Consulta(Con(), "SELECT COLUMN_NAME, SUB_PART FROM information_schema.STATISTICS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'contas' AND INDEX_NAME = 'IDX_Contas3' "
                           "ORDER BY SEQ_IN_INDEX"),
             QStringLiteral("idOrigem:NULL|tpOrigem:NULL|status:NULL|tipo:NULL|idCaixa:NULL|historico:600"));
  }

  void passosQueRodaram_data()
  {
    QTest::addColumn<QString>("passo");
    QTest::addColumn<int>("vezes");
    QTest::newRow("itens_vendas key") << "NOVA CHAVE DA TABELA ITENS_VENDAS" << 1;
    QTest::newRow("tipo_pg key") << "NOVA CHAVE DA TABELA TIPO_PG" << 1;
    QTest::newRow("composition, new column") << "COMPOSICAO DOS ITENS: NOVA COLUNA" << 1;
    QTest::newRow("composition, item key") << "COMPOSICAO DOS ITENS: CHAVE DO ITEM" << 1;
    QTest::newRow("movement key regains auto-increment") << "CONVERSAO DE MOVIMENTACAO.IDMOVIMENTACAO" << 1;
    QTest::newRow("request key already auto-increments") << "CONVERSAO DE SOLICITACAO.IDSOLICITACAO" << 0;
    QTest::newRow("fine and interest in one statement") << "CONVERSAO DE CONTAS.VALMULTA" << 1;
    QTest::newRow("tax code becomes nullable") << "CONVERSAO DE IMPOSTOS.CODCFOP" << 1;
    QTest::newRow("new table: cfops default") << "CONVERSAO DE CFOPS.IDNATOP" << 1;
  }
  void passosQueRodaram()
  {
    QFETCH(QString, passo);
    QTEST(VezesQueRodou(fStatusPrimeira, passo), "vezes");
  }

  // A second build finds nothing old: no step changes the schema or any row. Only the rename of
  // the old payment-code column tries again and meets the existing column, as each build will.
  void segundaConstrucaoNaoMudaNada()
  {
    const QString catalogo = Catalogo(Con());
    const QString dados = Dados(Con());
    fStatus.clear();
    ConstruirSchema(fDb.Nome(), true);
    QCOMPARE(PassosDeAtualizacao(fStatus),
             QStringList{QStringLiteral("Manutenção extra 1 de 1(CONVERSAO DE VENDAS.CODTIPOPG)")});
    QCOMPARE(Catalogo(Con()), catalogo);
    QCOMPARE(Dados(Con()), dados);
  }
};

VZ_TEST(TstAtualizacaoBancoAntigo)

// An old database whose last upgrade stopped halfway through the composition conversion and the
// payment-type key, and that never had the log of sale items: the next build finishes the work.
class TstAtualizacaoRetomada : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  QSqlDatabase &Con() { return fDb.Conexao(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    DialogosRoteiro::Instalar();
    fDb.Criar();
    CarregarSql(Con(), QStringLiteral("BancoAntigo.sql"));
  }
  void cleanupTestCase()
  {
    DialogosRoteiro::Desinstalar();
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
  }

  void construcaoTerminaOQueParou()
  {
    // What the interrupted build had done: everything but the update of the composition rows,
    // and the first of the payment-type statements.
    for (const char *sql :
         {"DROP TABLE itens_vendas_log",
          "ALTER TABLE itens_composicao DROP FOREIGN KEY FK_itens_composicao_itens, DROP INDEX FK_itens_composicao_itens",
          "ALTER TABLE itens_composicao ADD COLUMN idMovimentacaoItem BIGINT(20) UNSIGNED NOT NULL AFTER idMovimentacao",
          "ALTER TABLE itens DROP FOREIGN KEY FK_itens_movimentacao",
          "ALTER TABLE itens ADD COLUMN idMovimentacaoItem BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT FIRST, "
          "DROP PRIMARY KEY, ADD PRIMARY KEY (idMovimentacaoItem)",
          "ALTER TABLE itens ADD INDEX Index_itens_temp (idMovimentacao, idItem)",
          "ALTER TABLE itens_composicao ADD INDEX Index_itensComposicao_temp (idMovimentacao, idItem)",
          "ALTER TABLE contas DROP FOREIGN KEY FK_contas_tipoPg"})
      QVERIFY(Executar(Con(), QString::fromLatin1(sql)));
    Con().commit();

    ConstruirSchema(fDb.Nome(), false);

    QCOMPARE(Consulta(Con(), "SELECT ic.idItemComposicao, i.idMovimentacao, i.idItem FROM itens_composicao ic "
                           "JOIN itens i ON i.idMovimentacaoItem = ic.idMovimentacaoItem ORDER BY 1"),
             QStringLiteral("1:10:2|2:11:1|3:10:1"));
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                           "AND INDEX_NAME IN ('Index_itens_temp', 'Index_itensComposicao_temp')"),
             QStringLiteral("0"));
    QCOMPARE(Consulta(Con(), "SELECT idVendaItem, idVenda, idItem FROM itens_vendas ORDER BY 1"),
             QStringLiteral("1:1:1|2:1:2|3:2:1"));
    QCOMPARE(Consulta(Con(), "SELECT idTipoPg, codTipoPg FROM tipo_pg ORDER BY 1"),
             QStringLiteral("1:01|2:03|3:99"));
    QCOMPARE(Consulta(Con(), "SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS "
                           "WHERE CONSTRAINT_SCHEMA = DATABASE() AND REFERENCED_TABLE_NAME = 'tipo_pg'"),
             QStringLiteral("4"));
  }
};

VZ_TEST(TstAtualizacaoRetomada)

// A new database: the key steps find no old key and skip; three conversions act at once, because
// the definitions still create those columns in their old form.
class TstAtualizacaoBancoNovo : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QStringList fStatus;

  QSqlDatabase &Con() { return fDb.Conexao(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    DialogosRoteiro::Instalar();
    SetLabelStatus([this](const QString &texto) { fStatus << texto; });
    fDb.Criar();
    ConstruirSchema(fDb.Nome(), false);
  }
  void cleanupTestCase()
  {
    SetLabelStatus(static_cast<QObject *>(nullptr));
    DialogosRoteiro::Desinstalar();
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
  }

  void soAsTresConversoes()
  {
    QCOMPARE(PassosDeAtualizacao(fStatus),
             (QStringList{QStringLiteral("Manutenção extra 1 de 1(CONVERSAO DE CFOPS.IDNATOP)"),
                          QStringLiteral("Manutenção extra 1 de 1(CONVERSAO DE ENTREGA_ITENS.NOME)"),
                          QStringLiteral("Manutenção extra 1 de 1(CONVERSAO DE PRODUTOS_TAMANHO.VALOR)")}));
    QCOMPARE(Consulta(Con(), QString::fromLatin1(kColuna).arg(u"entrega_itens", u"nome")),
             QStringLiteral("varchar(60):YES:NULL::utf8mb4:"));
    QCOMPARE(Consulta(Con(), QString::fromLatin1(kColuna).arg(u"cfops", u"idNatOp")),
             QStringLiteral("int(10) unsigned:YES:NULL::NULL:"));
    QCOMPARE(Consulta(Con(), QString::fromLatin1(kColuna).arg(u"produtos_tamanho", u"valor")),
             QStringLiteral("decimal(10,4):YES:0.0000::NULL:"));
  }
};

VZ_TEST(TstAtualizacaoBancoNovo)
#include "tst_AtualizacaoSchema.moc"
