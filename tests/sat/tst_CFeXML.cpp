// The sale data sent to the device, read back element by element and compared with the sale
// document and the settings it came from.
#include "core/Texto.h"
#include "platform/fiscaldev/DocumentoCFe.h"
#include "sat/ApoioSAT.h"
#include "support/VzTest.h"

#include <QTest>

using namespace sat;

// Enviar is the shared path: it sets up the fixture, sends the sample sale and reads back the
// request file. The data-driven tests compare that file, csosnDoSimples reads the authorised CF-e
// instead, and regimeDoItemDiverge checks that nothing was sent.
class TestCFeXML : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;

  // Sends the example sale under the given regime and layout; answers the sale data sent.
  QString Enviar(TRegimeTributario regime, const QString &layout, TSATDto &v)
  {
    fApoio.Preparar();
    TConfigSat c = fApoio.Config();
    c.Emitente.RegTrib = regime;
    c.versaoDadosEnt = layout;
    TSat *s = fApoio.DriverBiblioteca(c);
    // Written after the driver has started, so no call made during the start can use up the VENDA
    // line.
    fApoio.Roteiro({QStringLiteral("VENDA")});
    PreencherVendaExemplo(v);
    // The sample sale has codes of the normal regime, which a Simples company's sale is refused
    // for.
    if (regime == rtSimplesNacional) {
      v.Itens.GetObject(0)->Impostos.ICMS.CST = csosn102;
      v.Itens.GetObject(1)->Impostos.ICMS.CST = csosn500;
    }
    if (!s->EnviarVenda(&v))
      return QString();
    const QString env = fApoio.Pasta() + QStringLiteral("CF-e/Env/") + vz::Now().toString(QStringLiteral("yyyyMM"));
    const QStringList arquivos = fApoio.Arquivos(env);
    // The folder is fresh, so one sale must leave exactly one file. Any other count gives an empty
    // text, which the callers treat as failure.
    return arquivos.size() == 1 ? fApoio.Ler(env + u'/' + arquivos.first()) : QString();
  }

private slots:
  // Qt runs this after each test function and each data row, also when a check has returned early.
  void cleanup() { fApoio.Encerrar(); }

  // One sale is sent and each element becomes a row, so a mismatch is reported by name and does
  // not hide the others.
  void elementos_data()
  {
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("fonte");
    TSATDto v;
    const QString xml = Enviar(rtNormal, QStringLiteral("0.08"), v);
    QVERIFY(!xml.isEmpty());
    const cfe::TCFe c = cfe::LerCFe(xml);
    // Config builds its paths from the fixture's folder, so it must be called before Encerrar
    // releases it.
    const TConfigSat cfg = fApoio.Config();
    fApoio.Encerrar();
    auto linha = [](const QString &nome, const QString &lido, const QString &fonte) {
      QTest::newRow(qPrintable(nome)) << lido << fonte;
    };
    // Expected texts lose their accents as the sent ones do: "José da Conceição" is compared as
    // "Jose da Conceicao".
    auto sem = [](const QString &t) { return RemoverAcentos(t); };
    linha("caixa", QString::number(c.numeroCaixa), QString::number(cfg.NumeroCaixa));
    linha("CNPJ software house", c.CNPJSH, cfg.CnpjSH);
    linha("assinatura", c.signAC, cfg.Assinatura);
    linha("CNPJ emitente", c.emitCNPJ, cfg.Emitente.CNPJ);
    linha("comprador CPF", c.destCNPJCPF, SomenteNumeros(v.Destinatario.CnpjCpf));
    linha("comprador nome", c.destNome, sem(v.Destinatario.Nome));
    const TEnderecoSATDto &e = v.Destinatario.Endereco;
    linha("entrega logradouro", c.entLgr, sem(e.Logradouro));
    linha("entrega número", c.entNro, e.Numero);
    linha("entrega complemento", c.entCpl, e.Complemento);
    linha("entrega bairro", c.entBairro, e.Bairro);
    linha("entrega cidade", c.entMun, sem(e.Cidade));
    linha("entrega UF", c.entUF, e.UF);
    linha("quantidade de itens", QString::number(c.det.size()), QString::number(v.Itens.Count()));
    // Bounded by both counts, so a lost item fails the count row above without an access past the
    // end.
    for (int i = 0; i < v.Itens.Count() && i < c.det.size(); ++i) {
      const TItemSATDto &it = *v.Itens.GetObject(i);
      const TProdutoSATDto &p = it.Produto;
      const cfe::TDetCFe &d = c.det.at(i);
      const QString n = QStringLiteral("item %1 ").arg(i + 1);
      linha(n + "número", QString::number(d.nItem), QString::number(it.Item));
      linha(n + "código", d.cProd, p.Codigo);
      linha(n + "EAN", d.cEAN, p.EAN);
      linha(n + "nome", d.xProd, sem(p.Nome));
      linha(n + "NCM", d.NCM, p.NCM);
      linha(n + "CEST", d.CEST, p.CEST);
      linha(n + "CFOP", d.CFOP, p.CFOP);
      linha(n + "unidade", d.uCom, p.Unidade);
      linha(n + "quantidade", d.qCom.ToFixed(4), p.Quantidade().ToFixed(4));
      // Three decimals are needed here, since 3.999 would pass as 4.00 with two.
      linha(n + "preço", d.vUnCom.ToFixed(3), p.ValUnitario().ToFixed(3));
      linha(n + "desconto", d.vDesc.ToFixed(2), p.ValDesconto().ToFixed(2));
      linha(n + "outros", d.vOutro.ToFixed(2), p.ValOutro().ToFixed(2));
      linha(n + "regra", d.indRegra, p.EhCombustivel ? QStringLiteral("T") : QStringLiteral("A"));
      // Only the fuel item, with CFOP 5656, should carry an observation; the first item must have
      // none.
      linha(n + "observação ANP", d.obsFiscoDet.isEmpty() ? QString() : d.obsFiscoDet.first().first + u'=' + d.obsFiscoDet.first().second,
            p.CFOP == QLatin1String("5656") ? QStringLiteral("Cod. Produto ANP=999999999") : QString());
      linha(n + "origem", QString::number(d.Orig), QString::number(int(it.Impostos.ICMS.orig)));
      linha(n + "CST ICMS", d.CST, CstToString(it.Impostos.ICMS.CST).right(2));
      linha(n + "CSOSN", d.CSOSN, QString());
      // Only CST 00 carries a rate in this sale: item 1 expects 18.00 and item 2, with CST 60,
      // expects 0.00.
      linha(n + "alíquota ICMS", d.pICMS.ToFixed(2),
            it.Impostos.ICMS.CST == icms00 ? it.Impostos.ICMS.Percentual.ToFixed(2) : QStringLiteral("0.00"));
      linha(n + "CST PIS", d.cstPIS, CstToString(it.Impostos.PIS.CST));
      linha(n + "CST COFINS", d.cstCOFINS, CstToString(it.Impostos.COFINS.CST));
      linha(n + "base PIS", d.vBCPIS.ToFixed(2), it.Impostos.PIS.BaseCalculo.ToFixed(2));
      linha(n + "alíquota PIS", d.pPIS.ToFixed(4), it.Impostos.PIS.Percentual.ToFixed(4));
      linha(n + "alíquota COFINS", d.pCOFINS.ToFixed(4), it.Impostos.COFINS.Percentual.ToFixed(4));
      // The expected amount is worked out again from the product and taxes alone, on an item that
      // is not part of the sale.
      TItemSATDto copia;
      copia.Produto = p;
      copia.Impostos = it.Impostos;
      linha(n + "tributos aproximados", d.vItem12741.ToFixed(2), copia.GetValorLei12741().ToFixed(2));
    }
    linha("quantidade de pagamentos", QString::number(c.pgto.size()), QString::number(v.Pagamento.Count()));
    for (int i = 0; i < v.Pagamento.Count() && i < c.pgto.size(); ++i) {
      const QString n = QStringLiteral("pagamento %1 ").arg(i + 1);
      linha(n + "meio", c.pgto.at(i).cMP, TSat::CodigoMeioPagamento(v.Pagamento.GetObject(i)->Codigo));
      linha(n + "valor", c.pgto.at(i).vMP.ToFixed(2), v.Pagamento.GetObject(i)->Valor().ToFixed(2));
      linha(n + "administradora", c.pgto.at(i).cAdmC, QString());
    }
    // Code 7 has no entry of its own and falls back to 01. The value call returns an empty payment
    // if the second one is absent, so the row fails cleanly.
    linha("meio de código sem tabela", c.pgto.value(1).cMP, QStringLiteral("01"));
    linha("informação adicional", c.infCpl, sem(v.InfCpl));
    linha("desconto sobre subtotal", c.vDescSubtot.ToFixed(2), v.GetRatDesconto().ToFixed(2));
    linha("acréscimo sobre subtotal", c.vAcresSubtot.ToFixed(2), v.GetRatAcrecimo().ToFixed(2));
    linha("tributos aproximados do cupom", c.vCFeLei12741.ToFixed(2), v.GetValorLei12741().ToFixed(2));
    // Checks the whole document, including texts that have no row of their own.
    bool ascii = true;
    for (QChar ch : xml)
      ascii = ascii && ch.unicode() < 128;
    linha("texto sem acento", ascii ? QStringLiteral("sim") : QStringLiteral("não"), QStringLiteral("sim"));
  }
  void elementos()
  {
    QFETCH(QString, lido);
    QFETCH(QString, fonte);
    QCOMPARE(lido, fonte);
  }

  // The columns hold what the first item must show. CSOSN and CST exclude each other, Simples
  // turns PIS 01 into 49, and layout 0.07 drops the CEST the product has.
  void regimeELayout_data()
  {
    QTest::addColumn<int>("regime");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("csosn");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("pis");
    QTest::addColumn<QString>("cest");
    QTest::newRow("Simples, 0.08") << int(rtSimplesNacional) << "0.08" << "102" << "" << "49" << "1707000";
    QTest::newRow("normal, 0.07 sem CEST") << int(rtNormal) << "0.07" << "" << "00" << "01" << "";
  }
  void regimeELayout()
  {
    QFETCH(int, regime);
    QFETCH(QString, layout);
    QFETCH(QString, csosn);
    QFETCH(QString, cst);
    QFETCH(QString, pis);
    QFETCH(QString, cest);
    TSATDto v;
    const QString xml = Enviar(TRegimeTributario(regime), layout, v);
    QVERIFY(!xml.isEmpty());
    const cfe::TCFe c = cfe::LerCFe(xml);
    QCOMPARE(c.det.first().CSOSN, csosn);
    QCOMPARE(c.det.first().CST, cst);
    QCOMPARE(c.det.first().cstPIS, pis);
    QCOMPARE(c.det.first().cstCOFINS, regime == rtSimplesNacional ? QStringLiteral("49") : QStringLiteral("01"));
    QCOMPARE(c.det.first().CEST, cest);
    QCOMPARE(c.versaoDadosEnt, layout);
  }

  void csosnDoSimples()
  {
    fApoio.Preparar();
    TConfigSat c = fApoio.Config();
    c.Emitente.RegTrib = rtSimplesNacional;
    TSat *s = fApoio.DriverBiblioteca(c);
    fApoio.Roteiro({QStringLiteral("VENDA")});
    TSATDto v;
    PreencherVendaExemplo(v);
    v.Itens.GetObject(0)->Impostos.ICMS.CST = csosn102;
    v.Itens.GetObject(1)->Impostos.ICMS.CST = csosn500;
    QVERIFY(s->EnviarVenda(&v));
    // Reads the CF-e that came back from the device, so both codes must survive the reply and its
    // decoding as well as the sending.
    const cfe::TCFe aut = cfe::LerCFe(s->GetXML().Value);
    QCOMPARE(aut.det.at(0).CSOSN, QStringLiteral("102"));
    QCOMPARE(aut.det.at(1).CSOSN, QStringLiteral("500"));
  }

  // An item whose tax code does not fit the company's regime is refused, naming the product,
  // before anything reaches the device or the request folder.
  void regimeDoItemDiverge_data()
  {
    QTest::addColumn<int>("regime");
    QTest::addColumn<int>("cst1");
    QTest::addColumn<int>("cst2");
    QTest::addColumn<QString>("mensagem");
    // Both items are wrong here and the message names the first, which fixes the order of the
    // check. The next row shows that a good first item does not end it.
    QTest::newRow("Simples with CST 00 and 60") << int(rtSimplesNacional) << int(icms00) << int(icms60)
        << QStringLiteral("O produto \"Pão de queijo\" tem o CST 00 do regime normal, mas a empresa é do Simples "
                          "Nacional. Informe o CSOSN no cadastro do produto.");
    QTest::newRow("Simples, second item CST 60") << int(rtSimplesNacional) << int(csosn102) << int(icms60)
        << QStringLiteral("O produto \"Etanol comum\" tem o CST 60 do regime normal, mas a empresa é do Simples "
                          "Nacional. Informe o CSOSN no cadastro do produto.");
    QTest::newRow("Simples without code") << int(rtSimplesNacional) << int(icmsVazio) << int(csosn500)
        << QStringLiteral("O produto \"Pão de queijo\" está sem o CSOSN do ICMS. Informe o CSOSN no cadastro do produto.");
    QTest::newRow("normal without code") << int(rtNormal) << int(icms00) << int(icmsVazio)
        << QStringLiteral("O produto \"Etanol comum\" está sem o CST do ICMS. Informe o CST no cadastro do produto.");
  }
  void regimeDoItemDiverge()
  {
    QFETCH(int, regime);
    QFETCH(int, cst1);
    QFETCH(int, cst2);
    QFETCH(QString, mensagem);
    fApoio.Preparar();
    TConfigSat c = fApoio.Config();
    c.Emitente.RegTrib = TRegimeTributario(regime);
    TSat *s = fApoio.DriverBiblioteca(c);
    fApoio.Roteiro({QStringLiteral("VENDA")});
    // Drops the calls made while starting, so the record covers only the attempted sale.
    fApoio.LimparChamadas();
    TSATDto v;
    PreencherVendaExemplo(v);
    v.Itens.GetObject(0)->Impostos.ICMS.CST = TCstCsosn(cst1);
    v.Itens.GetObject(1)->Impostos.ICMS.CST = TCstCsosn(cst2);
    // Without an exception QFAIL ends the test; an exception of a type other than ESat is not
    // caught here.
    try {
      s->EnviarVenda(&v);
      QFAIL("sent");
    } catch (const ESat &e) {
      QCOMPARE(e.Message(), mensagem);
    }
    for (const QString &chamada : fApoio.Chamadas())
      QVERIFY2(!chamada.startsWith(QStringLiteral("EnviarDadosVenda")), qPrintable(chamada));
    // An Env folder that was never created passes as well as an empty one.
    QCOMPARE(fApoio.Arquivos(fApoio.Pasta() + QStringLiteral("CF-e/Env/")), QStringList());
    QVERIFY(v.Chave.isEmpty());
  }

  // Only a card payment names the card administrator.
  void administradoraSoNoCartao()
  {
    fApoio.Preparar();
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.Roteiro({QStringLiteral("VENDA")});
    TSATDto v;
    PreencherVendaExemplo(v);
    // Code 3 makes the second payment a card, while the first stays cash for contrast.
    v.Pagamento.GetObject(1)->Codigo = 3;
    QVERIFY(s->EnviarVenda(&v));
    const QString env = fApoio.Pasta() + QStringLiteral("CF-e/Env/");
    // The search starts above the month folder, so the name found includes it and the test needs
    // no date.
    const QStringList arquivos = fApoio.Arquivos(env);
    QCOMPARE(arquivos.size(), 1);
    const QString xml = fApoio.Ler(env + arquivos.first());
    const cfe::TCFe c = cfe::LerCFe(xml);
    QCOMPARE(c.pgto.size(), 2);
    QCOMPARE(c.pgto.at(0).cMP, QStringLiteral("01"));
    QCOMPARE(c.pgto.at(0).cAdmC, QString());
    QCOMPARE(c.pgto.at(1).cMP, QStringLiteral("03"));
    QCOMPARE(c.pgto.at(1).cAdmC, QStringLiteral("999"));
    // The parsed value is empty both for an empty element and for none, so the raw text is counted
    // to prove that cash has no such element.
    QCOMPARE(xml.count(QStringLiteral("<cAdmC>")), 1);
  }
};
VZ_TEST(TestCFeXML)

#include "tst_CFeXML.moc"
