/*
 * Runs the data module's datasets against a real database holding the whole schema, with a second
 * connection playing another station. Tests usually write and commit fixture rows through that
 * connection, open the module's datasets and compare what they show; the posting tests then read
 * the tables back through it. The module, the database and the second connection are created once
 * and shared, so each test deletes the rows it depends on, and the log, the violation counter and
 * the open datasets are reset around every test.
 */
#include "core/Clock.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioDM1.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vztest::TestDb;

// The data module's shared queries on the whole schema: their statements, calculated fields,
// master-detail links, and the posts that meet a second station.
class TestDatasetsCompartilhados : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  TestDb fDb;
  std::unique_ptr<TDM1> fDM;
  QSqlDatabase fOutra; // a second station

  // Returns today's post-error log, one string per entry. A file that cannot be opened, as when
  // nothing was logged, gives an empty list, and skipping empty parts drops the piece after the
  // last line break, so the size equals the number of entries.
  QStringList LinhasPostError()
  {
    QFile f(ArquivoPostError(vz::Today()));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  // Collects one column as text in row order. It leaves the dataset at its end, so a caller that
  // needs a current row afterwards must call First() again.
  QStringList Coluna(TDataSet &ds, const QString &campo)
  {
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next())
      r << ds.FieldByName(campo).AsString();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    // Set before the module is created, so that whatever reads VZ_HOME from then on gets the
    // temporary directory, which is removed with this object.
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    fDM = DM1NoBanco(fDb.Parametros());
    // The foreign key setting below belongs to this session alone; the module's own session keeps
    // its checks.
    fOutra = AbrirConexao(fDb.Parametros());
    // Fixture rows stand alone: the rows they would point to are beside the point.
    Executar(fOutra, QStringLiteral("SET foreign_key_checks = 0"));
  }
  void cleanupTestCase()
  {
    fDM.reset();
    FecharConexao(fOutra);
  }
  void init()
  {
    // Starts each test, and each data row, with no log and a zero counter, so the numbers checked
    // later come from that test alone.
    QFile::remove(ArquivoPostError(vz::Today()));
    fDM->PrimaryViolationCount = 0;
  }
  void cleanup()
  {
    // Runs after a failed test too, so a dataset left open or in the middle of an insert does not
    // reach the next one.
    for (TDataSet *ds : fDM->Consultas())
      ds->Close();
    DialogosRoteiro::Desinstalar();
  }

  void todasAbremNoSchema()
  {
    // Adding or removing a shared query means changing this number.
    QCOMPARE(fDM->Consultas().size(), 61);
    for (TDataSet *ds : fDM->Consultas()) {
      try {
        ds->Open();
      } catch (const std::exception &e) {
        QFAIL(qPrintable(ds->objectName() + QStringLiteral(": ") + ExceptionMessage(e)));
      }
      QVERIFY2(ds->Active(), qPrintable(ds->objectName()));
    }
    // Blank lines are compared as well, so the position of each clause is part of the check: ORDER
    // BY sits at index 6 here and at index 7 in zqSetores.
    QCOMPARE(fDM->Consulta(QStringLiteral("zqNatOp"))->SQLLines(),
             QStringList({"SELECT *", "", "FROM nat_op", "", "", "", "ORDER BY idNatOp", ""}));
    QCOMPARE(fDM->zqSetores->SQLLines().at(7), QStringLiteral("ORDER BY idSetor"));
    QCOMPARE(fDM->zqItensVendas->SQLLines().at(4), QStringLiteral("WHERE i.idVenda = :idVenda"));
  }

  void qmcMesasAntesDeContas()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM qmc"));
    // The ids run against the expected order. Type 0 (MESA) comes before type 1 (CONTA), and codes
    // sort as numbers, so 2 precedes 10, which a text sort would reverse. Type 7 has no name and
    // shows an empty TipoStr.
    Executar(fOutra, QStringLiteral("INSERT INTO qmc (idQmc, tipo, codMesaConta) VALUES "
                                    "(1, 1, '2'), (2, 0, '10'), (3, 0, '2'), (4, 7, '1')"));
    // The module reads through another session, which sees these rows only after the commit.
    fOutra.commit();
    fDM->zqQmc->Open();
    QCOMPARE(Coluna(*fDM->zqQmc, QStringLiteral("codMesaConta")), QStringList({"2", "10", "2", "1"}));
    QCOMPARE(Coluna(*fDM->zqQmc, QStringLiteral("TipoStr")), QStringList({"MESA", "MESA", "CONTA", ""}));
  }

  void contatosDaConta_data()
  {
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("cel");
    QTest::addColumn<QString>("contatos");
    QTest::newRow("tel only") << "3222-1000" << "NULL" << "3222-1000";
    QTest::newRow("both") << "3222-1000" << "99999-0000" << "3222-1000 / 99999-0000";
    // An empty phone counts as missing just as NULL does: the separator appears only when both
    // numbers are present.
    QTest::newRow("cel only") << "" << "99999-0000" << "99999-0000";
    QTest::newRow("neither") << "NULL" << "NULL" << "";
  }
  void contatosDaConta()
  {
    QFETCH(QString, tel);
    QFETCH(QString, cel);
    QFETCH(QString, contatos);
    // Turns the table's word NULL into an SQL NULL by leaving it unquoted; other values, the empty
    // one included, become quoted strings.
    const auto lit = [](const QString &v) { return v == QLatin1String("NULL") ? v : u'\'' + v + u'\''; };
    Executar(fOutra, QStringLiteral("DELETE FROM contas"));
    Executar(fOutra, QStringLiteral("DELETE FROM pessoas WHERE idPessoa = 77"));
    Executar(fOutra, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tel, cel) VALUES (77, 'JOAO', ") + lit(tel) +
                         QStringLiteral(", ") + lit(cel) + u')');
    Executar(fOutra, QStringLiteral("INSERT INTO contas (idConta, idPessoa, parcela, qtdeParcelas, valor, valDesconto, "
                                    "valJuros, valMulta, valTaxa) VALUES (5, 77, 2, 12, 100.5, 10, 1.25, 2, 0.5)"));
    fOutra.commit();
    fDM->zqContas->Open();
    QCOMPARE(fDM->zqContas->FieldByName(QStringLiteral("Contatos")).AsString(), contatos);
    QCOMPARE(fDM->zqContas->FieldByName(QStringLiteral("Parcelas")).AsString(), QStringLiteral("002 / 012"));
    // The discount is subtracted and the charges are added: 100.5 - 10 + 1.25 + 2 + 0.5 = 94.25.
    QCOMPARE(fDM->zqContas->FieldByName(QStringLiteral("Total")).AsCurrency(), Currency::Parse(QStringLiteral("94.25")));
    QCOMPARE(fDM->zqContas->FieldByName(QStringLiteral("Nome")).AsString(), QStringLiteral("JOAO"));
  }

  void detalheSegueMestre()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM itens_vendas"));
    Executar(fOutra, QStringLiteral("DELETE FROM vendas"));
    Executar(fOutra, QStringLiteral("INSERT INTO vendas (idVenda, status) VALUES (1, 'f'), (2, 'X')"));
    Executar(fOutra, QStringLiteral("INSERT INTO itens_vendas (idVendaItem, idVenda, idItem, idProduto, nome, qtde, valUn, "
                                    "vComissao3, pesoBruto, pesoLiquido, qtdeM2, alturaM2, larguraM2) VALUES "
                                    "(1, 1, 1, 7, 'PIZZA', 2, 10, 1.5, 0.5, 0.25, 1, 2, 3), "
                                    "(2, 2, 1, 8, 'SUCO', 1, 5, 0, 0, 0, 0, 0, 0)"));
    fOutra.commit();
    fDM->zqVendas->Open();
    // The lower-case 'f' is recognised as finished, while the unknown 'X' gives an empty name and
    // no error.
    QCOMPARE(Coluna(*fDM->zqVendas, QStringLiteral("nomeStatus")), QStringList({"Finalizado", ""}));
    // Coluna left the master at its end; the detail needs sale 1 as the current row before it
    // opens.
    fDM->zqVendas->First();
    fDM->zqItensVendas->Open();
    TDataSet &i = *fDM->zqItensVendas;
    QCOMPARE(i.RecordCount(), 1);
    QCOMPARE(i.FieldByName(QStringLiteral("CodDescProd")).AsString(), QStringLiteral("7-PIZZA"));
    // The commission is added per unit and not divided by the quantity: 10 + 1.5 = 11.5, although
    // two units were sold.
    QCOMPARE(i.FieldByName(QStringLiteral("vUnComissao3")).AsCurrency(), Currency::Parse(QStringLiteral("11.5")));
    QCOMPARE(i.FieldByName(QStringLiteral("M2")).AsString(), QStringLiteral("1 X 2 X 3"));
    // The total weight is quantity times unit weight: 2 x 0.5 = 1.
    QCOMPARE(i.FieldByName(QStringLiteral("pesoBrutoTotal")).AsCurrency(), Currency::FromInt(1));
    // Moving the master is enough: the detail now shows the item of sale 2 without being reopened
    // here.
    fDM->zqVendas->Next();
    QCOMPARE(Coluna(i, QStringLiteral("nome")), QStringList({"SUCO"}));
  }

  void criaUpdateSQLAlargaPeloRotulo()
  {
    TDataSet &ds = *fDM->zqMarcas;
    ds.SetFieldDefLabel(QStringLiteral("descricao"), QStringLiteral("Descrição XY"));
    // The label has 12 characters, so the width of 8 must grow to 12. The 15-character label of
    // idMarca already fits in its 20, which must not shrink.
    ds.SetFieldDefWidth(QStringLiteral("descricao"), 8);
    ds.SetFieldDefLabel(QStringLiteral("idMarca"), QStringLiteral("Código da marca"));
    ds.SetFieldDefWidth(QStringLiteral("idMarca"), 20);
    fDM->zqCidades->SetFieldDefLabel(QStringLiteral("cidade"), QStringLiteral("Nome da cidade"));
    fDM->zqCidades->SetFieldDefVisible(QStringLiteral("cidade"), false);
    fDM->CriaUpdateSQL();
    QCOMPARE(ds.FieldDefWidth(QStringLiteral("descricao")), 12);
    QCOMPARE(ds.FieldDefWidth(QStringLiteral("idMarca")), 20);
    // A hidden field stays at width 0 however long its label is.
    QCOMPARE(fDM->zqCidades->FieldDefWidth(QStringLiteral("cidade")), 0);
    ds.Open();
    // The widened definition must also reach the field object that exists once the dataset is
    // open.
    QCOMPARE(ds.FieldByName(QStringLiteral("descricao")).DisplayWidth(), 12);
  }

  void chaveTomadaPorOutraEstacao()
  {
    DialogosRoteiro::Guarda op;
    Executar(fOutra, QStringLiteral("DELETE FROM marcas"));
    fOutra.commit();
    TDataSet &ds = *fDM->zqMarcas;
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("MINHA"));
    // Both stations read the same next key; the other one writes first.
    const qint64 chave = GetId(fOutra, QStringLiteral("marcas"));
    // Setting the key by hand reproduces the race: the value was free when read, and the other
    // station takes it before the post.
    ds.FieldByName(QStringLiteral("idMarca")).SetAsInteger(chave);
    Executar(fOutra, QStringLiteral("INSERT INTO marcas (idMarca, descricao) VALUES (%1, 'DA OUTRA')").arg(chave));
    fOutra.commit();
    // The first try hits the duplicate key; the post then has to log it, take a fresh key and
    // write the row again, with no exception reaching the caller.
    ds.Post();
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM marcas ORDER BY idMarca")), QStringLiteral("DA OUTRA|MINHA"));
    QVERIFY(ds.FieldByName(QStringLiteral("idMarca")).AsInteger() > chave);
    QCOMPARE(fDM->PrimaryViolationCount, 0);
    const QStringList log = LinhasPostError();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().startsWith(QStringLiteral("marcas: Duplicate entry ")), qPrintable(log.first()));
    // The entry ends with the row's values, each followed by a comma, and holds the refused key
    // rather than the one finally stored.
    QVERIFY(log.first().endsWith(QString::number(chave) + QStringLiteral(",MINHA,")));
  }

  void duplicadoRepetidoQuatroVezes()
  {
    DialogosRoteiro::Guarda op;
    // A duplicate that no fresh key cures: the same description is unique here.
    Executar(fOutra, QStringLiteral("DELETE FROM marcas"));
    // The index makes the description itself the duplicate, so a new key on each retry cannot
    // help. The table is emptied first because existing repeats would make the index creation
    // fail.
    Executar(fOutra, QStringLiteral("ALTER TABLE marcas ADD UNIQUE INDEX tst_descricao (descricao)"));
    Executar(fOutra, QStringLiteral("INSERT INTO marcas (idMarca, descricao) VALUES (1, 'UNICA')"));
    fOutra.commit();
    TDataSet &ds = *fDM->zqMarcas;
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("UNICA"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Post());
    // Dropped before the checks below, since a failed QCOMPARE leaves the test at once and the
    // index would remain for later tests.
    Executar(fOutra, QStringLiteral("ALTER TABLE marcas DROP INDEX tst_descricao"));
    // The first try and four retries, each in the log; nothing written twice.
    QCOMPARE(LinhasPostError().size(), 5);
    // The counter must be back at 0 after giving up, so the next post has its full number of
    // retries.
    QCOMPARE(fDM->PrimaryViolationCount, 0);
    // The failed row stays in insert state with its values, which lets the operator correct it and
    // post again.
    QCOMPARE(ds.State(), TDataSetState::dsInsert);
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM marcas")), QStringLiteral("1"));
    // Mended, the same row goes in.
    ds.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("OUTRA"));
    ds.Post();
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM marcas ORDER BY descricao")), QStringLiteral("OUTRA|UNICA"));
  }

  void conexaoPerdidaNoPost()
  {
    DialogosRoteiro::Guarda op;
    Executar(fOutra, QStringLiteral("DELETE FROM marcas"));
    fOutra.commit();
    TDataSet &ds = *fDM->zqMarcas;
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("PERDIDA"));
    // Identifies the module's own session, the one to be killed. The rollback after it ends the
    // transaction this read may have opened.
    const QString sessao = Valor(fDM->FDConnection(), QStringLiteral("SELECT CONNECTION_ID()")).toString();
    fDM->FDConnection().rollback();
    TestDb::ExecAdmin(QStringLiteral("KILL CONNECTION ") + sessao);
    // The key read fails first on the dead session (shown); then the operator reconnects.
    op->Responder(IDOK);
    op->Responder(IDRETRY);
    // The post throws even though the operator reconnects: the row is not resent automatically,
    // and the count below confirms that nothing was written.
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, ds.Post());
    bool perguntou = false;
    // Searches every dialog shown, because the connection question is not the first one.
    for (const auto &c : op->Chamadas())
      perguntou = perguntou || c.titulo == QStringLiteral("CONEXÃO PERDIDA!");
    QVERIFY(perguntou);
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM marcas")), QStringLiteral("0"));
    // The operator saves again on the new session: one row.
    ds.Post();
    // The dataset kept the pending row across the reconnection, so the second post writes it
    // exactly once.
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM marcas")), QStringLiteral("PERDIDA"));
  }
};
VZ_TEST(TestDatasetsCompartilhados)

#include "tst_DatasetsCompartilhados.moc"
