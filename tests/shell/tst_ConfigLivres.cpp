/*
 * Tests how the free settings are turned into stored text and how the settings model loads, checks
 * and saves them. The first class calls conversion functions alone; the second needs a database
 * and the fixture. Its usual path is to seed a value with SetConfig, load a model, change controls
 * by name with SetValor, call Salvar, and then compare the table, the station file or a newly
 * loaded model. Salvar returns nothing on success and a failure with tab and control otherwise, so
 * the tests negate it to mean "saved". DialogosRoteiro::Guarda records the messages shown
 * meanwhile.
 */
#include "foundation/CaixaEstacao.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "foundation/Segredo.h"
#include "platform/db/Transacao.h"
#include "support/DialogosRoteiro.h"
#include "tst_ConfigApoio.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The forms of the stored values, read and written with pt-BR numbers whatever the station's
// locale, and the list of redirected product groups.
class TestConfigFormas : public QObject
{
  Q_OBJECT

private slots:
  // A time is stored as its share of 24 hours with a decimal comma: 18:00 is 18/24 = 0,75 and
  // 03:00 is 3/24 = 0,125. 22/24 never ends, so the text is rounded to 15 digits, and reading it
  // back must still give exactly 22:00.
  void fracaoDia_data()
  {
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<QString>("texto");
    QTest::newRow("18:00") << QTime(18, 0) << u"0,75"_s;
    QTest::newRow("03:00") << QTime(3, 0) << u"0,125"_s;
    QTest::newRow("22:00 sem fim") << QTime(22, 0) << u"0,916666666666667"_s;
    QTest::newRow("meia-noite") << QTime(0, 0) << u"0"_s;
  }
  void fracaoDia()
  {
    QFETCH(QTime, hora);
    QFETCH(QString, texto);
    const QLocale antes;
    // A locale with a decimal point is made the default, so a conversion that followed the
    // station's locale would write 0.75 and fail here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(FracaoDiaTexto(hora), texto);
    // The fallback of 01:00 is in none of the rows, so a text that could not be read cannot pass
    // as a good round trip.
    QCOMPARE(FracaoDiaHora(texto, QTime(1, 0)), hora);
    QLocale::setDefault(antes);
  }
  // A point is accepted in place of the comma when reading, so 0.75 still gives 18:00. Text that
  // is no number gives the fallback passed by the caller.
  void fracaoDiaIlegivel()
  {
    QCOMPARE(FracaoDiaHora(u"0.75"_s, QTime(1, 0)), QTime(18, 0));
    QCOMPARE(FracaoDiaHora(u"tarde"_s, QTime(1, 0)), QTime(1, 0));
  }

  // The rows cover each place an id can hold in the list. One comma has to go with the id, the one
  // after it at the start and the one before it at the end, and a list of one becomes empty.
  void removerGrupo_data()
  {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("do meio") << u"001,012,045"_s << u"012"_s << u"001,045"_s;
    QTest::newRow("o primeiro") << u"001,012"_s << u"001"_s << u"012"_s;
    QTest::newRow("o último") << u"001,012"_s << u"012"_s << u"001"_s;
    QTest::newRow("o único") << u"045"_s << u"045"_s << QString();
  }
  void removerGrupo()
  {
    QFETCH(QString, lista);
    QFETCH(QString, id);
    QFETCH(QString, resultado);
    QCOMPARE(RemoverGrupoProdutos(lista, id), resultado);
  }
  // Ids are padded to three digits, so 12 is added as 012, and the first id gets no comma before
  // it. For the look-up the padding goes again: 001,012 becomes 1, 12, and an item that is not a
  // number is dropped.
  void adicionarGrupo()
  {
    QCOMPARE(AdicionarGrupoProdutos(QString(), 1), u"001"_s);
    QCOMPARE(AdicionarGrupoProdutos(u"001"_s, 12), u"001,012"_s);
    QCOMPARE(AdicionarGrupoProdutos(u"001,012"_s, 999), u"001,012,999"_s);
    try {
      // 999 is the last id that fits three digits, so 1000 must raise an error. QFAIL is reached
      // only when it does not.
      AdicionarGrupoProdutos(u"001"_s, 1000);
      QFAIL("aceitou o grupo 1000");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"Grupo de produtos acima de 999 não pode ser redirecionado."_s);
    }
    // Only numbers reach the look-up's condition.
    QCOMPARE(IdsGrupoProdutosSQL(u"001,012,x'or'1"_s), u"1, 12"_s);
  }
};
VZ_TEST(TestConfigFormas)

// Loading and saving every key of the free settings through the model, on the test server.
class TestConfigLivres : public QObject
{
  Q_OBJECT
  ApoioConfigLivres f;

  // Each call makes a new model and reads the settings again. Tests use it after a save to see
  // what was really stored, not what the saving model still holds in memory.
  std::unique_ptr<TConfiguracoesLivres> Carregado()
  {
    auto m = std::make_unique<TConfiguracoesLivres>(f.Con());
    m->Carregar();
    return m;
  }
  // A model that saves: the two cash boxes told apart.
  std::unique_ptr<TConfiguracoesLivres> Valido()
  {
    // With an empty station file cbCaixa loads as -1. Index 1 is box 2 and index 0 is box 1, so
    // the check for equal boxes lets the save through.
    auto m = Carregado();
    m->SetValor(u"cbCaixa"_s, 1);
    m->SetValor(u"cbCaixaSuprimentoSangria"_s, 0);
    return m;
  }

private slots:
  // The check for a database comes before Preparar, which creates the schema.
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    f.Encerrar();
  }
  // Runs before every test function and every data row, so each row starts from the same tables.
  // The clock is fixed because the contingency time is part of what is saved and compared.
  void init()
  {
    f.Limpar();
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15)));
  }

  // Empty settings show the defaults; the save stores them in their forms; a reload shows the same.
  void idaEVolta_data()
  {
    // Each row names one database key and the text expected after saving untouched defaults. The
    // spelling of group and key may differ in case from the stored one, since Valor upper-cases
    // both.
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    const auto linha = [](const char *g, const char *c, const QString &v) {
      QTest::addRow("%s/%s", g, c) << QString::fromLatin1(g) << QString::fromLatin1(c) << v;
    };
    // In this function f is the text False and hides the fixture member of the same name.
    const QString f = u"False"_s, t = u"True"_s;
    for (const char *c : {"AlterarPrecoCompra", "BloquearCpfCnpjRepetido", "NaoExigirCpfCnpj", "OtimizarListaProdutos",
                          "ControleDoCaixa", "PriorizarCredito", "PriorizarPromocao", "ImprimirQrCodeConferencia",
                          "InformarMotivoCancelamento", "EnviarFechamentoWpp", "DeliverySeparado"})
      linha("InfoGeral", c, f);
    linha("InfoGeral", "BatimentoDoCaixa", t);
    linha("InfoGeral", "InformarMotivoDiferenca", t);
    linha("InfoGeral", "NumeroAdm", QString());
    linha("InfoGeral", "arqConfigUniNFe", QString());
    linha("InfoGeral", "tpEmissao", u"1"_s);
    // This is the moment fixed in init, in the day/month/year form the setting is stored in.
    linha("InfoGeral", "dhEntradaContingencia", u"17/12/2026 10:30:15"_s);
    linha("InfoGeral", "motivoContingencia", QString());
    linha("NFe", "pastaSchemas", QString());
    linha("NFe", "TipoCertificado", u"0"_s);
    linha("NFe", "CaminhoCertificado", QString());
    linha("NFe", "SenhaCertificado", QString());
    linha("NFe", "numeroSerieCertificado", QString());
    linha("NFe", "httpIndy", f);
    linha("contas", "DiasAntecipado", u"0"_s);
    // Amounts are stored with two decimals even when zero, unlike the day counts, which are stored
    // as whole numbers.
    linha("contas", "desconto", u"0,00"_s);
    linha("contas", "NovaParcela", f);
    linha("contas", "DiasAddVencimento", u"0"_s);
    linha("contas", "DiasAtrazo", u"0"_s);
    linha("contas", "multa", u"0,00"_s);
    linha("contas", "juros", u"0,00"_s);
    linha("contas", "MultaJurosRelatorios", f);
    linha("contas", "DiasPrazoPagamento", u"0"_s);
    linha("VRZM", "AGRUPARCONFERENCIA", u"0"_s);
    linha("InfoGeral", "SenhaDesconto", QString());
    linha("InfoGeral", "MostrarPrecoCusto", u"1"_s);
    linha("InfoGeral", "TipoDesconto", u"0"_s);
    // With nothing stored, the account boxes show accounts of the fixture's chart, and the save
    // stores their codes: 1.01 for sales, 2.19 for the outgoing ones, 4.06 and 4.05 for supply and
    // withdrawal.
    linha("InfoGeral", "codContasCaixaVenda", u"1.01"_s);
    linha("InfoGeral", "codContaCaixaFrete", u"2.19"_s);
    linha("InfoGeral", "codContaCaixaComissaoTerceiros", u"2.19"_s);
    linha("Vendas", "ObsAdicional", QString());
    linha("vendas", "habilitarVale", f);
    linha("InfoGeral", "codContasCaixaRT", u"2.19"_s);
    linha("InfoGeral", "codContaCaixaEstorno", u"2.19"_s);
    linha("InfoGeral", "ModoVenda", u"0"_s);
    linha("vendas", "clienteVendaBalcaoPadrao", QString());
    linha("vendas", "limiteCredito", u"0"_s);
    linha("InfoGeral", "codContasCaixaTaxaCartao", u"2.19"_s);
    linha("InfoGeral", "idCaixaSuprimentoSangria", u"1"_s);
    linha("InfoGeral", "codContasCaixaSuprimento", u"4.06"_s);
    linha("InfoGeral", "codContasCaixaSangria", u"4.05"_s);
    linha("InfoGeral", "codContasCaixaBatEntrada", u"1.01"_s);
    linha("InfoGeral", "codContasCaixaBatSaida", u"2.19"_s);
    // This list has no entry for none, so its first stock, 1, is stored. The three NFE stock
    // settings below do have one, and it is stored as 0.
    linha("InfoGeral", "idEstoquePadraoVenda", u"1"_s);
    linha("NFE", "EstoquePadraoUSO", u"0"_s);
    linha("NFE", "EstoquePadraoEnt", u"0"_s);
    linha("NFE", "EstoquePadraoSaida", u"0"_s);
    // The fixture's company has CRT 1, the Simples Nacional regime that this text names.
    linha("InfoGeral", "infCplNFe",
          u"EMPRESA OPTANTE PELO SIMPLES NACIONAL.\nDOCUMENTO FISCAL NÃO GERA DIREITO A CRÉDITO FISCAL DE ICMS."_s);
    linha("InfoGeral", "idPrecoPadraoVenda", u"0"_s);
    linha("VRZM", "PlanoVendasPadrao", u"1"_s);
    // The couvert list marks no choice with -1, not with 0 as the stock lists do.
    linha("VRZM", "couvert", u"-1"_s);
    // The default hours of the couvert are 22:00 and 03:00, stored as shares of the day: 22/24 and
    // 3/24.
    linha("VRZM", "inicio_couvert", u"0,916666666666667"_s);
    linha("VRZM", "fim_couvert", u"0,125"_s);
    linha("VRZM", "CalcularTaxaServico", u"1"_s);
    linha("VRZM", "ReceberMensagem", u"1"_s);
    linha("VRZM", "OrdemImpressao", u"0"_s);
    linha("VRZM", "TipoComissao", u"0"_s);
    linha("VRZM", "PRECOPIZZA", u"0"_s);
    linha("VRZM", "InformarCancelamentos", t);
    linha("VRZM", "InformarEstoque", f);
    linha("VRZM", "ImprimirOrdemPedido", f);
    linha("VRZM", "ImprimirObsConferencia", f);
    // The installation file holds no sender name, so the expected name is the sender's address.
    // The other mail values are the ones the fixture wrote under EmailPadrao.
    linha("Email", "NomeRemetente", u"nfe@loja.test"_s);
    linha("Email", "EmailRemetente", u"nfe@loja.test"_s);
    linha("Email", "UsuarioEmail", u"usuario@loja.test"_s);
    // The prefix selado: is a mark for this table only. It tells idaEVolta to expect a sealed text
    // that opens to the rest of the value.
    linha("Email", "SenhaEmail", u"selado:senha-padrao"_s);
    linha("Email", "PortaEmail", u"587"_s);
    linha("Email", "ServidorSMTP", u"smtp.loja.test"_s);
    // This hour is stored as clock text, unlike the couvert and delivery hours, which are shares
    // of the day.
    linha("VRZM", "fim_movimento", u"03:00:00"_s);
    for (const char *c : {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"})
      linha("RedirecionarDeliverys", c, f);
    linha("RedirecionarDeliverys", "fim_delivery", u"0,125"_s);
    linha("RedirecionarDeliverys", "fabricante", u"3"_s);
    linha("RedirecionarDeliverys", "impressora", QString());
    linha("RedirecionarDeliverys", "porta", QString());
    linha("RedirecionarDeliverys", "Grupo_produtos", QString());
    linha("RedirecionarCancelamentos", "redirecionar", f);
    linha("RedirecionarCancelamentos", "fabricante", u"3"_s);
    linha("RedirecionarCancelamentos", "impressora", QString());
    linha("RedirecionarCancelamentos", "porta", QString());
    linha("VRZM", "QtdeViasCozinha", u"1"_s);
    linha("VRZM", "AumentarFonteDelivery", t);
    linha("VRZM", "AumentarFonteCozinha", t);
    linha("VRZM", "ImprimirDadosEntregaCozinha", f);
    linha("VRZM", "BloquearFechamentoCaixaQMC", t);
    linha("VRZM", "BloquearTransferenciaQMCPagamentoParcial", f);
    linha("VRZM", "SempreReimprimirItens", f);
    linha("VRZM", "NaoImprimirCancelamento", f);
    linha("VRZM", "AtivarDeliveryWeb", f);
    linha("VRZM", "MaquinaDeliveryWeb", QString());
    linha("VRZM", "Chave2Me", QString());
    // These two defaults come from the DeliveryWeb section of the installation file; the second is
    // sealed when it is saved, the first is stored as it is.
    linha("VRZM", "CredencialIfood", u"credencial-da-casa"_s);
    linha("VRZM", "SenhaShIfood", u"selado:sh-da-casa"_s);
    linha("VRZM", "UsuarioIfood", QString());
    linha("VRZM", "SenhaIfood", QString());
  }
  // Every row loads and saves the whole set of settings again and then looks at a single key, so a
  // failure names the key that went wrong.
  void idaEVolta()
  {
    QFETCH(QString, grupo);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    // The table names every key the screen writes to the database, and only those.
    int chavesTabela = 0;
    // Keys for which Arquivo is true go to the station's file and are left out of the count.
    for (const TChaveConfig &c : ChavesConfiguracoesLivres())
      chavesTabela += c.Arquivo() ? 0 : 1;
    // A key added to or removed from the database settings changes this total. The number then has
    // to follow, and a new key also needs a row in idaEVolta_data to have its default checked.
    QCOMPARE(chavesTabela, 110);

    std::unique_ptr<TConfiguracoesLivres> m = Carregado();
    // Only the cash box of the station differs from the first of the list.
    m->SetValor(u"cbCaixa"_s, 1);
    DialogosRoteiro::Guarda op;
    // No failure and no recorded message: untouched defaults must be accepted silently.
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(op->Chamadas().size(), 0);
    const QString guardado = f.Valor(grupo, chave);
    // The seven characters of the mark are cut off. The stored text must differ from the clear
    // value and yet reveal it, since a sealed text cannot be written down in the table beforehand.
    if (valor.startsWith(u"selado:")) {
      QVERIFY(guardado != valor.mid(7));
      QCOMPARE(RevelarSegredo(guardado), valor.mid(7));
    } else {
      QCOMPARE(guardado, valor);
    }
    // A reload shows what the first load showed.
    std::unique_ptr<TConfiguracoesLivres> outro = Carregado();
    // Keys without a control have nothing to show, and cbCaixa is left out because this test
    // changed it after the load.
    for (const TChaveConfig &c : ChavesConfiguracoesLivres())
      if (!c.Controle.isEmpty() && c.Controle != u"cbCaixa")
        QVERIFY2(outro->Valor(c.Controle) == m->Valor(c.Controle), qPrintable(c.Controle));
  }

  // The station's file values go to the configuration file, and a new reader finds them.
  void arquivo()
  {
    // The controls hold list indexes while the file holds ids: Valido puts cbCaixa at index 1, and
    // the file must then name box 2.
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    m->SetValor(u"rgTelaInicial"_s, 2);
    m->SetValor(u"cbTipoBalanca"_s, 1);
    m->SetValor(u"cbBloquearFinalizacao"_s, true);
    m->SetValor(u"cbUsarUniDanfe"_s, true);
    m->SetValor(u"edtCaminhoUniDANFE"_s, u"/opt/UniDanfe/unidanfe"_s);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    // Without dropping the instance, the checks below would read the values still in memory and
    // prove nothing about the file.
    TConfigIni::DeleteInstance();
    TConfigIni *ini = TConfigIni::GetInstance();
    QCOMPARE(ini->TelaInicial(), 2);
    QCOMPARE(ini->IdCaixa(), 2);
    QCOMPARE(ini->TipoBalanca(), 1);
    QCOMPARE(ini->BloquearFinalizacao(), true);
    QCOMPARE(ini->NFE()->UsarUniDANFE(), true);
    QCOMPARE(ini->NFE()->CaminhoUniDANFE(), u"/opt/UniDanfe/unidanfe"_s);
    // The station's cash box changed at once.
    QCOMPARE(IdCaixaEstacao, 2);
    std::unique_ptr<TConfiguracoesLivres> outro = Carregado();
    QCOMPARE(outro->Valor(u"cbCaixa"_s).toInt(), 1);
    QCOMPARE(outro->Valor(u"edtCaminhoUniDANFE"_s).toString(), u"/opt/UniDanfe/unidanfe"_s);
  }

  // A blank stored code shows the list's first item; saved as shown, that item is stored.
  void codigoEmBrancoGuardaOMostrado()
  {
    // The blank code loads as index 0, plan 1. The operator changes nothing in that box, yet the
    // save must replace the blank with 1, so that the stored setting agrees with the screen.
    SetConfig(u"VRZM"_s, u"PlanoVendasPadrao"_s, QString(), f.Con(), true);
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    QCOMPARE(m->Valor(u"cbPlanoVendaRestaurante"_s).toInt(), 0);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(f.Valor(u"VRZM"_s, u"PlanoVendasPadrao"_s), u"1"_s);
  }

  // Values the operator chose, in their stored forms, and read back.
  void formas_data()
  {
    // valor is what the control holds, which may be a check state, a list index, a text or a time.
    // guardado is the text expected in the table.
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("booleano") << u"cbPrecoCompraAutomaticamente"_s << QVariant(true) << u"InfoGeral"_s
                              << u"AlterarPrecoCompra"_s << u"True"_s;
    QTest::newRow("índice") << u"rgCalcularTaxaServico"_s << QVariant(2) << u"VRZM"_s << u"CalcularTaxaServico"_s << u"2"_s;
    // The list index is not the stored code here: index 2 stands for the code 7.
    QTest::newRow("código fixo") << u"cbTipoEmissao"_s << QVariant(2) << u"InfoGeral"_s << u"tpEmissao"_s << u"7"_s;
    // Index 0 is the entry for none, so index 2 is the second active stock, whose id is 2.
    QTest::newRow("código da base") << u"cbEstoquePadraoUSO"_s << QVariant(2) << u"NFE"_s << u"EstoquePadraoUSO"_s << u"2"_s;
    // Index 0 is again no choice, so index 1 is the first product offered, number 10 of the
    // service group.
    QTest::newRow("couvert") << u"cbCouvert"_s << QVariant(1) << u"VRZM"_s << u"couvert"_s << u"10"_s;
    QTest::newRow("tabela de preço") << u"cbPrecoPadraoVenda"_s << QVariant(2) << u"InfoGeral"_s << u"idPrecoPadraoVenda"_s
                                     << u"2"_s;
    // The typed 1,5 is filled up to two decimals, which is also how it shows after a reload.
    QTest::newRow("número") << u"edtDesconto"_s << QVariant(u"1,5"_s) << u"contas"_s << u"desconto"_s << u"1,50"_s;
    QTest::newRow("número inteiro") << u"edtDiasAntecipado"_s << QVariant(u"12"_s) << u"contas"_s << u"DiasAntecipado"_s
                                    << u"12"_s;
    QTest::newRow("fração do dia") << u"tpInicio"_s << QVariant(QTime(18, 0)) << u"VRZM"_s << u"inicio_couvert"_s
                                   << u"0,75"_s;
    QTest::newRow("hora") << u"tpFimMovimento"_s << QVariant(QTime(4, 30)) << u"VRZM"_s << u"fim_movimento"_s
                          << u"04:30:00"_s;
    QTest::newRow("linhas") << u"memoObsVenda"_s << QVariant(u"primeira\nsegunda"_s) << u"Vendas"_s << u"ObsAdicional"_s
                            << u"primeira\nsegunda"_s;
    // The maker list has its own numbering too: index 3 is stored as code 2, the maker for which
    // the fixture supplies printers.
    QTest::newRow("fabricante") << u"cbFabricanteDelivery"_s << QVariant(3) << u"RedirecionarDeliverys"_s
                                << u"fabricante"_s << u"2"_s;
    QTest::newRow("ordem") << u"seOrdemImpressao"_s << QVariant(1) << u"VRZM"_s << u"OrdemImpressao"_s << u"1"_s;
  }
  void formas()
  {
    QFETCH(QString, controle);
    QFETCH(QVariant, valor);
    QFETCH(QString, grupo);
    QFETCH(QString, chave);
    QFETCH(QString, guardado);
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    m->SetValor(controle, valor);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(f.Valor(grupo, chave), guardado);
    std::unique_ptr<TConfiguracoesLivres> outro = Carregado();
    // Typed numbers come back in their stored form, 1,5 as 1,50, so edit boxes are compared with
    // the stored text. The other controls, the memo among them, must give back exactly the value
    // that was set.
    if (valor.typeId() == QMetaType::QString && controle.startsWith(u"edt"))
      QCOMPARE(outro->Valor(controle).toString(), guardado);
    else
      QCOMPARE(outro->Valor(controle), valor);
  }

  // The discount password stays scrambled as the release routines read it.
  void senhaDesconto()
  {
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    m->SetValor(u"edtSenhaDesconto"_s, u"4821"_s);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    const QString guardado = f.Valor(u"InfoGeral"_s, u"SenhaDesconto"_s);
    // The stored text is compared directly with a new call of Criptografar, which works only
    // because the same text, key and last argument give the same result. The sealed passwords are
    // compared by revealing them instead.
    QCOMPARE(guardado, Criptografar(u"4821"_s, ChaveCifra(), 2));
    QVERIFY(guardado != u"4821");
    QCOMPARE(Carregado()->Valor(u"edtSenhaDesconto"_s).toString(), u"4821"_s);
  }

  // A stored code the list lacks (an inactive stock, an account not in the chart) is shown as
  // stored and kept by the save, never replaced by the first item or by blank.
  void codigoSumido_data()
  {
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("codigo");
    // Stock 3 is in the table but inactive, and this list has no entry for none to fall back on.
    QTest::newRow("estoque inativo") << u"cbEstoquePadraoVenda"_s << u"InfoGeral"_s << u"idEstoquePadraoVenda"_s << u"3"_s;
    QTest::newRow("lista com nenhum") << u"cbEstoquePadraoEnt"_s << u"NFE"_s << u"EstoquePadraoEnt"_s << u"3"_s;
    // No row of caixas has the id 7, so the stored box is missing from the table as well as from
    // the list.
    QTest::newRow("caixa de sangria") << u"cbCaixaSuprimentoSangria"_s << u"InfoGeral"_s << u"idCaixaSuprimentoSangria"_s
                                      << u"7"_s;
    // The ten account boxes.
    for (const char *c : {"cbContaCaixaPadrao", "cbContaCaixaFrete", "cbContaCaixaComissaoTerceiros", "cbContaCaixaRT",
                          "cbContaCaixaEstorno", "cbbContaCaixaTaxaCartao", "cbContaCaixaSuprimento",
                          "cbContaCaixaSangria", "cbContaCaixaBatEntrada", "cbContaCaixaBatSaida"}) {
      // Group and key are taken from the settings table by control name, so these rows cannot
      // disagree with what the model uses.
      const TChaveConfig *k = ChaveConfigPorControle(QString::fromLatin1(c));
      QTest::newRow(c) << k->Controle << k->Grupo << k->Chave << u"9.99.04"_s;
    }
  }
  // Two parts: first a single code missing from its list must survive a load and save, then the
  // whole chart of accounts is emptied and a save must change no setting.
  void codigoSumido()
  {
    QFETCH(QString, controle);
    QFETCH(QString, grupo);
    QFETCH(QString, chave);
    QFETCH(QString, codigo);
    SetConfig(grupo, chave, codigo, f.Con(), true);
    std::unique_ptr<TConfiguracoesLivres> m = Carregado();
    // The missing code must have an item of its own in the list. The code is read both from that
    // item's text and through CodigoDe, and the two must agree.
    const int i = m->Valor(controle).toInt();
    QCOMPARE(GetCodigo(m->Itens(controle).value(i)), codigo);
    QCOMPARE(m->CodigoDe(controle, i), codigo);
    m->SetValor(u"cbCaixa"_s, 1);
    // In the row for this box the stored 7 is the value under test and must stay selected. It
    // differs from the station's box 2, so the save is still accepted.
    if (controle != u"cbCaixaSuprimentoSangria")
      m->SetValor(u"cbCaixaSuprimentoSangria"_s, 0);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(f.Valor(grupo, chave), codigo);
    // With an empty chart every stored account stays as it was.
    Executar(f.Con(), u"DELETE FROM contas_caixa"_s);
    Confirmar(f.Con());
    const QString antes = f.Configuracoes();
    // Valido is not needed here, because the first save already put box 2 in the station's file
    // and it loads from there.
    std::unique_ptr<TConfiguracoesLivres> vazio = Carregado();
    QVERIFY(!vazio->Salvar(u"Configurações"_s));
    // The contingency time is cut from both texts, up to the bar that ends its row, so only the
    // other settings are compared. The copy of antes is there because remove changes the string it
    // is called on.
    QCOMPARE(f.Configuracoes().remove(QRegularExpression(u"INFOGERAL:DHENTRADACONTINGENCIA:[^|]*"_s)),
             QString(antes).remove(QRegularExpression(u"INFOGERAL:DHENTRADACONTINGENCIA:[^|]*"_s)));
  }

  // A station whose file names no cash box takes the installation's default at start, and keeps it.
  void caixaPadraoDaInstalacao_data()
  {
    // 0 in doArquivo means that the file names no box. A default is taken only if it is an
    // existing cash box: 3 is a bank and 9 does not exist, so both give 0. A box already in the
    // file, 1, wins over the default 2.
    QTest::addColumn<int>("doArquivo");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<int>("esperado");
    QTest::newRow("nova estação") << 0 << u"2"_s << 2;
    QTest::newRow("padrão é um banco") << 0 << u"3"_s << 0;
    QTest::newRow("padrão inexistente") << 0 << u"9"_s << 0;
    QTest::newRow("sem padrão") << 0 << QString() << 0;
    QTest::newRow("estação com caixa") << 1 << u"2"_s << 1;
  }
  void caixaPadraoDaInstalacao()
  {
    QFETCH(int, doArquivo);
    QFETCH(QString, padrao);
    QFETCH(int, esperado);
    if (doArquivo)
      TConfigIni::GetInstance()->SetIdCaixa(doArquivo);
    if (!padrao.isEmpty())
      SetConfig(u"InfoGeral"_s, u"IdCaixa"_s, padrao, f.Con(), true);
    // -1 is no expected result, so the check below proves that AssumirCaixaEstacao set the
    // variable, even where the answer is 0.
    IdCaixaEstacao = -1;
    QCOMPARE(AssumirCaixaEstacao(f.Con()), esperado);
    QCOMPARE(IdCaixaEstacao, esperado);
    // Nothing left open, and the file keeps it for the next start.
    QCOMPARE(TrabalhoAberto(f.Con()), u"0"_s);
    // A new reader shows that the box went to the file and not just to the variable.
    TConfigIni::DeleteInstance();
    QCOMPARE(TConfigIni::GetInstance()->IdCaixa(), esperado);
  }

  // The station's cash box shows what its file holds: nothing when it holds none.
  void caixaDaEstacaoComoGuardado()
  {
    // With no box in the file the control stays at -1 instead of showing the first box, which the
    // operator could take for the station's own.
    std::unique_ptr<TConfiguracoesLivres> m = Carregado();
    QCOMPARE(m->Valor(u"cbCaixa"_s).toInt(), -1);
    TConfigIni::GetInstance()->SetIdCaixa(2);
    // SetIdCaixa changes the running station's box at once, without a restart or a new load.
    QCOMPARE(IdCaixaEstacao, 2);
    m = Carregado();
    // The index is turned back into a code, so the check does not depend on where box 2 stands in
    // the list.
    QCOMPARE(GetCodigo(m->Itens(u"cbCaixa"_s).value(m->Valor(u"cbCaixa"_s).toInt())), u"2"_s);
  }

  void booleanos_data()
  {
    // Case does not matter in the words, and a number counts as true when it is not zero, so 2 is
    // true.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valor");
    QTest::newRow("semeado") << u"FALSE"_s << false;
    QTest::newRow("minúsculas") << u"true"_s << true;
    QTest::newRow("zero") << u"0"_s << false;
    QTest::newRow("número") << u"2"_s << true;
  }
  void booleanos()
  {
    QFETCH(QString, texto);
    QFETCH(bool, valor);
    SetConfig(u"VRZM"_s, u"InformarEstoque"_s, texto, f.Con(), true);
    QCOMPARE(Carregado()->Valor(u"cbInformarEstoque"_s).toBool(), valor);
  }
  // A text that is neither a word for true or false nor a number stops the load with an error.
  // Taking it for false would let the next save overwrite it unnoticed.
  void booleanoIlegivel()
  {
    SetConfig(u"VRZM"_s, u"InformarEstoque"_s, u"talvez"_s, f.Con(), true);
    TConfiguracoesLivres m(f.Con());
    QVERIFY_THROWS_EXCEPTION(EConvertError, m.Carregar());
  }

  // The four checks refuse the save with their message, tab and control; nothing is written, not
  // in the table, not in the file.
  void verificacoes_data()
  {
    // valores is applied on top of a model that would save. An empty mensagem means that the save
    // must be accepted, and the icon, tab and control of that row are then not looked at.
    QTest::addColumn<QVariantMap>("valores");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("aba");
    QTest::addColumn<QString>("controle");
    const QString invalido = u"O número do Administrador está invalido"_s;
    // A number needs exactly 11 digits: 10 and 12 are refused and 11 passes. An empty one passes
    // as well, unless the option to send the closing by WhatsApp is on.
    QTest::newRow("WhatsApp de 10") << QVariantMap{{u"edtWppAdm"_s, u"1199998888"_s}} << invalido << int(MB_ICONINFORMATION)
                                    << u"Geral"_s << u"edtWppAdm"_s;
    QTest::newRow("WhatsApp de 12") << QVariantMap{{u"edtWppAdm"_s, u"119999888877"_s}} << invalido
                                    << int(MB_ICONINFORMATION) << u"Geral"_s << u"edtWppAdm"_s;
    QTest::newRow("WhatsApp de 11") << QVariantMap{{u"edtWppAdm"_s, u"11999988887"_s}, {u"cbWppAdm"_s, true}} << QString()
                                    << 0 << QString() << QString();
    QTest::newRow("WhatsApp vazio") << QVariantMap{{u"edtWppAdm"_s, QString()}} << QString() << 0 << QString() << QString();
    QTest::newRow("WhatsApp obrigatório")
        << QVariantMap{{u"edtWppAdm"_s, QString()}, {u"cbWppAdm"_s, true}}
        << u"É obrigatório informar o WhatsApp do Administrador, se a opção \"Enviar Fechamento de Caixa pelo WhatsApp\" "
           "estiver marcada"_s
        << int(MB_ICONINFORMATION) << u"Geral"_s << u"edtWppAdm"_s;
    // Valido leaves the station at index 1, so index 1 here makes both controls name box 2.
    QTest::newRow("caixas iguais") << QVariantMap{{u"cbCaixaSuprimentoSangria"_s, 1}}
                                   << u"O caixa para suprimento/sangria NÃO pode ser iqual ao caixa padrão."_s
                                   << int(MB_ICONWARNING) << u"Vendas"_s << u"cbCaixaSuprimentoSangria"_s;
    // Index 0 is the entry for no maker. It is refused only while the redirection is on; the last
    // row shows it accepted with the redirection off.
    QTest::newRow("cancelamento sem fabricante")
        << QVariantMap{{u"cbRedirecionarCancelamentos"_s, true}, {u"cbFabricanteCancelamento"_s, 0}}
        << u"Informe a fabricante para da a impressora de cancelamento"_s << int(MB_ICONINFORMATION) << u"Restaurante"_s
        << u"cbFabricanteCancelamento"_s;
    // Index 3 is the maker that prints through the spooler, so it needs a printer name. Index 4,
    // used further down, is accepted without one.
    QTest::newRow("spooler sem impressora")
        << QVariantMap{{u"cbRedirecionarCancelamentos"_s, true}, {u"cbFabricanteCancelamento"_s, 3}}
        << u"Informe a impressora para cancelamento"_s << int(MB_ICONINFORMATION) << u"Restaurante"_s
        << u"cbImpressoraCancelamento"_s;
    QTest::newRow("spooler com impressora")
        << QVariantMap{{u"cbRedirecionarCancelamentos"_s, true}, {u"cbFabricanteCancelamento"_s, 3},
                       {u"cbImpressoraCancelamento"_s, u"Cozinha"_s}}
        << QString() << 0 << QString() << QString();
    QTest::newRow("Epson sem impressora")
        << QVariantMap{{u"cbRedirecionarCancelamentos"_s, true}, {u"cbFabricanteCancelamento"_s, 4}} << QString() << 0
        << QString() << QString();
    QTest::newRow("desligado aceita nenhuma")
        << QVariantMap{{u"cbRedirecionarCancelamentos"_s, false}, {u"cbFabricanteCancelamento"_s, 0}} << QString() << 0
        << QString() << QString();
  }
  void verificacoes()
  {
    QFETCH(QVariantMap, valores);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    QFETCH(QString, aba);
    QFETCH(QString, controle);
    // Earlier settings and a file that the refusal must leave as they are.
    SetConfig(u"InfoGeral"_s, u"NumeroAdm"_s, u"11911112222"_s, f.Con(), true);
    // Gives the station file some content, so that comparing its bytes after the refusal means
    // something.
    TConfigIni::GetInstance()->SetTelaInicial(1);
    const QString antes = f.Configuracoes();
    const QByteArray arquivoAntes = f.Arquivo();
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    // The map is walked in key order, not in the order written in the row, so the cancellation
    // maker is set before its printer and the check box after both.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
      m->SetValor(it.key(), it.value());
    // A change meant for the file is pending as well. A refusal that came after the file was
    // written would show in the byte comparison below.
    m->SetValor(u"rgTelaInicial"_s, 2);
    DialogosRoteiro::Guarda op;
    const std::optional<TFalhaConfig> falha = m->Salvar(u"Configurações"_s);
    // Accepted rows end here; the changed table shows that the save did write.
    if (mensagem.isEmpty()) {
      QVERIFY(!falha);
      QVERIFY(f.Configuracoes() != antes);
      return;
    }
    QVERIFY(falha);
    QCOMPARE(falha->Aba, aba);
    QCOMPARE(falha->Controle, controle);
    // One message only: the first check that fails ends the save, and its tab and control tell the
    // screen where to put the operator.
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().estilo, icone);
    QCOMPARE(op->Ultima().titulo, u"Configurações"_s);
    QCOMPARE(f.Configuracoes(), antes);
    QCOMPARE(f.Arquivo(), arquivoAntes);
    // Nothing pending either: a later commit writes nothing of it.
    Confirmar(f.Con());
    QCOMPARE(f.Configuracoes(), antes);
  }

  // Without cash boxes both lists are empty and every save is refused.
  void semCaixas()
  {
    Executar(f.Con(), u"DELETE FROM caixas WHERE tipo = 'C'"_s);
    Confirmar(f.Con());
    // Carregado is used because Valido would set indexes that these empty lists do not have.
    std::unique_ptr<TConfiguracoesLivres> m = Carregado();
    QVERIFY(m->Itens(u"cbCaixa"_s).isEmpty());
    QVERIFY(m->Itens(u"cbCaixaSuprimentoSangria"_s).isEmpty());
    DialogosRoteiro::Guarda op;
    // With no boxes there is nothing to tell the two controls apart, so the check for equal boxes
    // refuses. The second round shows that a refused save does not open the way for the next one.
    for (int i = 0; i < 2; ++i) {
      QVERIFY(m->Salvar(u"Configurações"_s));
      QCOMPARE(op->Ultima().texto, u"O caixa para suprimento/sangria NÃO pode ser iqual ao caixa padrão."_s);
    }
    // An empty text means that not a single setting row was written.
    QCOMPARE(f.Configuracoes(), QString());
  }

  // The emission type reaches the UniNFe file; a blank path or a missing file is skipped.
  void uniNFe()
  {
    QTemporaryDir pasta;
    // The folder bears the CNPJ of the fixture's company.
    const QString arquivo = pasta.filePath(u"12345678000195/UniNfeConfig.xml"_s);
    QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
    {
      // The block closes the file before Salvar has to open and rewrite it.
      QFile x(arquivo);
      QVERIFY(x.open(QIODevice::WriteOnly));
      x.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nfe_configuracoes><PastaXmlEnvio>C:\\Envio</PastaXmlEnvio>"
              "<tpEmis>1</tpEmis><UnidadeFederativaCodigo>35</UnidadeFederativaCodigo></nfe_configuracoes>\n");
    }
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    // Index 3 is the code 9, which must reach both the table and the tpEmis element; the file
    // starts with 1, so the change can be seen.
    m->SetValor(u"cbTipoEmissao"_s, 3);
    m->SetValor(u"edtArqConfigUniNFe"_s, arquivo);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(f.Valor(u"InfoGeral"_s, u"tpEmissao"_s), u"9"_s);
    QCOMPARE(f.Valor(u"InfoGeral"_s, u"dhEntradaContingencia"_s), u"17/12/2026 10:30:15"_s);
    QFile x(arquivo);
    QVERIFY(x.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&x));
    QCOMPARE(doc.documentElement().firstChildElement(u"tpEmis"_s).text(), u"9"_s);
    // The neighbouring elements must come through the rewrite unchanged, since they belong to
    // another program's settings.
    QCOMPARE(doc.documentElement().firstChildElement(u"PastaXmlEnvio"_s).text(), u"C:\\Envio"_s);
    QCOMPARE(doc.documentElement().firstChildElement(u"UnidadeFederativaCodigo"_s).text(), u"35"_s);
    // A path to nothing: saved all the same, no message.
    m->SetValor(u"edtArqConfigUniNFe"_s, pasta.filePath(u"nada.xml"_s));
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(op->Chamadas().size(), 0);
    // The save must not create the missing file either.
    QVERIFY(!QFileInfo::exists(pasta.filePath(u"nada.xml"_s)));
  }

  // Passwords never stand in clear in the table or in a dump; unchanged, they are written back
  // as they were; an older clear value is sealed by the next save.
  void segredos()
  {
    // Puts a password in the table unsealed, as an older value would be. It must load as it stands
    // and be sealed by the save although nobody edited it.
    SetConfig(u"Email"_s, u"SenhaEmail"_s, u"antiga-em-claro"_s, f.Con(), true);
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    QCOMPARE(m->Valor(u"edtSenha"_s).toString(), u"antiga-em-claro"_s);
    m->SetValor(u"edtSenhaA1"_s, u"pfx-Segredo-1"_s);
    m->SetValor(u"edtSenhaIfood"_s, u"ifood-Segredo-2"_s);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    const QString tudo = f.Configuracoes();
    // The last text was never typed: it is an installation default, and it has to be sealed on its
    // first save too.
    for (const QString &claro : {u"antiga-em-claro"_s, u"pfx-Segredo-1"_s, u"ifood-Segredo-2"_s, u"sh-da-casa"_s}) {
      QVERIFY2(!tudo.contains(claro), qPrintable(claro));
    }
    QCOMPARE(RevelarSegredo(f.Valor(u"Email"_s, u"SenhaEmail"_s)), u"antiga-em-claro"_s);
    QCOMPARE(RevelarSegredo(f.Valor(u"NFe"_s, u"SenhaCertificado"_s)), u"pfx-Segredo-1"_s);
    QCOMPARE(RevelarSegredo(f.Valor(u"VRZM"_s, u"SenhaIfood"_s)), u"ifood-Segredo-2"_s);
    // The dump of the database.
    const vztest::TestDb &db = f.fDb;
    const TParametrosConexao p = db.Parametros();
    QProcess dump;
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes to the dump program through the environment, which keeps it off the
    // command line.
    env.insert(u"MYSQL_PWD"_s, p.Senha);
    dump.setProcessEnvironment(env);
    dump.start(u"mariadb-dump"_s, {u"--host=127.0.0.1"_s, u"--port="_s + QString::number(p.Porta), u"--user="_s + p.Usuario,
                                   u"--skip-triggers"_s, p.Banco, u"configuracoes"_s});
    // Where mariadb-dump cannot be started, this part is passed over and the test goes on.
    if (dump.waitForStarted(5000)) {
      QVERIFY(dump.waitForFinished(30000));
      const QByteArray saida = dump.readAllStandardOutput();
      // An empty dump would contain no passwords either, so the presence of rows is checked first.
      QVERIFY2(saida.contains("INSERT INTO"), dump.readAllStandardError().constData());
      for (const char *claro : {"antiga-em-claro", "pfx-Segredo-1", "ifood-Segredo-2"})
        QVERIFY2(!saida.contains(claro), claro);
    }
    // Loaded and saved again without a change: the sealed texts stay as they were.
    std::unique_ptr<TConfiguracoesLivres> outro = Valido();
    QCOMPARE(outro->Valor(u"edtSenhaIfood"_s).toString(), u"ifood-Segredo-2"_s);
    QVERIFY(!outro->Salvar(u"Configurações"_s));
    // The whole table must be identical, sealed texts included, so an unchanged password may not
    // be replaced even by another text that opens to the same value.
    QCOMPARE(f.Configuracoes(), tudo);
  }

  // Two stations with the screen open: each save writes only what its operator changed; a key the
  // other station changed since the read keeps that station's value and is reported.
  void duasEstacoes_data()
  {
    // A null valorA means that station A leaves the contested key alone. A conflict needs both
    // stations to change the key to different values; when both choose B there is nothing to
    // report.
    QTest::addColumn<bool>("linhasGravadas");
    QTest::addColumn<QString>("valorA");
    QTest::addColumn<QString>("valorB");
    QTest::addColumn<bool>("conflito");
    QTest::newRow("sem linhas, chaves diferentes") << false << QString() << u"B"_s << false;
    QTest::newRow("sem linhas, mesma chave") << false << u"A"_s << u"B"_s << true;
    QTest::newRow("com linhas, chaves diferentes") << true << QString() << u"B"_s << false;
    QTest::newRow("com linhas, mesma chave") << true << u"A"_s << u"B"_s << true;
    QTest::newRow("com linhas, mesmo valor") << true << u"B"_s << u"B"_s << false;
  }
  void duasEstacoes()
  {
    QFETCH(bool, linhasGravadas);
    QFETCH(QString, valorA);
    QFETCH(QString, valorB);
    QFETCH(bool, conflito);
    DialogosRoteiro::Guarda op;
    // With rows already saved, the other station's change updates a row; without them it creates
    // one that was absent when A loaded. Both cases have to be noticed.
    if (linhasGravadas)
      QVERIFY(!Valido()->Salvar(u"Configurações"_s));
    // A second connection to the same database plays the other station. The station file and its
    // reader are still shared, as both models live in this process.
    QSqlDatabase outra = ConexaoConfigurada(f.fDb.Nome());
    QVERIFY(outra.open());
    // A loads before B saves, so A holds values that are out of date by the time it saves. Loading
    // it later would remove the conflict.
    std::unique_ptr<TConfiguracoesLivres> a = Valido();
    auto b = std::make_unique<TConfiguracoesLivres>(outra);
    b->Carregar();
    b->SetValor(u"cbCaixa"_s, 1);
    b->SetValor(u"cbCaixaSuprimentoSangria"_s, 0);

    b->SetValor(u"memoObsVenda"_s, valorB);
    b->SetValor(u"cbInformarEstoque"_s, true);
    QVERIFY(!b->Salvar(u"Configurações"_s));
    // Clears what was recorded during B's save, so the counts below concern A alone.
    op->Limpar();
    // isNull and not isEmpty, because a null text means no change while an empty one would be a
    // change to blank.
    if (!valorA.isNull())
      a->SetValor(u"memoObsVenda"_s, valorA);
    a->SetValor(u"cbImprimirOrdem"_s, true);
    const std::optional<TFalhaConfig> r = a->Salvar(u"Configurações"_s);
    // A conflict is returned as a failure, but unlike a refused check it does not undo the save:
    // A's other change is found in the table below.
    QCOMPARE(bool(r), conflito);
    // Both stations' other changes are in, and the contested key keeps the other station's value.
    QCOMPARE(f.Valor(u"VRZM"_s, u"InformarEstoque"_s), u"True"_s);
    QCOMPARE(f.Valor(u"VRZM"_s, u"ImprimirOrdemPedido"_s), u"True"_s);
    QCOMPARE(f.Valor(u"Vendas"_s, u"ObsAdicional"_s), valorB);
    if (conflito) {
      QVERIFY(r->Conflito);
      QCOMPARE(r->Controle, u"memoObsVenda"_s);
      QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
      QVERIFY(op->Ultima().texto.contains(u"Outra estação alterou"_s));
      QVERIFY(op->Ultima().texto.contains(u"Vendas >> Obs. Adicional:"_s));
      // A's model takes over the other station's value. The screen then shows what is stored, and
      // the next save finds no difference to report.
      QCOMPARE(a->Valor(u"memoObsVenda"_s).toString(), valorB);
    } else {
      QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    }
    // A second press (a double click) writes nothing more and reports nothing.
    op->Limpar();
    // Nothing is left pending after the first save, even one that ended in a conflict, so pressing
    // again must leave the table as it is apart from the contingency time.
    const QString depois = f.Configuracoes();
    QVERIFY(!a->Salvar(u"Configurações"_s));
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    QCOMPARE(f.Configuracoes().remove(QRegularExpression(u"INFOGERAL:DHENTRADACONTINGENCIA:[^|]*"_s)),
             QString(depois).remove(QRegularExpression(u"INFOGERAL:DHENTRADACONTINGENCIA:[^|]*"_s)));
    // The read on the second connection is ended before that connection is closed.
    EncerrarLeitura(outra);
    outra.close();
  }

  // A second station sees the save only once it is committed, whole.
  void segundaConexao()
  {
    // The second connection is opened before the save, and a change still uncommitted on the first
    // would not be visible to it.
    QSqlDatabase outra = ConexaoConfigurada(f.fDb.Nome());
    QVERIFY(outra.open());
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    m->SetValor(u"cbInformarEstoque"_s, true);
    DialogosRoteiro::Guarda op;
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(GetConfig(u"VRZM"_s, u"InformarEstoque"_s, QString(), outra).toString(), u"True"_s);
    // This key was not edited. Its default must be there too, which shows that the save arrived as
    // a whole and not just the changed value.
    QCOMPARE(GetConfig(u"VRZM"_s, u"PlanoVendasPadrao"_s, QString(), outra).toString(), u"1"_s);
    // Ends the read that GetConfig began on this connection; there is nothing of its own to keep.
    outra.rollback();
    outra.close();
  }

  // The connection lost in the middle of the save: an error, nothing half-written, the file as it was.
  void conexaoPerdida()
  {
    std::unique_ptr<TConfiguracoesLivres> m = Valido();
    m->SetValor(u"rgTelaInicial"_s, 2);
    const QByteArray arquivoAntes = f.Arquivo();
    QSqlQuery id(f.Con());
    // The server's number for this session is needed to end it from outside, and it can be asked
    // only while the session is alive.
    QVERIFY(id.exec(u"SELECT CONNECTION_ID()"_s) && id.next());
    const qlonglong sessao = id.value(0).toLongLong();
    EncerrarLeitura(f.Con());
    QSqlDatabase outra = ConexaoConfigurada(f.fDb.Nome());
    QVERIFY(outra.open());
    DialogosRoteiro::Guarda op;
    // The session dies before the save begins its writes.
    QSqlQuery kill(outra);
    // The server closes the model's session while the client still believes it is connected, so
    // the loss comes to light inside Salvar.
    QVERIFY(kill.exec(u"KILL "_s + QString::number(sessao)));
    bool falhou = false;
    // An exception of any standard type will do; what matters is that Salvar does not return as if
    // it had saved.
    try {
      m->Salvar(u"Configurações"_s);
    } catch (const std::exception &) {
      falhou = true;
    }
    QVERIFY(falhou);
    // Counted through the other connection, since the model's own is dead. The table was empty
    // before, so a single row would be a partial save.
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM configuracoes WHERE grupo <> 'MYSQL'"_s), u"0"_s);
    // The station file must not run ahead of the table: when the database part fails, the new
    // start screen may not be in the file.
    QCOMPARE(f.Arquivo(), arquivoAntes);
    outra.close();
    // The operator redoes it on the recovered connection.
    if (!f.Con().isOpen())
      f.fTelas.DM().AbrirConexao();
    // The same model is used again without a reload, so the failed save must not have marked its
    // values as already stored.
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(f.Valor(u"VRZM"_s, u"PlanoVendasPadrao"_s), u"1"_s);
  }
};
VZ_TEST(TestConfigLivres)

#include "tst_ConfigLivres.moc"
