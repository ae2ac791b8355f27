// A table's order being typed while the operator uses other screens of the program: the support
// settings saved or cancelled, the product list opened and left. The order's screen keeps its
// table and its line, comes back to the front when those close, and "Vender" on the map opens
// another table on a screen of its own; the line is booked on its own table.
#include "ApoioJornada.h"

#include "foundation/CodigoSuporte.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Conexao.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "printing/MiniImpressora.h"
#include "qmc/screens/EditVendaQmc.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/ConfigLivres.h"
#include "shell/screens/UPrincipal.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace jornada;

class TestPedidoNaTela : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QString fBanco;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  std::unique_ptr<TDM1> fDM;
  std::unique_ptr<TfrmPrincipal> fPrincipal;

  DialogosRoteiro &Op() { return **fOp; }
  // The screen in front of the others in the main window's area.
  QWidget *TelaNaFrente() const
  {
    QMdiSubWindow *s = fPrincipal->AreaMDI()->activeSubWindow();
    return s ? s->widget() : nullptr;
  }
  QList<TfrmVendaQmc *> TelasDeVenda() const
  {
    QList<TfrmVendaQmc *> telas;
    for (QMdiSubWindow *s : fPrincipal->AreaMDI()->subWindowList(QMdiArea::CreationOrder))
      if (auto *t = qobject_cast<TfrmVendaQmc *>(s->widget()))
        telas.append(t);
    return telas;
  }
  static void Apertar(QWidget *w)
  {
    QVERIFY2(w && w->isEnabled() && w->isVisible(), w ? qPrintable(w->objectName()) : "sem controle");
    QTest::mouseClick(w, Qt::LeftButton);
    Processar();
  }
  static void Teclar(QWidget *w, const QString &texto)
  {
    Digitar(w, texto);
    QTest::keyClick(w, Qt::Key_Return);
    Processar();
  }
  QString Ler(const QString &sql) { return LerOutra(fBanco, sql); }
  QString Mensagens() { return Op().Textos({u"Mensagem"_s}).join(u" / "_s); }
  void Foto(QWidget *w, const QString &nome)
  {
    w->grab().save(QDir(vztest::ArtifactDir()).filePath(u"pedido-na-tela-"_s + nome + u".png"_s));
  }

  // The map from the menu, put in front as the operator does, from the order's screen, with
  // Ctrl+Tab: the menu item does not bring an open map forward.
  TfrmOcupacao *Mapa()
  {
    fPrincipal->Item(u"Ocupacao1"_s)->trigger();
    Processar();
    auto *mapa = qobject_cast<TfrmOcupacao *>(MDI()->FindForm(u"TfrmOcupacao"_s));
    for (int vez = 0; mapa && vez < 4 && TelaNaFrente() != mapa; ++vez) {
      QWidget *frente = TelaNaFrente();
      QWidget *alvo = frente && frente->focusWidget() ? frente->focusWidget() : frente;
      QTest::keyClick(alvo ? alvo : fPrincipal->AreaMDI(), Qt::Key_Tab, Qt::ControlModifier);
      QTest::keyRelease(alvo ? alvo : fPrincipal->AreaMDI(), Qt::Key_Control);
      Processar();
    }
    return mapa;
  }
  // "Vender" on the tables tab with that table's tile clicked.
  void VenderMesa(TfrmOcupacao *mapa, const QString &mesa)
  {
    QVERIFY(mapa);
    QTest::keyClick(mapa->PageControl1, Qt::Key_1);
    Processar();
    QAbstractItemModel *m = mapa->dbcgMesas->model();
    int linha = -1;
    for (int i = 0; i < m->rowCount(); ++i)
      if (m->index(i, 0).data().toString() == mesa)
        linha = i;
    QVERIFY2(linha >= 0, qPrintable(mesa));
    QTest::mouseClick(mapa->dbcgMesas->viewport(), Qt::LeftButton, {},
                      mapa->dbcgMesas->visualRect(m->index(linha, 0)).center());
    Processar();
    Apertar(mapa->findChild<QToolButton *>(u"sbVenderMesa"_s));
  }
  // The settings of the support technicians from the menu, with the day's support code, the
  // receipt printer changed, left with the button.
  void Configuracoes(const QString &botao)
  {
    Op().Responder(GerarSenhaSuporte());
    fPrincipal->Item(u"Configuraes1"_s)->trigger();
    QTRY_VERIFY2(MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(Mensagens()));
    QWidget *config = MDI()->FindForm(u"TfrmConfiguracoes"_s);
    auto *fabricante = config->findChild<QComboBox *>(u"cbFabricante"_s);
    QVERIFY(fabricante);
    EscolherItem(fabricante, {QString::number(impEpsonPOS), QString::number(impBematechPOS)});
    Processar();
    if (botao == u"BtnOk"_s) {
      // What a save asks of a new shop: the company's city and the support's WhatsApp, the
      // fiscal books' accountant not yet.
      FontesConfig().ListaAuxiliar = [](const QString &, const QString &sql, QVariantMap &escolhido) {
        QSqlQuery q(TDM1::Instancia()->FDConnection());
        if (!q.exec(sql) || !q.next())
          return false;
        for (int i = 0; i < q.record().count(); ++i)
          escolhido.insert(q.record().fieldName(i), q.value(i));
        TDM1::Instancia()->FDConnection().rollback();
        return true;
      };
      QTest::mouseClick(config->findChild<QAbstractButton *>(u"btnCidade"_s), Qt::LeftButton);
      Digitar(config->findChild<QLineEdit *>(u"edtWhatsapp"_s), u"85999990000"_s);
      auto *sped = config->findChild<QCheckBox *>(u"cbObrigadoSPED"_s);
      QVERIFY(sped);
      if (sped->isChecked()) {
        sped->setFocus();
        QTest::keyClick(sped, Qt::Key_Space);
      }
    }
    Op().Limpar();
    QTest::mouseClick(config->findChild<QAbstractButton *>(botao), Qt::LeftButton);
    QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(Op().Ultima().texto));
    Processar();
  }
  // "Cadastro" > "Produtos", then "Sair".
  void Produtos(const QString &)
  {
    fPrincipal->Item(u"Produtos1"_s)->trigger();
    QTRY_VERIFY2(MDI()->FindForm(u"TlstProtudos"_s), qPrintable(Mensagens()));
    QWidget *lista = MDI()->FindForm(u"TlstProtudos"_s);
    QCOMPARE(TelaNaFrente(), lista);
    QTest::mouseClick(lista->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
    QTRY_VERIFY2(!MDI()->FindForm(u"TlstProtudos"_s), qPrintable(Op().Ultima().texto));
    Processar();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fHome.isValid());
    fBanco = PrepararInstalacao(fHome.path(), u"BAR DA ESQUINA LTDA"_s, u"BAR DA ESQUINA"_s);
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
    fDM = std::make_unique<TDM1>();
    fPrincipal = AbrirPrograma(*fDM);
    QVERIFY2(fPrincipal, qPrintable(Op().Ultima().texto));
    QVERIFY(Logar());
    QTRY_VERIFY2(fPrincipal->Item(u"VendaBalcao1"_s)->isEnabled(), qPrintable(Mensagens()));

    // The bar's product, waiter and tables, registered before.
    QSqlDatabase outra = AbrirConexao(vztest::TestDb::Parametros(fBanco));
    const QStringList sql{
        u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpFracionado) VALUES (900, 'Bebidas', 'P', '00', 'N')"_s,
        u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, valVenda, tpOpcional, tpManufatura, tipoProd, status,"
        " ncm, origem, cstICMS, cstIPI, cstPIS, cstCOFINS) VALUES (7, 900, 'Refrigerante', 'UN', 6.00, 'N', 'T', 0, 'A',"
        " '21069090', '0', '102', '99', '01', '01')"_s,
        u"INSERT IGNORE INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja')"_s,
        u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (7, 100) ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
        u"INSERT INTO pessoas (idPessoa, razaoSocial, comissaoVenda, tpVendedor) VALUES (30, 'Rui', 10, 'S')"_s,
        u"INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (1, '1', 0), (3, '3', 0), (11, '11', 0), (13, '13', 0),"
        " (21, '21', 0), (23, '23', 0)"_s,
    };
    for (const QString &c : sql)
      QVERIFY2(Executar(outra, c), qPrintable(c));
    QVERIFY(outra.commit());
    SetConfig(u"InfoGeral"_s, u"idEstoquePadraoVenda"_s, u"1"_s, outra, true);
    // The tables sell on the first-run cash plan, the restaurant\'s default.
    FecharConexao(outra);

    // The station's cash register, opened from the counter sale, which is closed again: the map
    // opens only without it.
    fPrincipal->Item(u"VendaBalcao1"_s)->trigger();
    QTRY_VERIFY2(MDI()->FindForm(u"TfrmVendaBalcao"_s), qPrintable(Mensagens()));
    QPointer<QWidget> balcao = MDI()->FindForm(u"TfrmVendaBalcao"_s);
    Op().Responder(IDYES);
    ComModais([&] { balcao->findChild<QAction *>(u"AberturadeCaixa1"_s)->trigger(); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<QDialog *>(m))
                  d->reject();
              });
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = %1 AND dtHrSaida IS NULL"_s.arg(IdCaixaEstacao)),
             u"1"_s);
    QTest::keyClick(balcao, Qt::Key_Escape);
    Processar();
    QTRY_VERIFY2(!balcao, qPrintable(Op().Ultima().texto));
  }
  void cleanupTestCase()
  {
    fPrincipal.reset();
    fDM.reset();
    fOp.reset();
    EncerrarInstalacao(fBanco);
  }

  // A row that failed leaves no screen for the next one.
  void cleanup()
  {
    for (QMdiSubWindow *s : fPrincipal->AreaMDI()->subWindowList())
      if (s->widget() && !qobject_cast<TfrmOcupacao *>(s->widget())) {
        Op().Responder(IDYES);
        s->widget()->close();
      }
    Processar();
    Op().Limpar();
  }

  void pedidoFicaNaSuaMesa_data()
  {
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("mesa");
    QTest::addColumn<QString>("outra");
    QTest::newRow("configurações salvas") << u"configuracoes"_s << u"BtnOk"_s << u"3"_s << u"1"_s;
    QTest::newRow("configurações canceladas") << u"configuracoes"_s << u"BtnCancel"_s << u"13"_s << u"11"_s;
    QTest::newRow("lista de produtos") << u"produtos"_s << u"BtnOk"_s << u"23"_s << u"21"_s;
  }
  void pedidoFicaNaSuaMesa()
  {
    QFETCH(QString, tela);
    QFETCH(QString, botao);
    QFETCH(QString, mesa);
    QFETCH(QString, outra);

    // "Vender" on the table, the waiter and one line, not sent.
    QPointer<TfrmOcupacao> mapa = Mapa();
    QVERIFY2(mapa, qPrintable(Mensagens()));
    VenderMesa(mapa, mesa);
    QCOMPARE(TelasDeVenda().size(), 1);
    QPointer<TfrmVendaQmc> pedido = TelasDeVenda().constFirst();
    QCOMPARE(TelaNaFrente(), pedido.data());
    Teclar(pedido->edtGarcom, u"30"_s);
    Teclar(pedido->edtProduto, u"7"_s);
    Teclar(pedido->edtQtde, u"1"_s);
    QTest::keyClick(pedido->btnAdicionar, Qt::Key_Return);
    Processar();
    QCOMPARE(pedido->DBGrid1->rowCount(), 1);

    // Another screen opened from the menu and left: the order's screen is in front again.
    if (tela == u"produtos"_s)
      Produtos(botao);
    else
      Configuracoes(botao);
    QVERIFY2(pedido, "a tela do pedido fechou");
    QCOMPARE(TelaNaFrente(), pedido.data());
    QCOMPARE(pedido->edtQmc->text(), mesa);
    QCOMPARE(pedido->DBGrid1->rowCount(), 1);
    Foto(fPrincipal.get(), tela + u'-' + botao);

    // "Vender" on another table: a screen of its own, in front; the first keeps its table.
    mapa = Mapa();
    QVERIFY(mapa);
    QCOMPARE(TelaNaFrente(), mapa.data());
    VenderMesa(mapa, outra);
    QCOMPARE(TelasDeVenda().size(), 2);
    QPointer<TfrmVendaQmc> segundo = TelasDeVenda().constLast();
    QVERIFY(segundo != pedido);
    QCOMPARE(TelaNaFrente(), segundo.data());
    QCOMPARE(segundo->edtQmc->text(), outra);
    QCOMPARE(segundo->DBGrid1->rowCount(), 0);
    QCOMPARE(pedido->edtQmc->text(), mesa);
    QCOMPARE(pedido->DBGrid1->rowCount(), 1);
    Foto(fPrincipal.get(), tela + u'-' + botao + u"-outra-mesa"_s);

    // "Vender" on the first table again brings its screen forward; no third screen.
    mapa = Mapa();
    QVERIFY(mapa);
    VenderMesa(mapa, mesa);
    QCOMPARE(TelasDeVenda().size(), 2);
    QCOMPARE(TelaNaFrente(), pedido.data());
    QCOMPARE(pedido->DBGrid1->rowCount(), 1);

    // F6 books the line on its own table; the other table stays free.
    QTest::keyClick(pedido, Qt::Key_F6);
    Processar();
    QTRY_VERIFY2(!pedido, qPrintable(Op().Ultima().texto));
    QCOMPARE(Ler(u"SELECT q.codMesaConta, i.idProduto, FORMAT(i.qtde, 0) FROM vendas v JOIN qmc q ON q.idQmc = v.idQmc"
                 " JOIN itens_vendas i ON i.idVenda = v.idVenda WHERE q.codMesaConta IN ('%1', '%2')"_s.arg(mesa, outra)),
             u"%1:7:1"_s.arg(mesa));
    QVERIFY(segundo);
    QCOMPARE(segundo->edtQmc->text(), outra);
    QTest::keyClick(segundo, Qt::Key_Escape);
    Processar();
    QTRY_VERIFY(!segundo);
  }
};

VZ_TEST(TestPedidoNaTela)
#include "tst_PedidoNaTela.moc"
