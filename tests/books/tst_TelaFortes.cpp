/*
 * Drives the accounting-export screen as an operator would, with scripted answers to its dialogs
 * and local HTTP and SMTP servers to receive what it sends. fTelas opens the window, while fOutra
 * is a second connection that prepares rows and reads back what the screen stored. The tests share
 * the database, the global Empresa() and a fixed clock; init resets the company, the export
 * settings and the output folder and starts new servers. Answers and server replies have to be
 * queued before the click that uses them.
 */
#include "books/ApoioServidoresContador.h"
#include "books/CertificadosTeste.h"
#include "books/ServidorHttpTeste.h"
#include "books/ServidorSmtpTeste.h"
#include "books/screens/UfrmFortes.h"
#include "core/Clock.h"
#include "core/ExcecoesDados.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/LogErro.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QSslConfiguration>
#include <QTest>

using namespace Qt::StringLiterals;

// The accounting-export screen: its remembered choices, its stops, a run and its delivery, the
// inventory tab's list, item checks and stock adjustment.
class TestTelaFortes : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  // Stands for another station: a setting read here was really committed by the screen and isn't
  // just held in its memory.
  QSqlDatabase fOutra;
  CertificadosTeste fCertificados;
  // The process-wide TLS default from before the test certificates were trusted; cleanupTestCase
  // puts it back.
  QSslConfiguration fSslOriginal;
  ServidorHttpTeste *fHttp = nullptr;
  ServidorSmtpTeste *fSmtp = nullptr;
  QTemporaryDir fSaida;

  QString Pasta() const { return fSaida.path() + u'/'; }

  // Replaces the whole global company, so whatever an earlier test changed in it, such as CRT 0 or
  // a cleared accountant address, is gone.
  static void EmpresaTeste(int crt)
  {
    TEmpresa e;
    e.RazaoSocial = u"Bar do Zé"_s;
    e.CNPJ = u"11.222.333/0001-81"_s;
    e.IE = u"061234567"_s;
    e.UF = u"CE"_s;
    e.CodCidade = u"2304400"_s;
    e.CRT = crt;
    e.Lucro = u"R"_s;
    e.Ambiente = 2;
    e.Contador.Nome = u"Contador"_s;
    e.Contador.EMail = u"contador@escritorio.com.br"_s;
    Empresa() = e;
  }
  // Gives an empty string for a setting that isn't there, which the tests use to show that nothing
  // was recorded. The read is ended before returning, so fOutra holds none open between checks.
  QString Config(const QString &grupo, const QString &chave)
  {
    const QString v = GetConfig(grupo, chave, QString(), fOutra).toString();
    EncerrarLeitura(fOutra);
    return v;
  }
  // Commits at once, since the screen works on another connection and has to see the rows.
  void Sql(const QString &sql)
  {
    Executar(fOutra, sql);
    Confirmar(fOutra);
  }
  // The screen as the menu opens it, on the given tab.
  TfrmFortes *Abrir()
  {
    // The result is null when no screen of this type comes up, so callers check the pointer before
    // using it.
    auto *tela = qobject_cast<TfrmFortes *>(AbrirTela(u"TfrmFortes"_s));
    if (tela)
      ApoioTelas::Processar();
    return tela;
  }
  // A run that passes every stop: only the entry notes, into the test folder.
  static void Pronta(TfrmFortes *t, const QString &pasta)
  {
    t->edtCodigo->setText(u"123"_s);
    t->edtLocal->setText(pasta);
    t->dtpInicio->setDate(QDate(2022, 2, 1));
    t->dtpFim->setDate(QDate(2022, 2, 28));
    // All four boxes are cleared first, because some start checked and would widen the run.
    for (QCheckBox *c : {t->cbEntradasNF, t->cbSaidasNF, t->cbEntradaISS, t->cbSaidaISS})
      c->setChecked(false);
    t->cbEntradasNF->setChecked(true);
  }
  static QString Foco(QWidget *tela)
  {
    ApoioTelas::Processar();
    // focusWidget gives the child that holds the focus within this window, even when the window
    // isn't the active one.
    QWidget *f = tela->focusWidget();
    return f ? f->objectName() : QString();
  }
  void AceitarEnvio() { AceitarEnvioContador(fHttp); }
  // Product 1 bought 10, sold 3 and 2 consumed by a composition, all by 2022-02-28; 4 more bought later.
  void Estoque(const QString &valCompra, const QString &cst = u"000"_s)
  {
    // Dependent rows go first: compositions, items, movements, then products.
    Sql(u"DELETE FROM itens_composicao"_s);
    Sql(u"DELETE FROM itens"_s);
    Sql(u"DELETE FROM movimentacao"_s);
    Sql(u"DELETE FROM produtos"_s);
    Sql(u"INSERT IGNORE INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (101, 'G', 'P', '00')"_s);
    // Price and CST are bound because the inventory cases vary them, down to a zero price and the
    // code 0X0. The 18 is the rate behind the 0.18 in filtrar.
    ExecutarPreparado(fOutra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, cstICMS, pICMS, valCompra, status, "
                              "tpManufatura, cstPIS, cstCOFINS, cstPISEnt, cstCOFINSEnt, cstICMSEnt, ncm, pRedICMS) "
                              "VALUES (1, 101, 'Açúcar', 'KG', ?, 18, ?, 'A', 'T', '01', '01', '50', '50', '000', '17019900', 0)"_s,
                      {cst, valCompra});
    Confirmar(fOutra);
    Sql(u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, cstICMS, valCompra, status) "
        "VALUES (9, 101, 'Bolo', 'UN', '000', 1, 'A')"_s);
    // Movements 1 to 3 fall on or before 28 February. Movement 4, of 5 March, must stay out of the
    // stock at that date.
    Sql(u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, dtMovimentacao, dtEmissao) VALUES "
        "(1, 'NFe', 'E', 'E', '2022-02-01', '2022-02-01'), (2, 'NFe', 'E', 'S', '2022-02-10', '2022-02-10'), "
        "(3, 'NFe', 'E', 'S', '2022-02-11', '2022-02-11'), (4, 'NFe', 'E', 'E', '2022-03-05', '2022-03-05')"_s);
    Sql(u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, cancelado, "
        "cstICMS) VALUES (101, 1, 1, 1, 10, 2, 20, 'N', '000'), (201, 2, 1, 1, 3, 4, 12, 'N', '000'), "
        "(301, 3, 1, 9, 1, 4, 4, 'N', '000'), (401, 4, 1, 1, 4, 2, 8, 'N', '000')"_s);
    // Selling one unit of product 9 uses up 2 of product 1, which takes its stock from 10 - 3 = 7
    // down to 5.
    Sql(u"INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idProduto, qtde) VALUES (3, 301, 1, 2)"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    vz::SetWaitScale(0);
    ConfiarCertificadosTeste(fCertificados, fSslOriginal);
    // This row receives the accountant address typed in execucaoComErros.
    Sql(u"INSERT INTO empresa (razaoSocial, nomeFantasia, cnpj) VALUES ('Bar do Zé', 'Bar', '11222333000181')"_s);
    // With 9 here a run delivers the Fortes archive alone; arquivoXml switches to 0 to get the XML
    // archive as well.
    SetConfig(u"NFe"_s, u"EmissorNFe"_s, u"9"_s, fOutra, true);
  }
  void cleanupTestCase()
  {
    QSslConfiguration::setDefaultConfiguration(fSslOriginal);
    vz::ClearFixedNow();
    Empresa() = TEmpresa();
    // Qt Test calls this method even when initTestCase has skipped for lack of a database, and
    // then fOutra was never opened.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    fTelas.Destruir();
  }
  void init()
  {
    // The screen proposes the month before this moment, 1 to 28 February 2022, and a run records
    // 03/2022 from it.
    vz::SetFixedNow(QDateTime(QDate(2022, 3, 15), QTime(9, 0)));
    EmpresaTeste(3);
    // Some tests take an empty folder as proof that nothing was written, so the files of the
    // previous test have to go.
    for (const QString &f : QDir(fSaida.path()).entryList(QDir::Files))
      QFile::remove(QDir(fSaida.path()).filePath(f));
    // The screen remembers its code, folder, dates and boxes, and would otherwise open with the
    // choices of the test before.
    Sql(u"DELETE FROM configuracoes WHERE grupo IN ('FORTES', 'INFOGERAL')"_s);
    // New servers start without requests or sessions, so the counts each test checks begin at
    // zero.
    IniciarServidoresContador(this, fCertificados, fHttp, fSmtp);
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    // The window closes before the servers go away, so no screen is left that could still talk to
    // a deleted one.
    fTelas.FecharJanela();
    delete fHttp;
    fHttp = nullptr;
    delete fSmtp;
    fSmtp = nullptr;
  }

  // The menu's screen: the previous month, this edition's boxes, the output detail following the
  // exits box; pictures of both tabs.
  void abertura()
  {
    // A stored True for a box that this edition hides, and a date that doesn't exist. The box must
    // still open unchecked and the date must fall back to the default.
    SetConfig(u"fortes"_s, u"ctc"_s, true, fOutra, true);
    SetConfig(u"fortes"_s, u"dtInicio"_s, u"31/02/2022"_s, fOutra, true);
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Exportação para o Fortes - Leiaute 120"_s);
    QVERIFY(!t->fQLNX && t->fVRZM && !t->fWDRT);
    // An unreadable stored date gives the default.
    QCOMPARE(t->dtpInicio->date(), QDate(2022, 2, 1));
    QCOMPARE(t->dtpFim->date(), QDate(2022, 2, 28));
    QCOMPARE(t->edtEstabelecimento->text(), u"0001"_s);
    for (QCheckBox *c : {t->cbSaidasCF, t->cbCTCs, t->cbLMC}) {
      QVERIFY2(c->isHidden() && !c->isChecked(), qPrintable(c->objectName()));
    }
    QVERIFY(!t->cbEntradaISS->isHidden() && t->cbEntradaISS->isChecked());
    QVERIFY(!t->gbDetalhamento->isHidden());
    t->cbSaidasNF->setChecked(false);
    QVERIFY(t->gbDetalhamento->isHidden());
    t->cbSaidasNF->setChecked(true);
    QVERIFY(!t->gbDetalhamento->isHidden());
    QCOMPARE(t->lblTotal->text(), u"Total: R$ 0,00"_s);
    QCOMPARE(t->rgMotivoIIV->ItemIndex(), 0);
    fTelas.Foto(u"fortes-exportacao"_s);
    t->pgcFortes->setCurrentIndex(1);
    fTelas.Foto(u"fortes-inventario"_s);
    // The grid takes rows from the filter only.
    QVERIFY_THROWS_EXCEPTION(EAbort, t->cdsInventario().Append());
    QVERIFY(t->cdsInventario().IsEmpty());
  }

  // CRT 3 lists the CSTs, any other regime the CSOSNs; all checked.
  void listaDeCodigos_data()
  {
    QTest::addColumn<int>("crt");
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QString>("primeiro");
    QTest::newRow("normal") << 3 << u"CST: Desmarque os CSTs que NÃO deseja incluir no inventário"_s
                            << u"[000] Tributada integralmente"_s;
    QTest::newRow("simples") << 1 << u"CSOSN: Desmarque os CSOSNs que NÃO deseja incluir no inventário"_s
                             << u"[101] Tributada pelo Simples Nacional com permissão de crédito"_s;
  }
  void listaDeCodigos()
  {
    QFETCH(int, crt);
    QFETCH(QString, nota);
    QFETCH(QString, primeiro);
    // Set before the screen opens, because the list is expected to be right from the start.
    Empresa().CRT = crt;
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->lblCST->text(), nota);
    // Both lists have 10 entries, so the count can't tell them apart; the first entry does.
    QCOMPARE(t->clbCST->count(), 10);
    QCOMPARE(t->clbCST->item(0)->text(), primeiro);
    for (int i = 0; i < t->clbCST->count(); ++i)
      QVERIFY(t->clbCST->Checked(i));
    QVERIFY(t->cbUtilizarCSTCadastro->isChecked());
  }

  // Each stop shows its text with the screen's caption, focuses its control and runs nothing.
  void paradas_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("codigo") << u"codigo"_s << u"Informe o código da empresa."_s << u"edtCodigo"_s;
    QTest::newRow("pasta") << u"pasta"_s << u"Selecione uma pasta de destino válida!"_s << u"edtLocal"_s;
    // The folder "/" exists on a Unix system, yet it is refused with the same text as a missing
    // one.
    QTest::newRow("pasta curta") << u"curta"_s << u"Selecione uma pasta de destino válida!"_s << u"edtLocal"_s;
    QTest::newRow("crt") << u"crt"_s
                         << u"Selecione o regime tributario em: Manutenção >> Configurações >> aba Cadastro Empresa >> "
                            "Código do regitro tributário"_s
                         << QString();
    QTest::newRow("ambiente") << u"ambiente"_s
                              << u"Selecione o tipo de emviente em: Manutenção >> Configurações >> aba NF-e/ NFC-e/MDF-e >> Anbiente"_s
                              << QString();
    QTest::newRow("arquivos") << u"arquivos"_s << u"Selecione pelo menos um arquivo para exportação"_s << u"cbEntradasNF"_s;
    QTest::newRow("email") << u"email"_s << u"E-mail inválido"_s << QString();
  }
  void paradas()
  {
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    // Starts from choices that would pass and then breaks one thing, so the message can be traced
    // to that stop.
    Pronta(t, Pasta());
    DialogosRoteiro::Guarda op;
    if (caso == u"codigo"_s)
      t->edtCodigo->clear();
    else if (caso == u"pasta"_s)
      t->edtLocal->setText(Pasta() + u"nao-existe/"_s);
    else if (caso == u"curta"_s)
      t->edtLocal->setText(u"/"_s);
    else if (caso == u"crt"_s)
      Empresa().CRT = 0;
    else if (caso == u"ambiente"_s)
      Empresa().Ambiente = 3;
    else if (caso == u"arquivos"_s)
      t->cbEntradasNF->setChecked(false);
    else if (caso == u"email"_s) {
      // Without a stored address the screen asks for one. The first answer accepts, the second is
      // an address whose domain has no dot, and it is refused.
      Empresa().Contador.EMail.clear();
      op->Responder(IDOK);
      op->Responder(u"contador@escritorio"_s);
    }
    // The focus starts on a field that no case expects, so a match shows that the stop itself
    // moved it.
    t->edtEstabelecimento->setFocus();
    t->BtnOK->Click();
    QVERIFY2(op->Textos({u"Mensagem"_s}).contains(mensagem), qPrintable(op->Textos({u"Mensagem"_s}).join(u"\n"_s)));
    QCOMPARE(op->Chamadas(u"Mensagem"_s).last().titulo, u"Exportação para o Fortes - Leiaute 120"_s);
    if (!foco.isEmpty())
      QCOMPARE(Foco(t), foco);
    // A stop comes before anything is kept: no file, no recorded code, and the button is usable
    // again.
    QVERIFY(QDir(fSaida.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(Config(u"fortes"_s, u"codigo"_s), QString());
    QVERIFY(t->BtnOK->isEnabled());
  }

  // A clean run: choices and month recorded (seen from another station), the archive uploaded and
  // the accountant told; the button is back.
  void execucao()
  {
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    // Sends the screen's mail to the local server, which listens on a port of its own.
    t->PortaSmtp = fSmtp->Porta();
    Pronta(t, Pasta());
    // An empty establishment doesn't stop the run.
    t->edtEstabelecimento->clear();
    DialogosRoteiro::Guarda op;
    // The upload happens inside the click, so the server needs its replies beforehand.
    AceitarEnvio();
    // Started here so that the check below can show that a finished run stops it.
    fTelas.DM().TimerSPED()->start();
    t->BtnOK->Click();
    const QString dialogos = op->Textos({u"Mensagem"_s, u"MensagemTempo"_s}).join(u"\n--\n"_s) + t->RichEdit1->toPlainText();
    QVERIFY2(QFile::exists(Pasta() + u"FORTES_02_2022.rar"_s), qPrintable(dialogos));
    QFile rar(Pasta() + u"FORTES_02_2022.rar"_s);
    QVERIFY(rar.open(QIODevice::ReadOnly));
    const QByteArray zip = rar.readAll();
    // Despite its .rar name the archive is a ZIP, which starts with PK. A ZIP stores entry names
    // uncompressed, so a search of the raw bytes finds ".fs".
    QVERIFY(zip.startsWith("PK"));
    QVERIFY(zip.contains(".fs"));
    // One archive takes two requests; arquivoXml delivers two archives and expects four.
    QCOMPARE(fHttp->Requisicoes.size(), 2);
    QVERIFY(!fTelas.DM().TimerSPED()->isActive());
    // The month recorded is that of the clock, March, and not that of the exported period,
    // February.
    QCOMPARE(Config(u"InfoGeral"_s, u"MesSPED"_s), u"03/2022"_s);
    QCOMPARE(Config(u"InfoGeral"_s, u"mes_sped_gerado_automatico"_s), u"03/2022"_s);
    QCOMPARE(Config(u"fortes"_s, u"codigo"_s), u"123"_s);
    QCOMPARE(Config(u"fortes"_s, u"dtInicio"_s), u"01/02/2022"_s);
    QCOMPARE(Config(u"fortes"_s, u"nfSaida"_s), u"False"_s);
    QCOMPARE(Config(u"fortes"_s, u"ctc"_s), u"False"_s);
    QCOMPARE(fSmtp->Sessoes().size(), 1);
    // After a successful upload the message carries no file; envioRecusadoVaiPorEmail covers the
    // attached case.
    QVERIFY(!fSmtp->Sessoes().first().mensagem.contains("Content-Disposition: attachment"));
    QVERIFY(t->BtnOK->isEnabled());
    // The next opening proposes the period of the run.
    t->close();
    // Lets the old screen go before the next opening, so that the values below come from the
    // stored choices.
    ApoioTelas::Processar();
    t = Abrir();
    QCOMPARE(t->dtpInicio->date(), QDate(2022, 2, 1));
    QCOMPARE(t->edtCodigo->text(), u"123"_s);
    QCOMPARE(t->edtLocal->text(), Pasta());
  }

  // A run with errors keeps the choices, uploads and records nothing, and leaves the error lines
  // in the log; a typed accountant address is kept too.
  void execucaoComErros()
  {
    Sql(u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('2304400', 'Fortaleza', 'CE')"_s);
    Sql(u"DELETE FROM itens"_s);
    Sql(u"DELETE FROM movimentacao"_s);
    // The person is inserted without a postal code, which gives the error line for pessoas/cep
    // with key 10.
    Sql(u"INSERT IGNORE INTO pessoas (idPessoa, razaoSocial, tipo, cpfCnpj, codCidade, codPais) "
        "VALUES (10, 'Fornecedor', 'J', '11.444.777/0001-61', '2304400', '1058')"_s);
    // Entered on 10 February, inside the period, so the run meets person 10.
    Sql(u"INSERT INTO movimentacao (idMovimentacao, idPessoa, tpNota, especie, stMov, modoMov, docProprio, "
        "dtMovimentacao, dtEmissao, numNF, totalBruto, totalLiquido) VALUES (1, 10, 'NFe', 'NFe', 'E', 'E', 'N', "
        "'2022-02-10', '2022-02-09', 1, 10, 10)"_s);
    Empresa().Contador.EMail.clear();
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    Pronta(t, Pasta());
    DialogosRoteiro::Guarda op;
    // Accepts the request for an address and types a valid one in place of the cleared one.
    op->Responder(IDOK);
    op->Responder(u"outro@contab.com.br"_s);
    t->BtnOK->Click();
    QVERIFY(!QFile::exists(Pasta() + u"FORTES_02_2022.rar"_s));
    // A click on the error line opens the person's screen on that row.
    const QTextCursor linha = t->RichEdit1->document()->find(u"PAR: http:pessoas/cep?10_"_s);
    QVERIFY(!linha.isNull());
    // cursorRect works in viewport coordinates, so the click goes to the viewport and not to the
    // edit itself. The cursor stands at the end of the text found, still on the error line.
    QTest::mouseClick(t->RichEdit1->viewport(), Qt::LeftButton, {}, t->RichEdit1->cursorRect(linha).center());
    ApoioTelas::Processar();
    bool abriu = false;
    for (QMdiSubWindow *s : fTelas.Area()->subWindowList())
      abriu = abriu || QString::fromLatin1(s->widget()->metaObject()->className()) == u"TfchPessoas"_s;
    QVERIFY(abriu);
    // Removed because later tests run over February again and would meet the same error.
    Sql(u"DELETE FROM movimentacao"_s);
    QVERIFY2(t->RichEdit1->toPlainText().contains(u"PAR: http:pessoas/cep?10_"_s), qPrintable(t->RichEdit1->toPlainText()));
    QCOMPARE(fHttp->Requisicoes.size(), 0);
    QCOMPARE(Config(u"InfoGeral"_s, u"MesSPED"_s), QString());
    QCOMPARE(Config(u"fortes"_s, u"codigo"_s), u"123"_s);
    QCOMPARE(Config(u"fortes"_s, u"local"_s), Pasta());
    // The typed address is saved in the company row although the run failed.
    const QString email = Valor(fOutra, u"SELECT contadorEMail FROM empresa"_s).toString();
    EncerrarLeitura(fOutra);
    QCOMPARE(email, u"outro@contab.com.br"_s);
    QCOMPARE(fSmtp->Sessoes().size(), 0);
  }

  // The period's month folders of the sent notes go into "XML_mm_yyyy.rar"; another month's stays out.
  void arquivoXml()
  {
    SetConfig(u"NFe"_s, u"EmissorNFe"_s, u"0"_s, fOutra, true);
    QTemporaryDir enviadas;
    Empresa().Enviadas = enviadas.path();
    // Sent notes lie under the punctuated CNPJ, then by kind and yyyymm. The slash in
    // 11.222.333/0001-81 makes two folder levels, which mkpath creates.
    const QString base = enviadas.path() + u'/' + Empresa().CNPJ + u'/';
    for (const QString &mes : {u"NFe/202202"_s, u"NFCe/202202"_s, u"NFe/202203"_s}) {
      QDir().mkpath(base + mes);
      // The month ends up in the name, nota-02.xml or nota-03.xml.
      QFile f(base + mes + u"/nota-"_s + mes.right(2) + u".xml"_s);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("<nfeProc/>");
    }
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    t->PortaSmtp = fSmtp->Porta();
    Pronta(t, Pasta());
    DialogosRoteiro::Guarda op;
    // One accepted upload for each archive, the Fortes one and the XML one.
    AceitarEnvio();
    AceitarEnvio();
    t->BtnOK->Click();
    // Put back before the checks of the run, because a failing QVERIFY returns at once and init
    // doesn't reset this setting.
    SetConfig(u"NFe"_s, u"EmissorNFe"_s, u"9"_s, fOutra, true);
    QFile rar(Pasta() + u"XML_02_2022.rar"_s);
    QVERIFY2(rar.open(QIODevice::ReadOnly), qPrintable(op->Textos({u"Mensagem"_s}).join(u"\n"_s)));
    const QByteArray zip = rar.readAll();
    QVERIFY(zip.contains("NFe/202202/nota-02.xml"));
    QVERIFY(zip.contains("NFCe/202202/nota-02.xml"));
    QVERIFY(!zip.contains("202203"));
    QCOMPARE(fHttp->Requisicoes.size(), 4);
  }

  // A refused upload and Yes: the archive goes by e-mail, attached.
  void envioRecusadoVaiPorEmail()
  {
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    t->PortaSmtp = fSmtp->Porta();
    Pronta(t, Pasta());
    DialogosRoteiro::Guarda op;
    // Answers are used in the order they were queued, so these three follow the order of the
    // questions.
    op->Responder(IDNO); // no file manager
    op->Responder(IDOK); // the upload's own failure box
    op->Responder(IDYES);
    fHttp->Enfileirar(500, "servico fora do ar");
    t->BtnOK->Click();
    QVERIFY2(op->Textos({u"MensagemTempo"_s}).value(0).startsWith(u"Falha ao enviar o arquivo Fortes.\r"_s),
             qPrintable(op->Textos({u"Mensagem"_s, u"MensagemTempo"_s}).join(u"\n--\n"_s)));
    QVERIFY2(fSmtp->Sessoes().size() == 1, qPrintable(op->Textos({u"Mensagem"_s, u"MensagemTempo"_s}).join(u"\n--\n"_s)));
    QVERIFY(fSmtp->Sessoes().first().mensagem.contains("FORTES_02_2022.rar"));
  }

  // "Sair" pressed while the upload runs, after the file-manager question: the screen stays until
  // the operator has answered the upload-failure question, then closes.
  void sairDuranteOEnvio()
  {
    // QPointer turns null when the screen is deleted, which lets the hooks and the final check
    // notice it.
    QPointer<TfrmFortes> t = Abrir();
    QVERIFY(t);
    t->PortaSmtp = fSmtp->Porta();
    Pronta(t, Pasta());
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO); // no file manager
    op->Responder(IDOK); // the upload's own failure box
    op->Responder(IDNO); // no e-mail
    fHttp->Enfileirar(500, "servico fora do ar");
    // Runs while the request is being served, in the middle of the click on OK, so "Sair" is
    // pressed with the upload still going on.
    fHttp->AoReceber = [&](const ServidorHttpTeste::Requisicao &) {
      if (t)
        QTest::mouseClick(t->BtnSair, Qt::LeftButton);
    };
    bool telaNaPergunta = false;
    // Notes whether the screen is still shown at the moment the failure question comes up.
    op->AoChamar = [&](const DialogosRoteiro::Chamada &c) {
      if (c.rotina == u"MensagemTempo"_s)
        telaNaPergunta = t && t->isVisible();
    };
    QTest::mouseClick(t->BtnOK, Qt::LeftButton);
    // The server lives until cleanup, but the hook refers to locals of this method, so it is taken
    // off here.
    fHttp->AoReceber = nullptr;
    QCOMPARE(op->Textos({u"MensagemTempo"_s}).size(), 1);
    QVERIFY(telaNaPergunta);
    // Handles the pending closing, after which the pointer must be null.
    ApoioTelas::Processar();
    QVERIFY(t.isNull());
    QCOMPARE(fSmtp->Sessoes().size(), 0);
  }

  // The folder button: a chosen folder ends with "/", a cancelled dialog leaves the field alone.
  void pastaEscolhida()
  {
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    t->edtLocal->setText(u"/antes/"_s);
    DialogosRoteiro::Guarda op;
    // An empty answer stands for the cancelled dialog.
    op->Responder(QString());
    emit t->edtLocal->ButtonClick();
    QCOMPARE(t->edtLocal->text(), u"/antes/"_s);
    // This path has no final slash, so the one found in the field was added by the screen.
    op->Responder(fSaida.path());
    emit t->edtLocalIIV->ButtonClick();
    QCOMPARE(t->edtLocalIIV->text(), Pasta());
    QCOMPARE(op->Chamadas().first().titulo, u"Selecionar pasta para geração do Fortes."_s);
  }

  // Bought 10, sold 3, consumed 2 by the date: 5 in stock, valued at the purchase price or cost.
  void filtrar_data()
  {
    QTest::addColumn<bool>("custo");
    QTest::addColumn<double>("valor");
    QTest::newRow("compra") << false << 2.0;
    // The latest entry item by date (03-05: freight 4 on 4 units) adds its per-unit share.
    QTest::newRow("custo") << true << 3.0;
  }
  void filtrar()
  {
    QFETCH(bool, custo);
    QFETCH(double, valor);
    Estoque(u"2"_s);
    // Freight 5 on 10 units is 0.50 each, and 4 on 4 units is 1.00. The expected cost is 2 + 1 =
    // 3, so the March entry counts although it lies after the inventory date; the earlier one
    // would give 2.50.
    Sql(u"UPDATE itens SET valFrete = 5 WHERE idMovimentacaoItem = 101"_s);
    Sql(u"UPDATE itens SET valFrete = 4 WHERE idMovimentacaoItem = 401"_s);
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    t->pgcFortes->setCurrentIndex(1);
    t->dtpFimIIV->setDate(QDate(2022, 2, 28));
    t->cbPrecoCusto->setChecked(custo);
    DialogosRoteiro::Guarda op;
    t->btnFiltrar->Click();
    TDataSet &ds = t->cdsInventario();
    // Product 9, sold without ever being bought, isn't listed.
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(ds.FieldByName(u"Estoque"_s).AsFloat(), 5.0);
    QCOMPARE(ds.FieldByName(u"Estoque"_s).DisplayFormat(), u"0.00"_s);
    QCOMPARE(ds.FieldByName(u"CstIcms"_s).AsString(), u"000"_s);
    QCOMPARE(ds.FieldByName(u"ValorUn"_s).AsFloat(), valor);
    // At cost the base is 5 x 3 = 15 and the tax 15 x 0.18 = 2.70; at the purchase price they are
    // 10 and 1.80.
    QCOMPARE(ds.FieldByName(u"BaseCalculo"_s).AsFloat(), 5 * valor);
    QCOMPARE(ds.FieldByName(u"Valor"_s).AsFloat(), 5 * valor * 0.18);
    QCOMPARE(t->lblTotal->text(), custo ? u"Total: R$ 15,00"_s : u"Total: R$ 10,00"_s);
    QVERIFY(!t->bInsert());
    // Unchecking the product's code leaves it out.
    t->clbCST->SetChecked(0, false);
    // Entry 0 is [000], the CST of product 1. Filtering again has to clear both the old row and
    // the old total.
    t->btnFiltrar->Click();
    QVERIFY(ds.IsEmpty());
    QCOMPARE(t->lblTotal->text(), u"Total: R$ 0,00"_s);
  }

  // "Somente Produtos Ativos" asks first; No keeps the grid, Yes lists the active ones only.
  void somenteAtivos()
  {
    Estoque(u"2"_s);
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    t->pgcFortes->setCurrentIndex(1);
    t->dtpFimIIV->setDate(QDate(2022, 2, 28));
    t->cbSomenteAtivos->setChecked(true);
    DialogosRoteiro::Guarda op;
    // The question comes with each filter while the box is checked, so each click below gets its
    // own answer.
    op->Responder(IDNO);
    t->btnFiltrar->Click();
    QVERIFY(op->Ultima().texto.startsWith(u"!!!AVISO!!!\r"_s));
    QVERIFY(t->cdsInventario().IsEmpty());
    // With the products inactive, Yes lists nothing. Making them active again afterwards shows
    // that the status was the cause.
    Sql(u"UPDATE produtos SET status = 'I'"_s);
    op->Responder(IDYES);
    t->btnFiltrar->Click();
    QVERIFY(t->cdsInventario().IsEmpty());
    Sql(u"UPDATE produtos SET status = 'A'"_s);
    op->Responder(IDYES);
    t->btnFiltrar->Click();
    QCOMPARE(t->cdsInventario().RecordCount(), 1);
  }

  // The inventory export: its stops, a bad row's message and no file, a good list's file and choices.
  void inventario_data()
  {
    QTest::addColumn<QString>("valCompra");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("valido") << u"2"_s << u"000"_s << QString();
    // The filter lets a zero price through; it is the export that refuses it.
    QTest::newRow("valor zero") << u"0"_s << u"000"_s << u"O valor unitário do produto Açúcar deve ser maior que zero."_s;
    QTest::newRow("cst letras") << u"2"_s << u"0X0"_s << u"CST inválido no produto Açúcar"_s;
  }
  void inventario()
  {
    QFETCH(QString, valCompra);
    QFETCH(QString, cst);
    QFETCH(QString, mensagem);
    Estoque(valCompra, cst);
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    t->pgcFortes->setCurrentIndex(1);
    t->dtpFimIIV->setDate(QDate(2022, 2, 28));
    t->edtCodigoIIV->setText(u"77"_s);
    // The second reason, index 1, is recorded as 02.
    t->rgMotivoIIV->SetItemIndex(1);
    DialogosRoteiro::Guarda op;
    // The stops come in order, first the folder and then the empty list, and each moves the focus
    // to what has to be put right.
    t->edtLocalIIV->setText(Pasta() + u"nao-existe"_s);
    t->btnIIV->Click();
    QCOMPARE(op->Ultima().texto, u"Selecione uma pasta de destino válida!"_s);
    QCOMPARE(Foco(t), u"edtLocalIIV"_s);
    t->edtLocalIIV->setText(Pasta());
    t->btnIIV->Click();
    QCOMPARE(op->Ultima().texto, u"Flitre os produtos que devem constar no inventário"_s);
    QCOMPARE(Foco(t), u"btnFiltrar"_s);
    // With this box off, the product with CST 0X0 also reaches the grid, so the bad code gets as
    // far as the export's own check.
    t->cbUtilizarCSTCadastro->setChecked(false);
    t->btnFiltrar->Click();
    QCOMPARE(t->cdsInventario().RecordCount(), 1);
    // Forgets the two stops, so that the messages compared below are just those of the export.
    op->Limpar();
    t->btnIIV->Click();
    // The choices are recorded whether or not the rows pass, so these checks hold for the bad rows
    // too.
    QCOMPARE(Config(u"fortes"_s, u"motivo"_s), u"02"_s);
    QCOMPARE(Config(u"fortes"_s, u"codigo"_s), u"77"_s);
    QCOMPARE(Config(u"fortes"_s, u"dtFim"_s), u"28/02/2022"_s);
    if (mensagem.isEmpty()) {
      QFile erros(PastaLog() + u"fortes.txt"_s);
      QVERIFY2(!t->ArquivoInventario().isEmpty(), erros.open(QIODevice::ReadOnly) ? erros.readAll().constData() : "");
      QVERIFY(QFile::exists(t->ArquivoInventario()));
      QVERIFY(t->ArquivoInventario().startsWith(Pasta() + u"77_"_s));
      QFile iiv(t->ArquivoInventario());
      QVERIFY(iiv.open(QIODevice::ReadOnly));
      // The newline before IIV shows that the record starts a line and isn't the first in the
      // file.
      QVERIFY(iiv.readAll().contains("\nIIV|"));
    } else {
      QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{mensagem});
      QCOMPARE(op->Chamadas(u"Mensagem"_s).first().estilo & MB_ICONERROR, MB_ICONERROR);
      QVERIFY(QDir(fSaida.path()).entryList(QDir::Files).isEmpty());
      QCOMPARE(Foco(t), u"dbgInventario"_s);
    }
  }

  // Ctrl+Shift+F7 raises every stock above 1 by the percentage, never below 1, and logs each use.
  void ajusteDeEstoque_data()
  {
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QList<double>>("antes");
    QTest::addColumn<QList<double>>("depois");
    // 2.5 plus 10% is 2.75, while a stock of exactly 1 isn't above 1 and stays as it is.
    QTest::newRow("mais 10") << u"10"_s << QList<double>{2.5, 1} << QList<double>{2.75, 1};
    // 5 less 90% is 0.5, which is brought up to the minimum of 1.
    QTest::newRow("menos 90") << u"-90"_s << QList<double>{5, 1} << QList<double>{1, 1};
  }
  void ajusteDeEstoque()
  {
    QFETCH(QString, percentual);
    QFETCH(QList<double>, antes);
    QFETCH(QList<double>, depois);
    Estoque(u"2"_s);
    // A second product, bought once and not sold, whose stock of 1 the adjustment must leave
    // alone.
    Sql(u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, cstICMS, pICMS, valCompra, status) "
        "VALUES (2, 101, 'Sal', 'KG', '000', 0, 3, 'A')"_s);
    Sql(u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, cancelado, "
        "cstICMS) VALUES (102, 1, 2, 2, 1, 3, 3, 'N', '000')"_s);
    TfrmFortes *t = Abrir();
    QVERIFY(t);
    t->pgcFortes->setCurrentIndex(1);
    t->dtpFimIIV->setDate(QDate(2022, 2, 28));
    DialogosRoteiro::Guarda op;
    t->btnFiltrar->Click();
    TDataSet &ds = t->cdsInventario();
    QCOMPARE(ds.RecordCount(), 2);
    ds.First();
    // Just the first row is overwritten; the second value of antes is what the purchase of product
    // 2 already gives. Editing a row is accepted here, while Append is refused.
    ds.Edit();
    ds.FieldByName(u"Estoque"_s).SetAsFloat(antes[0]);
    ds.Post();
    // Each use is logged with the moment of the station's clock.
    const auto linhasLog = [] {
      int n = 0;
      for (const QFileInfo &f : QDir(PastaLog()).entryInfoList({u"Erros*"_s}, QDir::Files)) {
        QFile a(f.filePath());
        if (a.open(QIODevice::ReadOnly))
          for (const QString &l : QString::fromUtf8(a.readAll()).split(u'\n'))
            n += l.contains(u"AjustarEstoqueInventario"_s) && l.contains(u" em 15/03/2022 09:00:00"_s);
      }
      return n;
    };
    // The log can already hold lines from the data row before, so the checks compare with this
    // count.
    const int logAntes = linhasLog();
    // No: nothing changes, nothing logged.
    op->Responder(IDNO);
    QTest::keyClick(t->dbgInventario, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    ds.First();
    QCOMPARE(ds.FieldByName(u"Estoque"_s).AsFloat(), antes[0]);
    QCOMPARE(linhasLog(), logAntes);
    // Yes; a zero and a word are asked again.
    op->Responder(IDYES);
    op->Responder(u"0"_s);
    op->Responder(u"abc"_s);
    op->Responder(percentual);
    QTest::keyClick(t->dbgInventario, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).size(), 3);
    // The adjustment covers both rows, yet the grid is back on the first one.
    QCOMPARE(ds.RecNo(), 1);
    ds.First();
    QCOMPARE(ds.FieldByName(u"Estoque"_s).AsFloat(), depois[0]);
    // The base follows the new stock at the unit price of 2: 2.75 gives 5.50, and 1 gives 2.
    QCOMPARE(ds.FieldByName(u"BaseCalculo"_s).AsFloat(), depois[0] * 2);
    ds.Next();
    QCOMPARE(ds.FieldByName(u"Estoque"_s).AsFloat(), depois[1]);
    // One line for the accepted use, none for the refused one or for the two bad answers.
    QCOMPARE(linhasLog(), logAntes + 1);
    QVERIFY(t->bCalc());
  }
};
VZ_TEST(TestTelaFortes)

#include "tst_TelaFortes.moc"
