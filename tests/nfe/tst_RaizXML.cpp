#include "ApoioRaizXML.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "core/Numeros.h"
#include "support/CasosTributosAproximados.h"
#include "support/VzTest.h"

#include <QRegularExpression>

using namespace apoionfe;



namespace {

const QString kSenhaRaiz = QStringLiteral("Raiz#PFX-2021");

using Registros = QList<QVariantMap>;

QVariantMap M(std::initializer_list<std::pair<QString, QVariant>> l)
{
  QVariantMap m;
  for (const auto &[k, v] : l)
    m.insert(k, v);
  return m;
}

// The identification group of a document.
QString Ide(const QString &xml)
{
  const qsizetype a = xml.indexOf(QStringLiteral("<ide>")), b = xml.indexOf(QStringLiteral("</ide>"));
  return a >= 0 && b > a ? xml.mid(a, b - a) : QString();
}

// Every expectation: "tag=value" (first element of that name), "!text" (absent) or a text present.
void ConferirEsperado(const QString &xml, const QStringList &esperado)
{
  for (const QString &e : esperado) {
    if (e.startsWith(u'!')) {
      QVERIFY2(!xml.contains(e.mid(1)), qPrintable(e + u" em " + xml));
    } else if (e.contains(u'=') && !e.contains(u'<')) {
      const QString tag = e.section(u'=', 0, 0), valor = e.section(u'=', 1);
      QCOMPARE(nfe::ValorXML(xml, tag), valor);
    } else {
      // The message shows the document from its totals on: QtTest cuts long messages.
      QVERIFY2(xml.contains(e), qPrintable(e + u" em " + xml.mid(std::max<qsizetype>(0, xml.indexOf(QStringLiteral("<total>"))))));
    }
  }
}

} // namespace

// Seeded movements become documents that, signed with the test certificate, pass the official
// schema and the reference signature tool, each file written in the user's private folder.
class TestRaizXMLDocumentos : public QObject
{
  Q_OBJECT
  AmbienteRaizXML a;
  CertificadoTeste fCert;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fCert.Criar(kSenhaRaiz));
    a.Preparar();
  }
  void cleanupTestCase() { a.Encerrar(); }
  void init() { a.Limpar(); }

  void documentoValidaEAssina_data()
  {
    QTest::addColumn<QVariantMap>("movimento");
    QTest::addColumn<Registros>("itens");
    QTest::addColumn<Registros>("contas");
    QTest::addColumn<QStringList>("esperado");

    const QVariantMap rj = M({{"uf", "RJ"}, {"codCidade", "3304557"}, {"cidade", "Rio de Janeiro"}});
    QTest::newRow("NF-e to another state") << rj
                                           << Registros{M({{"codCfop", "6102"}, {"pICMSUFDest", "20"}, {"pFCPUFDest", "2"}})}
                                           << Registros{M({{"valor", "16.00"}}), M({{"idConta", 2}, {"valor", "15.80"}})}
                                           << QStringList{"idDest=2", "indIEDest=2", "pICMSInter=12.00", "vICMSUFDest=2.54",
                                                          "<nDup>002</nDup>"};
    QTest::newRow("NFC-e without recipient")
        << M({{"especie", "NFCE"}, {"nomePessoa", QVariant()}, {"cpfCnpj", QVariant()}, {"codCidade", QVariant()},
              {"troco", "0.20"}})
        << Registros{M({})}
        << Registros{M({{"codTipoPg", "01"}, {"valor", "31.80"}, {"status", "P"}, {"valBaixa", "31.80"},
                     {"dtBaixa", QDateTime(QDate(2021, 12, 3), QTime(14, 0))}})}
        << QStringList{"mod=65", "!<dest>", "vPag=32.00", "vTroco=0.20", "Tributos Federais"};
    QTest::newRow("vehicle item")
        << QVariantMap()
        << Registros{M({{"idProduto", 3}, {"tipo", "V"}, {"qtde", "1"}, {"valUn", "80000"}, {"subTotal", "80000"},
                     {"bcICMS", "80000"}, {"vICMS", "14400"}, {"veic_tpOperacao", 1}, {"veic_chassi", "9BWZZZ377VT004251"},
                     {"veic_codCor", "12"}, {"veic_descCor", "Prata"}, {"veic_potencia", 110}, {"veic_cilindrada", 1600},
                     {"pesoLiquido", "1100"}, {"pesoBruto", "1250"}, {"veic_numSerie", "123"}, {"veic_tpCombustivel", 16},
                     {"veic_numMotor", "MTR123"}, {"veic_cmt", "1.5"}, {"veic_distEntreEixos", "2.6"},
                     {"veic_anoModelo", 2022}, {"veic_anoFabricacao", 2021}, {"veic_tpPintura", "M"},
                     {"veic_tpVeiculo", 6}, {"veic_especieVeiculo", 1}, {"veic_codMarcaModelo", 4321},
                     {"veic_corDENETRAN", 3}, {"veic_lotacao", 5}})}
        << Registros{} << QStringList{"chassi=9BWZZZ377VT004251", "nSerie=000000123", "nMotor=000000000000000MTR123",
                                   "cMod=004321", "cCor=0012", "dist=2.6"};
    QTest::newRow("GLP fuel item")
        << QVariantMap()
        << Registros{M({{"idProduto", 4}, {"tipo", "G"}, {"qtde", "2"}, {"valUn", "100"}, {"subTotal", "200"},
                     {"comb_cProdANP", "210203001"}, {"pesoLiquido", "13"}, {"cstICMS", "060"}, {"bcICMS", "0"},
                     {"pICMS", "0"}, {"vICMS", "0"}, {"comb_pGLP", "100"}, {"comb_pGNn", "0"}, {"comb_pGNi", "0"},
                     {"cstPIS", "04"}, {"cstCOFINS", "04"}})}
        << Registros{} << QStringList{"qTrib=26.0000", "uTrib=KG", "vUnTrib=7.6923076923", "<ICMSST>", "cProdANP=210203001"};
    QTest::newRow("import DI")
        << M({{"modoMov", "E"}, {"nDI", "2112345678"}, {"dDI", QDate(2021, 11, 20)}, {"xLocDesemb", "Santos"},
              {"UFDesemb", "SP"}, {"dDesemb", QDate(2021, 11, 25)}, {"tpViaTransp", "1"}, {"vAFRMM", "10"},
              {"tpIntermedio", "1"}, {"codPais", "2496"}, {"nomePessoa", "Exporter Inc"}, {"cpfCnpj", ""},
              {"uf", "EX"}, {"codCidade", "9999999"}, {"cidade", "EXTERIOR"}})
        << Registros{M({{"codCfop", "3102"}, {"nAdicao", 1}, {"nSeqAdic", 1}, {"cFabricante", "FAB01"}, {"bcII", "31.80"},
                     {"vII", "3.18"}, {"vDespAdu", "1.00"}, {"vIOF", "0"}, {"cstIPI", "50"}, {"bcIPI", "31.80"},
                     {"pIPI", "10"}, {"vIPI", "3.18"}})}
        << Registros{} << QStringList{"tpNF=0", "idDest=3", "nDI=2112345678", "cExportador=sem codigo", "vII=3.18",
                                   "<IPITrib>", "vNF=38.16"};
    QTest::newRow("return")
        << M({{"finNFe", 4}, {"idNatOp", 2}})
        << Registros{M({{"codCfop", "5202"}})} << Registros{}
        << QStringList{"finNFe=4", "refNFe=35211133009911002506550010000000991001405091", "tPag=90", "vPag=0.00"};
    QTest::newRow("freight by the recipient with carrier")
        << M({{"modFrete", 1}, {"IdTransportador", 900}, {"qtdeVolumes", 2}, {"especieVolumes", "CAIXA"},
              {"pesoL", "10.5"}, {"pesoB", "11"}, {"enderecoTransp", "Rua A, 1"}, {"cidadeTransp", "Campinas"},
              {"UfTransp", "SP"}})
        << Registros{M({})} << Registros{}
        << QStringList{"modFrete=1", "<transporta><CNPJ>61585865000151</CNPJ>", "qVol=2", "pesoL=10.500"};
  }
  void documentoValidaEAssina()
  {
    QFETCH(QVariantMap, movimento);
    QFETCH(Registros, itens);
    QFETCH(Registros, contas);
    QFETCH(QStringList, esperado);
    const qint64 mov = a.Movimento(movimento);
    for (int i = 0; i < itens.size(); ++i)
      a.Item(mov, i + 1, itens[i]);
    for (int i = 0; i < contas.size(); ++i)
      a.Conta(mov, i + 1, contas[i]);
    if (QByteArray(QTest::currentDataTag()) == "return")
      a.Inserir(QStringLiteral("notas_referenciadas"),
                M({{"idMovimentacao", mov}, {"tipo", 1}, {"refNFe", "35211133009911002506550010000000991001405091"}}));

    const auto r = a.Construir(mov);
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    ConferirEsperado(r.xml, esperado);

    // The file lies in the program folder's private "Temp", named by the key.
    const QString pasta = emissaonfe::TRaizXML::PastaTemporaria();
    QCOMPARE(QFileInfo(r.arquivo).absolutePath(), QFileInfo(pasta).absoluteFilePath());
    QCOMPARE(QFileInfo(r.arquivo).fileName(), r.chave + QStringLiteral("-nfe.xml"));
    QCOMPARE(QFileInfo(pasta).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());

    const QString assinada = nfe::AssinarXML(r.xml, QStringLiteral("infNFe"), fCert.PfxBytes(), kSenhaRaiz);
    QCOMPARE(nfe::ValidarSchema(assinada, PastaSchemas()), QString());
    const QString xmlsec1 = QStandardPaths::findExecutable(QStringLiteral("xmlsec1"));
    if (xmlsec1.isEmpty())
      QSKIP("Ferramenta xmlsec1 ausente (scripts/install-deps a instala).");
    const QString arquivo = fCert.Pasta() + QStringLiteral("/raiz-assinada.xml");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(assinada.toUtf8());
    f.close();
    QProcess p;
    p.start(xmlsec1, {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"),
                      QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), QStringLiteral("--trusted-pem"),
                      fCert.CertPem(), arquivo});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
  }

  // A file planted under the document's name is replaced, never written through.
  void arquivoPlantadoESubstituido()
  {
    const qint64 mov = a.Movimento();
    a.Item(mov, 1);
    const auto primeiro = a.Construir(mov);
    QVERIFY2(primeiro.erro.isEmpty(), qPrintable(primeiro.erro));
    const QString alvo = QDir(a.home.path()).filePath(QStringLiteral("alvo.txt"));
    QFile::remove(primeiro.arquivo);
    QVERIFY(QFile::link(alvo, primeiro.arquivo));
    const auto segundo = a.Construir(mov);
    QVERIFY2(segundo.erro.isEmpty(), qPrintable(segundo.erro));
    QVERIFY(!QFileInfo::exists(alvo));
    QVERIFY(!QFileInfo(segundo.arquivo).isSymLink());
  }
};
VZ_TEST(TestRaizXMLDocumentos)

// Identification and parties: model, required recipient, the key's code, destination, final
// consumer and the recipient's registration.
class TestRaizXMLIdentificacao : public QObject
{
  Q_OBJECT
  AmbienteRaizXML a;

private slots:
  void initTestCase() { a.Preparar(); }
  void cleanupTestCase() { a.Encerrar(); }
  void init() { a.Limpar(); }

  void identificacaoEPartes_data()
  {
    QTest::addColumn<QVariantMap>("movimento");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QString>("erro");
    const QString chave = QStringLiteral("3521123300991100250655001000000123187654321");
    // A key of that month and code for the company's note 123.
    auto comDv = [](const char *mes, const char *codigo) -> QString {
      const QString k43 = QStringLiteral("35") + QLatin1String(mes) + QStringLiteral("33009911002506550010000001231") +
                          QLatin1String(codigo);
      return k43 + Modulo11(k43, 9, QStringLiteral("0"));
    };
    Q_UNUSED(chave);
    QTest::newRow("nfce builds an NFC-e") << M({{"especie", "nfce"}}) << QStringList{"mod=65", "indFinal=1", "indPres=1"}
                                          << QString();
    QTest::newRow("another kind builds an NF-e") << M({{"especie", "NVC"}}) << QStringList{"mod=55", "indPres=0"} << QString();
    QTest::newRow("NF-e without recipient") << M({{"nomePessoa", QVariant()}}) << QStringList()
                                            << QStringLiteral("TRaizXML.Salvar\rInforme o destinatário/Remetente.");
    QTest::newRow("NFC-e without recipient") << M({{"especie", "NFCE"}, {"nomePessoa", QVariant()}}) << QStringList{"mod=65"}
                                             << QString();
    QTest::newRow("cNF kept in the same month")
        << M({{"chaveNFe", comDv("2112", "18765432")}})
        << QStringList{"cNF=18765432"} << QString();
    QTest::newRow("cNF renewed for another month")
        << M({{"chaveNFe", comDv("2111", "18765432")}})
        << QStringList{"cNF=01140509"} << QString();
    QTest::newRow("cNF renewed for another length") << M({{"chaveNFe", QStringLiteral("3521123300991100")}})
                                                    << QStringList{"cNF=01140509"} << QString();
    QTest::newRow("cNF renewed for zeros")
        << M({{"chaveNFe", comDv("2112", "00000000")}})
        << QStringList{"cNF=01140509"} << QString();
    QTest::newRow("CNPJ without IE in RJ") << M({{"uf", "RJ"}, {"codCidade", "3304557"}}) << QStringList{"indIEDest=2"}
                                           << QString();
    QTest::newRow("CNPJ without IE in SP") << QVariantMap() << QStringList{"indIEDest=9"} << QString();
    QTest::newRow("CNPJ without IE in BA") << M({{"uf", "BA"}, {"codCidade", "2927408"}}) << QStringList{"indIEDest=9"}
                                           << QString();
    QTest::newRow("CNPJ without IE with ST") << M({{"uf", "SP"}, {"valICMSST", "10"}}) << QStringList{"indIEDest=2"}
                                             << QString();
    QTest::newRow("ISENTO as none") << M({{"uf", "RJ"}, {"codCidade", "3304557"}, {"rgIe", "ISENTO"}})
                                    << QStringList{"indIEDest=2"} << QString();
    QTest::newRow("any IE contributor") << M({{"rgIe", "110.042.490.114"}})
                                        << QStringList{"indIEDest=1", "<IE>110042490114</IE><email>", "indFinal=0"} << QString();
    QTest::newRow("CPF with valid IE") << M({{"cpfCnpj", "529.982.247-25"}, {"rgIe", "110.042.490.114"}})
                                       << QStringList{"indFinal=0", "<CPF>52998224725</CPF>"} << QString();
    QTest::newRow("CPF with invalid IE") << M({{"cpfCnpj", "529.982.247-25"}, {"rgIe", "110.042.490.115"}})
                                         << QStringList{"indFinal=1"} << QString();
    QTest::newRow("ex in lower case abroad")
        << M({{"uf", "ex"}, {"codCidade", "9999999"}, {"cpfCnpj", ""}, {"codPais", "2496"}}) << QStringList{"idDest=3"}
        << QString();
    QTest::newRow("no indPag in 4.00") << QVariantMap() << QStringList{"verProc=4.1.10.192", "!<indPag>"} << QString();
    QTest::newRow("series not a number") << M({{"serie", "A"}}) << QStringList() << QStringLiteral("TRaizXML.Salvar\r Série inválido");
    QTest::newRow("no AIDF") << M({{"idAidf", QVariant()}}) << QStringList() << QStringLiteral("TRaizXML.Salvar\rInforme o AIDF.");
  }
  void identificacaoEPartes()
  {
    QFETCH(QVariantMap, movimento);
    QFETCH(QStringList, esperado);
    QFETCH(QString, erro);
    if (!movimento.contains(QStringLiteral("emial")))
      movimento.insert(QStringLiteral("emial"), QStringLiteral("compras@exemplo.com.br"));
    const qint64 mov = a.Movimento(movimento);
    a.Item(mov, 1);
    const auto r = a.Construir(mov);
    QCOMPARE(r.erro, erro);
    if (!erro.isEmpty())
      return;
    // The identification alone is checked for indPag: payment lines carry one of their own.
    const QString ide = Ide(r.xml);
    for (const QString &e : esperado)
      ConferirEsperado(e.startsWith(u'!') ? ide : r.xml, {e});
  }

  // A change committed by another station is seen on the next build: no read outlives a build.
  void segundaConexaoVista()
  {
    const qint64 mov = a.Movimento();
    a.Item(mov, 1);
    QCOMPARE(a.Construir(mov).nfe.ide.nNF, 123);
    QSqlDatabase outra = AbrirConexao(a.db.Parametros());
    Executar(outra, QStringLiteral("UPDATE movimentacao SET numNF = 124 WHERE idMovimentacao = 1"));
    Confirmar(outra);
    FecharConexao(outra);
    QCOMPARE(a.Construir(mov).nfe.ide.nNF, 124);
  }

  // A connection lost while reading: the build fails with its reason and saves no file.
  void conexaoPerdida()
  {
    const qint64 mov = a.Movimento();
    a.Item(mov, 1);
    QSqlDatabase outra = AbrirConexao(a.db.Parametros());
    emissaonfe::TRaizXML raiz(nullptr, outra);
    raiz.SetMovimentacao(mov);
    QSqlQuery q(outra);
    QVERIFY(q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next());
    const QString sessao = q.value(0).toString();
    q.finish();
    Executar(a.con, QStringLiteral("KILL CONNECTION ") + sessao);
    try {
      raiz.Salvar();
      QFAIL("construiu sem conexão");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(QStringLiteral("TRaizXML.Salvar\r")), qPrintable(e.Message()));
      QVERIFY(e.Message().size() > QStringLiteral("TRaizXML.Salvar\r").size());
    }
    QCOMPARE(raiz.FileName(), QString());
    FecharConexao(outra);
  }

  void movimentoSemId()
  {
    emissaonfe::TRaizXML raiz(nullptr, a.con);
    QVERIFY_THROWS_EXCEPTION(Exception, raiz.Salvar());
    try {
      raiz.Salvar();
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), QStringLiteral("TRaizXML.Salvar\rInforme a ID da movimentação."));
    }
  }

  // The issuer of an alphanumeric CNPJ: the document carries it, and its key holds its letters.
  void emitenteDeCnpjAlfanumerico()
  {
    a.Limpar();
    Empresa().CNPJ = QStringLiteral("12.ABC.345/01DE-35");
    const qint64 mov = a.Movimento(QVariantMap());
    a.Item(mov, 1, M({}));
    const auto r = a.Construir(mov);
    QCOMPARE(r.erro, QString());
    QVERIFY2(r.xml.contains(QStringLiteral("<emit><CNPJ>12ABC34501DE35</CNPJ>")), qPrintable(r.xml.left(2000)));
    const QString id = QRegularExpression(QStringLiteral("Id=\"NFe([0-9A-Z]{44})\"")).match(r.xml).captured(1);
    QCOMPARE(id.mid(6, 14), QStringLiteral("12ABC34501DE35"));
    QCOMPARE(TValidaChaveNFe(id).GetResultado().Mensage, QString());
  }
};
VZ_TEST(TestRaizXMLIdentificacao)

// Items: skipped prices, CFOP check, tax codes, ST repassed, interstate share, gas and IPI.
class TestRaizXMLItens : public QObject
{
  Q_OBJECT
  AmbienteRaizXML a;

private slots:
  void initTestCase() { a.Preparar(); }
  void cleanupTestCase() { a.Encerrar(); }

  void itens_data()
  {
    QTest::addColumn<QString>("ufEmpresa");
    QTest::addColumn<QVariantMap>("movimento");
    QTest::addColumn<Registros>("itens");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QString>("erro");
    const QVariantMap rj = M({{"uf", "RJ"}, {"codCidade", "3304557"}});
    const QVariantMap ba = M({{"uf", "BA"}, {"codCidade", "2927408"}});
    const QVariantMap df = M({{"uf", "DF"}, {"codCidade", "5300108"}});
    const QVariantMap es = M({{"uf", "ES"}, {"codCidade", "3205309"}});
    const QVariantMap diesel = M({{"idProduto", 5}, {"tipo", "C"}, {"comb_cProdANP", "820101012"}, {"cstICMS", "060"}});
    const QVariantMap difal = M({{"codCfop", "6102"}, {"pICMSUFDest", "18"}, {"pFCPUFDest", "2"}});
    QTest::newRow("price 0 skipped, next numbered on")
        << "SP" << QVariantMap() << Registros{M({{"valUn", "0"}}), M({{"idProduto", 2}})}
        << QStringList{"<det nItem=\"1\"><prod><cProd>2</cProd>", "!nItem=\"2\""} << QString();
    QTest::newRow("price 0 without CFOP") << "SP" << QVariantMap()
                                          << Registros{M({}), M({}), M({}), M({}), M({}), M({}), M({{"valUn", "0"}, {"codCfop", ""}})}
                                          << QStringList() << QStringLiteral("TRaizXML.Salvar\rInforme CFOP do item 7");
    QTest::newRow("060 is CST 60") << "SP" << QVariantMap() << Registros{M({{"cstICMS", "060"}})}
                                   << QStringList{"<ICMS60><orig>0</orig><CST>60</CST>"} << QString();
    QTest::newRow("102 is CSOSN 102") << "SP" << QVariantMap() << Registros{M({{"cstICMS", "102"}})}
                                      << QStringList{"<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"} << QString();
    // Simples items of CSOSN 101 and 201 keep the base and tax in the movement; their groups carry
    // none, nor do the totals.
    QTest::newRow("CSOSN 101 adds no ICMS") << "SP" << QVariantMap() << Registros{M({{"cstICMS", "101"}})}
                                            << QStringList{"<ICMSSN101>", "<ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS>"}
                                            << QString();
    QTest::newRow("CSOSN 201 adds no ICMS") << "SP" << QVariantMap() << Registros{M({{"cstICMS", "201"}})}
                                            << QStringList{"<ICMSSN201>", "<ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS>"}
                                            << QString();
    QTest::newRow("CSOSN 900 adds its ICMS") << "SP" << QVariantMap() << Registros{M({{"cstICMS", "900"}})}
                                             << QStringList{"<ICMSSN900>", "<ICMSTot><vBC>31.80</vBC><vICMS>5.72</vICMS>"}
                                             << QString();
    QTest::newRow("040 is CST 40") << "SP" << QVariantMap() << Registros{M({{"cstICMS", "040"}})}
                                   << QStringList{"<ICMS40><orig>0</orig><CST>40</CST></ICMS40>"} << QString();
    QTest::newRow("ANP list repasses on NF-e") << "SP" << QVariantMap() << Registros{diesel}
                                               << QStringList{"<ICMSST><orig>0</orig><CST>60</CST>"} << QString();
    QTest::newRow("ANP list keeps CST 60 on NFC-e") << "SP" << M({{"especie", "NFCE"}}) << Registros{diesel}
                                                    << QStringList{"<ICMS60>", "!<ICMSST>"} << QString();
    QTest::newRow("SP to BA 7") << "SP" << ba << Registros{difal} << QStringList{"pICMSInter=7.00", "pICMSInterPart=100.0000"}
                                << QString();
    QTest::newRow("SP to DF 7") << "SP" << df << Registros{difal} << QStringList{"pICMSInter=7.00"} << QString();
    QTest::newRow("BA to SP 12") << "BA" << QVariantMap() << Registros{difal} << QStringList{"pICMSInter=12.00"} << QString();
    // 18 % at the destination on 31.80: the destination's share follows the interstate rate.
    QTest::newRow("SP to ES 7") << "SP" << es << Registros{difal} << QStringList{"pICMSInter=7.00", "vICMSUFDest=3.50"}
                                << QString();
    QTest::newRow("ES to BA 12") << "ES" << ba << Registros{difal} << QStringList{"pICMSInter=12.00", "vICMSUFDest=1.91"}
                                 << QString();
    QTest::newRow("ES to RJ 12") << "ES" << rj << Registros{difal} << QStringList{"pICMSInter=12.00"} << QString();
    QTest::newRow("imported good SP to BA 4")
        << "SP" << ba << Registros{M({{"codCfop", "6102"}, {"pICMSUFDest", "18"}, {"pFCPUFDest", "2"}, {"orig", 1}})}
        << QStringList{"pICMSInter=4.00", "vICMSUFDest=4.45"} << QString();
    QTest::newRow("imported content BA to SP 4")
        << "BA" << QVariantMap() << Registros{M({{"codCfop", "6102"}, {"pICMSUFDest", "18"}, {"pFCPUFDest", "2"}, {"orig", 8}})}
        << QStringList{"pICMSInter=4.00"} << QString();
    QTest::newRow("pICMSUFDest 0 keeps vFCPUFDest")
        << "SP" << rj << Registros{M({{"codCfop", "6102"}, {"pICMSUFDest", "0"}, {"pFCPUFDest", "2"}})}
        << QStringList{"vFCPUFDest=0.64", "vICMSUFDest=0.00", "vICMSUFRemet=0.00"} << QString();
    QTest::newRow("contributor has no share") << "SP" << M({{"uf", "RJ"}, {"codCidade", "3304557"}, {"rgIe", "78045302"}})
                                              << Registros{difal} << QStringList{"!<ICMSUFDest>"} << QString();
    QTest::newRow("GLP 13 kg x 2")
        << "SP" << QVariantMap()
        << Registros{M({{"idProduto", 4}, {"tipo", "G"}, {"qtde", "2"}, {"valUn", "100"}, {"subTotal", "200"},
                     {"comb_cProdANP", "210203001"}, {"pesoLiquido", "13"}})}
        << QStringList{"qTrib=26.0000", "uTrib=KG", "vUnTrib=7.6923076923", "vPart=7.69"} << QString();
    QTest::newRow("GLP without weight")
        << "SP" << QVariantMap() << Registros{M({{"idProduto", 4}, {"tipo", "G"}, {"comb_cProdANP", "210203001"}})}
        << QStringList() << QStringLiteral("TRaizXML.Salvar\rInforme o peso líquido do produto 4 - Gas liquefeito P13");
    QTest::newRow("cstIPI -1 writes no IPI") << "SP" << QVariantMap() << Registros{M({{"cstIPI", "-1"}, {"vIPI", "5"}})}
                                             << QStringList{"!<IPI>", "vIPI=0.00"} << QString();
    QTest::newRow("code outside the lists")
        << "SP" << QVariantMap() << Registros{M({{"cstICMS", "099"}})} << QStringList()
        << QStringLiteral("TRaizXML.Salvar\r CstICMS inválido");
    QTest::newRow("approximate taxes for a final consumer")
        << "SP" << QVariantMap() << Registros{M({})} << QStringList{"vTotTrib=5.09"} << QString();
    QTest::newRow("no approximate taxes on entries") << "SP" << M({{"modoMov", "E"}}) << Registros{M({})}
                                                     << QStringList{"!vTotTrib"} << QString();
  }
  void itens()
  {
    QFETCH(QString, ufEmpresa);
    QFETCH(QVariantMap, movimento);
    QFETCH(Registros, itens);
    QFETCH(QStringList, esperado);
    QFETCH(QString, erro);
    a.Limpar(ufEmpresa);
    const qint64 mov = a.Movimento(movimento);
    for (int i = 0; i < itens.size(); ++i)
      a.Item(mov, i + 1, itens[i]);
    const auto r = a.Construir(mov);
    QCOMPARE(r.erro, erro);
    ConferirEsperado(r.xml, esperado);
  }

  // A Simples NFC-e leaves out the IPI group of an item without IPI; an NF-e, or an item with IPI,
  // keeps it. A product saved without an IPI code gives an item without IPI on every document.
  void ipiDoSimples_data()
  {
    QTest::addColumn<QString>("especie");
    QTest::addColumn<int>("crt");
    QTest::addColumn<QString>("cstIPI");
    QTest::addColumn<QString>("vIPI");
    QTest::addColumn<bool>("grupo");
    QTest::newRow("Simples NFC-e without IPI") << "NFCE" << 1 << "99" << "0" << false;
    QTest::newRow("Simples NFC-e with IPI") << "NFCE" << 1 << "99" << "2.50" << true;
    QTest::newRow("Simples NF-e") << "NFE" << 1 << "99" << "0" << true;
    QTest::newRow("normal regime NFC-e") << "NFCE" << 3 << "99" << "0" << true;
    QTest::newRow("Simples NFC-e, no IPI code") << "NFCE" << 1 << "" << "0" << false;
    QTest::newRow("normal regime NFC-e, no IPI code") << "NFCE" << 3 << "" << "0" << false;
    QTest::newRow("NF-e, no IPI code") << "NFE" << 3 << " " << "0" << false;
  }
  void ipiDoSimples()
  {
    QFETCH(QString, especie);
    QFETCH(int, crt);
    QFETCH(QString, cstIPI);
    QFETCH(QString, vIPI);
    QFETCH(bool, grupo);
    a.Limpar();
    Empresa().CRT = crt;
    const qint64 mov = a.Movimento(M({{"especie", especie}}));
    a.Item(mov, 1, M({{"cstICMS", crt == 3 ? "000" : "102"}, {"cstIPI", cstIPI}, {"vIPI", vIPI}}));
    const auto r = a.Construir(mov);
    QCOMPARE(r.erro, QString());
    QCOMPARE(r.xml.contains(QStringLiteral("<IPI>")), grupo);
  }
};
VZ_TEST(TestRaizXMLItens)

// Totals, instalments, payments, change, transport and the closing groups.
class TestRaizXMLPagamentos : public QObject
{
  Q_OBJECT
  AmbienteRaizXML a;

private slots:
  void initTestCase() { a.Preparar(); }
  void cleanupTestCase() { a.Encerrar(); }

  // The approximate taxes of the NFC-e: each sum rounded once, by the rounding of money, before its
  // text; the same table as the CF-e's, so both documents of a sale print the same amounts.
  void tributosAproximadosArredondadosUmaVez_data()
  {
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<QStringList>("aliquotas");
    QTest::addColumn<QString>("esperado");
    for (const tributosaproximados::TCaso &c : tributosaproximados::Casos())
      QTest::newRow(c.nome) << c.itens << QStringList{c.nacional, c.estadual, c.municipal}
                            << u"Obrigado\r Tributos Federais "_s + c.esperadoFederal + u"\r Tributos Estaduais "_s +
                                   c.esperadoEstadual + u"\r Tributos Municipais "_s + c.esperadoMunicipal;
  }
  void tributosAproximadosArredondadosUmaVez()
  {
    QFETCH(QStringList, itens);
    QFETCH(QStringList, aliquotas);
    QFETCH(QString, esperado);
    a.Limpar();
    QSqlQuery q(a.con);
    q.prepare(QStringLiteral("UPDATE ncm SET pNacional = ?, pEstadual = ?, pMunicipal = ? WHERE codNCM = '10063021'"));
    for (const QString &p : aliquotas)
      q.addBindValue(p);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    Confirmar(a.con);
    const qint64 mov = a.Movimento(M({{"especie", "NFCE"}, {"infCpl", "Obrigado"}}));
    for (int i = 0; i < itens.size(); ++i) {
      const Currency qtde = Currency::Parse(itens[i].section(u'x', 0, 0)), valUn = Currency::Parse(itens[i].section(u'x', 1));
      a.Item(mov, i + 1, M({{"qtde", qtde.ToString()}, {"valUn", valUn.ToString()}, {"subTotal", (qtde * valUn).ToString()}}));
    }
    const auto r = a.Construir(mov);
    QCOMPARE(r.erro, QString());
    QCOMPARE(r.nfe.infAdic.infCpl, esperado);
  }

  void pagamentos_data()
  {
    QTest::addColumn<QString>("ufEmpresa");
    QTest::addColumn<QVariantMap>("movimento");
    QTest::addColumn<Registros>("contas");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QString>("erro");
    const QVariantMap cem = M({{"qtde", "1"}, {"valUn", "100"}, {"subTotal", "100"}});
    Q_UNUSED(cem);
    const QVariantMap pago = M({{"codTipoPg", "01"}, {"status", "P"}, {"valBaixa", "42.50"},
                                {"dtBaixa", QDateTime(QDate(2021, 12, 3), QTime(14, 0))}, {"valor", "42.50"}});
    const QVariantMap cartao = M({{"codTipoPg", "03"}, {"NumeroControle", "000123"}, {"valor", "15.90"},
                                  {"TipoIntegracao", 2}, {"CNPJRedeAdquirente", "01027058000191"}, {"CodigoBandeira", 2},
                                  {"NumeroAutorizacaoRede", "A1B2"}});
    QTest::newRow("33.33 x 3 on 100.00")
        << "SP" << M({{"item", "100"}})
        << Registros{M({{"valor", "33.33"}}), M({{"idConta", 2}, {"valor", "33.33"}}), M({{"idConta", 3}, {"valor", "33.33"}})}
        << QStringList{"<dup><nDup>001</nDup><dVenc>2022-01-03</dVenc><vDup>33.34</vDup></dup><dup><nDup>002</nDup>"
                       "<dVenc>2022-01-03</dVenc><vDup>33.33</vDup></dup><dup><nDup>003</nDup><dVenc>2022-01-03</dVenc>"
                       "<vDup>33.33</vDup>",
                       "<fat><nFat>1</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq></fat>"}
        << QString();
    QTest::newRow("change on the first payment")
        << "SP" << M({{"especie", "NFCE"}, {"troco", "7.50"}, {"item", "42.50"}}) << Registros{pago}
        << QStringList{"<detPag><indPag>0</indPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>7.50</vTroco>"}
        << QString();
    QTest::newRow("two cards one NFC-e line")
        << "SP" << M({{"especie", "NFCE"}}) << Registros{cartao, M({{"idConta", 2}, {"codTipoPg", "03"}, {"NumeroControle", "000123"},
                                                                 {"valor", "15.90"}})}
        << QStringList{"<detPag><indPag>1</indPag><tPag>03</tPag><vPag>31.80</vPag><card><tpIntegra>2</tpIntegra>"
                       "<CNPJ>01027058000191</CNPJ><tBand>02</tBand><cAut>A1B2</cAut></card>",
                       "!<cobr>"}
        << QString();
    // A card paid in one instalment is a payment in cash.
    QTest::newRow("one-instalment card on an NFC-e")
        << "SP" << M({{"especie", "NFCE"}}) << Registros{cartao}
        << QStringList{"<detPag><indPag>0</indPag><tPag>03</tPag>"} << QString();
    QTest::newRow("one-instalment card on an NF-e") << "SP" << QVariantMap() << Registros{cartao}
                                                    << QStringList{"<detPag><indPag>0</indPag><tPag>03</tPag>"} << QString();
    QTest::newRow("two cards two NF-e duplicates")
        << "SP" << QVariantMap() << Registros{cartao, M({{"idConta", 2}, {"codTipoPg", "03"}, {"NumeroControle", "000123"},
                                                      {"valor", "15.90"}})}
        << QStringList{"<nDup>002</nDup>", "<indPag>1</indPag><tPag>03</tPag><vPag>15.90</vPag><card>",
                       "!<indPag>0</indPag>"}
        << QString();
    QTest::newRow("RST accounts left out")
        << "SP" << QVariantMap() << Registros{M({{"valor", "31.80"}}), M({{"idConta", 2}, {"valor", "5"}, {"historico", "RST: 12"}})}
        << QStringList{"!<nDup>002</nDup>", "<vDup>31.80</vDup>"} << QString();
    QTest::newRow("entry reads payables")
        << "SP" << M({{"modoMov", "E"}}) << Registros{M({{"valor", "31.80"}, {"tipo", "D"}, {"codTipoPg", "01"}}),
                                                 M({{"idConta", 2}, {"valor", "31.80"}, {"tipo", "C"}})}
        << QStringList{"<tPag>01</tPag>", "!<tPag>15</tPag>"} << QString();
    QTest::newRow("no payment line is cash") << "SP" << QVariantMap() << Registros{}
                                             << QStringList{"<detPag><tPag>01</tPag><vPag>31.80</vPag></detPag>"} << QString();
    QTest::newRow("adjustment without payment") << "SP" << M({{"finNFe", 3}}) << Registros{}
                                                << QStringList{"<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag>"} << QString();
    for (int frete : {0, 1, 2})
      QTest::addRow("freight %d without carrier", frete)
          << "SP" << M({{"modFrete", frete}}) << Registros{} << QStringList()
          << QStringLiteral("TRaizXML.Salvar\rInforme os dados do Transportador");
    QTest::newRow("own transport needs no carrier") << "SP" << M({{"modFrete", 3}}) << Registros{}
                                                    << QStringList{"modFrete=3", "!<transporta>"} << QString();
    QTest::newRow("technical responsible for PR") << "PR" << QVariantMap() << Registros{}
                                                  << QStringList{"<infRespTec><CNPJ>61585865000151</CNPJ>"} << QString();
    QTest::newRow("no technical responsible for SP") << "SP" << QVariantMap() << Registros{} << QStringList{"!<infRespTec>"}
                                                     << QString();
    QTest::newRow("NFC-e approximate taxes in infCpl")
        << "SP" << M({{"especie", "NFCE"}, {"infCpl", "Obrigado"}}) << Registros{}
        << QStringList{"infCpl=Obrigado; Tributos Federais R$ 3,18; Tributos Estaduais R$ 1,59; Tributos Municipais R$ 0,32"}
        << QString();
    QTest::newRow("returned IPI written as zero") << "SP" << QVariantMap() << Registros{} << QStringList{"vIPIDevol=0.00"}
                                                  << QString();
  }
  void pagamentos()
  {
    QFETCH(QString, ufEmpresa);
    QFETCH(QVariantMap, movimento);
    QFETCH(Registros, contas);
    QFETCH(QStringList, esperado);
    QFETCH(QString, erro);
    a.Limpar(ufEmpresa);
    for (const auto &[chave, valor] : {std::pair{"RespTecCNPJ", "61.585.865/0001-51"}, {"RespTecContato", "Suporte"},
                                        {"RespTecEmail", "suporte@exemplo.com.br"}, {"RespTecFone", "1133334444"}})
      SetConfig(QStringLiteral("NFe"), QLatin1String(chave), QLatin1String(valor), a.con, true);
    const QString valorItem = movimento.take(QStringLiteral("item")).toString();
    const qint64 mov = a.Movimento(movimento);
    if (valorItem.isEmpty())
      a.Item(mov, 1);
    else
      a.Item(mov, 1, M({{"qtde", "1"}, {"valUn", valorItem}, {"subTotal", valorItem}}));
    for (int i = 0; i < contas.size(); ++i)
      a.Conta(mov, i + 1, contas[i]);
    const auto r = a.Construir(mov);
    QCOMPARE(r.erro, erro);
    ConferirEsperado(r.xml, esperado);
  }
};
VZ_TEST(TestRaizXMLPagamentos)

#include "tst_RaizXML.moc"
