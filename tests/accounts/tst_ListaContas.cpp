#include "ApoioContas.h"
#include "accounts/screens/UfrmBaixa.h"
#include "accounts/screens/UfrmEstorno.h"
#include "accounts/screens/UfrmLancaContas.h"
#include "accounts/screens/uFrmMultiplasBaixas.h"
#include "accounts/screens/UlstContas.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/EventosConexao.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QScopeGuard>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs acao on the next modal window of class T once it is shown.
template <class T>
void NoProximoModal(std::function<void(T *)> acao)
{
  auto *vez = new QTimer;
  vez->setInterval(5);
  QObject::connect(vez, &QTimer::timeout, [=] {
    auto *m = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!m || !m->isVisible())
      return;
    vez->stop();
    vez->deleteLater();
    acao(m);
  });
  vez->start();
}

} // namespace

// The accounts list with its settle and reverse dialogs, as an operator drives them, on the shared
// accounts dataset; a second connection plays the other station.
class TestListaContas : public apoiocontas::TTesteTelasContas
{
  Q_OBJECT
  VisualizadorArquivos *fVis = nullptr;

  // The account's stored status, then the list's paid and to-fall-due totals.
  QStringList Situacao(TlstContas *l, qint64 id)
  {
    return {Um(u"SELECT status FROM contas WHERE idConta = "_s + QString::number(id)), l->edtContasPagas->text(),
            l->edtContasVencer->text()};
  }
  QStringList Ids(TlstContas *l)
  {
    QStringList v;
    TDataSet *ds = l->FDQMestre;
    for (int i = 0; i < ds->RecordCount(); ++i)
      v << ds->ValueAt(i, ds->FieldByName(u"idConta"_s).Index()).toString();
    return v;
  }
private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Iniciar();
  }
  void cleanupTestCase() { Encerrar(); }
  void init()
  {
    Antes();
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
  }
  void cleanup()
  {
    VisualizadorArquivos::Desinstalar();
    Depois();
  }

  void registrada()
  {
    QVERIFY(TelaRegistrada(u"TlstContas"_s));
    TlstContas *l = Abrir(u"D"_s);
    QVERIFY(l);
    QCOMPARE(l->windowTitle(), u"Lista de contas a PAGAR"_s);
    QCOMPARE(l->lblContasPagas->text(), u"Contas Pagas"_s);
    QVERIFY(l->btnPagarCredito->isHidden());
    // The kind stays for the list's life.
    TipoContaAtual = u"C"_s;
    QCOMPARE(l->Tipo(), u"D"_s);
    fTelas.Foto(u"contas-pagar"_s);
  }

  void filtroAberto_data()
  {
    QTest::addColumn<bool>("somentePrazo");
    QTest::addColumn<bool>("vencidaAparece");
    QTest::newRow("fora do prazo incluidas") << false << true;
    QTest::newRow("somente no prazo") << true << false;
  }
  void filtroAberto()
  {
    QFETCH(bool, somentePrazo);
    QFETCH(bool, vencidaAparece);
    const qint64 velha = Conta(u"C"_s, u"A"_s, u"40"_s, QDate(2025, 6, 1));
    const qint64 doMes = Conta(u"C"_s, u"A"_s, u"60"_s, QDate(2026, 3, 20));
    Conta(u"D"_s, u"A"_s, u"70"_s, QDate(2026, 3, 20));
    TlstContas *l = Abrir(u"C"_s);
    l->cbSomentePrazo->setChecked(somentePrazo);
    QStringList esperado{QString::number(doMes)};
    if (vencidaAparece)
      esperado.prepend(QString::number(velha));
    QCOMPARE(Ids(l), esperado);
    QCOMPARE(l->edtContasVencer->text(), u"R$ 60,00"_s);
    fTelas.Foto(u"contas-receber"_s);
  }

  // At 1366x768 the grid keeps its columns in the list's order however its rows come (with the list,
  // from a new filter, after an empty list), so the payee stands on screen beside the account's
  // dates without scrolling sideways.
  void colunasNaOrdemDaLista_data()
  {
    QTest::addColumn<bool>("vaziaAoAbrir");
    QTest::addColumn<bool>("filtrarDeNovo");
    QTest::newRow("ao abrir") << false << false;
    QTest::newRow("novo filtro") << false << true;
    QTest::newRow("lista vazia e depois cheia") << true << true;
  }
  void colunasNaOrdemDaLista()
  {
    QFETCH(bool, vaziaAoAbrir);
    QFETCH(bool, filtrarDeNovo);
    const auto contas = [this] {
      Conta(u"C"_s, u"A"_s, u"1262.5"_s, QDate(2026, 3, 20), u"historico = 'VENDA A PRAZO DE MERCADORIAS PARA REVENDA'"_s);
      Conta(u"C"_s, u"A"_s, u"98765.43"_s, QDate(2026, 3, 2), u"valDesconto = 0.5, valJuros = 12.25"_s, 11);
    };
    if (!vaziaAoAbrir)
      contas();
    TlstContas *l = Abrir(u"C"_s);
    QVERIFY(l);
    l->window()->resize(1366, 768);
    ApoioTelas::Processar();
    if (vaziaAoAbrir)
      contas();
    if (filtrarDeNovo) {
      l->cbSituacao->SetItemIndex(0);
      ApoioTelas::Processar();
    }
    QCOMPARE(l->FDQMestre->RecordCount(), 2);
    TDBGridEx *g = l->cxGrid1DBTableView1;
    const QHeaderView *cab = g->horizontalHeader();
    QStringList ordem;
    int nome = -1;
    for (int v = 0; v < cab->count(); ++v) {
      const int c = cab->logicalIndex(v);
      if (g->isColumnHidden(c))
        continue;
      ordem << g->model()->headerData(c, Qt::Horizontal).toString();
      if (ordem.last() == u"Nome"_s)
        nome = c;
    }
    fTelas.Foto(u"contas-colunas-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    QCOMPARE(ordem, (QStringList{u"ID"_s, u"Dt. Lançamento"_s, u"Nome"_s, u"Dt. Vencimento"_s, u"Parcelas"_s, u"Valor"_s,
                                 u"Desconto"_s, u"Multa"_s, u"Juros"_s, u"Taxa"_s, u"Total"_s, u"Dt. Baixa"_s,
                                 u"Val. Baixa"_s, u"Histórico"_s, u"Centro de Custo"_s}));
    QCOMPARE(g->horizontalScrollBar()->value(), 0);
    const int x = cab->sectionViewportPosition(nome);
    QVERIFY2(x >= 0 && x + g->fontMetrics().horizontalAdvance(u"Maria"_s) < g->viewport()->width(),
             qPrintable(u"Nome em %1 px de %2"_s.arg(x).arg(g->viewport()->width())));
  }

  // Settlements bound by date and time: the last second of the month counts, the next one not.
  void filtroPagoECancelado()
  {
    const qint64 dentro = Conta(u"C"_s, u"P"_s, u"10"_s, QDate(2026, 3, 1), u"dtBaixa = '2026-03-31 23:59:59', valBaixa = 10"_s);
    Conta(u"C"_s, u"P"_s, u"20"_s, QDate(2026, 3, 1), u"dtBaixa = '2026-04-01 00:00:00', valBaixa = 20"_s);
    Conta(u"C"_s, u"C"_s, u"30"_s, QDate(2026, 3, 2));
    Conta(u"C"_s, u"A"_s, u"30"_s, QDate(2026, 3, 2));
    TlstContas *l = Abrir(u"C"_s);
    l->cbSituacao->SetItemIndex(2);
    QCOMPARE(Ids(l), QStringList{QString::number(dentro)});
    l->cbSituacao->SetItemIndex(3);
    QCOMPARE(Ids(l).size(), 1);
    for (TEditEx *e : {l->edtContasPagas, l->edtContasVencer, l->edtContasVencidas, l->edtGeral})
      QCOMPARE(e->text(), u"R$ 0,00"_s);
  }

  void settle_data()
  {
    QTest::addColumn<QString>("pago");
    QTest::addColumn<QString>("troco");
    QTest::addColumn<QString>("valBaixa");
    QTest::newRow("com troco") << u"200"_s << u"94,70"_s << u"105.30"_s;
    QTest::newRow("parcial") << u"50"_s << u"-55,30"_s << u"50.00"_s;
  }
  void settle()
  {
    QFETCH(QString, pago);
    QFETCH(QString, troco);
    QFETCH(QString, valBaixa);
    Config(u"DiasAtrazo"_s, u"0"_s);
    Config(u"multa"_s, u"2"_s);
    Config(u"juros"_s, u"0,33"_s);
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje.addDays(-10));
    TlstContas *l = Abrir(u"C"_s);
    Ir(l, id);
    QStringList visto;
    NoProximoModal<TfrmBaixa>([&](TfrmBaixa *b) {
      visto << b->LabelDiasParaOPgto->text() << b->edtDiasAtraso->text() << b->edtValMulta->text() << b->edtValJuros->text()
            << b->edtValPagar->text();
      b->edtValPago->setFocus();
      b->edtValPago->setText(pago);
      emit b->edtValPago->editingFinished();
      visto << b->edtTroco->text() << b->edtTroco->palette().color(QPalette::Text).name();
      b->grab().save(QDir(vztest::ArtifactDir()).filePath(u"baixa.png"_s));
      fOp->Responder(IDYES);
      Clicar(b->BtnOk);
      // A double click: the second press finds the account settled by this dialog.
      Clicar(b->BtnOk);
    });
    Clicar(l->btnBaixar);
    QCOMPARE(fOp->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(visto.mid(0, 6), QStringList({u"Atraso (Dias)"_s, u"10"_s, u"2,00"_s, u"3,30"_s, u"105,30"_s, troco}));
    if (troco == u"94,70"_s)
      QCOMPARE(visto.at(6), QColor(Qt::darkGreen).name());
    QCOMPARE(Um(u"SELECT CONCAT(status, ' ', FORMAT(valBaixa, 2)) FROM contas WHERE idConta = "_s + QString::number(id)),
             u"P "_s + valBaixa);
    QCOMPARE(Um(u"SELECT FORMAT(SUM(valor), 2) FROM livro_caixa"_s), valBaixa);
    // The receipt came out after the commit.
    QCOMPARE(fVis->chamadas.size(), 1);
    if (pago == u"50"_s)
      QCOMPARE(Um(u"SELECT COUNT(*) FROM contas WHERE status = 'A' AND historico LIKE 'RST:%'"_s), u"1"_s);
  }

  void settleRefusals()
  {
    const qint64 paga = Conta(u"C"_s, u"P"_s, u"10"_s, kHoje, u"dtBaixa = '2026-03-10 10:00:00'"_s);
    TfrmBaixa b(nullptr);
    QCOMPARE(b.ShowModal(QString::number(paga)), 0);
    QCOMPARE(fOp->Ultima().texto, u"Esta conta não está em Aberto!"_s);
    QVERIFY(!b.isVisible());
  }

  // A refused settlement keeps the dialog open with its error and writes nothing: the box closed
  // (refused before the question), or the other station settled the account meanwhile.
  void settleRecusada_data()
  {
    QTest::addColumn<bool>("caixaFechado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("caixa fechado") << true << u"está fechado"_s;
    QTest::newRow("baixada por outra estacao") << false << u"outra estação"_s;
  }
  void settleRecusada()
  {
    QFETCH(bool, caixaFechado);
    QFETCH(QString, mensagem);
    if (caixaFechado) {
      Executar(fOutra, u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'CONTROLEDOCAIXA', 'True')"_s);
      Confirmar(fOutra);
    }
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje);
    const QString onde = u" WHERE idConta = "_s + QString::number(id);
    TlstContas *l = Abrir(u"C"_s);
    Ir(l, id);
    bool aberto = false;
    NoProximoModal<TfrmBaixa>([&](TfrmBaixa *b) {
      if (!caixaFechado) {
        Executar(fOutra, u"UPDATE contas SET status = 'P', valBaixa = 100, dtBaixa = NOW()"_s + onde);
        Confirmar(fOutra);
      }
      b->edtValPago->setText(u"100"_s);
      fOp->Responder(IDYES);
      Clicar(b->BtnOk);
      aberto = b->isVisible();
      b->reject();
    });
    Clicar(l->btnBaixar);
    QVERIFY(aberto);
    const QString texto = fOp->Ultima().texto;
    QVERIFY2(texto.contains(mensagem), qPrintable(texto));
    if (caixaFechado)
      QCOMPARE(fOp->Chamadas(u"Mensagem"_s).size(), 1);
    else
      QVERIFY2(texto.startsWith(u"TfrmBaixa.BtnOkClick\r"_s), qPrintable(texto));
    QCOMPARE(Um(u"SELECT CONCAT(status, ' ', COALESCE(FORMAT(valBaixa, 2), '-')) FROM contas"_s + onde),
             caixaFechado ? u"A 0.00"_s : u"P 100.00"_s);
    QCOMPARE(Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QCOMPARE(fVis->chamadas.size(), 0);
  }

  // Several rows selected: the open ones go to the multiple settlement, the paid one stays out.
  void baixarSelecionadas()
  {
    const qint64 a = Conta(u"C"_s, u"A"_s, u"10"_s, kHoje);
    const qint64 paga = Conta(u"C"_s, u"P"_s, u"20"_s, kHoje, u"dtBaixa = '2026-03-10 10:00:00', valBaixa = 20"_s);
    const qint64 b = Conta(u"C"_s, u"A"_s, u"30"_s, kHoje);
    TlstContas *l = Abrir(u"C"_s);
    l->cbSituacao->SetItemIndex(0);
    Ir(l, a);
    QItemSelectionModel *sel = l->cxGrid1DBTableView1->selectionModel();
    // Added to the selection without moving the current row, as a Ctrl+click does.
    const QStringList ids = Ids(l);
    for (qint64 id : {paga, b})
      sel->select(l->FDQMestre->index(int(ids.indexOf(QString::number(id))), 0),
                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(sel->selectedRows().size(), 3);
    QString passados;
    NoProximoModal<TfrmMultiplasBaixas>([&](TfrmMultiplasBaixas *m) {
      passados = m->IDs();
      m->reject();
    });
    Clicar(l->btnBaixar);
    QStringList recebidos = passados.split(u',');
    recebidos.sort();
    QStringList esperados{QString::number(a), QString::number(b)};
    esperados.sort();
    QCOMPARE(recebidos, esperados);
  }

  void reverseShortMotive()
  {
    const qint64 id = Conta(u"C"_s, u"P"_s, u"10"_s, kHoje, u"dtBaixa = '2026-03-10 10:00:00', valBaixa = 10"_s);
    TlstContas *l = Abrir(u"C"_s);
    l->cbSituacao->SetItemIndex(0);
    Ir(l, id);
    NoProximoModal<TfrmEstorno>([&](TfrmEstorno *e) {
      e->edtContaCaixa->setText(u"[1.01] Vendas"_s);
      e->edtMotivo->setText(u"  123456789  "_s);
      Clicar(e->BtnOk);
      e->grab().save(QDir(vztest::ArtifactDir()).filePath(u"estorno.png"_s));
      e->reject();
    });
    Clicar(l->btnEstornar);
    QCOMPARE(fOp->Ultima().texto, u"O motivo do estorno deve conter no minimo 10 caracteres"_s);
    QCOMPARE(Um(u"SELECT status FROM contas WHERE idConta = "_s + QString::number(id)), u"P"_s);
  }

  // The reversal dialog is as wide as its texts: a long name, the history, a motive of the fifty
  // characters kept and a box with a long name read whole, also when the box's name is wider than
  // the motive.
  void estornoMostraTextosInteiros_data()
  {
    QTest::addColumn<QString>("caixa");
    QTest::addRow("caixa mais estreito que o motivo") << u"BANCO DO ESTADO - CONTA MOVIMENTO DA LOJA CENTRO"_s;
    QTest::addRow("caixa mais largo que o motivo") << QString(45, u'M');
  }
  void estornoMostraTextosInteiros()
  {
    QFETCH(QString, caixa);
    QSqlQuery novo(fOutra);
    QVERIFY(novo.prepare(u"INSERT INTO caixas (idCaixa, tipo, descricao, layout) VALUES (98, 'B', ?, 0)"_s));
    novo.addBindValue(caixa);
    QVERIFY2(novo.exec(), qPrintable(novo.lastError().text()));
    for (const QString &s : {u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpFornecedor) VALUES "
                             "(98, 'MERCEARIA BOA VISTA DO SERTAO COMERCIO DE ALIMENTOS LTDA', 'S', 'N')"_s,
                             u"INSERT INTO operador_caixa (idOperador, idCaixa) VALUES (1, 98)"_s})
      QVERIFY(Executar(fOutra, s));
    fOutra.commit();
    const auto limpar = qScopeGuard([this] {
      for (const QString &s : {u"DELETE FROM operador_caixa WHERE idCaixa = 98"_s, u"DELETE FROM caixas WHERE idCaixa = 98"_s,
                               u"DELETE FROM contas WHERE idPessoa = 98"_s, u"DELETE FROM pessoas WHERE idPessoa = 98"_s})
        Executar(fOutra, s);
      fOutra.commit();
    });
    const qint64 id = Conta(u"C"_s, u"P"_s, u"10"_s, kHoje,
                            u"dtBaixa = '2026-03-10 10:00:00', valBaixa = 10, "
                            "historico = 'VENDA A PRAZO DE MERCADORIAS DO PEDIDO 4512 PARCELADO'"_s, 98);
    TlstContas *l = Abrir(u"C"_s);
    l->cbSituacao->SetItemIndex(0);
    Ir(l, id);
    QStringList cortados;
    NoProximoModal<TfrmEstorno>([&](TfrmEstorno *e) {
      e->edtMotivo->setText(u"CLIENTE PAGOU EM DUPLICIDADE NO CAIXA DO DIA 10 XY"_s);
      e->cbCaixa->setCurrentIndex(e->cbCaixa->findText(u"[98]"_s, Qt::MatchStartsWith));
      ApoioTelas::Processar();
      e->grab().save(QDir(vztest::ArtifactDir()).filePath(u"estorno-textos.png"_s));
      for (QLineEdit *c : e->findChildren<QLineEdit *>()) {
        if (!c->isVisible() || qobject_cast<QComboBox *>(c->parentWidget()))
          continue;
        const QFontMetrics fm(c->font());
        // The hint is seventeen "x" wide: the same frame and margins around the text shown.
        const int precisa = c->sizeHint().width() - 17 * fm.horizontalAdvance(u'x') + fm.horizontalAdvance(c->text());
        if (c->width() < precisa)
          cortados << c->objectName() + u" ("_s + c->text() + u')';
      }
      QStyleOptionComboBox opcao;
      opcao.initFrom(e->cbCaixa);
      const QFontMetrics fm(e->cbCaixa->font());
      const QSize texto(fm.horizontalAdvance(e->cbCaixa->currentText()), fm.height());
      if (e->cbCaixa->currentIndex() < 0 ||
          e->cbCaixa->width() < e->style()->sizeFromContents(QStyle::CT_ComboBox, &opcao, texto, e->cbCaixa).width())
        cortados << u"cbCaixa ("_s + e->cbCaixa->currentText() + u')';
      e->reject();
    });
    Clicar(l->btnEstornar);
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(u"; "_s)));
  }

  // The totals under the grid follow what the list's own dialogs did, without touching the filter.
  void totaisSeguemBaixaEEstorno()
  {
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje.addDays(5));
    TlstContas *l = Abrir(u"C"_s);
    l->cbSituacao->SetItemIndex(0);
    QCOMPARE(l->edtContasVencer->text(), u"R$ 100,00"_s);
    QCOMPARE(l->edtContasPagas->text(), u"R$ 0,00"_s);
    Ir(l, id);
    NoProximoModal<TfrmBaixa>([&](TfrmBaixa *b) {
      b->edtValPago->setFocus();
      b->edtValPago->setText(u"100"_s);
      emit b->edtValPago->editingFinished();
      fOp->Responder(IDYES);
      Clicar(b->BtnOk);
    });
    Clicar(l->btnBaixar);
    ApoioTelas::Processar();
    QCOMPARE(Situacao(l, id), (QStringList{u"P"_s, u"R$ 100,00"_s, u"R$ 0,00"_s}));
    Ir(l, id);
    NoProximoModal<TfrmEstorno>([&](TfrmEstorno *e) {
      e->edtContaCaixa->setText(u"[1.01] Vendas"_s);
      e->edtMotivo->setText(u"BAIXA EM DUPLICIDADE"_s);
      fOp->Responder(IDYES);
      Clicar(e->BtnOk);
    });
    Clicar(l->btnEstornar);
    ApoioTelas::Processar();
    QCOMPARE(Situacao(l, id), (QStringList{u"A"_s, u"R$ 0,00"_s, u"R$ 100,00"_s}));
  }

  // The settle, reverse and launch dialogs come with this station's own cash box chosen, never the
  // operator's highest-numbered box (a bank); without the station's box among them, none.
  void caixaDoOperador_data()
  {
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<int>("estacao");
    QTest::addColumn<QString>("escolhido");
    for (const QString &d : {u"baixa"_s, u"estorno"_s, u"lancamento"_s}) {
      QTest::addRow("%s, caixa da estacao", qPrintable(d)) << d << 1 << u"[1]"_s;
      QTest::addRow("%s, estacao sem caixa", qPrintable(d)) << d << 0 << QString();
    }
  }
  void caixaDoOperador()
  {
    QFETCH(QString, dialogo);
    QFETCH(int, estacao);
    QFETCH(QString, escolhido);
    QVERIFY(Executar(fOutra, u"INSERT IGNORE INTO caixas (idCaixa, tipo, descricao, layout) VALUES (9, 'B', 'Banco', 0)"_s));
    QVERIFY(Executar(fOutra, u"INSERT IGNORE INTO operador_caixa (idOperador, idCaixa) VALUES (1, 9)"_s));
    Confirmar(fOutra);
    const int antes = IdCaixaEstacao;
    IdCaixaEstacao = estacao;
    const auto volta = qScopeGuard([&] {
      IdCaixaEstacao = antes;
      Executar(fOutra, u"DELETE FROM operador_caixa WHERE idCaixa = 9"_s);
      Confirmar(fOutra);
    });
    const qint64 id = Conta(u"C"_s, dialogo == u"estorno"_s ? u"P"_s : u"A"_s, u"10"_s, kHoje,
                            dialogo == u"estorno"_s ? u"dtBaixa = '2026-03-10 10:00:00', valBaixa = 10"_s : QString());
    TlstContas *l = Abrir(u"C"_s);
    l->cbSituacao->SetItemIndex(0);
    Ir(l, id);
    QString visto = u"-"_s;
    int itens = 0;
    const auto ler = [&](QDialog *d) {
      auto *c = d->findChild<QComboBox *>(u"cbCaixa"_s);
      visto = c->currentText().left(3);
      itens = c->count();
      d->reject();
    };
    if (dialogo == u"baixa"_s) {
      NoProximoModal<TfrmBaixa>(ler);
      Clicar(l->btnBaixar);
    } else if (dialogo == u"estorno"_s) {
      NoProximoModal<TfrmEstorno>(ler);
      Clicar(l->btnEstornar);
    } else {
      NoProximoModal<TfrmLancaContas>(ler);
      Clicar(l->btnLancar);
    }
    QCOMPARE(itens, 2);
    QCOMPARE(visto, escolhido);
  }

  void creditoInsuficiente()
  {
    const qint64 id = Conta(u"C"_s, u"A"_s, u"80"_s, kHoje);
    Executar(fOutra, u"INSERT INTO diferenca (idPessoa, tipo, vValor) VALUES (10, 'C', 0.004)"_s);
    Confirmar(fOutra);
    TlstContas *l = Abrir(u"C"_s);
    Ir(l, id);
    Clicar(l->btnPagarCredito);
    QCOMPARE(fOp->Ultima().texto, u"Cliente sem saldo suficiente!"_s);
  }

  void creditoPergunta()
  {
    const qint64 id = Conta(u"C"_s, u"A"_s, u"80"_s, kHoje);
    Executar(fOutra, u"INSERT INTO diferenca (idPessoa, tipo, vValor) VALUES (10, 'C', 50)"_s);
    Confirmar(fOutra);
    TlstContas *l = Abrir(u"C"_s);
    Ir(l, id);
    fOp->Responder(u"60"_s);
    fOp->Responder(u"50"_s);
    QString valor;
    bool somenteLeitura = false;
    NoProximoModal<TfrmBaixa>([&](TfrmBaixa *b) {
      valor = b->edtValPago->text();
      somenteLeitura = b->edtValPago->isReadOnly();
      b->reject();
    });
    Clicar(l->btnPagarCredito);
    QCOMPARE(fOp->Chamadas(u"InputTexto"_s).size(), 2);
    QCOMPARE(fOp->Chamadas(u"InputTexto"_s).first().texto,
             u"Seu saldo disponível é: 50,00\rO valor da conta é: 80,00\rQuanto você deseja usar do crédito?"_s);
    QCOMPARE(valor, u"50,00"_s);
    QVERIFY(somenteLeitura);
  }

  void cancelar()
  {
    const qint64 id = Conta(u"C"_s, u"A"_s, u"80"_s, kHoje);
    TlstContas *l = Abrir(u"C"_s);
    Ir(l, id);
    fOp->Responder(IDYES);
    fOp->Responder(QString(14, u'x'));
    fOp->Responder(QString());
    Clicar(l->btnCancelar);
    QCOMPARE(fOp->Chamadas(u"InputTexto"_s).size(), 2);
    QCOMPARE(Um(u"SELECT status FROM contas WHERE idConta = "_s + QString::number(id)), u"A"_s);
    fOp->Limpar();
    fOp->Responder(IDYES);
    fOp->Responder(QString(20, u'y'));
    QTest::keyClick(l->cxGrid1DBTableView1, Qt::Key_F7);
    QCOMPARE(Um(u"SELECT CONCAT(status, ' ', motivoCancelamento) FROM contas WHERE idConta = "_s + QString::number(id)),
             u"C "_s + QString(20, u'y'));
  }

  // The bank slip: shown on both lists; a cancelled account is refused before its dialog.
  void boletoDeContaCancelada()
  {
    const qint64 id = Conta(u"C"_s, u"C"_s, u"50"_s, kHoje);
    TlstContas *l = Abrir(u"C"_s);
    QVERIFY(!l->btnBoleto->isHidden());
    l->cbSituacao->SetItemIndex(0);
    Ir(l, id);
    Clicar(l->btnBoleto);
    QCOMPARE(fOp->Ultima().texto, u"Não é possível imprimir boleto, conta está cancelada!"_s);
  }

  void apagar_data()
  {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("movimento pago") << u"P"_s << u"MOV"_s
                                    << u"Esta conta esta associada a uma movimentação por isso NÃO pode ser apagada."_s;
    QTest::newRow("manual paga") << u"P"_s << u"SEM"_s << u"não é possível apagar uma conta baixada."_s;
  }
  void apagar()
  {
    QFETCH(QString, status);
    QFETCH(QString, origem);
    QFETCH(QString, mensagem);
    const qint64 id = Conta(u"C"_s, status, u"10"_s, kHoje, u"dtBaixa = '2026-03-10 10:00:00'"_s, 10, origem);
    TlstContas *l = Abrir(u"C"_s);
    l->cbSituacao->SetItemIndex(0);
    Ir(l, id);
    Clicar(l->BtnDelete);
    QCOMPARE(fOp->Ultima().texto, mensagem);
    QCOMPARE(Um(u"SELECT COUNT(*) FROM contas"_s), u"1"_s);
  }

  void codigoPessoa_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("cpf guardado em digitos") << u"12345678909"_s << u"10"_s;
    QTest::newRow("desconhecido") << u"99999"_s << QString();
  }
  void codigoPessoa()
  {
    QFETCH(QString, digitado);
    QFETCH(QString, codigo);
    TlstContas *l = Abrir(u"C"_s);
    l->edtCodigo->setFocus();
    QTest::keyClicks(l->edtCodigo, digitado);
    QTest::keyClick(l->edtCodigo, Qt::Key_Return);
    QCOMPARE(l->edtCodigo->text(), codigo);
    if (codigo.isEmpty())
      QCOMPARE(fOp->Ultima().texto, u"Código não encontrado."_s);
    else
      QCOMPARE(l->edtNome->text(), u"Maria"_s);
  }
};

VZ_TEST(TestListaContas)
#include "tst_ListaContas.moc"
