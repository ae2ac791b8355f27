/*
 * Tests the address lookup by postal code on the person form, and its country and city lists. A
 * fake service returns three fixed addresses and records each request, so the tests can tell when
 * nothing was sent. The account is read from the installation file, which is rewritten before each
 * test and blanked where a test needs no account. The form edits a dataset shared through the data
 * module: results are read from there, and it is closed after the window so that the next test
 * starts afresh.
 */
#include "ApoioPessoas.h"
#include "FakesPessoas.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "registers/ConsultaCep.h"
#include "support/ApoioReferencia.h"

#include "foundation/screens/UlstAuxiliar.h"

#include <QFile>
#include <QScopeGuard>
#include <QTimer>

using namespace apoiopessoas;
using namespace Qt::StringLiterals;
using vztest::TestDb;

namespace {

// Answers the next lookup list: types the text and confirms its first row, or closes it.
void EscolherNaLista(const QString &titulo, const QString &texto, bool confirmar)
{
  // Must be called before the click that opens the list: the list is modal and the click does not
  // return until it closes. The timer keeps firing inside the list's own event loop, every 10 ms,
  // until the list is the active window.
  auto *vez = new QTimer;
  vez->setInterval(10);
  QObject::connect(vez, &QTimer::timeout, [=] {
    auto *lista = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
    if (!lista || !lista->isVisible())
      return;
    // Stopped before the list is touched, so that no further tick can act on the same list. It is
    // deleted later because its own signal is still running.
    vez->stop();
    vez->deleteLater();
    QCOMPARE(lista->windowTitle(), titulo);
    lista->SetFiltro(texto, false);
    // Confirms only when the filter left a row. With none the list is closed as if cancelled, and
    // the caller's check on the field reports the miss.
    lista->done(confirmar && lista->zrqAuxiliar->RecordCount() > 0 ? QDialog::Accepted : QDialog::Rejected);
  });
  vez->start();
}

} // namespace

// The address from the postal code: only with the installation's account, the last address with a
// city code wins, nothing sent without a CEP; and the country and city lookup lists.
class TestPessoasCep : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  std::shared_ptr<FakeCepService> fCep;

  TDataSet *Pessoas() { return fTelas.DM().zqPessoas; }
  // Opens the list and clicks its add button, so the returned form is already inserting a new
  // person.
  TfchPessoas *NovaFicha()
  {
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    return FichaPessoas(fTelas);
  }
  // Blanks the values and keeps the keys. Nothing reaches the file before Gravar(). The next
  // init() writes the account back.
  static void SemConta()
  {
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(u"ConsultaCep"_s, u"Usuario"_s, QString());
    ini.WriteString(u"ConsultaCep"_s, u"Senha"_s, QString());
    ini.Gravar();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
  }
  void cleanupTestCase()
  {
    // Lets go of the fake service, which is also held by a shared pointer here, before the screens
    // are torn down.
    DefinirServicoCep(nullptr);
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    SemearPessoas(fOutra);
    // A new fake for each test, so its list of requests starts empty. The middle address has no
    // city code and must be passed over; of the other two the last must win.
    fCep = std::make_shared<FakeCepService>();
    fCep->enderecos = {{u"3550308"_s, u"SAO PAULO"_s, u"SP"_s, u"PRACA DA SE"_s, u"SE"_s},
                       {QString(), u"SEM CODIGO"_s, u"RJ"_s, u"RUA X"_s, u"X"_s},
                       {u"3547809"_s, u"SANTA BÁRBARA D'OESTE"_s, u"SP"_s, u"RUA DO MEIO"_s, u"CENTRO"_s}};
    DefinirServicoCep(fCep);
    GravarContaCep(u"loja"_s, u"s3gredo"_s);
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    // The dataset outlives the window, so an insert left unsaved by a test has to be dropped here.
    Pessoas()->Close();
    DialogosRoteiro::Desinstalar();
  }

  // The password is kept sealed in the installation file and reaches the service in clear.
  void contaDaInstalacao()
  {
    QFile f(ArquivoInstalacao());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("s3gredo"));
    QCOMPARE(LerContaCep().Senha, u"s3gredo"_s);
  }

  // pedido is the recorded request as code:user:password, or empty when the service must not be
  // called. The expected city 3547809 belongs to the third address, not to the first, which also
  // has a code.
  void atualizarEndereco_data()
  {
    QTest::addColumn<QString>("cep");
    QTest::addColumn<bool>("conta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<QString>("codCidade");
    QTest::newRow("duas com código: a última fica") << "13450000" << true << "" << "13450000:loja:s3gredo" << "3547809";
    QTest::newRow("sem CEP") << "" << true << "Por favor, insira um CEP para continuar." << "" << "";
    QTest::newRow("sem conta") << "13450000" << false << "Consulta de CEP não configurada." << "" << "";
  }
  void atualizarEndereco()
  {
    QFETCH(QString, cep);
    QFETCH(bool, conta);
    QFETCH(QString, mensagem);
    QFETCH(QString, pedido);
    QFETCH(QString, codCidade);
    if (!conta)
      SemConta();
    DialogosRoteiro::Guarda op;
    TfchPessoas *ficha = NovaFicha();
    QVERIFY(ficha);
    // The missing postal code is set as null, not as an empty string.
    PreencherPessoa(*Pessoas(), {{u"cep"_s, cep.isEmpty() ? QVariant() : QVariant(cep)}});
    ficha->Button1->click();
    ApoioTelas::Processar();
    QCOMPARE(fCep->pedidos.join(u'|'), pedido);
    QCOMPARE(Pessoas()->FieldByName(u"codCidade"_s).AsString(), codCidade);
    if (mensagem.isEmpty()) {
      QVERIFY(op->Chamadas().isEmpty());
      QCOMPARE(Pessoas()->FieldByName(u"cidade"_s).AsString(), u"SANTA BÁRBARA D'OESTE"_s);
      QCOMPARE(Pessoas()->FieldByName(u"bairro"_s).AsString(), u"CENTRO"_s);
      // The fake addresses carry no country, so 1058, Brazil, is not taken from the reply.
      QCOMPARE(Pessoas()->FieldByName(u"codPais"_s).AsString(), u"1058"_s);
      // The reply has no house number, so the focus must be waiting in that field.
      QCOMPARE(Foco(), u"dbeNumero"_s);
    } else {
      QCOMPARE(op->Ultima().texto, mensagem);
    }
  }

  // Leaving the CEP looks it up silently, only while no city is set and an account exists.
  void saidaDoCepSilenciosa()
  {
    DialogosRoteiro::Guarda op;
    TfchPessoas *ficha = NovaFicha();
    ficha->dbeCEP->setFocus();
    QTest::keyClicks(ficha->dbeCEP, u"13450000"_s);
    ficha->dbeBairro->setFocus();
    // The lookup may finish after the focus has moved, so the check is retried for a while instead
    // of made once.
    QTRY_COMPARE(fCep->pedidos.size(), 1);
    QCOMPARE(Pessoas()->FieldByName(u"codCidade"_s).AsString(), u"3547809"_s);
    // A city is set: no second lookup.
    ficha->dbeCEP->setFocus();
    ficha->dbeBairro->setFocus();
    ApoioTelas::Processar();
    QCOMPARE(fCep->pedidos.size(), 1);
    // Cancelling discards the person with its city, so the next form starts without one and only
    // the missing account can hold back the lookup.
    ficha->BtnCancel->click();
    ApoioTelas::Processar();

    SemConta();
    ficha = NovaFicha();
    ficha->dbeCEP->setFocus();
    QTest::keyClicks(ficha->dbeCEP, u"13450000"_s);
    ficha->dbeBairro->setFocus();
    ApoioTelas::Processar();
    // The count covers both forms: it is still the single request of the first, so the second sent
    // none.
    QCOMPARE(fCep->pedidos.size(), 1);
    QVERIFY(op->Chamadas().isEmpty());
  }

  // On a new installation the city list offers the cities shipped with the program.
  void cidadesDaInstalacao()
  {
    // Adds the program's own city table to the few cities of the fixture, which do not include
    // Fortaleza.
    CarregarReferenciaDoPrograma(fOutra);
    // The other tests pick from the fixture's few cities.
    const auto volta = qScopeGuard([this] {
      // Runs when the test ends, also when a check below fails and returns early, so the extra
      // cities do not reach the other tests.
      Executar(fOutra, u"DELETE FROM cidades WHERE codCidade NOT IN "
                       "('3550308', '3547809', '3100001', '3500001', '9999999')"_s);
      fOutra.commit();
    });
    TfchPessoas *ficha = NovaFicha();
    EscolherNaLista(u"Lista auxiliar de Cidades"_s, u"fortaleza"_s, true);
    // Returns only after the list has closed, so the fields can be read on the next line.
    ficha->dbeCidade->ButtonClick();
    QCOMPARE(Pessoas()->FieldByName(u"codCidade"_s).AsString(), u"2304400"_s);
    QCOMPARE(ficha->dbeUF->text(), u"CE"_s);
    QCOMPARE(ficha->dbeCidade->text(), u"FORTALEZA"_s);
  }

  // A country other than Brazil makes the person foreign; the city list sets city and UF; a list
  // closed without a choice changes nothing.
  void listasDePaisECidade()
  {
    DialogosRoteiro::Guarda op;
    TfchPessoas *ficha = NovaFicha();
    EscolherNaLista(u"Lista auxiliar de Cidades"_s, u"bárbara"_s, true);
    ficha->dbeCidade->ButtonClick();
    QCOMPARE(Pessoas()->FieldByName(u"codCidade"_s).AsString(), u"3547809"_s);
    QCOMPARE(ficha->dbeUF->text(), u"SP"_s);
    // The last argument closes the list without a choice. The city picked before must still be
    // there afterwards.
    EscolherNaLista(u"Lista auxiliar de Paises"_s, u"argentina"_s, false);
    ficha->dbePais->ButtonClick();
    QCOMPARE(Pessoas()->FieldByName(u"codCidade"_s).AsString(), u"3547809"_s);
    EscolherNaLista(u"Lista auxiliar de Paises"_s, u"argentina"_s, true);
    ficha->dbePais->ButtonClick();
    QCOMPARE(Pessoas()->FieldByName(u"codPais"_s).AsString(), u"0639"_s);
    // Choosing Argentina also replaces the city: 3547809 in SP gives way to 9999999, EXTERIOR,
    // with EX as the state.
    QCOMPARE(Pessoas()->FieldByName(u"codCidade"_s).AsString(), u"9999999"_s);
    QCOMPARE(ficha->dbeUF->text(), u"EX"_s);
    QCOMPARE(ficha->dbeCidade->text(), u"EXTERIOR"_s);
    // Saved without CPF/CNPJ and CEP.
    ficha->dbcbCliente->click();
    PreencherPessoa(*Pessoas(), {{u"razaoSocial"_s, u"EMPRESA PORTENHA"_s}, {u"bairro"_s, u"PALERMO"_s},
                                 {u"logradouro"_s, u"CALLE 1"_s}, {u"numero"_s, u"100"_s}});
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    // COALESCE turns a null document into "-", so the expected text shows that the field was
    // stored as null and not as an empty string.
    QCOMPARE(Linhas(fOutra, u"SELECT codPais, codCidade, COALESCE(cpfCnpj, '-') FROM pessoas WHERE razaoSocial = 'EMPRESA PORTENHA'"_s),
             u"0639:9999999:-"_s);
  }
};
VZ_TEST(TestPessoasCep)

#include "tst_PessoasCep.moc"
