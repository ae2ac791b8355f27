// The purchase-order print and the purchase list report as the report layer lays them out.
#include "ApoioOperacoes.h"
#include "core/Clock.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/screens/UrptCompras.h"
#include "operations/screens/UrptPedidoCompra.h"
#include "platform/ui/RegistroTelas.h"
#include "support/VisualizadorArquivos.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRelatoriosCompras : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  VisualizadorArquivos *fVis = nullptr;

  QStringList Pedido(qint64 id)
  {
    TrptPedidoCompra r;
    r.IdCompra = id;
    r.BtnPrint->click();
    return fVis->chamadas.isEmpty() ? QStringList() : fVis->chamadas.last().textos;
  }
  TrptCompras *Lista()
  {
    auto *t = qobject_cast<TrptCompras *>(AbrirTela(u"TrptCompras"_s));
    ApoioTelas::Processar();
    return t;
  }
  static QString Data(const QDate &d) { return d.toString(u"dd/MM/yyyy"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    QVERIFY(f.Preparar());
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    const QString hoje = vz::Today().toString(u"yyyy-MM-dd"_s);
    for (const QString &s : QStringList
         {u"DELETE FROM itens_compras"_s, u"DELETE FROM compras"_s, u"DELETE FROM pessoas WHERE idPessoa IN (5, 6)"_s,
          u"INSERT INTO pessoas (idPessoa, razaoSocial, tpFornecedor, tel) VALUES (5, 'ATACADAO SUL', 'S', '3222-0000'), "
          "(6, 'MOINHO NORTE', 'S', '3222-1111')"_s,
          u"INSERT INTO compras (idCompra, status, idPessoa, dtEmissao, hrEmissao, praso, vEntrada, qtdeParcelas, vParcela, "
          "intervalo, vSubtotal, vFrete, vTotal, obs) VALUES (42, 'A', 5, '"_s + hoje +
              u"', '09:00', 30, 30, 3, 40, '30\\\\30\\\\30', 150, 10, 160, 'entregar pela manha'), (43, 'F', 6, '"_s + hoje +
              u"', '10:00', 0, 0, 0, 0, '', 0, 0, 0, NULL)"_s,
          u"INSERT INTO itens_compras (idCompraItem, idCompra, idItem, idProduto, qtde, valUn, valFrete, subTotal) VALUES "
          "(1, 42, 1, 123, 10, 10, 10, 100), (2, 42, 2, 200, 5, 10, 0, 50)"_s})
      QVERIFY(Executar(f.fOutra, s));
    QVERIFY(f.fOutra.commit());
  }
  void cleanup()
  {
    VisualizadorArquivos::Desinstalar();
    f.Limpar();
  }

  void pedidoMostraCodigoParcelasETotal()
  {
    const QStringList t = Pedido(42);
    for (const QString &dentro : {u"Pedido de Compra"_s, u"0000000042"_s, u"ATACADAO SUL"_s, u"3 X 40,00"_s,
                                  u"30\\30\\30"_s, u"30,00"_s, u"123 - COCA-COLA 2L"_s, u"200 - GUARANA"_s, u"Qtde.: 2"_s,
                                  u"150,00"_s, u"entregar pela manha"_s})
      QVERIFY2(t.contains(dentro), qPrintable(dentro + u" | "_s + t.join(u'|')));
  }

  void pedidoSemItensAvisa()
  {
    QVERIFY(Pedido(43).isEmpty());
    QCOMPARE(f.fOp->Ultima().texto, u"Não existe dados para exibir."_s);
    QCOMPARE(f.fOp->Ultima().titulo, u"Aviso"_s);
    QCOMPARE(f.fOp->Ultima().estilo & MB_ICONWARNING, MB_ICONWARNING);
  }

  void listaFiltraPeriodoStatusEFornecedor()
  {
    TrptCompras *tela = Lista();
    QVERIFY(tela);
    const QDate hoje = vz::Today();
    const QString periodo = u"Periodo de:"_s + Data(QDate(hoje.year(), hoje.month(), 1)) + u" a "_s +
                            Data(QDate(hoje.year(), hoje.month(), hoje.daysInMonth())) + u": "_s;
    f.fTelas.Foto(u"compras_relatorio_filtro"_s);
    tela->BtnPrint->click();
    QCOMPARE(fVis->chamadas.size(), 1);
    QStringList t = fVis->chamadas.last().textos;
    QVERIFY(t.contains(periodo));
    QVERIFY(t.contains(u"ATACADAO SUL"_s) && t.contains(u"MOINHO NORTE"_s));

    tela->rgStatus->SetItemIndex(2);
    tela->BtnPrint->click();
    t = fVis->chamadas.last().textos;
    QVERIFY(t.contains(periodo + u"Status: [F]:"_s));
    QVERIFY(!t.contains(u"ATACADAO SUL"_s) && t.contains(u"MOINHO NORTE"_s));

    tela->rgStatus->SetItemIndex(0);
    NoDialogo<TlstAuxiliar>([](TlstAuxiliar *d) { d->BtnOk->click(); });
    tela->btnFornecedor->click();
    QCOMPARE(tela->edtFornecedor->text(), u"ATACADAO SUL"_s);
    tela->BtnPrint->click();
    t = fVis->chamadas.last().textos;
    QVERIFY(t.contains(periodo + u" Fornecedor: ATACADAO SUL:"_s));
    QVERIFY(t.contains(u"ATACADAO SUL"_s) && !t.contains(u"MOINHO NORTE"_s));

    // A period without orders.
    tela->idFornecedor = 0;
    tela->dtpInicio->SetDate(QDateTime(hoje.addYears(-2), QTime()));
    tela->dtpFim->SetDate(QDateTime(hoje.addYears(-1), QTime()));
    const int antes = int(fVis->chamadas.size());
    tela->BtnPrint->click();
    QCOMPARE(fVis->chamadas.size(), antes);
    QCOMPARE(f.fOp->Ultima().texto, u"Não existe dados para exibir."_s);
  }
};

VZ_TEST(TestRelatoriosCompras)
#include "tst_RelatoriosCompras.moc"
