// Suppliers' NF-e files as the import reads them: an nfeProc of layout 4.00 (checked against the
// official schema first), a bare 3.10 note and a 2.00 note with its separate dates, each element the
// import needs; a DOCTYPE or an oversized file is refused before parsing.
#include "ApoioNFe.h"
#include "core/Exceptions.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "support/VzTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using apoionfe::C;

namespace {

QString Fixture(const QString &nome)
{
  return qEnvironmentVariable("VZ_SOURCE_DIR", QDir::currentPath()) + u"/tests/fixtures/nfe-importacao/"_s + nome;
}

QString Texto(const QString &nome)
{
  QFile f(Fixture(nome));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Campo(const nfe::TGrupoImposto &g, const QString &tag)
{
  for (const nfe::TCampo &c : g.campos)
    if (c.tag == tag)
      return c.valor;
  return QString();
}

} // namespace

class TestLeitorNFeFornecedor : public QObject
{
  Q_OBJECT

private slots:
  void nfe400ValidaNoSchema()
  {
    VZ_SKIP_SEM_SCHEMAS();
    const QString xml = Texto(u"nfe400-proc.xml"_s);
    QVERIFY(!xml.isEmpty());
    QCOMPARE(nfe::ValidarSchema(xml, apoionfe::PastaSchemas(), u"procNFe_v4.00.xsd"_s), QString());
  }

  void nfe400TodosOsElementos()
  {
    const nfe::TNFeLida l = nfe::LerArquivoNFe(Fixture(u"nfe400-proc.xml"_s));
    const nfe::TNFe &n = l.nfe;
    QVERIFY(l.protocolo);
    QCOMPARE(l.protocolo->cStat, 100);
    QCOMPARE(n.Chave(), u"35211211222333000181550010000012341123456785"_s);
    QCOMPARE(n.versao, nfe::TVersaoDF::v400);
    QCOMPARE(n.ide.natOp, u"VENDA DE MERCADORIA"_s);
    QCOMPARE(n.ide.serie, 1);
    QCOMPARE(n.ide.nNF, 1234);
    QCOMPARE(n.ide.dhEmi.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate), u"2021-12-03T14:30:05-03:00"_s);
    QCOMPARE(n.ide.dhSaiEnt.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate), u"2021-12-04T08:15:00-03:00"_s);
    QVERIFY(!n.ide.hSaiEnt.isValid());
    QCOMPARE(n.ide.tpNF, 1);
    QCOMPARE(n.ide.finNFe, 1);
    QCOMPARE(n.ide.NFref.size(), 3);
    QCOMPARE(n.ide.NFref[0].refNFe, u"35211111222333000181550010000011111123456782"_s);
    QCOMPARE(n.ide.NFref[1].refNF.AAMM, u"2110"_s);
    QCOMPARE(n.ide.NFref[1].refNF.cUF, u"35"_s);
    QCOMPARE(n.ide.NFref[1].refNF.CNPJ, u"11222333000181"_s);
    QCOMPARE(n.ide.NFref[1].refNF.serie, u"2"_s);
    QCOMPARE(n.ide.NFref[1].refNF.nNF, u"4567"_s);
    QCOMPARE(n.ide.NFref[2].refECF.nECF, u"012"_s);
    QCOMPARE(n.ide.NFref[2].refECF.nCOO, u"000345"_s);
    QCOMPARE(n.emitente.CNPJ, u"11222333000181"_s);
    QCOMPARE(n.emitente.IM, u"12345"_s);
    // A CEP of São Paulo keeps its leading zero.
    QCOMPARE(n.emitente.enderEmit.CEP, u"01310100"_s);
    QCOMPARE(n.emitente.enderEmit.cMun, u"3550308"_s);
    QCOMPARE(n.emitente.enderEmit.fone, u"1133334444"_s);
    QCOMPARE(n.dest->CNPJ, u"33009911002506"_s);
    QCOMPARE(n.det.size(), 2);
    const nfe::TProd &p = n.det[0].prod;
    QCOMPARE(p.cProd, u"ab-01"_s);
    QCOMPARE(p.cEAN, u"7891234567895"_s);
    QCOMPARE(p.uTrib, u"CX"_s);
    QCOMPARE(p.qCom, C("2"));
    QCOMPARE(p.vProd, C("60"));
    QCOMPARE(p.vFrete, C("1.5"));
    QCOMPARE(p.vSeg, C("0.5"));
    QCOMPARE(p.vDesc, C("2"));
    QCOMPARE(p.vOutro, C("0.25"));
    QCOMPARE(p.rastro.size(), 1);
    QCOMPARE(p.rastro[0].nLote, u"L123"_s);
    QCOMPARE(p.rastro[0].qLote, C("2"));
    QCOMPARE(p.rastro[0].dFab, QDate(2021, 10, 1));
    QCOMPARE(p.rastro[0].dVal, QDate(2023, 10, 1));
    QVERIFY(p.med);
    QCOMPARE(p.med->vPMC, C("45.9"));
    QCOMPARE(n.det[0].infAdProd, u"LOTE CONFERIDO"_s);
    const nfe::TImposto &i = n.det[0].imposto;
    for (const auto &[tag, valor] : QList<std::pair<QString, QString>>{{u"orig"_s, u"0"_s},
                                                                      {u"CST"_s, u"10"_s},
                                                                      {u"vBCFCP"_s, u"60.00"_s},
                                                                      {u"pMVAST"_s, u"40.0000"_s},
                                                                      {u"pRedBCST"_s, u"10.0000"_s},
                                                                      {u"vICMSST"_s, u"2.81"_s},
                                                                      {u"vFCPST"_s, u"0.31"_s}})
      QCOMPARE(Campo(i.ICMS, tag), valor);
    QCOMPARE(Campo(i.IPI, u"CST"_s), u"50"_s);
    QCOMPARE(Campo(i.IPI, u"vIPI"_s), u"3.00"_s);
    QCOMPARE(Campo(n.det[1].imposto.ICMS, u"vBCFCPSTRet"_s), u"100.00"_s);
    QCOMPARE(n.det[1].prod.cProd, u"XY'\\2"_s);
    QCOMPARE(n.det[1].prod.cEAN, u"SEM GTIN"_s);
    QCOMPARE(n.total.vFCPSTRet, C("2"));
    QCOMPARE(n.total.vNF, C("106.37"));
    QCOMPARE(n.transp.modFrete, 0);
    QCOMPARE(n.transp.vol.size(), 1);
    QCOMPARE(n.transp.vol[0].qVol, 3);
    QCOMPARE(n.transp.vol[0].pesoB, C("13.25"));
    QCOMPARE(n.cobr.dup.size(), 3);
    QCOMPARE(n.cobr.dup[2].dVenc, QDate(2022, 3, 3));
    QCOMPARE(n.cobr.dup[2].vDup, C("35.46"));
    QCOMPARE(n.infAdic.infAdFisco, u"ICMS ST RECOLHIDO ANTERIORMENTE"_s);
    QCOMPARE(n.infAdic.infCpl, u"PEDIDO 998"_s);
  }

  void layoutsAntigos_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("versao");
    QTest::addColumn<QDateTime>("emissao");
    QTest::addColumn<QDateTime>("saida");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("icms");
    QTest::newRow("3.10 bare NFe, moments with offset") << u"nfe310.xml"_s << int(nfe::TVersaoDF::v310)
                                                        << QDateTime(QDate(2014, 6, 10), QTime(12, 0), QTimeZone::utc())
                                                        << QDateTime(QDate(2014, 6, 11), QTime(13, 20, 30), QTimeZone::utc())
                                                        << QTime() << u"09999000"_s << u"102"_s;
    QTest::newRow("2.00 nfeProc, separate dates and time") << u"nfe200.xml"_s << int(nfe::TVersaoDF::v200)
                                                           << QDateTime(QDate(2010, 1, 15), QTime(0, 0))
                                                           << QDateTime(QDate(2010, 1, 16), QTime(13, 45, 10))
                                                           << QTime(13, 45, 10) << u"01000000"_s << u"00"_s;
  }
  void layoutsAntigos()
  {
    QFETCH(QString, arquivo);
    QFETCH(int, versao);
    QFETCH(QDateTime, emissao);
    QFETCH(QDateTime, saida);
    QFETCH(QTime, hora);
    QFETCH(QString, cep);
    QFETCH(QString, icms);
    const nfe::TNFe n = nfe::LerArquivoNFe(Fixture(arquivo)).nfe;
    QCOMPARE(int(n.versao), versao);
    QCOMPARE(n.ide.dhEmi.toUTC(), emissao.toUTC());
    QCOMPARE(n.ide.dhSaiEnt.toUTC(), saida.toUTC());
    QCOMPARE(n.ide.hSaiEnt, hora);
    QCOMPARE(n.emitente.enderEmit.CEP, cep);
    QCOMPARE(n.det.size(), 1);
    const QString cst = Campo(n.det[0].imposto.ICMS, u"CST"_s);
    QCOMPARE(cst.isEmpty() ? Campo(n.det[0].imposto.ICMS, u"CSOSN"_s) : cst, icms);
    QVERIFY(n.Chave().size() == 44);
  }

  void recusas_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    const QString nfe = Texto(u"nfe310.xml"_s);
    QString comDoctype = nfe;
    comDoctype.insert(comDoctype.indexOf(u"<NFe"_s), u"<!DOCTYPE NFe [<!ENTITY a \"aaaaaaaa\">]>"_s);
    QString minusculo = nfe;
    minusculo.insert(minusculo.indexOf(u"<NFe"_s), u"<!doctype NFe SYSTEM \"http://127.0.0.1:9/x.dtd\">"_s);
    QTest::newRow("internal entities") << comDoctype << u"DOCTYPE"_s;
    QTest::newRow("external DTD, lower case") << minusculo << u"DOCTYPE"_s;
    QTest::newRow("beyond the size limit") << nfe + QString(int(nfe::kTamanhoMaximoNFe), u' ') << u"tamanho máximo"_s;
  }
  void recusas()
  {
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    QVERIFY_THROWS_EXCEPTION(EParamError, nfe::LerNFe(texto));
    try {
      nfe::LerNFe(texto);
    } catch (const EParamError &e) {
      QVERIFY2(ExceptionMessage(e).contains(mensagem), qPrintable(ExceptionMessage(e)));
    }
  }

  // The size is checked on the file before a byte of it is read.
  void arquivoGrandeRecusadoSemLer()
  {
    QTemporaryDir dir;
    QFile f(dir.filePath(u"grande.xml"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(nfe::kTamanhoMaximoNFe + 1));
    f.close();
    QVERIFY_THROWS_EXCEPTION(EParamError, nfe::LerArquivoNFe(f.fileName()));
    QVERIFY_THROWS_EXCEPTION(EParamError, nfe::LerArquivoNFe(dir.filePath(u"ausente.xml"_s)));
  }
};

VZ_TEST(TestLeitorNFeFornecedor)
#include "tst_LeitorNFeFornecedor.moc"
