/*
 * Follows a promissory note held in memory to its printed forms. Preencher fills the dialog
 * directly, so no account is inserted, and the stored printer kind is set before the dialog is
 * created because the dialog proposes it. The kind decides where the result is read: kind 3 as
 * plain captured lines, kind 4 as the same capture decoded by the emulator, kinds 0 and 1 through
 * the preview hook. Printing also stores the chosen kind, which the first two tests read back from
 * the configuration.
 */
#include "documentos/ApoioDocumentos.h"
#include "printing/EmuladorEscPos.h"
#include "reports/screens/UrptNotaPromossoria.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The promissory note of account 42 as the operator prints it: paper, dot-matrix text and the
// receipt printer, the kind and port proposed from the last print.
class TestNotaPromissoria : public QObject
{
  Q_OBJECT
  ApoioDocumentos f;

  // At 53 characters the name is longer than a 48-column line, so it has to be broken wherever it
  // starts.
  static const QString &CredorLongo()
  {
    static const QString nome = u"Distribuidora de Bebidas e Alimentos do Nordeste Ltda"_s;
    return nome;
  }

  // The issuer's document text is long on purpose, with two numbers and a remark, and the address
  // comes to 49 characters with its label. They show how the text layout treats lines that do not
  // fit.
  static void Preencher(TrptNotaPromissoria &tela)
  {
    tela.Nota.Numero = 42;
    tela.Nota.Emissao = QDate(2026, 3, 9);
    tela.Nota.Vencimento = QDate(2026, 3, 20);
    tela.Nota.Valor = Currency::Parse(u"1234.56"_s);
    tela.Emitente = {u"Cliente Exemplo"_s, u"123.456.789-09 / 11.222.333/0001-81 (filial)"_s, u"RN"_s, u"Natal"_s,
                     u"Lagoa Nova"_s, u"Av. Brasil"_s, u"100"_s};
    tela.Credor = {CredorLongo(), u"12.345.678/0001-95"_s, u"SP"_s, u"São Paulo"_s, u"Sé"_s, u"Rua Direita"_s, u"7"_s};
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.FimDaClasse(); }
  void init()
  {
    f.Iniciar();
    // Kind 0 with an empty port is stored before each test, so a later reading of 3 and COM5, or
    // of 4, can only come from the print itself.
    f.Configurar(0, QString(), 4);
  }
  void cleanup() { f.Terminar(); }

  void matricial()
  {
    TrptNotaPromissoria tela;
    Preencher(tela);
    tela.show();
    ApoioDocumentos::Imprimir(tela, 3, u"COM5"_s);
    QCOMPARE(f.Mensagens(), QStringList());
    QVERIFY(f.Capturado().startsWith("\x1B\x4D\x0F\r\n\r\n"));
    const QStringList l = f.LinhasCapturadas();
    // Index 0 is the line with the control bytes, so the comparison starts at 1 and ends at 8.
    // Both data lines fill the 48 columns: 10 + 8 + 30 for number and due date, 34 + 14 for the
    // value. The fixed words and the month carry no accents in this layout.
    QCOMPARE(l.mid(1, 8), QStringList({QString(), QString(48, u'*'), u"        N O T A    P R O M I S S O R I A        "_s,
                                       QString(48, u'*'), QString(),
                                       u"N: 0000042"_s + QString(8, u' ') + u"VENCIMENTO 20 de Marco de 2026"_s,
                                       QString(34, u' ') + u"VALOR 1.234,56"_s, QString()}));
    const QString nota = u"A(os) Vinte de Marco de Dois Mil e Vinte e Seis pagar por esta unica via de NOTA PROMISSORIA a "_s
                         + CredorLongo()
                         + u", CPF/CNPJ: 12.345.678/0001-95 OU A SUA ORDEM A QUANTIA DE Um Mil e Duzentos e Trinta e Quatro "
                           "Reais e Cinquenta e Seis Centavos EM MOEDA CORRENTE DESTE PAIS. "_s;
    // Rounds the division up to get the number of 48-column lines. The paragraph has 307
    // characters, so (307 + 47) / 48 gives 7. Joining those lines without a separator must restore
    // it exactly, which holds because it is cut by position and not at word ends.
    const int n = int((nota.size() + 47) / 48);
    QCOMPARE(l.mid(9, n).join(QString()), nota);
    QVERIFY(l.at(9 + 1).size() == 48); // the creditor's name runs on into the next line
    // The address is cut after 48 characters, which leaves the "N" of "RN" alone on the next line.
    // The document line has 56 characters and still stays whole, so the cut does not apply to it.
    // The city keeps its accent, unlike the fixed words.
    QCOMPARE(l.mid(9 + n, 7), QStringList({QString(), u"PAGAVEL EM: São Paulo - SP"_s, u"EMITENTE:   Cliente Exemplo"_s,
                                           u"CPF/CNPJ:   123.456.789-09 / 11.222.333/0001-81 (filial)"_s,
                                           u"ENDERECO:   Av. Brasil, 100, Lagoa Nova, Natal-R"_s, u"N"_s, QString()}));
    // The line at offset 7 after the paragraph is not compared; the check goes on at offset 8. The
    // day is printed as "9", without a leading zero.
    QCOMPARE(l.mid(9 + n + 8, 3),
             QStringList({QString(), QString(5, u' ') + u"9 de Marco de 2026 ________________________"_s,
                          u"                         assinatura do emitente"_s}));
    // Reading to the end of the list makes this strict: exactly four empty lines close the note,
    // and further output would fail the test.
    QCOMPARE(l.mid(9 + n + 11), QStringList(4, QString()));
    QCOMPARE(f.Configuracao(), qMakePair(3, u"COM5"_s));
  }

  void miniImpressora()
  {
    TrptNotaPromissoria tela;
    Preencher(tela);
    tela.show();
    ApoioDocumentos::Imprimir(tela, 4);
    QCOMPARE(f.Mensagens(), QStringList());
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(f.Capturado());
    // A decoding error is reported first, with its own text, because the line checks below would
    // otherwise fail for a reason that is hard to see.
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    const QList<TLinhaEmulada> &l = folha.linhas;
    QCOMPARE(l.at(0).tipo, TLinhaEmulada::Logo);
    QCOMPARE(l.at(1).texto, QString(48, u'*'));
    // The title is compared without padding because here the centring is an attribute of the line.
    // In the dot-matrix text the same title is spaced out to the full width. This layout also
    // keeps the accents, as "Março" below shows.
    QCOMPARE(l.at(2).texto, u"NOTA PROMISSORIA"_s);
    QCOMPARE(l.at(2).alinhamento, 1);
    QVERIFY(l.at(2).negrito);
    QVERIFY(l.at(2).larguraDupla);
    QCOMPARE(l.at(5).texto, u"N: 0000042"_s + QString(8, u' ') + u"VENCIMENTO 20 de Março de 2026"_s);
    const QStringList textos = folha.Textos();
    QVERIFY(textos.join(QString()).contains(u"pagar por esta única via de NOTA PROMISSÓRIA a "_s + CredorLongo().left(10)));
    // The signature is found by its text, since its position depends on how many lines the
    // paragraph took. Being above zero rules out a failed search and makes the index before it
    // valid for the date line.
    const int ass = int(textos.indexOf(u"assinatura do emitente"_s));
    QVERIFY(ass > 0);
    QCOMPARE(l.at(ass).alinhamento, 2);
    QCOMPARE(textos.at(ass - 1), QString(5, u' ') + u"9 de Março de 2026 ________________________"_s);
    QCOMPARE(f.Configuracao().first, 4);
  }

  void miniImpressoraAusente_data()
  {
    QTest::addColumn<int>("fabricante");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QStringList>("mensagens");
    // Manufacturer 3 prints nothing and says nothing, while manufacturer 4 with a capture path
    // that cannot be opened gives an error message. Both leave the capture empty.
    QTest::newRow("nenhuma") << 3 << QString() << QStringList();
    QTest::newRow("driver falha") << 4 << u"/nao/existe/captura.bin"_s << QStringList{u"Mini-Impressora Não CONECTADA"_s};
  }
  void miniImpressoraAusente()
  {
    QFETCH(int, fabricante);
    QFETCH(QString, porta);
    QFETCH(QStringList, mensagens);
    // Replaces the settings made in init, so that the dialog opens with the receipt printer
    // already chosen and Enter prints without a selection being made.
    f.Configurar(4, QString(), fabricante);
    if (!porta.isEmpty())
      f.fImpressoras->Instalacao("[PortasImpressora]\r\nCOM5=arquivo:" + porta.toUtf8() + "\r\n");
    TrptNotaPromissoria tela;
    Preencher(tela);
    tela.show();
    QCOMPARE(tela.cbTipoImpressora->currentText(), u"MiniImpressora"_s);
    // Enter presses "Imprimir".
    QTest::keyClick(&tela, Qt::Key_Return);
    QCOMPARE(f.Mensagens(), mensagens);
    if (!mensagens.isEmpty())
      QCOMPARE(f.fOp->Ultima().estilo, int(MB_ICONERROR));
    QVERIFY(f.Capturado().isEmpty());
  }

  void papel_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QSizeF>("pagina");
    QTest::newRow("A4") << 0 << QSizeF(210, 297);
    QTest::newRow("A5") << 1 << QSizeF(210, 148);
  }
  void papel()
  {
    QFETCH(int, tipo);
    QFETCH(QSizeF, pagina);
    TrptNotaPromissoria tela;
    Preencher(tela);
    tela.show();
    QSizeF tamanho;
    // The report reaches the test through this callback, so the page size is copied out here,
    // before the print returns.
    f.fVis->AoVisualizar = [&](TRelatorio &rel) {
      tamanho = rel.TamanhoPagina();
      rel.ImagemPagina(0, 100).save(
          QDir(vztest::ArtifactDir()).filePath(u"nota-promissoria-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()))));
    };
    ApoioDocumentos::Imprimir(tela, tipo);
    QCOMPARE(f.Mensagens(), QStringList());
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QVERIFY(f.fVis->chamadas.first().modal);
    QCOMPARE(tamanho, pagina);
    const QStringList t = f.fVis->chamadas.first().textos;
    // A sentence may be one text on the page or run over several, so it is looked for as a whole
    // text first and then in all texts joined by spaces. The paper form pads the number to ten
    // digits, where the text forms use seven.
    for (const QString &esperado : QStringList
         {u"0000000042"_s, u"20 de Março de 2026"_s, u"1.234,56"_s, u"9 de Março de 2026"_s, u"São Paulo - SP"_s,
          u"Um Mil e Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos"_s, u"EM MOEDA CORRENTE DESTE PAÍS"_s,
          u"A(os) Vinte dia(s) de Março de Dois Mil e Vinte e Seis pagar por esta única via de NOTA PROMISSÓRIA a "_s
              + CredorLongo() + u", CPF/CNPJ: 12.345.678/0001-95 OU A SUA ORDEM A QUANTIA DE: "_s,
          u"Av. Brasil, 100, Lagoa Nova, Natal-RN"_s, u"assinatura do emitente"_s})
      QVERIFY2(t.contains(esperado) || t.join(u' ').contains(esperado), qPrintable(esperado + u" em "_s + t.join(u" | "_s)));
  }

  // Walks through one dialog with kind 2 stored. That kind shows the port field but is refused on
  // printing, and the window stays open after the message. Switching to kind 0 hides the port, and
  // Escape closes the dialog without a preview having been opened.
  void dialogo()
  {
    f.Configurar(2, u"LPT1"_s);
    TrptNotaPromissoria tela;
    Preencher(tela);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(tela.windowTitle(), u"Nota Promissoria"_s);
    QVERIFY(tela.edtPorta->isVisible());
    QCOMPARE(tela.edtPorta->text(), u"LPT1"_s);
    const QSize antes = tela.size();
    tela.resize(antes + QSize(50, 50));
    // The requested growth of 50 by 50 must have no effect, as the dialog has a fixed size.
    QCOMPARE(tela.size(), antes);
    tela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"dialogo-nota-promissoria.png"_s));
    QTest::keyClick(&tela, Qt::Key_Return);
    QCOMPARE(f.Mensagens(), QStringList{u"Tipo de impressão não disponível."_s});
    tela.cbTipoImpressora->setCurrentIndex(0);
    QVERIFY(!tela.edtPorta->isVisible());
    QTest::keyClick(&tela, Qt::Key_Escape);
    QVERIFY(!tela.isVisible());
    QVERIFY(f.fVis->chamadas.isEmpty());
  }
};

VZ_TEST(TestNotaPromissoria)
#include "tst_NotaPromissoria.moc"
