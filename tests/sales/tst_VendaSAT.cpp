// The CF-e data made from a sale: items, approximate taxes, payments by code and the change, and
// the tax codes filled in the products inside the caller's unit of work.
#include "ApoioFinalizacao.h"
#include "fiscal/sat/SATDto.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "sales/VendaSAT.h"
#include "support/CasosTributosAproximados.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestVendaSAT : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

  static QString Pagamentos(const sat::TSATDto &d)
  {
    QStringList r;
    for (const auto &p : d.Pagamento)
      r << QString::number(p->Codigo) + u':' + FormatarValor(p->Valor(), ffFixed, 2);
    return r.join(u' ');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
    for (const QString &s : {
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (204, 'Sem regra', 'P')"_s,
             u"REPLACE INTO ncm (codNcm, descricao, pNacional, pEstadual, pMunicipal) VALUES "
             "('10063021', 'Arroz', 10, 5, 0)"_s,
             u"UPDATE produtos SET ncm = '10063021', codBarras = '7891234567895' WHERE idProduto = 1"_s,
             u"INSERT INTO impostos (idgrupoProduto, operacao, cstICMS, cstPIS, cstCOFINS, cstIPI, origem, cfopCupom) "
             "VALUES (201, 'S', '00', '02', '03', '50', '1', '5102')"_s,
         })
      Executar(f.fCon, s);
    Confirmar(f.fCon);
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }
  void init()
  {
    f.LimparFinalizacao();
    Executar(f.fCon, u"DELETE FROM produtos WHERE idProduto >= 30"_s);
    // 30: group with an exit rule, PIS code empty; 31 and 32: a group without a rule, no codes.
    Executar(f.fCon, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, cstICMS, cstPIS, "
                     "cstCOFINS, cstIPI, origem, codCfop) VALUES (30, 201, 'Feijão', 'UN', 'T', NULL, '', '01', "
                     "'99', '0', NULL), (31, 204, 'Café', 'UN', 'T', NULL, NULL, NULL, NULL, NULL, NULL), "
                     "(32, 204, 'Chá', 'UN', 'T', NULL, NULL, NULL, NULL, NULL, NULL)"_s);
    Confirmar(f.fCon);
  }
  void cleanup() { f.fCon.rollback(); }

  // Services, cancelled and free items stay out; the rest are numbered from 1.
  void itensEImpostosAproximados()
  {
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.GetDados()->SetObs(u"Obs da venda"_s);
    v.SetCliente(10);
    v.AddItem(ItemVenda(1, "2", "10"));
    v.AddItem(ItemVenda(3, "1", "40", u"S"_s));
    auto cancelado = ItemVenda(1, "1", "5");
    v.AddItem(cancelado);
    v.CancelItem(cancelado.get());
    v.AddItem(ItemVenda(1, "1", "0"));
    v.AddItem(ItemVenda(2, "1", "7"));
    sat::TSATDto d;
    TVendaSAT(f.fCon, &d, v.GetDados(), nullptr, Currency());
    QCOMPARE(d.Itens.Count(), 2);
    QCOMPARE(d.Itens.GetObject(0)->Item, 1);
    QCOMPARE(d.Itens.GetObject(0)->Produto.Codigo, u"1"_s);
    QCOMPARE(d.Itens.GetObject(0)->Produto.EAN, u"7891234567895"_s);
    QCOMPARE(d.Itens.GetObject(0)->Produto.CFOP, u"5656"_s);
    QCOMPARE(d.Itens.GetObject(1)->Item, 2);
    QCOMPARE(d.Itens.GetObject(1)->Produto.Codigo, u"2"_s);
    QCOMPARE(d.Destinatario.Nome, u"Maria Cliente"_s);
    QCOMPARE(d.Destinatario.CnpjCpf, u"12345678901"_s);
    QCOMPARE(d.InfCpl, u"Obs da venda\r Tributos Federais   R$ 2,00\r Tributos Estaduais  R$ 1,00\r"
                       " Tributos Municipais R$ 0,00"_s);
  }

  // The approximate taxes of the CF-e: each sum rounded once, by the rounding of money, before its text.
  void tributosAproximadosArredondadosUmaVez_data()
  {
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<QStringList>("aliquotas");
    QTest::addColumn<QString>("esperado");
    for (const tributosaproximados::TCaso &c : tributosaproximados::Casos())
      QTest::newRow(c.nome) << c.itens << QStringList{c.nacional, c.estadual, c.municipal}
                            << u"\r Tributos Federais   "_s + c.esperadoFederal + u"\r Tributos Estaduais  "_s + c.esperadoEstadual +
                                   u"\r Tributos Municipais "_s + c.esperadoMunicipal;
  }
  void tributosAproximadosArredondadosUmaVez()
  {
    QFETCH(QStringList, itens);
    QFETCH(QStringList, aliquotas);
    QFETCH(QString, esperado);
    QSqlQuery q(f.fCon);
    q.prepare(u"UPDATE ncm SET pNacional = ?, pEstadual = ?, pMunicipal = ? WHERE codNcm = '10063021'"_s);
    for (const QString &a : aliquotas)
      q.addBindValue(a);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    Confirmar(f.fCon);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    for (const QString &i : itens)
      v.AddItem(ItemVenda(1, qPrintable(i.section(u'x', 0, 0)), qPrintable(i.section(u'x', 1))));
    sat::TSATDto d;
    TVendaSAT(f.fCon, &d, v.GetDados(), nullptr, Currency());
    QCOMPARE(d.InfCpl, esperado);
  }

  void pagamentos_data()
  {
    QTest::addColumn<QStringList>("linhas"); // NFC-e code:value
    QTest::addColumn<QString>("adiantado");
    QTest::addColumn<QString>("troco");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("dinheiro agrupado, troco no dinheiro")
        << QStringList{u"1:20"_s, u"3:30"_s, u"1:20"_s} << QString() << u"5"_s << u"1:45,00 3:30,00"_s;
    QTest::newRow("troco maior que todas: na última")
        << QStringList{u"1:20"_s, u"3:40"_s} << QString() << u"50"_s << u"1:20,00 3:90,00"_s;
    QTest::newRow("adiantamento no seu código")
        << QStringList{u"3:30"_s} << u"1:10"_s << QString() << u"3:30,00 1:10,00"_s;
  }
  void pagamentos()
  {
    QFETCH(QStringList, linhas);
    QFETCH(QString, adiantado);
    QFETCH(QString, troco);
    QFETCH(QString, esperado);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.AddItem(ItemVenda(1, "1", "70"));
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    for (const QString &l : linhas) {
      const QStringList p = l.split(u':');
      ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe(p[0].toInt()), TTipoFormaPgto::Entrada,
                              qPrintable(p[1]));
    }
    if (!adiantado.isEmpty()) {
      auto a = std::make_shared<uDtoVenda::TPgtoAntecipado>();
      a->SetTipoNFCe(TTipoNFCe(adiantado.section(u':', 0, 0).toInt()));
      a->SetValor(Currency::Parse(adiantado.section(u':', 1)));
      v.GetDados()->LstPgtoParcial().Add(a);
    }
    sat::TSATDto d;
    TVendaSAT(f.fCon, &d, v.GetDados(), &lista, troco.isEmpty() ? Currency() : Currency::Parse(troco));
    QCOMPARE(Pagamentos(d), esperado);
  }

  // The SAT item total made to match the sale's item total by one cent either way.
  void ajusteCentavo_data()
  {
    QTest::addColumn<QString>("valUn");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("outro");
    QTest::addColumn<QString>("descontoSat");
    QTest::newRow("abaixo, sem desconto: outros") << u"0.4004"_s << u"0"_s << u"0,01"_s << u"0,00"_s;
    QTest::newRow("abaixo, com desconto: desconto menor") << u"0.4004"_s << u"1"_s << u"0,00"_s << u"0,99"_s;
    QTest::newRow("acima: desconto") << u"0.3996"_s << u"0"_s << u"0,00"_s << u"0,01"_s;
  }
  void ajusteCentavo()
  {
    QFETCH(QString, valUn);
    QFETCH(QString, desconto);
    QFETCH(QString, outro);
    QFETCH(QString, descontoSat);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    auto i = ItemVenda(1, "25", qPrintable(valUn));
    i->SetVDesconto(Currency::Parse(desconto));
    v.AddItem(i);
    sat::TSATDto d;
    TVendaSAT(f.fCon, &d, v.GetDados(), nullptr, Currency());
    const sat::TProdutoSATDto &p = d.Itens.GetObject(0)->Produto;
    QCOMPARE(FormatarValor(p.ValOutro(), ffFixed, 2), outro);
    QCOMPARE(FormatarValor(p.ValDesconto(), ffFixed, 2), descontoSat);
    QCOMPARE(p.GetTotal(), i->GetTotal(true));
  }

  // Missing tax codes: the group rule fills them; without a rule the operator is asked once, and
  // a No leaves the product refused. The updates belong to the caller's unit of work.
  void impostosFaltando_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("cafe");
    QTest::newRow("não") << int(IDNO) << u"Informe o CST ICMS do produto 31 - Produto 31"_s
                         << u"NULL:NULL:NULL:NULL:NULL:NULL"_s;
    QTest::newRow("sim") << int(IDYES) << QString() << u"060:01:01:0:99:5405"_s;
  }
  void impostosFaltando()
  {
    QFETCH(int, resposta);
    QFETCH(QString, erro);
    QFETCH(QString, cafe);
    DialogosRoteiro::Guarda op;
    op->Responder(resposta);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.AddItem(ItemVenda(30, "1", "10"));
    v.AddItem(ItemVenda(31, "1", "10"));
    v.AddItem(ItemVenda(32, "1", "10"));
    const QString colunas = u"SELECT cstICMS, cstPIS, cstCOFINS, origem, cstIPI, codCfop FROM produtos "_s;
    {
      TTransacao t(f.fCon);
      sat::TSATDto d;
      QString mensagem;
      try {
        TVendaSAT(f.fCon, &d, v.GetDados(), nullptr, Currency());
      } catch (const EParamError &e) {
        mensagem = e.Message();
      }
      QCOMPARE(mensagem, erro);
      int perguntas = 0;
      for (const auto &c : op->Chamadas())
        perguntas += c.titulo == u"AVISO" ? 1 : 0;
      QCOMPARE(perguntas, 1);
      QCOMPARE(f.Valor(colunas + u"WHERE idProduto = 30"_s), u"100:02:01:0:99:5102"_s);
      QCOMPARE(f.Valor(colunas + u"WHERE idProduto = 31"_s), cafe);
      // Not committed: another station does not see it yet, and the rollback undoes it.
      QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
      QCOMPARE(Linhas(outra, colunas + u"WHERE idProduto = 30"_s), u"NULL::01:0:99:NULL"_s);
      FecharConexao(outra);
    }
    QCOMPARE(f.Valor(colunas + u"WHERE idProduto = 30"_s), u"NULL::01:0:99:NULL"_s);
  }

  // The preparation through the closing: a refused item reopens the sale and the caller's
  // rollback removes the saved sale.
  void recusaNaFinalizacao()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(int(IDNO));
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.AddItem(ItemVenda(31, "1", "10"));
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, "10");
    v.SetPagamento(&lista);
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = v.PreFinalizar(TTipoEmissaoDocumento::CFe);
      QVERIFY(r.HasError);
      QCOMPARE(r.Mensage, u"Informe o CST ICMS do produto 31 - Produto 31"_s);
      QCOMPARE(v.GetDados()->Status(), svAberta);
    }
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
  }

  void semSerie()
  {
    Executar(f.fCon, u"UPDATE aidfs SET ultimoNumero = numFinal WHERE especie = 'CFe'"_s);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.AddItem(ItemVenda(31, "1", "10"));
    sat::TSATDto d;
    DialogosRoteiro::Guarda op;
    try {
      TVendaSAT(f.fCon, &d, v.GetDados(), nullptr, Currency());
      QFAIL("sem erro");
    } catch (const EPropertyError &e) {
      QCOMPARE(e.Message(), u"Cadastre a AIDF CFe"_s);
    }
    QVERIFY(op->Chamadas().isEmpty()); // no item was read
    QVERIFY_THROWS_EXCEPTION(EParamError, TVendaSAT(f.fCon, &d, nullptr, nullptr, Currency()));
  }
};

VZ_TEST(TestVendaSAT)
#include "tst_VendaSAT.moc"
