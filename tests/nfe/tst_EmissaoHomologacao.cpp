// A company issues an NFC-e and an NF-e in homologation through the direct emitter against the
// authority's stand-in (its rules, no script), whether its CNPJ is made of digits or carries
// letters: each note is authorised and cancelled, and every document the emitter stored passes the
// shipped schemas and an outside check of its signatures (xmlsec1). The key printed on the
// auxiliary document reads back as the key: the A4 DANFE's Code 128, read by zbar and, symbol by
// symbol, by the published Code 128 table (digit pairs in set C, the CNPJ's letters in set A); the
// NFC-e's QR code read by zbar.
#include "ApoioEmissor.h"
#include "fiscal/nfe/DanfeA4.h"
#include "fiscal/nfe/DanfeNFCe.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "platform/report/CodigoBarras.h"
#include "platform/report/Relatorio.h"
#include "support/EmuladorSefaz.h"
#include "support/LeituraZbar.h"
#include "support/VzTest.h"

#include <QDirIterator>
#include <QSslCertificate>

using namespace Qt::StringLiterals;

namespace homologacao {

// Bar and space widths of the Code 128 symbol characters 0 to 105 as the standard tables them.
const QStringList kTabela128 = {
    u"212222"_s, u"222122"_s, u"222221"_s, u"121223"_s, u"121322"_s, u"131222"_s, u"122213"_s, u"122312"_s,
    u"132212"_s, u"221213"_s, u"221312"_s, u"231212"_s, u"112232"_s, u"122132"_s, u"122231"_s, u"113222"_s,
    u"123122"_s, u"123221"_s, u"223211"_s, u"221132"_s, u"221231"_s, u"213212"_s, u"223112"_s, u"312131"_s,
    u"311222"_s, u"321122"_s, u"321221"_s, u"312212"_s, u"322112"_s, u"322211"_s, u"212123"_s, u"212321"_s,
    u"232121"_s, u"111323"_s, u"131123"_s, u"131321"_s, u"112313"_s, u"132113"_s, u"132311"_s, u"211313"_s,
    u"231113"_s, u"231311"_s, u"112133"_s, u"112331"_s, u"132131"_s, u"113123"_s, u"113321"_s, u"133121"_s,
    u"313121"_s, u"211331"_s, u"231131"_s, u"213113"_s, u"213311"_s, u"213131"_s, u"311123"_s, u"311321"_s,
    u"331121"_s, u"312113"_s, u"312311"_s, u"332111"_s, u"314111"_s, u"221411"_s, u"431111"_s, u"111224"_s,
    u"111422"_s, u"121124"_s, u"121421"_s, u"141122"_s, u"141221"_s, u"112214"_s, u"112412"_s, u"122114"_s,
    u"122411"_s, u"142112"_s, u"142211"_s, u"241211"_s, u"221114"_s, u"413111"_s, u"241112"_s, u"134111"_s,
    u"111242"_s, u"121142"_s, u"121241"_s, u"114212"_s, u"124112"_s, u"124211"_s, u"411212"_s, u"421112"_s,
    u"421211"_s, u"212141"_s, u"214121"_s, u"412121"_s, u"111143"_s, u"111341"_s, u"131141"_s, u"114113"_s,
    u"114311"_s, u"411113"_s, u"411311"_s, u"113141"_s, u"114131"_s, u"311141"_s, u"411131"_s, u"211412"_s,
    u"211214"_s, u"211232"_s};

// The symbol read as the standard defines it: the sets it switched through ("C", "A", "B") and the
// text, the check character and the stop verified; empty when it is no valid Code 128.
struct TLido128
{
  QStringList conjuntos;
  QString texto;
};
TLido128 Ler128(const TBarrasCodigo &b)
{
  QList<int> larguras; // bar, space, bar, ... in modules
  for (size_t i = 0; i < b.barras.size(); ++i) {
    const QRectF &r = b.barras[i];
    if (i > 0) {
      const QRectF &antes = b.barras[i - 1];
      larguras << qRound(r.x() - antes.x() - antes.width());
    }
    larguras << qRound(r.width());
  }
  if (larguras.size() < 13 || (larguras.size() - 7) % 6 != 0 || larguras.mid(larguras.size() - 7) != QList<int>{2, 3, 3, 1, 1, 1, 2})
    return {};
  QList<int> valores;
  for (qsizetype i = 0; i + 7 < larguras.size(); i += 6) {
    QString p;
    for (int k = 0; k < 6; ++k)
      p += QString::number(larguras[i + k]);
    const int v = int(kTabela128.indexOf(p));
    if (v < 0)
      return {};
    valores << v;
  }
  int soma = valores.first();
  for (qsizetype k = 1; k + 1 < valores.size(); ++k)
    soma += valores[k] * int(k);
  if (soma % 103 != valores.last())
    return {};
  TLido128 r;
  QChar conjunto = valores.first() == 105 ? u'C' : valores.first() == 103 ? u'A' : u'B';
  r.conjuntos << QString(conjunto);
  for (qsizetype k = 1; k + 1 < valores.size(); ++k) {
    const int v = valores[k];
    // Set C: 0-99 digit pairs, 100 to B, 101 to A. Set A: 0-63 space to underscore, 99 to C,
    // 100 to B. Set B: 0-95 space to DEL, 99 to C, 101 to A.
    QChar troca;
    if (conjunto == u'C')
      troca = v == 100 ? u'B' : v == 101 ? u'A' : QChar();
    else
      troca = v == 99 ? u'C' : (conjunto == u'A' && v == 100) ? u'B' : (conjunto == u'B' && v == 101) ? u'A' : QChar();
    if (!troca.isNull()) {
      conjunto = troca;
      r.conjuntos << QString(conjunto);
    } else if (conjunto == u'C') {
      r.texto += QString::number(v).rightJustified(2, u'0');
    } else if ((conjunto == u'A' && v < 64) || (conjunto == u'B' && v < 96)) {
      r.texto += QChar(v + 32);
    } else {
      return {};
    }
  }
  return r;
}

// Every file the emitter keeps under the folder for the note of that key.
QStringList Guardados(const QString &pasta, const QString &chave)
{
  QStringList r;
  QDirIterator it(pasta, {chave + u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    r << it.next();
  r.sort();
  return r;
}

QString LerTexto(const QString &arquivo)
{
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace homologacao

class TestEmissaoHomologacao : public QObject
{
  Q_OBJECT
  apoionfe::AmbienteEmissor fAmb;
  EmuladorSefaz fSefaz;

private slots:
  void initTestCase()
  {
    // The stand-in answers in the authority's offset; this test is about the documents, not the clock.
    qputenv("TZ", "America/Sao_Paulo");
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fAmb.Criar());
    QVERIFY2(fSefaz.Iniciar(fAmb.cert.CertPem(), fAmb.cert.ChavePem(), apoionfe::PastaSchemas()), qPrintable(fSefaz.Erro()));
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    vz::SetWaitScale(0);
  }
  void cleanupTestCase()
  {
    nfe::SubstituirBaseSefaz(QString());
    emissaonfe::TEmissorNFe::DeleteInstance();
  }
  void init()
  {
    fAmb.Padrao();
    fSefaz.Limpar();
  }
  void cleanup()
  {
    // Every request the stand-in received met the shipped schemas and carried valid signatures.
    for (const auto &q : fSefaz.Requisicoes) {
      QVERIFY2(q.erroSchema.isEmpty(), qPrintable(q.servico + u": "_s + q.erroSchema));
      QVERIFY2(q.erroAssinatura.isEmpty(), qPrintable(q.servico + u": "_s + q.erroAssinatura));
    }
  }

  void autorizadaECancelada_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("conjuntos"); // the code sets the key's bar code uses
    const int nfce = int(emissaonfe::TTipoVendaXML::toNFCe), nfe = int(emissaonfe::TTipoVendaXML::toNFe);
    QTest::newRow("NFC-e, CNPJ de números") << nfce << u"33009911002506"_s << 701 << u"C"_s;
    QTest::newRow("NFC-e, CNPJ com letras") << nfce << u"12ABC34501DE35"_s << 702 << QString();
    QTest::newRow("NF-e, CNPJ de números") << nfe << u"33009911002506"_s << 703 << u"C"_s;
    QTest::newRow("NF-e, CNPJ com letras")
        << nfe << u"12ABC34501DE35"_s << 704 << u"AC"_s;
  }
  void autorizadaECancelada()
  {
    QFETCH(int, tipo);
    QFETCH(QString, cnpj);
    QFETCH(int, numero);
    QFETCH(QString, conjuntos);
    Empresa().CNPJ = cnpj;
    emissaonfe::TEmissorNFe *e = fAmb.Emissor(emissaonfe::TTipoVendaXML(tipo));
    QVERIFY(e);
    e->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(fAmb.cert.CertPem());
    nfe::TNFe n = tipo == int(emissaonfe::TTipoVendaXML::toNFe) ? apoionfe::NotaNFe() : apoionfe::NotaNFCe();
    n.emitente.CNPJ = cnpj;
    n.ide.nNF = numero;
    n.ide.cUF = 35;
    n.Id.clear();
    nfe::PreencherChave(n);
    const QString chave = n.Chave();
    QCOMPARE(chave.mid(6, 14), cnpj);
    e->GetACBrNFe().NotasFiscais.clear();
    e->GetACBrNFe().CarregarXML(nfe::EscreverNFe(n));

    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY2(!r.HasError && r.Value, qPrintable(r.Mensage));
    const nfe::TNotaFiscal nota = e->GetACBrNFe().NotasFiscais.first();
    QCOMPARE(nota.cStat(), 100);
    QCOMPARE(nota.nfe.Chave(), chave);
    QVERIFY(e->GravarXML(QString()));
    QCOMPARE(e->CancelarNFe(u"Cliente desistiu da compra"_s).Value, 135);
    QVERIFY(e->GravarEvento(emissaonfe::TpcnTpEvento::teCancelamento, QString()));

    // What the emitter stored: the note with its protocol and the cancellation, each valid and
    // signed by the company's certificate.
    const QStringList guardados = homologacao::Guardados(fAmb.Enviadas(), chave);
    QCOMPARE(guardados.size(), 2);
    for (const QString &arquivo : guardados) {
      const QString xml = homologacao::LerTexto(arquivo);
      QVERIFY2(xml.contains(chave), qPrintable(arquivo));
      QCOMPARE(nfe::ValidarSchema(xml, apoionfe::PastaSchemas()), QString());
      const QString elemento = arquivo.endsWith(u"-nfe.xml"_s) ? u"infNFe"_s : u"infEvento"_s;
      QCOMPARE(apoionfe::VerificarComXmlsec(arquivo, fAmb.cert.CertPem(), elemento), QString());
    }

    // The key on the auxiliary document, read back.
    const nfe::TNFeLida lida = nfe::LerArquivoNFe(e->ArquivoXML());
    QVERIFY(lida.protocolo);
    if (tipo == int(emissaonfe::TTipoVendaXML::toNFCe)) {
      const QStringList qr = LerCodigosZbar(emissaonfe::ImagemQRCodeNFe(lida.nfe.qrCode).scaled(400, 400), zbar::ZBAR_QRCODE);
      QCOMPARE(qr.size(), 1);
      QVERIFY2(qr.first().contains(u"?p="_s + chave + u'|'), qPrintable(qr.first()));
      return;
    }
    std::unique_ptr<TRelatorio> danfe = emissaonfe::MontarDanfeA4(lida.nfe, *lida.protocolo, false);
    danfe->Prepare();
    QCOMPARE(LerCodigosZbar(danfe->ImagemPagina(0, 400), zbar::ZBAR_CODE128), QStringList{chave});
    const TRelElemento *barras = danfe->Elemento(u"codigoBarras"_s);
    QVERIFY(barras);
    const homologacao::TLido128 simbolo = homologacao::Ler128(GerarCodigoBarras(barras->simbologia, barras->texto));
    QCOMPARE(simbolo.texto, chave);
    QCOMPARE(simbolo.conjuntos.value(0), u"C"_s);
    QStringList usados = simbolo.conjuntos;
    usados.removeDuplicates();
    usados.sort();
    QCOMPARE(usados.join(QString()), conjuntos);
  }
};

VZ_TEST(TestEmissaoHomologacao)
#include "tst_EmissaoHomologacao.moc"
