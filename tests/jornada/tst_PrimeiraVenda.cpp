// A new shop's first sale, from an empty server, through the screens an operator uses: the first
// build and log-in, a product, the settings, the cash register opened, a counter sale paid in cash
// with change, the cash register closed with the blind count and its report. The checks read the
// database from a second connection only; nothing is set up with SQL.
#include "ApoioJornada.h"

#include "foundation/BaseConfig.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"
#include "payments/cash/screens/UfrmBatimentoCaixa.h"
#include "payments/cash/screens/UfrmVisualizarCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/ConfigLivres.h"
#include "shell/screens/Programa.h"
#include "shell/screens/UPrincipal.h"
#include "shell/screens/UfrmConfiguracoesLivres.h"
#include "stock/Estoque.h"
#include "stock/screens/AbaImpostosTela.h"
#include "stock/screens/UfchProdutos.h"
#include "stock/screens/UlstProtudos.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;
using vztest::TestDb;
using namespace jornada;

namespace {

// The operator's pick in a lookup list: the first row holding the text, in any column.
class EscolhaPorTexto final : public uEstoque::IEscolhaEstoque
{
public:
  QString texto;
  std::optional<QVariantMap> EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido) override
  {
    for (const QVariantMap &linha : pedido.Executar(u"%"_s, 0))
      for (const QVariant &v : linha)
        if (v.toString().contains(texto, Qt::CaseInsensitive))
          return linha;
    return std::nullopt;
  }
  std::optional<int> EscolherEstoque(QObject *, const QSqlDatabase &) override { return 1; }
  std::optional<int> EscolherTabelaPreco(QObject *, const QSqlDatabase &, int) override { return 0; }
};

} // namespace

class TestPrimeiraVenda : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QString fBanco;
  int fPasso = 0;

  QString Ler(const QString &sql) { return LerOutra(fBanco, sql); }
  void Foto(QWidget *w, const QString &nome)
  {
    QCoreApplication::processEvents();
    const QString arquivo =
        QDir(vztest::ArtifactDir()).filePath(u"primeira-venda-%1-%2.png"_s.arg(++fPasso, 2, 10, QChar(u'0')).arg(nome));
    QVERIFY(w->grab().save(arquivo));
  }
  static QAction *Acao(QWidget *onde, const QString &nome)
  {
    auto *a = onde->findChild<QAction *>(nome);
    if (!a)
      qWarning("no action %s", qPrintable(nome));
    return a;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fHome.isValid());
    fBanco = PrepararInstalacao(fHome.path(), u"MERCEARIA PRIMEIRA LTDA"_s, u"MERCEARIA PRIMEIRA"_s);
  }
  void cleanupTestCase()
  {
    uEstoque::InstalarEscolhaEstoque(nullptr);
    EncerrarInstalacao(fBanco);
  }

  void primeiraVenda()
  {
    DialogosRoteiro::Guarda op;
    auto *escolha = new EscolhaPorTexto;
    uEstoque::InstalarEscolhaEstoque(std::unique_ptr<uEstoque::IEscolhaEstoque>(escolha));
    TDM1 dm;

    // The first start builds the database and asks for the log-in.
    auto principal = AbrirPrograma(dm);
    QVERIFY2(principal, qPrintable(op->Ultima().texto));
    QTRY_VERIFY(MDI()->FindForm(u"TfrmLoginWindow"_s));
    // The station took the installation's cash box; the company came from the installation file.
    QCOMPARE(IdCaixaEstacao, 2);
    QCOMPARE(Ler(u"SELECT razaoSocial, cnpj FROM empresa"_s), u"MERCEARIA PRIMEIRA LTDA:11222333000181"_s);
    QCOMPARE(Ler(u"SELECT especie FROM aidfs ORDER BY idAidf"_s), u"NFE|NFCE|CFE"_s);
    const QString codigosAntes = Ler(u"SELECT chave, valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND "
                                     "(chave LIKE 'CODCONTA%' OR chave LIKE 'IDCAIXA%') ORDER BY chave"_s);

    QWidget *login = MDI()->FindForm(u"TfrmLoginWindow"_s);
    Foto(principal.get(), u"login"_s);
    Digitar(login->findChild<QLineEdit *>(u"EditUsuario"_s), u"Suporte"_s);
    Digitar(login->findChild<QLineEdit *>(u"EditSenha"_s), SenhaSuporte());
    QTest::mouseClick(login->findChild<QAbstractButton *>(u"btOK"_s), Qt::LeftButton);
    QTRY_VERIFY(!MDI()->FindForm(u"TfrmLoginWindow"_s));
    QTRY_VERIFY2(principal->Item(u"Produtos1"_s)->isEnabled(), qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));

    // A product with its group, NCM and tax codes.
    principal->Item(u"Produtos1"_s)->trigger();
    QTRY_VERIFY(MDI()->FindForm(u"TlstProtudos"_s));
    auto *lista = qobject_cast<TlstProtudos *>(MDI()->FindForm(u"TlstProtudos"_s));
    QTest::mouseClick(lista->findChild<QAbstractButton *>(u"BtnAdd"_s), Qt::LeftButton);
    QTRY_VERIFY(MDI()->FindForm(u"TfchProdutos"_s));
    auto *ficha = qobject_cast<TfchProdutos *>(MDI()->FindForm(u"TfchProdutos"_s));
    Digitar(ficha->edtNome, u"ARROZ TIPO 1 5KG"_s);
    escolha->texto = u"GERAL"_s;
    QTest::mouseClick(ficha->btnGrupo, Qt::LeftButton);
    QCOMPARE(ficha->edtGrupo->text(), u"GERAL"_s);
    EscolherItem(ficha->cbUnidade, {u"UN"_s});
    Digitar(ficha->edtValCompraGeral, u"8,00"_s);
    Digitar(ficha->edtValVendaGeral, u"12,50"_s);
    Digitar(ficha->edtNcm, u"10063021"_s);
    EscolherItem(ficha->tabImpSaida->cbOrigem, {u"0"_s});
    EscolherItem(ficha->tabImpSaida->cbCstIcms, {u"102"_s, u"00"_s});
    EscolherItem(ficha->tabImpSaida->cbCstPis, {u"01"_s});
    EscolherItem(ficha->tabImpSaida->cbCstCofins, {u"01"_s});
    EscolherItem(ficha->tabImpSaida->cbCstIpi, {u"99"_s, u"53"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstIcms, {u"00"_s, u"000"_s, u"900"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstPis, {u"50"_s, u"70"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstCofins, {u"50"_s, u"70"_s});
    EscolherItem(ficha->tabImpEntrada->cbCstIpi, {u"49"_s, u"03"_s});
    Foto(ficha, u"produto"_s);
    op->Responder(IDNO); // "Deseja inserir outro registro?"
    QTest::mouseClick(ficha->BtnOk, Qt::LeftButton);
    QTRY_VERIFY2(!MDI()->FindForm(u"TfchProdutos"_s), qPrintable(op->Ultima().texto));
    const QString idProduto = Ler(u"SELECT idProduto FROM produtos WHERE nome = 'ARROZ TIPO 1 5KG'"_s);
    QVERIFY(!idProduto.isEmpty());
    QCOMPARE(Ler(u"SELECT g.descricao, p.ncm FROM produtos p JOIN grupo_produtos g USING (idgrupoProduto)"_s),
             u"GERAL:10063021"_s);

    // The support settings: the day's code, the company's city, "Bloquear estoque negativo" off.
    op->Responder(GerarSenhaSuporte());
    principal->Item(u"Configuraes1"_s)->trigger();
    QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s));
    QWidget *config = MDI()->FindForm(u"TfrmConfiguracoes"_s);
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
    auto *bloquear = config->findChild<QCheckBox *>(u"cbBloquearEstoqueNegativo"_s);
    QVERIFY(bloquear && bloquear->isChecked());
    bloquear->setFocus();
    QTest::keyClick(bloquear, Qt::Key_Space);
    QVERIFY(!bloquear->isChecked());
    Digitar(config->findChild<QLineEdit *>(u"edtWhatsapp"_s), u"85999990000"_s);
    // The accountant's data for the fiscal books come later: not obliged yet.
    auto *sped = config->findChild<QCheckBox *>(u"cbObrigadoSPED"_s);
    QVERIFY(sped);
    if (sped->isChecked()) {
      sped->setFocus();
      QTest::keyClick(sped, Qt::Key_Space);
    }
    Foto(config, u"configuracoes"_s);
    op->Limpar();
    QTest::mouseClick(config->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
    QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(op->Ultima().texto));
    QVERIFY(!op->Textos({u"Mensagem"_s}).contains(u"O CNPJ não foi validado."_s));
    QCOMPARE(Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave = 'BLOQUEARESTOQUENEGATIVO'"_s),
             u"False"_s);

    // The counter sale screen, maximised; the cash register opened from it.
    principal->Item(u"VendaBalcao1"_s)->trigger();
    QTRY_VERIFY(MDI()->FindForm(u"TfrmVendaBalcao"_s));
    auto *venda = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
    if (auto *sub = qobject_cast<QMdiSubWindow *>(venda->parentWidget()))
      sub->showMaximized();
    op->Responder(IDYES);
    // The opening offers the float's window: none today.
    ComModais([&] { Acao(venda, u"AberturadeCaixa1"_s)->trigger(); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<QDialog *>(m)) {
                  Foto(d, u"abertura-"_s + d->metaObject()->className());
                  d->reject();
                }
              });
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = 2 AND dtHrSaida IS NULL"_s), u"1"_s);
    Foto(principal.get(), u"caixa-aberto"_s);

    // The free settings come to the front over the sale; their save keeps every stored code.
    principal->Item(u"ConfiguraesLivres1"_s)->trigger();
    QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoesLivres"_s));
    QWidget *livres = MDI()->FindForm(u"TfrmConfiguracoesLivres"_s);
    QTRY_COMPARE(MDI()->Area()->activeSubWindow() ? MDI()->Area()->activeSubWindow()->widget() : nullptr, livres);
    Foto(principal.get(), u"configuracoes-livres"_s);
    op->Limpar();
    QTest::mouseClick(livres->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
    QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoesLivres"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(Ler(u"SELECT chave, valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND "
                 "(chave LIKE 'CODCONTA%' OR chave LIKE 'IDCAIXA%') ORDER BY chave"_s),
             codigosAntes);
    QCOMPARE(IdCaixaEstacao, 2);

    // Two items, paid 50,00 in cash: 25,00 change.
    venda->activateWindow();
    for (int i = 0; i < 2; ++i) {
      Digitar(venda->edtLancamento, idProduto);
      QTest::keyClick(venda->edtLancamento, Qt::Key_Return);
      Digitar(venda->edtQtde, u"1"_s);
      QTest::keyClick(venda->edtQtde, Qt::Key_Return);
    }
    QTRY_COMPARE(venda->LabelTotal->text(), u"25,00"_s);
    Foto(principal.get(), u"venda"_s);
    op->Limpar();
    ComModais([&] { QTest::keyClick(venda, Qt::Key_F6); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                  Digitar(d->edtValRec[0], u"50,00"_s);
                  Foto(d, u"pagamento"_s);
                  op->Responder(IDYES); // "Deseja pagar?"
                  QTest::keyClick(d, Qt::Key_Return);
                }
              });
    QTRY_COMPARE(Ler(u"SELECT status, idCaixa, vTroco FROM vendas"_s), u"F:2:25"_s);
    QVERIFY2(op->Textos({u"Mensagem"_s}).filter(u"Selecione um caixa"_s).isEmpty(), qPrintable(op->Ultima().texto));

    // The cash preview, then the closing with the blind count of 25,00.
    QString previa;
    ComModais([&] { Acao(venda, u"VisualizarCaixa1"_s)->trigger(); },
              [&](QWidget *m) {
                if (auto *p = qobject_cast<TfrmVisualizarCaixa *>(m)) {
                  previa = p->Memo1->toPlainText();
                  Foto(p, u"previa-caixa"_s);
                  p->close();
                }
              });
    QVERIFY2(previa.contains(u"25,00"_s), qPrintable(previa));
    // The cash book of the station's box holds the sale: what came in less the change.
    QCOMPARE(Ler(u"SELECT SUM(IF(tipo = 'C', valor, -valor)) FROM livro_caixa WHERE idCaixa = 2"_s).toDouble(), 25.0);
    op->Limpar();
    op->Responder(IDYES);
    ComModais([&] { Acao(venda, u"FechamentodeCaixa1"_s)->trigger(); },
              [&](QWidget *m) {
                if (auto *b = qobject_cast<TfrmBatimentoCaixa *>(m)) {
                  QTableView *g = b->Grade();
                  g->setFocus();
                  // What the cells' editors commit: the cash counted in the drawer, nothing of the
                  // other means of payment.
                  for (int linha = 0; linha < g->model()->rowCount(); ++linha) {
                    const QModelIndex contado = g->model()->index(linha, TBatimentoCaixaModelo::colValorInformado);
                    g->setCurrentIndex(contado);
                    const bool dinheiro =
                        g->model()->index(linha, TBatimentoCaixaModelo::colCodTipoPg).data().toString() == u"01"_s;
                    QVERIFY(g->model()->setData(contado, dinheiro ? u"25,00"_s : u"0,00"_s, Qt::EditRole));
                  }
                  Foto(b, u"fechamento-cego"_s);
                  // The first press shows the expected amounts beside the count, the second ends it.
                  for (int i = 0; i < 2 && b->isVisible(); ++i)
                    QTest::mouseClick(b->findChild<QAbstractButton *>(u"BtnSalvar"_s), Qt::LeftButton);
                } else if (m->objectName() == u"frmSangria"_s) {
                  // The closing takes the drawer's whole balance to the central box.
                  Foto(m, u"fechamento-sangria"_s);
                  QTest::mouseClick(m->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
                } else if (auto *d = qobject_cast<QDialog *>(m)) {
                  Foto(d, u"fechamento-"_s + d->metaObject()->className());
                  d->reject();
                }
              });
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = 2 AND dtHrSaida IS NULL"_s), u"0"_s);
    Foto(principal.get(), u"caixa-fechado"_s);
    QCOMPARE(Ler(u"SELECT chave, valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND "
                 "(chave LIKE 'CODCONTA%' OR chave LIKE 'IDCAIXA%') ORDER BY chave"_s),
             codigosAntes);
  }
};

VZ_TEST(TestPrimeiraVenda)
#include "tst_PrimeiraVenda.moc"
