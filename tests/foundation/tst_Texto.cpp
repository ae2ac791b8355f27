/*
 * Checks the text helpers and the functions that read a bracketed code out of a list item such as
 * "[12] DINHEIRO". Most tests are tables: the _data slot either computes the result in the row
 * itself or lists the inputs, and the slot of the same name compares them with the expected text.
 * The rows fix the exact spacing, the order of trimming and removal, and what empty or malformed
 * text gives.
 */
#include "core/ItensCodigo.h"
#include "core/Texto.h"
#include "support/VzTest.h"

#include <QRegularExpression>
#include <QTest>

class TestTexto : public QObject
{
  Q_OBJECT
private slots:
  void preencher_data()
  {
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("left fill") << PreencherEsquerda("7", "0", 3) << "007";
    QTest::newRow("left not shorter") << PreencherEsquerda("1234", "0", 3) << "1234";
    QTest::newRow("right fill") << PreencherDireita("AB", " ", 5) << "AB   ";
    QTest::newRow("right not shorter") << PreencherDireita("ABCDEF", " ", 5) << "ABCDEF";
    // The fill is repeated once per missing character, not cut to the width: 3 - 1 = 2 copies of
    // "ab" give five characters in all.
    QTest::newRow("fill of two repeated") << PreencherEsquerda("1", "ab", 3) << "abab1";
    // Each side gets (7 - 2) / 2 = 2 fills by whole division, so even with both sides filled the
    // text has 6 characters and not 7. In the row with no room, (8 - 7) / 2 is 0 and the text
    // stays as it is.
    QTest::newRow("centre left only") << CentralizarTexto("AB", "*", 7, false) << "**AB";
    QTest::newRow("centre both sides") << CentralizarTexto("AB", "*", 7, true) << "**AB**";
    QTest::newRow("centre no room") << CentralizarTexto("ABCDEFG", "*", 8, true) << "ABCDEFG";
    QTest::newRow("left n") << Esquerda("ABCDE", 2) << "AB";
    QTest::newRow("left n <= 0") << Esquerda("ABCDE", 0) << "";
    QTest::newRow("right n") << Direita("ABCDE", 2) << "DE";
    QTest::newRow("right n beyond") << Direita("ABC", 10) << "ABC";
    QTest::newRow("right negative") << Direita("ABC", -1) << "";
  }
  void preencher()
  {
    QFETCH(QString, resultado);
    QFETCH(QString, esperado);
    QCOMPARE(resultado, esperado);
  }

  void limpeza_data()
  {
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("special chars") << RemoverCaracteresEspeciais(" 12.345.678/0001-90 ") << "12345678000190";
    // The two blanks at the end stood between removed symbols. Trimming comes before removal, so
    // they stay, just as "- A" becomes " A" with its blank.
    QTest::newRow("special keeps spaces") << RemoverCaracteresEspeciais("(11) 9{8}[7]\\ §ª º¹²³£¢¬") << "11 987  ";
    QTest::newRow("special without spaces") << RemoverCaracteresEspeciais("Rua A, 10", true) << "RuaA10";
    QTest::newRow("special trims first") << RemoverCaracteresEspeciais("- A") << " A";
    // Symbols such as & and º become one blank each and are not dropped, so "Pão & Cia" ends up
    // with three blanks in a row.
    QTest::newRow("accents") << RemoverAcentos("Ação Índio Pão & Cia nº Über") << "Acao Indio Pao   Cia n  Uber";
    QTest::newRow("accents all") << RemoverAcentos("ÁÉÍÓÚáéíóúÀÈÌÒÙàèìòùÂÊÎÔÛâêîôûÃÕãõÜüÇç&ºª§¹²³£¢¬")
                                 << "AEIOUaeiouAEIOUaeiouAEIOUaeiouAOaoUuCc          ";
    // Only the listed accented letters are replaced; ñ and Ä pass through unchanged.
    QTest::newRow("accents others kept") << RemoverAcentos("ñÄ") << "ñÄ";
    QTest::newRow("without numbers") << RemoverNumeros(" A1B2 C3 ") << "AB C";
    QTest::newRow("without numbers and specials") << RemoverNumeros("R. 7 de Setembro, 10-A", true) << "R  de Setembro A";
    QTest::newRow("only numbers") << SomenteNumeros("(11) 98765-4321") << "11987654321";
    QTest::newRow("only numbers and extras") << SomenteNumeros("R$ 1.234,56", {",", "."}) << "1.234,56";
    QTest::newRow("backticks") << EntreCrases("produtos") << "`produtos`";
    // Doubling the inner backtick keeps it from ending the quoted SQL name early.
    QTest::newRow("backtick inside doubled") << EntreCrases("a`b") << "`a``b`";
    QTest::newRow("url") << CodificarURL("a b%!*'();:@&=+$,/?#[].") << "a%20b%25%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D%2E";
    // Only ASCII characters like those in the row above are encoded, the full stop included;
    // accented letters stay as they are, so the result can still hold non-ASCII text.
    QTest::newRow("url accents untouched") << CodificarURL("São") << "São";
  }
  void limpeza()
  {
    QFETCH(QString, resultado);
    QFETCH(QString, esperado);
    QCOMPARE(resultado, esperado);
  }

  void ultimasPastas_data()
  {
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("drive dropped") << "C:\\Programa\\Dados\\Backup\\" << 2 << "Dados\\Backup";
    // Zero asks for all the folders. The drive and empty parts are dropped, and the result is
    // joined with single backslashes, even for a path written with forward slashes.
    QTest::newRow("doubled separators") << "C:\\\\Programa\\\\\\Dados" << 0 << "Programa\\Dados";
    QTest::newRow("n beyond") << "C:\\A\\B" << 9 << "A\\B";
    QTest::newRow("unix path") << "/opt/vz/Backup/" << 2 << "vz\\Backup";
    QTest::newRow("relative keeps first") << "A\\B\\C" << 0 << "A\\B\\C";
  }
  void ultimasPastas()
  {
    QFETCH(QString, caminho);
    QFETCH(int, n);
    QFETCH(QString, esperado);
    QCOMPARE(UltimasPastas(caminho, n), esperado);
  }

  void separarEJuntar_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("partes");
    QTest::newRow("trailing separator") << "a;b;" << QStringList{"a", "b", ""};
    QTest::newRow("two parts") << "a;b" << QStringList{"a", "b"};
    QTest::newRow("empty middle") << "a;;b" << QStringList{"a", "", "b"};
    // Empty text gives no parts at all, unlike QString::split, which would give one empty part.
    QTest::newRow("empty text") << "" << QStringList{};
  }
  void separarEJuntar()
  {
    QFETCH(QString, texto);
    QFETCH(QStringList, partes);
    // The list starts with an entry to show that SepararTexto appends to it. The value returned is
    // the size of the whole list: "a;b;" has 3 parts, so the call gives 4.
    QStringList lista{"antes"};
    QCOMPARE(SepararTexto(u';', texto, lista), partes.size() + 1);
    QCOMPARE(lista.mid(1), partes);
    QCOMPARE(JuntarTexto(u';', partes), texto);
  }

  void contagens()
  {
    // Counts characters and not bytes: the same word takes 6 bytes in UTF-8.
    QCOMPARE(Comprimento("Ação"), 4);
    QCOMPARE(ContarCaractere("a;b;;c", u';'), 3);
    QCOMPARE(StringListToArray({"x", "y"}), QList<QString>({"x", "y"}));
  }

  void textoAleatorio_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("padrao");
    QTest::newRow("digits and letters") << 0 << "^[0-9A-Za-z]{40}$";
    QTest::newRow("letters") << 1 << "^[A-Za-z]{40}$";
    QTest::newRow("digits") << 2 << "^[0-9]{40}$";
  }
  void textoAleatorio()
  {
    QFETCH(int, tipo);
    QFETCH(QString, padrao);
    const QString a = GerarTextoAleatorio(40, tipo);
    QVERIFY2(QRegularExpression(padrao).match(a).hasMatch(), qPrintable(a));
    // Even with digits alone there are 10^40 possible texts, so two equal ones in a row would mean
    // that the generator repeats itself.
    QVERIFY(a != GerarTextoAleatorio(40, tipo));
    QCOMPARE(GerarTextoAleatorio(1, tipo).size(), 1);
  }
};
VZ_TEST(TestTexto)

class TestItensCodigo : public QObject
{
  Q_OBJECT
private slots:
  void codigo_data()
  {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QVariant>("extraido");
    QTest::addColumn<QString>("semCodigo");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("antes");
    QTest::newRow("code first") << "[12] DINHEIRO" << "12" << QVariant("12") << "DINHEIRO" << "DINHEIRO" << "";
    QTest::newRow("code last") << "CARTAO [3] " << "3" << QVariant("3") << "CARTAO" << "" << "CARTAO";
    // Without brackets ExtrairCodigo gives the number -1, while a code that is found comes back as
    // text, so callers must tell the two types apart.
    QTest::newRow("no brackets") << "ABC" << "" << QVariant(-1) << "ABC" << "" << "";
    QTest::newRow("hyphen inside kept") << "A-B" << "" << QVariant(-1) << "A-B" << "" << "";
    // The "- " at the start is removed from the name, while the hyphen inside "A-B" stays.
    QTest::newRow("none entry") << "- Todos" << "" << QVariant(-1) << "Todos" << "" << "";
    QTest::newRow("leading spaces") << "   [7] X" << "7" << QVariant("7") << "X" << "X" << "";
    QTest::newRow("double space from the list") << "[12]  DINHEIRO" << "12" << QVariant("12") << "DINHEIRO" << "DINHEIRO" << "";
    // With no "[" the code runs from the start of the text up to "]". RemoverCodigo still leaves
    // such an item untouched.
    QTest::newRow("close without open") << "AB] C" << "AB" << QVariant("AB") << "AB] C" << "C" << "";
    // Brackets in the wrong order give an empty code, and ExtrairCodigo then returns empty text
    // and not -1.
    QTest::newRow("close before open") << "]x[1" << "" << QVariant("") << "]x[1" << "x[1" << "]x";
  }
  void codigo()
  {
    QFETCH(QString, item);
    QFETCH(QString, codigo);
    QFETCH(QVariant, extraido);
    QFETCH(QString, semCodigo);
    QFETCH(QString, depois);
    QFETCH(QString, antes);
    QCOMPARE(GetCodigo(item), codigo);
    QCOMPARE(ExtrairCodigo(item), extraido);
    QCOMPARE(RemoverCodigo(item), semCodigo);
    QCOMPARE(GetTextoItem(item, 0), depois);
    QCOMPARE(GetTextoItem(item, 1), antes);
    QCOMPARE(GetTextoItem(item, 2), QString());
  }

  void indexOfCodigo_data()
  {
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("noFim");
    QTest::addColumn<int>("esperado");
    const QStringList primeiro{"- Todos", "[1]  DINHEIRO", " [3]  CARTAO", "[31]  CHEQUE"};
    const QStringList ultimo{"- Todos", "DINHEIRO [1] ", "CARTAO [3] ", "CHEQUE [31]"};
    QTest::newRow("code first") << primeiro << "3" << false << 2;
    // The whole code between the brackets must match, so "31" finds [31] and not the earlier [3].
    QTest::newRow("not a prefix match") << primeiro << "31" << false << 3;
    QTest::newRow("missing gives default") << primeiro << "9" << false << 0;
    QTest::newRow("code last") << ultimo << "31" << true << 3;
    // The item with code 1 is at index 1, but without noFim a code at the end is not looked for,
    // so the default 0 comes back.
    QTest::newRow("code last needs flag") << ultimo << "1" << false << 0;
    // An empty list gives -1 even though the default passed is 0, because there is no item 0 to
    // select.
    QTest::newRow("empty list") << QStringList{} << "1" << false << -1;
  }
  void indexOfCodigo()
  {
    QFETCH(QStringList, lista);
    QFETCH(QString, codigo);
    QFETCH(bool, noFim);
    QFETCH(int, esperado);
    QCOMPARE(IndexOfCodigo(lista, codigo, 0, noFim), esperado);
  }
};
VZ_TEST(TestItensCodigo)

#include "tst_Texto.moc"
