/*
 * Runs the slip dialog and the slip generator behind it against a test database, then checks what
 * each run leaves in the tables, the remittance folder, the page images and a local SMTP server.
 * The dialog and generator work through Con(), while fOutra prepares rows and reads results from a
 * session of its own. init() rebuilds data and folder before every case, so the cases don't depend
 * on each other's order. Some cases press the print button through Dialogo(); others call
 * TGeracaoBoletos directly to inspect the slips as data, or hand them to TRelatorioBoletos to
 * inspect the drawn page.
 */
#include "ApoioBoletos.h"
#include "ApoioCaixas.h"
#include "accounts/screens/UrptUnicoBoleto.h"
#include "books/CertificadosTeste.h"
#include "books/ServidorSmtpTeste.h"
#include "finance/Boleto.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Segredo.h"
#include "foundation/Configuracoes.h"
#include "reports/LayoutBoleto.h"
#include "support/VisualizadorArquivos.h"

#include <QDirIterator>
#include <QTemporaryDir>

using vztest::TestDb;
using namespace apoiocadastros;
using namespace apoioboletos;

// The slip dialog: refusals before anything is written, the bank-box stamp, the remittance files
// with their numbers per box, the layouts and the payers' e-mail.
class TestUnicoBoleto : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // Has to be a separate session from Con(): it also plays the second station in
  // remessaOutraEstacao(), and a session never waits for its own row locks.
  QSqlDatabase fOutra;
  CertificadosTeste fCertificados;
  // Root of the remittance files. init() deletes and remakes it under the same path, so the path
  // stays valid for the whole run.
  QTemporaryDir fPasta;

  QSqlDatabase &Con() { return fTelas.DM().FDConnection(); }

  // A caixa of 0 leaves the bank unchosen, which the "no bank" refusal relies on. The fields are
  // filled after show() and the event processing, so nothing done on opening can overwrite them.
  std::unique_ptr<TrptUnicoBoleto> Dialogo(const QString &ids, int caixa)
  {
    auto d = std::make_unique<TrptUnicoBoleto>(nullptr, Con());
    d->IDs = ids;
    d->show();
    ApoioTelas::Processar();
    if (caixa > 0)
      d->cbBanco->SetIndexByCode(caixa, -1);
    d->edtCaminhoBanco->setText(fPasta.path() + u'/');
    // Off by default, so only the e-mail cases need a server or SMTP settings.
    d->cbEnviarEmail->setChecked(false);
    return d;
  }
  // File names for one bank code, sorted by name. A folder that doesn't exist gives an empty list,
  // so a size of 0 covers both no folder and no file.
  QStringList Remessas(const QString &banco)
  {
    QDir dir(fPasta.filePath(u"Remessa/"_s + banco));
    return dir.entryList(QDir::Files, QDir::Name);
  }
  // The slips of the accounts ids of the bank box caixa, with the box's beneficiary in c.
  QList<TBoletoGerado> Titulos(int caixa, const QString &ids, TCedenteBoleto &c)
  {
    // The beneficiary is read first because MontarTitulos() needs it, and it is handed back
    // because the report must be built with the same one.
    TGeracaoBoletos g(Con());
    c = g.LerCedente(caixa);
    TOpcoesBoleto o;
    o.IDs = ids;
    return g.MontarTitulos(c, o);
  }
  // The server over STARTTLS with the installation's trusted authority, and the shop's settings.
  void Email(ServidorSmtpTeste &servidor, const QStringList &recusar)
  {
    servidor.Configurar([this, recusar](auto &c) {
      c.usuario = u"loja@exemplo.com.br"_s;
      c.senha = u"s3nha-do-smtp"_s;
      c.oferecerStartTls = true;
      c.certificadoPem = fCertificados.CertificadoServidor();
      c.chavePem = fCertificados.ChaveServidor();
      c.recusarDestinatarios = recusar;
    });
    // The authority's certificate goes to the installation file, while the other settings go to
    // the database through SetConfig().
    TIniFile inst(ArquivoInstalacao());
    inst.WriteString(u"Email"_s, u"CertificadoCA"_s, fCertificados.ArquivoCA());
    inst.Gravar();
    // Both callers start the server before calling Email(), so this is the port of a running
    // server.
    const int porta = servidor.Porta();
    // The password is stored through ProtegerSegredo() while the server expects the plain one, so
    // a login works only if the run recovers it. SetConfig() gets false as its last argument here,
    // and a single commit after the loop closes all five settings.
    for (const auto &[chave, valor] : QList<QPair<QString, QVariant>>{
             {u"ServidorSMTP"_s, u"localhost"_s}, {u"PortaEmail"_s, porta}, {u"UsuarioEmail"_s, u"loja@exemplo.com.br"_s},
             {u"NomeRemetente"_s, u"Padaria Estrela"_s}, {u"SenhaEmail"_s, ProtegerSegredo(u"s3nha-do-smtp"_s)}})
      SetConfig(u"Email"_s, chave, valor, fOutra, false);
    fOutra.commit();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    // Generated once and shared by the e-mail cases; the server's certificate and the authority
    // written by Email() must come from the same set.
    QVERIFY2(fCertificados.Gerar(), qPrintable(fCertificados.Erro()));
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  // Several cases count on a blank start: box 6 must begin numbering at 1, a failed remittance
  // must leave no number key, and the incomplete-settings case must not find the SMTP settings of
  // an earlier case.
  void init()
  {
    Executar(fOutra, u"DELETE FROM contas"_s);
    fOutra.commit();
    apoiocaixas::Preparar(fOutra);
    PrepararBoletos(fOutra);
    // Emptied as a whole so that the file counts in the cases include only their own run.
    QDir(fPasta.path()).removeRecursively();
    QDir().mkpath(fPasta.path());
  }
  // Qt calls this after a failed case too, where a failed check has already returned from the test
  // function, so the scripted dialogs and viewer don't leak into the next case.
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    VisualizadorArquivos::Desinstalar();
  }

  // Each refusal comes before any write, print or file.
  void recusas_data()
  {
    // Each row spoils one thing only: no box, a payer with an invalid document, or a box whose
    // bank has no layout.
    QTest::addColumn<int>("caixa");
    QTest::addColumn<int>("pessoa");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no bank") << 0 << 20 << "O boleto não pode ser gerado pois nenhum banco foi informado.";
    QTest::newRow("invalid payer") << 5 << 21 << "O boleto não pode ser gerado pois CPF/CNPJ do Sacado é inválido.";
    QTest::newRow("bank 399 no longer operates")
        << 7 << 20 << "O boleto não pode ser gerado para o banco 399 (HSBC): não há leiaute de boleto e remessa para ele.";
  }
  void recusas()
  {
    QFETCH(int, caixa);
    QFETCH(int, pessoa);
    QFETCH(QString, mensagem);
    ContaBoleto(fOutra, 1001, u"100.00"_s, 20, 0);
    // The first account is good in every row and the doubtful payer is on the second, so one bad
    // slip must refuse the whole batch, leaving the good one unstamped too.
    ContaBoleto(fOutra, 1002, u"50.00"_s, pessoa, 0);
    DialogosRoteiro::Guarda op;
    auto &vis = VisualizadorArquivos::Instalar();
    auto d = Dialogo(u"1001,1002"_s, caixa);
    d->BtnPrintClick();
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    QCOMPARE(vis.chamadas.size(), 0);
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM contas WHERE idBancoBoleto IS NOT NULL"_s), u"0"_s);
    QVERIFY(!QDir(fPasta.filePath(u"Remessa"_s)).exists());
    QCOMPARE(TrabalhoAberto(Con()), u"0"_s);
  }

  // Two runs on one box number n and n + 1; another box keeps its own count.
  void numeroRemessaPorCaixa()
  {
    ContaBoleto(fOutra, 1001, u"100.00"_s, 20, 0);
    ContaBoleto(fOutra, 1002, u"50.00"_s, 22, 0);
    DialogosRoteiro::Guarda op;
    VisualizadorArquivos::Instalar();
    // The stored value is the next number to use: starting from 7, the two runs take 7 and 8 and
    // leave 9.
    SetConfig(u"InfoGeral"_s, TGeracaoBoletos::ChaveNumeroRemessa(5), 7, fOutra, true);
    for (int i = 0; i < 2; ++i) {
      auto d = Dialogo(u"1001,1002"_s, 5);
      d->BtnPrintClick();
      QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
      QVERIFY(d->ArqRemessa().startsWith(fPasta.filePath(u"Remessa/237/"_s)));
    }
    // Box 6 has no stored number, so its run takes 1 and leaves 2, without touching the count of
    // box 5.
    auto d = Dialogo(u"1001"_s, 6);
    d->BtnPrintClick();
    QCOMPARE(Linhas(fOutra, u"SELECT chave, valor FROM configuracoes WHERE chave LIKE 'NUMEROREMESSA%' ORDER BY chave"_s),
             u"NUMEROREMESSA [05]:9|NUMEROREMESSA [06]:2"_s);
    QCOMPARE(Remessas(u"237"_s).size(), 2);
    QCOMPARE(Remessas(u"341"_s).size(), 1);
    // Printing 1001 again on box 6 replaces its stamp; 1002 was not in that run and keeps box 5.
    QCOMPARE(Linhas(fOutra, u"SELECT idConta, idBancoBoleto FROM contas ORDER BY idConta"_s), u"1001:6|1002:5"_s);
    QCOMPARE(Linhas(fOutra, u"SELECT valor FROM configuracoes WHERE chave = 'CAMINHOBOLETOBANCO'"_s), fPasta.path() + u'/');
    // Bradesco's files carry the number at positions 111 to 117 of their header.
    QFile f(fPasta.filePath(u"Remessa/237/"_s + Remessas(u"237"_s).constLast()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.readLine();
    // The names end in the number, so the last one by name is the second run, which used 8. The
    // offset is zero-based: 110 is position 111.
    QCOMPARE(header.mid(110, 7), QByteArray("0000008"));
  }

  // A second station running a remittance of the same box holds its number: this run waits, and
  // after the server's lock wait says so without a file; once the other one is done it takes the
  // next number.
  void remessaOutraEstacao()
  {
    ContaBoleto(fOutra, 1001, u"100.00"_s, 20, 0);
    DialogosRoteiro::Guarda op;
    VisualizadorArquivos::Instalar();
    SetConfig(u"InfoGeral"_s, TGeracaoBoletos::ChaveNumeroRemessa(5), 3, fOutra, true);
    // The row lock lasts until fOutra commits further down; a commit before the first click would
    // let that run through.
    Executar(fOutra, u"SELECT valor FROM configuracoes WHERE chave = 'NUMEROREMESSA [05]' FOR UPDATE"_s);
    // Shortens the wait to one second for the application's session only. That connection is
    // shared with the later cases, so the default is put back right after the expected failure.
    Executar(Con(), u"SET SESSION innodb_lock_wait_timeout = 1"_s);
    auto d = Dialogo(u"1001"_s, 5);
    QVERIFY_THROWS_EXCEPTION(Exception, d->BtnPrintClick());
    Executar(Con(), u"SET SESSION innodb_lock_wait_timeout = DEFAULT"_s);
    QCOMPARE(Remessas(u"237"_s).size(), 0);
    QCOMPARE(TrabalhoAberto(Con()), u"0"_s);
    // The other station's run ends with its number advanced.
    Executar(fOutra, u"UPDATE configuracoes SET valor = '4' WHERE chave = 'NUMEROREMESSA [05]'"_s);
    // Publishes the 4 and releases the row lock in one step.
    fOutra.commit();
    // The same dialog is used again, so the failed run must have left it able to print. This run
    // takes 4 and leaves 5.
    d->BtnPrintClick();
    QCOMPARE(Linhas(fOutra, u"SELECT valor FROM configuracoes WHERE chave = 'NUMEROREMESSA [05]'"_s), u"5"_s);
    // Day, month and a two-digit number: on day 25 of month 12, number 4 gives CB251204.REM.
    // Comparing the whole list also proves that the failed run left no file.
    QCOMPARE(Remessas(u"237"_s), QStringList{u"CB"_s + vz::Today().toString(u"ddMM"_s) + u"04.REM"_s});
  }

  // A remittance file that cannot be written keeps the number where it was.
  void remessaFalhaNaoAvancaNumero()
  {
    ContaBoleto(fOutra, 1001, u"100.00"_s, 20, 0);
    DialogosRoteiro::Guarda op;
    VisualizadorArquivos::Instalar();
    // A file where the bank's folder should be: the folder cannot be made.
    QDir().mkpath(fPasta.filePath(u"Remessa"_s));
    QFile bloqueio(fPasta.filePath(u"Remessa/237"_s));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    auto d = Dialogo(u"1001"_s, 5);
    QVERIFY_THROWS_EXCEPTION(EFileError, d->BtnPrintClick());
    // No number was stored beforehand, so the undone run must leave no key at all, not one with a
    // starting value.
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM configuracoes WHERE chave LIKE 'NUMEROREMESSA%'"_s), u"0"_s);
    // The box stamp was committed before printing, as the run's first write.
    QCOMPARE(Linhas(fOutra, u"SELECT idBancoBoleto FROM contas"_s), u"5"_s);
    QCOMPARE(TrabalhoAberto(Con()), u"0"_s);
  }

  // Slip data: agency split, grace days and the deadline box, competence, detail lines, interest.
  void titulos_data()
  {
    QTest::addColumn<bool>("alterarPrazo");
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("ocorrencia");
    QTest::addColumn<QDate>("limite");
    // A null date means no limit. With a grace of 5 the limit is the same whether or not the box
    // is ticked; the box changes only the occurrence sent to the bank.
    QTest::newRow("deadline box, grace 0") << true << 0 << int(toRemessaDispensarPrazoLimiteRecebimento) << QDate();
    QTest::newRow("deadline box, grace 5") << true << 5 << int(toRemessaAlterarPrazoLimiteRecebimento) << QDate(2026, 4, 15);
    QTest::newRow("no deadline box, grace 5") << false << 5 << int(toRemessaRegistrar) << QDate(2026, 4, 15);
  }
  void titulos()
  {
    QFETCH(bool, alterarPrazo);
    QFETCH(int, dias);
    QFETCH(int, ocorrencia);
    QFETCH(QDate, limite);
    ContaBoleto(fOutra, 1001, u"150.00"_s, 20, 0, u"A"_s, u"COMPETENCIA: 03/2026"_s);
    ContaBoleto(fOutra, 1002, u"80.00"_s, 22, 0, u"A"_s, u"Aluguel competencia: 04/2026"_s);
    Executar(fOutra, u"INSERT INTO descriminacao (idConta, idItem, nome, qtde, valUn, vTotal) VALUES "
                     "(1001, 1, 'Pão francês', 10, 0.75, 7.50), "
                     "(1001, 2, 'Um nome de produto muito longo que passa das cinquenta e duas posições', 1, 142.5, 142.5)"_s);
    fOutra.commit();
    TGeracaoBoletos g(Con());
    const TCedenteBoleto c = g.LerCedente(5);
    QCOMPARE(c.Remessa.Conta.Agencia, u"0284"_s);
    QCOMPARE(c.Remessa.Conta.AgenciaDigito, u"5"_s);
    QCOMPARE(c.Remessa.Conta.Conta, u"0403005"_s);
    TOpcoesBoleto o;
    // Given in descending order and with a space: the slips must still come out as 1001, then
    // 1002.
    o.IDs = u"1002, 1001"_s;
    o.IdCaixa = 5;
    o.AlterarPrazo = alterarPrazo;
    o.DiasPrazo = dias;
    o.Multa = Currency::Parse(u"2"_s);
    o.Juros = Currency::Parse(u"0,33"_s);
    const QList<TBoletoGerado> b = g.MontarTitulos(c, o);
    QCOMPARE(b.size(), 2);
    QCOMPARE(b[0].Titulo.NumeroDocumento, u"1001"_s);
    QCOMPARE(int(b[0].Titulo.Ocorrencia), ocorrencia);
    QCOMPARE(b[0].Titulo.DataLimitePagto, limite);
    QCOMPARE(b[0].Competencia, u"03/2026"_s);
    // Both results match a cut after 13 characters, the length of "COMPETENCIA: ". The first text
    // leaves "03/2026"; in the second, "Aluguel " moves the word along and the same cut leaves
    // "tencia: 04/2026".
    QCOMPARE(b[1].Competencia, u"tencia: 04/2026"_s);
    // 0,33 % a day of 150,00 is 0,495: rounded to cents.
    QCOMPARE(b[0].Titulo.JurosDia, Currency::Parse(u"0,50"_s));
    QCOMPARE(b[0].Titulo.PercentualMulta, Currency::Parse(u"2"_s));
    QCOMPARE(b[0].Mensagem, (QStringList{u"COMPETENCIA: 03/2026"_s, u"Não receber após 30 dias"_s}));
    QCOMPARE(b[0].LocalPagamento, u"Pagavel preferencialmente nas agências Bradesco"_s);
    const QStringList esperado{
        u"ITEM   DESCRICAO                                              QTDE.      VAL. UN    SUBTOTAL"_s,
        u"====   ====================================================   ========   =======   ========="_s,
        u"0001   "_s + u"Pão francês"_s.leftJustified(52) + u"      10,00      0,75        7,50"_s,
        // The column keeps 50 characters: padded to 52.
        u"0002   "_s + u"Um nome de produto muito longo que passa das cinqu  "_s + u"       1,00    142,50      142,50"_s};
    QCOMPARE(b[0].Detalhamento, esperado);
    // Account 1002 has no items, so only the two heading lines remain.
    QCOMPARE(b[1].Detalhamento, esperado.mid(0, 2));
    // Rebuilds the barcode from the digitable line, so the two can't drift apart.
    QCOMPARE(CodigoBarrasDaLinha(b[0].LinhaDigitavel), b[0].CodigoBarras);
    // The last 25 of the 44 digits are laid out by the bank: agency (4), "09" (2), the account id
    // padded to 11, the box's account number (7) and a closing 0.
    QCOMPARE(b[0].CodigoBarras.mid(19, 25), u"0284"_s + u"09"_s + u"00000001001"_s + u"0403005"_s + u"0"_s);
  }

  void sicrediNossoNumero()
  {
    ContaBoleto(fOutra, 1234567, u"10.00"_s, 20, 0);
    TGeracaoBoletos g(Con());
    const TCedenteBoleto c = g.LerCedente(8);
    TOpcoesBoleto o;
    o.IDs = u"1234567"_s;
    o.IdCaixa = 8;
    const QList<TBoletoGerado> b = g.MontarTitulos(c, o);
    QCOMPARE(b.size(), 1);
    // The id has seven digits and the number keeps the last five: 1234567 gives 34567.
    QCOMPARE(b[0].Titulo.Boleto.NossoNumero, u"34567"_s);
    QCOMPARE(b[0].NossoNumeroImpresso.left(9), u"26/234567"_s);
  }

  void idsInvalidos()
  {
    TGeracaoBoletos g(Con());
    TOpcoesBoleto o;
    o.IDs = u"1; DROP TABLE contas"_s;
    // An id list that carries SQL text must end in EParamError, not in a list of slips.
    QVERIFY_THROWS_EXCEPTION(EParamError, g.MontarTitulos(g.LerCedente(5), o));
  }

  // Every layout draws the slip with a barcode that reads back as the 44 digits.
  void layouts_data()
  {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("caixa");
    QTest::addColumn<QString>("nome");
    QTest::newRow("receipt, Bradesco") << int(TLayoutBoleto::lPadraoEntrega) << 5 << "boleto_recibo_entrega";
    QTest::newRow("booklet, Itaú") << int(TLayoutBoleto::lCarne) << 6 << "boleto_carne";
    QTest::newRow("detailed, Caixa") << int(TLayoutBoleto::lFaturaDetal) << 9 << "boleto_fatura_detalhada";
    QTest::newRow("receipt, Sicredi") << int(TLayoutBoleto::lPadraoEntrega) << 8 << "boleto_sicredi";
  }
  void layouts()
  {
    QFETCH(int, layout);
    QFETCH(int, caixa);
    QFETCH(QString, nome);
    ContaBoleto(fOutra, 1001, u"150.00"_s, 20, 0);
    Executar(fOutra, u"INSERT INTO descriminacao (idConta, idItem, nome, qtde, valUn, vTotal) VALUES "
                     "(1001, 1, 'Mensalidade de março', 1, 150, 150)"_s);
    fOutra.commit();
    TCedenteBoleto c;
    const QList<TBoletoGerado> b = Titulos(caixa, u"1001"_s, c);
    TRelatorioBoletos rel(TLayoutBoleto(layout), c, b);
    rel.Relatorio().Prepare();
    QCOMPARE(rel.Relatorio().PageCount(), 1);
    const QImage pagina = rel.Relatorio().ImagemPagina(0, 300);
    // Saved before the barcode check, so a layout that fails there still leaves its picture.
    pagina.save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s));
    // Comparing with a one-item list also fails if a second barcode is read on the page.
    QCOMPARE(LerI25(pagina), QStringList{b[0].CodigoBarras});
    QStringList textos;
    for (const TRelItem &it : rel.Relatorio().Pagina(0).itens)
      textos << it.texto;
    // Looked up among the report's text items, since the image is only decoded for its barcode.
    QVERIFY(textos.contains(b[0].LinhaDigitavel));
  }

  // Slips printed and read back: every bar code decodes from the page image, every text fits its
  // box at the printer's resolution (no last line cut, no name over the digitable line), the payer's
  // CEP is formatted, and each slip stays inside its own area (the booklet's slips one under another).
  void folhasLidas_data()
  {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("caixa");
    QTest::newRow("booklet, Caixa") << int(TLayoutBoleto::lCarne) << 9;
    QTest::newRow("booklet, Bradesco") << int(TLayoutBoleto::lCarne) << 5;
    QTest::newRow("receipt, Caixa") << int(TLayoutBoleto::lPadraoEntrega) << 9;
  }
  void folhasLidas()
  {
    QFETCH(int, layout);
    QFETCH(int, caixa);
    // Long enough to need several lines, which puts the height and width checks below to work.
    const QString historico = u"Mensalidade de março com juros e multa conforme contrato assinado, parcela referente ao "
                              "período de uso do salão de festas e da churrasqueira do condomínio"_s;
    ContaBoleto(fOutra, 1001, u"150.00"_s, 20, 0, u"A"_s, historico);
    ContaBoleto(fOutra, 1002, u"90.00"_s, 20, 0, u"A"_s, historico);
    ContaBoleto(fOutra, 1003, u"75.00"_s, 20, 0, u"A"_s, historico);
    Executar(fOutra, u"UPDATE pessoas SET cep = '59000000' WHERE idPessoa = 20"_s);
    fOutra.commit();
    TCedenteBoleto c;
    const QList<TBoletoGerado> b = Titulos(caixa, u"1001,1002,1003"_s, c);
    QCOMPARE(b.size(), 3);
    TRelatorioBoletos rel(TLayoutBoleto(layout), c, b);
    rel.Relatorio().Prepare();
    // Never drawn on: it only gives the font metrics a resolution. 300 dots per inch is 300 /
    // 0.0254, or 11811 dots per metre, the same resolution as the page images.
    QImage medida(1, 1, QImage::Format_Mono);
    medida.setDotsPerMeterX(int(std::lround(300 / 0.0254)));
    medida.setDotsPerMeterY(int(std::lround(300 / 0.0254)));
    const double mmPorPx = 25.4 / 300;
    QStringList lidos, linhas;
    for (int p = 0; p < rel.Relatorio().PageCount(); ++p) {
      const QImage pagina = rel.Relatorio().ImagemPagina(p, 300);
      pagina.save(QDir(vztest::ArtifactDir()).filePath(u"boleto_lido_%1_%2_%3.png"_s.arg(layout).arg(caixa).arg(p)));
      lidos << LerI25(pagina);
      const std::vector<TRelItem> &itens = rel.Relatorio().Pagina(p).itens;
      // Each slip begins at its bank-name line; every item belongs to the slip begun last above it,
      // and the slips' boxes must not meet.
      QList<double> inicios;
      for (const TRelItem &it : itens)
        if (it.tipo == TRelItem::Texto && it.texto == NomeBancoCobranca(b[0].Titulo.Boleto.Tipo))
          inicios << it.area.top();
      // Starts as null rectangles, and uniting a null rectangle with another gives the other, so
      // each area grows from its own items only.
      QList<QRectF> areas(inicios.size());
      for (const TRelItem &it : itens) {
        // Keeps the last slip that begins at or above the item: with slips starting at 10, 100 and
        // 190 mm, an item at 120 mm goes to index 1. This needs the starts in ascending order.
        // Items above the first slip stay at -1 and are left out.
        int k = -1;
        for (int i = 0; i < inicios.size(); ++i)
          if (inicios[i] <= it.area.top() + 0.01)
            k = i;
        if (k >= 0)
          areas[k] |= it.area;
      }
      for (int i = 1; i < areas.size(); ++i)
        QVERIFY2(areas[i - 1].bottom() <= areas[i].top() + 0.01,
                 qPrintable(u"slip %1 ends at %2 mm, the next begins at %3 mm"_s.arg(i).arg(areas[i - 1].bottom()).arg(areas[i].top())));
      for (const TRelItem &it : itens) {
        if ((it.tipo != TRelItem::Texto) || it.texto.isEmpty())
          continue;
        linhas << it.texto;
        const QFontMetricsF fm(it.fonte, &medida);
        const QStringList ls = it.texto.split(u'\n');
        // The last line counts with its full height and the ones before it with the line spacing,
        // so three lines need two spacings plus one height.
        const double altura = ((ls.size() - 1) * fm.lineSpacing() + fm.height()) * mmPorPx;
        QVERIFY2(altura <= it.area.height() + 0.05,
                 qPrintable(u"\"%1\" needs %2 mm, has %3 mm"_s.arg(it.texto).arg(altura).arg(it.area.height())));
        for (const QString &l : ls)
          QVERIFY2(fm.horizontalAdvance(l) * mmPorPx <= it.area.width() + 0.05,
                   qPrintable(u"\"%1\" needs %2 mm, has %3 mm"_s.arg(l).arg(fm.horizontalAdvance(l) * mmPorPx).arg(it.area.width())));
      }
    }
    QStringList esperados;
    for (const TBoletoGerado &x : b)
      esperados << x.CodigoBarras;
    // Both lists are sorted because the order in which barcodes are read from a page needn't be
    // that of the slips. Repeats survive sorting, so a missed or doubled barcode still fails.
    esperados.sort();
    lidos.sort();
    QCOMPARE(lidos, esperados);
    QVERIFY(linhas.join(u'\n').contains(u"59000-000 - Natal / RN"_s));
  }

  // The payers' e-mail over STARTTLS: subject, body and "boleto.pdf"; the password never in clear.
  void email()
  {
    ContaBoleto(fOutra, 1001, u"150.00"_s, 20, 0);
    ContaBoleto(fOutra, 1002, u"80.00"_s, 21, 0);
    // Payer 21 gets a valid CPF, otherwise the run would be refused as in recusas(), and an empty
    // address, so the slip is printed but no message goes out for it.
    Executar(fOutra, u"UPDATE pessoas SET cpfCnpj = '529.982.247-25', email = '' WHERE idPessoa = 21"_s);
    fOutra.commit();
    ServidorSmtpTeste servidor;
    QVERIFY(servidor.Iniciar());
    Email(servidor, {});
    DialogosRoteiro::Guarda op;
    VisualizadorArquivos::Instalar();
    auto d = Dialogo(u"1001,1002"_s, 5);
    d->cbEnviarEmail->setChecked(true);
    d->mCorpoEMail->setPlainText(u"Segue o boleto.\nObrigado."_s);
    d->BtnPrintClick();
    QCOMPARE(op->Ultima().texto, u"E-mails enviados."_s);
    QCOMPARE(servidor.Sessoes().size(), 1);
    const ServidorSmtpTeste::Sessao s = servidor.Sessoes().first();
    QVERIFY(s.inicioTls > 0);
    QVERIFY(!s.emClaro.contains("s3nha-do-smtp"));
    // The envelope, like the password, must not appear before encryption starts.
    QVERIFY(!s.emClaro.toUpper().contains("MAIL FROM"));
    QCOMPARE(s.para, QList<QByteArray>{"<cliente@exemplo.com.br>"});
    QVERIFY(s.mensagem.contains("\r\nSubject: BOLETO\r\n"));
    QVERIFY(s.mensagem.contains("boleto.pdf"));
    QVERIFY(s.mensagem.contains("Segue o boleto."));
    // The body is kept for the next run.
    QCOMPARE(Linhas(fOutra, u"SELECT valor FROM configuracoes WHERE grupo = 'EMAIL' AND chave = 'CORPOEMAILBOLETO'"_s),
             u"Segue o boleto.\nObrigado."_s);
  }

  void emailFalhaPara()
  {
    ContaBoleto(fOutra, 1001, u"150.00"_s, 20, 0);
    ContaBoleto(fOutra, 1002, u"80.00"_s, 22, 0);
    ServidorSmtpTeste servidor;
    QVERIFY(servidor.Iniciar());
    // The server refuses the first payer's address, so the failure comes while there is still a
    // second message to send.
    Email(servidor, {u"cliente@exemplo.com.br"_s});
    DialogosRoteiro::Guarda op;
    VisualizadorArquivos::Instalar();
    auto d = Dialogo(u"1001,1002"_s, 5);
    d->cbEnviarEmail->setChecked(true);
    d->BtnPrintClick();
    QVERIFY2(op->Ultima().texto.contains(u"550"_s) || op->Ultima().texto.contains(u"cliente@exemplo.com.br"_s),
             qPrintable(op->Ultima().texto));
    // One dialog in total: the failure is reported and "E-mails enviados." must not follow it.
    QCOMPARE(op->Chamadas().size(), 1);
    // The second payer's e-mail was not tried.
    QCOMPARE(servidor.Sessoes().size(), 1);
  }

  void emailConfiguracaoIncompleta()
  {
    ContaBoleto(fOutra, 1001, u"150.00"_s, 20, 0);
    DialogosRoteiro::Guarda op;
    VisualizadorArquivos::Instalar();
    // Email() isn't called here, so the run finds no SMTP settings.
    auto d = Dialogo(u"1001"_s, 5);
    d->cbEnviarEmail->setChecked(true);
    d->BtnPrintClick();
    QCOMPARE(op->Ultima().texto, u"E-mails não enviados: configuração de e-mail incompleta."_s);
    // The slips and the file are already done.
    QCOMPARE(Remessas(u"237"_s).size(), 1);
  }

  void tela()
  {
    ContaBoleto(fOutra, 1001, u"150.00"_s, 20, 0);
    auto d = Dialogo(u"1001"_s, 5);
    QCOMPARE(d->cbBanco->count(), 5);
    QCOMPARE(d->edtAssunto->text(), u"BOLETO"_s);
    QTest::keyClicks(d->edtAssunto, u"x"_s);
    // The subject field turns typed letters into capitals.
    QCOMPARE(d->edtAssunto->text(), u"BOLETOX"_s);
    d->grab().save(QDir(vztest::ArtifactDir()).filePath(u"boleto_TrptUnicoBoleto.png"_s));
  }
};

VZ_TEST(TestUnicoBoleto)
#include "tst_UnicoBoleto.moc"
