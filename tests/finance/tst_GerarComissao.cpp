/*
 * Drives the commission-closing screen, and TFechamentoComissao directly, and reads the outcome
 * from the tables. Entries start open with status A; the button BitBtn1 posts one payable for
 * credits less debits up to the closing date and marks those entries G with that date, so a second
 * closing finds nothing left. Before each run init empties the tables and installs the scripted
 * dialogs and the report viewer anew. A test then enters its commissions, opens the screen, queues
 * an answer where a question is expected, clicks, and checks totals, list and rows.
 */
#include "ApoioTelasFinanceiro.h"
#include "finance/FechamentoComissao.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Conexao.h"
#include "platform/ui/RegistroTelas.h"
#include "registers/ApoioCadastros.h"
#include "reports/finance/screens/UfrmGerarComissao.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QTest>

namespace {
// From this day the screen proposes 28/02/2026 as the closing date, the last day of the previous
// month; tests that want January have to set or choose it.
const QDateTime AgoraComissao(QDate(2026, 3, 9), QTime(10, 0));
const QDate FechamentoJaneiro(2026, 1, 31);
} // namespace

// Commission closing: the totals, the payable of the net of the open entries, the entries closed
// with the date, the refusals, an earlier closing and the printed list.
class TestGerarComissao : public QObject
{
  Q_OBJECT
  ApoioTelasFinanceiro f;
  DialogosRoteiro *op = nullptr;
  VisualizadorArquivos *vis = nullptr;

  TfrmGerarComissao *Abrir() { return ApoioTelasFinanceiro::Abrir<TfrmGerarComissao>(u"TfrmGerarComissao"_s); }

  static void Escolher(QComboBox *cb, const QString &codigo)
  {
    // The brackets belong to the search, so code 1 does not select "[10]". When no item matches,
    // the selection stays as it was and no error is raised.
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(u'[' + codigo + u']'))
        cb->setCurrentIndex(i);
  }

  // Seller 1 on the closing of 31/01 with the box, cash account and payment type chosen.
  TfrmGerarComissao *Pronta()
  {
    TfrmGerarComissao *t = Abrir();
    if (!t)
      return nullptr;
    t->dtpFechamento->setDate(FechamentoJaneiro);
    Escolher(t->cbVendedor, u"1"_s);
    t->cbCaixa->setCurrentIndex(0);
    Escolher(t->cbContaCaixa, u"2.09"_s);
    t->cbTipoPg->setCurrentIndex(0);
    return t;
  }

  // 100,00 C on 10/01, 20,00 D on 20/01 and 50,00 C on 05/02, open, for seller 1.
  void Lancamentos()
  {
    f.Comissao(1, 0, u"C"_s, u"100"_s, QDate(2026, 1, 10));
    f.Comissao(1, 0, u"D"_s, u"20"_s, QDate(2026, 1, 20));
    f.Comissao(1, 0, u"C"_s, u"50"_s, QDate(2026, 2, 5));
  }

  // The order is open, credit, debit, balance, generated, total. In the expected lists the balance
  // is credit less debit, and the total is the balance plus what was already generated, as in 30 +
  // 80 = 110,00.
  static QStringList Totais(TfrmGerarComissao *t)
  {
    return {t->edtAberto->text(), t->edtCredito->text(), t->edtDebito->text(), t->edtSaldo->text(), t->edtGerado->text(),
            t->edtTotal->text()};
  }

  TPagamentoComissao Pagamento()
  {
    TPagamentoComissao p;
    p.IdCaixa = 1;
    p.CodContasCaixa = u"2.09"_s;
    p.CodTipoPg = u"01"_s;
    p.DtVencimento = QDate(2026, 3, 10);
    return p;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar(AgoraComissao);
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.Limpar({u"comissoes"_s, u"contas"_s});
    // fechamentoDeJaneiro leaves this setting behind, and vencimentoSalvo has a case that needs it
    // absent, so it is removed before each run.
    Executar(f.Con(), u"DELETE FROM configuracoes WHERE grupo = 'VENDAS' AND chave = 'DATAVENCIMENTOCOMISSAO'"_s);
    Confirmar(f.Con());
    f.fTelas.AbrirJanela();
    op = &DialogosRoteiro::Instalar();
    vis = &VisualizadorArquivos::Instalar(ApoioTelasFinanceiro::PastaRelatorios(u"relatorio-comissao"_s));
  }
  void cleanup()
  {
    f.fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }

  void fechamentoDeJaneiro()
  {
    Lancamentos();
    TfrmGerarComissao *t = Pronta();
    QVERIFY(t);
    // The entry of 05/02 lies after the closing date: it is not listed now, and it is still A
    // after the button.
    QCOMPARE(t->zqLista->RecordCount(), 2);
    QCOMPARE(Totais(t), (QStringList{u"100,00"_s, u"100,00"_s, u"20,00"_s, u"80,00"_s, u"0,00"_s, u"80,00"_s}));
    t->dtpVencimento->setDate(QDate(2026, 3, 10));
    f.fTelas.Foto(u"gerar-comissao"_s);
    op->Responder(IDYES);
    QTest::mouseClick(t->BitBtn1, Qt::LeftButton);
    QCOMPARE(f.Um(u"SELECT tipo, status, valor, idPessoa, historico, codContasCaixa, dtVencimento FROM contas"_s),
             u"D:A:80:1:Pagamento de comissão.:2.09:2026-03-10"_s);
    QCOMPARE(f.Um(u"SELECT dtBase, status, IFNULL(dtFechamento, '-') FROM comissoes ORDER BY dtBase"_s),
             u"2026-01-10:G:2026-01-31 00:00:00|2026-01-20:G:2026-01-31 00:00:00|2026-02-05:A:-"_s);
    QCOMPARE(Totais(t), (QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s, u"80,00"_s, u"80,00"_s}));
    // Closing also stores the chosen due date as text; a later opening takes the day from it, as
    // vencimentoSalvo checks.
    QCOMPARE(GetConfig(u"Vendas"_s, u"DataVencimentoComissao"_s, QVariant(), f.Con()).toString(), u"10/03/2026"_s);
    // A second press finds nothing to close: no second account.
    op->Limpar();
    QTest::mouseClick(t->BitBtn1, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"O Vendedor não tem saldo, portanto a comissão não pode ser gerada!"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM contas"_s), u"1"_s);
  }

  // An open entry of a cancelled account is in neither the totals nor the payable.
  void contaCanceladaFora()
  {
    Lancamentos();
    // The entry itself is open and dated within the period, so only the status C of its account
    // can keep it out; with its 40 the balance would be 120,00.
    const qint64 cancelada = f.Conta(u"C"_s, u"400.00"_s, QDate(2026, 1, 5), 10, u"C"_s);
    f.Comissao(1, cancelada, u"C"_s, u"40"_s, QDate(2026, 1, 5));
    TfrmGerarComissao *t = Pronta();
    QVERIFY(t);
    QCOMPARE(Totais(t), (QStringList{u"100,00"_s, u"100,00"_s, u"20,00"_s, u"80,00"_s, u"0,00"_s, u"80,00"_s}));
    op->Responder(IDYES);
    QTest::mouseClick(t->BitBtn1, Qt::LeftButton);
    QCOMPARE(f.Um(u"SELECT valor FROM contas WHERE tipo = 'D'"_s), u"80"_s);
    QCOMPARE(f.Um(u"SELECT status FROM comissoes WHERE idConta = %1"_s.arg(cancelada)), u"A"_s);
  }

  void recusas_data()
  {
    QTest::addColumn<bool>("vendedor");
    QTest::addColumn<QString>("debito");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem vendedor") << false << u"20"_s << u"Selecione um vendedor."_s;
    // 100 - 150 = -50: a balance below zero is refused with the same text as an empty one.
    QTest::newRow("débitos maiores") << true << u"150"_s << u"O Vendedor não tem saldo, portanto a comissão não pode ser gerada!"_s;
  }
  void recusas()
  {
    QFETCH(bool, vendedor);
    QFETCH(QString, debito);
    QFETCH(QString, mensagem);
    f.Comissao(1, 0, u"C"_s, u"100"_s, QDate(2026, 1, 10));
    f.Comissao(1, 0, u"D"_s, debito, QDate(2026, 1, 20));
    TfrmGerarComissao *t = vendedor ? Pronta() : Abrir();
    QVERIFY(t);
    if (!vendedor)
      t->cbCaixa->setCurrentIndex(0);
    op->Limpar();
    QTest::mouseClick(t->BitBtn1, Qt::LeftButton);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(f.Um(u"SELECT COUNT(*), (SELECT COUNT(*) FROM comissoes WHERE status = 'G') FROM contas"_s), u"0:0"_s);
  }

  void vencimentoSalvo_data()
  {
    QTest::addColumn<QVariant>("salvo");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("esperado");
    // Only the day of the saved date is used, put into the current month and cut to its length: 31
    // becomes 30 in April and 28 in February, and 12/11/2025 becomes 12/04/2026.
    QTest::newRow("dia 31 num mês de 30") << QVariant(u"31/01/2026"_s) << QDate(2026, 4, 15) << QDate(2026, 4, 30);
    QTest::newRow("dia 31 em fevereiro") << QVariant(u"31/01/2026"_s) << QDate(2026, 2, 3) << QDate(2026, 2, 28);
    QTest::newRow("dia 12") << QVariant(u"12/11/2025"_s) << QDate(2026, 4, 15) << QDate(2026, 4, 12);
    QTest::newRow("sem configuração") << QVariant() << QDate(2026, 4, 15) << QDate(2026, 4, 15);
    QTest::newRow("configuração vazia") << QVariant(u""_s) << QDate(2026, 4, 15) << QDate(2026, 4, 30);
  }
  void vencimentoSalvo()
  {
    QFETCH(QVariant, salvo);
    QFETCH(QDate, hoje);
    QFETCH(QDate, esperado);
    if (salvo.isValid())
      SetConfig(u"Vendas"_s, u"DataVencimentoComissao"_s, salvo, f.Con(), true);
    // The proposed dates are worked out while the screen opens, so the clock must move before
    // Abrir. It goes back before the QVERIFY, which leaves the function on failure and would
    // otherwise hand the wrong day to the tests that follow.
    vz::SetFixedNow(QDateTime(hoje, QTime(9, 0)));
    TfrmGerarComissao *t = Abrir();
    vz::SetFixedNow(AgoraComissao);
    QVERIFY(t);
    QCOMPARE(t->dtpVencimento->date(), esperado);
    QCOMPARE(t->dtpFechamento->date(), QDate(hoje.year(), hoje.month(), 1).addDays(-1));
  }

  // The operator opens the screen and picks the seller by the control itself, never touching the
  // dates: the list and the totals are the seller's up to the default closing (28/02) at once.
  void vendedorEscolhidoPeloOperador_data()
  {
    QTest::addColumn<QString>("modo");
    QTest::newRow("lista aberta com o rato") << u"rato"_s;
    QTest::newRow("lista aberta pelo teclado, Enter") << u"popup"_s;
    QTest::newRow("setas com a lista fechada") << u"setas"_s;
    QTest::newRow("texto digitado") << u"digitado"_s;
  }
  void vendedorEscolhidoPeloOperador()
  {
    QFETCH(QString, modo);
    // The two sellers have different amounts, 15 and 40, so a list that is not filtered shows up
    // in both the row count and the totals.
    const qint64 venda = f.Conta(u"C"_s, u"300"_s, QDate(2026, 2, 12));
    f.Comissao(1, venda, u"C"_s, u"15"_s, QDate(2026, 2, 12));
    f.Comissao(2, 0, u"C"_s, u"40"_s, QDate(2026, 2, 13));
    TfrmGerarComissao *t = Abrir();
    QVERIFY(t);
    QVERIFY(QTest::qWaitForWindowExposed(t->window()));
    QComboBox *cb = t->cbVendedor;
    int alvo = -1;
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(u"[1]"_s))
        alvo = i;
    QVERIFY(alvo >= 0);
    cb->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(cb->window()));
    if (modo == u"rato" || modo == u"popup") {
      if (modo == u"rato")
        QTest::mouseClick(cb, Qt::LeftButton);
      else
        QTest::keyClick(cb, Qt::Key_Down, Qt::AltModifier);
      QAbstractItemView *vista = cb->view();
      QVERIFY(QTest::qWaitFor([vista] { return vista->isVisible(); }));
      const QModelIndex item = vista->model()->index(alvo, cb->modelColumn());
      if (modo == u"rato") {
        // An item outside the visible part offers no point to click, so the list scrolls before
        // visualRect is read.
        vista->scrollTo(item);
        // The pointer goes to the item, as the hand does, before the click.
        QTest::mouseMove(vista->viewport(), vista->visualRect(item).center());
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(item).center());
      } else {
        // This loop and the one for the closed list only move down, so they rely on the selection
        // starting at or above the target.
        while (vista->currentIndex().row() < alvo)
          QTest::keyClick(vista, Qt::Key_Down);
        QTest::keyClick(vista, Qt::Key_Return);
      }
      QVERIFY(QTest::qWaitFor([vista] { return !vista->isVisible(); }));
    } else if (modo == u"setas") {
      while (cb->currentIndex() < alvo)
        QTest::keyClick(cb, Qt::Key_Down);
    } else {
      // The closing bracket is left out: the combo has to complete "[1" to the item of seller 1.
      QTest::keyClicks(cb, u"[1"_s);
    }
    // Leaving the control is part of the scenario: Tab takes the focus away, and Processar lets
    // pending events run before the list is read.
    QTest::keyClick(cb, Qt::Key_Tab);
    ApoioTelas::Processar();
    QCOMPARE(cb->currentIndex(), alvo);
    QCOMPARE(t->cxGrid1DBTableView1->model()->rowCount(), 1);
    QCOMPARE(t->zqLista->FieldByName(u"idconta"_s).AsString(), QString::number(venda));
    QCOMPARE(Totais(t), (QStringList{u"15,00"_s, u"15,00"_s, u"0,00"_s, u"15,00"_s, u"0,00"_s, u"15,00"_s}));
    f.fTelas.Foto(u"gerar-comissao-vendedor-"_s + modo);
  }

  // An earlier closing chosen from ". . .": its closed entries and those still open up to it.
  void fechamentoAnterior()
  {
    Lancamentos();
    QVERIFY(TFechamentoComissao(f.Con()).Gerar(FechamentoJaneiro, 1, Pagamento()) == Currency::FromInt(80));
    // Entered after the closing but dated inside it, so it is open and still belongs to the period
    // up to 31/01.
    f.Comissao(1, 0, u"C"_s, u"30"_s, QDate(2026, 1, 25));
    TfrmGerarComissao *t = Abrir();
    QVERIFY(t);
    Escolher(t->cbVendedor, u"1"_s);
    // Up to the default closing (28/02): the entries still open.
    QCOMPARE(t->zqLista->RecordCount(), 2);
    const int linhas = apoiocadastros::ResponderBusca(u"31/01"_s, true, [&] { QTest::mouseClick(t->btnFechamentos, Qt::LeftButton); });
    QCOMPARE(linhas, 1);
    QCOMPARE(t->dtpFechamento->date(), FechamentoJaneiro);
    // The two closed entries plus the 30 of 25/01; the 50 of 05/02 falls out because the date went
    // back to 31/01.
    QCOMPARE(t->zqLista->RecordCount(), 3);
    QCOMPARE(Totais(t), (QStringList{u"30,00"_s, u"30,00"_s, u"0,00"_s, u"30,00"_s, u"80,00"_s, u"110,00"_s}));
  }

  // Two stations closing the same seller: the second finds nothing open and leaves no account.
  void segundaEstacao()
  {
    Lancamentos();
    // The second station is a second connection to the same database, so the refusal has to come
    // from the tables and not from anything kept in memory.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    TFechamentoComissao(outra).Gerar(FechamentoJaneiro, 1, Pagamento());
    try {
      TFechamentoComissao(f.Con()).Gerar(FechamentoJaneiro, 1, Pagamento());
      QFAIL("closed twice");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"Não há comissões em aberto para gerar."_s);
    }
    FecharConexao(outra);
    QCOMPARE(f.Um(u"SELECT COUNT(*), SUM(valor) FROM contas"_s), u"1:80"_s);
  }

  // A lost session: nothing written.
  void conexaoPerdida()
  {
    Lancamentos();
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    // The id is read through the connection that is about to die, and the kill is sent through the
    // other one.
    QVERIFY(Executar(f.Con(), u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s)));
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, TFechamentoComissao(perdida).Gerar(FechamentoJaneiro, 1, Pagamento()));
    FecharConexao(perdida);
    QCOMPARE(f.Um(u"SELECT COUNT(*), (SELECT COUNT(*) FROM comissoes WHERE status = 'A') FROM contas"_s), u"0:3"_s);
  }

  // The printed list: without the account and instalment columns, with the screen's totals.
  void imprimir()
  {
    Lancamentos();
    TfrmGerarComissao *t = Pronta();
    QVERIFY(t);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(vis->chamadas.size(), 1);
    const QStringList textos = vis->chamadas.first().textos;
    QVERIFY2(textos.contains(u"Comissão no período"_s), qPrintable(textos.join(u" | ")));
    QVERIFY(textos.contains(u"Data de Fechamento: 31/01/2026, Vendedor: [1]  Vendedor Um"_s));
    QVERIFY(textos.contains(u"Valor $"_s));
    QVERIFY(!textos.contains(u"Parcelas"_s));
    // On a string list contains compares whole texts, so "Conta" is looked for as a heading of its
    // own, and a longer text with the word in it would not fail the check.
    QVERIFY(!textos.contains(u"Conta"_s));
    // The debit is printed with a minus sign, though edtDebito shows it as 20,00 without one.
    QVERIFY(textos.contains(u"-20,00"_s));
    QVERIFY(textos.contains(u"80,00"_s));
  }
};

VZ_TEST(TestGerarComissao)
#include "tst_GerarComissao.moc"
