/*
 * Checks the product price query on a small catalogue seeded once for all its tests: searching,
 * the price columns, and the simulation of a sale on a plan. Input goes in as the operator's
 * would, by keys sent to the grid and by leaving the edit boxes, while the timer handler and the
 * calculation are called directly to avoid waiting. The stored discount password is the one
 * setting that changes between tests, and it is cleared before each. Every test opens its own
 * form, so releases and typed filters do not carry over.
 */
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/UfrmPesquisaProduto.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QPointer>

using vztest::TestDb;

// The product price query: the search runs when typing pauses, prices per table and per size, and
// the sale simulation under a plan whose limits only the release password lifts.
class TestPesquisaProduto : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TfrmPesquisaProduto *Abrir()
  {
    auto *f = qobject_cast<TfrmPesquisaProduto *>(AbrirTela(QStringLiteral("TfrmPesquisaProduto")));
    ApoioTelas::Processar();
    return f;
  }
  // The keys go to the grid, not to the search box: the operator types with the grid focused and
  // the form carries the text into edtConsulta.
  static void Digitar(TfrmPesquisaProduto *f, const QString &texto)
  {
    f->DBGrid1->setFocus();
    QTest::keyClicks(f->DBGrid1, texto);
    ApoioTelas::Processar();
  }
  // Moves to a product and recalculates at once, so the totals read next belong to it. The
  // calculation runs even when the product is not found, and the result tells the caller which
  // case it was.
  static bool Ir(TfrmPesquisaProduto *f, int id)
  {
    const bool ok = f->qryProdutos->Locate(QStringLiteral("Id. Produto"), id, {});
    f->Calcular();
    return ok;
  }
  // Types into a box and leaves it, as the operator does.
  static void Caixa(TfrmPesquisaProduto *f, TEditEx *ed, const QString &texto)
  {
    ed->setFocus();
    // Selecting everything and pressing Backspace empties the box. Otherwise the new digits would
    // be added to the value already shown.
    ed->selectAll();
    QTest::keyClick(ed, Qt::Key_Backspace);
    QTest::keyClicks(ed, texto);
    // The box is checked when the focus leaves it, so any password question is raised within this
    // helper. Callers must queue the answer before calling it.
    f->edtQtde->setFocus();
    ApoioTelas::Processar();
  }
  // An empty password is stored as an empty value and means that none is set; any other is stored
  // encrypted. The tests call it before they open the form.
  void Senha(const QString &senha)
  {
    SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("SenhaDesconto"),
              senha.isEmpty() ? QString() : Criptografar(senha, ChaveCifra(), 2), fOutra, true);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    // The rows go in parents first. Product 1 has its own price, a table price and sizes; 2 is an
    // option item; 3 has no row in the price table; 4 costs nothing; 5 is inactive, which leaves
    // four products in an unfiltered list.
    const QStringList dados{
        "INSERT INTO produtos (idProduto, nome, valVenda, tpOpcional, status, custo, un) VALUES "
        "(1, 'PIZZA GRANDE CALABRESA', 50, 'N', 'A', 20, 'UN'), (2, 'BORDA RECHEADA', 8, 'S', 'A', 2, 'UN'), "
        "(3, 'REFRIGERANTE LATA', 6, 'N', 'A', 3, 'UN'), (4, 'BRINDE', 0, 'N', 'A', 0, 'UN'), "
        "(5, 'PIZZA INATIVA', 9, 'N', 'I', 0, 'UN')",
        "DELETE FROM tamanho",
        "INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (1, 'Média', 6, 2), (2, 'Grande (8)', 8, 3)",
        "INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (1, 1, 5), (1, 2, 6), (2, 2, 7.5)",
        "INSERT INTO tabela_precos (idTabelaPreco, nome, status) VALUES (1, 'PROMO', 'A')",
        "INSERT INTO precos (idTabelaPreco, idProduto, valVenda) VALUES (1, 1, 45)",
        "INSERT INTO plano_vendas (idPlanoVenda, nome, ativo, entradaMin, descontoMax, acrescimoMax, intervalo, codTipoPgEnt, "
        "codTipoPgPar) VALUES (1, 'TRES VEZES', 'S', 10, 5, 2, '30\\\\30\\\\30', '01', '01')"};
    for (const QString &s : dados)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("MostrarPrecoCusto"), 0, fOutra, true);
    fOutra.commit();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    Senha(QString());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void buscaSoDepoisDoTimer()
  {
    DialogosRoteiro::Guarda op;
    TfrmPesquisaProduto *f = Abrir();
    QVERIFY(f);
    QCOMPARE(f->qryProdutos->RecordCount(), 4);
    Digitar(f, QStringLiteral("pizza cala"));
    QCOMPARE(f->edtConsulta->text(), QStringLiteral("pizza cala"));
    // Nothing yet: the one-shot timer restarted with each key.
    QVERIFY(f->Timer1->isActive());
    QVERIFY(f->Timer1->isSingleShot());
    QCOMPARE(f->Timer1->interval(), 1500);
    QCOMPARE(f->qryProdutos->RecordCount(), 4);
    // Called directly instead of waiting 1500 ms. The handler also has to stop the timer, or the
    // same search would run again.
    f->Timer1Timer();
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->qryProdutos->RecordCount(), 1);
    QCOMPARE(f->Filtro(), QStringLiteral("pizza cala"));
    // Backspace shortens the text; Enter searches at once when it changed.
    QTest::keyClick(f->DBGrid1, Qt::Key_Backspace);
    // Five deletions in all cut "pizza cala" down to "pizza". Still one row is expected
    // afterwards, since the other pizza is inactive.
    QTest::keyClick(f->DBGrid1, Qt::Key_Backspace);
    QTest::keyClick(f->DBGrid1, Qt::Key_Backspace);
    QTest::keyClick(f->DBGrid1, Qt::Key_Backspace);
    QTest::keyClick(f->DBGrid1, Qt::Key_Backspace);
    QTest::keyClick(f->DBGrid1, Qt::Key_Return);
    QCOMPARE(f->Filtro(), QStringLiteral("pizza"));
    QCOMPARE(f->qryProdutos->RecordCount(), 1);
    QVERIFY(op->Chamadas().isEmpty());
    fTelas.Foto(QStringLiteral("pesquisa_produto"));
  }

  // tabela is 0 for no table and 1 for PROMO. An ordinary item stores a price per slice: the large
  // size gives 8 x 6 = 48 and the medium 6 x 5 = 30. An option item stores the full value, so its
  // 7.5 is not multiplied. The size "Grande (8)" appears as the column Grande_8.
  void precos_data()
  {
    QTest::addColumn<int>("tabela");
    QTest::addColumn<int>("produto");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::newRow("own price") << 0 << 1 << "Preço" << "50";
    QTest::newRow("price table row") << 1 << 1 << "Preço" << "45";
    QTest::newRow("own price without a table row") << 1 << 3 << "Preço" << "6";
    QTest::newRow("size: slices x value") << 0 << 1 << "Grande_8" << "48";
    QTest::newRow("other size") << 0 << 1 << "Média" << "30";
    QTest::newRow("option item: stored value") << 0 << 2 << "Grande_8" << "7.5";
  }
  void precos()
  {
    QFETCH(int, tabela);
    QFETCH(int, produto);
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    DialogosRoteiro::Guarda op;
    TfrmPesquisaProduto *f = Abrir();
    f->cbTabelaPreco->setCurrentIndex(tabela);
    ApoioTelas::Processar();
    // Index and id coincide because the single seeded table has id 1 and follows the entry for no
    // table. Another seeded table could break this.
    QCOMPARE(f->IdTabela(), tabela);
    QVERIFY(Ir(f, produto));
    // Both sides are parsed to Currency, so the way the grid writes the number does not matter.
    QCOMPARE(Currency::Parse(f->qryProdutos->FieldByName(coluna).AsString()), Currency::Parse(valor));
  }

  void simulacaoDoPlano()
  {
    DialogosRoteiro::Guarda op;
    TfrmPesquisaProduto *f = Abrir();
    QVERIFY(Ir(f, 1));
    // The four backslashes in the seed become two in C++ and one in MySQL, so the plan holds
    // 30\30\30, three terms. On a price of 50 the 10% entry is 5, and the remaining 45 in three
    // parts gives 15 each.
    QCOMPARE(f->lblQParc->text(), QStringLiteral("3"));
    QCOMPARE(f->edtEnt->text(), QStringLiteral("5,00"));
    QCOMPARE(f->lblValParc->text(), QStringLiteral("15,00"));
    QCOMPARE(f->edtTotalGeral->text(), QStringLiteral("R$ 50,00"));
    QCOMPARE(f->edtCustoTotal->text(), QStringLiteral("R$ 20,00"));
    // A larger entry than the minimum: without a release the entry is still the minimum.
    Caixa(f, f->edtEnt, QStringLiteral("30"));
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(f->edtEnt->text(), QStringLiteral("5,00"));
    // Below the minimum: asked; with no password stored any answer releases it.
    op->Responder(QString());
    Caixa(f, f->edtpEnt, QStringLiteral("4"));
    QCOMPARE(op->Ultima().rotina, QStringLiteral("InputSenha"));
    QCOMPARE(op->Ultima().texto, QStringLiteral("A Entrada Mínima é de 10%. Desbloquear Entrada?"));
    QVERIFY(f->EntradaLiberada());
    // With the release, 4% of 50 is accepted as an entry of 2, and the remaining 48 in three parts
    // gives 16.
    QCOMPARE(f->edtEnt->text(), QStringLiteral("2,00"));
    QCOMPARE(f->lblValParc->text(), QStringLiteral("16,00"));
  }

  // pDesc is what the box shows afterwards: a refused 8 falls back to the plan's limit of 5, a
  // released one stays.
  void senhaDoDesconto_data()
  {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("liberado");
    QTest::addColumn<QString>("pDesc");
    QTest::newRow("wrong") << "999" << false << "5";
    QTest::newRow("right") << "1234" << true << "8";
  }
  void senhaDoDesconto()
  {
    QFETCH(QString, resposta);
    QFETCH(bool, liberado);
    QFETCH(QString, pDesc);
    Senha(QStringLiteral("1234"));
    DialogosRoteiro::Guarda op;
    TfrmPesquisaProduto *f = Abrir();
    QVERIFY(Ir(f, 1));
    // At the limit: no question.
    Caixa(f, f->edtpDesc, QStringLiteral("5"));
    QVERIFY(op->Chamadas().isEmpty());
    // Queued only after the entry at the limit, so that this answer belongs to the question about
    // 8%.
    op->Responder(resposta);
    Caixa(f, f->edtpDesc, QStringLiteral("8"));
    // value(0) gives an empty entry when nothing was asked, so the comparison fails cleanly
    // instead of reading past the end.
    QCOMPARE(op->Chamadas(QStringLiteral("InputSenha")).value(0).texto,
             QStringLiteral("O desconto máximo é de 5%. Desbloquear Desconto?"));
    QCOMPARE(f->DescontoLiberado(), liberado);
    QCOMPARE(op->Textos({QStringLiteral("Mensagem")}), liberado ? QStringList() : QStringList{QStringLiteral("Senha errada.")});
    QCOMPARE(f->edtpDesc->text(), pDesc);
  }

  // Moving to the free product runs the calculation, but a price of zero leaves the simulation
  // alone: the total and entry on screen are still those of product 1.
  void precoZeroNaoMuda()
  {
    DialogosRoteiro::Guarda op;
    TfrmPesquisaProduto *f = Abrir();
    QVERIFY(Ir(f, 1));
    const QString total = f->edtTotalGeral->text();
    const QString entrada = f->edtEnt->text();
    QVERIFY(Ir(f, 4));
    QCOMPARE(f->edtTotalGeral->text(), total);
    QCOMPARE(f->edtEnt->text(), entrada);
  }

  void fecharComGradeVazia()
  {
    DialogosRoteiro::Guarda op;
    // QPointer turns null when the form is destroyed, which lets the test ask after each step
    // whether the form still exists.
    QPointer<TfrmPesquisaProduto> f = Abrir();
    Digitar(f, QStringLiteral("nada assim"));
    f->Timer1Timer();
    QCOMPARE(f->qryProdutos->RecordCount(), 0);
    // With an empty grid this close is refused and the form must survive it. The cancel button
    // below is the way out.
    f->close();
    ApoioTelas::Processar();
    QVERIFY(f);
    f->BtnCancel->click();
    ApoioTelas::Processar();
    QVERIFY(!f);
  }

  // Each text must be searched for literally. A percent sign taken as a wildcard would match all
  // four active products, so zero rows is the proof. The second row is a backslash followed by a
  // double quote.
  void textoDigitadoNaoViraSQL_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::newRow("quote") << "' OR 1=1 --";
    QTest::newRow("backslash quote") << "\\\"";
    QTest::newRow("percent") << "%";
  }
  void textoDigitadoNaoViraSQL()
  {
    QFETCH(QString, digitado);
    DialogosRoteiro::Guarda op;
    TfrmPesquisaProduto *f = Abrir();
    Digitar(f, digitado);
    f->Timer1Timer();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    // A statement broken by the typed text would show a message or leave the query closed, so both
    // are checked before the count.
    QVERIFY(f->qryProdutos->Active());
    QCOMPARE(f->qryProdutos->RecordCount(), 0);
    f->BtnCancel->click();
  }
};
VZ_TEST(TestPesquisaProduto)

#include "tst_PesquisaProduto.moc"
