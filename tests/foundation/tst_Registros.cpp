#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "platform/db/DataSet.h"
#include "schema/DB.h"
#include "schema/tables/UDefChavesReservadas.h"
#include "schema/tables/UDefConfiguracoes.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The list-query layout: line 4 the fixed WHERE, 5 the filter, 6 the default ORDER BY, 7 an added one.
QStringList LinhasLista(const QString &linha4)
{
  return {QStringLiteral("SELECT c.idCadastro, c.nome"), QStringLiteral("FROM cadastro AS c"), QString(), QString(),
          linha4, QString(), QStringLiteral("/*ORDER BY c.nome*/"), QString()};
}

QStringList Nomes(TDataSet &ds)
{
  QStringList r;
  for (ds.First(); !ds.Eof(); ds.Next())
    r << ds.FieldByName(QStringLiteral("nome")).AsString();
  return r;
}

} // namespace

class TestRegistros : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  QVariant Ler(const QString &sql)
  {
    QSqlQuery q(fDb.Conexao());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<nada>"));
  }
  int Linhas() { return Ler(QStringLiteral("SELECT COUNT(*) FROM cadastro")).toInt(); }

  // The register of table cadastro, as a screen opens it.
  std::unique_ptr<TDataSet> Cadastro()
  {
    auto ds = std::make_unique<TDataSet>(fDb.Conexao());
    ds->setObjectName(QStringLiteral("qryCadastro"));
    ds->SetSQL(QStringLiteral("SELECT *\nFROM cadastro AS c\nORDER BY c.idCadastro"));
    ds->SetUpdateTable(QStringLiteral("cadastro"));
    ds->SetKeyFields({QStringLiteral("idCadastro")});
    ds->Open();
    return ds;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
    // getId comes with the settings table and its key reservations; cadastro has the shape of the system's registers.
    TDB db;
    const TParametrosConexao p = fDb.Parametros();
    db.SetNome(fDb.Nome());
    db.SetHost(p.Host);
    db.SetPorta(p.Porta);
    db.SetUsuario(p.Usuario);
    db.SetSenha(p.Senha);
    db.AddTabela(DefConfiguracoes(fDb.Conexao()), 0, nullptr, tsTodos);
    db.AddTabela(DefChavesReservadas(), 0, nullptr, tsTodos);
    auto t = std::make_unique<TTabela>(1);
    t->SetNome(QStringLiteral("cadastro"));
    t->AddCampo(QStringLiteral("idCadastro"), tpInteger, 0, 0, QString(), true, AutoInc, true, QString());
    t->AddCampo(QStringLiteral("nome"), tpString, 60, 0, QString(), false, NaoNulo, false, QString());
    t->AddCampo(QStringLiteral("apelido"), tpString, 60, 0, QString(), false, Nulo, false, QString());
    t->AddCampo(QStringLiteral("qtde"), tpInteger, 0, 0, QStringLiteral("7"), false, NaoNulo, false, QString());
    db.AddTabela(std::move(t), 0, nullptr, tsTodos);
    db.CriarDB();
  }
  void init()
  {
    QSqlQuery q(fDb.Conexao());
    QVERIFY(q.exec("DELETE FROM cadastro"));
    QVERIFY(q.exec("INSERT INTO cadastro (idCadastro, nome, qtde) VALUES (1, 'BRUNO', 1), (2, 'ANA', 2)"));
    QVERIFY(q.exec("ALTER TABLE cadastro AUTO_INCREMENT = 40"));
    // The table starts over: so do the keys handed out for it.
    QVERIFY(q.exec("DELETE FROM chaves_reservadas"));
    fDb.Conexao().commit();
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  void preencherAutoInc_data()
  {
    QTest::addColumn<QVariant>("chave");
    QTest::addColumn<qint64>("esperada");
    QTest::newRow("temporary -1 takes getId") << QVariant(-1) << qint64(40);
    QTest::newRow("null takes getId") << QVariant() << qint64(40);
    QTest::newRow("0 kept") << QVariant(0) << qint64(0);
    QTest::newRow("given key kept") << QVariant(57) << qint64(57);
  }
  void preencherAutoInc()
  {
    QFETCH(QVariant, chave);
    QFETCH(qint64, esperada);
    DialogosRoteiro::Guarda op;
    auto ds = Cadastro();
    QCOMPARE(CampoAutoInc(*ds), QStringLiteral("idCadastro"));
    QCOMPARE(NomeTabelaSQL(*ds), QStringLiteral("cadastro"));
    ds->Append();
    ds->FieldByName(QStringLiteral("idCadastro")).SetValue(chave);
    ds->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("CARLA"));
    PreencherAutoInc(*ds);
    QCOMPARE(ds->FieldByName(QStringLiteral("idCadastro")).AsInteger(), esperada);
    QVERIFY(op->Chamadas().isEmpty());
    // The filled key is the one written (a 0 key is the server's to replace on this session).
    QVERIFY(GravarRegistro(*ds));
    const qint64 gravada = esperada == 0 ? 40 : esperada;
    QCOMPARE(Ler(QStringLiteral("SELECT idCadastro FROM cadastro WHERE nome = 'CARLA'")).toLongLong(), gravada);
  }

  void preencherAutoIncSoInsereEAvisaSemCampo()
  {
    DialogosRoteiro::Guarda op;
    auto ds = Cadastro();
    ds->Edit();
    ds->FieldByName(QStringLiteral("idCadastro")).SetValue(-1);
    PreencherAutoInc(*ds);
    QCOMPARE(ds->FieldByName(QStringLiteral("idCadastro")).AsInteger(), -1);
    ds->Cancel();

    TDataSet semChave(fDb.Conexao());
    semChave.setObjectName(QStringLiteral("qryNomes"));
    semChave.SetSQL(QStringLiteral("SELECT nome FROM cadastro"));
    semChave.Open();
    QCOMPARE(CampoAutoInc(semChave), QString());
    semChave.Append();
    PreencherAutoInc(semChave);
    QCOMPARE(op->Chamadas().size(), 1);
    QVERIFY2(op->Ultima().texto.startsWith(QStringLiteral("Provavelmene falta um campo autoInc\r")),
             qPrintable(op->Ultima().texto));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("qryNomes"));
    QCOMPARE(op->Ultima().estilo, 16);
    semChave.Cancel();

    // A key the program fills by itself: an auto-increment key field with no generation by the server.
    semChave.FieldByName(QStringLiteral("nome")).SetAutoInc(true);
    semChave.FieldByName(QStringLiteral("nome")).SetAutoGenerateValue(TAutoRefreshFlag::arNone);
    QCOMPARE(CampoAutoInc(semChave), QString());
    semChave.SetKeyFields({QStringLiteral("nome")});
    QCOMPARE(CampoAutoInc(semChave), QStringLiteral("nome"));
  }

  void gravarRegistro_data()
  {
    QTest::addColumn<QVariant>("nome");
    QTest::addColumn<QVariant>("chave");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<bool>("gravou");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("linhas");
    QTest::newRow("empty text is a value") << QVariant(QString("")) << QVariant() << QString() << true << QString()
                                           << QString() << 3;
    QTest::newRow("null required refused") << QVariant() << QVariant() << QString() << false
                                           << QStringLiteral("O campo nome está vazio!")
                                           << QStringLiteral("Ação cancelada") << 2;
    QTest::newRow("label names the field") << QVariant() << QVariant() << QStringLiteral("Nome do cliente") << false
                                           << QStringLiteral("O campo Nome do cliente está vazio!")
                                           << QStringLiteral("Ação cancelada") << 2;
    QTest::newRow("duplicate key") << QVariant(QStringLiteral("DORA")) << QVariant(1) << QString() << false
                                   << QStringLiteral("Já existe um registro com esse código.")
                                   << QStringLiteral("Registro") << 2;
  }
  void gravarRegistro()
  {
    QFETCH(QVariant, nome);
    QFETCH(QVariant, chave);
    QFETCH(QString, rotulo);
    QFETCH(bool, gravou);
    QFETCH(QString, mensagem);
    QFETCH(QString, titulo);
    QFETCH(int, linhas);
    DialogosRoteiro::Guarda op;
    auto ds = Cadastro();
    if (!rotulo.isEmpty())
      ds->FieldByName(QStringLiteral("nome")).SetDisplayLabel(rotulo);
    ds->Append();
    // Key, nullable apelido and qtde (which has a default) are left null unless given.
    if (!chave.isNull())
      ds->FieldByName(QStringLiteral("idCadastro")).SetValue(chave);
    ds->FieldByName(QStringLiteral("nome")).SetValue(nome);
    QCOMPARE(GravarRegistro(*ds), gravou);
    QCOMPARE(Linhas(), linhas);
    if (gravou) {
      QVERIFY(op->Chamadas().isEmpty());
      QCOMPARE(ds->State(), TDataSetState::dsBrowse);
      QCOMPARE(Ler(QStringLiteral("SELECT CONCAT('[', nome, ']', qtde) FROM cadastro WHERE idCadastro = 40")).toString(),
               QStringLiteral("[]7"));
    } else {
      QCOMPARE(op->Chamadas().size(), 1);
      QCOMPARE(op->Ultima().texto, mensagem);
      QCOMPARE(op->Ultima().titulo, titulo);
      QCOMPARE(op->Ultima().estilo, 16);
      // The row stays in the editor for the operator to mend.
      QCOMPARE(ds->State(), TDataSetState::dsInsert);
    }
  }

  void gravarRegistroForaDeEdicaoEOutroErro()
  {
    DialogosRoteiro::Guarda op;
    auto ds = Cadastro();
    QVERIFY(GravarRegistro(*ds));
    ds->BeforePost = [](TDataSet &) { throw EDatabaseError(QStringLiteral("Lock wait timeout exceeded")); };
    ds->Edit();
    ds->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("BIA"));
    try {
      GravarRegistro(*ds);
      QFAIL("the error should have been raised");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), QStringLiteral("Erro em sttSalvar.\rLock wait timeout exceeded"));
    }
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(Ler(QStringLiteral("SELECT nome FROM cadastro WHERE idCadastro = 1")).toString(), QStringLiteral("BRUNO"));
  }

  void apagarRegistro_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("linhas");
    QTest::newRow("no deletes nothing") << int(IDNO) << 2;
    QTest::newRow("yes deletes") << int(IDYES) << 1;
  }
  void apagarRegistro()
  {
    QFETCH(int, resposta);
    QFETCH(int, linhas);
    DialogosRoteiro::Guarda op;
    auto ds = Cadastro();
    op->Responder(resposta);
    QVERIFY(ApagarRegistro(*ds));
    QCOMPARE(op->Ultima().texto, QStringLiteral("Deseja apagar o registro atual?"));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Apagar registro"));
    QCOMPARE(op->Ultima().estilo, 36);
    QCOMPARE(Linhas(), linhas);
    QCOMPARE(ds->RecordCount(), linhas);
    QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM cadastro WHERE idCadastro = 2")).toInt(), 1);
  }

  void apagarRegistroSemLinhasOuComErro()
  {
    DialogosRoteiro::Guarda op;
    auto ds = Cadastro();
    ds->SetSQL(QStringLiteral("SELECT * FROM cadastro WHERE idCadastro < 0"));
    ds->Open();
    QVERIFY(!ApagarRegistro(*ds));
    QCOMPARE(op->Ultima().texto, QStringLiteral("A tabela não possui registros."));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Aviso"));
    QCOMPARE(op->Ultima().estilo, 16);

    // A delete the dataset cannot do (no key to find the row) gives false and deletes nothing.
    ds->SetSQL(QStringLiteral("SELECT * FROM cadastro"));
    ds->SetKeyFields({});
    ds->Open();
    op->Responder(int(IDYES));
    QVERIFY(!ApagarRegistro(*ds));
    QCOMPARE(Linhas(), 2);
  }

  void sqlAddWhere_data()
  {
    QTest::addColumn<QString>("linha4");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QString>("linha5");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("fixed WHERE: AND") << QStringLiteral("WHERE c.qtde >= :minimo") << QStringLiteral("c.nome = 'ANA'")
                                      << QStringLiteral("AND c.nome = 'ANA'") << QStringList{QStringLiteral("ANA")};
    QTest::newRow("no fixed WHERE: WHERE") << QString() << QStringLiteral("c.qtde = 1")
                                           << QStringLiteral("WHERE c.qtde = 1") << QStringList{QStringLiteral("BRUNO")};
  }
  void sqlAddWhere()
  {
    QFETCH(QString, linha4);
    QFETCH(QString, condicao);
    QFETCH(QString, linha5);
    QFETCH(QStringList, nomes);
    TDataSet ds(fDb.Conexao());
    ds.SetSQLLines(LinhasLista(linha4));
    ds.SetParam(QStringLiteral("minimo"), 0);
    ds.Open();
    SQLAddWhere(ds, condicao, true);
    QVERIFY(ds.Active());
    QCOMPARE(ds.SQLLines().value(5), linha5);
    QCOMPARE(ds.SQLLines().value(4), linha4);
    QCOMPARE(Nomes(ds), nomes);

    SQLAddWhere(ds, QStringLiteral("c.idCadastro = 2"), false);
    QVERIFY(!ds.Active());
  }

  // A filter the server refuses: the operator is told, and the list stays as it was (filter, rows
  // and current record), never silently unfiltered.
  void sqlAddWhereComErroMantemALista()
  {
    DialogosRoteiro::Guarda op;
    TDataSet ds(fDb.Conexao());
    ds.SetSQLLines(LinhasLista(QString()));
    ds.Open();
    SQLAddWhere(ds, QStringLiteral("c.qtde >= 1"), true);
    ds.Last();
    QVERIFY(op->Chamadas().isEmpty());

    QVERIFY(QSqlQuery(fDb.Conexao()).exec("INSERT INTO cadastro (idCadastro, nome, qtde) VALUES (3, 'CAIO', 0)"));
    fDb.Conexao().commit();
    SQLAddWhere(ds, QStringLiteral("nao_existe = 1"), true);
    QCOMPARE(op->Chamadas().size(), 1);
    QVERIFY2(op->Ultima().texto.startsWith(QStringLiteral("Não foi possível aplicar o filtro.\r")),
             qPrintable(op->Ultima().texto));
    QVERIFY2(op->Ultima().texto.contains(QStringLiteral("nao_existe")), qPrintable(op->Ultima().texto));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Filtro"));
    QCOMPARE(op->Ultima().estilo, 16);
    QVERIFY(ds.Active());
    QCOMPARE(ds.SQLLines().value(5), QStringLiteral("WHERE c.qtde >= 1"));
    QCOMPARE(ds.RecNo(), 2);
    QCOMPARE(Nomes(ds), (QStringList{QStringLiteral("BRUNO"), QStringLiteral("ANA")}));
  }

  void sqlLimparFiltros()
  {
    TDataSet ds(fDb.Conexao());
    QStringList linhas = LinhasLista(QString());
    linhas[5] = QStringLiteral("WHERE c.qtde = 1");
    linhas[7] = QStringLiteral("ORDER BY c.nome DESC");
    ds.SetSQLLines(linhas);
    ds.Open();
    SQLRemoveWhere(ds, true);
    QCOMPARE(Nomes(ds), (QStringList{QStringLiteral("BRUNO"), QStringLiteral("ANA")}));
    SQLLimparFiltros(ds);
    QVERIFY(!ds.Active());
    QCOMPARE(ds.SQLLines().mid(4), (QStringList{QString(), QString(), QStringLiteral("ORDER BY c.nome"), QString()}));
    ds.Open();
    QCOMPARE(Nomes(ds), (QStringList{QStringLiteral("ANA"), QStringLiteral("BRUNO")}));

    ds.SetSQLLines({QStringLiteral("SELECT nao_existe FROM cadastro")});
    try {
      SQLRemoveWhere(ds, true);
      QFAIL("the error should have been raised");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(QStringLiteral("SQLRemoveWhere\r")), qPrintable(e.Message()));
    }
  }
};

VZ_TEST(TestRegistros)
#include "tst_Registros.moc"
