/*
 * Fills the stock tables with small sets of movements, opens the inventory screen, sets its date,
 * time and filters, clicks print and compares the resulting rows or texts. The SQL is run and
 * committed on a second connection before the screen opens, since the screen reads the CFOP lists
 * when it is created. The clock is fixed in initTestCase, so the offsets passed to Mov and the
 * screen's own "today" agree. A viewer installed before each run records the previews, and a
 * dialog guard records the messages, which is how an empty report is told from a printed one.
 */
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "foundation/OperadorLogado.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptInventario.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QTest>

using vztest::TestDb;

namespace {

// Products 1 (bought, "T") and 2 (own production) of group 1; CFOPs 1102 and 5102 move stock,
// 5949 does not, 9999 has no row.
const QStringList kBaseInventario{
    QStringLiteral("DELETE FROM itens_composicao"), QStringLiteral("DELETE FROM itens"), QStringLiteral("DELETE FROM movimentacao"),
    QStringLiteral("DELETE FROM produtos"), QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'ESTOQUE'"),
    QStringLiteral("DELETE FROM cfops"),
    QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P') "
                   "ON DUPLICATE KEY UPDATE descricao = 'BEBIDAS'"),
    QStringLiteral("INSERT IGNORE INTO nat_op (idNatOp, tipo, descricao) VALUES (1, 'E', 'COMPRA'), (2, 'S', 'VENDA')"),
    // The CFOP lists of the screen offer only CFOPs with a nature.
    QStringLiteral("INSERT INTO cfops (codCfop, descricao, estoque, idNatOp) VALUES ('1102', 'COMPRA', 0, 1), ('5102', 'VENDA', 0, 2), "
                   "('5949', 'OUTRA', 1, 2)"),
    QStringLiteral("INSERT INTO produtos (idProduto, nome, un, valCompra, idgrupoProduto, status, tpManufatura, cstICMS) VALUES "
                   "(1, 'AGUA', 'UN', 2.5, 1, 'A', 'T', '000'), (2, 'PAO', 'UN', 1, 1, 'A', 'P', '000')")};

// A movement (id, kind E/S, date offset from today, movement time, emission time, status) and its item.
QStringList Mov(int id, const char *modo, int dias, const char *hrMov, const char *hrEmi, int produto, int qtde,
                const char *cfop = "1102", const char *cancelado = "N", const char *st = "E", const char *cst = "000")
{
  // The offset counts from vz::Today(), so with the clock fixed at 2026-03-09 an offset of -1 is
  // written as 2026-03-08.
  const QString dia = vz::Today().addDays(dias).toString(QStringLiteral("yyyy-MM-dd"));
  // An empty argument becomes SQL NULL, not an empty string. That is how the rows express "no
  // movement time", "no emission time" and "no CFOP".
  const auto lit = [](const char *v) { return *v ? u'\'' + QString::fromLatin1(v) + u'\'' : QStringLiteral("NULL"); };
  // The first statement inserts the movement and the second its single item, numbered 1. The order
  // matters to callers that append further SQL reading the item back by idMovimentacao.
  return {QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, hrMovimentacao, hrEmissao) VALUES (") +
              QString::number(id) + QStringLiteral(", '") + QString::fromLatin1(st) + QStringLiteral("', '") + QString::fromLatin1(modo) +
              QStringLiteral("', '") + dia + QStringLiteral("', ") + lit(hrMov) + QStringLiteral(", ") + lit(hrEmi) + u')',
          QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, codCfop, cancelado, cstICMS) VALUES (") +
              QString::number(id) + QStringLiteral(", 1, ") + QString::number(produto) + QStringLiteral(", ") + QString::number(qtde) +
              QStringLiteral(", ") + lit(cfop) + QStringLiteral(", '") + QString::fromLatin1(cancelado) + QStringLiteral("', ") + lit(cst) +
              u')'};
}

} // namespace

// The inventory at a moment: which movement items count, the own-production setting, the filters,
// and the values and totals of the printed report.
class TestInventario : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // The test's own connection for writing fixture rows, separate from the one handed to the
  // screens. What is written here needs a commit before others can count on seeing it.
  QSqlDatabase fOutra;
  VisualizadorArquivos *fVis = nullptr;

  // Ticks the entries whose text starts with the code in brackets, such as "[1102]". It never
  // unticks, and a code that is not in the list is passed over silently, so an empty codigos
  // leaves the list as the screen set it.
  static void Marcar(TCheckListBoxEx *l, const QStringList &codigos)
  {
    for (int i = 0; i < l->count(); ++i)
      for (const QString &c : codigos)
        if (l->item(i)->text().startsWith(u'[' + c + u']'))
          l->SetChecked(i, true);
  }
  // Gives the rows in dataset order as product:stock joined by bars, such as "1:10|2:4". A closed
  // dataset gives an empty string, and an open one is left at its end.
  static QString Linhas(TDataSet &d)
  {
    QStringList l;
    if (!d.Active())
      return {};
    for (d.First(); !d.Eof(); d.Next())
      l << d.FieldByName(QStringLiteral("idProduto")).AsString() + u':' + d.FieldByName(QStringLiteral("estoqueCalc")).AsString();
    return l.join(u'|');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    // The data rows are built before each row's init: the clock is fixed for the whole run.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
  }
  // The connection opened in initTestCase is closed here, and the fixed clock is cleared because
  // it is set through a free function and would outlive this object.
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    vz::ClearFixedNow();
  }
  // The tests count chamadas from zero, so the viewer is installed anew before each run, data rows
  // included, and taken out again in cleanup.
  void init()
  {
    Empresa().CRT = 3;
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }

  // dados is SQL run after the base rows, hora the time set on today's date, and cfops and csts
  // the codes to tick. cadastro chooses whether the CST comes from the product register or from
  // the item. An empty esperado means that the warning must appear and no preview.
  void estoqueNoMomento_data()
  {
    QTest::addColumn<QStringList>("dados");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<QStringList>("cfops");
    QTest::addColumn<QStringList>("csts");
    QTest::addColumn<bool>("cadastro");
    QTest::addColumn<QString>("esperado");
    const QStringList nada;
    // The base rows delete the ESTOQUE settings, so this row runs without any. Product 2 has 10 in
    // stock too, but is own production and stays out.
    QTest::newRow("default setting: bought products only")
        << Mov(1, "E", -1, "10:00", "", 1, 10) + Mov(2, "E", -1, "10:00", "", 2, 10) << QTime(0, 0) << nada << nada << true
        << "1:10";
    QTest::newRow("own production counted when the setting is not N")
        << QStringList{QStringLiteral("INSERT INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', 'CALCULAR_PRODUCAO_PROPRIA', 'S')")} +
               Mov(1, "E", -1, "10:00", "", 1, 10) + Mov(2, "E", -1, "10:00", "", 2, 4)
        << QTime(0, 0) << nada << nada << true << "1:10|2:4";
    // Both times lie after 00:00, so the movement is still in the future at the moment asked for.
    QTest::newRow("today 10:00 is out at 00:00") << Mov(1, "E", 0, "10:00", "09:00", 1, 10) << QTime(0, 0) << nada << nada << true << "";
    QTest::newRow("today 10:00 is in at 11:00") << Mov(1, "E", 0, "10:00", "", 1, 10) << QTime(11, 0) << nada << nada << true << "1:10";
    // With no movement time the emission time takes its place: 10:00 is later than 09:00, so
    // nothing is in stock yet.
    QTest::newRow("emission time without movement time: later")
        << Mov(1, "E", 0, "", "10:00", 1, 10) << QTime(9, 0) << nada << nada << true << "";
    // The limit is inclusive: an emission at 10:00 counts in a stock taken at 10:00.
    QTest::newRow("emission time without movement time: counted")
        << Mov(1, "E", 0, "", "10:00", 1, 10) << QTime(10, 0) << nada << nada << true << "1:10";
    // A movement with no time at all is taken as 00:00 of its day, and the inclusive limit lets it
    // count even at midnight.
    QTest::newRow("neither time: midnight") << Mov(1, "E", 0, "", "", 1, 10) << QTime(0, 0) << nada << nada << true << "1:10";
    // Movements 2 to 5 would add 5 each and are dropped, one for each reason in the name. Movement
    // 6 has a NULL CFOP, which is not the same as the unknown 9999: it counts, giving 10 + 1 = 11.
    QTest::newRow("cancelled, not effective, non-stock and unknown CFOPs never count")
        << Mov(1, "E", -1, "10:00", "", 1, 10) + Mov(2, "E", -1, "10:00", "", 1, 5, "1102", "S") +
               Mov(3, "E", -1, "10:00", "", 1, 5, "1102", "N", "C") + Mov(4, "E", -1, "10:00", "", 1, 5, "5949") +
               Mov(5, "E", -1, "10:00", "", 1, 5, "9999") + Mov(6, "E", -1, "10:00", "", 1, 1, "")
        << QTime(0, 0) << nada << nada << true << "1:11";
    // For product 1, 5 in less 5 out leaves 0, so it gets no line and the report has nothing to
    // show.
    QTest::newRow("zero and negative stock are not listed")
        << Mov(1, "E", -1, "10:00", "", 1, 5) + Mov(2, "S", -1, "11:00", "", 1, 5, "5102") + Mov(3, "S", -1, "10:00", "", 2, 3, "5102")
        << QTime(0, 0) << nada << nada << true << "";
    // Ticking 1102 drops the sale of 2 under 5102, but the 1 unit consumed in that sale's
    // composition is still taken off: 10 - 1 = 9. The item's key is generated by the database, so
    // the INSERT reads it back from itens.
    QTest::newRow("CFOPs narrow the movements, consumption still counts")
        << Mov(1, "E", -1, "10:00", "", 1, 10) + Mov(2, "S", -1, "11:00", "", 1, 2, "5102") +
               QStringList{QStringLiteral("INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idProduto, qtde) "
                                      "SELECT 2, idMovimentacaoItem, 1, 1 FROM itens WHERE idMovimentacao = 2")}
        << QTime(0, 0) << QStringList{QStringLiteral("1102")} << nada << true << "1:9";
    // With cadastro off the item's own CST decides: '000' matches the choice 00 and '060' does
    // not, so 10 of the 14 units remain.
    QTest::newRow("CST on the items: a smaller stock")
        << Mov(1, "E", -1, "10:00", "", 1, 10) + Mov(2, "E", -1, "10:00", "", 1, 4, "1102", "N", "E", "060")
        << QTime(0, 0) << nada << QStringList{QStringLiteral("00")} << false << "1:10";
    // With cadastro on the product's '060' decides and the whole product drops out, although its
    // item carries '000'.
    QTest::newRow("CST on the register: the product's own code")
        << QStringList{QStringLiteral("UPDATE produtos SET cstICMS = '060' WHERE idProduto = 1")} + Mov(1, "E", -1, "10:00", "", 1, 10)
        << QTime(0, 0) << nada << QStringList{QStringLiteral("00")} << true << "";
  }
  void estoqueNoMomento()
  {
    QFETCH(QStringList, dados);
    QFETCH(QTime, hora);
    QFETCH(QStringList, cfops);
    QFETCH(QStringList, csts);
    QFETCH(bool, cadastro);
    QFETCH(QString, esperado);
    for (const QString &s : kBaseInventario + dados)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    // The screen must find these rows as soon as it opens, so the commit comes before AbrirTela.
    QVERIFY(fOutra.commit());
    DialogosRoteiro::Guarda op;
    auto *t = qobject_cast<TrptInventario *>(AbrirTela(QStringLiteral("TrptInventario")));
    QVERIFY(t);
    ApoioTelas::Processar();
    // The screen proposes today at 00:00. The row's time is set over that, which is why a movement
    // of today needs a later hour to count, unless it has no time.
    QCOMPARE(t->dpFim->Date(), QDateTime(vz::Today(), QTime(0, 0)));
    t->dpFim->SetDate(QDateTime(vz::Today(), hora));
    // The lists split by the type of the CFOP's nature: 1102 under entry, 5102 and 5949 under
    // exit. 5949 is offered even though it does not move stock.
    QCOMPARE(t->clbCfopEntrada->count(), 1);
    QCOMPARE(t->clbCfopSaida->count(), 2);
    Marcar(t->clbCfopEntrada, cfops);
    Marcar(t->clbCST, csts);
    t->cbUtilizarCSTCadastro->setChecked(cadastro);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    ApoioTelas::Processar();
    if (esperado.isEmpty()) {
      QCOMPARE(op->Ultima().texto, QStringLiteral("Não existe dados para exibir."));
      QVERIFY(fVis->chamadas.isEmpty());
    } else {
      // On failure the last dialog's text is reported, since a message shown in place of the
      // preview usually tells why none came.
      QVERIFY2(fVis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
      QCOMPARE(Linhas(t->zqMestre), esperado);
    }
    t->close();
  }

  // Subtotal = purchase price × stock in four decimals, shown with three; totals per group and
  // overall, the same on a second print.
  void valoresETotais()
  {
    // The setting is needed for product 2, which is own production, to reach the report. The price
    // update has to follow the base rows that insert product 1.
    for (const QString &s : kBaseInventario + Mov(1, "E", -1, "10:00", "", 1, 3) +
                                QStringList{QStringLiteral("UPDATE produtos SET valCompra = 1.333 WHERE idProduto = 1"),
                                            QStringLiteral("INSERT INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', "
                                                           "'CALCULAR_PRODUCAO_PROPRIA', 'S')")} +
                                Mov(2, "E", -1, "10:00", "", 2, 1000))
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
    DialogosRoteiro::Guarda op;
    auto *t = qobject_cast<TrptInventario *>(AbrirTela(QStringLiteral("TrptInventario")));
    QVERIFY(t);
    fTelas.Foto(QStringLiteral("inventario_filtro"));
    // Totals carried over from the first print would show 2007,998 instead of 1003,999 on the
    // second. The viewer is not reset between prints, hence vez + 1.
    for (int vez = 0; vez < 2; ++vez) {
      QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
      ApoioTelas::Processar();
      QCOMPARE(fVis->chamadas.size(), vez + 1);
      const QStringList textos = fVis->chamadas.last().textos;
      // 3 × 1.333 = 3.999 for product 1. With 1000 × 1 for product 2 the sum is 1003.999, which
      // must appear both without and with the thousands point.
      QVERIFY2(textos.contains(QStringLiteral("3,999")), qPrintable(textos.join(u'|')));
      QVERIFY2(textos.contains(QStringLiteral("1003,999")), qPrintable(textos.join(u'|')));
      QVERIFY2(textos.contains(QStringLiteral("1.003,999")), qPrintable(textos.join(u'|')));
    }
    t->close();
  }
};
VZ_TEST(TestInventario)

#include "tst_Inventario.moc"
