/*
 * Drives the receipt dialog from a stored account to its output. Conta42 writes the account,
 * Configurar stores the printer kind and port that the dialog will propose, and pressing the print
 * button sends the receipt to the capture file or to the preview hook. Refusals are checked from
 * both sides: the message shown and the capture left empty. Two tests give the dialog a connection
 * of its own, so that another session can change the account or end the connection under it.
 */
#include "documentos/ApoioDocumentos.h"
#include "reports/screens/UrptReciboConta.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The account receipt as the operator prints it: the text receipt captured from the port, the paper
// receipt through the preview, the kind and port kept in the configuration file.
class TestReciboConta : public QObject
{
  Q_OBJECT
  ApoioDocumentos f;

  // Reads an expected receipt from the source tree named by VZ_SOURCE_DIR. A file that cannot be
  // opened gives an empty array, so the caller has to check for that before comparing.
  static QByteArray Dourado(const QString &nome)
  {
    QFile arq(qEnvironmentVariable("VZ_SOURCE_DIR") + u"/tests/documentos/dados/"_s + nome);
    return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
  }

  // Account 42: a receivable of Cliente Exemplo or a payable of Fornecedor Águas SA.
  void Conta42(const QString &tipo, const QString &historico, const QString &extras, const QString &origem = u"VEN"_s,
               qint64 idOrigem = 1)
  {
    // The kind of account picks the other party: 20 for a receivable, 21 otherwise. The amount is
    // 150 and the due date 20/03/2026, and the id is forced to 42 so that the dialog can be
    // pointed at it. Confirmar follows because some tests read the account through a second
    // connection.
    f.fFin.Conta(tipo, u"A"_s, u"150"_s, QDate(2026, 3, 20), historico, tipo == u"C"_s ? 20 : 21, origem, idOrigem,
                 u"idConta = 42"_s + (extras.isEmpty() ? QString() : u", "_s + extras));
    Confirmar(f.fFin.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.FimDaClasse(); }
  void init() { f.Iniciar(); }
  void cleanup() { f.Terminar(); }

  void textoMatricial_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("historico");
    QTest::addColumn<QString>("extras");
    QTest::addColumn<QString>("dourado");
    // The paid value is 157.50, while 150 plus the fine of 9 would be 159, so a receipt that added
    // up the parts would differ from one that takes the settled value.
    QTest::newRow("receber baixada") << u"C"_s << u"Venda 12"_s
                                     << u"valBaixa = 157.5, dtBaixa = '2026-03-05 14:00:00', valMulta = 9"_s
                                     << u"recibo-42-receber.txt"_s;
    // The additions of 3 and 1.50 equal the discount of 4.50, so the open account still comes to
    // 150.
    QTest::newRow("receber aberta") << u"C"_s << u"Venda 12"_s << u"valMulta = 3, valJuros = 1.5, valDesconto = 4.5"_s
                                    << u"recibo-42-aberta.txt"_s;
    QTest::newRow("pagar") << u"D"_s << u"Compra de água"_s << QString() << u"recibo-42-pagar.txt"_s;
    // The history has 48 + 48 + 4 = 100 characters, which fills two lines of the receipt exactly
    // and spills four characters onto a third.
    QTest::newRow("historico longo") << u"C"_s << QString(48, u'a') + QString(48, u'b') + u"cccc"_s << QString()
                                     << u"recibo-42-longo.txt"_s;
    QTest::newRow("historico vazio") << u"C"_s << QString() << QString() << u"recibo-42-vazio.txt"_s;
  }
  void textoMatricial()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, historico);
    QFETCH(QString, extras);
    QFETCH(QString, dourado);
    Conta42(tipo, historico, extras);
    // Starting from kind 0 and no port means that the values read back at the end were stored by
    // this print.
    f.Configurar(0, QString());
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.SetIdConta(u"42"_s);
    tela.show();
    ApoioDocumentos::Imprimir(tela, 3, u"com5"_s);
    QCOMPARE(f.Mensagens(), QStringList());
    // The port was typed as "com5"; the field holds it in capitals, and that is also the form
    // stored.
    QCOMPARE(tela.edtPorta->text(), u"COM5"_s);
    const QByteArray esperado = Dourado(dourado);
    // An unreadable expected file comes back empty and would equal an empty capture, so the
    // comparison is made only after this check.
    QVERIFY2(!esperado.isEmpty(), qPrintable(dourado));
    QCOMPARE(f.Capturado(), esperado);
    QCOMPARE(f.Configuracao(), qMakePair(3, u"COM5"_s));
  }

  // The shape of the text receipt itself, line by line, whatever the golden files hold.
  void linhasDoTexto()
  {
    // Settled on 05/03/2026 for 157.50, against a due date of 20/03/2026 and a value of 150, so
    // the number and value lines checked below show which date and amount the receipt takes.
    Conta42(u"C"_s, QString(48, u'a') + QString(48, u'b') + u"cccc"_s, u"valBaixa = 157.5, dtBaixa = '2026-03-05'"_s);
    f.Configurar(3, u"COM5"_s);
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.SetIdConta(u"42"_s);
    tela.show();
    QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
    const QStringList l = f.LinhasCapturadas();
    QVERIFY(f.Capturado().startsWith("\x1B\x4D\x0F\r\n"));
    // The line is filled to 48 columns: 15 for the number, 17 spaces and 16 for the date.
    QCOMPARE(l.at(8), u"NUMERO: 0000042"_s + QString(17, u' ') + u"DATA: 05/03/2026"_s);
    QCOMPARE(l.at(9), u"VALOR:  R$ 157,50"_s);
    const int ref = int(l.indexOf(u"REFERENTE A:"_s));
    // The history is cut at exactly 48 characters, with no empty line before the rule that follows
    // it.
    QCOMPARE(l.mid(ref + 1, 4), QStringList({QString(48, u'a'), QString(48, u'b'), u"cccc"_s, QString(48, u'-')}));
    const int assinatura = int(l.indexOf(QString(13, u' ') + QString(35, u'_')));
    QVERIFY(assinatura > 0);
    // The signature rule takes 35 columns after a margin of 13, and the name is centred under it:
    // (35 - 15) / 2 gives 10 more spaces before the 15 characters of "Cliente Exemplo".
    QCOMPARE(l.at(assinatura + 1), QString(13 + 10, u' ') + u"Cliente Exemplo"_s);
    for (const QString &linha : l)
      QVERIFY2(linha.size() <= 48, qPrintable(linha));
  }

  // The settle dialog prints without showing the window, in the kind last chosen.
  void semMostrarAJanela()
  {
    Conta42(u"C"_s, u"Venda 12"_s, QString());
    f.Configurar(3, u"COM5"_s);
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.SetIdConta(u"42"_s);
    // Execute prepares the dialog without show, so the stored kind must already be in the combo
    // box afterwards. The button is then pressed through click(), which needs no visible window.
    tela.Execute();
    QCOMPARE(tela.cbTipoImpressora->currentIndex(), 3);
    tela.BtnPrint->click();
    QVERIFY(!tela.isVisible());
    QVERIFY(f.Capturado().contains("NUMERO: 0000042"));
  }

  void recusas_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("mensagem");
    // Three blanks count as no port. The mark in the second row stands for a path that is known
    // only when the test runs, and recusas puts it in. The third row names a usable port, so its
    // refusal comes from the kind alone.
    QTest::newRow("porta vazia") << 3 << u"   "_s << u"Informa a porta da impressora."_s;
    QTest::newRow("arquivo comum") << 3 << u"@ARQUIVO@"_s << u"Porta de impressora não aceita"_s;
    QTest::newRow("continuo") << 2 << u"COM5"_s << u"Tipo de impressão não disponível."_s;
  }
  void recusas()
  {
    QFETCH(int, tipo);
    QFETCH(QString, porta);
    QFETCH(QString, mensagem);
    Conta42(u"C"_s, u"Venda 12"_s, QString());
    // A regular file the operator names is refused and left as it was.
    const QString arquivo = QDir(f.fImpressoras->Pasta()).filePath(u"NOTAS.TXT"_s);
    AmbienteImpressoras::Gravar(arquivo, "conteudo\n");
    // The path is given in capitals because the port field turns what is typed into capitals, as
    // textoMatricial shows with "com5".
    porta.replace(u"@ARQUIVO@"_s, arquivo.toUpper());
    f.Configurar(0, QString());
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.SetIdConta(u"42"_s);
    tela.show();
    ApoioDocumentos::Imprimir(tela, tipo, porta);
    const QStringList m = f.Mensagens();
    QCOMPARE(m.size(), 1);
    // The message is compared by its beginning, which leaves room for further text such as details
    // of the port.
    QVERIFY2(m.first().startsWith(mensagem), qPrintable(m.first()));
    QCOMPARE(f.fOp->Ultima().titulo, u"Recibo de Conta"_s);
    QCOMPARE(f.fOp->Ultima().estilo, int(MB_ICONINFORMATION));
    QVERIFY(f.Capturado().isEmpty());
    QFile lido(arquivo);
    QVERIFY(lido.open(QIODevice::ReadOnly));
    // Read back from disk, since the file must neither be emptied nor have the receipt added to
    // it.
    QCOMPARE(lido.readAll(), QByteArray("conteudo\n"));
    // The choice is stored whatever happens next.
    QCOMPARE(f.Configuracao().first, tipo);
    // With a blank port the focus goes to the port field, so the operator can type it straight
    // away.
    if (tipo == 3 && porta.trimmed().isEmpty())
      QCOMPARE(tela.focusWidget(), tela.edtPorta);
  }

  // Each row gives the stored kind, the index the combo box must show and whether the port is
  // visible. A negative kind falls back to 0, but 4, which is a valid kind for the promissory
  // note, leaves nothing selected here.
  void tipoGuardado_data()
  {
    QTest::addColumn<int>("guardado");
    QTest::addColumn<int>("mostrado");
    QTest::addColumn<bool>("porta");
    QTest::newRow("negativo") << -3 << 0 << false;
    QTest::newRow("A5") << 1 << 1 << false;
    QTest::newRow("bobina") << 3 << 3 << true;
    QTest::newRow("mini impressora da nota") << 4 << -1 << false;
  }
  void tipoGuardado()
  {
    QFETCH(int, guardado);
    QFETCH(int, mostrado);
    QFETCH(bool, porta);
    Conta42(u"C"_s, u"Venda 12"_s, QString());
    f.Configurar(guardado, u"COM5"_s);
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.SetIdConta(u"42"_s);
    tela.show();
    QCOMPARE(tela.cbTipoImpressora->currentIndex(), mostrado);
    QCOMPARE(tela.edtPorta->isVisible(), porta);
    QCOMPARE(tela.lPorta->isVisible(), porta);
    // The stored port is loaded even when its field is hidden, so that it is there if the operator
    // changes to a kind that needs it.
    QCOMPARE(tela.edtPorta->text(), u"COM5"_s);
    if (mostrado < 0) {
      // Nothing chosen: the configuration is stored, nothing printed, nothing said.
      QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
      QCOMPARE(f.Mensagens(), QStringList());
      QVERIFY(f.fVis->chamadas.isEmpty());
      QVERIFY(f.Capturado().isEmpty());
      // The press replaces the stored 4 with -1, the index of an empty selection.
      QCOMPARE(f.Configuracao().first, -1);
    }
  }

  // Each print reads the account again: a settlement another station made since the last print
  // shows on the next one.
  void outraEstacao()
  {
    Conta42(u"C"_s, u"Venda 12"_s, QString());
    f.Configurar(3, u"COM5"_s);
    // The dialog reads through its own connection while the update goes through the fixture's. The
    // inner block destroys the dialog before that connection is closed.
    QSqlDatabase estacao = AbrirConexao(f.fFin.fDb.Parametros());
    {
      TrptReciboConta tela(nullptr, estacao);
      tela.SetIdConta(u"42"_s);
      tela.show();
      QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
      QVERIFY(f.Capturado().contains("VALOR:  R$ 150,00"));
      // Removing the first capture makes sure that the checks below read the second print and not
      // what the first one left.
      QFile::remove(f.fCaptura);
      Executar(f.fFin.fCon, u"UPDATE contas SET status = 'B', valBaixa = 149, dtBaixa = '2026-03-08' WHERE idConta = 42"_s);
      Confirmar(f.fFin.fCon);
      QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
      QCOMPARE(f.Mensagens(), QStringList());
      QVERIFY(f.Capturado().contains("VALOR:  R$ 149,00"));
      QVERIFY(f.Capturado().contains("DATA: 08/03/2026"));
    }
    FecharConexao(estacao);
  }

  // A lost session: its error is shown and nothing is printed.
  void conexaoPerdida()
  {
    Conta42(u"C"_s, u"Venda 12"_s, QString());
    f.Configurar(3, u"COM5"_s);
    QSqlDatabase perdida = AbrirConexao(f.fFin.fDb.Parametros());
    // The connection is asked for its own id first, and the fixture's connection then ends it. The
    // dialog is given a connection that was opened normally but fails at its next query.
    Executar(f.fFin.fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    {
      TrptReciboConta tela(nullptr, perdida);
      tela.SetIdConta(u"42"_s);
      tela.show();
      QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
      const QStringList m = f.Mensagens();
      QCOMPARE(m.size(), 1);
      // A failed query must not be mistaken for an account that does not exist, so the usual "no
      // data" text is ruled out explicitly.
      QVERIFY2(!m.first().contains(u"Não existe dados"_s), qPrintable(m.first()));
      QCOMPARE(f.fOp->Ultima().titulo, u"Recibo de Conta"_s);
      QVERIFY(f.Capturado().isEmpty());
    }
    FecharConexao(perdida);
  }

  void semConta()
  {
    f.Configurar(3, u"COM5"_s);
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.SetIdConta(u"999"_s);
    tela.show();
    QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
    QCOMPARE(f.Mensagens(), QStringList{u"Não existe dados para exibir."_s});
    QCOMPARE(f.fOp->Ultima().titulo, u"Aviso"_s);
    QCOMPARE(f.fOp->Ultima().estilo, int(MB_ICONWARNING));
    QVERIFY(f.Capturado().isEmpty());
  }

  void papel_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("fantasia");
    QTest::addColumn<QSizeF>("pagina");
    QTest::addColumn<QStringList>("esperados");
    const QSizeF a4(210, 297), a5(210, 148);
    // The history is followed by the products of movement 500, and the trade name is added in
    // brackets. The weekday is part of the expected text and belongs to 9 March 2026.
    QTest::newRow("A4 receber de movimento")
        << 0 << u"C"_s << u"Estrela"_s << a4
        << QStringList{u"Nº: 0000042"_s, u"Cento e Cinquenta Reais e Zero Centavos"_s, u"Venda 12  Itens: Água; Café."_s,
                       u"Padaria Estrela Ltda (Estrela)"_s, u"Natal - RN, segunda-feira, 9 de março de 2026"_s,
                       u"20 - Cliente Exemplo portador(a) do CPF\\CNPJ 123.456.789-09"_s};
    // An empty trade name must leave the company name alone, without brackets after it.
    QTest::newRow("A5 sem nome fantasia")
        << 1 << u"C"_s << QString() << a5
        << QStringList{u"Nº: 0000042"_s, u"R$ 150,00"_s, u"Padaria Estrela Ltda"_s, u"Natal - RN"_s, u"Centro"_s};
    // On a payable the parties change places: the company is the one who paid, and the supplier's
    // name and town appear as the receiver's.
    QTest::newRow("A4 pagar")
        << 0 << u"D"_s << u"Estrela"_s << a4
        << QStringList{u"Padaria Estrela Ltda portador(a) do CPF\\CNPJ 12.345.678/0001-95"_s,
                       u"21 - Fornecedor Águas SA"_s, u"Fornecedor Águas SA"_s, u"São Paulo - SP"_s, u"Sé"_s};
  }
  void papel()
  {
    QFETCH(int, tipo);
    QFETCH(QString, conta);
    QFETCH(QString, fantasia);
    QFETCH(QSizeF, pagina);
    QFETCH(QStringList, esperados);
    ::Empresa().NomeFantasia = fantasia;
    // A check that fails leaves the test at once and skips the delete at its end, so movement 500
    // is also removed here before it is inserted.
    Executar(f.fFin.fCon, u"DELETE FROM movimentacao WHERE idMovimentacao = 500"_s);
    Executar(f.fFin.fCon, u"INSERT INTO movimentacao (idMovimentacao, idVenda) VALUES (500, 77)"_s);
    Executar(f.fFin.fCon, u"INSERT INTO itens (idMovimentacao, idProduto, qtde) VALUES (500, 901, 1), (500, 902, 2)"_s);
    // Origin MOV with id 500 links the account to the movement, which is how the products get into
    // the text of the receivable.
    Conta42(conta, conta == u"C"_s ? u"Venda 12"_s : u"Compra"_s, QString(), u"MOV"_s, 500);
    f.Configurar(tipo, QString());
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.SetIdConta(u"42"_s);
    tela.show();
    QSizeF tamanho;
    QList<QStringList> linhas;
    f.fVis->AoVisualizar = [&](TRelatorio &rel) {
      tamanho = rel.TamanhoPagina();
      linhas = rel.Linhas(0);
      rel.ImagemPagina(0, 100).save(QDir(vztest::ArtifactDir()).filePath(
          u"recibo-conta-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))));
    };
    QTest::mouseClick(tela.BtnPrint, Qt::LeftButton);
    QCOMPARE(f.Mensagens(), QStringList());
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QVERIFY(f.fVis->chamadas.first().modal);
    QCOMPARE(f.fVis->chamadas.first().paginas, 1);
    QCOMPARE(tamanho, pagina);
    const QStringList textos = f.fVis->chamadas.first().textos;
    for (const QString &t : esperados)
      QVERIFY2(textos.contains(t), qPrintable(t + u" em "_s + textos.join(u" | "_s)));
    if (fantasia.isEmpty())
      QVERIFY(!textos.join(u'|').contains(u"(Estrela)"_s));
    // The bands run in their order: the number and value first, the signature name last.
    QCOMPARE(linhas.first().first(), u"RECIBO"_s);
    // The last line names whoever received the money: the company for a receivable, the supplier
    // for a payable.
    QCOMPARE(linhas.last().join(u' '), conta == u"C"_s ? u"Padaria Estrela Ltda"_s : u"Fornecedor Águas SA"_s);
    Executar(f.fFin.fCon, u"DELETE FROM movimentacao WHERE idMovimentacao = 500"_s);
    Confirmar(f.fFin.fCon);
  }

  // Needs no account, as nothing is printed: the dialog must keep its size when asked to grow and
  // disappear on cancel.
  void janela()
  {
    f.Configurar(3, u"COM5"_s);
    TrptReciboConta tela(nullptr, f.fFin.fCon);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    const QSize antes = tela.size();
    tela.resize(antes + QSize(100, 100));
    QCOMPARE(tela.size(), antes);
    tela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"dialogo-recibo-conta.png"_s));
    QTest::mouseClick(tela.BtnCancel, Qt::LeftButton);
    QVERIFY(!tela.isVisible());
  }
};

VZ_TEST(TestReciboConta)
#include "tst_ReciboConta.moc"
