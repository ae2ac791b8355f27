#include "books/ExportacaoFortes.h"
#include "data/EmpresaAtual.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace fortes;

// The inventory grid's amounts: the base is the unit value times the stock and the tax is the rate
// over the base, each at two places by the ABNT rule on the exact decimal values, never on their
// nearest binary fractions; the inventory file's item list takes them as the grid shows them.
class TestInventarioFortes : public QObject
{
  Q_OBJECT

  static void Linha(TInventarioFortes &inv, const QString &valorUn, const QString &estoque, const QString &aliquota)
  {
    TDataSet &ds = inv.Tabela();
    inv.Inserir = true;
    ds.Append();
    ds.FieldByName(u"IdProduto"_s).SetValue(1);
    ds.FieldByName(u"Nome"_s).SetValue(u"Açúcar"_s);
    ds.FieldByName(u"Unidade"_s).SetValue(u"KG"_s);
    ds.FieldByName(u"CstIcms"_s).SetValue(u"000"_s);
    ds.FieldByName(u"Estoque"_s).SetAsCurrency(Currency::Parse(estoque));
    ds.FieldByName(u"ValorUn"_s).SetAsCurrency(Currency::Parse(valorUn));
    ds.FieldByName(u"Aliquota"_s).SetAsCurrency(Currency::Parse(aliquota));
    ds.Post();
    inv.Inserir = false;
  }

private slots:
  void cleanup() { Empresa() = TEmpresa(); }

  void baseEImposto_data()
  {
    QTest::addColumn<QString>("valorUn");
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<QString>("aliquota");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("imposto");
    // 98,765.435 x 37 is 3,654,321.095: in binary 3,654,321.0949999997, which fell to .09.
    QTest::newRow("meia na base") << u"98765.435"_s << u"37"_s << u"18"_s << u"3654321.10"_s << u"657777.80"_s;
    // 18 % of 7,777,777.75 is 1,399,999.995: in binary 1,399,999.9949999999, which fell to .99.
    QTest::newRow("meia no imposto") << u"7777777.75"_s << u"1"_s << u"18"_s << u"7777777.75"_s << u"1400000.00"_s;
    // Where the binary value was close enough the result stays as it was.
    QTest::newRow("meia pequena") << u"1.005"_s << u"3"_s << u"18"_s << u"3.02"_s << u"0.54"_s;
    QTest::newRow("meia para o par de baixo") << u"2.345"_s << u"1"_s << u"18"_s << u"2.34"_s << u"0.42"_s;
    QTest::newRow("sem meia") << u"2.5"_s << u"1.15"_s << u"12"_s << u"2.88"_s << u"0.35"_s;
    QTest::newRow("estoque fracionado") << u"0.3333"_s << u"3.5"_s << u"7"_s << u"1.17"_s << u"0.08"_s;
  }
  void baseEImposto()
  {
    QFETCH(QString, valorUn);
    QFETCH(QString, estoque);
    QFETCH(QString, aliquota);
    QFETCH(QString, base);
    QFETCH(QString, imposto);
    Empresa().CRT = 3;
    TInventarioFortes inv;
    Linha(inv, valorUn, estoque, aliquota);
    TDataSet &ds = inv.Tabela();
    ds.First();
    QCOMPARE(ds.FieldByName(u"BaseCalculo"_s).AsCurrency(), Currency::Parse(base));
    QCOMPARE(ds.FieldByName(u"Valor"_s).AsCurrency(), Currency::Parse(imposto));
    QCOMPARE(inv.Total(), Currency::Parse(base));

    const TResultadoIIV r = MontarListaIIV(ds, {QDate(2021, 12, 31), u"[01] No final do período"_s});
    QVERIFY2(r.Ok, qPrintable(r.Mensagem));
    QCOMPARE(r.Itens.size(), std::size_t(1));
    const TIivDto &item = *r.Itens.front();
    QCOMPARE(item.Quantidade, Currency::Parse(estoque));
    QCOMPARE(item.ValorUnitario, Currency::Parse(valorUn));
    QCOMPARE(item.AliquotaIcms, Currency::Parse(aliquota));
    QCOMPARE(item.BaseCalculoIcms, Currency::Parse(base));
    QCOMPARE(item.ValorIcms, Currency::Parse(imposto));
  }
};
VZ_TEST(TestInventarioFortes)

#include "tst_InventarioFortes.moc"
