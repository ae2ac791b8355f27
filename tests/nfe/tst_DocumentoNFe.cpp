/*
 * Checks the fiscal document code without a network: writing and reading invoices, signing, schema
 * validation, events, QR codes, certificates and service replies. Most tests start from the sample
 * notes NotaNFe() and NotaNFCe(), write them as XML and sign that text with Assinar(), then pass
 * it to a validator or back to the reader. The only state the tests share is the certificate that
 * initTestCase() creates, and each test changes its own copy of a sample. Where a value is
 * compared with a literal, a change to the samples means working that literal out again.
 */
#include "ApoioNFe.h"
#include "platform/nfe/ChaveNFe.h"
#include "core/Exceptions.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/QRCodeNFCe.h"
#include "platform/nfe/SchemaNFe.h"
#include "support/VzTest.h"

#include <QRegularExpression>
#include <QTest>

using namespace apoionfe;

namespace {

// Both the creation of the test certificate and Assinar() use this password, and they must agree.
// senhaErradaNaoAparece() also checks that it does not turn up in an error message.
const QString kSenha = QStringLiteral("S3nh@-do-PFX");

// The tag names the element that gets signed: infNFe for an invoice, infEvento for an event and
// infInut for a voiding request.
QString Assinar(const QString &xml, const QString &tag, const CertificadoTeste &c)
{
  return nfe::AssinarXML(xml, tag, c.PfxBytes(), kSenha);
}

} // namespace

// fCert is filled once by initTestCase(), which Qt Test runs before the data functions, so the
// rows that need signed text can already sign while they are being built. As the class is defined
// in a .cpp file, moc's output has to be included after it.
class TestDocumentoNFe : public QObject
{
  Q_OBJECT
  CertificadoTeste fCert;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY2(fCert.Criar(kSenha), "openssl não gerou o certificado de teste");
  }

  void notaAssinadaValidaNoSchema_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::newRow("NF-e") << 55;
    QTest::newRow("NFC-e") << 65;
  }
  void notaAssinadaValidaNoSchema()
  {
    QFETCH(int, modelo);
    const nfe::TNFe n = modelo == 55 ? NotaNFe() : NotaNFCe();
    const QString assinada = Assinar(nfe::EscreverNFe(n), QStringLiteral("infNFe"), fCert);
    // ValidarSchema() returns the errors as text, empty when there are none. Comparing it with an
    // empty string makes a failing run print what the schema objected to.
    QCOMPARE(nfe::ValidarSchema(assinada, PastaSchemas()), QString());
    QString erro;
    QVERIFY2(nfe::VerificarAssinaturas(assinada, &erro), qPrintable(erro));

    // The signature checks with the reference tool too, trusting only the test certificate.
    const QString xmlsec1 = QStandardPaths::findExecutable(QStringLiteral("xmlsec1"));
    // The checks above have already run by now, so a machine without the tool still gets them
    // before the row is reported as skipped.
    if (xmlsec1.isEmpty())
      QSKIP("Ferramenta xmlsec1 ausente (scripts/install-deps a instala).");
    const QString arquivo = fCert.Pasta() + QStringLiteral("/assinada.xml");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(assinada.toUtf8());
    // Closing writes out what is still buffered; the tool would otherwise be able to read an
    // incomplete file.
    f.close();
    QProcess p;
    // The signature refers to the signed element by its Id attribute. Without a DTD the tool does
    // not know that this attribute is an identifier, so --id-attr names it together with the
    // namespace and element that carry it.
    p.start(xmlsec1, {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"),
                      QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), QStringLiteral("--trusted-pem"),
                      fCert.CertPem(), arquivo});
    // This is false both when the program fails to start and when it runs longer than 30 seconds;
    // the exit code means something only after it has finished.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
  }

  // The missing signature must be caught in two ways: the schema names the absent element, and the
  // signature check returns false rather than accepting a document in which there is nothing to
  // verify.
  void notaSemAssinaturaNaoValida()
  {
    const QString erros = nfe::ValidarSchema(nfe::EscreverNFe(NotaNFe()), PastaSchemas());
    QVERIFY2(erros.contains(QStringLiteral("Signature")), qPrintable(erros));
    QVERIFY(!nfe::VerificarAssinaturas(nfe::EscreverNFe(NotaNFe())));
  }

  void alteracaoDepoisDeAssinarEDetectada()
  {
    const QString assinada = Assinar(nfe::EscreverNFe(NotaNFe()), QStringLiteral("infNFe"), fCert);
    QString alterada = assinada;
    // Only the text of one value changes, 38.30 to 3.83, so the document stays well-formed and the
    // signature check is what has to notice it.
    alterada.replace(QStringLiteral("<vNF>38.30</vNF>"), QStringLiteral("<vNF>3.83</vNF>"));
    // If the sample's total were changed, the replacement would find nothing. This line then fails
    // and points to the stale search text instead of to the signature check.
    QVERIFY(alterada != assinada);
    QString erro;
    QVERIFY(!nfe::VerificarAssinaturas(alterada, &erro));
    QVERIFY(!erro.isEmpty());
  }

  void lidaDeVoltaIgual()
  {
    const nfe::TNFe original = NotaNFe();
    const QString assinada = Assinar(nfe::EscreverNFe(original), QStringLiteral("infNFe"), fCert);
    const nfe::TNFeLida lida = nfe::LerNFe(assinada);
    // The reader keeps the text exactly as it received it. A signature covers that text, so a
    // document written again from its fields could not stand in for it in general.
    QCOMPARE(lida.xml, assinada);
    // Written again, the document read back gives the same text.
    QCOMPARE(nfe::EscreverNFe(lida.nfe), nfe::EscreverNFe(original));
    // The name is compared with a literal to show that the ampersand and angle brackets, escaped
    // in the XML, come back as plain characters.
    QCOMPARE(lida.nfe.emitente.xNome, QStringLiteral("Restaurante Sabor & Cia <Matriz>"));
    QCOMPARE(lida.nfe.Chave(), original.Chave());
    QCOMPARE(lida.nfe.det.size(), 2);
    QCOMPARE(lida.nfe.det[1].prod.qCom, C("1.5"));
    QCOMPARE(lida.nfe.det[0].imposto.ICMS, original.det[0].imposto.ICMS);
    QCOMPARE(lida.nfe.det[0].imposto.IPI, original.det[0].imposto.IPI);
    QCOMPARE(lida.nfe.total, original.total);
    QCOMPARE(lida.nfe.cobr, original.cobr);
    QCOMPARE(lida.nfe.pag, original.pag);
    QCOMPARE(lida.nfe.ide.dhEmi, original.ide.dhEmi);
    // QDateTime compares instants, so the comparison above would also pass with the same moment in
    // another zone. This line pins the offset itself: three hours behind UTC, or -10800 seconds.
    QCOMPARE(lida.nfe.ide.dhEmi.offsetFromUtc(), -3 * 3600);

    const nfe::TNFe nfce = NotaNFCe();
    // This note is not signed, which shows that reading does not depend on a signature.
    const nfe::TNFeLida lidaNfce = nfe::LerNFe(nfe::EscreverNFe(nfce));
    QCOMPARE(lidaNfce.nfe.pag, nfce.pag);
    QCOMPARE(nfe::EscreverNFe(lidaNfce.nfe), nfe::EscreverNFe(nfce));
  }

  // An issuer of an alphanumeric CNPJ: the key carries the CNPJ's letters and the document read
  // back has the same CNPJ and key.
  void cnpjAlfanumericoLidoDeVolta()
  {
    nfe::TNFe original = NotaNFe();
    original.emitente.CNPJ = QStringLiteral("12ABC34501DE35");
    // The CNPJ is part of the key, so the key and its check digit have to be worked out again
    // after the CNPJ changes.
    nfe::PreencherChave(original);
    // The CNPJ starts at index 6, after two digits of state and four of year and month, and takes
    // up 14 characters.
    QCOMPARE(original.Chave().mid(6, 14), QStringLiteral("12ABC34501DE35"));
    // The validator reports a problem through its message, so an empty message means that it
    // accepts the key with letters in it.
    QCOMPARE(TValidaChaveNFe(original.Chave()).GetResultado().Mensage, QString());
    QCOMPARE(QString::number(original.ide.cDV), original.Chave().right(1));
    const nfe::TNFeLida lida = nfe::LerNFe(nfe::EscreverNFe(original));
    QCOMPARE(lida.nfe.emitente.CNPJ, original.emitente.CNPJ);
    QCOMPARE(lida.nfe.Chave(), original.Chave());
    QCOMPARE(nfe::EscreverNFe(lida.nfe), nfe::EscreverNFe(original));
  }

  void textosLimposParaOLeiaute_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("accents") << "Açúcar cristal São João" << "Acucar cristal Sao Joao";
    // A carriage return with its line feed counts as one break, so "77\r\nEntregar" gets a single
    // semicolon.
    QTest::newRow("line breaks become ;") << "Pedido 77\r\nEntregar\npela manhã" << "Pedido 77;Entregar;pela manha";
    // The cleaning leaves markup characters alone; escaping them is the work of the XML writer.
    QTest::newRow("markup characters kept") << "A & B <C>" << "A & B <C>";
    // The control character disappears and joins a to b. The dash disappears too but leaves the
    // spaces on both sides of it, hence two before c, and the outer spaces are trimmed. The
    // literal is split because a hexadecimal escape would otherwise take the following b as
    // another digit.
    QTest::newRow("control and non-Latin-1 left out") << QStringLiteral(" a\x01" "b \u2014 c ") << "ab  c";
  }
  void textosLimposParaOLeiaute()
  {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(nfe::LimparTexto(texto, true), esperado);
  }

  void dataComFusoDaEstacao()
  {
    QCOMPARE(nfe::DataHoraUTC(Emissao()), QStringLiteral("2021-12-03T14:30:05-03:00"));
    // UTC is written with a numeric offset, +00:00, and not with the letter Z.
    QCOMPARE(nfe::DataHoraUTC(QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC)),
             QStringLiteral("2021-01-02T03:04:05+00:00"));
    QCOMPARE(nfe::LerDataHoraUTC(QStringLiteral("2021-12-03T14:30:05-03:00")), Emissao());
  }

  void mensagensValidam_data()
  {
    QTest::addColumn<QString>("xml");
    const nfe::TNFe n = NotaNFe();
    nfe::TEvento canc;
    canc.cOrgao = 35;
    canc.CNPJ = n.emitente.CNPJ;
    canc.chNFe = n.Chave();
    canc.dhEvento = Emissao().addDays(1);
    canc.tpEvento = nfe::TTipoEvento::Cancelamento;
    canc.nProt = QStringLiteral("135210000000001");
    canc.xJust = QStringLiteral("Cliente desistiu da compra");
    // Each event is signed on its own before it is put into the batch. Signing comes first because
    // the signature belongs to the event, not to the envelope around it.
    QTest::newRow("cancellation") << nfe::EscreverEnvEvento(1, {Assinar(nfe::EscreverEvento(canc), "infEvento", fCert)});
    // The copy still carries the protocol and the justification of the cancellation. The message
    // is expected to be valid all the same, so these leftovers must not spoil a correction letter.
    nfe::TEvento cce = canc;
    cce.tpEvento = nfe::TTipoEvento::CCe;
    cce.nSeqEvento = 2;
    cce.xCorrecao = QStringLiteral("Correção do endereço de entrega");
    QTest::newRow("correction letter") << nfe::EscreverEnvEvento(1, {Assinar(nfe::EscreverEvento(cce), "infEvento", fCert)});
    nfe::TInutilizacao inut;
    inut.cUF = 35;
    inut.ano = 21;
    inut.CNPJ = n.emitente.CNPJ;
    inut.serie = 1;
    // The range includes both ends, so 10 to 12 voids three numbers. The year is given with two
    // digits.
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    inut.xJust = QStringLiteral("Falha no sistema na numeração");
    QTest::newRow("voiding") << Assinar(nfe::EscreverInutilizacao(inut), "infInut", fCert);
    QTest::newRow("consult") << nfe::EscreverConsSitNFe(2, n.Chave());
    QTest::newRow("service status") << nfe::EscreverConsStatServ(2, 35);
    QTest::newRow("batch receipt") << nfe::EscreverConsReciNFe(2, QStringLiteral("351000012345678"));
    QTest::newRow("distribution") << nfe::EscreverDistDFeInt(2, 35, n.emitente.CNPJ, QStringLiteral("0"), false, QString());
    // As with the events, the invoice is signed first and the batch is built around the signed
    // text.
    QTest::newRow("batch") << nfe::EscreverEnviNFe(7, true, {Assinar(nfe::EscreverNFe(n), "infNFe", fCert)});
  }
  void mensagensValidam()
  {
    QFETCH(QString, xml);
    // Finding a schema for the document is checked on its own, so that a message type that is not
    // recognised is told apart from one that breaks its schema.
    QVERIFY(!nfe::SchemaDoDocumento(xml).isEmpty());
    QCOMPARE(nfe::ValidarSchema(xml, PastaSchemas()), QString());
  }

  // The condition text, the Id and the sequence number are not set here. The writer has to supply
  // them, and the event read back shows what it wrote.
  void cartaDeCorrecaoLevaCondicaoDeUsoFixa()
  {
    nfe::TEvento cce;
    cce.tpEvento = nfe::TTipoEvento::CCe;
    cce.chNFe = NotaNFe().Chave();
    cce.CNPJ = QStringLiteral("33009911002506");
    cce.dhEvento = Emissao();
    cce.xCorrecao = QStringLiteral("Texto da correção");
    const nfe::TEvento lido = nfe::LerEvento(nfe::EscreverEvento(cce));
    QCOMPARE(lido.xCondUso, nfe::CondicaoUsoCCe());
    // The correction goes through the text cleaning, so it comes back without its accents.
    QCOMPARE(lido.xCorrecao, QStringLiteral("Texto da correcao"));
    // The Id joins the prefix, the event type 110110, the 44 characters of the key and the
    // sequence number in two digits: 54 characters in all.
    QCOMPARE(lido.Id, QStringLiteral("ID110110") + cce.chNFe + QStringLiteral("01"));
  }

  void qrCodeDaNFCe_data()
  {
    QTest::addColumn<int>("tpEmis");
    QTest::addColumn<QString>("padrao");
    // The patterns of the layout's qrCode field for version 2.00.
    QTest::newRow("on-line") << 1
        << R"(((HTTPS?|https?)://.*\?p=([0-9]{34}(1|3|4)[0-9]{9})\|[2]\|[1-2]\|(0|[1-9]{1}([0-9]{1,5})?)\|[A-Fa-f0-9]{40}))";
    // The off-line form adds the day of issue, the total and the digest before the CSC number. The
    // digest has 56 hexadecimal digits because a SHA-1 of 20 bytes is 28 characters in base64, and
    // each of those is written as two digits.
    QTest::newRow("off-line contingency") << 9
        << R"(((HTTPS?|https?)://.*\?p=([0-9]{34}9[0-9]{9})\|[2]\|[1-2]\|([0]{1}[1-9]{1}|[1-2]{1}[0-9]{1}|[3]{1}[0-1]{1})\|(0|0\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\.[0-9]{2})?)\|[A-Fa-f0-9]{56}\|(0|[1-9]{1}([0-9]{1,5})?)\|[A-Fa-f0-9]{40}))";
  }
  void qrCodeDaNFCe()
  {
    QFETCH(int, tpEmis);
    QFETCH(QString, padrao);
    nfe::TNFe n = NotaNFCe();
    n.ide.tpEmis = tpEmis;
    // The emission type is part of the key, so the key must be filled in again after the type is
    // set; the patterns would otherwise not match the 9 of contingency.
    nfe::PreencherChave(n);
    const QString csc = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const QString assinada = Assinar(nfe::EscreverNFe(n), QStringLiteral("infNFe"), fCert);
    // The digest comes out of the signed text, so signing has to precede the QR code. The state is
    // given in lower case here to show that case does not matter.
    const QString qr = nfe::QRCodeNFCe(n, QStringLiteral("sp"), QStringLiteral("000001"), csc, nfe::DigestValue(assinada));
    // The pattern is anchored at both ends, so extra text after the hash counts as a failure too.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(padrao)).match(qr).hasMatch(), qPrintable(qr));
    // The QR code is added after signing because it may need the digest. The signature must still
    // hold afterwards, since it covers infNFe and the supplement is placed outside that element.
    const QString comSupl = nfe::InserirInfNFeSupl(assinada, qr, nfe::UrlConsultaChave(QStringLiteral("SP"), 2));
    QCOMPARE(nfe::ValidarSchema(comSupl, PastaSchemas()), QString());
    QVERIFY(nfe::VerificarAssinaturas(comSupl));
    QCOMPARE(nfe::LerNFe(comSupl).nfe.qrCode, qr);
  }

  // The QR code and key query addresses of every UF in both environments, typed from the
  // published lists (the national table and each UF's own NFC-e page).
  void enderecosDeConsultaDasUFs_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("tpAmb");
    QTest::addColumn<QString>("qrCode");
    QTest::addColumn<QString>("urlChave");
    // The addresses are compared character by character, so it matters that some of them have a
    // scheme and others do not. Here only the QR code address differs between the two
    // environments; the key query address is the same.
    QTest::newRow("AC production") << "AC" << 1 << "http://www.sefaznet.ac.gov.br/nfce/qrcode"
        << "www.sefaznet.ac.gov.br/nfce/consulta";
    QTest::newRow("AC homologation") << "AC" << 2 << "http://hml.sefaznet.ac.gov.br/nfce/qrcode"
        << "www.sefaznet.ac.gov.br/nfce/consulta";
    QTest::newRow("AL production") << "AL" << 1 << "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp"
        << "www.sefaz.al.gov.br/nfce/consulta";
    // Both addresses are the same as in production, as they also are for DF, MS, PI, PR, RJ, RO
    // and RS.
    QTest::newRow("AL homologation") << "AL" << 2 << "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp"
        << "www.sefaz.al.gov.br/nfce/consulta";
    QTest::newRow("AM production") << "AM" << 1 << "http://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp"
        << "www.sefaz.am.gov.br/nfce/consulta";
    QTest::newRow("AM homologation") << "AM" << 2 << "http://homnfce.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp"
        << "www.sefaz.am.gov.br/nfce/consulta";
    QTest::newRow("AP production") << "AP" << 1 << "https://www.sefaz.ap.gov.br/nfce/nfcep.php"
        << "www.sefaz.ap.gov.br/nfce/consulta";
    QTest::newRow("AP homologation") << "AP" << 2 << "https://www.sefaz.ap.gov.br/nfcehml/nfce.php"
        << "www.sefaz.ap.gov.br/nfce/consulta";
    // BA is one of the states whose key query address does carry a scheme, and its homologation
    // row uses another host for it as well.
    QTest::newRow("BA production") << "BA" << 1 << "http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx"
        << "http://www.sefaz.ba.gov.br/nfce/consulta";
    QTest::newRow("BA homologation") << "BA" << 2 << "http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx"
        << "http://hinternet.sefaz.ba.gov.br/nfce/consulta";
    QTest::newRow("CE production") << "CE" << 1 << "http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html"
        << "www.sefaz.ce.gov.br/nfce/consulta";
    QTest::newRow("CE homologation") << "CE" << 2 << "http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html"
        << "www.sefaz.ce.gov.br/nfce/consulta";
    QTest::newRow("DF production") << "DF" << 1 << "http://www.fazenda.df.gov.br/nfce/qrcode"
        << "www.fazenda.df.gov.br/nfce/consulta";
    QTest::newRow("DF homologation") << "DF" << 2 << "http://www.fazenda.df.gov.br/nfce/qrcode"
        << "www.fazenda.df.gov.br/nfce/consulta";
    QTest::newRow("ES production") << "ES" << 1 << "https://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx"
        << "www.sefaz.es.gov.br/nfce/consulta";
    QTest::newRow("ES homologation") << "ES" << 2 << "https://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx"
        << "www.sefaz.es.gov.br/nfce/consulta";
    QTest::newRow("GO production") << "GO" << 1 << "http://nfe.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe"
        << "www.sefaz.go.gov.br/nfce/consulta";
    QTest::newRow("GO homologation") << "GO" << 2 << "http://homolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe"
        << "www.sefaz.go.gov.br/nfce/consulta";
    QTest::newRow("MA production") << "MA" << 1 << "http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp"
        << "www.sefaz.ma.gov.br/nfce/consulta";
    QTest::newRow("MA homologation") << "MA" << 2 << "http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp"
        << "www.sefaz.ma.gov.br/nfce/consulta";
    QTest::newRow("MG production") << "MG" << 1 << "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"
        << "https://portalsped.fazenda.mg.gov.br/portalnfce";
    QTest::newRow("MG homologation") << "MG" << 2 << "https://hportalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"
        << "https://hportalsped.fazenda.mg.gov.br/portalnfce";
    QTest::newRow("MS production") << "MS" << 1 << "http://www.dfe.ms.gov.br/nfce/qrcode"
        << "http://www.dfe.ms.gov.br/nfce/consulta";
    QTest::newRow("MS homologation") << "MS" << 2 << "http://www.dfe.ms.gov.br/nfce/qrcode"
        << "http://www.dfe.ms.gov.br/nfce/consulta";
    // MT uses one address for both purposes in each environment, so the two columns are equal; SC
    // does the same.
    QTest::newRow("MT production") << "MT" << 1 << "http://www.sefaz.mt.gov.br/nfce/consultanfce"
        << "http://www.sefaz.mt.gov.br/nfce/consultanfce";
    QTest::newRow("MT homologation") << "MT" << 2 << "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"
        << "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce";
    QTest::newRow("PA production") << "PA" << 1 << "https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam"
        << "www.sefa.pa.gov.br/nfce/consulta";
    QTest::newRow("PA homologation") << "PA" << 2 << "https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam"
        << "www.sefa.pa.gov.br/nfce/consulta";
    QTest::newRow("PB production") << "PB" << 1 << "http://www.receita.pb.gov.br/nfce"
        << "www.receita.pb.gov.br/nfce/consulta";
    // Unlike most states here, PB has a key query address of its own for homologation, equal to
    // the QR code address without the scheme.
    QTest::newRow("PB homologation") << "PB" << 2 << "http://www.receita.pb.gov.br/nfcehom"
        << "www.receita.pb.gov.br/nfcehom";
    QTest::newRow("PE production") << "PE" << 1 << "http://nfce.sefaz.pe.gov.br/nfce/consulta"
        << "nfce.sefaz.pe.gov.br/nfce/consulta";
    QTest::newRow("PE homologation") << "PE" << 2 << "http://nfcehomolog.sefaz.pe.gov.br/nfce/consulta"
        << "nfce.sefaz.pe.gov.br/nfce/consulta";
    QTest::newRow("PI production") << "PI" << 1 << "http://www.sefaz.pi.gov.br/nfce/qrcode"
        << "www.sefaz.pi.gov.br/nfce/consulta";
    QTest::newRow("PI homologation") << "PI" << 2 << "http://www.sefaz.pi.gov.br/nfce/qrcode"
        << "www.sefaz.pi.gov.br/nfce/consulta";
    QTest::newRow("PR production") << "PR" << 1 << "http://www.fazenda.pr.gov.br/nfce/qrcode"
        << "http://www.fazenda.pr.gov.br/nfce/consulta";
    QTest::newRow("PR homologation") << "PR" << 2 << "http://www.fazenda.pr.gov.br/nfce/qrcode"
        << "http://www.fazenda.pr.gov.br/nfce/consulta";
    QTest::newRow("RJ production") << "RJ" << 1 << "https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode"
        << "www.fazenda.rj.gov.br/nfce/consulta";
    QTest::newRow("RJ homologation") << "RJ" << 2 << "https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode"
        << "www.fazenda.rj.gov.br/nfce/consulta";
    QTest::newRow("RN production") << "RN" << 1 << "http://nfce.set.rn.gov.br/consultarNFCe.aspx"
        << "www.set.rn.gov.br/nfce/consulta";
    QTest::newRow("RN homologation") << "RN" << 2 << "http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx"
        << "www.set.rn.gov.br/nfce/consulta";
    QTest::newRow("RO production") << "RO" << 1 << "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp"
        << "www.sefin.ro.gov.br/nfce/consulta";
    QTest::newRow("RO homologation") << "RO" << 2 << "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp"
        << "www.sefin.ro.gov.br/nfce/consulta";
    QTest::newRow("RR production") << "RR" << 1 << "https://www.sefaz.rr.gov.br/nfce/servlet/qrcode"
        << "www.sefaz.rr.gov.br/nfce/consulta";
    QTest::newRow("RR homologation") << "RR" << 2 << "http://200.174.88.103:8080/nfce/servlet/qrcode"
        << "www.sefaz.rr.gov.br/nfce/consulta";
    QTest::newRow("RS production") << "RS" << 1 << "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx"
        << "www.sefaz.rs.gov.br/nfce/consulta";
    QTest::newRow("RS homologation") << "RS" << 2 << "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx"
        << "www.sefaz.rs.gov.br/nfce/consulta";
    QTest::newRow("SC production") << "SC" << 1 << "https://sat.sef.sc.gov.br/nfce/consulta"
        << "https://sat.sef.sc.gov.br/nfce/consulta";
    QTest::newRow("SC homologation") << "SC" << 2 << "https://hom.sat.sef.sc.gov.br/nfce/consulta"
        << "https://hom.sat.sef.sc.gov.br/nfce/consulta";
    QTest::newRow("SE production") << "SE" << 1 << "http://www.nfce.se.gov.br/nfce/qrcode"
        << "http://www.nfce.se.gov.br/nfce/consulta";
    QTest::newRow("SE homologation") << "SE" << 2 << "http://www.hom.nfe.se.gov.br/nfce/qrcode"
        << "http://www.hom.nfe.se.gov.br/nfce/consulta";
    QTest::newRow("SP production") << "SP" << 1 << "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"
        << "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica";
    QTest::newRow("SP homologation") << "SP" << 2 << "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"
        << "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica";
    QTest::newRow("TO production") << "TO" << 1 << "http://www.sefaz.to.gov.br/nfce/qrcode"
        << "www.sefaz.to.gov.br/nfce/consulta";
    // The homologation key query address differs from production in host, scheme and ending, so it
    // cannot be derived from the row above.
    QTest::newRow("TO homologation") << "TO" << 2 << "http://homologacao.sefaz.to.gov.br/nfce/qrcode"
        << "http://homologacao.sefaz.to.gov.br/nfce/consulta.jsf";
  }
  void enderecosDeConsultaDasUFs()
  {
    QFETCH(QString, uf);
    QFETCH(int, tpAmb);
    QFETCH(QString, qrCode);
    QFETCH(QString, urlChave);
    // The state is passed as written for the QR code address and in lower case for the key query,
    // so the second lookup also proves that case is ignored.
    QCOMPARE(nfe::UrlQRCode(uf, tpAmb), qrCode);
    QCOMPARE(nfe::UrlConsultaChave(uf.toLower(), tpAmb), urlChave);
  }

  void qrCodeComCscConhecido()
  {
    const nfe::TNFe n = NotaNFCe();
    // The hash below depends on this key. Pinning it first means that a changed sample fails here,
    // with a readable difference, and not as an unexplained hash.
    QCOMPARE(n.Chave(), QStringLiteral("35211233009911002506650010000001231012345678"));
    // Hash worked out apart with the openssl tool: SHA-1 of "key|2|2|1" followed by the CSC.
    QCOMPARE(nfe::QRCodeNFCe(n, QStringLiteral("SP"), QStringLiteral("000001"),
                             QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), QString()),
             QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p="
                            "35211233009911002506650010000001231012345678|2|2|1|"
                            "A86FE01AAC509C23F1B6104EF3A9605CD5CEF9D6"));
    // An unknown state is an error; it does not yield an empty or default address.
    QVERIFY_THROWS_EXCEPTION(EParamError, nfe::UrlQRCode(QStringLiteral("XX"), 2));
  }

  // The last argument, true, selects the older form, which spells out named parameters instead of
  // fields separated by bars. The state, the layout version and the payment indicator are set to
  // go with it.
  void qrCodeAntigoDoCeara()
  {
    // Version 1.00 (layout 3.10 in CE) is no longer accepted: checked by reading, not by a schema.
    nfe::TNFe n = NotaNFCe();
    n.versao = nfe::TVersaoDF::v310;
    n.ide.indPag = 0;
    n.det[0].prod.cEAN.clear();
    nfe::PreencherChave(n);
    const QString qr = nfe::QRCodeNFCe(n, QStringLiteral("CE"), QStringLiteral("1"), QStringLiteral("CSC"),
                                       QStringLiteral("abc="), true);
    // The sample is a homologation note, so the homologation address of CE is expected. The value
    // of dhEmi is left open: this check ends just before it and the next begins after it.
    QVERIFY(qr.startsWith(QStringLiteral("http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html?chNFe=") + n.Chave() +
                          QStringLiteral("&nVersao=100&tpAmb=2&dhEmi=")));
    // The digest is written as the hexadecimal codes of its characters: a, b, c and = give 61, 62,
    // 63 and 3d. The CSC number 1 is padded to six digits here, whereas version 2 drops the
    // leading zeros.
    QVERIFY(qr.contains(QStringLiteral("&vNF=13.50&vICMS=0.00&digVal=6162633d&cIdToken=000001&cHashQRCode=")));
    n.qrCode = qr;
    n.urlChave = nfe::UrlConsultaChave(QStringLiteral("CE"), 2);
    const nfe::TNFe lida = nfe::LerNFe(nfe::EscreverNFe(n)).nfe;
    QCOMPARE(lida.versao, nfe::TVersaoDF::v310);
    // The field is optional, so the comparison tells a zero that was read from an indicator that
    // is absent.
    QCOMPARE(lida.ide.indPag, std::optional<int>(0));
    QCOMPARE(lida.det[0].prod.cEAN, QString());
    QCOMPARE(lida.qrCode, qr);
  }

  void senhaErradaNaoAparece()
  {
    const QString errada = QStringLiteral("senha-errada-123");
    // The exception is caught by hand and not with the macro because its message has to be
    // examined. Getting past the signing call is itself a failure.
    try {
      nfe::AssinarXML(nfe::EscreverNFe(NotaNFe()), QStringLiteral("infNFe"), fCert.PfxBytes(), errada);
      QFAIL("assinou com a senha errada");
    } catch (const nfe::ECertificadoNFe &e) {
      QVERIFY(e.Message().contains(QStringLiteral("senha incorreta")));
      // The message may say that the password is wrong but must show neither the one that was
      // tried nor the real one.
      QVERIFY(!e.Message().contains(errada));
      QVERIFY(!e.Message().contains(kSenha));
    }
    // Bytes that are not a certificate file at all raise the same exception type, so callers need
    // to handle only one.
    QVERIFY_THROWS_EXCEPTION(nfe::ECertificadoNFe, nfe::LerCertificado(QByteArray("não é um PFX"), kSenha));
    const nfe::TInfoCertificado info = nfe::LerCertificado(fCert.PfxBytes(), kSenha);
    // The holder is read as the company name and its CNPJ joined by a colon, the same CNPJ that
    // the sample notes use as issuer.
    QCOMPARE(info.titular, QStringLiteral("EMPRESA TESTE:33009911002506"));
    QVERIFY(!info.numeroSerie.isEmpty());
  }

  // A reply is read through its result message; one it cannot read is an error naming what is
  // missing, never a reply of zeros.
  void retornosDaSefaz_data()
  {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("cStat");
    QTest::addColumn<QString>("erro");
    const QString inut310 = QStringLiteral(
        "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\"><infInut><tpAmb>2</tpAmb>"
        "<verAplic>SP_NFE_PL_008i2</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo>"
        "<cUF>35</cUF><ano>21</ano><CNPJ>33009911002506</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>"
        "<nNFFin>12</nNFFin><dhRecbto>2021-12-01T10:20:30-03:00</dhRecbto><nProt>135210000000777</nProt></infInut>"
        "</retInutNFe>");
    // The %1 marks where each row puts its result element, so the envelopes differ only in what
    // the body holds.
    const QString soap11 = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>%1</soap:Body></soap:Envelope>");
    // A reply may come without an envelope. The rows that can be read all wrap this same text,
    // which is why the test can compare one fixed protocol and state for them.
    QTest::newRow("bare reply") << inut310 << 102 << QString();
    QTest::newRow("envelope with result message")
        << soap11.arg(QStringLiteral("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">") +
                      inut310 + QStringLiteral("</nfeResultMsg>"))
        << 102 << QString();
    // The content is the same readable reply, but the element around it has the older service's
    // name. It must be refused, with an error naming the element that was expected.
    QTest::newRow("older service's envelope")
        << soap11.arg(QStringLiteral("<nfeInutilizacaoNF2Result xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao2\">") +
                      inut310 + QStringLiteral("</nfeInutilizacaoNF2Result>"))
        << 0 << QStringLiteral("nfeResultMsg");
    // A result element that is present but empty gives the same error as one that is missing.
    QTest::newRow("envelope with an empty result") << soap11.arg(QStringLiteral("<nfeResultMsg/>")) << 0
                                                   << QStringLiteral("nfeResultMsg");
    // The error names both the absent field and the reply it should have been in. The 0 in the
    // status column of the failing rows is not compared.
    QTest::newRow("reply without status")
        << QStringLiteral("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "</retConsStatServ>")
        << 0 << QStringLiteral("cStat (retConsStatServ)");
  }
  void retornosDaSefaz()
  {
    QFETCH(QString, xml);
    QFETCH(int, cStat);
    QFETCH(QString, erro);
    // An empty erro means the row must be read, and any other value means it must fail with that
    // text in the message. Both ways out check this, so a reply read by mistake and an unexpected
    // error each fail. Other exception types are not caught here.
    try {
      const nfe::TRetorno r = nfe::LerRetorno(xml);
      QVERIFY2(erro.isEmpty(), qPrintable(QStringLiteral("lido com cStat %1").arg(r.cStat)));
      QCOMPARE(r.cStat, cStat);
      QCOMPARE(r.nProt, QStringLiteral("135210000000777"));
      QCOMPARE(r.cUF, 35);
    } catch (const EParamError &e) {
      QVERIFY2(!erro.isEmpty(), qPrintable(e.Message()));
      QVERIFY2(e.Message().contains(erro), qPrintable(e.Message()));
    }
  }
};

VZ_TEST(TestDocumentoNFe)
#include "tst_DocumentoNFe.moc"
