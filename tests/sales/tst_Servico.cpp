// Service documents built from a sale, written, cancelled and read back on the test server.
#include "ApoioVendas.h"
#include "core/Exceptions.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/BloServico.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestServico : public QObject
{
  Q_OBJECT
  ApoioVendas f;

  // A sale of customer 10 with the given items (product, value; type "S" from product 3 on).
  struct Venda
  {
    explicit Venda(const QSqlDatabase &con) : cliente(con)
    {
      cliente.SetIdpessoa(10);
      v.SetCliente(&cliente);
      v.SetIdVenda(90);
      v.SetObs(u"Obs da venda"_s);
    }
    uDtoVenda::TItemVendaDto &Item(int64_t produto, const char *valor, const char *qtde = "1")
    {
      auto i = ItemVenda(produto, qtde, valor, produto >= 3 ? u"S"_s : u"P"_s);
      i->SetIdItem(int32_t(v.Itens().Count() + 1));
      v.Itens().Add(i);
      return *i;
    }
    TPessoaDto cliente;
    uDtoVenda::TVendaDto v;
  };

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }
  void cleanup() { f.fCon.rollback(); }

  void documentoDaVenda()
  {
    Venda s(f.fCon);
    s.Item(1, "50");                      // goods: not documented
    s.Item(3, "100");                     // PIS/COFINS 01, ISS 5 %
    s.Item(4, "40").SetCancelado(u"S"_s); // cancelled: not documented
    s.Item(4, "100");                     // PIS 04: no base, ISS 0
    s.Item(6, "10");                      // empty codes pass
    TServicoBlo b(f.fCon);
    const TReturnBoolean r = b.SetVenda(&s.v);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
    const TServico &d = b.Registro();
    QCOMPARE(d.IdVenda(), 90);
    QCOMPARE(d.ModoServ(), u"S"_s);
    QCOMPARE(d.StatusRps(), u"A"_s);
    QCOMPARE(d.DtEmissao(), QDate(2024, 5, 20));
    QCOMPARE(d.Obs(), u"Obs da venda"_s);
    QCOMPARE(d.IdPessoa(), 10);
    QCOMPARE(d.Logradouro(), u"Rua A"_s);
    QCOMPARE(d.Codcidade(), u"3550308"_s);
    QCOMPARE(d.Itens().Count(), 3);
    QCOMPARE(d.VTotal(), Moeda("210"));

    const TServicoItemDto &a = *d.Itens().GetObject(0);
    QCOMPARE(a.IdItem(), 2);
    QCOMPARE(a.CodigoISS(), u"0701"_s);
    QCOMPARE(a.Atividade(), u"4321"_s);
    QCOMPARE(a.BcISS(), Moeda("100"));
    QCOMPARE(a.AliquotaISS(), Moeda("5"));
    QCOMPARE(a.VISS(), Moeda("5"));
    QCOMPARE(a.BcPIS(), Moeda("100"));
    QCOMPARE(a.VPIS(), Moeda("1.65"));
    QCOMPARE(a.BcCOFINS(), Moeda("100"));
    QCOMPARE(a.VCOFINS(), Moeda("7.6"));

    const TServicoItemDto &c = *d.Itens().GetObject(1);
    QCOMPARE(c.CstPIS(), u"04"_s);
    QCOMPARE(c.BcPIS(), Currency()); // no base for code 4
    QCOMPARE(c.PPIS(), Moeda("1.65"));
    QCOMPARE(c.VPIS(), Moeda("1.65"));
    QCOMPARE(c.BcCOFINS(), Currency());
    QCOMPARE(c.VISS(), Currency());
    QCOMPARE(d.Itens().GetObject(2)->CstPIS(), QString());
  }

  void semCstPis()
  {
    Venda s(f.fCon);
    s.Item(3, "100");
    s.Item(5, "20"); // NULL PIS code
    s.Item(3, "30");
    TServicoBlo b(f.fCon);
    const TReturnBoolean r = b.SetVenda(&s.v);
    QVERIFY(r.HasError);
    QVERIFY(!r.Value);
    QCOMPARE(r.Mensage, u"Informe o CST PIS do produto 5"_s);
    QCOMPARE(b.Registro().Itens().Count(), 0);
    QCOMPARE(b.Registro().IdVenda(), 0);
    QVERIFY_THROWS_EXCEPTION(Exception, TServicoBlo(f.fCon, &s.v));
    QVERIFY_THROWS_EXCEPTION(EParamError, b.SetVenda(nullptr));
  }

  void semItensDeServico()
  {
    Venda s(f.fCon);
    s.Item(1, "10");
    TServicoBlo b(f.fCon);
    const TReturnBoolean r = b.SetVenda(&s.v);
    QVERIFY(!r.HasError);
    QCOMPARE(b.Registro().Itens().Count(), 0);
  }

  void gravarDuasVezes()
  {
    Venda s(f.fCon);
    s.Item(3, "100");
    TServicoBlo b(f.fCon);
    QVERIFY(!b.SetVenda(&s.v).HasError);
    b.Registro().SetCodServio(u"7"_s);
    TReturnBoolean r = b.Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const int primeiro = b.Registro().IdServico();
    r = b.Gravar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(b.Registro().IdServico() != primeiro);
    QCOMPARE(f.Valor(u"SELECT idServico = %1, statusRps, codServio, vTotal FROM servicos ORDER BY idServico"_s.arg(primeiro)),
             u"1:C:7:100|0:A:7:100"_s);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), SUM(vISS), MIN(idItem) FROM servicos_itens"_s), u"2:10:1"_s);

    TServicoBlo l(f.fCon);
    const TServico &d = l.Select(b.Registro().IdServico());
    QCOMPARE(d.IdVenda(), 90);
    QCOMPARE(d.CodServio(), u"7"_s);
    QCOMPARE(d.Itens().Count(), 1);
    QCOMPARE(d.Itens().GetObject(0)->VISS(), Moeda("5"));
    QCOMPARE(d.Itens().GetObject(0)->CodigoISS(), u"0701"_s);
    l.Cancelar();
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM servicos WHERE statusRps = 'C'"_s), u"2"_s);
    // An item whose product is gone is not loaded.
    Executar(f.fCon, u"SET FOREIGN_KEY_CHECKS = 0"_s);
    Executar(f.fCon, u"UPDATE servicos_itens SET idProduto = 888"_s);
    Executar(f.fCon, u"SET FOREIGN_KEY_CHECKS = 1"_s);
    QCOMPARE(l.Select(b.Registro().IdServico()).Itens().Count(), 0);
    QCOMPARE(l.Registro().IdServico(), b.Registro().IdServico());
  }

  void selecionar()
  {
    TServicoBlo b(f.fCon);
    QCOMPARE(b.Select(4242).IdServico(), 0);
    try {
      b.Select(-1);
      QFAIL("aceitou id negativo");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"A ID do serviço deve ser maior ou igual a zero."_s);
    }
    b.Cancelar(); // never written: nothing
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM servicos"_s), u"0"_s);
  }

  void conexaoPerdida()
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      Venda s(outra);
      s.Item(3, "100");
      TServicoBlo b(outra);
      QVERIFY(!b.SetVenda(&s.v).HasError);
      QSqlQuery q(outra);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      q.finish();
      Executar(f.fCon, u"KILL CONNECTION "_s + sessao);
      const TReturnBoolean r = b.Gravar();
      QVERIFY(r.HasError);
      QVERIFY(!r.Mensage.isEmpty());
    }
    FecharConexao(outra);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM servicos"_s), u"0"_s);
  }

  void erroNaGravacao()
  {
    Venda s(f.fCon);
    s.Item(3, "100");
    TServicoBlo b(f.fCon);
    QVERIFY(!b.SetVenda(&s.v).HasError);
    b.Registro().Itens().GetObject(0)->SetIdProduto(999); // refused by the product key
    const TReturnBoolean r = b.Gravar();
    QVERIFY(r.HasError);
    QVERIFY(!r.Mensage.isEmpty());
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM servicos"_s), u"0"_s);
  }
};
VZ_TEST(TestServico)

#include "tst_Servico.moc"
