#include "core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "support/DialogosRoteiro.h"
#include "ApoioSuporte.h"

#include <QDomDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The value a round trip gives each control: fixed where the column or list asks for one, else
// one derived from what was read, so that every value changes.
QVariant NovoValorSuporte(const TChaveSuporte &c, const TConfiguracoesSuporte &m, int indice)
{
  static const QHash<QString, QVariant> fixos{
      {u"DBEdit5"_s, u"RN"_s},           {u"DBEdit6"_s, u"NATAL"_s},         {u"codCidade"_s, u"2408102"_s},
      {u"cbLucro"_s, u"P"_s},            {u"cbPerfil"_s, u"B"_s},            {u"cbTpAtividade"_s, u"1"_s},
      {u"cbAmbiente"_s, u"2"_s},         {u"DBEditEx22"_s, u"15"_s},         {u"DBEditEx4"_s, u"1111"_s},
      {u"DBEditEx1"_s, u"52998224725"_s}, {u"dbeCep"_s, u"59000000"_s},       {u"dbeContCep"_s, u"59100000"_s},
      {u"DBEditEx13"_s, u"RN"_s},        {u"contadorCodCidade"_s, u"2408102"_s}, {u"cbTributacaoISS"_s, u"7"_s},
      {u"cnaeSecundarios"_s, u"5611201,4711302"_s}, {u"cbFabricante"_s, u"2"_s}, {u"cbImpressora"_s, u"Balcao"_s},
      {u"cbPorta"_s, u"LPT3"_s},         {u"cbBaudRate"_s, u"115200"_s},     {u"rgTEF"_s, 1},
      {u"edtCodigoLojaDTEF"_s, u"12345678"_s}, {u"edtCodigoLojaSITEF"_s, u"12345678"_s},
      {u"cbNatOp"_s, u"903"_s},            {u"cbMaquinetaTef"_s, u"2"_s},      {u"edtWhatsapp"_s, u"85988887777"_s},
      {u"edtVersaoEnt"_s, u"0.07"_s},    {u"cmbPortaSerial"_s, u"COM7"_s},   {u"cmbBaudRate"_s, u"4800"_s},
      {u"cmbDataBits"_s, u"7"_s},        {u"seQtdeServidores"_s, 2},         {u"seIdServidor"_s, 2},
      {u"DBEditEx26"_s, u"2,5"_s},       {u"DBEditEx3"_s, u"5611201"_s},
      {u"edtIntegradorInput"_s, u"/pasta/entrada/"_s}, {u"edtIntegradorOutput"_s, u"/pasta/saída/"_s},       {u"dbeIe"_s, u"ISENTO"_s},          {u"cbCRT"_s, u"3"_s},
  };
  if (fixos.contains(c.Controle))
    return fixos.value(c.Controle);
  const QVariant lido = m.Valor(c.Controle);
  switch (c.Forma) {
  case TFormaSuporte::Booleano:
  case TFormaSuporte::SN:
    return !lido.toBool();
  case TFormaSuporte::Indice:
    return (lido.toInt() + 1) % c.Itens.size();
  case TFormaSuporte::Inteiro:
    return lido.toInt() + 3;
  default:
    // Short in the company row (narrow columns); typed case and accents elsewhere.
    if (c.Loja == TLojaSuporte::Empresa)
      return QString(u"V"_s + QString::number(indice));
    // The server values hold what the scrambler's alphabet holds.
    if (c.Grupo == u"Servidor")
      return QString(u"Valor"_s + c.Controle);
    return QString(u"Valor ç "_s + c.Controle);
  }
}

// The company's identity is not edited on this screen.
bool ForaDaIdaEVolta(const TChaveSuporte &c)
{
  return c.Controle == u"DBENumReg" || c.Controle == u"DBEdit1" || c.Controle == u"dbEdtCNPJ";
}

} // namespace

// Loading and saving the support settings: every control through its store and back, the checks
// before saving, and what a failed save leaves.
class TestConfiguracoesSuporte : public QObject
{
  Q_OBJECT
  ApoioSuporte f;
  QHash<QString, QVariant> fEsperado;
  QHash<QString, QVariant> fLido;

  std::unique_ptr<TConfiguracoesSuporte> Modelo()
  {
    auto m = std::make_unique<TConfiguracoesSuporte>(f.Con(), f.DM().zqEmpresa);
    m->Carregar();
    return m;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void idaEVolta_data()
  {
    QTest::addColumn<QString>("controle");
    for (const TChaveSuporte &c : ChavesSuporte())
      if (c.Loja != TLojaSuporte::Nenhuma && !c.NaoCarregar && !ForaDaIdaEVolta(c))
        QTest::newRow(qPrintable(c.Controle)) << c.Controle;
    f.Limpar();
    DialogosRoteiro::Guarda op;
    {
      auto m = Modelo();
      int i = 0;
      for (const TChaveSuporte &c : ChavesSuporte()) {
        if (c.Loja == TLojaSuporte::Nenhuma || c.NaoCarregar || ForaDaIdaEVolta(c))
          continue;
        const QVariant v = NovoValorSuporte(c, *m, ++i);
        // The CRT stays: its change is asked about (see crt).
        QVERIFY2(c.Controle == u"cbCRT" || v != m->Valor(c.Controle), qPrintable(c.Controle));
        m->SetValor(c.Controle, v);
        fEsperado.insert(c.Controle, v);
      }
      const std::optional<TFalhaSuporte> falha = m->Salvar(u"Configurações"_s);
      QVERIFY2(!falha, falha ? qPrintable(falha->Mensagem) : "");
      QCOMPARE(op->Chamadas().size(), 0);
      m->Fechar();
    }
    // Read back by new objects: the file anew, the row anew.
    TConfigIni::DeleteInstance();
    sat::TConfigSATBlo::DeleteInstance();
    f.DM().zqEmpresa->Close();
    auto lido = Modelo();
    for (auto it = fEsperado.cbegin(); it != fEsperado.cend(); ++it)
      fLido.insert(it.key(), lido->Valor(it.key()));
    lido->Fechar();
    // The company record of the program follows the saved row.
    QCOMPARE(Empresa().UF, u"RN"_s);
    QCOMPARE(Empresa().CNPJ, u"11222333000181"_s);
    QCOMPARE(Empresa().Lucro, u"P"_s);
    // The server values are kept scrambled in the file, the other texts as typed.
    QVERIFY(!f.Arquivo().contains("ValorEdtLocalPassword"));
    QVERIFY(!f.Arquivo().contains("ValoredtLocalHostName"));
    QVERIFY(f.Arquivo().contains("Valor ç edtMensagem"));
    // Written on every save, never read.
    QCOMPARE(f.Config(u"InfoGeral"_s, u"SPEDAutomatico"_s), u"False"_s);
    // Stored in pt-BR forms: whole numbers plain, switches as words, "S"/"N" where asked.
    QCOMPARE(f.Config(u"Estoque"_s, u"CALCULAR_PRODUCAO_PROPRIA"_s), u"S"_s);
    QCOMPARE(f.Config(u"NFe"_s, u"TimeOut"_s), u"30003"_s);
    QCOMPARE(f.Config(u"sat"_s, u"Sat_RegTrib"_s), u"1"_s);
  }
  void idaEVolta()
  {
    QFETCH(QString, controle);
    QCOMPARE(fLido.value(controle).toString(), fEsperado.value(controle).toString());
  }

  void validarDados_data()
  {
    QTest::addColumn<QStringList>("alteracoes");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("aba");
    QTest::addColumn<QString>("foco");
    const QString emp = u"tsEmpresa"_s;
    const QString cont = u"tsContador"_s;
    QTest::newRow("CNPJ inválido") << QStringList{u"dbEdtCNPJ=11222333000180"_s} << u"O CNPJ não foi validado."_s << emp << u"dbEdtCNPJ"_s;
    QTest::newRow("IE inválida para o estado") << QStringList{u"dbeIe=123"_s} << u"IE Inválido."_s << emp << u"dbeIe"_s;
    QTest::newRow("IE de teste em SP") << QStringList{u"dbeIe=1234567890"_s, u"DBEdit5=SP"_s} << QString() << QString() << QString();
    QTest::newRow("IE de teste em RS") << QStringList{u"dbeIe=1234567890"_s, u"DBEdit5=RS"_s} << QString() << QString() << QString();
    QTest::newRow("sem cidade") << QStringList{u"codCidade="_s} << u"Selecione a cidade da empresa"_s << emp << u"btnCidade"_s;
    QTest::newRow("sem bairro") << QStringList{u"dbeBairro="_s} << u"Informe o bairro"_s << emp << u"dbeBairro"_s;
    QTest::newRow("sem CEP") << QStringList{u"dbeCep="_s} << u"Informe o CEP"_s << emp << u"dbeCep"_s;
    QTest::newRow("sem contador") << QStringList{u"dbeContNome="_s} << u"Informe o Contador"_s << cont << u"dbeContNome"_s;
    QTest::newRow("sem CNPJ do escritório") << QStringList{u"dbeContCnpj="_s}
                                            << u"Informe o CNPJ do secritório de contabilidade"_s << cont << u"dbeContCnpj"_s;
    QTest::newRow("sem cidade do contador") << QStringList{u"contadorCodCidade="_s} << u"Informe a cidade do contador"_s
                                            << cont << u"btnContCidade"_s;
    QTest::newRow("sem CEP do contador") << QStringList{u"dbeContCep="_s} << u"Informe o CEP do contador"_s << cont
                                         << u"dbeContCep"_s;
    QTest::newRow("SPED desligado aceita contador vazio")
        << QStringList{u"cbObrigadoSPED=false"_s, u"dbeContNome="_s, u"contadorCodCidade="_s, u"dbeContCep="_s} << QString()
        << QString() << QString();
    QTest::newRow("WhatsApp vazio") << QStringList{u"edtWhatsapp=(  )  -    "_s} << u"O número do WhatsApp não pode ser vazio."_s
                                    << u"tsGeral"_s << u"edtWhatsapp"_s;
    // Every SAT sale reads the layout version: one that is no number is refused here, naming the field.
    const QString versaoSat = u"Versão do SAT inválida: informe no campo Versão a versão do leiaute, como 0.08."_s;
    QTest::newRow("versão do SAT vazia") << QStringList{u"edtVersaoEnt="_s} << versaoSat << u"tsSATDados"_s
                                         << u"edtVersaoEnt"_s;
    QTest::newRow("versão do SAT não numérica") << QStringList{u"edtVersaoEnt=v8"_s} << versaoSat << u"tsSATDados"_s
                                                << u"edtVersaoEnt"_s;
    QTest::newRow("versão do SAT com vírgula") << QStringList{u"edtVersaoEnt=0,07"_s} << QString() << QString() << QString();
    QTest::newRow("todas as faltas numa mensagem") << QStringList{u"dbeIe=123"_s, u"edtWhatsapp="_s}
                                                   << u"IE Inválido.\rO número do WhatsApp não pode ser vazio."_s << emp
                                                   << u"dbeIe"_s;
    QTest::newRow("faltas do contador na aba do contador")
        << QStringList{u"dbeBairro="_s, u"dbeContNome="_s, u"contadorCodCidade="_s, u"edtWhatsapp="_s}
        << u"Informe o bairro\rInforme o Contador\rInforme a cidade do contador\rO número do WhatsApp não pode ser vazio."_s
        << cont << u"dbeContNome"_s;
  }
  void validarDados()
  {
    QFETCH(QStringList, alteracoes);
    QFETCH(QString, mensagem);
    QFETCH(QString, aba);
    QFETCH(QString, foco);
    DialogosRoteiro::Guarda op;
    auto m = Modelo();
    for (const QString &a : alteracoes) {
      const QString controle = a.section(u'=', 0, 0);
      const QString valor = a.section(u'=', 1);
      m->SetValor(controle, valor == u"false" ? QVariant(false) : QVariant(valor));
    }
    const QString antes = f.Estado();
    const QByteArray arquivo = f.Arquivo();
    const std::optional<TFalhaSuporte> falha = m->Salvar(u"Configurações"_s);
    if (mensagem.isEmpty()) {
      QVERIFY(!falha);
      QVERIFY(f.Estado() != antes);
      return;
    }
    QVERIFY(falha);
    QCOMPARE(falha->Mensagem, mensagem);
    QCOMPARE(falha->Aba, aba);
    QCOMPARE(falha->Controle, foco);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, u"Configurações"_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    // Nothing written anywhere.
    QCOMPARE(f.Estado(), antes);
    QCOMPARE(f.Arquivo(), arquivo);
  }

  // The CRT: a change asked about; No keeps the old one and saves the rest; without the normal
  // regime there is no profit kind.
  void crt_data()
  {
    QTest::addColumn<QString>("novo");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("crt");
    QTest::addColumn<QString>("lucro");
    QTest::addColumn<QString>("trocado");
    QTest::addColumn<QString>("regimeSat");
    QTest::newRow("para o Simples, sim") << u"1"_s << int(IDYES) << u"1"_s << QString() << u"True"_s << u"0"_s;
    QTest::newRow("para o excesso, sim") << u"2"_s << int(IDYES) << u"2"_s << QString() << u"True"_s << u"0"_s;
    QTest::newRow("para o Simples, não") << u"1"_s << int(IDNO) << u"3"_s << u"R"_s << u"<sem linha>"_s << u"0"_s;
    QTest::newRow("o mesmo, sem pergunta") << u"3"_s << -1 << u"3"_s << u"R"_s << u"<sem linha>"_s << u"1"_s;
  }
  void crt()
  {
    QFETCH(QString, novo);
    QFETCH(int, resposta);
    QFETCH(QString, crt);
    QFETCH(QString, lucro);
    QFETCH(QString, trocado);
    QFETCH(QString, regimeSat);
    DialogosRoteiro::Guarda op;
    if (resposta >= 0)
      op->Responder(resposta);
    auto m = Modelo();
    m->SetValor(u"cbCRT"_s, novo);
    m->SetValor(u"edtPrasoCancelamento"_s, 48);
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(op->RespostasPendentes(), 0);
    if (resposta >= 0) {
      QCOMPARE(op->Chamadas(u"Mensagem"_s).first().texto,
               u"Ao trocar o CRT da empresa, uma atualização nos impostos deverá ser feita.\rDeseja Continuar?"_s);
    } else {
      QCOMPARE(op->Chamadas().size(), 0);
    }
    QCOMPARE(f.Valor(u"SELECT crt FROM empresa"_s), crt);
    QCOMPARE(f.Valor(u"SELECT COALESCE(lucro, '') FROM empresa"_s), lucro);
    QCOMPARE(f.Config(u"InfoGeral"_s, u"TrocadoCRT"_s), trocado);
    QCOMPARE(f.Config(u"sat"_s, u"Sat_RegTrib"_s), regimeSat);
    // The rest is saved whatever the answer.
    QCOMPARE(f.Config(u"InfoGeral"_s, u"PrasoCancelamento"_s), u"48"_s);
  }

  // An empty company table opens a new row with the revenue code; leaving changes nothing.
  void empresaVazia()
  {
    f.Limpar(false);
    const QString antes = f.Estado();
    const QByteArray arquivo = f.Arquivo();
    auto m = Modelo();
    QCOMPARE(f.DM().zqEmpresa->State(), TDataSetState::dsInsert);
    QCOMPARE(m->Valor(u"DBEditEx4"_s).toString(), u"1210"_s);
    QCOMPARE(m->Valor(u"cbPerfil"_s).toString(), u"B"_s);
    QCOMPARE(m->Valor(u"cbTpAtividade"_s).toString(), u"1"_s);
    // A new installation sells through the SAT's current layout.
    QCOMPARE(m->Valor(u"edtVersaoEnt"_s).toString(), u"0.08"_s);
    m->Fechar();
    QCOMPARE(f.DM().zqEmpresa->State(), TDataSetState::dsBrowse);
    QCOMPARE(f.Estado(), antes);
    QCOMPARE(f.Arquivo(), arquivo);
  }

  // The number of servers and the server id never reach the capture log; the other settings do.
  void servidoresSemCaptura()
  {
    DialogosRoteiro::Guarda op;
    auto m = Modelo();
    m->SetValor(u"seQtdeServidores"_s, 2);
    m->SetValor(u"seIdServidor"_s, 2);
    m->SetValor(u"edtPrasoCancelamento"_s, 72);
    QVERIFY(!m->Salvar(u"Configurações"_s));
    QCOMPARE(f.Config(u"MYSQL"_s, u"QTDESERV"_s), u"2"_s);
    QCOMPARE(f.Config(u"MYSQL"_s, u"IDSERV"_s), u"2"_s);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM sql_sync WHERE `sql` LIKE '%QTDESERV%' OR `sql` LIKE '%IDSERV%'"_s), u"0"_s);
    QVERIFY(f.Valor(u"SELECT COUNT(*) FROM sql_sync WHERE `sql` LIKE '%PRASOCANCELAMENTO%'"_s).toInt() > 0);
    QCOMPARE(f.Valor(u"SELECT @exec_trigger IS NULL"_s), u"1"_s);
  }

  // A server value the scrambler cannot hold is refused before anything is written.
  void servidorRecusado()
  {
    DialogosRoteiro::Guarda op;
    auto m = Modelo();
    m->SetValor(u"EdtLocalPassword"_s, u"senha com espaço"_s);
    m->SetValor(u"edtPrasoCancelamento"_s, 72);
    const QString antes = f.Estado();
    const QByteArray arquivo = f.Arquivo();
    QVERIFY_THROWS_EXCEPTION(Exception, m->Salvar(u"Configurações"_s));
    QCOMPARE(f.Estado(), antes);
    QCOMPARE(f.Arquivo(), arquivo);
    m->Fechar();
  }

  // A save that the database refuses halfway keeps nothing of it: no setting, no row, no capture,
  // no file value, and the capture is switched on again.
  void falhaNoBanco_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::newRow("gatilho recusa a empresa") << u"gatilho"_s;
    QTest::newRow("outra estação apagou a empresa") << u"apagada"_s;
    QTest::newRow("conexão perdida") << u"perdida"_s;
  }
  void falhaNoBanco()
  {
    QFETCH(QString, caso);
    DialogosRoteiro::Guarda op;
    auto m = Modelo();
    m->SetValor(u"seQtdeServidores"_s, 2);
    m->SetValor(u"edtPrasoCancelamento"_s, 72);
    m->SetValor(u"dbeBairro"_s, u"MEIRELES"_s);
    m->SetValor(u"edtMensagem"_s, u"NAO GRAVAR"_s);
    QSqlDatabase &outra = f.fDb.Conexao();
    if (caso == u"gatilho")
      QVERIFY(Executar(outra, u"CREATE TRIGGER empresa_recusa BEFORE UPDATE ON empresa FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'empresa recusada'"_s));
    else if (caso == u"apagada")
      QVERIFY(Executar(outra, u"DELETE FROM empresa"_s));
    else
      QVERIFY(Executar(outra, u"KILL "_s + f.Valor(u"SELECT CONNECTION_ID()"_s)));
    Executar(outra, u"COMMIT"_s);
    const QString antes = caso == u"perdida" ? QString() : f.Estado();
    const QByteArray arquivo = f.Arquivo();
    bool falhou = false;
    try {
      m->Salvar(u"Configurações"_s);
    } catch (const Exception &) {
      falhou = true;
    }
    Executar(outra, u"DROP TRIGGER IF EXISTS empresa_recusa"_s);
    QVERIFY(falhou);
    if (!f.Con().isOpen())
      f.DM().AbrirConexao();
    if (caso != u"perdida") {
      QCOMPARE(f.Estado(), antes);
      QCOMPARE(f.Valor(u"SELECT @exec_trigger IS NULL"_s), u"1"_s);
    }
    QCOMPARE(f.Config(u"MYSQL"_s, u"QTDESERV"_s), u"<sem linha>"_s);
    QCOMPARE(f.Config(u"InfoGeral"_s, u"PrasoCancelamento"_s), u"<sem linha>"_s);
    if (caso == u"perdida")
      QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM sql_sync"_s), u"0"_s);
    QCOMPARE(f.Arquivo(), arquivo);
    m->Fechar();
  }
};
VZ_TEST(TestConfiguracoesSuporte)

// The actions of the screen that need no widgets: ISS lists, secondary CNAEs, the UniNFe import,
// the version cleaning and the stock recalculations.
class TestAcoesSuporte : public QObject
{
  Q_OBJECT
  ApoioSuporte f;

  static void EscreverUniNFe(const QString &caminho, const QString &conteudo)
  {
    QDir().mkpath(QFileInfo(caminho).path());
    QFile a(caminho);
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write(conteudo.toUtf8());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void tributacaoISS_data()
  {
    QTest::addColumn<int>("cidade");
    QTest::addColumn<int>("itens");
    QTest::addColumn<QString>("ultimo");
    QTest::newRow("Fortaleza") << 2304400 << 9 << u"[9] Exigibilidade Suspensa por Procedimento Administrativo"_s;
    QTest::newRow("2305506") << 2305506 << 6 << u"[6] Não Tributável"_s;
    QTest::newRow("2303709") << 2303709 << 7 << u"[7] Optantes do Simples Nacional"_s;
    QTest::newRow("Manaus") << 1302603 << 7 << u"[7] Tributada Simples Nacional"_s;
    QTest::newRow("Natal, não listada com 24") << 2408102 << 6 << u"[7] Tributada Simples Nacional"_s;
    QTest::newRow("São Paulo") << 3550308 << 5 << u"[5] Imune"_s;
    QTest::newRow("sem cidade") << 0 << 5 << u"[5] Imune"_s;
  }
  void tributacaoISS()
  {
    QFETCH(int, cidade);
    QFETCH(int, itens);
    QFETCH(QString, ultimo);
    const QStringList l = ItensTributacaoISS(cidade);
    QCOMPARE(l.size(), itens);
    QCOMPARE(l.last(), ultimo);
    QCOMPARE(l.first(), u"[1] Normal"_s);
  }

  void cnaesSecundarios()
  {
    QCOMPARE(AdicionarCnaeSecundario(u"5611201"_s, u"5611201"_s), u"5611201"_s);
    QCOMPARE(AdicionarCnaeSecundario(QString(), u"5611201"_s), u"5611201"_s);
    QCOMPARE(AdicionarCnaeSecundario(u"5611201"_s, u"4711302"_s), u"5611201,4711302"_s);
    QCOMPARE(RemoverCnaeSecundario(u"5611201"_s, u"5611201"_s), QString());
    QCOMPARE(RemoverCnaeSecundario(u"5611201,4711302"_s, u"5611201"_s), u"4711302"_s);
    TDataSet grade(f.Con());
    AtualizarCnaes(grade, u"5611201,4711302"_s);
    QCOMPARE(grade.RecordCount(), 2);
    // A code is a bound value: a quote in a stored list reads nothing and runs nothing.
    AtualizarCnaes(grade, u"0) OR (1=1"_s);
    QCOMPARE(grade.RecordCount(), 0);
    AtualizarCnaes(grade, QString());
    QCOMPARE(grade.RecordCount(), 0);
  }

  void uniNFe_data()
  {
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("conteudo");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("formato");
    const QString completo =
        u"<?xml version=\"1.0\"?><nfe_configuracoes><PastaXmlEnvio>/uni/11222333000181/Envio</PastaXmlEnvio>"
        "<PastaXmlRetorno>/uni/11222333000181/Retorno/</PastaXmlRetorno><PastaXmlEnviado>/uni/11222333000181/Enviado"
        "</PastaXmlEnviado><PastaXmlErro>/uni/11222333000181/Erro</PastaXmlErro><diretorioSalvarComo>AMD</diretorioSalvarComo>"
        "</nfe_configuracoes>"_s;
    QTest::newRow("AMD") << u"11222333000181"_s << completo << QString() << u"yyyymmdd"_s;
    QTest::newRow("am em minúsculas") << u"11222333000181"_s << QString(completo).replace(u">AMD<"_s, u">am<"_s) << QString()
                                      << u"yyyymm"_s;
    QTest::newRow("de outra empresa") << u"99888777000166"_s << completo
                                      << u"O arquivo selecionado não pertence a esta empresa."_s << QString();
    QTest::newRow("não é XML") << u"11222333000181"_s << u"isto não é xml"_s
                               << u"O arquivo de configuração do UniNFe é inválido."_s << QString();
    QTest::newRow("sem a pasta de erro") << u"11222333000181"_s
                                         << QString(completo).remove(u"<PastaXmlErro>/uni/11222333000181/Erro</PastaXmlErro>"_s)
                                         << u"O arquivo de configuração do UniNFe é inválido."_s << QString();
  }
  void uniNFe()
  {
    QFETCH(QString, pasta);
    QFETCH(QString, conteudo);
    QFETCH(QString, erro);
    QFETCH(QString, formato);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(pasta + u"/UniNfeConfig.xml"_s);
    EscreverUniNFe(caminho, conteudo);
    const TImportacaoUniNFe r = ImportarUniNFe(caminho, u"11222333000181"_s);
    QCOMPARE(r.Erro, erro);
    QCOMPARE(r.FormatoSubPastas, formato);
    if (erro.isEmpty()) {
      QCOMPARE(r.Aguardando, u"/uni/11222333000181/Enviado/EmProcessamento/"_s);
      QCOMPARE(r.Arquivadas, u"/uni/11222333000181/Enviado/Autorizados/"_s);
      QCOMPARE(r.Enviadas, u"/uni/11222333000181/Enviado/Autorizados/"_s);
      QCOMPARE(r.Enviar, u"/uni/11222333000181/Envio/"_s);
      QCOMPARE(r.Retorno, u"/uni/11222333000181/Retorno/"_s);
      QCOMPARE(r.Recusadas, u"/uni/11222333000181/Erro/"_s);
    } else {
      QVERIFY(r.Aguardando.isEmpty() && r.Enviar.isEmpty());
    }
  }

  void limpezaVersao_data()
  {
    QTest::addColumn<QString>("servidores");
    QTest::addColumn<bool>("capturada");
    QTest::newRow("um servidor") << u"1"_s << true;
    QTest::newRow("dois servidores") << u"2"_s << false;
    QTest::newRow("três servidores") << u"3"_s << true;
  }
  void limpezaVersao()
  {
    QFETCH(QString, servidores);
    QFETCH(bool, capturada);
    QSqlDatabase &c = f.Con();
    // The schema's bookkeeping, put back at the end for the next tests.
    const QString versoes = Linhas(c, u"SELECT CONCAT(grupo, '|', chave, '|', valor) FROM configuracoes WHERE chave LIKE '%VERSAO%'"_s);
    Executar(c, u"SET @exec_trigger = 0"_s);
    Executar(c, u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('MYSQL', 'QTDESERV', '"_s + servidores +
                    u"'), ('INFOGERAL', 'VERSAOATUAL', '5.1.0.0'), ('INFOGERAL', 'OUTRA', 'fica') "
                    "ON DUPLICATE KEY UPDATE valor = VALUES(valor)"_s);
    Executar(c, u"SET @exec_trigger = NULL"_s);
    Confirmar(c);
    LimparVersao(c);
    QCOMPARE(f.fReinicios, 1);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM configuracoes WHERE (chave LIKE '%VERSAO_BD%' OR chave LIKE '%VERSAOATUAL%' "
                     "OR chave LIKE '%VERSAO_GETID%') AND valor <> ''"_s),
             u"0"_s);
    QVERIFY(f.Valor(u"SELECT COUNT(*) FROM configuracoes WHERE chave LIKE 'VERSAO_BD%'"_s).toInt() > 1);
    QCOMPARE(f.Config(u"INFOGERAL"_s, u"OUTRA"_s), u"fica"_s);
    // Committed: another station sees it.
    QCOMPARE(Valor(f.fDb.Conexao(), u"SELECT COUNT(*) FROM configuracoes WHERE chave = 'VERSAO_BD' AND valor = ''"_s).toInt(), 1);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) > 0 FROM sql_sync"_s), capturada ? u"1"_s : u"0"_s);
    Executar(c, u"SET @exec_trigger = 0"_s);
    for (const QString &linha : versoes.split(u'\n', Qt::SkipEmptyParts)) {
      const QStringList p = linha.split(u'|');
      QSqlQuery q(c);
      q.prepare(u"UPDATE configuracoes SET valor = ? WHERE grupo = ? AND chave = ?"_s);
      q.addBindValue(p.value(2));
      q.addBindValue(p.value(0));
      q.addBindValue(p.value(1));
      QVERIFY(q.exec());
    }
    Executar(c, u"SET @exec_trigger = NULL"_s);
    Confirmar(c);
  }

  // Stock recalculated from movements, open counter sales and compositions; in-house products 0.
  void recalculos()
  {
    QSqlDatabase &c = f.Con();
    Executar(c, u"SET @exec_trigger = 0"_s);
    Executar(c, u"SET FOREIGN_KEY_CHECKS = 0"_s);
    for (const char *t : {"itens", "movimentacao", "itens_vendas", "vendas", "itens_composicao", "produtos_estoque",
                          "estoque_multiplo", "cfops"})
      Executar(c, u"DELETE FROM "_s + QLatin1String(t));
    Executar(c, u"DELETE FROM produtos WHERE idProduto IN (1, 2, 3)"_s);
    QVERIFY(Executar(c, u"INSERT INTO produtos (idProduto, nome, status, tpManufatura) VALUES (1, 'VENDIDO', 'A', 'T'), "
                        "(2, 'DA CASA', 'A', 'P'), (3, 'PARADO', 'A', NULL)"_s));
    QVERIFY(Executar(c, u"INSERT INTO cfops (codCfop, estoque) VALUES ('1102', 0), ('5949', 1)"_s));
    QVERIFY(Executar(c, u"INSERT INTO movimentacao (idMovimentacao, modoMov, stMov) VALUES (1, 'E', 'E'), (2, 'S', 'E'), "
                        "(3, 'E', 'C')"_s));
    QVERIFY(Executar(c, u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idEstoque, idProduto, qtde, codCfop, cancelado) VALUES "
                        "(1, 1, 1, 1, 1, 10, '', 'N'), (2, 1, 2, 1, 1, 5, NULL, 'S'), (3, 1, 3, 2, 1, 2, '1102', 'N'), "
                        "(4, 1, 4, 1, 1, 7, '5949', 'N'), (5, 2, 1, 1, 1, 3, NULL, 'N'), (6, 3, 1, 1, 1, 100, NULL, 'N'), "
                        "(7, 1, 5, 1, 2, 50, NULL, 'N')"_s));
    QVERIFY(Executar(c, u"INSERT INTO vendas (idVenda, tipo, status) VALUES (1, 'ABS', 'A'), (2, 'ABS', 'F'), (3, 'BAL', 'A')"_s));
    QVERIFY(Executar(c, u"INSERT INTO itens_vendas (idVendaItem, idVenda, idItem, idEstoque, idProduto, qtde, cancelado) VALUES "
                        "(1, 1, 1, 1, 1, 1.5, 'N'), (2, 2, 1, 1, 1, 4, 'N'), (3, 3, 1, 1, 1, 8, 'N')"_s));
    QVERIFY(Executar(c, u"INSERT INTO itens_composicao (idItemComposicao, idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
                        "VALUES (1, 1, 1, 1, 1, 0.5)"_s));
    // Rows the product triggers made are replaced by the fixture's.
    Executar(c, u"DELETE FROM produtos_estoque"_s);
    Executar(c, u"DELETE FROM estoque_multiplo"_s);
    QVERIFY(Executar(c, u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (1, 999), (2, 999), (3, 999)"_s));
    QVERIFY(Executar(c, u"INSERT INTO estoque_multiplo (idEstoqueMultiplo, idProduto, idEstoque, estoque) VALUES "
                        "(1, 1, 1, 999), (2, 1, 2, 999), (3, 2, 1, 999)"_s));
    Executar(c, u"SET FOREIGN_KEY_CHECKS = 1"_s);
    Executar(c, u"SET @exec_trigger = NULL"_s);
    Confirmar(c);

    DialogosRoteiro::Guarda op;
    RecalcularEstoque(c);
    RecalcularEstoqueMultiplo(c);
    // The status window shown while the statement ran.
    QCOMPARE(op->Chamadas(u"ExibirStatus"_s).size(), 2);
    // Committed: seen by another station. A = 10 + 2 - 3, B = 1.5, C = 0.5.
    QSqlDatabase &outra = f.fDb.Conexao();
    QCOMPARE(Linhas(outra, u"SELECT idProduto, CAST(estoque AS DECIMAL(10,2)) FROM produtos_estoque ORDER BY idProduto"_s),
             u"1:7|2:0|3:0"_s);
    QCOMPARE(Linhas(outra, u"SELECT idProduto, idEstoque, CAST(estoque AS DECIMAL(10,2)) FROM estoque_multiplo ORDER BY idEstoqueMultiplo"_s),
             u"1:1:6.5|1:2:1.5|2:1:0"_s);
  }

  // A failed recalculation says so and leaves the stock as it was.
  void recalculoFalha_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::newRow("tabela ausente") << u"tabela"_s;
    QTest::newRow("conexão perdida") << u"perdida"_s;
  }
  void recalculoFalha()
  {
    QFETCH(QString, caso);
    QSqlDatabase &c = f.Con();
    QSqlDatabase &outra = f.fDb.Conexao();
    Executar(c, u"SET @exec_trigger = 0"_s);
    QVERIFY(Executar(c, u"INSERT IGNORE INTO produtos (idProduto, nome, status, tpManufatura) VALUES (1, 'VENDIDO', 'A', 'T')"_s));
    Executar(c, u"DELETE FROM produtos_estoque"_s);
    QVERIFY(Executar(c, u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (1, 999)"_s));
    Executar(c, u"SET @exec_trigger = NULL"_s);
    Confirmar(c);
    if (caso == u"tabela")
      QVERIFY(Executar(outra, u"RENAME TABLE itens_composicao TO itens_composicao_fora"_s));
    else
      QVERIFY(Executar(outra, u"KILL "_s + f.Valor(u"SELECT CONNECTION_ID()"_s)));
    QString erro;
    try {
      RecalcularEstoque(c);
    } catch (const Exception &e) {
      erro = e.Message();
    }
    if (caso == u"tabela")
      QVERIFY(Executar(outra, u"RENAME TABLE itens_composicao_fora TO itens_composicao"_s));
    QVERIFY2(erro.startsWith(u"Erro ao executar Recalculo\r"_s), qPrintable(erro));
    QVERIFY(erro.size() > 27);
    if (!c.isOpen())
      f.DM().AbrirConexao();
    QCOMPARE(Linhas(outra, u"SELECT CAST(estoque AS DECIMAL(10,2)) FROM produtos_estoque"_s), u"999"_s);
  }
};
VZ_TEST(TestAcoesSuporte)

#include "tst_ConfiguracoesSuporte.moc"
