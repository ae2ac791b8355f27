/*
 * Tests the customer record report by choosing a customer on its screen, clicking print and
 * comparing the text memos line by line. initTestCase commits the rows over a second connection
 * and fixes the clock in March 2026, which decides the default period. init installs the recording
 * viewer before opening the window, and cleanup takes both away, so fVis->chamadas can be counted
 * from zero in each test. The memos are read from the report's elements after a print, while
 * titles and dates are looked up in the texts the viewer recorded.
 */
#include "core/Clock.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/finance/screens/UrptFichaCliente.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vztest::TestDb;

// Customer 1 in March 2026: one sale with a plain item, an item without CFOP, a cancelled one and
// one whose CFOP moves no stock; an adjustment; an open receivable with a long history, its paid
// part, a cancelled one and a payable.
class TestFichaCliente : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  // Set again by init before each test and not owned here; it is not for use once cleanup has
  // uninstalled the viewer.
  VisualizadorArquivos *fVis = nullptr;

  TrptFichaCliente *Abrir()
  {
    auto *t = qobject_cast<TrptFichaCliente *>(AbrirTela(u"TrptFichaCliente"_s));
    ApoioTelas::Processar();
    return t;
  }
  // Gives the lines of a report element as the last print left them. Empty text is handled apart
  // because split would return a list with one empty string, and isEmpty() would then fail. The
  // name has to be that of an existing element, since the result is used without a check.
  static QStringList Memo(TrptFichaCliente *t, const char *nome)
  {
    const QString texto = t->QuickRep.Elemento(QString::fromLatin1(nome))->texto;
    return texto.isEmpty() ? QStringList() : texto.split(u'\n');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    // The fixture leaves out the rows the keys would ask for (payment types, cities).
    QVERIFY(Executar(fOutra, u"SET SESSION foreign_key_checks = 0"_s));
    // Only items 1 and 2 of sale 1 reach the purchases: 3 + 10 = 13, less 0,5 of discount = 12,50.
    // Item 2 has a NULL CFOP and must not be lost when CFOPs are looked up. Accounts 301 and 302
    // have the same long history, so the two lists show their different cut lengths. The unwanted
    // rows have amounts of their own, which makes a wrong total easy to trace.
    for (const QString &s : QStringList{
             u"INSERT INTO pessoas (idPessoa, razaoSocial, nomeFantasia, tpCliente, bairro) VALUES (1, 'ANA LIMA', 'ANA', 'S', 'CENTRO'), "
             "(2, 'SEM COMPRAS', '', 'S', '')"_s,
             u"DELETE FROM cfops"_s,
             u"INSERT INTO cfops (codCfop, descricao, estoque) VALUES ('5102', 'VENDA', 0), ('5949', 'OUTRA', 1)"_s,
             u"INSERT INTO produtos (idProduto, nome) VALUES (1, 'AGUA MINERAL'), (2, 'NOME DE PRODUTO MUITO COMPRIDO QUE PASSA DOS CINQUENTA CARACTERES')"_s,
             u"INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, tpNota, idPessoa) VALUES "
             "(1, 'E', 'S', '2026-03-05', 'NFE', 1), (2, 'E', 'S', '2026-03-06', 'AJU', 1), (3, 'C', 'S', '2026-03-09', 'NFE', 1)"_s,
             u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, valDesconto, codCfop, cancelado) VALUES "
             "(1, 1, 1, 2, 1.5, 3, 0.5, '5102', 'N'), (1, 2, 2, 1, 10, 10, 0, NULL, 'N'), (1, 3, 1, 9, 1, 9, 0, '5102', 'S'), "
             "(1, 4, 1, 7, 1, 7, 0, '5949', 'N'), (2, 1, 1, 5, 1, 5, 0, '5102', 'N'), (3, 1, 1, 4, 1, 4, 0, '5102', 'N')"_s,
             u"INSERT INTO contas (idConta, tipo, status, valor, valBaixa, dtVencimento, dtBaixa, historico, idPessoa, codTipoPg) VALUES "
             "(301, 'C', 'A', 25.5, 0, '2026-03-10', NULL, 'PARCELA 1/3 DA VENDA 55 COM UM HISTORICO BEM COMPRIDO QUE PASSA DOS OITENTA E QUATRO CARACTERES DO CAMPO', 1, '01'), "
             "(302, 'C', 'P', 40, 40, '2026-03-08', '2026-03-09 10:00:00', 'PARCELA 1/3 DA VENDA 55 COM UM HISTORICO BEM COMPRIDO QUE PASSA DOS OITENTA E QUATRO CARACTERES DO CAMPO', 1, '01'), "
             "(303, 'C', 'C', 99, 0, '2026-03-08', NULL, 'CANCELADA', 1, '01'), "
             "(304, 'D', 'A', 77, 0, '2026-03-08', NULL, 'A PAGAR', 1, '01')"_s})
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    vz::ClearFixedNow();
  }
  void init()
  {
    // A new recording for each test; without it the checks for exactly one call would depend on
    // the tests run before.
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
  }

  // Printing without a customer has to stop at the warning, before the viewer is called.
  void semCliente()
  {
    DialogosRoteiro::Guarda op;
    TrptFichaCliente *t = Abrir();
    QVERIFY(t);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Selecione um Cliente"_s);
    QCOMPARE(op->Ultima().estilo & MB_ICONWARNING, MB_ICONWARNING);
    QVERIFY(fVis->chamadas.isEmpty());
  }

  void detalhada()
  {
    DialogosRoteiro::Guarda op;
    TrptFichaCliente *t = Abrir();
    t->EscolherCliente(1, u"ANA LIMA"_s);
    // isVisibleTo asks whether the field would show if the screen did, so the answer does not
    // depend on the window being on view.
    QVERIFY(!t->dtpInicio->isVisibleTo(t));
    t->cbDetalhamento->setChecked(true);
    QVERIFY(t->dtpInicio->isVisibleTo(t));
    // The first day of the fixed clock's month, not of the real one.
    QCOMPARE(t->dtpInicio->date(), QDate(2026, 3, 1));
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(fVis->chamadas.size(), 1);
    // The product name is cut at 50 characters, ending in CINQU. Quantity and unit price have
    // three decimals and the totals two. The columns are made with spaces, so a change of one
    // width breaks these lines.
    const QStringList compras{
        u"0000000001      05/03/2026      AGUA MINERAL                                                2,000          1,500            3,00"_s,
        u"0000000001      05/03/2026      NOME DE PRODUTO MUITO COMPRIDO QUE PASSA DOS CINQU          1,000         10,000           10,00"_s,
        u"                                                                                                    ________________________"_s,
        u"                                                                                                    Total:       R$      13,00"_s,
        u"                                                                                                    Desconto:    R$       0,50"_s,
        u"                                                                                                    Total Geral: R$      12,50"_s,
    };
    // The history is cut at 84 characters here. The cancelled 303 and the payable 304 are left
    // out.
    const QStringList receber{
        u"0000000301     PARCELA 1/3 DA VENDA 55 COM UM HISTORICO BEM COMPRIDO QUE PASSA DOS OITENTA E QUATRO     10/03/2026       25,500"_s,
        u"                                                                                                          ______________________"_s,
        u"                                                                                                              Valor: R$ 25,50"_s,
    };
    // The payment date takes room on the line, so the same history is cut at 70 characters, ending
    // in OI.
    const QStringList recebidas{
        u"0000000302     PARCELA 1/3 DA VENDA 55 COM UM HISTORICO BEM COMPRIDO QUE PASSA DOS OI     08/03/2026     09/03/2026       40,000"_s,
        u"                                                                                                          ______________________"_s,
        u"                                                                                                              Valor: R$ 40,00"_s,
    };
    QCOMPARE(Memo(t, "memoCompras"), compras);
    QCOMPARE(Memo(t, "memoReceber"), receber);
    QCOMPARE(Memo(t, "memoRecebidas"), recebidas);
    const QStringList textos = fVis->chamadas.last().textos;
    // A list's contains() compares whole texts, so this date stands in an element of its own. It
    // is the date of adjustment 2, which adds no line to the purchases.
    QVERIFY2(textos.contains(u"06/03/2026"_s), qPrintable(textos.join(u'|')));
    QVERIFY(textos.contains(u"COMPRAS RECEBIDAS"_s));
    QVERIFY(textos.contains(u"Periodo de: 01/03/2026 a 31/03/2026:"_s));
    // A second pass starts the totals again.
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(Memo(t, "memoCompras"), compras);
    // Without the restart the two prints would add up to 80.
    QCOMPARE(t->Totais().tPago.ToString(), u"40"_s);
    fTelas.Foto(u"ficha_cliente"_s);
  }

  // Customer 2 has no movements or accounts and the detail box stays off, so the report is still
  // shown but with the person's data alone.
  void somenteOCliente()
  {
    DialogosRoteiro::Guarda op;
    TrptFichaCliente *t = Abrir();
    t->EscolherCliente(2, u"SEM COMPRAS"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(fVis->chamadas.size(), 1);
    const QStringList textos = fVis->chamadas.last().textos;
    QVERIFY(textos.contains(u"SEM COMPRAS"_s));
    // Whole texts are compared, so the customer's name SEM COMPRAS does not count as the heading
    // COMPRAS.
    QVERIFY(!textos.contains(u"COMPRAS"_s));
    QVERIFY(Memo(t, "memoCompras").isEmpty());
    QTest::mouseClick(t->btnLimpar, Qt::LeftButton);
    QVERIFY(t->edtPessoas->text().isEmpty());
    // An id of 0 means no customer chosen; clearing has to reset it along with the visible text.
    QCOMPARE(t->IdCliente(), 0);
  }
};
// Registers the class; its slots come from the moc include below, needed because the class is
// declared in a .cpp.
VZ_TEST(TestFichaCliente)

#include "tst_FichaCliente.moc"
