/*
 * Runs many small registers through the same two data-driven tests, one adding a row and one
 * searching, using only the generic list and form. A data row names the list class, the input and
 * the query that proves the result, so a register that behaves the same way needs a new data row
 * and no new code. The database is kept from one test to the next: the add test therefore compares
 * with what was there before, while the search test empties the table it is given. Results are
 * read through a second session after the screens have saved.
 */
#include "ApoioCadastros.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/CadastrosSimples.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

#include <QPointer>

using vztest::TestDb;
using namespace apoiocadastros;

// The small registers from their one table of definitions: each list opens from the menu's
// registry, adds a row through its record form after the save checks in order, and "Buscar"
// positions the list without filtering it.
class TestCadastrosSimples : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra; // a second station

  // Opens the screen by its class name. The result is null when nothing opened or the screen is of
  // another type, which the tests check before using it.
  TlstCadastro *Lista(const QString &classe)
  {
    auto *l = qobject_cast<TlstCadastro *>(AbrirTela(classe));
    ApoioTelas::Processar();
    return l;
  }
  // Finds the open form by class name, or null. After a save, null is the proof that the form
  // closed.
  TfchCadastro *Ficha(const QString &classe) { return qobject_cast<TfchCadastro *>(fTelas.Mdi().FindForm(classe)); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    // The operators' row of the add test refers to operator 1 and sector 7, and the foreign keys
    // need both to exist. IGNORE keeps an operator 1 that is already there.
    Executar(fOutra, QStringLiteral("INSERT IGNORE INTO acesso_operadores (idOperador, login, NomeExibicao, tipo, status) "
                                    "VALUES (1, 'caixa', 'CAIXA UM', 'U', 0)"));
    Executar(fOutra, QStringLiteral("INSERT INTO setores (idSetor, nome) VALUES (7, 'SALAO')"));
    fOutra.commit();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init() { fTelas.AbrirJanela(); }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  // mensagens lists what Ok must say on an empty form, in order. campos holds control=value pairs,
  // and gravado is the stored row with its columns joined by colons. Lower case input such as "a1"
  // is expected back as "A1", so the conversion to upper case is tested as well.
  void adicionarComChecagens_data()
  {
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("service codes") << "TlstCps" << QStringList{"Informe o código de prestação de serviço."}
                                   << QStringList{"edtCodigo=a1", "edtDescricao=servico de teste"}
                                   << "SELECT codServico, descricao FROM cps" << "A1:SERVICO DE TESTE";
    QTest::newRow("CNAE") << "TlstCnae" << QStringList{"Informe a descrição"}
                          << QStringList{"edtCodigo=5611201", "edtDescricao=restaurantes"}
                          << "SELECT idCnae, descricao FROM cnaes" << "5611201:RESTAURANTES";
    QTest::newRow("cost centres") << "TlstCentroCusto" << QStringList{"Digite a Descrição do Centro de Custo."}
                                  << QStringList{"edtDescricao=cozinha"} << "SELECT descricao FROM centro_custo" << "COZINHA";
    QTest::newRow("categories") << "TlstCategorias" << QStringList{"Informe a descrição da categoria"}
                                << QStringList{"edtDescricao=bebidas"} << "SELECT descricao FROM categorias" << "BEBIDAS";
    QTest::newRow("brands") << "TlstMarcas" << QStringList{"Informe a descrição da marca"} << QStringList{"edtDescricao=acme"}
                            << "SELECT descricao FROM marcas" << "ACME";
    // Only the description is typed, so both colours come from the new row's defaults: 0 for the
    // black letters and 16777215, FFFFFF in hexadecimal, for the white background.
    QTest::newRow("classes: black on white") << "TlstClassificacao" << QStringList{"Informe a descrição da classificação."}
                                             << QStringList{"edtDescricao=ouro"}
                                             << "SELECT descricao, corLetra, corRealce FROM classificacao" << "OURO:0:16777215";
    // The fee is typed with a decimal comma, "5,5", and must reach the table as the number 5.5.
    QTest::newRow("routes") << "TlstRotas" << QStringList{"Digite o nome da Rota."}
                            << QStringList{"edtNome=centro", "edtTaxaEntrega=5,5"} << "SELECT nome, taxaEntrega FROM rotas"
                            << "CENTRO:5.5";
    QTest::newRow("sectors") << "TlstSetores" << QStringList{"Informe o nome do setor."} << QStringList{"edtNome=cozinha"}
                             << "SELECT nome FROM setores" << "COZINHA";
    // One click on Ok gives both messages: the first failed check does not stop the second.
    QTest::newRow("operators: both messages") << "TlstOperadores" << QStringList{"Selecione um Operador!", "Selecione um Setor!"}
                                              << QStringList{"idOperador=1", "idSetor=7", "edtSenhaMobile=abc12"}
                                              << "SELECT idOperador, idSetor, senhaMobile FROM setores_por_operador" << "1:7:ABC12";
    // The query is narrowed to the typed description because nat_op can hold other rows, which
    // would otherwise appear in the comparison.
    QTest::newRow("operation natures: the base's checks") << "TlstNaturezaOperacao" << QStringList{"O campo Descrição está vazio!"}
                                                          << QStringList{"rgTipo=S", "edtDescricao=venda balcao"}
                                                          << "SELECT tipo, descricao FROM nat_op WHERE descricao LIKE 'VENDA BAL%'"
                                                          << "S:VENDA BALCAO";
    // The typed "xyz" does not survive: for the kind NFE the stored number is "NFE" itself. The
    // last number is not typed and starts at 0.
    QTest::newRow("AIDF: NFE is its own number") << "TlstAIDF" << QStringList{"Selecione a Espécie do AIDF."}
                                                 << QStringList{"edtAidf=xyz", "cbEspecie=NFE", "edtSerie=1"}
                                                 << "SELECT especie, serie, aidf, ultimoNumero FROM aidfs" << "NFE:1:NFE:0";
  }
  void adicionarComChecagens()
  {
    QFETCH(QString, classe);
    QFETCH(QStringList, mensagens);
    QFETCH(QStringList, campos);
    QFETCH(QString, consulta);
    QFETCH(QString, gravado);
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(classe);
    QVERIFY(lista);
    // Titles and form class are read from the list's definition, so the data rows need not repeat
    // them.
    const TDefCadastro &def = lista->Def();
    QCOMPARE(lista->windowTitle(), def.TituloLista);
    fTelas.Foto(QStringLiteral("cadastro_") + classe + QStringLiteral("_lista"));
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchCadastro *ficha = Ficha(def.ClasseFicha);
    QVERIFY(ficha);
    QCOMPARE(ficha->windowTitle(), def.TituloFicha);
    fTelas.Foto(QStringLiteral("cadastro_") + classe + QStringLiteral("_ficha"));

    // Nothing filled: the checks in order, the form stays open, nothing written.
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    // The whole list is compared, so a missing, extra or reordered message fails the row.
    QCOMPARE(op->Textos({QStringLiteral("Mensagem")}), mensagens);
    // The form's own checks carry its caption; the base's required check its own.
    QCOMPARE(op->Ultima().titulo, mensagens.last().startsWith(QStringLiteral("O campo ")) ? QStringLiteral("Ação cancelada")
                                                                                        : def.TituloFicha);
    QVERIFY(Ficha(def.ClasseFicha));
    QCOMPARE(ficha->Dados()->State(), TDataSetState::dsInsert);
    // Read after the refused save and before the real one. Sectors already hold SALAO from the
    // setup, so the expected text there is "SALAO|COZINHA". For an empty table it is the new row
    // alone.
    const QString antes = Linhas(fOutra, consulta);

    // Drops the messages of the refused save, so the next comparison sees only what the second
    // click causes.
    op->Limpar();
    Preencher(ficha, ficha->Dados(), campos);
    op->Responder(IDNO); // no other row
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    // The question being the only message shows that no check complained about the filled form.
    // Answering no must then close it.
    QCOMPARE(op->Textos({QStringLiteral("Mensagem")}), QStringList{QStringLiteral("Deseja inserir outro registro?")});
    QVERIFY(!Ficha(def.ClasseFicha));
    // Committed: the second station reads it.
    QCOMPARE(Linhas(fOutra, consulta), antes.isEmpty() ? gravado : antes + u'|' + gravado);
    // The list must not be left in an edit state after the form has gone.
    QCOMPARE(lista->FDQMestre->State(), TDataSetState::dsBrowse);
    lista->close();
  }

  // "Buscar": the words in order, anywhere; the picked key becomes the current row; nothing filtered.
  void buscarPosiciona_data()
  {
    // linhasBusca is the number of rows the search must show, with -2 standing for as many as the
    // list has. An empty atual means that the list must stay where it was.
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("insercao");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("linhasBusca");
    QTest::addColumn<QString>("atual");
    // "beb que" finds BEBIDAS QUENTES, key 101. QUENTES BEBIDAS holds both words in the other
    // order and is left out, hence one row.
    QTest::newRow("two words in order") << "TlstMarcas" << "marcas"
                                        << "INSERT INTO marcas (idMarca, descricao) VALUES (101, 'BEBIDAS QUENTES'), "
                                           "(102, 'QUENTES BEBIDAS')"
                                        << "beb que" << 1 << "101";
    QTest::newRow("empty lists every row") << "TlstCentroCusto" << "centro_custo"
                                           << "INSERT INTO centro_custo (idCentroCusto, descricao) VALUES (201, 'BAR'), (202, 'SALAO')"
                                           << "" << -2 << "201";
    // The key is text and was inserted in lower case, so the list must be positioned on "zz2"
    // exactly as stored.
    QTest::newRow("typed key") << "TlstCps" << "cps" << "INSERT INTO cps (codServico, descricao) VALUES ('ZZ1', 'LIMPEZA'), "
                                                             "('zz2', 'PINTURA GERAL')"
                                             << "pint ger" << 1 << "zz2";
    // The typed quote must be searched for as text. Read as SQL, the condition would match every
    // row. Here it finds none, and the list does not move.
    QTest::newRow("quotes stay text") << "TlstNaturezaOperacao" << ""
                                      << "INSERT INTO nat_op (idNatOp, tipo, descricao) VALUES (301, 'E', 'COMPRA')"
                                      << "' OR 1=1 --" << 0 << "";
  }
  void buscarPosiciona()
  {
    QFETCH(QString, classe);
    QFETCH(QString, tabela);
    QFETCH(QString, insercao);
    QFETCH(QString, digitado);
    // nat_op is given no table name, so its existing rows stay. The other tables are emptied to
    // make their counts predictable.
    if (!tabela.isEmpty())
      Executar(fOutra, QStringLiteral("DELETE FROM ") + tabela);
    QFETCH(int, linhasBusca);
    QFETCH(QString, atual);
    Executar(fOutra, insercao);
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(classe);
    QVERIFY(lista);
    QVERIFY(lista->BtnLocalizar->isVisible());
    TDataSet *ds = lista->FDQMestre;
    ds->Refresh();
    const int total = ds->RecordCount();
    // Starting from the last row makes the jump to the picked key visible, and gives a known place
    // to compare with when nothing is found.
    ds->Last();
    const QString ultimo = ds->Fields(0).AsString();
    // The click is passed as a function so that the answer can be arranged before the search
    // opens. The number of rows found comes back as the result.
    const int linhas = ResponderBusca(digitado, true, [&] { lista->BtnLocalizar->click(); });
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QCOMPARE(linhas, linhasBusca == -2 ? total : linhasBusca);
    QCOMPARE(ds->Fields(0).AsString(), atual.isEmpty() ? ultimo : atual);
    // The same count as before the search shows that the list was moved and not filtered.
    QCOMPARE(ds->RecordCount(), total);
    lista->close();
  }
};
VZ_TEST(TestCadastrosSimples)

#include "tst_CadastrosSimples.moc"
