/*
 * Drives the people record form as an operator would, and checks its message boxes, focus and tabs
 * and the rows that end up in the database. A test opens the list, gets a new or existing person's
 * form from it, fills fields through the data set or by keystrokes, and presses OK. Results are
 * read over a second connection, which also plays the other station that deletes a row or kills
 * the form's session. The seeded people and the one data set behind the form are shared, so init
 * seeds again before each test and cleanup closes the data set after it.
 */
#include "ApoioPessoas.h"
#include "foundation/Configuracoes.h"
#include "foundation/DireitosTela.h"
#include "registers/ConsultaCnpj.h"

#include <QApplication>
#include <QMainWindow>
#include <QScrollArea>
#include <QStatusBar>
#include <QSqlQuery>
#include <QTabWidget>

using namespace apoiopessoas;
using namespace Qt::StringLiterals;
using vztest::TestDb;

// The people record form: the save checks in their order with their texts, icons and focus, the
// balance, the kinds' tabs, the person type's mask, and saving against a second station and a
// lost connection.
class TestPessoasFicha : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TDataSet *Pessoas() { return fTelas.DM().zqPessoas; }
  // Reads through the second connection, so it sees what was really saved and not the form's
  // pending row. The columns of a row come back joined by a colon, as in 3550308:SP.
  QString Valor(const QString &sql) { return Linhas(fOutra, sql); }
  void Config(const char *chave, bool valor)
  {
    SetConfig(QStringLiteral("InfoGeral"), QString::fromLatin1(chave), valor, fOutra, true);
  }
  // Returns the form found after the click, or null if none opened, so callers check the result
  // before using it.
  TfchPessoas *NovaPessoa(TlstPessoas *lista)
  {
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    return FichaPessoas(fTelas);
  }
  TfchPessoas *EditarPessoaId(TlstPessoas *lista, int id)
  {
    // The edit button works on the list's current row, so the cursor is moved first. The result of
    // Locate is not checked: the id must be one of the seeded people, or another person's form
    // would open.
    Pessoas()->Locate(QStringLiteral("idPessoa"), id);
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    return FichaPessoas(fTelas);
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
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // Tests name people by fixed ids and compare row counts, so they depend on starting from the
    // same seeded rows. Settings must not carry over either: the row "repetido, permitido" follows
    // one that switched the block on.
    SemearPessoas(fOutra);
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    Pessoas()->Close();
    DialogosRoteiro::Desinstalar();
  }

  // Each row starts from a valid company and changes only what its case needs, so the message can
  // be traced to that change. The icon column is compared with the whole style value of the box.
  void checagensAoSalvar_data()
  {
    QTest::addColumn<QVariantMap>("campos");
    QTest::addColumn<QStringList>("ligadas"); // InfoGeral settings set to true ("-Chave": false)
    QTest::addColumn<QString>("mensagem");    // empty: saved
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("foco");
    // Copies the valid company and overwrites the named fields. m({{"tpCliente", "N"}}) is the
    // valid company with the customer kind off and all else unchanged.
    const auto m = [](std::initializer_list<std::pair<const char *, QVariant>> mudancas) {
      QVariantMap v = EmpresaValida();
      for (const auto &[k, x] : mudancas)
        v.insert(QString::fromLatin1(k), x);
      return v;
    };
    // An invalid QVariant, used to leave a field null.
    const QVariant nulo;
    QTest::newRow("sem grupo") << m({{"tpCliente", "N"}}) << QStringList() << "Selecione um grupo de pessoas." << 16 << "dbcbCliente";
    // The beneficiary kind alone is enough to satisfy the group check.
    QTest::newRow("só beneficiário") << m({{"tpCliente", "N"}, {"tpBeneficiario", "S"}}) << QStringList() << "" << 0 << "";
    // The number is a valid CNPJ but the type is now a natural person, so number and type are
    // checked together. The next row is the reverse case, a valid CPF on a company.
    QTest::newRow("física com CNPJ") << m({{"tipo", "F"}}) << QStringList() << "CPF/CNPJ inválido." << 16 << "dbeCPFCNPJ";
    QTest::newRow("jurídica com CPF") << m({{"cpfCnpj", "52998224725"}}) << QStringList() << "CPF/CNPJ inválido." << 16 << "dbeCPFCNPJ";
    QTest::newRow("sem número de documento") << m({{"cpfCnpj", nulo}}) << QStringList() << "CPF/CNPJ inválido." << 16 << "dbeCPFCNPJ";
    QTest::newRow("sem documento, não exigido") << m({{"cpfCnpj", nulo}}) << QStringList{"NaoExigirCpfCnpj"} << "" << 0 << "";
    // This number passes the check digits and already belongs to a seeded person, so only the
    // search for duplicates can refuse it. The row after the next saves the same number with the
    // setting off.
    QTest::newRow("repetido, bloqueado") << m({{"cpfCnpj", "11444777000161"}}) << QStringList{"BloquearCpfCnpjRepetido"}
                                         << "CPF/CNPJ já Cadastrado." << 16 << "dbeCPFCNPJ";
    QTest::newRow("repetido, permitido") << m({{"cpfCnpj", "11444777000161"}}) << QStringList() << "" << 0 << "";
    QTest::newRow("IE inválida") << m({{"rgIe", "123"}}) << QStringList() << "IE Inválido." << 16 << "dbeRGIE";
    QTest::newRow("sem razão social") << m({{"razaoSocial", nulo}}) << QStringList() << "Informe a Razão Social." << 64 << "dbeRazaoSocial";
    QTest::newRow("CEP inválido") << m({{"cep", "00000000"}}) << QStringList() << "CEP inválido." << 64 << "dbeCEP";
    QTest::newRow("sem cidade") << m({{"codCidade", nulo}}) << QStringList() << "Selecione a Cidade." << 64 << "dbeCidade";
    // A city abroad lifts the demand for a document number and a CEP, both of which are null here.
    QTest::newRow("estrangeiro sem documento e CEP")
        << m({{"cpfCnpj", nulo}, {"cep", nulo}, {"codCidade", "9999999"}, {"uf", "EX"}, {"cidade", "EXTERIOR"}}) << QStringList()
        << "" << 0 << "";
    QTest::newRow("sem bairro") << m({{"bairro", nulo}}) << QStringList() << "Informe o bairro." << 64 << "dbeBairro";
    // The same missing bairro that is refused in the row above is accepted once the ObrigadoSPEDA
    // setting is off.
    QTest::newRow("sem bairro, SPED desligado") << m({{"bairro", nulo}}) << QStringList{"-ObrigadoSPEDA"} << "" << 0 << "";
    QTest::newRow("sem logradouro") << m({{"logradouro", nulo}}) << QStringList() << "Informe o logradouro." << 64 << "dbeLogradouro";
    QTest::newRow("sem número") << m({{"numero", nulo}}) << QStringList() << "Informe o número." << 64 << "dbeNumero";
    QTest::newRow("número com letras") << m({{"numero", "12A"}}) << QStringList() << "O campo número NÃO deve conter letras." << 64
                                       << "dbeNumero";
    QTest::newRow("e-mail inválido") << m({{"email", "FULANO@"}}) << QStringList() << "Email inválido." << 64 << "dbeEmail";
    QTest::newRow("SUFRAMA inválido") << m({{"suframa", "123"}}) << QStringList() << "Suframa inválido." << 64 << "dbeSuframa";
  }
  void checagensAoSalvar()
  {
    QFETCH(QVariantMap, campos);
    QFETCH(QStringList, ligadas);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    QFETCH(QString, foco);
    // A leading minus means false: "-ObrigadoSPEDA" sets ObrigadoSPEDA to false, while a bare name
    // sets it to true. The settings are written before the list and the form open.
    for (const QString &c : ligadas)
      Config(c.startsWith(u'-') ? qPrintable(c.mid(1)) : qPrintable(c), !c.startsWith(u'-'));
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = NovaPessoa(lista);
    QVERIFY(ficha);
    // The operator ticks the kind: the customer tab comes up.
    ficha->dbcbCliente->click();
    // The fields go in after the tick, so a row that carries tpCliente "N" takes the customer kind
    // off again.
    PreencherPessoa(*Pessoas(), campos);
    const QString antes = Valor(QStringLiteral("SELECT COUNT(*) FROM pessoas"));
    op->Responder(IDNO); // no other row
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    if (mensagem.isEmpty()) {
      // A closed form is the sign of a completed save. If it is still open, the failure shows the
      // first message, which tells what stopped it.
      QVERIFY2(!FichaPessoas(fTelas), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Chamadas().first().texto));
      QCOMPARE(op->Ultima().texto, QStringLiteral("Deseja inserir outro registro?"));
      // The joined display columns are never written back; the person reads them through the city.
      QCOMPARE(Valor(u"SELECT p.codCidade, c.uf FROM pessoas p JOIN cidades c ON c.codCidade = p.codCidade WHERE p.razaoSocial = 'NOVA EMPRESA'"_s),
               campos.value(QStringLiteral("codCidade")).toString() + u':' + campos.value(QStringLiteral("uf")).toString());
      return;
    }
    // One box only: the save stops at the first check that fails and does not pile up messages.
    QCOMPARE(op->Chamadas().size(), 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Ficha de Pessoas"));
    QCOMPARE(op->Ultima().estilo, icone);
    QCOMPARE(Foco(), foco);
    QVERIFY(FichaPessoas(fTelas));
    // The row is still being inserted after a refusal, so the operator can correct it and press OK
    // again.
    QCOMPARE(Pessoas()->State(), TDataSetState::dsInsert);
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM pessoas")), antes);
    // This field sits on the customer tab, so focusing it also has to bring that tab to the front.
    if (foco == QLatin1String("dbeSuframa"))
      QCOMPARE(ficha->pcAbas->currentWidget(), ficha->tsCliente);
  }

  // Re-saving a person with the repeated-number block on does not count the person itself.
  void reSalvarNaoContaASiMesmo()
  {
    Config("BloquearCpfCnpjRepetido", true);
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = EditarPessoaId(lista, 1);
    QVERIFY(ficha);
    // Something other than the number is changed, so there is an edit to save while the person
    // keeps its own CNPJ.
    PreencherPessoa(*Pessoas(), {{QStringLiteral("nomeFantasia"), QStringLiteral("FANTASIA")}});
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!FichaPessoas(fTelas));
    // Saving an existing person asks nothing, unlike a new one, after which the form offers to
    // insert another.
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(Valor(QStringLiteral("SELECT nomeFantasia FROM pessoas WHERE idPessoa = 1")), QStringLiteral("FANTASIA"));
  }

  // Accountant code 0 clears the accountant; a chosen one is written.
  void contadorZeroLimpa()
  {
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = EditarPessoaId(lista, 1);
    QVERIFY(ficha);
    // The button's text carries the accountant's code in brackets. The seeded name contains
    // quotation marks, which must come through unchanged.
    QCOMPARE(ficha->btnContador->text(), QStringLiteral("[3] FORNECEDOR \"ASPAS\""));
    // Only the text is changed, and yet the stored accountant becomes null, so the save takes the
    // code from this text.
    ficha->btnContador->setText(QStringLiteral("[0] Nenhum"));
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!FichaPessoas(fTelas));
    // COALESCE makes a real NULL readable as "nulo", which a stored 0 or an empty text would not
    // give.
    QCOMPARE(Valor(QStringLiteral("SELECT COALESCE(idContador, 'nulo') FROM pessoas WHERE idPessoa = 1")), QStringLiteral("nulo"));
  }

  // Credits less debits of the one person: 100.00 - 30.00 = 70.00, with two rows in the grid. The
  // 5000.00 of person 2 is there to show up if the filter by person were lost.
  void saldoDosCreditos()
  {
    Executar(fOutra, QStringLiteral("INSERT INTO diferenca (idPessoa, tipo, vValor) VALUES (1, 'C', 100.00), (1, 'D', 30.00), "
                                    "(2, 'C', 5000.00)"));
    // The form reads over another connection, so the rows must be committed before it opens.
    fOutra.commit();
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = EditarPessoaId(lista, 1);
    QVERIFY(ficha);
    QCOMPARE(ficha->lblCreditos->text(), QStringLiteral("R$ 100,00"));
    QCOMPARE(ficha->lblDebitos->text(), QStringLiteral("R$ 30,00"));
    QCOMPARE(ficha->lblSaldo->text(), QStringLiteral("R$ 70,00"));
    QCOMPARE(ficha->grdCreditos->model()->rowCount(), 2);
    ficha->pcAbas->setCurrentWidget(ficha->tsCreditos);
    ficha->findChild<QScrollArea *>(QStringLiteral("sbDados"))->ensureWidgetVisible(ficha->pcAbas, 0, 0);
    ApoioTelas::Processar();
    fTelas.Foto(QStringLiteral("pessoas_ficha_creditos"));
  }

  // The tabs follow the ticked kinds and the access rights; a picture of each.
  void abasPorGrupo()
  {
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = EditarPessoaId(lista, 1);
    QVERIFY(ficha);
    QTabWidget *abas = ficha->pcAbas;
    // Lists the visible tabs by object name, in tab order. It captures the pointer variable by
    // reference, so it goes on working when abas is pointed at the second form's tabs further
    // down.
    const auto visiveis = [&abas] {
      QStringList v;
      for (int i = 0; i < abas->count(); ++i)
        if (abas->isTabVisible(i))
          v << abas->widget(i)->objectName();
      return v.join(u',');
    };
    QCOMPARE(visiveis(), QStringLiteral("tsCliente,tsCreditos"));
    fTelas.Foto(QStringLiteral("pessoas_ficha_cliente"));
    // The tabs below the address, scrolled into view for the pictures.
    ficha->findChild<QScrollArea *>(QStringLiteral("sbDados"))->ensureWidgetVisible(abas, 0, 0);
    ApoioTelas::Processar();
    for (TDBCheckBoxEx *c : {ficha->dbcbTransportador, ficha->dbcbFuncionario, ficha->dbcbCredenciada})
      c->click();
    ApoioTelas::Processar();
    QCOMPARE(visiveis(), QStringLiteral("tsCliente,tsCreditos,tsTransportador,tsFuncionario,tsContador"));
    for (QWidget *aba : {ficha->tsTransportador, ficha->tsFuncionario, ficha->tsContador}) {
      abas->setCurrentWidget(aba);
      // Drops the "ts" prefix for the picture's name: tsTransportador gives
      // pessoas_ficha_transportador.
      fTelas.Foto(QStringLiteral("pessoas_ficha_") + aba->objectName().mid(2).toLower());
    }
    // Unticking the customer takes away the credits tab as well. The loop left tsContador in front
    // and that tab stays visible, yet the form goes back to the first visible one.
    ficha->dbcbCliente->click();
    ApoioTelas::Processar();
    QCOMPARE(visiveis(), QStringLiteral("tsTransportador,tsFuncionario,tsContador"));
    QCOMPARE(abas->currentWidget(), ficha->tsTransportador);
    // The sales commission shows only for a seller.
    QVERIFY(ficha->lcComissao->isHidden());
    ficha->dbcbVendedor->click();
    QVERIFY(!ficha->lcComissao->isHidden());
    // A second click unticks these three kinds. The seller kind, still ticked, has no tab, so the
    // whole tab control disappears.
    for (TDBCheckBoxEx *c : {ficha->dbcbTransportador, ficha->dbcbFuncionario, ficha->dbcbCredenciada})
      c->click();
    ApoioTelas::Processar();
    QVERIFY(abas->isHidden());
    ficha->close();
    ApoioTelas::Processar();

    // An operator without the rights of the credits and employee tabs does not see them.
    DefinirComponentesBloqueados([](const QString &form) {
      return form == QLatin1String("fchPessoas") ? QStringList{QStringLiteral("tsCreditos"), QStringLiteral("tsFuncionario")}
                                                 : QStringList();
    });
    ficha = EditarPessoaId(lista, 1);
    QVERIFY(ficha);
    abas = ficha->pcAbas;
    // Ticking the employee kind would normally show its tab; here the missing right must win over
    // the tick.
    ficha->dbcbFuncionario->click();
    ApoioTelas::Processar();
    // Put back before the checks below, since a failed check returns at once and would leave the
    // block in force for later tests.
    DefinirComponentesBloqueados({});
    QVERIFY(!ficha->Credt);
    QCOMPARE(visiveis(), QStringLiteral("tsCliente"));
  }

  // A new row starts as a company with the 14-digit number; "Física" takes 11 digits.
  void tipoDePessoaMudaAMascara()
  {
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = NovaPessoa(lista);
    QVERIFY(ficha);
    QCOMPARE(Pessoas()->FieldByName(QStringLiteral("tipo")).AsString(), QStringLiteral("J"));
    // The radio group's index 1 stands for "J"; setting index 0 further down gives "F".
    QCOMPARE(ficha->dbrgTipo->ItemIndex(), 1);
    fTelas.Foto(QStringLiteral("pessoas_ficha_nova"));
    ficha->dbeCPFCNPJ->setFocus();
    // Too much is typed on purpose: the dot is dropped and the surplus 999 cut off, which leaves
    // 11222333000181.
    QTest::keyClicks(ficha->dbeCPFCNPJ, QStringLiteral("11.222333000181999"));
    ficha->dbeRGIE->setFocus();
    ApoioTelas::Processar();
    QCOMPARE(Pessoas()->FieldByName(QStringLiteral("cpfCnpj")).AsString(), QStringLiteral("11222333000181"));
    // The type changes while a 14-digit number is still in the field, so the test selects it all
    // and types over it. Of 52998224725999 only the first 11 digits stay.
    ficha->dbrgTipo->SetItemIndex(0);
    ApoioTelas::Processar();
    QCOMPARE(Pessoas()->FieldByName(QStringLiteral("tipo")).AsString(), QStringLiteral("F"));
    ficha->dbeCPFCNPJ->setFocus();
    ficha->dbeCPFCNPJ->selectAll();
    QTest::keyClicks(ficha->dbeCPFCNPJ, QStringLiteral("52998224725999"));
    ficha->dbeRGIE->setFocus();
    ApoioTelas::Processar();
    QCOMPARE(Pessoas()->FieldByName(QStringLiteral("cpfCnpj")).AsString(), QStringLiteral("52998224725"));
    // The CEP keeps its digits only, too.
    ficha->dbeCEP->setFocus();
    QTest::keyClicks(ficha->dbeCEP, QStringLiteral("01001000"));
    ficha->dbeRGIE->setFocus();
    ApoioTelas::Processar();
    QCOMPARE(Pessoas()->FieldByName(QStringLiteral("cep")).AsString(), QStringLiteral("01001000"));
  }

  // Leaving the CNPJ of a new company while the CNPJ lookup is not configured: the status line says so,
  // no box comes up, and what the operator types next goes on into RG/IE, each time.
  void consultaCnpjNaoConfigurada()
  {
    DialogosRoteiro::Guarda op;
    // The test depends on this: with an address set, leaving the field would start a real request
    // instead of the status line notice.
    QVERIFY(EnderecoServicoCnpj().isEmpty());
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = NovaPessoa(lista);
    QVERIFY(ficha);
    auto *janela = qobject_cast<QMainWindow *>(ficha->window());
    QVERIFY(janela);
    // Two rounds with the same CNPJ, to show that the notice does not steal the focus or block
    // typing the second time either.
    for (const QString &rg : {u"12345"_s, u"67890"_s}) {
      ficha->dbeCPFCNPJ->setFocus();
      ficha->dbeCPFCNPJ->selectAll();
      QTest::keyClicks(ficha->dbeCPFCNPJ, u"11222333000181"_s);
      ficha->dbeRGIE->setFocus();
      ApoioTelas::Processar();
      // The lookup starts from this timer, so the focus is checked only after it has stopped and
      // pending events have run.
      QTRY_VERIFY(!ficha->timeConsultaCnpj->isActive());
      ApoioTelas::Processar();
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ficha->dbeRGIE));
      ficha->dbeRGIE->selectAll();
      QTest::keyClicks(ficha->dbeRGIE, rg);
      // The whole text must be there: a focus change in the middle of typing would lose some of
      // the characters.
      QCOMPARE(ficha->dbeRGIE->text(), rg);
      QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
      QVERIFY2(janela->statusBar()->currentMessage().contains(u"Consulta de CNPJ não configurada"_s),
               qPrintable(janela->statusBar()->currentMessage()));
    }
    ficha->close();
    ApoioTelas::Processar();
  }

  // The CNPJ with letters, typed as the operator has it (lower case too), is saved in capitals;
  // a wrong check digit is refused as any other CNPJ.
  void cnpjAlfanumerico_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("capitals") << "12ABC34501DE35" << "12ABC34501DE35" << "";
    // Separators are dropped and letters raised, so "12.abc.345/01de-35" is saved as
    // 12ABC34501DE35.
    QTest::newRow("lower case with separators") << "12.abc.345/01de-35" << "12ABC34501DE35" << "";
    // Differs from the valid number only in its last digit, 36 instead of 35.
    QTest::newRow("wrong check digit") << "12ABC34501DE36" << "" << "CPF/CNPJ inválido.";
  }
  void cnpjAlfanumerico()
  {
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = NovaPessoa(lista);
    QVERIFY(ficha);
    QVariantMap dados = EmpresaValida();
    // The number is left out of the prepared fields so that it can only come from the keystrokes,
    // which is the path under test.
    dados.remove(QStringLiteral("cpfCnpj"));
    // The row's tag goes into the name, so the queries below find exactly the person this row
    // saved. The outer QString makes the joined text a plain string before it becomes a QVariant.
    dados.insert(QStringLiteral("razaoSocial"), QString(QStringLiteral("EMPRESA ALFA ") + QString::fromLatin1(QTest::currentDataTag())));
    PreencherPessoa(*Pessoas(), dados);
    ficha->dbeCPFCNPJ->setFocus();
    ficha->dbeCPFCNPJ->selectAll();
    QTest::keyClicks(ficha->dbeCPFCNPJ, digitado);
    ficha->dbeRGIE->setFocus();
    ApoioTelas::Processar();
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    // Counting by name serves both outcomes: one row after a save, none after a refusal.
    const QString linhas = Valor(QStringLiteral("SELECT COUNT(*) FROM pessoas WHERE razaoSocial = 'EMPRESA ALFA %1'")
                                     .arg(QString::fromLatin1(QTest::currentDataTag())));
    if (mensagem.isEmpty()) {
      QVERIFY(!FichaPessoas(fTelas));
      QCOMPARE(linhas, QStringLiteral("1"));
      QCOMPARE(Valor(QStringLiteral("SELECT cpfCnpj FROM pessoas WHERE razaoSocial = 'EMPRESA ALFA %1'")
                         .arg(QString::fromLatin1(QTest::currentDataTag()))),
               gravado);
      return;
    }
    QVERIFY(!op->Chamadas().isEmpty());
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(linhas, QStringLiteral("0"));
    QVERIFY(FichaPessoas(fTelas));
    ficha->close();
    ApoioTelas::Processar();
  }

  // Another station removed the person, or the connection dropped: told, nothing written or
  // doubled, the operator's data kept for a second try.
  void salvarContraOutraEstacaoEConexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    TlstPessoas *lista = AbrirListaPessoas(fTelas);
    TfchPessoas *ficha = EditarPessoaId(lista, 2);
    QVERIFY(ficha);
    // The edit is made before the other station deletes the row, so the conflict can appear only
    // when OK is pressed.
    PreencherPessoa(*Pessoas(), {{QStringLiteral("nomeFantasia"), QStringLiteral("MINHA")}});
    Executar(fOutra, QStringLiteral("DELETE FROM pessoas WHERE idPessoa = 2"));
    // Until this commit the deletion would not count for the form's connection.
    fOutra.commit();
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(op->Ultima().texto.contains(QStringLiteral("Registro alterado ou excluído por outro usuário.")));
    QVERIFY(FichaPessoas(fTelas));
    // The typed value survives the refused save, although its row is gone from the table.
    QCOMPARE(Pessoas()->FieldByName(QStringLiteral("nomeFantasia")).AsString(), QStringLiteral("MINHA"));
    ficha->close();
    ApoioTelas::Processar();

    ficha = NovaPessoa(lista);
    PreencherPessoa(*Pessoas(), EmpresaValida());
    // Asked over the form's own connection, because the id wanted is that of the session the save
    // will use.
    QSqlQuery q(fTelas.DM().FDConnection());
    QVERIFY(q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next());
    const QString sessao = q.value(0).toString();
    // Releases the result before the session is killed, so that no open query is left on it.
    q.finish();
    // Ended from the second connection, so the form's side learns of the loss only when it next
    // talks to the server.
    Executar(fOutra, QStringLiteral("KILL ") + sessao);
    // Cleared so that the check for a message cannot be met by the one from the deleted person.
    op->Limpar();
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!op->Chamadas().isEmpty());
    QVERIFY(op->Ultima().texto.contains(QStringLiteral("A conexão com o servidor foi perdida")));
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM pessoas WHERE razaoSocial = 'NOVA EMPRESA'")), QStringLiteral("0"));
    QVERIFY(FichaPessoas(fTelas));
    // The operator redoes it once the connection is back: one row, not two.
    op->Responder(IDNO);
    // The test does not reconnect anything itself: pressing OK again has to be enough, with the
    // data still in the form.
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    // Collects the text of each box, so that a form left open is reported with what it said.
    QStringList textos;
    for (const auto &c : op->Chamadas())
      textos << c.texto;
    QVERIFY2(!FichaPessoas(fTelas), qPrintable(textos.join(u'|')));
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM pessoas WHERE razaoSocial = 'NOVA EMPRESA'")), QStringLiteral("1"));
  }
};
VZ_TEST(TestPessoasFicha)

#include "tst_PessoasFicha.moc"
