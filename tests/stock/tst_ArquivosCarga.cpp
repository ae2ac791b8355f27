/*
 * Checks the text files that carry the product register to price checkers and shop scales, from
 * the layout of a single line up to the screen that saves them, and compares them byte by byte.
 * The two classes that use a database follow one pattern: init() prepares the fixture and deletes
 * the files of earlier cases, a case changes rows through f.fOutra and commits, and the code under
 * test reads them through f.fCon. The commit has to come before the read, since the two are
 * separate sessions. The class for the scale lines needs no database and builds its product list
 * in memory.
 */
#include "FixtureEstoque.h"
#include "core/Cp1252.h"
#include "core/Exceptions.h"
#include "stock/ArqProdutosBalanca.h"
#include "stock/TerminalConsulta.h"
#include "stock/screens/UfrmGerarArquivos.h"
#include "support/ApoioSessaoPerdida.h"
#include "support/VzTest.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace uArqProdutosBalanca;

namespace {

// Reads without text mode, so the code page and the CR LF endings are compared as they lie on
// disk. A file that can't be opened gives a marker text, which lets a case tell a missing file
// from an empty one.
QByteArray LerArquivoCarga(const QString &caminho)
{
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

} // namespace

// The price checkers' file: one line of four fields per active product with a barcode.
class TestTerminalGertec : public QObject
{
  Q_OBJECT
  FixtureEstoque f;
  // One folder serves the whole class, so a file outlives its case until init() deletes it.
  QTemporaryDir fPasta;

  QString Arquivo() const { return fPasta.filePath(u"PRICETAB.TXT"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    QVERIFY(f.Preparar());
    // The result is ignored because there may be no file to delete, as before the first case.
    QFile::remove(Arquivo());
    // Only the rows of each case carry a barcode and are active.
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = NULL"_s));
    // Without the commit f.fCon would still see the fixture's barcodes, and those products would
    // add lines to the expected files.
    QVERIFY(f.fOutra.commit());
  }

  // A row gives the values written to product 123 and the exact file they must produce. Prices go
  // in with a point and come out with a comma and two decimals, so 4.5 becomes "R$ 4,50".
  void linhas_data()
  {
    QTest::addColumn<QString>("barras");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("arquivo");
    QTest::newRow("preço com vírgula") << u"123"_s << u"ARROZ 5KG"_s << u"4.5"_s << u"A"_s
                                       << QByteArray("123|ARROZ 5KG|R$ 4,50|\r\n");
    // No thousands separator: 1234.5 becomes "1234,50" and not "1.234,50".
    QTest::newRow("sem milhar") << u"7891000100103"_s << u"TV"_s << u"1234.5"_s << u"A"_s
                                << QByteArray("7891000100103|TV|R$ 1234,50|\r\n");
    QTest::newRow("código de qualquer tamanho") << u"9"_s << u"X"_s << u"0"_s << u"A"_s << QByteArray("9|X|R$ 0,00|\r\n");
    // Ç and Ú become the single bytes C7 and DA, and the snowman, which Windows-1252 lacks,
    // becomes "?". The literal is split after \xDA because a hex escape takes in the hex digits
    // that follow, and the C and A of "CAR" are such digits.
    QTest::newRow("página 1252") << u"55"_s << u"AÇÚCAR ☃"_s << u"3"_s << u"A"_s
                                 << QByteArray("55|A\xC7\xDA" "CAR ?|R$ 3,00|\r\n");
    // The bar separates fields and CR LF ends a line, so neither may come from a name. Characters
    // are replaced one for one: " | " leaves three spaces and CR LF leaves two.
    QTest::newRow("barra e quebra no nome") << u"56"_s << u"LEITE | INTEGRAL\r\nCAIXA"_s << u"5"_s << u"A"_s
                                            << QByteArray("56|LEITE   INTEGRAL  CAIXA|R$ 5,00|\r\n");
  }
  void linhas()
  {
    QFETCH(QString, barras);
    QFETCH(QString, nome);
    QFETCH(QString, preco);
    QFETCH(QString, status);
    QFETCH(QByteArray, arquivo);
    QSqlQuery q(f.fOutra);
    QVERIFY(q.prepare(u"UPDATE produtos SET codBarras = ?, nome = ?, valVenda = ?, status = ? WHERE idProduto = 123"_s));
    q.addBindValue(barras);
    q.addBindValue(nome);
    q.addBindValue(preco);
    q.addBindValue(status);
    QVERIFY(q.exec());
    // An inactive product and an empty barcode stay out.
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '1', status = 'I' WHERE idProduto = 900"_s));
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '' WHERE idProduto = 200"_s));
    QVERIFY(f.fOutra.commit());
    uTerminalConsulta::TTerminalGertec t(f.fCon);
    const TReturnBoolean r = t.Salvar(fPasta.path());
    // The text is compared before the flags, so that a failure shows the message returned and not
    // just a false condition.
    QCOMPARE(r.Mensage, u"Arquivo criado com sucesso!"_s);
    QVERIFY(!r.HasError && r.Value);
    QCOMPARE(LerArquivoCarga(Arquivo()), arquivo);
  }

  void recusas_data()
  {
    QTest::addColumn<bool>("comProduto");
    QTest::addColumn<bool>("pastaExiste");
    QTest::addColumn<QString>("mensagem");
    // init() has cleared the barcodes, so the selection is empty although the folder exists.
    QTest::newRow("nenhum produto") << false << true
                                    << u"Não existem produtos a serem adicionados.\rPara ser incluido no terminal de "
                                       "consulta o produto deve estar ativo e possuir um código de barras EAN 13"_s;
    // The temporary path differs from run to run, so the row holds {pasta} and recusas() puts the
    // real path in. The two parts of the message are separated by a bare CR.
    QTest::newRow("pasta apagada") << true << false << u"pasta não encontrada.\r{pasta}"_s;
  }
  void recusas()
  {
    QFETCH(bool, comProduto);
    QFETCH(bool, pastaExiste);
    QFETCH(QString, mensagem);
    if (comProduto) {
      QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '1' WHERE idProduto = 123"_s));
      QVERIFY(f.fOutra.commit());
    }
    const QString pasta = pastaExiste ? fPasta.path() : fPasta.filePath(u"apagada"_s);
    uTerminalConsulta::TTerminalGertec t(f.fCon);
    const TReturnBoolean r = t.Salvar(pasta);
    QVERIFY(r.HasError);
    QVERIFY(!r.Value);
    QCOMPARE(r.Mensage, QString(mensagem).replace(u"{pasta}"_s, pasta));
    // For the missing folder this looks in its parent, where nothing may have been written either.
    QVERIFY(!QFile::exists(Arquivo()));
  }

  // A folder stored with a closing "\" is read; a second run replaces the file, with the price
  // another station changed in between.
  void substituiComOutraEstacao()
  {
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '1' WHERE idProduto = 123"_s));
    QVERIFY(f.fOutra.commit());
    uTerminalConsulta::TTerminalGertec t(f.fCon);
    // The export has to deal with the closing backslash itself, because outside Windows Qt takes
    // it as part of the folder's name.
    QVERIFY(!t.Salvar(fPasta.path() + u'\\').HasError);
    QCOMPARE(LerArquivoCarga(Arquivo()), QByteArray("1|COCA-COLA 2L|R$ 5,00|\r\n"));
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET valVenda = 5.25 WHERE idProduto = 123"_s));
    QVERIFY(f.fOutra.commit());
    // The same object must query again. Rows kept from the first run, or a repeatable-read
    // transaction left open on f.fCon, would give 5,00 once more.
    QVERIFY(!t.Salvar(fPasta.path()).HasError);
    QCOMPARE(LerArquivoCarga(Arquivo()), QByteArray("1|COCA-COLA 2L|R$ 5,25|\r\n"));
  }

  // The connection lost while reading raises and leaves the file of the last run as it was.
  void conexaoPerdidaMantemArquivo()
  {
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '1' WHERE idProduto = 123"_s));
    QVERIFY(f.fOutra.commit());
    uTerminalConsulta::TTerminalGertec t(f.fCon);
    QVERIFY(!t.Salvar(fPasta.path()).HasError);
    // An export that opened its target for writing before reading the rows would leave an empty
    // file after the failure; these bytes are what shows the difference.
    const QByteArray antes = LerArquivoCarga(Arquivo());
    QVERIFY(DerrubarSessao(f.fCon, f.fOutra));
    QVERIFY_THROWS_EXCEPTION(Exception, t.Salvar(fPasta.path()));
    QCOMPARE(LerArquivoCarga(Arquivo()), antes);
    // f.fCon is shared by the class, so it is restored here, and the last save shows that the same
    // exporter works on it again.
    VoltarSessao(f.fCon);
    QVERIFY(!t.Salvar(fPasta.path()).HasError);
  }
};
VZ_TEST(TestTerminalGertec)

// The scale load files: fixed-width lines per maker.
class TestArquivosBalanca : public QObject
{
  Q_OBJECT

  static TListaProdutos Um(qint64 id, const QString &nome, const QString &preco, int validade, TTipoVenda tipo)
  {
    TListaProdutos lista;
    auto p = std::make_unique<TProduto>();
    p->ID = id;
    p->Descricao1 = nome;
    // Parsing the text keeps 7.99 exact, which a double could not.
    p->Preco = Currency::Parse(preco);
    p->Validade = validade;
    p->TipoVenda = tipo;
    // The product moves into the list, so it has to be filled before this line and not touched
    // after it.
    lista.Add(std::move(p));
    return lista;
  }

private slots:
  void linhas_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<int>("validade");
    QTest::addColumn<bool>("peso");
    QTest::addColumn<QString>("linha");
    const QString trinta = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"_s;
    const QString brancos25(25, u' ');
    const QString zeros15(15, u'0');
    // The line reads as 01, then 0 for weight or 1 for unit, the id in six digits (000055), the
    // price in cents in six (000799), the validity in three (000) and the name in 25 columns. The
    // 30-character name loses its last five, "Z1234".
    QTest::newRow("toledo peso, nome cortado") << 0 << qint64(55) << trinta << u"7.99"_s << 0 << true
        << u"010000055000799000ABCDEFGHIJKLMNOPQRSTUVWXY"_s + brancos25 + zeros15;
    QTest::newRow("toledo id longo inteiro") << 0 << qint64(1234567) << u"PAO"_s << u"12.5"_s << 3 << false
        << u"0111234567001250003PAO"_s + QString(22, u' ') + brancos25 + zeros15;
    // In this model the type letter follows the id, the name has 22 columns and the price seven
    // digits. A validity of zero is left out instead of being written as 000.
    QTest::newRow("upx peso sem validade") << 1 << qint64(55) << trinta << u"7.99"_s << 0 << true
        << u"000055PABCDEFGHIJKLMNOPQRSTUV0000799"_s;
    // The id is cut to its last six digits, 234567, and the validity of 3 closes the line as 003.
    QTest::newRow("upx últimos 6 e validade") << 1 << qint64(1234567) << u"PAO"_s << u"12.5"_s << 3 << false
        << u"234567UPAO"_s + QString(19, u' ') + u"0001250003"_s;
    // A tab or line break in the name would break the fixed columns, so each becomes one space and
    // the name still fills 22 columns.
    QTest::newRow("upx controles viram branco") << 1 << qint64(7) << u"A\tB\nC"_s << u"1"_s << 0 << false
        << u"000007UA B C"_s + QString(17, u' ') + u"0000100"_s;
  }
  void linhas()
  {
    QFETCH(int, modelo);
    QFETCH(qint64, id);
    QFETCH(QString, nome);
    QFETCH(QString, preco);
    QFETCH(int, validade);
    QFETCH(bool, peso);
    QFETCH(QString, linha);
    auto arq = CriarArquivo(TModeloBalanca(modelo));
    arq->SetListaProdutos(Um(id, nome, preco, validade, peso ? TTipoVenda::tvPorPeso : TTipoVenda::tvPorUnidade));
    // Arquivo() gives one entry per product without a line ending; the CR LF is part of what
    // Salvar() writes.
    QCOMPARE(arq->Arquivo(), QStringList{linha});
    // 83 is 18 + 25 + 25 + 15. The seven-digit id is kept out because its line is one longer.
    if (modelo == 0 && id < 1000000)
      QCOMPARE(linha.size(), 83);
  }

  void unidade_data()
  {
    QTest::addColumn<QString>("un");
    QTest::addColumn<bool>("peso");
    for (const char *u : {"KG", "kg", "Kg"})
      QTest::newRow(u) << QString::fromLatin1(u) << true;
    // The unit must be "KG" as a whole: letter case is ignored, but spaces are not trimmed, so "KG
    // " counts as sold by unit.
    for (const char *u : {"UN", "LT", "KG ", " KG", "KGS"})
      QTest::newRow(u) << QString::fromLatin1(u) << false;
  }
  void unidade()
  {
    QFETCH(QString, un);
    QFETCH(bool, peso);
    QCOMPARE(TipoVendaDaUnidade(un) == TTipoVenda::tvPorPeso, peso);
  }

  // Each save replaces the file; the listing of the second one is the file, CR LF after the last.
  void salvarSubstitui()
  {
    QTemporaryDir pasta;
    auto arq = CriarArquivo(TModeloBalanca::Upx);
    arq->SetListaProdutos(Um(1, u"A"_s, u"1"_s, 0, TTipoVenda::tvPorPeso));
    arq->Salvar(pasta.path() + u'\\');
    // The new list has to take the place of the first one, or product 1 would still be in the
    // file.
    arq->SetListaProdutos(Um(2, u"B"_s, u"2"_s, 0, TTipoVenda::tvPorUnidade));
    arq->Salvar(pasta.path());
    QCOMPARE(LerArquivoCarga(pasta.filePath(u"CADTXT.TXT"_s)), QByteArray("000002UB") + QByteArray(21, ' ') + "0000200\r\n");
    // A missing folder raises here, while the price checker export reports it in its result.
    QVERIFY_THROWS_EXCEPTION(Exception, arq->Salvar(pasta.filePath(u"nada"_s)));
  }
};
VZ_TEST(TestArquivosBalanca)

// The scale-file screen over the register: the marked active products, the folder and maker kept.
class TestTelaGerarArquivos : public QObject
{
  Q_OBJECT
  FixtureEstoque f;
  QTemporaryDir fPasta;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    QVERIFY(f.Preparar());
    // Each model has its own file name, and both are deleted because the folder outlives the case.
    QFile::remove(fPasta.filePath(u"CADASTRO.TXT"_s));
    QFile::remove(fPasta.filePath(u"CADTXT.TXT"_s));
  }

  void gravar_data()
  {
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<bool>("pasta");
    QTest::addColumn<bool>("produtos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QByteArray>("arquivo");
    QTest::newRow("arquivo desmarcado") << false << true << true << u"Selecione o arquivo."_s << QByteArray("(sem arquivo)");
    QTest::newRow("pasta inexistente") << true << false << true << u"Pasta não encontrada."_s << QByteArray("(sem arquivo)");
    // An empty selection is a success on this screen and leaves an empty file, unlike the price
    // checker export, which refuses it.
    QTest::newRow("nenhum produto") << true << true << false << u"Arquivo gerado."_s << QByteArray();
    // Product 123 reads as 01, 1 for unit, 000123, 000500 for 5.00 and 001; product 200 has 0 for
    // weight. The names are filled up to 25 columns with 13 and 18 spaces, and inactive product
    // 900 adds no line.
    QTest::newRow("ativos marcados") << true << true << true << u"Arquivo gerado."_s
        << QByteArray("011000123000500001COCA-COLA 2L") + QByteArray(13 + 25, ' ') + QByteArray(15, '0') + "\r\n" +
               QByteArray("010000200000400001GUARANA") + QByteArray(18 + 25, ' ') + QByteArray(15, '0') + "\r\n";
  }
  void gravar()
  {
    QFETCH(bool, marcado);
    QFETCH(bool, pasta);
    QFETCH(bool, produtos);
    QFETCH(QString, mensagem);
    QFETCH(QByteArray, arquivo);
    if (produtos) {
      // 900 is marked but inactive; 200 is sold by weight.
      QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET cargaBalanca = 'S' WHERE idProduto IN (123, 200, 900)"_s));
      QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET un = 'kg' WHERE idProduto = 200"_s));
      QVERIFY(f.fOutra.commit());
    }
    const QString local = pasta ? fPasta.path() + u'/' : fPasta.filePath(u"sumiu/"_s);
    // The folder is stored before the screen is built, because the constructor already shows it.
    QVERIFY(f.Config(u"PastaCargaBalancas"_s, QVariant(local)));
    TfrmGerarArquivos tela(nullptr, f.fCon);
    // Only the display is in capitals. The path used for saving keeps its letter case, or the file
    // would not be found on a case-sensitive file system.
    QCOMPARE(tela.edtLocal->text(), local.toUpper());
    QVERIFY(tela.rbToledo->isChecked());
    if (!marcado)
      tela.clbArquivos->item(0)->setCheckState(Qt::Unchecked);
    // click() runs the handler before it returns, so message and file can be checked at once.
    tela.btnGravar->click();
    QCOMPARE(f.fOp->Ultima().texto, mensagem);
    QCOMPARE(LerArquivoCarga(fPasta.filePath(u"CADASTRO.TXT"_s)), arquivo);
  }

  // The folder choice stores folder and maker at once, over what another station chose before.
  void escolhaDaPastaGrava()
  {
    QVERIFY(f.Config(u"ModeloCargaBalancas"_s, 0));
    TfrmGerarArquivos tela(nullptr, f.fCon);
    // Stored after the screen was built, so the screen still holds the earlier value when the user
    // chooses.
    QVERIFY(f.Config(u"PastaCargaBalancas"_s, u"/outra/"_s));
    tela.rbUpx->setChecked(true);
    // The answer is queued before the click, because the handler asks for the folder while click()
    // is running.
    f.fOp->Responder(QVariant(fPasta.path()));
    tela.btnLocal->click();
    QCOMPARE(f.fOp->Chamadas(u"EscolherPasta"_s).value(0).titulo, u"Selecionar pasta para arquivos de carga."_s);
    // The chosen path comes without a closing slash, and the screen adds it before keeping and
    // storing it.
    QCOMPARE(tela.Pasta(), fPasta.path() + u'/');
    QCOMPARE(GetConfig(u"InfoGeral"_s, u"PastaCargaBalancas"_s, QString(), f.fOutra).toString(), fPasta.path() + u'/');
    QCOMPARE(GetConfig(u"InfoGeral"_s, u"ModeloCargaBalancas"_s, QString(), f.fOutra).toString(), u"1"_s);
    // Ends any transaction the two reads opened, so that the screen built on f.fOutra below starts
    // from current rows.
    f.fOutra.rollback();
    // A cancelled choice changes nothing.
    f.fOp->Responder(QString());
    tela.btnLocal->click();
    QCOMPARE(tela.Pasta(), fPasta.path() + u'/');
    TfrmGerarArquivos outra(nullptr, f.fOutra);
    QVERIFY(outra.rbUpx->isChecked());
    tela.resize(520, 300);
    // The picture is for people to look at; nothing is compared with it.
    tela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"gerar-arquivos-carga.png"_s));
  }

  // A lost connection on "Gravar": the error is shown and the earlier file stays.
  void conexaoPerdida()
  {
    QVERIFY(f.Config(u"PastaCargaBalancas"_s, QString(fPasta.path() + u'/')));
    TfrmGerarArquivos tela(nullptr, f.fCon);
    tela.btnGravar->click();
    const QByteArray antes = LerArquivoCarga(fPasta.filePath(u"CADASTRO.TXT"_s));
    QCOMPARE(f.fOp->Ultima().texto, u"Arquivo gerado."_s);
    QVERIFY(DerrubarSessao(f.fCon, f.fOutra));
    tela.btnGravar->click();
    // The failure has to end as a message inside the handler, since Qt does not support exceptions
    // that leave a slot through signal delivery.
    QCOMPARE(f.fOp->Ultima().estilo, int(MB_ICONERROR));
    QCOMPARE(LerArquivoCarga(fPasta.filePath(u"CADASTRO.TXT"_s)), antes);
    VoltarSessao(f.fCon);
  }
};
VZ_TEST(TestTelaGerarArquivos)

#include "tst_ArquivosCarga.moc"
