// Line records of the service-invoice files: what each setter refuses, the text it keeps and the
// lines read and written, against a golden RPS line and return line.
#include "core/Exceptions.h"
#include "fiscal/nfse/DocumentosNfse.h"
#include "support/ApoioErros.h"
#include "support/VzTest.h"

#include <QFile>
#include <QLocale>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace nfse;

namespace {

// A file that cannot be opened gives an empty text, so a comparison with the golden line fails
// instead of being skipped. Trimming drops the line break at the end of the fixture. The path
// depends on VZ_SOURCE_DIR being set.
QString Fixture(const QString &nome)
{
  QFile f(qEnvironmentVariable("VZ_SOURCE_DIR") + u"/tests/fixtures/nfse/" + nome);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// Amounts are built from text, so a value such as 1.95 never passes through a binary
// floating-point number.
Currency M(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }

// A complete RPS as the batch job fills it.
void PreencherRps(TRpsDTL &r)
{
  // Each value in this function has to be one its setter accepts, since a refusal would throw
  // before the test reaches its own check. Several texts carry accents or punctuation on purpose
  // to be cleaned, such as the taker's name and document, so lines built from this record exercise
  // that as well.
  r.SetAliquotaSN(M("6"));
  r.SetInsentivoCultural(false);
  r.SetINSS(M("0"));
  r.SetCNAE(u"6201501"_s);
  r.SetNFSeCodVer(u"AB12CD34"_s);
  r.SetCOFINS(M("9"));
  r.SetCSLL(M("3"));
  r.SetDataEmissao(QDate(2021, 12, 1));
  r.SetDeducoes(M("10"));
  r.SetDescontoCondicional(M("0"));
  r.SetDescontoIncondicional(M("5"));
  r.SetIRRF(M("4.5"));
  r.SetISSRetido(true);
  r.SetCidade(u"2211001"_s);
  r.SetLogradouro(u"Av. Frei Serafim, 100"_s);
  r.SetCodigoUF(u"22"_s);
  r.SetNaturezaOperacao(tNoMunicipio);
  r.SetSimplesNacional(true);
  r.SetObservacao(u"Contrato 12"_s);
  r.SetOutrasRetencoes(M("0"));
  r.SetPIS(M("1.95"));
  r.SetRegimeTributacao(rtSimplesNacional);
  r.SetRPSNumero(15);
  r.SetServicoCodigo(u"0107"_s);
  r.SetDescricao(u"Manutenção de sistemas"_s);
  r.SetQuantidade(2);
  r.SetValorUnitario(M("150"));
  TTomadorDTL &t = r.Tomador();
  t.SetBairro(u"Centro"_s);
  t.SetCEP(u"64000-020"_s);
  t.SetCidade(u"2211001"_s);
  t.SetCpfCnpj(u"11.222.333/0001-81"_s);
  t.SetComplemento(u"Sala 2"_s);
  t.SetEMail(u"contato@cliente.com.br"_s);
  t.SetLogradouro(u"Rua Álvaro Mendes"_s);
  t.SetNome(u"Cliente São João Ltda"_s);
  t.SetNumero(u"1234"_s);
  t.SetTelefone(u"(86)3221-0000"_s);
  t.SetUF(u"22"_s);
}

} // namespace

// The record classes are tested here without a database or a controller: setters take values in,
// ToString writes a line and LerLinha reads one. Fields are found by position, counted from 0, so
// adding or moving a field in a record changes the indexes used throughout these tests as well as
// the fixtures.
class TestLayoutNfse : public QObject
{
  Q_OBJECT

private slots:
  // Each row: a setter call and the message it raises (empty: accepted) and the text kept.
  void setters_data()
  {
    // Holding the call itself in a column lets one test body serve setters of different types. The
    // lambda returns the text to compare; in refused rows the setter throws first, so the returned
    // empty text is never used.
    QTest::addColumn<std::function<QString(TRpsDTL &)>>("chamada");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("guardado");
    using F = std::function<QString(TRpsDTL &)>;
    // Zero is accepted for amounts such as PIS and is written with two decimals, while the unit
    // value and the quantity must be above zero, as rows below show.
    QTest::newRow("valor zero") << F([](TRpsDTL &r) { r.SetPIS(M("0")); return r.ToString().section(u'|', 24, 24); })
                                << QString() << u"0.00"_s;
    QTest::newRow("valor negativo") << F([](TRpsDTL &r) { r.SetCOFINS(M("-0.01")); return QString(); })
                                    << u"O COFINS deve ser maior ou igual a zero"_s << QString();
    QTest::newRow("unitario zero") << F([](TRpsDTL &r) { r.SetValorUnitario(M("0")); return QString(); })
                                   << u"O valor unitário deve ser maior que zero"_s << QString();
    QTest::newRow("retencoes grafia") << F([](TRpsDTL &r) { r.SetOutrasRetencoes(M("-1")); return QString(); })
                                      << u"O valor de Outras Retençoes deve ser maior ou igual a zero"_s << QString();
    // Messages are compared letter by letter, so any change of wording in a setter has to be made
    // in its row too.
    QTest::newRow("simplies grafia") << F([](TRpsDTL &r) { r.SetAliquotaSN(M("-1")); return QString(); })
                                     << u"A aliquota do simplies nacional deve ser maior ou igual a zero"_s << QString();
    QTest::newRow("quantidade zero") << F([](TRpsDTL &r) { r.SetQuantidade(0); return QString(); })
                                     << u"A quantidade deve ser maior que zero"_s << QString();
    QTest::newRow("cnae pontuado") << F([](TRpsDTL &r) { r.SetCNAE(u"62.01-5-01"_s); return r.CNAE(); })
                                   << QString() << u"6201501"_s;
    // Six digits are completed with a zero on the left, 620150 to 0620150, but the five digits of
    // the next row are refused.
    QTest::newRow("cnae seis digitos") << F([](TRpsDTL &r) { r.SetCNAE(u"620150"_s); return r.CNAE(); })
                                       << QString() << u"0620150"_s;
    QTest::newRow("cnae curto") << F([](TRpsDTL &r) { r.SetCNAE(u"62015"_s); return QString(); })
                                << u"Tamanho inválido do CNAE"_s << QString();
    QTest::newRow("servico curto") << F([](TRpsDTL &r) { r.SetServicoCodigo(u"01"_s); return QString(); })
                                   << u"Tamanho inválido do código de serviço"_s << QString();
    QTest::newRow("cpf pontuado") << F([](TRpsDTL &r) { r.Tomador().SetCpfCnpj(u"529.982.247-25"_s); return r.Tomador().CpfCnpj(); })
                                  << QString() << u"52998224725"_s;
    // The check digits of 529982247 are 25: the weighted sums are 295 and 347, and ten times each
    // leaves 2 and 5 when divided by 11. Ending in 26 therefore fails on the last digit, although
    // the length is right.
    QTest::newRow("cpf invalido") << F([](TRpsDTL &r) { r.Tomador().SetCpfCnpj(u"529.982.247-26"_s); return QString(); })
                                  << u"CPF inválido"_s << QString();
    QTest::newRow("cnpj invalido") << F([](TRpsDTL &r) { r.Tomador().SetCpfCnpj(u"11222333000182"_s); return QString(); })
                                   << u"CNPJ inválido"_s << QString();
    // An empty document is refused for its length, before check digits could matter; an empty
    // e-mail, in contrast, is accepted further down.
    QTest::newRow("cpf vazio") << F([](TRpsDTL &r) { r.Tomador().SetCpfCnpj(QString()); return QString(); })
                               << u"Tamanho inválido do CPF/CNPF"_s << QString();
    // The district is cut to 60 characters and loses its accents, whereas a name above 100
    // characters is refused and not cut.
    QTest::newRow("bairro 70") << F([](TRpsDTL &r) { r.Tomador().SetBairro(QString(70, u'á')); return r.Tomador().Bairro(); })
                               << QString() << QString(60, u'a');
    QTest::newRow("nome 100") << F([](TRpsDTL &r) { r.Tomador().SetNome(QString(100, u'N')); return QString::number(r.Tomador().Nome().size()); })
                              << QString() << u"100"_s;
    QTest::newRow("nome 101") << F([](TRpsDTL &r) { r.Tomador().SetNome(QString(101, u'N')); return QString(); })
                              << u"Tamanho inválido do Nome"_s << QString();
    QTest::newRow("email vazio") << F([](TRpsDTL &r) { r.Tomador().SetEMail(QString()); return r.Tomador().EMail(); })
                                 << QString() << QString();
    QTest::newRow("email sem arroba") << F([](TRpsDTL &r) { r.Tomador().SetEMail(u"contato.empresa"_s); return QString(); })
                                      << u"E-mail inválido"_s << QString();
    // Without the hyphen 6400-020 has 7 digits, one short of a CEP.
    QTest::newRow("cep curto") << F([](TRpsDTL &r) { r.Tomador().SetCEP(u"6400-020"_s); return QString(); })
                               << u"Tamanho inválido do CEP"_s << QString();
    QTest::newRow("telefone limpo") << F([](TRpsDTL &r) { r.Tomador().SetTelefone(u"(86)3221-0000"_s); return r.Tomador().Telefone(); })
                                    << QString() << u"8632210000"_s;
    // QDate turns 30 February into an invalid date without complaint, so the setter is what has to
    // refuse it.
    QTest::newRow("data invalida") << F([](TRpsDTL &r) { r.SetDataEmissao(QDate(2021, 2, 30)); return QString(); })
                                   << u"Data de emissão inválida"_s << QString();
    QTest::newRow("codigo verificacao") << F([](TRpsDTL &r) { r.SetNFSeCodVer(u"AB-12"_s); return QString(); })
                                        << u"Tamanho inválido do código de verificação"_s << QString();
  }
  void setters()
  {
    QFETCH(std::function<QString(TRpsDTL &)>, chamada);
    QFETCH(QString, erro);
    QFETCH(QString, guardado);
    TRpsDTL r;
    PreencherRps(r);
    // The whole line is kept as the reference, so after a refusal the test also notices a change
    // in any other field that the line carries.
    const QString antes = r.ToString();
    QString obtido;
    QCOMPARE(Erro([&] { obtido = chamada(r); }), erro);
    if (erro.isEmpty())
      QCOMPARE(obtido, guardado);
    else
      QCOMPARE(r.ToString(), antes); // a refusal keeps the field as it was
  }

  // Amounts are written with "." whatever the process locale.
  void valoresSemLocale_data()
  {
    QTest::addColumn<QString>("locale");
    QTest::newRow("ingles") << u"en_US"_s;
    QTest::newRow("portugues") << u"pt_BR"_s;
    QTest::newRow("alemao") << u"de_DE"_s;
  }
  void valoresSemLocale()
  {
    QFETCH(QString, locale);
    // A default-constructed QLocale copies the current default. It is put back before the first
    // comparison, because a failing QCOMPARE leaves the function and would pass the row's locale
    // on to later tests.
    const QLocale antes;
    QLocale::setDefault(QLocale(locale));
    TRpsDTL r;
    r.SetValorUnitario(M("1234.5"));
    r.SetPIS(M("0"));
    QLocale::setDefault(antes);
    const QStringList c = r.ToString().split(u'|');
    QCOMPARE(c.at(19), u"1234.50"_s);
    QCOMPARE(c.at(24), u"0.00"_s);
    QCOMPARE(r.ValorUnitario(), M("1234.5"));
  }

  // Both the point and the comma are read as the decimal mark, but a text holding both is refused
  // rather than taken as having thousands. An empty text is an error too and does not become zero.
  void leituraValor_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("valor");
    QTest::newRow("ponto") << u"1.50"_s << true << u"1.5"_s;
    QTest::newRow("virgula") << u"1,50"_s << true << u"1.5"_s;
    QTest::newRow("milhar") << u"1,234.50"_s << false << QString();
    QTest::newRow("vazio") << QString() << false << QString();
  }
  void leituraValor()
  {
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    QFETCH(QString, valor);
    if (aceito)
      QCOMPARE(LerValor(texto), Currency::Parse(valor));
    else
      QVERIFY_THROWS_EXCEPTION(EConvertError, LerValor(texto));
  }

  // The length is judged before the content: 122021 has 6 characters and gets the size message,
  // while 13/2021 and xx/2021 have the right 7 and fail on the month.
  void competencia_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("erro");
    QTest::newRow("12/2021") << u"12/2021"_s << QString();
    QTest::newRow("13/2021") << u"13/2021"_s << u"Competência inválida"_s;
    QTest::newRow("xx/2021") << u"xx/2021"_s << u"Competência inválida"_s;
    QTest::newRow("122021") << u"122021"_s << u"Tamanho inválido da competencia"_s;
  }
  void competencia()
  {
    QFETCH(QString, texto);
    QFETCH(QString, erro);
    TNfseDTL n;
    QCOMPARE(Erro([&] { n.SetCompetencia(texto); }), erro);
  }

  void cabecalhoLote()
  {
    // The version goes in with blanks around it and comes out trimmed. The processing mode is kept
    // as an enum and becomes a letter only in the line, P for production and H for homologation.
    TEnvioDTL e;
    e.SetVersao(u" 1.0.0 "_s);
    e.SetDataInicio(QDate(2021, 12, 1));
    e.SetDataFim(QDate(2021, 12, 31));
    e.SetQuantidade(3);
    e.SetProcessamento(tpProducao);
    QCOMPARE(e.ToString(), u"A|1.0.0|2021-12-01|2021-12-31|3|P"_s);
    e.SetProcessamento(tpHomologacao);
    QVERIFY(e.ToString().endsWith(u"|H"_s));
    QCOMPARE(e.Processamento(), tpHomologacao);
    QCOMPARE(Erro([&] { e.SetDataFim(QDate()); }), u"Data final inválida"_s);
  }

  void linhaRpsDourada()
  {
    TRpsDTL r;
    PreencherRps(r);
    const QString linha = r.ToString();
    QCOMPARE(linha, Fixture(u"rps_normal.txt"_s));
    // Forty fields have 39 separators between them, hence the added 1; empty fields count as well.
    QCOMPARE(linha.count(u'|') + 1, 40);
    QCOMPARE(linha.section(u'|', 6, 6), QString()); // the taker's municipal registration is never set
  }

  // The same record that gives 40 fields gives only 5 once cancelled: the line then carries the
  // reason, and the taker and the amounts are left out.
  void linhaRpsCancelada()
  {
    TRpsDTL r;
    PreencherRps(r);
    r.SetMotivoCancelamento(u"Serviço não prestado"_s);
    r.SetCancelado(true);
    QCOMPARE(r.ToString(), u"C|15|AB12CD34|2021-12-01|Servico nao prestado"_s);
    QCOMPARE(r.ToString().split(u'|').size(), 5);
  }

  // Free texts holding the separator or a line break must not shift the later fields.
  void textoComSeparador()
  {
    TRpsDTL r;
    PreencherRps(r);
    r.SetDescricao(u"Suporte | plantão\r\nnoturno"_s);
    r.SetObservacao(u"Pedido 7|8\nentrega"_s);
    r.Tomador().SetNome(u"Loja | Filial"_s);
    const QString linha = r.ToString();
    QVERIFY(!linha.contains(u'\n') && !linha.contains(u'\r'));
    const QStringList c = linha.split(u'|');
    QCOMPARE(c.size(), 40);
    // Each separator or break character becomes one space. The bar with its two blanks leaves
    // three spaces, and CR and LF leave two.
    QCOMPARE(c.at(20), u"Suporte   plantao  noturno"_s);
    QCOMPARE(c.at(33), u"1"_s); // ISS withheld stays in its place
    QCOMPARE(c.at(39), u"Pedido 7 8 entrega"_s);
  }

  void linhaNfse()
  {
    const QString linha = Fixture(u"nfse_retorno.txt"_s);
    TNfseDTL n;
    n.LerLinha(linha + u"|extra|mais"_s); // fields beyond 48 are ignored
    QCOMPARE(n.NFSeNumero(), 501);
    QCOMPARE(n.Serie(), 1);
    QCOMPARE(n.NFSeCodVer(), u"NF5E0001"_s);
    QCOMPARE(n.RPSNumero(), 15);
    QCOMPARE(n.Competencia(), u"12/2021"_s);
    QCOMPARE(n.Tomador().CpfCnpj(), u"11222333000181"_s);
    QCOMPARE(n.TotalServico(), M("300"));
    QCOMPARE(n.ValorLiquido(), M("285.55"));
    QCOMPARE(n.ISS(), M("14.25"));
    QCOMPARE(n.Status(), snfNorma);
    // Reading and writing must be exact inverses here: the line comes back character for
    // character, without the two extra fields added before reading.
    QCOMPARE(n.ToString(), linha);
    QCOMPARE(TNfseDTL::GetQtdeCampos(), 50);
  }

  // Readers take their fields by position: a short line stops at the index error.
  void linhaCurta_data()
  {
    QTest::addColumn<std::function<void()>>("leitura");
    using F = std::function<void()>;
    QTest::newRow("autorizacao 5 campos") << F([] { TAutorizacaoDTL().LerLinha(u"A|1.0|PROT0001|2021-12-01|15"_s); });
    QTest::newRow("registro 2 campos") << F([] { TRegistroDTL().LerLinha(u"R|15"_s); });
    QTest::newRow("recebimento 3 campos") << F([] { TRecebimentoDTL().LerLinha(u"A|1.0|501"_s); });
    // The cut keeps indexes 0 to 47, and the reader still asks for a later one, so 48 fields are
    // not enough.
    QTest::newRow("nfse 48 campos") << F([] {
      TNfseDTL().LerLinha(Fixture(u"nfse_retorno.txt"_s).section(u'|', 0, 47));
    });
  }
  void linhaCurta()
  {
    QFETCH(std::function<void()>, leitura);
    // Just the start of the message is compared, because the index in brackets differs from one
    // record to another.
    QVERIFY(Erro(leitura).startsWith(u"List index out of bounds"_s));
  }

  void cabecalhosLidos()
  {
    TAutorizacaoDTL a;
    // A seventh field is ignored by the record itself; the warning about the field count appears
    // only when a whole file is imported.
    a.LerLinha(u"A|1.0|PROT0001|2021-12-01|15|13|sobra"_s);
    QCOMPARE(a.Protocolo(), u"PROT0001"_s);
    QCOMPARE(a.Data(), QDate(2021, 12, 1));
    QCOMPARE(a.RpsInicial(), 15);
    QCOMPARE(a.Quantidade(), 13);
    TRegistroDTL g;
    // Integers are more lenient than amounts: x gives 0 and the rest of the line is still read,
    // while LerValor throws on a text it cannot read.
    g.LerLinha(u"R|x|AB12CD34"_s);
    QCOMPARE(g.RpsNum(), 0); // unreadable integers read 0
    QCOMPARE(g.RpsCodVer(), u"AB12CD34"_s);
    QCOMPARE(Erro([&] { a.SetProtocolo(u"PROT1"_s); }), u"Tamanho inválido do Protocolo"_s);
  }
};

VZ_TEST(TestLayoutNfse)
#include "tst_LayoutNfse.moc"
