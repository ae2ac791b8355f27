#include "data/EmpresaAtual.h"
#include "core/Exceptions.h"
#include "movements/CalcularImpostos.h"
#include "data/Csts.h"
#include "movements/ItensGrade.h"
#include "movements/Movimentacao.h"
#include "support/VzTest.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace movimentos;

namespace {

Currency V(const char *texto) { return Currency::Parse(QString::fromLatin1(texto)); }

} // namespace

// The movement record, its items and their codes.
class TestDocumentoMovimento : public QObject
{
  Q_OBJECT

private slots:
  void novoMovimento()
  {
    TMovimentacao m;
    QCOMPARE(m.StMov(), u"M"_s);
    QCOMPARE(m.TpNota(), u"-"_s);
    QCOMPARE(m.TpEmissao(), u"1"_s);
    QCOMPARE(m.ModoMov(), QString());
    QCOMPARE(m.DocProprio(), QString());
    QCOMPARE(m.Itens().Count(), 0);
    QCOMPARE(m.LstNFRef().Count(), 0);
    m.SetDocProprio(u"S"_s);
    m.Itens().Add(new TItemMovimentacaoDto());
    m.Clear();
    QCOMPARE(m.DocProprio(), QString());
    QCOMPARE(m.Itens().Count(), 0);
  }

  void totalItem_data()
  {
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("valUn");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("total");
    QTest::newRow("0,9999 arredondado") << u"3"_s << u"0.3333"_s << u""_s << u"1.00"_s;
    QTest::newRow("0,9999 cortado C") << u"3"_s << u"0.3333"_s << u"C"_s << u"0.99"_s;
    QTest::newRow("0,9999 cortado c") << u"3"_s << u"0.3333"_s << u"c"_s << u"0.99"_s;
    QTest::newRow("meio exato arredondado") << u"3"_s << u"0.335"_s << u""_s << u"1.00"_s;
    QTest::newRow("meio exato cortado") << u"3"_s << u"0.335"_s << u"C"_s << u"1.00"_s;
    QTest::newRow("1,035 arredondado") << u"3"_s << u"0.345"_s << u"P"_s << u"1.04"_s;
    QTest::newRow("1,035 cortado") << u"3"_s << u"0.345"_s << u"C"_s << u"1.03"_s;
  }
  void totalItem()
  {
    QFETCH(QString, qtde);
    QFETCH(QString, valUn);
    QFETCH(QString, tipo);
    QFETCH(QString, total);
    TItemMovimentacaoDto i;
    QCOMPARE(i.Cancelado(), u"N"_s);
    i.SetQtde(Currency::Parse(qtde));
    i.SetValUn(Currency::Parse(valUn));
    i.SetTipo(tipo);
    QCOMPARE(i.GetTotal().ToFixed(2), total);
  }

  void totalComDescontoEAcrescimo()
  {
    TItemMovimentacaoDto i;
    i.SetQtde(V("2"));
    i.SetValUn(V("10.005"));
    i.SetValDesconto(V("1.5"));
    i.SetValAcrescimo(V("0.25"));
    QCOMPARE(i.GetTotal(), V("18.76"));
  }

  void codigos_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("tipo"); // -1: no type
    QTest::newRow("NVC") << u"NVC"_s << int(tnNFVC);
    QTest::newRow("NFe") << u"NFe"_s << int(tnNFe);
    QTest::newRow("NFCe") << u"NFCe"_s << int(tnNFCe);
    QTest::newRow("hífen") << u"-"_s << int(tnSem);
    QTest::newRow("nfe minúsculo") << u"nfe"_s << -1;
    QTest::newRow("vazio") << QString() << -1;
    QTest::newRow("XYZ") << u"XYZ"_s << -1;
    QTest::newRow("NFVC da série") << u"NFVC"_s << -1;
  }
  void codigos()
  {
    QFETCH(QString, codigo);
    QFETCH(int, tipo);
    const std::optional<TTipoNota> lido = TipoNotaDeCodigo(codigo);
    QCOMPARE(lido ? int(*lido) : -1, tipo);
    if (lido)
      QCOMPARE(CodigoTipoNota(*lido), codigo);
  }

  void cloneSemGrade()
  {
    TMovimentacao m;
    auto *item = new TItemMovimentacaoDto();
    item->SetIdItem(4);
    item->SetCstIcms(u"102"_s);
    item->SetQtde(V("2.5"));
    auto *g = new TItensGradeDto();
    g->Qtde.SetValue(2);
    item->ItensGrade().Add(g);
    m.Itens().Add(item);
    auto *ref = new TNotasReferenciadas();
    ref->SetRefNFe(u"123"_s);
    m.LstNFRef().Add(ref);
    m.SetNomePessoa(u"Maria"_s);

    const std::unique_ptr<TItemMovimentacaoDto> c = item->Clone();
    QCOMPARE(c->CstIcms(), u"102"_s);
    QCOMPARE(c->Qtde(), V("2.5"));
    QCOMPARE(c->ItensGrade().Count(), 0);

    const std::unique_ptr<TMovimentacao> mc = m.Clone();
    QCOMPARE(mc->NomePessoa(), u"Maria"_s);
    QCOMPARE(mc->Itens().Count(), 1);
    QVERIFY(mc->Itens().GetObject(0) != item);
    QCOMPARE(mc->Itens().GetObject(0)->ItensGrade().Count(), 0);
    QCOMPARE(mc->LstNFRef().GetObject(0)->RefNFe(), u"123"_s);
    QCOMPARE(item->ItensGrade().Count(), 1);
  }

  void findPrimeiro()
  {
    TListaItemMovimentacao l;
    for (const char *nome : {"a", "b", "c"}) {
      auto *i = new TItemMovimentacaoDto();
      i->SetIdItem(nome[0] == 'a' ? 1 : 2);
      i->SetNome(QString::fromLatin1(nome));
      l.Add(i);
    }
    QCOMPARE(l.Find(2)->Nome(), u"b"_s);
    QVERIFY(!l.Find(9));
  }
};

// The item tax calculator.
class TestCalcularImpostos : public QObject
{
  Q_OBJECT

  static TcalcularImpostos Linha(const char *qtde, const char *valUn)
  {
    TcalcularImpostos c;
    c.SetQtde(V(qtde));
    c.SetValorUnit(V(valUn));
    return c;
  }

private slots:
  void icmsPorFrete_data()
  {
    QTest::addColumn<int>("modalidade");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("valor");
    QTest::newRow("emitente soma o frete") << 0 << u"23.80"_s << u"4.28"_s;
    QTest::newRow("destinatário não soma") << 1 << u"19.80"_s << u"3.56"_s;
  }
  void icmsPorFrete()
  {
    QFETCH(int, modalidade);
    QFETCH(QString, base);
    QFETCH(QString, valor);
    TcalcularImpostos c = Linha("2", "10");
    c.SetValorDesconto(V("1"));
    c.SetValorSeguro(V("0.5"));
    c.SetValorOutrasDespesas(V("0.3"));
    c.SetFrete(modalidade, V("4"));
    c.ICMS().SetAliquota(V("18"));
    c.Calcular();
    QCOMPARE(c.GetSubTotal().ToFixed(2), u"20.00"_s);
    QCOMPARE(c.ICMS().BC().ToFixed(2), base);
    QCOMPARE(c.ICMS().Valor().ToFixed(2), valor);
  }

  void substituicao_data()
  {
    QTest::addColumn<QString>("reducao");
    QTest::addColumn<QString>("aliquota");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("valor");
    QTest::newRow("sem redução") << u"0"_s << u"18"_s << u"154.00"_s << u"15.72"_s;
    QTest::newRow("redução sobre a base cheia") << u"10"_s << u"18"_s << u"143.00"_s << u"13.74"_s;
    QTest::newRow("alíquota abaixo do ICMS") << u"0"_s << u"7"_s << u"154.00"_s << u"0.00"_s;
  }
  void substituicao()
  {
    QFETCH(QString, reducao);
    QFETCH(QString, aliquota);
    QFETCH(QString, base);
    QFETCH(QString, valor);
    TcalcularImpostos c = Linha("1", "100");
    c.SetFrete(9, V("5"));
    c.IPI().SetAliquota(V("10"));
    c.ICMS().SetAliquota(V("12"));
    c.ICMSST().SetPercentAgr(V("40"));
    c.ICMSST().SetPercentRed(Currency::Parse(reducao));
    c.ICMSST().SetAliquota(Currency::Parse(aliquota));
    c.Calcular();
    QCOMPARE(c.IPI().Valor().ToFixed(2), u"10.00"_s);
    QCOMPARE(c.ICMS().Valor().ToFixed(2), u"12.00"_s);
    QCOMPARE(c.ICMSST().BC().ToFixed(2), base);
    QCOMPARE(c.ICMSST().Valor().ToFixed(2), valor);
  }

  void fcpSoComAliquota()
  {
    TcalcularImpostos c = Linha("2", "10");
    c.SetValorDesconto(V("1"));
    c.FCPST().SetBC(V("7"));
    c.FCPST().SetValor(V("3"));
    c.FCP().SetAliquota(V("2"));
    c.Calcular();
    QCOMPARE(c.FCP().BC(), V("19"));
    QCOMPARE(c.FCP().Valor(), V("0.38"));
    // Rate 0: base and value as they were.
    QCOMPARE(c.FCPST().BC(), V("7"));
    QCOMPARE(c.FCPST().Valor(), V("3"));
    QCOMPARE(c.FCPSTRet().BC(), Currency());
  }

  void subtotalPelaRegra()
  {
    TcalcularImpostos c = Linha("3", "0.3333");
    QCOMPARE(c.GetSubTotal().ToFixed(2), u"1.00"_s);
    c.SetRegraCalculo(u"C"_s);
    QCOMPARE(c.GetSubTotal().ToFixed(2), u"0.99"_s);
    c.SetRegraCalculo(u"P"_s);
    QCOMPARE(c.RegraCalculo(), rcArredondamento);
  }

  void totalSemSeguro()
  {
    TcalcularImpostos c = Linha("1", "100");
    c.SetValorDesconto(V("10"));
    c.SetValorSeguro(V("5"));
    c.SetValorOutrasDespesas(V("2"));
    c.SetFrete(0, V("3"));
    QCOMPARE(c.GetTotal().ToFixed(2), u"95.00"_s);
  }

  void recusas_data()
  {
    QTest::addColumn<int>("setter");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("quantidade zero") << 0 << u"0"_s << u"A quantidade deve ser maior que zero."_s;
    QTest::newRow("quantidade negativa") << 0 << u"-1"_s << u"A quantidade deve ser maior que zero."_s;
    QTest::newRow("unitário") << 1 << u"-0.01"_s << u"O valor unitário deve ser maior ou igual a ZERO."_s;
    QTest::newRow("desconto") << 2 << u"-1"_s << u"O valor do desconto deve ser maior ou igual a ZERO."_s;
    QTest::newRow("seguro") << 3 << u"-1"_s << u"O valor do seguro deve ser maior ou igual a ZERO."_s;
    QTest::newRow("outras") << 4 << u"-1"_s << u"O valor de outras despesas deve ser maior ou igual a ZERO."_s;
    QTest::newRow("frete") << 5 << u"-1"_s << u"O valor do frete deve ser maior ou igual a ZERO."_s;
  }
  void recusas()
  {
    QFETCH(int, setter);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    TcalcularImpostos c = Linha("2", "3");
    c.SetValorDesconto(V("1"));
    c.SetValorSeguro(V("1"));
    c.SetValorOutrasDespesas(V("1"));
    c.SetFrete(1, V("1"));
    const std::function<void(Currency)> setters[] = {
        [&](Currency v) { c.SetQtde(v); },          [&](Currency v) { c.SetValorUnit(v); },
        [&](Currency v) { c.SetValorDesconto(v); }, [&](Currency v) { c.SetValorSeguro(v); },
        [&](Currency v) { c.SetValorOutrasDespesas(v); }, [&](Currency v) { c.SetFrete(0, v); }};
    try {
      setters[setter](Currency::Parse(valor));
      QFAIL("aceitou");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), mensagem);
    }
    // The old values stay, the freight code too.
    QCOMPARE(c.Qtde(), V("2"));
    QCOMPARE(c.ValorUnit(), V("3"));
    QCOMPARE(c.ValorDesconto(), V("1"));
    QCOMPARE(c.ValorSeguro(), V("1"));
    QCOMPARE(c.ValorOutrasDespesas(), V("1"));
    QCOMPARE(c.ValorFrete(), V("1"));
    QCOMPARE(c.ModalidadeFrete(), 1);
    c.SetValorUnit(Currency()); // zero is accepted
    QCOMPARE(c.ValorUnit(), Currency());
  }

  void limpar()
  {
    TcalcularImpostos c = Linha("2", "3");
    c.SetValorDesconto(V("1"));
    c.ICMS().SetCST(u"00"_s);
    c.PIS().SetCST(u"01"_s);
    c.ICMS().SetAliquota(V("18"));
    c.ICMSST().SetPercentAgr(V("30"));
    c.Calcular();
    c.Limpar();
    QCOMPARE(c.Qtde(), Currency());
    QCOMPARE(c.ICMS().CST(), QString());
    QCOMPARE(c.PIS().CST(), u"01"_s);
    QCOMPARE(c.ICMS().Aliquota(), Currency());
    QCOMPARE(c.ICMS().BC(), Currency());
    QCOMPARE(c.ICMSST().PercentAgr(), Currency());
    QCOMPARE(c.ValorDesconto(), V("1"));
  }
};

// The fiscal code lists.
class TestListasCst : public QObject
{
  Q_OBJECT

private slots:
  void cleanupTestCase() { Empresa().CRT = 0; }

  void porRegime_data()
  {
    QTest::addColumn<int>("crt");
    QTest::addColumn<int>("icms");
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<int>("entrada");
    QTest::addColumn<int>("saida");
    QTest::newRow("regime normal") << 3 << 10 << u"[00] Tributada integralmente"_s << 22 << 8;
    QTest::newRow("simples") << 1 << 10 << u"[101] Tributada pelo Simples Nacional com permissão de crédito"_s << 23
                             << 9;
  }
  void porRegime()
  {
    QFETCH(int, crt);
    QFETCH(int, icms);
    QFETCH(QString, primeiro);
    QFETCH(int, entrada);
    QFETCH(int, saida);
    Empresa().CRT = crt;
    QCOMPARE(TCst::Icms().size(), icms);
    QCOMPARE(TCst::Icms().first(), primeiro);
    QCOMPARE(TCst::PisCofinsEntrada().size(), entrada);
    QCOMPARE(TCst::PisCofinsSaida().size(), saida);
    if (crt != 3) {
      QCOMPARE(TCst::PisCofinsEntrada().last(), u"[99] Outras Operações"_s);
      QCOMPARE(TCst::PisCofinsSaida().last(), u"[99] Outras Operações"_s);
    }
  }

  void fixas()
  {
    QCOMPARE(TCst::Origem().size(), 9);
    QCOMPARE(TCst::CodContribuicao().size(), 14);
    QCOMPARE(TCst::TipoCredito().size(), 25);
    QCOMPARE(TCst::IpiEntrada().size(), 6);
    QCOMPARE(TCst::IpiSaida().size(), 7);
    QCOMPARE(TCst::Origem().at(7),
             u"[7] Estrangeira, dquirida no mercado interno, sem similar nacional, constante em lista CAMEX"_s);
    QCOMPARE(TCst::PisCofinsEntrada().at(1),
             u"[51] Operação com Direito a Crédito \u2013 Vinculada Exclusivamente a Receita Não Tributada no Mercado "
             "Interno"_s);
    QCOMPARE(TCst::PisCofinsEntrada().at(0).mid(35, 3), u" - "_s);
    QCOMPARE(TCst::TipoCredito().at(12),
             u"[204] Crédito vinculado à receita não tributada no mercado interno \u2013 Estoque de Abertura"_s);
    QCOMPARE(TCst::TipoCredito().at(7), u"[109] Crédito vinculado à receita tributada no mercado interno \u2013 "
                                        "Atividade Imobiliária"_s);
    QCOMPARE(TCst::TipoCredito().last().left(5), u"[399]"_s);
  }
};

VZ_TEST(TestDocumentoMovimento)
VZ_TEST(TestCalcularImpostos)
VZ_TEST(TestListasCst)
#include "tst_Documento.moc"
