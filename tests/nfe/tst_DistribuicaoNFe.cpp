/*
 * Runs the issuer's distribution queries, downloads by key and recipient answers against an
 * emulated tax service, then checks both the results and the requests that reached it. Each test
 * takes an issuer from Emissor(), gives fSefaz a responder, makes one call and reads
 * fSefaz.Requisicoes. Paginas() turns Pagina values into scripted replies through Resposta(), so a
 * data row can spell out a whole conversation. The certificate, the emulator and the replaced
 * service address are set up once for the class; init() clears what an earlier row left, on which
 * the request counts depend.
 */
#include "ApoioEmissor.h"
#include "ApoioGzip.h"
#include "platform/nfe/ChaveNFe.h"
#include "core/Clock.h"
#include "platform/nfe/LeitorNFe.h"
#include "support/DialogosRoteiro.h"
#include "support/EmuladorSefaz.h"
#include "support/VzTest.h"

using namespace apoionfe;
using namespace emissaonfe;
using namespace Qt::StringLiterals;

namespace {

// A key of the company's suppliers with a valid check digit.
QString ChaveDistribuida(int numero)
{
  // The base has 43 characters: 25 fixed ones, the number padded to nine digits and nine more
  // fixed ones; the check digit makes 44. With numero 7 the padded part is 000000007, so different
  // numbers of up to nine digits give different keys.
  const QString base = u"3521121122233300018155001"_s + QString::number(numero).rightJustified(9, u'0') + u"112345678"_s;
  return base + TValidaChaveNFe::DigitoVerificador(base);
}

// Only the key and the name vary. The name is escaped here, so a test can pass a plain ampersand
// and still get well-formed XML. The fixed vNF and nProt are the values that distribuicao()
// compares.
QString ResNFe(const QString &chave, const QString &nome)
{
  return u"<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>%1</chNFe><CNPJ>11222333000181</CNPJ>"
         "<xNome>%2</xNome><IE>111111111119</IE><dhEmi>2021-12-03T14:30:05-03:00</dhEmi><tpNF>1</tpNF><vNF>38.30</vNF>"
         "<digVal>abc=</digVal><dhRecbto>2021-12-03T14:31:00-03:00</dhRecbto><nProt>135210000000123</nProt>"
         "<cSitNFe>1</cSitNFe></resNFe>"_s.arg(chave, nome.toHtmlEscaped());
}

// One page of the service: its status, last and maximum NSU and documents.
struct Pagina
{
  int cStat = 138;
  int ult = 0, max = 0;
  QStringList docs;
};

QString Resposta(const Pagina &p)
{
  QString lote;
  // Documents are numbered so that the final one carries the page's last NSU: with ult 10 and two
  // documents they get 9 and 10, each padded to 15 digits.
  for (int i = 0; i < p.docs.size(); ++i)
    lote += u"<docZip NSU=\"%1\" schema=\"resNFe_v1.01.xsd\">%2</docZip>"_s.arg(QString::number(p.ult - p.docs.size() + i + 1).rightJustified(15, u'0'),
                                                                                 Gzip64(p.docs[i]));
  // Every status other than 138 and 137 gets the refusal text, which is what the rows with 656
  // expect back as their message.
  const QString motivo = p.cStat == 138 ? u"Documento localizado"_s
                         : p.cStat == 137 ? u"Nenhum documento localizado"_s
                                          : u"Rejeicao: Consumo Indevido"_s;
  // The batch element is left out when the page has no documents. The first arg() call fills %1
  // with the status; the second fills the other three places in one pass.
  return u"<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>EMU</verAplic>"
         "<cStat>%1</cStat><xMotivo>%2</xMotivo><dhResp>2021-12-03T14:31:00-03:00</dhResp><ultNSU>%3</ultNSU><maxNSU>%4</maxNSU>"_s
             .arg(p.cStat)
             .arg(motivo, QString::number(p.ult).rightJustified(15, u'0'), QString::number(p.max).rightJustified(15, u'0')) +
         (lote.isEmpty() ? QString() : u"<loteDistDFeInt>"_s + lote + u"</loteDistDFeInt>"_s) + u"</retDistDFeInt>"_s;
}

} // namespace

// Makes the struct known to QMetaType for the QList<Pagina> data column. The macro must stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Pagina)

class TestDistribuicaoNFe : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;
  EmuladorSefaz fSefaz;
  std::unique_ptr<DialogosRoteiro::Guarda> fOperador;

  // The emulator is started with the test certificate, so that certificate is added to the
  // authorities this issuer accepts. A null issuer is passed on as it is, and each caller checks
  // for it.
  TEmissorNFe *Emissor()
  {
    TEmissorNFe *e = fAmb.Emissor(TTipoVendaXML::toNFe, TTipoOperacao::toDownload);
    if (e)
      e->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(fAmb.cert.CertPem());
    return e;
  }
  // The pages answered in order, the last one again when they run out.
  void Paginas(const QList<Pagina> &paginas)
  {
    // The counter sits behind a shared_ptr because a lambda's captures are const, and so that
    // copies of the responder advance the same count. The index stops at the last page: two pages
    // are answered as 0, 1, 1, 1. An empty list gives index -1, for which value() returns a
    // default Pagina.
    auto n = std::make_shared<int>(0);
    fSefaz.Responder([paginas, n](const EmuladorSefaz::Requisicao &) {
      const Pagina p = paginas.value(qMin(*n, int(paginas.size()) - 1));
      ++*n;
      return Resposta(p);
    });
  }
  QStringList NSUsPedidos() const
  {
    QStringList r;
    // Converting to a number drops any zero padding, so 000000000000010 is listed as 10 and the
    // rows can state plain numbers.
    for (const auto &q : fSefaz.Requisicoes)
      r << QString::number(nfe::ValorXML(q.mensagem, u"ultNSU"_s).toLongLong());
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    // The order matters: the emulator needs the files of the certificate made by Criar(), and its
    // base address is taken once Iniciar() has succeeded.
    QVERIFY(fAmb.Criar());
    QVERIFY(fSefaz.Iniciar(fAmb.cert.CertPem(), fAmb.cert.ChavePem(), PastaSchemas()));
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    vz::SetWaitScale(0);
  }
  void cleanupTestCase() { nfe::SubstituirBaseSefaz(QString()); }
  // Qt Test calls this before each data row too. The old guard is destroyed first, since assigning
  // a new one directly would build it while the old one was still alive.
  void init()
  {
    fOperador.reset();
    fAmb.Padrao();
    fSefaz.Limpar();
    fOperador = std::make_unique<DialogosRoteiro::Guarda>();
  }

  void distribuicao_data()
  {
    QTest::addColumn<qint64>("inicio");
    QTest::addColumn<QList<Pagina>>("paginas");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("chaves");
    QTest::addColumn<qint64>("fim");
    QTest::addColumn<QStringList>("pedidos");
    // The first reply already has the last NSU equal to the maximum, yet a second query from 10 is
    // expected; its reply moves the final NSU to 11.
    QTest::newRow("already at the maximum") << qint64(10) << QList<Pagina>{{137, 10, 10, {}}, {137, 11, 11, {}}} << false << ""
                                            << QStringList() << qint64(11) << QStringList{"10", "10"};
    // The refusal of the third query discards the two documents already received and leaves the
    // NSU at 0, so a later run can fetch them again.
    QTest::newRow("refused mid-run")
        << qint64(0)
        << QList<Pagina>{{138, 0, 20, {}}, {138, 10, 20, {ResNFe(ChaveDistribuida(1), u"A"_s), ResNFe(ChaveDistribuida(2), u"B"_s)}}, {656, 0, 0, {}}}
        << true << "Rejeicao: Consumo Indevido" << QStringList() << qint64(0) << QStringList{"0", "0", "10"};
    // Key 2 arrives on two pages but is listed once, with the later name B2. The expected order is
    // newest first: 3, 2, 1. Reaching the maximum of 20 is followed by one more query, answered
    // with 137.
    QTest::newRow("a key delivered twice")
        << qint64(0)
        << QList<Pagina>{{138, 0, 20, {}},
                         {138, 10, 20, {ResNFe(ChaveDistribuida(1), u"A"_s), ResNFe(ChaveDistribuida(2), u"B"_s)}},
                         {138, 20, 20, {ResNFe(ChaveDistribuida(2), u"B2"_s), ResNFe(ChaveDistribuida(3), u"C"_s)}},
                         {137, 20, 20, {}}}
        << false << "" << QStringList{ChaveDistribuida(3), ChaveDistribuida(2), ChaveDistribuida(1)} << qint64(20) << QStringList{"0", "0", "10", "20"};
  }
  void distribuicao()
  {
    QFETCH(qint64, inicio);
    QFETCH(QList<Pagina>, paginas);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, chaves);
    QFETCH(qint64, fim);
    QFETCH(QStringList, pedidos);
    TEmissorNFe *e = Emissor();
    QVERIFY(e);
    Paginas(paginas);
    qint64 nsu = inicio;
    const TReturnList<TresDFe> r = e->GetNFeDistribuicao(nsu);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Mensage, mensagem);
    QStringList lidas;
    for (const TresDFe &d : r.Value)
      lidas << d.chDFe;
    QCOMPARE(lidas, chaves);
    QCOMPARE(nsu, fim);
    QCOMPARE(NSUsPedidos(), pedidos);
    for (const auto &q : fSefaz.Requisicoes) {
      QCOMPARE(q.servico, u"NFeDistribuicaoDFe"_s);
      QCOMPARE(q.erroSchema, QString());
      QCOMPARE(nfe::ValorXML(q.mensagem, u"CNPJ"_s), u"33009911002506"_s);
    }
    // Only the row with the repeated key expects any keys, and it expects three, so indexes 0 and
    // 1 exist here.
    if (!chaves.isEmpty()) {
      QCOMPARE(r.Value[1].xNome, u"B2"_s);
      QCOMPARE(r.Value[0].vNF, Currency::Parse(u"38.30"_s));
      QCOMPARE(r.Value[0].nProt, u"135210000000123"_s);
    }
  }

  // A service that always has more: the run stops after its fiftieth query.
  void cinquentaConsultasNoMaximo()
  {
    TEmissorNFe *e = Emissor();
    QVERIFY(e);
    // Each reply brings one new key and stays far below the maximum of 100000, so the limit on
    // queries is what ends the run.
    auto ult = std::make_shared<int>(0);
    fSefaz.Responder([ult](const EmuladorSefaz::Requisicao &) {
      *ult += 1;
      return Resposta({138, *ult, 100000, {ResNFe(ChaveDistribuida(*ult), u"X"_s)}});
    });
    qint64 nsu = 0;
    const TReturnList<TresDFe> r = e->GetNFeDistribuicao(nsu);
    QVERIFY(!r.HasError);
    // Stopping at the limit is not an error. Each of the fifty replies carries a document, but the
    // list is expected to hold one fewer, 49.
    QCOMPARE(fSefaz.Requisicoes.size(), TDistribuicaoNFe::kMaxConsultasDistribuicao);
    QCOMPARE(r.Value.size(), TDistribuicaoNFe::kMaxConsultasDistribuicao - 1);
  }

  void downloadPorChave_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("cStat");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pedidos");
    QString errada = ChaveDistribuida(7);
    // Index 43 is the check digit. Adding one modulo 10 keeps it a digit, with 9 becoming 0, and
    // always makes it wrong.
    errada[43] = QChar(u'0' + (errada[43].digitValue() + 1) % 10);
    QTest::newRow("found") << ChaveDistribuida(7) << 138 << false << "" << 1;
    QTest::newRow("not yet released") << ChaveDistribuida(7) << 137 << true
                                      << "Nenhum documento localizado, aguarde a Sefaz liberar o documento para download." << 1;
    QTest::newRow("refused") << ChaveDistribuida(7) << 656 << true << "Rejeicao: Consumo Indevido" << 1;
    // No request is expected: the key is refused before anything is sent, so the 138 of this row
    // is never answered.
    QTest::newRow("wrong check digit") << errada << 138 << true << "A chave informada é inválida." << 0;
  }
  void downloadPorChave()
  {
    QFETCH(QString, chave);
    QFETCH(int, cStat);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(int, pedidos);
    TEmissorNFe *e = Emissor();
    QVERIFY(e);
    Paginas({{cStat, 7, 7, cStat == 138 ? QStringList{ResNFe(chave, u"Fornecedor & Filhos"_s)} : QStringList()}});
    const TReturnString r = e->DownloadNFe(chave);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(fSefaz.Requisicoes.size(), pedidos);
    if (!erro) {
      QCOMPARE(nfe::ValorXML(r.Value, u"xNome"_s), u"Fornecedor & Filhos"_s);
      QCOMPARE(nfe::ValorXML(fSefaz.Requisicoes.first().mensagem, u"chNFe"_s), chave);
      QCOMPARE(nfe::ValorXML(fSefaz.Requisicoes.first().mensagem, u"cUFAutor"_s), u"35"_s);
    }
  }

  // The recipient's answer on a list of keys goes in one batch to the national environment.
  void manifestacao_data()
  {
    QTest::addColumn<QList<int>>("cStats");
    QTest::addColumn<bool>("valor");
    QTest::addColumn<QString>("mensagem");
    // One registered event is enough for success, and its message is returned even though a
    // refusal comes after it.
    QTest::newRow("one of three registered") << QList<int>{573, 135, 650} << true << "Evento 135 registrado";
    // With no event registered the message is that of the last refusal, 596.
    QTest::newRow("none registered") << QList<int>{573, 650, 596} << false << "Evento 596 recusado";
  }
  void manifestacao()
  {
    QFETCH(QList<int>, cStats);
    QFETCH(bool, valor);
    QFETCH(QString, mensagem);
    TEmissorNFe *e = Emissor();
    QVERIFY(e);
    // The batch as a whole is answered with 128 in both rows, so the outcome has to come from the
    // statuses of the single events. Each event is read back from the request and its own key is
    // echoed in the reply.
    fSefaz.Responder([cStats](const EmuladorSefaz::Requisicao &q) {
      nfe::TRetorno ret;
      ret.tpAmb = 2;
      ret.verAplic = u"EMU"_s;
      ret.cUF = 91;
      ret.cStat = 128;
      ret.xMotivo = u"Lote de evento processado"_s;
      const QStringList eventos = nfe::ElementosXML(q.mensagem, u"evento"_s);
      for (int i = 0; i < eventos.size(); ++i) {
        nfe::TEvento ev = nfe::LerEvento(eventos[i]);
        ev.retEvento.tpAmb = 2;
        ev.retEvento.cStat = cStats.value(i);
        ev.retEvento.xMotivo = (cStats.value(i) == 135 ? u"Evento %1 registrado"_s : u"Evento %1 recusado"_s).arg(cStats.value(i));
        ev.retEvento.chNFe = ev.chNFe;
        ret.retEvento.append(ev);
      }
      return nfe::EscreverRetorno(u"retEnvEvento"_s, ret);
    });
    const TReturnBoolean r =
        e->ManifestacaoDestinario(TTipoManifestacao::teManifDestCiencia, QStringList{ChaveDistribuida(1), ChaveDistribuida(2), ChaveDistribuida(3)});
    QCOMPARE(r.Value, valor);
    QCOMPARE(r.HasError, !valor);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(fSefaz.Requisicoes.size(), 1);
    const auto &q = fSefaz.Requisicoes.first();
    QCOMPARE(q.servico, u"NFeRecepcaoEvento4"_s);
    QCOMPARE(q.erroSchema, QString());
    QCOMPARE(q.erroAssinatura, QString());
    QCOMPARE(nfe::ElementosXML(q.mensagem, u"evento"_s).size(), 3);
    QCOMPARE(nfe::ValorXML(q.mensagem, u"cOrgao"_s), u"91"_s);
    QCOMPARE(nfe::ValorXML(q.mensagem, u"tpEvento"_s), u"210210"_s);
  }
};

VZ_TEST(TestDistribuicaoNFe)

#include "tst_DistribuicaoNFe.moc"
