#include "ApoioEmissor.h"
#include "fiscal/nfe/EmissorACBrNFe.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

using namespace apoionfe;
using namespace emissaonfe;
using namespace Qt::StringLiterals;

class TestFabricaEmissorNFe : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fAmb.Criar());
  }
  void init() { fAmb.Padrao(); }

  void valorDoAjusteEscolheOEmissor_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("direto");
    QTest::newRow("0: direct emitter") << "0" << true;
    QTest::newRow("3: none") << "3" << false;
    QTest::newRow("not a number: none") << "x" << false;
  }
  void valorDoAjusteEscolheOEmissor()
  {
    QFETCH(QString, valor);
    QFETCH(bool, direto);
    DialogosRoteiro::Guarda op;
    fAmb.Config("NFe", "EmissorNFe", valor);
    TEmissorNFe *e = fAmb.Emissor();
    QCOMPARE(dynamic_cast<TEmissorACBrNFe *>(e) != nullptr, direto);
    QCOMPARE(e != nullptr, direto);
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).size(), 0);
  }

  void verificacaoFalhaMostraCaixa_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("empty UF") << "UF" << "" << "Informe a UF (sigla do estado) do destinatário.";
    QTest::newRow("not a UF") << "UF" << "XX" << "Informe a UF (sigla do estado) do destinatário.";
    QTest::newRow("environment 0") << "Ambiente" << "0" << "Informe o tipo do ambiente.";
    QTest::newRow("environment 3") << "Ambiente" << "3" << "Informe o tipo do ambiente.";
    QTest::newRow("tax regime 0") << "CRT" << "0" << "Informe o regime tributário.";
    QTest::newRow("tax regime 4") << "CRT" << "4" << "Informe o regime tributário.";
    QTest::newRow("no sent folder") << "Enviadas" << "/nao/existe\\" << "Informe a pasta para armazenar as NFe enviadas.";
    // A folder named but missing; none named, the program folder's own is used.
    QTest::newRow("no reply folder") << "Retorno" << "/nao/existe\\" << "Informe a pasta de retorno.";
    QTest::newRow("no schema folder") << "pastaSchemas" << "/nao/existe" << "Informe a pasta dos schemas da NFe.";
    QTest::newRow("no PFX") << "CaminhoCertificado" << ""
                            << "Selecione o caminho do certificado em Manutenção >> Configurações >> NF-e";
    QTest::newRow("store without serial") << "TipoCertificado" << "1"
                                          << "Selecione um certificado em Manutenção >> Configurações >> NF-e";
  }
  void verificacaoFalhaMostraCaixa()
  {
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    TEmpresa &e = Empresa();
    if (campo == u"UF")
      e.UF = valor;
    else if (campo == u"Ambiente")
      e.Ambiente = valor.toInt();
    else if (campo == u"CRT")
      e.CRT = valor.toInt();
    else if (campo == u"Enviadas")
      e.Enviadas = valor;
    else if (campo == u"Retorno")
      e.Retorno = valor;
    else
      fAmb.Config("NFe", campo.toLatin1().constData(), valor);
    DialogosRoteiro::Guarda op;
    QCOMPARE(fAmb.Emissor(), nullptr);
    const auto caixas = op->Chamadas(QStringLiteral("Mensagem"));
    QCOMPARE(caixas.size(), 1);
    QCOMPARE(caixas.first().texto, mensagem);
    QCOMPARE(caixas.first().titulo, QStringLiteral("Emissor NFe"));
    QCOMPARE(caixas.first().estilo, int(MB_ICONINFORMATION));
  }

  void envioDeEmailNaoPedePastas()
  {
    Empresa().Enviadas.clear();
    fAmb.Config("NFe", "CaminhoCertificado", QString());
    DialogosRoteiro::Guarda op;
    QVERIFY(fAmb.Emissor(TTipoVendaXML::toNFe, TTipoOperacao::toEnvioEmail) != nullptr);
  }

  void leiauteDoCeara_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("versaoNFe");
    QTest::addColumn<bool>("antigo");
    QTest::newRow("ce with 0: former layout") << "ce" << "0" << true;
    QTest::newRow("CE with 1") << "CE" << "1" << false;
    QTest::newRow("SP with 0") << "SP" << "0" << false;
  }
  void leiauteDoCeara()
  {
    QFETCH(QString, uf);
    QFETCH(QString, versaoNFe);
    QFETCH(bool, antigo);
    Empresa().UF = uf;
    fAmb.Config("NFe", "VersaoNFe", versaoNFe);
    TEmissorNFe *e = fAmb.Emissor(TTipoVendaXML::toNFCe);
    QVERIFY(e);
    const nfe::TConfiguracaoNFe &c = e->GetACBrNFe().Configuracoes;
    QCOMPARE(c.ModeloDF, nfe::TModeloDF::NFCe);
    QCOMPARE(c.VersaoDF, antigo ? nfe::TVersaoDF::v310 : nfe::TVersaoDF::v400);
    QCOMPARE(c.VersaoQRCode, antigo ? nfe::TVersaoQRCode::v100 : nfe::TVersaoQRCode::v200);
    QCOMPARE(c.UF, uf.toUpper());
    // The NF-e of the same company keeps the current layout.
    QCOMPARE(fAmb.Emissor(TTipoVendaXML::toNFe)->GetACBrNFe().Configuracoes.VersaoDF, nfe::TVersaoDF::v400);
  }

  void tipoDeEmissao_data()
  {
    QTest::addColumn<QString>("tpEmissao");
    QTest::addColumn<int>("forma");
    QTest::newRow("1 normal") << "1" << int(nfe::TFormaEmissao::teNormal);
    QTest::newRow("9 off-line") << "9" << int(nfe::TFormaEmissao::teOffLine);
  }
  void tipoDeEmissao()
  {
    QFETCH(QString, tpEmissao);
    QFETCH(int, forma);
    fAmb.Config("InfoGeral", "tpEmissao", tpEmissao);
    QCOMPARE(int(fAmb.Emissor()->GetACBrNFe().Configuracoes.FormaEmissao), forma);
  }

  void ajusteMudadoValeNaProximaChamada()
  {
    TEmissorNFe *primeiro = fAmb.Emissor();
    QVERIFY(primeiro);
    QCOMPARE(primeiro->GetACBrNFe().Configuracoes.TimeOut, 15000);
    QCOMPARE(primeiro->GetACBrNFe().Configuracoes.Salvar, true);
    fAmb.Config("NFe", "TimeOut", QStringLiteral("30000"));
    Empresa().Ambiente = 1;
    TEmissorNFe *segundo = fAmb.Emissor(TTipoVendaXML::toNFe, TTipoOperacao::toDownload);
    QCOMPARE(segundo, primeiro);
    QCOMPARE(segundo->GetACBrNFe().Configuracoes.TimeOut, 30000);
    QCOMPARE(segundo->GetACBrNFe().Configuracoes.tpAmb, 1);
    QCOMPARE(segundo->GetACBrNFe().Configuracoes.Salvar, false);
    // The folders come without the stored "\" and with "/".
    QCOMPARE(segundo->GetACBrNFe().Configuracoes.PathNFe, fAmb.Enviadas() + u'/');
  }

  void correioPedeCanalSeguro_data()
  {
    QTest::addColumn<QString>("porta");
    QTest::addColumn<bool>("implicito");
    QTest::newRow("587: STARTTLS") << "587" << false;
    QTest::newRow("465: TLS from the start") << "465" << true;
  }
  void correioPedeCanalSeguro()
  {
    QFETCH(QString, porta);
    QFETCH(bool, implicito);
    fAmb.Config("Email", "PortaEmail", porta);
    const TConfiguracaoEmail &m = fAmb.Emissor()->ConfiguracaoEmail();
    QCOMPARE(m.TLSImplicito, implicito);
    QCOMPARE(m.StartTLS, !implicito);
    QVERIFY(m.VerificarCertificado);
  }

  void repositorioDoWindowsPedePfx()
  {
    fAmb.Config("NFe", "TipoCertificado", QStringLiteral("1"));
    fAmb.Config("NFe", "numeroSerieCertificado", QStringLiteral("0A1B2C"));
    TEmissorNFe *e = fAmb.Emissor();
    QVERIFY(e);
    const TReturnString sel = e->SelecionarCertificado();
    QVERIFY(sel.HasError);
    QVERIFY(sel.Mensage.contains(QStringLiteral("PFX")));
    e->GetACBrNFe().NotasFiscais.clear();
    e->GetACBrNFe().CarregarXML(nfe::EscreverNFe(NotaNFe()));
    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.contains(QStringLiteral("PFX")), qPrintable(r.Mensage));
  }
};

VZ_TEST(TestFabricaEmissorNFe)

class TestArmazemXMLNFe : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fAmb.Criar());
  }
  void init() { fAmb.Padrao(); }

  void chaveCurtaOuArquivoAusente()
  {
    TEmissorNFe *e = fAmb.Emissor();
    const QString chave = NotaNFe().Chave();
    TReturnBoolean r = e->CarregarPelaChave(TTipoXML::txNFe, chave.left(43), QString());
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("A chave deve conter 44 caracteres"));
    r = e->CarregarPelaChave(TTipoXML::txNFe, chave, QString());
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("Arquivo não encontrado."));
    QCOMPARE(e->GetXML().Mensage, QStringLiteral("Xml não carregada."));
    QVERIFY(e->GetXML().HasError);
  }

  void caminhoPelaChaveSegueOPedido_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("sufixo");
    QTest::newRow("note") << int(TTipoXML::txNFe) << "-nfe.xml";
    QTest::newRow("cancellation") << int(TTipoXML::txCancelamento) << "-eve-canc.xml";
    QTest::newRow("correction letter") << int(TTipoXML::txCCe) << "-eve-cce.xml";
  }
  void caminhoPelaChaveSegueOPedido()
  {
    QFETCH(int, tipo);
    QFETCH(QString, sufixo);
    // A model-55 key after a request for NFC-e: the folder follows the request.
    TEmissorNFe *e = fAmb.Emissor(TTipoVendaXML::toNFCe);
    const QString chave = NotaNFe().Chave();
    QCOMPARE(chave.mid(2, 4), QStringLiteral("2112"));
    const TReturnString r = e->CaminhoXMLPelaChave(TTipoXML(tipo), chave, QStringLiteral("1"));
    QVERIFY(!r.HasError);
    QCOMPARE(r.Value, fAmb.Enviadas() + QStringLiteral("/33009911002506/NFCe/202112/") + chave + sufixo);
  }

  void gravaELeDeVoltaPelaChave()
  {
    TEmissorNFe *e = fAmb.Emissor();
    nfe::TMotorNFe &m = e->GetACBrNFe();
    m.NotasFiscais.clear();
    const QString xml = nfe::AssinarXML(nfe::EscreverNFe(NotaNFe()), QStringLiteral("infNFe"), fAmb.cert.PfxBytes(), kSenhaPfx);
    QVERIFY(m.CarregarXML(xml));
    QVERIFY(e->GravarXML(QString()));
    const QString chave = NotaNFe().Chave();
    const QString esperado = fAmb.Enviadas() + QStringLiteral("/33009911002506/NFe/202112/") + chave + QStringLiteral("-nfe.xml");
    QCOMPARE(e->ArquivoXML(), esperado);
    QVERIFY(QFileInfo::exists(esperado));

    const TReturnBoolean r = e->CarregarPelaChave(TTipoXML::txNFe, chave, QString());
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(e->GetXML().Value, xml);
    QCOMPARE(m.NotasFiscais.size(), 1);
    QCOMPARE(m.NotasFiscais.first().nfe.Chave(), chave);
  }

  void arquivoInvalidoNaoFicaCarregado()
  {
    TEmissorNFe *e = fAmb.Emissor();
    const QString arquivo = fAmb.pasta.filePath(QStringLiteral("lixo.xml"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<nfeProc><quebrado>");
    f.close();
    const TReturnBoolean r = e->LerArquivoXML(arquivo);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("Arquivo não é válido."));
    QVERIFY(e->GetACBrNFe().NotasFiscais.isEmpty());
    QCOMPARE(e->ArquivoXML(), QString());
  }

  void pastasDoPeriodoUmaVezPorMes()
  {
    TEmissorNFe *e = fAmb.Emissor();
    const QString base = fAmb.Enviadas() + QStringLiteral("/33009911002506/");
    for (const char *p : {"NFe/202112", "NFe/202201", "NFe/202202", "NFCe/202202", "NFe/202203", "NFe/202204"})
      QVERIFY(QDir().mkpath(base + QLatin1String(p)));
    const TReturnList<QString> r = e->GetXMLsPeriodo(QDate(2022, 1, 31), QDate(2022, 3, 1));
    QVERIFY(!r.HasError);
    QCOMPARE(r.Value, QStringList({base + "NFe/202201/", base + "NFe/202202/", base + "NFCe/202202/", base + "NFe/202203/"}));
    QVERIFY(e->GetXMLsPeriodo(QDate(2023, 1, 1), QDate(2023, 2, 1)).HasError);
  }

  void regrasDoDocumento()
  {
    TEmissorNFe *e = fAmb.Emissor();
    nfe::TMotorNFe &m = e->GetACBrNFe();
    m.NotasFiscais.clear();
    m.CarregarXML(nfe::AssinarXML(nfe::EscreverNFe(NotaNFe()), QStringLiteral("infNFe"), fAmb.cert.PfxBytes(), kSenhaPfx));
    QString erros;
    QVERIFY2(e->ValidarRegrasdeNegocios(erros), qPrintable(erros));

    nfe::TNFe errada = NotaNFe();
    errada.total.vProd = C("40.00");
    errada.total.vNF = C("40.00");
    m.NotasFiscais.clear();
    m.CarregarXML(nfe::AssinarXML(nfe::EscreverNFe(errada), QStringLiteral("infNFe"), fAmb.cert.PfxBytes(), kSenhaPfx));
    QVERIFY(!e->ValidarRegrasdeNegocios(erros));
    QVERIFY2(erros.contains(QStringLiteral("vProd")), qPrintable(erros));
  }

  // The ICMS totals are the sums of what the items' groups carry.
  void totaisDoIcmsDosItens_data()
  {
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("erro");
    QTest::newRow("normal item, totals of its group") << QString() << QString();
    QTest::newRow("CSOSN 201 item, totals of its own base")
        << QStringLiteral("ICMSSN201") << QStringLiteral("Total vBC (38.30) difere da soma dos itens (6.50).");
  }
  void totaisDoIcmsDosItens()
  {
    QFETCH(QString, grupo);
    QFETCH(QString, erro);
    TEmissorNFe *e = fAmb.Emissor();
    nfe::TMotorNFe &m = e->GetACBrNFe();
    nfe::TNFe n = NotaNFe();
    if (!grupo.isEmpty()) {
      // A Simples item keeps its base and tax in the movement, but its group carries neither.
      nfe::TGrupoImposto sn;
      sn.grupo = grupo;
      for (const auto &[campo, valor] : {std::pair{"orig", "0"}, {"CSOSN", "201"}, {"modBCST", "4"}, {"vBCST", "0.00"},
                                          {"pICMSST", "0.00"}, {"vICMSST", "0.00"}, {"pCredSN", "0.00"},
                                          {"vCredICMSSN", "0.00"}})
        sn.Add(QLatin1String(campo), QLatin1String(valor));
      n.det[0].imposto.ICMS = sn;
    }
    m.NotasFiscais.clear();
    m.CarregarXML(nfe::AssinarXML(nfe::EscreverNFe(n), QStringLiteral("infNFe"), fAmb.cert.PfxBytes(), kSenhaPfx));
    QString erros;
    QCOMPARE(e->ValidarRegrasdeNegocios(erros), erro.isEmpty());
    QVERIFY2(erro.isEmpty() ? erros.isEmpty() : erros.contains(erro), qPrintable(erros));
  }

  // A note the schemas refuse is told to the operator by the field's name and what to do about
  // it, never in the validator's words.
  void errosDoSchemaDitosAoOperador_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("CNPJ of the issuer in lower case")
        << u"emit/CNPJ"_s << u"12abc34501de35"_s
        << u"CNPJ do emitente: o valor \"12abc34501de35\" não tem o formato aceito pela SEFAZ. Corrija os dados da "
           "empresa em Manutenção >> Configurações."_s;
    QTest::newRow("NCM of seven digits")
        << u"det/NCM"_s << u"1006302"_s
        << u"NCM do produto (item 1): o valor \"1006302\" não tem o formato aceito pela SEFAZ. Corrija o cadastro do "
           "produto."_s;
    QTest::newRow("recipient's CPF too short")
        << u"dest/CPF"_s << u"123"_s
        << u"CPF do destinatário: o valor \"123\" não tem o formato aceito pela SEFAZ. Corrija o cadastro do cliente."_s;
    QTest::newRow("issuer without a name")
        << u"emit/xNome"_s << QString()
        << u"Razão social do emitente: o valor \"\" não tem o formato aceito pela SEFAZ. Corrija os dados da empresa "
           "em Manutenção >> Configurações."_s;
  }
  void errosDoSchemaDitosAoOperador()
  {
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    nfe::TNFe n = NotaNFe();
    if (campo == u"emit/CNPJ")
      n.emitente.CNPJ = valor;
    else if (campo == u"det/NCM")
      n.det[0].prod.NCM = valor;
    else if (campo == u"dest/CPF") {
      n.dest->CNPJ.clear();
      n.dest->CPF = valor;
    } else if (campo == u"emit/xNome")
      n.emitente.xNome = valor;
    TEmissorNFe *e = fAmb.Emissor();
    nfe::TMotorNFe &m = e->GetACBrNFe();
    m.NotasFiscais.clear();
    m.CarregarXML(nfe::AssinarXML(nfe::EscreverNFe(n), QStringLiteral("infNFe"), fAmb.cert.PfxBytes(), kSenhaPfx));
    QString erros;
    QVERIFY(!e->ValidarRegrasdeNegocios(erros));
    QVERIFY2(erros.split(u'\n').contains(esperado), qPrintable(erros));
    for (const char *bruto : {"Element '", "facet", "{http", "linha "})
      QVERIFY2(!erros.contains(QLatin1String(bruto)), qPrintable(erros));
  }
};

VZ_TEST(TestArmazemXMLNFe)
#include "tst_EmissorNFe.moc"
