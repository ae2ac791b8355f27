// The sale document's amounts: decimals by the item's rule, totals, proration and tax codes.
#include "fiscal/sat/SATDto.h"
#include "support/ApoioErros.h"
#include "support/VzTest.h"

#include <QTest>

using namespace sat;

namespace {
Currency C(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }
} // namespace

class TestDocumentoSAT : public QObject
{
  Q_OBJECT

private slots:
  void regraDoItem_data()
  {
    QTest::addColumn<bool>("combustivel");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("unitario");
    QTest::addColumn<QString>("unitarioGuardado");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("total");
    QTest::newRow("preço 2,9999 normal") << false << "1" << "2.9999" << "3.000" << "3.00" << "3.00";
    QTest::newRow("preço 2,9999 combustível") << true << "1" << "2.9999" << "2.999" << "2.99" << "2.99";
    QTest::newRow("3 x 0,333 normal") << false << "3" << "0.333" << "0.333" << "1.00" << "1.00";
    QTest::newRow("3 x 0,333 combustível") << true << "3" << "0.333" << "0.333" << "0.99" << "0.99";
  }
  void regraDoItem()
  {
    QFETCH(bool, combustivel);
    QFETCH(QString, quantidade);
    QFETCH(QString, unitario);
    QFETCH(QString, unitarioGuardado);
    QFETCH(QString, subtotal);
    QFETCH(QString, total);
    TProdutoSATDto p;
    p.EhCombustivel = combustivel;
    p.SetQuantidade(Currency::Parse(quantidade));
    p.SetValUnitario(Currency::Parse(unitario));
    QCOMPARE(p.GetIndRegra(), combustivel ? irTruncamento : irArredondamento);
    QCOMPARE(p.ValUnitario().ToFixed(3), unitarioGuardado);
    QCOMPARE(p.GetSubtotal().ToFixed(2), subtotal);
    QCOMPARE(p.GetTotal().ToFixed(2), total);
  }

  void negativosRecusados_data()
  {
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("quantidade") << 0 << "A quantidade deve ser maior ou igual a zero.";
    QTest::newRow("unitário") << 1 << "O valor unitário deve ser maior ou igual a zero.";
    QTest::newRow("desconto") << 2 << "O valor de desconto deve ser maior ou igual a zero.";
    QTest::newRow("outros") << 3 << "O valor de outros deve ser maior ou igual a zero.";
    QTest::newRow("pagamento") << 4 << "O valor deve ser maior ou igual a zero.";
  }
  void negativosRecusados()
  {
    QFETCH(int, campo);
    QFETCH(QString, mensagem);
    TProdutoSATDto p;
    TFormaPgtoSATDto pg;
    const Currency antigo = C("2");
    p.SetQuantidade(antigo);
    p.SetValUnitario(antigo);
    p.SetValDesconto(antigo);
    p.SetValOutro(antigo);
    pg.SetValor(antigo);
    const Currency negativo = C("-1");
    const QString erro = Erro([&] {
      switch (campo) {
      case 0: p.SetQuantidade(negativo); break;
      case 1: p.SetValUnitario(negativo); break;
      case 2: p.SetValDesconto(negativo); break;
      case 3: p.SetValOutro(negativo); break;
      default: pg.SetValor(negativo); break;
      }
    });
    QCOMPARE(erro, mensagem);
    const Currency valores[] = {p.Quantidade(), p.ValUnitario(), p.ValDesconto(), p.ValOutro(), pg.Valor()};
    QCOMPARE(valores[campo], antigo);
  }

  void rateio_data()
  {
    QTest::addColumn<QStringList>("bases");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("partes");
    QTest::newRow("1,00 sobre três bases de 10,00") << QStringList{"10", "10", "10"} << "1" << QStringList{"0.34", "0.33", "0.33"};
    QTest::newRow("diferença à primeira das maiores") << QStringList{"5", "20", "20"} << "1"
                                                      << QStringList{"0.11", "0.45", "0.44"};
    QTest::newRow("zero zera as partes") << QStringList{"10", "10"} << "0" << QStringList{"0.00", "0.00"};
  }
  void rateio()
  {
    QFETCH(QStringList, bases);
    QFETCH(QString, valor);
    QFETCH(QStringList, partes);
    for (bool acrescimo : {true, false}) {
      TSATDto v;
      for (const QString &b : bases) {
        TItemSATDto *i = v.Itens.Add();
        i->Produto.SetQuantidade(Currency::FromInt(1));
        i->Produto.SetValUnitario(Currency::Parse(b));
      }
      if (acrescimo)
        v.SetAcrecimo(Currency::Parse(valor));
      else
        v.SetDesconto(Currency::Parse(valor));
      QStringList obtidas;
      for (const auto &i : v.Itens)
        obtidas << (acrescimo ? i->Produto.ValRatAcr : i->Produto.ValRatDesc).ToFixed(2);
      QCOMPARE(obtidas, partes);
      QCOMPARE((acrescimo ? v.GetRatAcrecimo() : v.GetRatDesconto()), Currency::Parse(valor));
    }
  }

  void descontoDepoisDoAcrescimoZeraAcrescimo()
  {
    TSATDto v;
    for (int n = 0; n < 2; ++n) {
      TItemSATDto *i = v.Itens.Add();
      i->Produto.SetQuantidade(Currency::FromInt(2));
      i->Produto.SetValUnitario(C("5"));
    }
    v.SetAcrecimo(C("3"));
    QCOMPARE(v.GetRatAcrecimo(), C("3"));
    v.SetDesconto(C("2"));
    for (const auto &i : v.Itens)
      QCOMPARE(i->Produto.ValRatAcr, Currency());
    QCOMPARE(v.GetTotalDesconto(), C("2"));
    QCOMPARE(v.GetTotal(), C("18"));
  }

  void rateioSemBaseRecusado()
  {
    TSATDto v;
    QCOMPARE(Erro([&] { v.SetDesconto(C("1")); }), QStringLiteral("Não há valor nos itens para ratear."));
    v.SetDesconto(Currency()); // nothing to share: accepted
  }

  void numeracaoDosItens()
  {
    TSATDto v;
    for (int n = 0; n < 3; ++n)
      v.Itens.Add()->Produto.Codigo = QString::number(n);
    v.Itens.Delete(1);
    QCOMPARE(v.Itens.Count(), 2);
    QCOMPARE(v.Itens.GetObject(0)->Item, 1);
    QCOMPARE(v.Itens.GetObject(1)->Item, 2);
    QCOMPARE(v.Itens.GetObject(1)->Produto.Codigo, QStringLiteral("2"));
    QCOMPARE(v.Itens.Add()->Item, 3);
  }

  void tributosAproximados()
  {
    TItemSATDto i;
    i.Produto.SetQuantidade(C("1"));
    i.Produto.SetValUnitario(C("10"));
    i.Impostos.Lei12741.NacionalPer = C("10.5");
    i.Impostos.Lei12741.EstadualPer = C("4.33");
    QCOMPARE(i.GetValorLei12741(), C("1.48"));
    QCOMPARE(i.Impostos.Lei12741.NacionalVal, C("1.05"));
    QCOMPARE(i.Impostos.Lei12741.EstadualVal, C("0.433"));
  }

  void codigosDeSituacao_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("icms");
    QTest::addColumn<int>("pis");
    QTest::addColumn<int>("cofins");
    QTest::newRow("vazio") << "" << int(icmsVazio) << int(pisVazio) << int(cofVazio);
    QTest::newRow("060") << "060" << int(icms60) << int(pisVazio) << int(cofVazio);
    QTest::newRow("102") << "102" << int(csosn102) << int(pisVazio) << int(cofVazio);
    QTest::newRow("49") << "49" << int(icmsVazio) << int(pis49) << int(cof49);
    QTest::newRow("fora da tabela") << "7" << int(icmsVazio) << int(pisVazio) << int(cofVazio);
  }
  void codigosDeSituacao()
  {
    QFETCH(QString, texto);
    QFETCH(int, icms);
    QFETCH(int, pis);
    QFETCH(int, cofins);
    QCOMPARE(int(StringToCst(texto)), icms);
    QCOMPARE(int(StringToCstPis(texto)), pis);
    QCOMPARE(int(StringToCstCofins(texto)), cofins);
    QCOMPARE(CstToString(cof99), QStringLiteral("99"));
    QCOMPARE(CstToString(csosn900), QStringLiteral("900"));
  }
};
VZ_TEST(TestDocumentoSAT)

#include "tst_DocumentoSAT.moc"
