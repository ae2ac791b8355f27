#include "support/ApoioDados.h"
#include "support/ApoioReferencia.h"
#include "support/ApoioSchema.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "schema/DadosReferencia.h"
#include "stock/RegrasProduto.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

// The reference tables shipped with the programs: what the first start of a new database gets,
// and how later starts, a second station and a server with its own reference schema treat them.
class TstDadosReferencia : public QObject
{
  Q_OBJECT

  vztest::TestDb fDb;
  QSqlDatabase fTrava;
  QSqlDatabase &Con() { return fDb.Conexao(); }

  static QString Pasta() { return PastaDadosPrograma() + QStringLiteral("referencia/"); }
  static int LinhasDoArquivo(const QString &tabela)
  {
    return int(LerArquivoReferencia(Pasta() + tabela + QStringLiteral(".tsv")).Linhas.size());
  }
  static QStringList Tabelas()
  {
    QStringList r;
    for (const TTabelaReferencia &t : TabelasReferencia())
      r << QString::fromLatin1(t.Tabela);
    return r;
  }
  // Each table as many rows as its file has: nothing missing, nothing twice.
  QString Diferencas()
  {
    QStringList r;
    for (const QString &t : Tabelas()) {
      const int n = Linhas(Con(), u"SELECT COUNT(*) FROM " + t).toInt();
      if (n != LinhasDoArquivo(t))
        r << t + u' ' + QString::number(n);
    }
    Con().rollback();
    return r.join(u", ");
  }
  void Esvaziar()
  {
    for (const QString &t : Tabelas())
      Executar(Con(), u"DELETE FROM " + t);
    Executar(Con(), "DELETE FROM configuracoes WHERE grupo = 'REFERENCIA'");
    Con().commit();
  }
  QString Carregar(QSqlDatabase &c, const QString &pasta = QString())
  {
    try {
      CarregarDadosReferencia(c, pasta);
      c.commit();
      return QString();
    } catch (const std::exception &e) {
      c.rollback();
      return ExceptionMessage(e);
    }
  }

  QSet<QString> Conjunto(const QString &sql)
  {
    QSet<QString> r;
    const QString linhas = Linhas(Con(), sql);
    Con().rollback();
    for (const QString &l : linhas.split(u'|', Qt::SkipEmptyParts))
      r.insert(l);
    return r;
  }
  static QString Faltam(const QSet<QString> &fonte, const QSet<QString> &banco)
  {
    QStringList f = (fonte - banco).values();
    f.sort();
    return QStringLiteral("%1 faltam: ").arg(f.size()) + f.mid(0, 5).join(u", ");
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY2(!PastaDadosPrograma().isEmpty(), "pasta data/referencia não encontrada");
    fDb.Criar();
    ConstruirSchema(fDb.Nome(), false);
    // The server-wide reference schema gets a name of this test's own: other tests build their
    // databases on the same server at the same time.
    DefinirEsquemaBaseSistema(fDb.Nome() + QStringLiteral("_base"));
    fTrava = AbrirConexao(vztest::TestDb::Parametros(fDb.Nome()));
    TDefVRZM::InserirRegistros(Con());
    Con().commit();
  }
  void cleanupTestCase()
  {
    if (!vztest::TestDb::Disponivel())
      return;
    if (fTrava.isOpen())
      FecharConexao(fTrava);
    DefinirEsquemaBaseSistema(QString());
    fDb.Apagar();
  }

  void primeiraPartidaEncheTodas()
  {
    QCOMPARE(Diferencas(), QString());
    for (const QString &t : Tabelas())
      QVERIFY2(LinhasDoArquivo(t) > 0, qPrintable(t));
    // The rows the build itself writes are part of the public tables and keep their values.
    QCOMPARE(Linhas(Con(), "SELECT uf, cidade FROM cidades WHERE codCidade = '9999999'"), QStringLiteral("EX:EXTERIOR"));
    QCOMPARE(Linhas(Con(), "SELECT idNatOp, estoque FROM cfops WHERE codCfop = '5102'"), QStringLiteral("2:0"));
    Con().rollback();
  }

  // The shipped tables are the whole public tables: every code of the source is in the new
  // database, and nothing else but the codes newer than the source's snapshot.
  void tabelasFiscaisCompletas_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("novos");
    QTest::newRow("NCM") << "ncm.tsv" << "codigo" << "SELECT codNcm FROM ncm" << 0;
    QTest::newRow("CFOP") << "cfop.tsv" << "codigo" << "SELECT codCfop FROM cfops" << 0;
    QTest::newRow("CEST") << "cest.tsv" << "cest" << "SELECT DISTINCT codCest FROM cest" << 0;
    QTest::newRow("CNAE") << "cnae.tsv" << "codigo_formatado" << "SELECT LPAD(idCnae, 7, '0') FROM cnaes" << 0;
    // 16.02 came after the source's snapshot (LC 183/2021).
    QTest::newRow("LC 116") << "lc116.tsv" << "codigo" << "SELECT codServico FROM cps" << 1;
    QTest::newRow("países") << "paises.tsv" << "codigo_bacen" << "SELECT codPais FROM paises" << 0;
  }
  void tabelasFiscaisCompletas()
  {
    if (PastaTabelasFiscais().isEmpty())
      QSKIP("Sem as tabelas fiscais públicas nesta máquina.");
    QFETCH(QString, arquivo);
    QFETCH(QString, coluna);
    QFETCH(QString, sql);
    QFETCH(int, novos);
    QSet<QString> fonte;
    for (const auto &linha : LerTabelaFiscal(arquivo)) {
      QString codigo = linha.value(coluna);
      if (arquivo == u"cnae.tsv")
        codigo.remove(u'-').remove(u'/');
      if (arquivo == u"lc116.tsv") {
        // Items only group the subitems; a service is coded by its subitem without the dot.
        if (linha.value(QStringLiteral("nivel")) != u"subitem")
          continue;
        codigo = codigo.section(u'.', 0, 0).rightJustified(2, u'0') + codigo.section(u'.', 1);
      }
      fonte.insert(codigo);
    }
    QVERIFY(!fonte.isEmpty());
    const QSet<QString> banco = Conjunto(sql);
    QVERIFY2(fonte.size() + novos == banco.size() && (fonte - banco).isEmpty(), qPrintable(Faltam(fonte, banco)));
  }

  // An expired NCM code stays in the table, readable, marked out of force; the codes in force are
  // the others.
  void ncmExpiradosLegiveis()
  {
    if (PastaTabelasFiscais().isEmpty())
      QSKIP("Sem as tabelas fiscais públicas nesta máquina.");
    QHash<QString, bool> vigente;
    for (const auto &linha : LerTabelaFiscal(QStringLiteral("ncm.tsv")))
      vigente[linha.value(QStringLiteral("codigo"))] |= linha.value(QStringLiteral("vigente")) == u"1";
    QSet<QString> expirados;
    for (auto it = vigente.cbegin(); it != vigente.cend(); ++it)
      if (!it.value())
        expirados.insert(it.key());
    QVERIFY(!expirados.isEmpty());
    QCOMPARE(Conjunto("SELECT codNcm FROM ncm WHERE vigente = 'N'"), expirados);
    QCOMPARE(Conjunto("SELECT COUNT(*) FROM ncm WHERE descricao IS NULL OR descricao = ''"), QSet<QString>{"0"});
    // 0305.10.00 (fish meal fit for human food) left the table and is still read.
    QVERIFY(expirados.contains(QStringLiteral("03051000")));
    QVERIFY(Linhas(Con(), "SELECT descricao FROM ncm WHERE codNcm = '03051000'").contains(QStringLiteral("Farinhas")));
    Con().rollback();
  }

  // A CEST covers the NCM codes and headings its annex lists, each a row of its own.
  void cestComSuasNcm()
  {
    if (PastaTabelasFiscais().isEmpty())
      QSKIP("Sem as tabelas fiscais públicas nesta máquina.");
    QSet<QString> pares;
    for (const auto &linha : LerTabelaFiscal(QStringLiteral("cest.tsv")))
      for (const QString &ncm : linha.value(QStringLiteral("ncms")).split(u',', Qt::SkipEmptyParts))
        pares.insert(ncm.trimmed() + u':' + linha.value(QStringLiteral("cest")));
    QCOMPARE(Conjunto("SELECT codNcm, codCest FROM cest WHERE codNcm <> ''"), pares);
    // Plastic tubes (0100200) cover heading 3917 as a whole: a product of 3917.21.00 finds its CEST
    // through the heading, one of another heading finds none.
    QVERIFY(pares.contains(QStringLiteral("3917:0100200")));
    const auto casa = [this](const QString &ncm) {
      uRegrasProduto::TDadosValidacao d;
      d.Ncm = ncm;
      uRegrasProduto::ConsultarCest(Con(), d);
      return d.CestCasaNcm;
    };
    QVERIFY(casa(QStringLiteral("39172100")));
    QVERIFY(!casa(QStringLiteral("01012100")));
  }

  // Every cash account the first-run settings name exists, of the kind the settings screen lists
  // for that setting, under summary accounts down from its first level.
  void contasDosAjustesIniciais_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("tipoLancamento");
    QTest::addColumn<int>("transferencia");
    QTest::newRow("venda") << "CodContasCaixaVenda" << "C" << 0;
    QTest::newRow("batimento entrada") << "CodContasCaixaBatEntrada" << "C" << 0;
    QTest::newRow("frete") << "CodContaCaixaFrete" << "D" << 0;
    QTest::newRow("comissão terceiros") << "CodContaCaixaComissaoTerceiros" << "D" << 0;
    QTest::newRow("RT") << "CodContasCaixaRt" << "D" << 0;
    QTest::newRow("estorno") << "CodContaCaixaEstorno" << "D" << 0;
    QTest::newRow("taxa cartão") << "CodContasCaixaTaxaCartao" << "D" << 0;
    QTest::newRow("batimento saída") << "CodContasCaixaBatSaida" << "D" << 0;
    QTest::newRow("suprimento") << "CodContasCaixaSuprimento" << "C" << 1;
    QTest::newRow("sangria") << "CodContasCaixaSangria" << "D" << 1;
  }
  void contasDosAjustesIniciais()
  {
    QFETCH(QString, chave);
    const QString codigo = GetConfig(QStringLiteral("INFOGERAL"), chave, QString(), Con()).toString();
    QVERIFY(!codigo.isEmpty());
    QFETCH(QString, tipoLancamento);
    QFETCH(int, transferencia);
    QCOMPARE(Linhas(Con(), u"SELECT tipo, tipoLancamento, tpTransferencia FROM contas_caixa WHERE codContasCaixa = '" +
                               codigo + u'\''),
             QStringLiteral("L:%1:%2").arg(tipoLancamento).arg(transferencia));
    for (QString pai = codigo.section(u'.', 0, -2); !pai.isEmpty(); pai = pai.section(u'.', 0, -2))
      QCOMPARE(Linhas(Con(), u"SELECT tipo FROM contas_caixa WHERE codContasCaixa = '" + pai + u'\''),
               QStringLiteral("S"));
    Con().rollback();
  }

  // A new installation without a schema folder of its own validates against the shipped package.
  void schemasDaInstalacao()
  {
    if (QDir(PastaPrograma() + QStringLiteral("Schemas")).exists())
      QSKIP("A pasta do programa tem Schemas próprios.");
    Executar(Con(), "DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'NFE')");
    Con().commit();
    TDefVRZM::ConfigInicial(Con());
    const QString pasta = GetConfig(QStringLiteral("NFe"), QStringLiteral("pastaSchemas"), QString(), Con()).toString();
    Con().rollback();
    QCOMPARE(pasta, PastaSchemasNFePadrao());
    QVERIFY2(QFileInfo::exists(pasta + QStringLiteral("nfe_v4.00.xsd")), qPrintable(pasta));
  }

  // Later starts add nothing twice and keep what the shop changed; a database built before the
  // data shipped gets the rows it lacks, but a chart of cash accounts of its own stays its own.
  void partidasSeguintes()
  {
    Executar(Con(), "UPDATE ncm SET descricao = 'MEU TEXTO' WHERE codNcm = '22021000'");
    Executar(Con(), "DELETE FROM cidades WHERE codCidade = '2304400'");
    Con().commit();
    QCOMPARE(Carregar(Con()), QString());
    ConstruirSchema(fDb.Nome(), false);
    QCOMPARE(Carregar(Con()), QString());
    QCOMPARE(Linhas(Con(), "SELECT COUNT(*) FROM cidades WHERE codCidade = '2304400'"), QStringLiteral("0"));

    Executar(Con(), "DELETE FROM configuracoes WHERE grupo = 'REFERENCIA'");
    Executar(Con(), "DELETE FROM contas_caixa");
    Executar(Con(), "INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento) "
                    "VALUES ('9', 'MINHA CONTA', 'L', 'C')");
    Con().commit();
    QCOMPARE(Carregar(Con()), QString());
    QCOMPARE(Linhas(Con(), "SELECT descricao FROM ncm WHERE codNcm = '22021000'"), QStringLiteral("MEU TEXTO"));
    QCOMPARE(Linhas(Con(), "SELECT uf FROM cidades WHERE codCidade = '2304400'"), QStringLiteral("CE"));
    QCOMPARE(Linhas(Con(), "SELECT codContasCaixa FROM contas_caixa"), QStringLiteral("9"));
    Executar(Con(), "DELETE FROM contas_caixa");
    Executar(Con(), "DELETE FROM configuracoes WHERE grupo = 'REFERENCIA' AND chave = 'CONTAS_CAIXA'");
    Con().commit();
    QCOMPARE(Carregar(Con()), QString());
    QCOMPARE(Diferencas(), QString());
  }

  // Two stations start on the new database at once: the second waits for the first's rows and
  // then adds none of its own.
  void duasEstacoesAoMesmoTempo()
  {
    Esvaziar();
    CarregarDadosReferencia(Con());
    std::atomic<bool> terminou{false};
    std::atomic<qint64> sessao{0};
    QString erro;
    const TParametrosConexao parametros = fDb.Parametros();
    std::thread segunda([&] {
      try {
        QSqlDatabase c = AbrirConexao(parametros);
        sessao = IdSessaoServidor(c);
        erro = Carregar(c);
        FecharConexao(c);
      } catch (const std::exception &e) {
        erro = ExceptionMessage(e);
      }
      terminou = true;
    });
    bool esperando = false;
    // Until the server shows the second station held (or it ends without having waited).
    while (!esperando && !terminou) {
      QTest::qSleep(50);
      esperando = SessaoEsperando(fTrava, sessao);
    }
    Con().commit();
    segunda.join();
    QVERIFY(esperando);
    QCOMPARE(erro, QString());
    QCOMPARE(Diferencas(), QString());
  }

  // A session lost halfway leaves nothing behind; the next start loads everything once.
  void conexaoPerdida()
  {
    Esvaziar();
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    const QString sessao = Linhas(Con(), "SELECT CONNECTION_ID()");
    Con().rollback();
    Executar(outra, u"KILL " + sessao);
    FecharConexao(outra);
    QVERIFY(Carregar(Con()).startsWith(u"A conexão com o servidor foi perdida"));
    QCOMPARE(Linhas(Con(), "SELECT COUNT(*) FROM configuracoes WHERE grupo = 'REFERENCIA'"), QStringLiteral("0"));
    Con().rollback();
    QCOMPARE(Carregar(Con()), QString());
    QCOMPARE(Diferencas(), QString());
  }

  // A damaged file stops the load with its name and line, and nothing of the load is kept; a
  // missing folder is logged and leaves the tables for the next start.
  void arquivosComDefeito_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("erro");
    QTest::newRow("campo a menos") << "paises.tsv" << QByteArray("codPais\tpais\n1058\tBRASIL\n0639\n")
                                   << "paises.tsv, linha 3: 1 campos, esperados 2.";
    QTest::newRow("colunas trocadas") << "paises.tsv" << QByteArray("pais\tcodPais\nBRASIL\t1058\n")
                                      << "paises.tsv: colunas esperadas: codPais, pais";
    QTest::newRow("pasta ausente") << QString() << QByteArray() << QString();
  }
  void arquivosComDefeito()
  {
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, erro);
    Esvaziar();
    QTemporaryDir pasta;
    QString origem = pasta.path() + QStringLiteral("/nada");
    if (!arquivo.isEmpty()) {
      origem = pasta.path();
      for (const QString &t : Tabelas())
        QVERIFY(QFile::copy(Pasta() + t + QStringLiteral(".tsv"), origem + u'/' + t + QStringLiteral(".tsv")));
      QFile f(origem + u'/' + arquivo);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(conteudo);
    }
    const QString mensagem = Carregar(Con(), origem);
    QVERIFY2(erro.isEmpty() ? mensagem.isEmpty() : mensagem.endsWith(erro), qPrintable(mensagem));
    QCOMPARE(Linhas(Con(), "SELECT (SELECT COUNT(*) FROM bancos) + (SELECT COUNT(*) FROM ncm) + "
                           "(SELECT COUNT(*) FROM configuracoes WHERE grupo = 'REFERENCIA')"),
             QStringLiteral("0"));
    Con().rollback();
    QCOMPARE(Carregar(Con()), QString());
    QCOMPARE(Diferencas(), QString());
  }

  // A server with its own reference schema keeps it as the source.
  void baseSistemaVence()
  {
    Esvaziar();
    const QString banco = fDb.Nome();
    const QString base = u'`' + EsquemaBaseSistema() + u'`';
    Executar(fTrava, u"DROP DATABASE IF EXISTS " + base);
    Executar(fTrava, u"CREATE DATABASE " + base + u" DEFAULT CHARACTER SET utf8mb4");
    for (const QString &t : Tabelas())
      Executar(fTrava, u"CREATE TABLE " + base + u'.' + t + u" LIKE `" + banco + u"`." + t);
    Executar(fTrava, u"INSERT INTO " + base + u".bancos VALUES ('999', 'BANCO DA CASA')");
    Executar(fTrava, u"INSERT INTO " + base + u".contas_caixa VALUES ('7', 'CONTA DA CASA', 'L', 'C', 'N', 0, 0)");
    fTrava.commit();
    const QString erro = Carregar(Con());
    Executar(fTrava, u"DROP DATABASE " + base);
    QCOMPARE(erro, QString());
    QCOMPARE(Linhas(Con(), "SELECT codBanco FROM bancos"), QStringLiteral("999"));
    QCOMPARE(Linhas(Con(), "SELECT codContasCaixa FROM contas_caixa"), QStringLiteral("7"));
    QCOMPARE(Linhas(Con(), "SELECT COUNT(*) FROM ncm"), QStringLiteral("0"));
    Con().rollback();
  }
};

VZ_TEST(TstDadosReferencia)
#include "tst_DadosReferencia.moc"
