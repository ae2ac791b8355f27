/*
 * Runs the CNPJ and CPF lookups against a fake web service and a scripted captcha query, then
 * checks the record they return and the row the people form fills. At start-up the fake server's
 * base address goes into the installation ini and the internet probe is tied to a flag, so a test
 * decides what the lookup meets. A test registers a reply for a number, starts the lookup directly
 * or through the form, and then reads the requests the server recorded. Replies, recorded
 * requests, flag and captcha provider are shared state, which init resets before each test.
 */
#include "ApoioPessoas.h"
#include "FakeCnpjServer.h"
#include "FakesPessoas.h"
#include "foundation/Configuracoes.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "registers/ConsultaCnpj.h"
#include "registers/screens/UfrmConsultaCPF.h"
#include "registers/screens/UfrmConsultaCnpj.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

using namespace apoiopessoas;
using namespace Qt::StringLiterals;
using vztest::TestDb;

namespace {

// Builds the service's reply in lower case, so that the lookup's upper-casing shows in the
// results. A non-empty trocar is replaced by por: passing the "porte" pair with an empty por
// removes that key, and passing "numero":"12b" with "numero":12 turns a text into a JSON number.
QByteArray JsonEmpresa(const QByteArray &uf, const QByteArray &municipio, const QByteArray &trocar = {}, const QByteArray &por = {})
{
  // The literals break inside the quotes of uf and municipio, so callers pass bare text such as
  // sp, without quotes. The abertura value "sem data" is deliberately no date.
  QByteArray j = R"({"status":"OK","situacao":"ativa","data_situacao":"03/11/2005","tipo":"matriz","porte":"demais",)"
                 R"("capital_social":"1500000.50","nome":"padaria são joão ltda","fantasia":"pão quente","uf":")" +
                 uf + R"(","municipio":")" + municipio +
                 R"(","bairro":"centro","logradouro":"rua das flores","numero":"12b","complemento":"sala 1",)"
                 R"("cep":"01.001-000","telefone":"(11) 3333-4444","email":"contato@padaria.com.br","abertura":"sem data",)"
                 R"("natureza_juridica":"206-2","motivo_situacao":"","situacao_especial":"","data_situacao_especial":""})";
  if (!trocar.isEmpty())
    j.replace(trocar, por);
  return j;
}

// Answers the modal dialog that comes up next, from the event loop.
void ResponderModal(std::function<bool(QWidget *)> acao)
{
  // The timer lives on the heap because it must outlast this function: the caller arms it first
  // and then starts the lookup, whose modal dialog runs the event loop that delivers the ticks.
  // While acao returns false it is called again on a later tick, so a script must return true once
  // it has closed the dialog.
  auto *vez = new QTimer;
  vez->setInterval(10);
  QObject::connect(vez, &QTimer::timeout, [vez, acao] {
    // Ticks that come before a dialog is up and visible do nothing, which is why a script can be
    // armed early.
    QWidget *m = QApplication::activeModalWidget();
    if (!m || !m->isVisible())
      return;
    if (acao(m)) {
      vez->stop();
      // Deleted later, not at once, because this code still runs inside the timer's own timeout
      // signal.
      vez->deleteLater();
    }
  });
  vez->start();
}

// Keeps events flowing for the given time, to prove that something does not happen. With a plain
// sleep, timers and network replies would stand still and a check for "no request" would pass for
// the wrong reason.
void Esperar(int ms)
{
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// The CNPJ and CPF lookups: the web service's replies as the lookup reads them, the city code, the
// captcha flows, and what the people form does with them.
class TestPessoasCnpj : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // A second connection, apart from the one the screens use, for seeding rows and changing
  // settings.
  QSqlDatabase fOutra;
  FakeCnpjServer fServidor;
  // Read by the probe at the moment of a lookup, so a test goes offline by assigning false before
  // it calls GetDados.
  bool fOnline = true;

  TDataSet *Pessoas() { return fTelas.DM().zqPessoas; }
  void Responder(const QByteArray &cnpj, int status, const QByteArray &motivo, const QByteArray &corpo, bool parado = false)
  {
    fServidor.respostas.insert(cnpj, {status, motivo, corpo, parado});
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    TIniFile ini(ArquivoInstalacao());
    // The lookup finds its server through these ini entries, so they must be written before the
    // first test runs. TempoLimite is kept small so that the stalled replies end quickly.
    ini.WriteString(u"ConsultaCnpj"_s, u"Endereco"_s, fServidor.Base());
    ini.WriteString(u"ConsultaCnpj"_s, u"TempoLimite"_s, u"400"_s);
    ini.Gravar();
    DefinirSondaInternet([this] { return fOnline; });
  }
  void cleanupTestCase()
  {
    // The probe's lambda holds this object's address, so it is taken out before the object goes
    // away.
    DefinirSondaInternet({});
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    SemearPessoas(fOutra);
    // Starting from an empty list lets the tests compare the number of requests with exact values.
    fServidor.pedidos.clear();
    fServidor.respostas.clear();
    fOnline = true;
    // With a provider set, a 429 reply opens the captcha dialog instead of returning its message.
    // One left over from another test would make the "429" row wait on a dialog nobody answers.
    DefinirProvedorCaptcha(nullptr);
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    // The window goes first, while the data set its controls show is still open. The data set
    // outlives the test, so it is closed here for the next one to open afresh.
    fTelas.FecharJanela();
    Pessoas()->Close();
    // Qt Test calls cleanup after a failed test too, so provider and dialog script are removed
    // even when a comparison returned early.
    DefinirProvedorCaptcha(nullptr);
    DialogosRoteiro::Desinstalar();
  }

  // Each row is one server reply with the outcome the lookup must make of it. In the rows with an
  // error the city code stays empty.
  void respostasDoServico_data()
  {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("motivo");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("parado");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem"); // "*" : the reply's body
    QTest::addColumn<QString>("codCidade");
    QTest::newRow("dados") << 200 << QByteArray("OK") << JsonEmpresa("sp", "são paulo") << false << true << false << "*" << "3550308";
    // The same city name exists in two states, so the code can be right only if the search also
    // uses the state: "vila nova" with mg gives 3100001.
    QTest::newRow("nome em duas UFs") << 200 << QByteArray("OK") << JsonEmpresa("mg", "vila nova") << false << true << false << "*"
                                      << "3100001";
    // An apostrophe would end a quoted SQL text early; finding 3547809 shows that the name reached
    // the city search whole.
    QTest::newRow("cidade com apóstrofo") << 200 << QByteArray("OK") << JsonEmpresa("sp", "santa bárbara d'oeste") << false << true
                                          << false << "*" << "3547809";
    // The reply itself is good here. The lookup still fails as a whole, because a company without
    // a city code is not accepted, and the message shows the name already in capitals.
    QTest::newRow("cidade desconhecida") << 200 << QByteArray("OK") << JsonEmpresa("sp", "cidade nenhuma") << false << true << true
                                         << "Não foi possivel obter o código da cidade CIDADE NENHUMA - SP" << "";
    // HTTP 200 alone does not mean success: the status inside the body decides, and its message is
    // passed on.
    QTest::newRow("ERROR do serviço") << 200 << QByteArray("OK") << QByteArray(R"({"status":"ERROR","message":"CNPJ rejeitado"})")
                                      << false << true << true << "CNPJ rejeitado" << "";
    QTest::newRow("429") << 429 << QByteArray("Too Many Requests") << QByteArray("{}") << false << true << true
                         << "Muitos pedidos simultaneos. Por favor tente novamente em um minuto." << "";
    // Unlike 429, which has a text of its own, this status hands on the reason phrase the server
    // sent.
    QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << QByteArray("{}") << false << true << true
                         << "Internal Server Error" << "";
    QTest::newRow("não JSON") << 200 << QByteArray("OK") << QByteArray("<html>manutenção</html>") << false << true << true
                              << "<html>manutenção</html>" << "";
    // The key is cut out together with its trailing comma, so the body stays valid JSON and fails
    // for the absent field, not for its syntax.
    QTest::newRow("chave ausente") << 200 << QByteArray("OK") << JsonEmpresa("sp", "são paulo", R"("porte":"demais",)", "") << false
                                   << true << true << "Campo \"porte\" ausente na resposta da consulta de CNPJ." << "";
    QTest::newRow("valor não texto") << 200 << QByteArray("OK") << JsonEmpresa("sp", "são paulo", R"("numero":"12b")", R"("numero":12)")
                                     << false << true << true << "Campo \"numero\" da resposta da consulta de CNPJ não é um texto."
                                     << "";
    // The server does get this request, so one is still counted; it is the answer that does not
    // come through.
    QTest::newRow("resposta parada") << 200 << QByteArray("OK") << QByteArray() << true << true << true
                                     << "Não foi possível realizar a consulta do CNPJ" << "";
    // The registered reply would succeed, so the failure can only come from the probe, and no
    // request may reach the server.
    QTest::newRow("sem internet") << 200 << QByteArray("OK") << JsonEmpresa("sp", "são paulo") << false << false << true
                                  << "Sem internet" << "";
  }
  void respostasDoServico()
  {
    QFETCH(int, status);
    QFETCH(QByteArray, motivo);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, parado);
    QFETCH(bool, online);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(QString, codCidade);
    Responder("11222333000181", status, motivo, corpo, parado);
    fOnline = online;
    TConsultaCNPJ consulta(fTelas.DM().FDConnection());
    // Spaces and punctuation are given on purpose: " 11.222.333/0001-81 " must become
    // 11222333000181, both in the request path and in the returned record.
    consulta.SetCNPJ(u" 11.222.333/0001-81 "_s);
    TReturnConsultaCnpj r;
    consulta.GetDados(r);
    QCOMPARE(r.HasError, erro);
    // On success the message carries the raw body, decoded as UTF-8, which the table marks with
    // "*".
    QCOMPARE(r.Mensage, mensagem == u"*"_s ? QString::fromUtf8(corpo) : mensagem);
    QCOMPARE(r.Status, erro ? TStatusConsulta::SemDados : TStatusConsulta::OK);
    QCOMPARE(r.Value.CodCidade, codCidade);
    // Exactly one request when online, so a failed lookup is not quietly repeated.
    QCOMPARE(fServidor.pedidos.size(), online ? 1 : 0);
    // With no request recorded there is nothing to inspect, and first() needs a non-empty list.
    if (!online)
      return;
    const FakeCnpjServer::Pedido &p = fServidor.pedidos.first();
    QCOMPARE(p.caminho, QByteArray("/v1/cnpj/11222333000181"));
    QCOMPARE(p.cabecalhos.value("accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
    QCOMPARE(p.cabecalhos.value("accept-charset"), QByteArray("UTF-8, *;q=0.8"));
    QCOMPARE(p.cabecalhos.value("content-type"), QByteArray("application/json"));
    QCOMPARE(p.cabecalhos.value("cache-control"), QByteArray("no-cache"));
    QCOMPARE(p.cabecalhos.value("pragma"), QByteArray("no-cache"));
    if (erro)
      return;
    // Upper case in the pt-BR way, the number as received, dates read or left empty.
    QCOMPARE(r.Value.RazaoSocial, u"PADARIA SÃO JOÃO LTDA"_s);
    QCOMPARE(r.Value.NomeFantasia, u"PÃO QUENTE"_s);
    QCOMPARE(r.Value.Numero, u"12b"_s);
    QCOMPARE(r.Value.Email, u"CONTATO@PADARIA.COM.BR"_s);
    // Read day first: "03/11/2005" is the third of November.
    QCOMPARE(r.Value.DataSituacao, QDate(2005, 11, 3));
    // The unreadable "sem data" becomes a null date and does not make the lookup fail.
    QVERIFY(r.Value.Abertura.isNull());
    QCOMPARE(r.Value.CapitalSocial, Currency::Parse(u"1500000.50"_s));
    QCOMPARE(r.Value.Cnpj, u"11222333000181"_s);
    // The reply has no country field, so this value is supplied by the lookup itself.
    QCOMPARE(r.Value.CodPais, u"1058"_s);
  }

  // Leaving the number of a new company starts the lookup, which fills the row; a named company
  // starts none; "Atualizar Dados Cadastrais" asks before overwriting.
  void fichaConsultaCnpj()
  {
    Responder("11222333000181", 200, "OK", JsonEmpresa("sp", "são paulo"));
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchPessoas *ficha = FichaPessoas(fTelas);
    QVERIFY(ficha);
    ficha->dbeCPFCNPJ->setFocus();
    QTest::keyClicks(ficha->dbeCPFCNPJ, u"11222333000181"_s);
    ficha->dbeRGIE->setFocus();
    // The lookup runs from the event loop after the focus has moved, so the test keeps processing
    // events until the name arrives. The fields checked below are filled by the same lookup.
    QTRY_COMPARE(Pessoas()->FieldByName(u"razaoSocial"_s).AsString(), u"PADARIA SÃO JOÃO LTDA"_s);
    QCOMPARE(fServidor.pedidos.size(), 1);
    QCOMPARE(Pessoas()->FieldByName(u"codCidade"_s).AsString(), u"3550308"_s);
    // The form's row holds digits only: "(11) 3333-4444" is stored as 1133334444, and "01.001-000"
    // as 01001000.
    QCOMPARE(Pessoas()->FieldByName(u"tel"_s).AsString(), u"1133334444"_s);
    QCOMPARE(Pessoas()->FieldByName(u"cep"_s).AsString(), u"01001000"_s);
    QCOMPARE(Pessoas()->FieldByName(u"numero"_s).AsString(), u"12b"_s);
    QCOMPARE(ficha->dbeCidade->text(), u"SÃO PAULO"_s);
    fTelas.Foto(u"pessoas_ficha_cnpj"_s);
    // The number the service gave has a letter: with the SPED rule on the save refuses it.
    op->Limpar();
    // Without a ticked kind the save would stop earlier, at the check for a group of people, and
    // never reach the number.
    ficha->dbcbCliente->click();
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"O campo número NÃO deve conter letras."_s);
    ficha->BtnCancel->click();
    ApoioTelas::Processar();

    // A named company: leaving the field starts nothing.
    Pessoas()->Locate(u"idPessoa"_s, 1);
    // The reply is registered although no request is expected yet; the update confirmed further
    // down uses it.
    Responder("11444777000161", 200, "OK", JsonEmpresa("sp", "são paulo"));
    fServidor.pedidos.clear();
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    ficha = FichaPessoas(fTelas);
    ficha->dbeCPFCNPJ->setFocus();
    ficha->dbeRGIE->setFocus();
    // Long enough for a lookup started by leaving the field to reach the server, if there were
    // one.
    Esperar(250);
    QVERIFY(fServidor.pedidos.isEmpty());
    op->Limpar();
    op->Responder(IDNO);
    ficha->btnAtualizarDados->click();
    Esperar(250);
    QCOMPARE(op->Ultima().texto, u"Deseja atualizar os dados cadastrais de CLIENTE EMPRESA?"_s);
    QCOMPARE(op->Ultima().estilo, MB_YESNO | MB_ICONQUESTION);
    QVERIFY(fServidor.pedidos.isEmpty());
    op->Responder(IDYES);
    ficha->btnAtualizarDados->click();
    QTRY_COMPARE(Pessoas()->FieldByName(u"razaoSocial"_s).AsString(), u"PADARIA SÃO JOÃO LTDA"_s);
    QCOMPARE(fServidor.pedidos.size(), 1);
  }

  // A failed lookup shows its message, focuses the registration and leaves the row as it was.
  void fichaConsultaFalha()
  {
    Responder("11222333000181", 200, "OK", QByteArray(), true);
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchPessoas *ficha = FichaPessoas(fTelas);
    // The number goes straight into the data set, so no field is left and only the button can
    // start the lookup.
    PreencherPessoa(*Pessoas(), {{u"cpfCnpj"_s, u"11222333000181"_s}});
    ficha->btnAtualizarDados->click();
    // The box comes up only after the lookup has given up on the stalled reply, hence the wait.
    QTRY_COMPARE(op->Chamadas().size(), 1);
    QCOMPARE(op->Ultima().texto, u"Não foi possível realizar a consulta do CNPJ"_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONERROR));
    QCOMPARE(Foco(), u"dbeRGIE"_s);
    QVERIFY(Pessoas()->FieldByName(u"razaoSocial"_s).IsNull());
    // A person of the other type is refused at once.
    PreencherPessoa(*Pessoas(), {{u"tipo"_s, u"F"_s}});
    // The comparison that follows does not wait, because the refusal is shown within the click
    // itself.
    ficha->btnAtualizarDados->click();
    QCOMPARE(op->Ultima().texto, u"Recurso disponível apenas para Pessoas juridicas"_s);
  }

  // The service has too many requests: with a captcha query the dialog collects the data; a wrong
  // captcha keeps it open.
  void consultaPorCaptcha()
  {
    // The 429 status is what leads from the web service to the captcha dialog.
    Responder("11222333000181", 429, "Too Many Requests", "{}");
    auto provedor = std::make_shared<FakeCaptchaProvider>();
    provedor->empresa.RazaoSocial = u"Padaria Captcha"_s;
    provedor->empresa.Cidade = u"VILA NOVA"_s;
    provedor->empresa.UF = u"MG"_s;
    provedor->empresa.Numero = u"7"_s;
    provedor->empresa.Abertura = QDate(2001, 2, 3);
    DefinirProvedorCaptcha(provedor);
    DialogosRoteiro::Guarda op;
    int passo = 0;
    // The script may capture local variables by reference, because GetDados does not return until
    // the dialog has closed.
    ResponderModal([&](QWidget *m) {
      auto *dlg = qobject_cast<TfrmConsultaCnpj *>(m);
      // The captcha image has to be there before an answer makes sense; until then the script asks
      // for another tick.
      if (!dlg || dlg->imgCaptcha->pixmap().isNull())
        return false;
      if (passo++ == 0) {
        dlg->grab().save(QDir(vztest::ArtifactDir()).filePath(u"pessoas_captcha_cnpj.png"_s));
        dlg->edtCaptcha->setText(u"ERRADO"_s);
        QTest::keyClick(dlg->edtCaptcha, Qt::Key_Return);
        // False keeps the timer running, so that the next tick finds the same dialog still open
        // and gives the right captcha.
        return false;
      }
      dlg->edtCaptcha->setText(provedor->captchaCerto);
      dlg->btnSalvar->click();
      return true;
    });
    TConsultaCNPJ consulta(fTelas.DM().FDConnection());
    consulta.SetCNPJ(u"11222333000181"_s);
    TReturnConsultaCnpj r;
    consulta.GetDados(r);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(r.Status, TStatusConsulta::OK);
    QCOMPARE(r.Mensage, QString());
    QCOMPARE(op->Ultima().texto, u"É necessário digitar o captcha."_s);
    // The fake records number and captcha for each query. The two entries, in this order, show
    // that the wrong try reached the provider and that the second one went through the same
    // dialog.
    QCOMPARE(provedor->consultas, (QStringList{u"11222333000181:ERRADO"_s, u"11222333000181:XK7P"_s}));
    // As the query gave it: not upper-cased, no capital, no status dates.
    QCOMPARE(r.Value.RazaoSocial, u"Padaria Captcha"_s);
    // The captcha path searches the city code as well: VILA NOVA with MG gives 3100001.
    QCOMPARE(r.Value.CodCidade, u"3100001"_s);
    QCOMPARE(r.Value.Abertura, QDate(2001, 2, 3));
    QVERIFY(r.Value.DataSituacao.isNull());
    QCOMPARE(r.Value.CapitalSocial, Currency());
    QVERIFY(r.Value.Cnpj.isEmpty());

    // Cancelled: "Consulta cancelada".
    ResponderModal([](QWidget *m) {
      auto *dlg = qobject_cast<TfrmConsultaCnpj *>(m);
      if (!dlg)
        return false;
      dlg->btnSair->click();
      return true;
    });
    // The 429 reply and the provider are still in place, so a new dialog opens. The same r is
    // passed again and must change from success to error.
    consulta.GetDados(r);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, u"Consulta cancelada"_s);
  }

  // The CPF lookup runs on leaving the number only with "UsarBuscaCpf"; without a captcha query it
  // says it is unavailable.
  void consultaCpf()
  {
    SetConfig(u"InfoGeral"_s, u"UsarBuscaCpf"_s, true, fOutra, true);
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchPessoas *ficha = FichaPessoas(fTelas);
    // A new row starts as a company, so the type is changed before the number is typed; the field
    // then takes the 11 digits of a CPF.
    PreencherPessoa(*Pessoas(), {{u"tipo"_s, u"F"_s}});
    ficha->dbeCPFCNPJ->setFocus();
    QTest::keyClicks(ficha->dbeCPFCNPJ, u"52998224725"_s);
    ficha->dbeRGIE->setFocus();
    QTRY_COMPARE(op->Chamadas().size(), 1);
    QCOMPARE(op->Ultima().texto, u"Consulta de CPF indisponível."_s);
    QVERIFY(Pessoas()->FieldByName(u"razaoSocial"_s).IsNull());

    auto provedor = std::make_shared<FakeCaptchaProvider>();
    provedor->pessoa.Nome = u"MARIA DA SILVA"_s;
    provedor->pessoa.DataNascimento = u"15/04/1980"_s;
    DefinirProvedorCaptcha(provedor);
    QString arquivoCaptcha;
    int passo = 0;
    ResponderModal([&](QWidget *m) {
      auto *dlg = qobject_cast<TfrmConsultaCPF *>(m);
      if (!dlg || dlg->imgCaptcha->pixmap().isNull())
        return false;
      // On the first tick both boxes are empty. The message this brings is the second one
      // recorded, after the "indisponível" one, so it is checked at index 1.
      if (passo++ == 0) {
        // Nothing typed: the birth date is asked for first.
        dlg->btnConsultar->click();
        return false;
      }
      dlg->edtDataNascimento->setText(u"15/04/1980"_s);
      dlg->edtCaptcha->setText(provedor->captchaCerto);
      dlg->grab().save(QDir(vztest::ArtifactDir()).filePath(u"pessoas_captcha_cpf.png"_s));
      // Copied while the dialog still exists; the path is checked after it has closed.
      arquivoCaptcha = dlg->ArquivoCaptcha();
      dlg->btnConsultar->click();
      return true;
    });
    // Entering and leaving the field again starts a second lookup, which is possible because the
    // first one left the name empty.
    ficha->dbeCPFCNPJ->setFocus();
    ficha->dbeRGIE->setFocus();
    QTRY_COMPARE(Pessoas()->FieldByName(u"razaoSocial"_s).AsString(), u"MARIA DA SILVA"_s);
    QCOMPARE(op->Chamadas().at(1).texto, u"É necessario digitar a data de nascimento para fazer a consulta."_s);
    QCOMPARE(Pessoas()->FieldByName(u"nomeFantasia"_s).AsString(), u"MARIA DA SILVA"_s);
    QCOMPARE(Pessoas()->FieldByName(u"dtNascimento"_s).AsDateTime().date(), QDate(1980, 4, 15));
    // A single entry, made of number, birth date and captcha: the try with empty boxes never
    // reached the provider.
    QCOMPARE(provedor->consultas, QStringList{u"52998224725:15/04/1980:XK7P"_s});
    // The captcha image never lands beside the program.
    QVERIFY(!arquivoCaptcha.startsWith(QDir(qEnvironmentVariable("VZ_HOME")).absolutePath()));
    QVERIFY(!QFile::exists(QDir(qEnvironmentVariable("VZ_HOME")).filePath(u"captch.png"_s)));
  }
};
VZ_TEST(TestPessoasCnpj)

#include "tst_PessoasCnpj.moc"
