/*
 * Tests that a person record is filled correctly from the database, and that a table's service fee
 * and total follow from its items, its attendant and one setting. The person tests share two
 * connections opened once per class: one commits the rows and later kills the session of the
 * other, through which the records are loaded. The fee tests use a single connection, build the
 * table in memory and change only the setting in the database. Both classes prepare their own
 * schema first, so neither relies on rows left by the other.
 */
#include "foundation/Configuracoes.h"
#include "platform/db/EventosConexao.h"
#include "data/qmc/DtoQmc.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Amounts are built from and compared as text, so the expected strings carry no trailing zeros: a
// stored 7.50 reads back as "7.5".
Currency MoedaPessoa(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }
QString TextoPessoa(Currency c) { return c.ToString(); }

} // namespace

// A person loaded by id or tax number, with city, accountant, manager and route joined; the
// record only reads.
class TestPessoaQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    // Written and committed by another station.
    QVERIFY(Executar(fOutra, u"INSERT INTO cidades (codCidade, cidade, uf) VALUES ('4106902', 'Curitiba', 'PR')"_s));
    // Person 10, inserted last, points to route 5, accountant 90 and manager 91. The amounts 7.50,
    // 12.5, 3.25 and 10 all differ, so a value taken from the wrong joined row fails the
    // comparison.
    QVERIFY(Executar(fOutra, u"INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (5, 'Centro', 7.50)"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO pessoas (idPessoa, razaoSocial, vRepasse) VALUES (90, 'Contábil D''Ávila', 12.5)"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO pessoas (idPessoa, razaoSocial, comissaoGerente) VALUES (91, 'Gerente', 3.25)"_s));
    QVERIFY(Executar(fOutra,
                     u"INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, logradouro, numero, bairro, codCidade,"
                     " idRota, idContador, idGerente, comissaoVenda, email, dtNascimento, tel, tpCliente)"
                     " VALUES (10, 'Ana Souza', '12345678909', 'Rua XV', '100', '', '4106902', 5, 90, 91, 10,"
                     " 'ana@exemplo.com', '1990-05-17', '4133334444', 'S')"_s));
    // Until this commit the rows are not visible to fCon, which does the loading.
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    // Each connection is closed only if it was opened, since initTestCase may stop before reaching
    // AbrirConexao.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void carregaPorIdComOsJuntados()
  {
    TPessoaDto p(fCon);
    // Setting the id is what runs the load; no other call comes before the fields are read.
    p.SetIdpessoa(10);
    QCOMPARE(p.Idpessoa(), 10);
    QCOMPARE(p.Razaosocial(), u"Ana Souza"_s);
    QCOMPARE(p.Cidade(), u"Curitiba"_s);
    QCOMPARE(p.Uf(), u"PR"_s);
    QCOMPARE(p.NomeContador(), u"Contábil D'Ávila"_s);
    QCOMPARE(TextoPessoa(p.VRepasse()), u"12.5"_s);
    QCOMPARE(p.Idgerente(), 91);
    QCOMPARE(TextoPessoa(p.Comissaogerente()), u"3.25"_s);
    QCOMPARE(p.Nomerota(), u"Centro"_s);
    QCOMPARE(TextoPessoa(p.Taxarota()), u"7.5"_s);
    QCOMPARE(TextoPessoa(p.Comissaovenda()), u"10"_s);
    QCOMPARE(p.Dtnascimento(), QDate(1990, 5, 17));
    QCOMPARE(p.Tpcliente(), u"S"_s);
    // the district is empty: street, number and city
    QCOMPARE(p.GetEndereco(), u"Rua XV, 100, Curitiba"_s);
    // Ends the transaction the reads may have opened, so the next test does not start inside it on
    // the shared connection.
    fCon.rollback();
  }

  void idDesconhecidoOuZeroDeixaRegistroVazio_data()
  {
    QTest::addColumn<int>("id");
    QTest::newRow("sem pessoa") << 777;
    QTest::newRow("zero") << 0;
    QTest::newRow("negativo") << -1;
  }
  void idDesconhecidoOuZeroDeixaRegistroVazio()
  {
    QFETCH(int, id);
    TPessoaDto p(fCon);
    // Person 10 is loaded first so that the second id has something to clear; on a new record the
    // blank fields would prove nothing.
    p.SetIdpessoa(10);
    p.SetIdpessoa(id);
    // The id falls back to 0 even for 777 and -1: the record does not keep an id that matched
    // nobody.
    QCOMPARE(p.Idpessoa(), 0);
    QCOMPARE(p.Razaosocial(), QString());
    QCOMPARE(TextoPessoa(p.Taxarota()), u"0"_s);
    QCOMPARE(p.Dtnascimento(), DataZero());
    // Clearing the fields must leave the connection in place, or the record could not load again.
    QCOMPARE(p.Conector().connectionName(), fCon.connectionName());
    fCon.rollback();
  }

  void forceIdMudaSoOId()
  {
    TPessoaDto p(fCon);
    p.SetRazaosocial(u"Sem carga"_s);
    p.ForceId(10);
    QCOMPARE(p.Idpessoa(), 10);
    QCOMPARE(p.Razaosocial(), u"Sem carga"_s);
    // Person 10 exists with a city, so an empty city shows that ForceId ran no load.
    QCOMPARE(p.Cidade(), QString());
  }

  void endereco_data()
  {
    QTest::addColumn<QString>("logradouro");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("bairro");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("linha");
    QTest::newRow("completo") << "Rua A" << "1" << "Centro" << "Lapa" << "Rua A, 1, Centro, Lapa";
    // The comma goes before each non-empty part after the street, whether or not there is a
    // street: "12" alone gives ", 12", while an empty district or city adds nothing.
    QTest::newRow("sem rua") << "" << "12" << "" << "" << ", 12";
    QTest::newRow("só rua") << "Rua B" << "" << "" << "" << "Rua B";
  }
  void endereco()
  {
    QFETCH(QString, logradouro);
    QFETCH(QString, numero);
    QFETCH(QString, bairro);
    QFETCH(QString, cidade);
    QFETCH(QString, linha);
    // An invalid connection is enough here, because the address is put together from the record's
    // own fields.
    TPessoaDto p{QSqlDatabase()};
    p.SetLogradouro(logradouro);
    p.SetNumero(numero);
    p.SetBairro(bairro);
    p.SetCidade(cidade);
    QCOMPARE(p.GetEndereco(), linha);
  }

  void consultaCNPJ_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("achou");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("só espaços") << "  " << false << "CNPJ não informado.";
    QTest::newRow("sem cliente") << "00000000000" << false << "Cliente não encontrado.";
    // the value goes to the server as it is, never into the statement
    QTest::newRow("aspas") << "1' OR '1'='1" << false << "Cliente não encontrado.";
    QTest::newRow("cliente") << "12345678909" << true << "";
  }
  void consultaCNPJ()
  {
    QFETCH(QString, valor);
    QFETCH(bool, achou);
    QFETCH(QString, mensagem);
    TPessoaDto p(fCon);
    p.SetRazaosocial(u"Antes"_s);
    p.SetEmail(u"ja@tinha.com"_s);
    const TReturnBoolean r = p.ConsultaCNPJ(valor);
    QCOMPARE(r.HasError, !achou);
    QCOMPARE(r.Value, achou);
    QCOMPARE(r.Mensage, mensagem);
    // A failed lookup leaves the old name, unlike SetIdpessoa, which blanks the record when the id
    // is unknown.
    QCOMPARE(p.Razaosocial(), achou ? u"Ana Souza"_s : u"Antes"_s);
    // an e-mail already in the record stays
    QCOMPARE(p.Email(), u"ja@tinha.com"_s);
    if (achou) {
      // A single space counts as no e-mail, so this second lookup fills it from the database.
      p.SetEmail(u" "_s);
      QVERIFY(!p.ConsultaCNPJ(valor).HasError);
      QCOMPARE(p.Email(), u"ana@exemplo.com"_s);
    }
    fCon.rollback();
  }

  void conexaoPerdidaChegaAoChamador()
  {
    // The session id has to be read through fCon itself, as it names the session that fOutra then
    // kills.
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    TPessoaDto p(fCon);
    p.SetRazaosocial(u"Antes"_s);
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, p.SetIdpessoa(10));
    // The failed load threw before touching the fields, so the caller still has the earlier data.
    QCOMPARE(p.Razaosocial(), u"Antes"_s);
    // the session was reopened: the next load works
    p.SetIdpessoa(10);
    QCOMPARE(p.Razaosocial(), u"Ana Souza"_s);
    fCon.rollback();
  }
};

VZ_TEST(TestPessoaQmc)

// The service fee of a table or card: the attendant's sale commission over the fee-bearing items,
// by the setting "VRZM"/"CalcularTaxaServico".
class TestTaxaServicoQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // Builds a table worth 107.35 with a 10% commission. Only the 87.35 item bears the fee, giving
  // 8.735; if the 20 item were counted too, the fee would be 10.735.
  std::shared_ptr<TMesaDto> Mesa()
  {
    auto m = std::make_shared<TMesaDto>(fCon);
    m->SetTipo(tpMesa);
    m->Atendente().SetComissaovenda(MoedaPessoa("10"));
    auto a = std::make_shared<TItemDto>();
    a->SetQuantidade(MoedaPessoa("1"));
    a->SetValorUn(MoedaPessoa("87.35"));
    auto semTaxa = std::make_shared<TItemDto>();
    semTaxa->SetQuantidade(MoedaPessoa("1"));
    semTaxa->SetValorUn(MoedaPessoa("20"));
    semTaxa->SetCobrarTaxaServico(false);
    auto l = std::make_unique<TListaItensDto>();
    l->Add(a);
    l->Add(semTaxa);
    // The table takes ownership of the list here, so the items have to be added before this call.
    m->SetItens(std::move(l));
    return m;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void taxa_data()
  {
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("taxa");
    // An empty config means no setting is stored, which charges nothing, just like "1"; "0" and
    // "2" both charge the full fee.
    QTest::newRow("sem configuração") << "" << "0";
    QTest::newRow("0 Sim") << "0" << "8.735";
    QTest::newRow("1 Não") << "1" << "0";
    QTest::newRow("2 Opcional") << "2" << "8.735";
  }
  void taxa()
  {
    QFETCH(QString, config);
    QFETCH(QString, taxa);
    // Gives each row a known start, even if an earlier one left at a failed check without reaching
    // the rollback.
    QVERIFY(Executar(fCon, u"DELETE FROM configuracoes WHERE grupo = 'VRZM' AND chave = 'CALCULARTAXASERVICO'"_s));
    if (!config.isEmpty())
      SetConfig(u"VRZM"_s, u"CalcularTaxaServico"_s, config, fCon, false);
    const auto mesa = Mesa();
    QCOMPARE(TextoPessoa(mesa->GetTaxaServico()), taxa);
    // With true the total includes the fee: 107.35 + 8.735 = 116.085, not rounded to cents.
    QCOMPARE(TextoPessoa(mesa->GetTotal(true)), TextoPessoa(MoedaPessoa("107.35") + Currency::Parse(taxa)));
    // a card follows the same rule; a room pays no fee
    mesa->SetTipo(tpCartao);
    QCOMPARE(TextoPessoa(mesa->GetTaxaServico()), taxa);
    // Only the type changes on the same object, so the fee must be worked out again on each call.
    mesa->SetTipo(tpQuarto);
    QCOMPARE(TextoPessoa(mesa->GetTaxaServico()), u"0"_s);
    fCon.rollback();
  }
};

VZ_TEST(TestTaxaServicoQmc)

#include "tst_PessoaQmc.moc"
