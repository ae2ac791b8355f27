#include "ApoioCartao.h"
#include "ApoioPagamentoTela.h"
#include "ApoioRecibo.h"
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/DireitosTela.h"
#include "foundation/ValoresProcesso.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "printing/ApoioImpressoras.h"
#include "printing/MiniImpressora.h"
#include "foundation/Balanca.h"
#include "sales/LancamentoBalcao.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/ApoioModais.h"
#include "support/DialogosRoteiro.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using vendas::TfrmFinalizaVendaBalcao;
using vendas::TfrmVendaBalcao;

// A sale finished on the counter screen as an operator would: items, F6, Enter in "Fechar Venda",
// the rows another station sees, the receipt the station's printer received, and the empty
// screen that follows.
class TestTelaFechamentoBalcao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas f;
  DialogosRoteiro *fOp = nullptr;
  std::unique_ptr<AmbienteImpressoras> fImpressoras;
  QString fCaptura;
  ApoioCartao fCartao;

  // The counter with the two items of 60,29 launched.
  TfrmVendaBalcao *BalcaoComItens()
  {
    auto *t = qobject_cast<TfrmVendaBalcao *>(AbrirTela(u"TfrmVendaBalcao"_s));
    if (!t)
      return nullptr;
    t->Lancamento().VerificarCaixa = [] { return true; };
    t->edtLancamento->setText(u"2*7891000100103"_s);
    t->ConfirmarCodigo();
    t->edtLancamento->setText(u"130"_s);
    t->ConfirmarCodigo();
    t->edtQtde->setText(u"1"_s);
    t->ConfirmarQuantidade();
    return t;
  }
  // What an operator types into a box: everything in it replaced. A greyed-out box takes nothing.
  static void Digitar(QLineEdit *e, const QString &texto)
  {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
  }

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }

private slots:
  void initTestCase()
  {
    f.Criar(fDb);
    QSqlDatabase &c = f.DM().FDConnection();
    for (const QString &s : {
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpFracionado) VALUES (901, 'Mercearia', 'P', '00', 'N')"_s,
             u"INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja') ON DUPLICATE KEY UPDATE status = 'A'"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, valCompra, status, "
             "tpOpcional, tpManufatura, tipoProd, cargaBalanca, cstICMS, cstICMSEnt) VALUES "
             "(101, 901, 'ARROZ TIPO 1 5KG', 'UN', '7891000100103', 25.90, 18.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
             "(130, 901, 'FEIJAO CARIOCA 1KG', 'UN', NULL, 8.49, 4.00, 'A', 'N', 'T', 0, 'N', '102', '000')"_s,
             u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (101, 100), (130, 100) ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
             u"UPDATE produtos SET codCfop = '5656', cstICMS = '000', cstIPI = '99', origem = '0', pICMS = 18, "
             "cstPIS = '01', cstCOFINS = '01' WHERE idProduto IN (101, 130)"_s,
             u"REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5656', 'Venda', 0)"_s,
             u"DELETE FROM tipo_pg"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES ('01', 'Dinheiro', 'N', 1), "
             "('04', 'Débito', 'N', 4), ('20', 'Crediário', 'S', 5)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0)"_s,
         })
      QVERIFY2(Executar(c, s), qPrintable(s));
    SetConfig(u"InfoGeral"_s, u"BloquearEstoqueNegativo"_s, u"False"_s, c, false);
    SetConfig(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u"1.01"_s, c, false);
    QVERIFY(c.commit());
    TConfigIni::GetInstance()->SetIdCaixa(1);
    IdCaixaEstacao = 1;
    TConfigIni::GetInstance()->SetImpComprovante(false);
  }
  void cleanupTestCase()
  {
    TControleCaixa::ResetInstanceForTests();
    uEstoque::TEstoque::RedefinirParaTestes();
    vendas::TBalancaACBr::RedefinirParaTestes();
    f.Destruir();
  }
  void init()
  {
    fOp = &DialogosRoteiro::Instalar();
    DefinirComponentesBloqueados({});
    // The station's receipt printer writes into a capture file; the receipt prints without asking.
    fImpressoras = std::make_unique<AmbienteImpressoras>();
    fImpressoras->Configurar({{u"fabricante"_s, QString::number(impEpsonPOS)},
                              {u"porta"_s, u"COM9"_s},
                              {u"ImpComprovante"_s, u"1"_s},
                              {u"mensagem"_s, u"Volte Sempre!!!"_s}});
    fCaptura = fImpressoras->Pasta() + u"captura.bin"_s;
    fImpressoras->Instalacao("[PortasImpressora]\r\nCOM9=arquivo:" + fCaptura.toUtf8() + "\r\n");
    TConfigIni::GetInstance()->SetIdCaixa(1);
    TConfigIni::GetInstance()->SetImpComprovante(true);
    Empresa().RazaoSocial = u"Mercado São João Ltda."_s;
    Empresa().CNPJ = u"11222333000181"_s;
    Empresa().Tel = u"1140041234"_s;
    Empresa().Cidade = u"São Paulo"_s;
    Empresa().UF = u"SP"_s;
    IdOperadorLogado = u"1"_s;
    UsuarioLogado = u"maria"_s;
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 0)));
    f.AbrirJanela();
  }
  void cleanup()
  {
    fCartao.Desligar();
    f.FecharJanela();
    vz::ClearFixedNow();
    Empresa() = TEmpresa();
    IdOperadorLogado.clear();
    UsuarioLogado.clear();
    fImpressoras.reset();
    DialogosRoteiro::Desinstalar();
    VendaAberta = false;
  }

  void finalizarComEnter()
  {
    auto *t = BalcaoComItens();
    QVERIFY(t);
    QCOMPARE(t->dbcgItens->rowCount(), 2);
    QCOMPARE(t->LabelTotal->text(), u"60,29"_s);

    QString aberto;
    QString recebido;
    PagarComEnter(this, t, *fOp, [&](TfrmFinalizaVendaBalcao &d) {
      aberto = d.windowTitle();
      recebido = d.edtValRec[0]->text();
      d.grab().save(QDir(vztest::ArtifactDir()).filePath(u"FecharVenda.png"_s));
    });
    QCOMPARE(aberto, u"Fechar Venda"_s);
    QCOMPARE(recebido, u"60,29"_s);
    QCOMPARE(Outra(u"SELECT status, tipo FROM vendas"_s), u"F:NOR"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM itens_vendas"_s), u"2"_s);
    apoiorecibo::ConferirFixture(u"recibo_balcao_enter.txt"_s, apoiorecibo::Linhas(apoiorecibo::Capturado(fCaptura)));
    QCOMPARE(t->dbcgItens->rowCount(), 0);
    QCOMPARE(t->LabelTotal->text(), u"0,00"_s);
    QVERIFY(!VendaAberta);
    f.Foto(u"VendaBalcaoAposFechar"_s);
  }

  // The card is refused and the operator does not try it again: the window is as it was before
  // the card was tried, so the amount goes to cash and the sale closes, the card charged once.
  void cartaoRecusadoPagoEmDinheiro()
  {
    fCartao.Ligar({u"retorno.TransacaoCartaoDebitoCompleta=11"_s});
    TfrmVendaBalcao *t = BalcaoComItens();
    QVERIFY(t);
    QCOMPARE(t->LabelTotal->text(), u"60,29"_s);
    QStringList habilitados, depois;
    bool pagou = false, naJanela = false;
    ComModais([&] { QTest::keyClick(t, Qt::Key_F6); },
              [&](QWidget *m) {
                if (auto *tef = qobject_cast<QDialog *>(m); tef && !qobject_cast<TfrmFinalizaVendaBalcao *>(m)) {
                  // The card terminal's window: the first kind of operation, OK.
                  if (auto *tipos = tef->findChild<QListWidget *>(u"lbTipoTef"_s); tipos && tipos->count() > 0)
                    tipos->setCurrentRow(0);
                  if (auto *ok = tef->findChild<QAbstractButton *>(u"BtnOk"_s))
                    QTest::mouseClick(ok, Qt::LeftButton);
                  return;
                }
                auto *d = qobject_cast<TfrmFinalizaVendaBalcao *>(m);
                // Handed over again once the card terminal's window closed: the first hand goes on.
                if (!d || naJanela)
                  return;
                naJanela = true;
                // The whole amount by debit card (the second payment type), F12; yes to paying.
                Digitar(d->edtValRec[0], u"0,00"_s);
                Digitar(d->edtValRec[1], u"60,29"_s);
                fOp->Responder(IDYES); // "Deseja pagar?"
                QTest::keyClick(d, Qt::Key_F12);
                // Refused; "Deseja tentar Novamente?" answered no (the silent operator's answer).
                for (QWidget *w : d->findChildren<QWidget *>())
                  if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QFrame *>(w)) && !w->objectName().isEmpty() &&
                      w->isVisibleTo(d) && w->isEnabled())
                    habilitados << w->objectName();
                d->grab().save(QDir(vztest::ArtifactDir()).filePath(u"FecharVendaCartaoRecusado.png"_s));
                // The operator takes the amount back from the card and pays it in cash.
                Digitar(d->edtValRec[1], u"0,00"_s);
                Digitar(d->edtValRec[0], u"60,29"_s);
                fOp->Responder(IDYES); // "Deseja pagar?"
                pagou = true;
                QTest::keyClick(d, Qt::Key_F12);
                if (d->isVisible()) {
                  depois << d->edtValRec[0]->text() << d->edtValRec[1]->text();
                  d->reject();
                }
              });
    QVERIFY(pagou);
    QVERIFY2(fOp->Textos({u"Mensagem"_s}).contains(u"Deseja tentar Novamente?"_s),
             qPrintable(fOp->Textos({u"Mensagem"_s}).join(u" | "_s)));
    // Every panel and box of the window still usable after the refusal.
    for (const char *nome : {"PanelValor", "PanelAVista", "PanelPrazo", "edtValRec1", "edtValRec2", "edtpDesconto",
                             "edtvDesconto", "edtValPrazo1"})
      QVERIFY2(habilitados.contains(QLatin1String(nome)), nome);
    QVERIFY2(depois.isEmpty(), qPrintable(depois.join(u" | "_s)));
    QCOMPARE(Outra(u"SELECT status, FORMAT(vTotal, 2) FROM vendas ORDER BY idVenda DESC LIMIT 1"_s), u"F:60.29"_s);
    QCOMPARE(fCartao.Cobrancas(), QStringList{u"TransacaoCartaoDebitoCompleta"_s});
  }
};

VZ_TEST(TestTelaFechamentoBalcao)
#include "tst_TelaFechamentoBalcao.moc"
