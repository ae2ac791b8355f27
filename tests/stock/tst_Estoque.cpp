/*
 * Runs product lookups through TEstoque against a real database and checks which product, price,
 * stock place or kit components come back. Each test class holds one fixture, created before its
 * first test and destroyed after its last. Test data is mostly written over a second connection,
 * f.fOutra, and must be committed before the lookup reads it through f.fCon. Answers to lists and
 * questions are queued in f.fEscolha and f.fOp before the call, and what was shown is read back
 * from the same objects afterwards. Settings on the instance must follow f.Est(), which resets the
 * selection.
 */
#include "FixtureEstoque.h"
#include "core/Exceptions.h"
#include "stock/Promocao.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;
using uDtoProduto::TProdutoDto;
using uEstoque::TEstoque;

namespace {

// Keeps the order of the rows, so a comparison with the result also checks how the list was
// sorted. An empty list gives an empty string.
QString Ids(const QList<QVariantMap> &linhas)
{
  QStringList r;
  for (const QVariantMap &l : linhas)
    r << l.value(u"Id. Produto"_s).toString();
  return r.join(u',');
}

// The main barcode of product 123 (the text "123" answers two products).
const QString kCoca = QStringLiteral("7891000100103");

// What the sale's lookup finds for a text: one product comes back at once, several show the list
// (closed here), none tells so.
QString Achados(FixtureEstoque &f, const QString &texto)
{
  // The -1 closes a list if one is shown. It has to be queued before the lookup, which asks for
  // its answer while it runs.
  f.fEscolha->Produtos.enqueue(-1);
  const qint64 id = f.Est().GetSaida(texto)->ID();
  // The list is looked at before the id, because a closed list also yields id 0. Testing the id
  // first would report several matches as none. A single match gives for example "9003", two give
  // "9005,9006" and none gives an empty string, so one expected column serves all three outcomes.
  return f.fEscolha->ListasProdutos.isEmpty() ? (id ? QString::number(id) : QString())
                                              : Ids(f.fEscolha->ListasProdutos.first());
}

// The names the lookups by name search, beside the fixture's, written by another station.
bool NomesDaBusca(QSqlDatabase &outra)
{
  // The && chain stops at the first failing statement, so the commit runs only when both writes
  // succeeded. The products are active, not optional and in group 1, the same conditions the whole
  // scan in semLerTodosOsNomes filters on. The second statement can only change stock rows that
  // already exist for these ids; it adds none.
  return Executar(outra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) VALUES "
                         "(9001, 1, 'ÁGUA MINERAL SEM GÁS', 2, 'A', 'N'), (9002, 1, 'AGUA TONICA ZERO', 3, 'A', 'N'), "
                         "(9003, 1, 'CAFÉ COM LEITE', 4, 'A', 'N'), (9004, 1, 'PÃO DE QUEIJO MINEIRO', 5, 'A', 'N'), "
                         "(9005, 1, 'SUCO DE LARANJA 1L', 6, 'A', 'N'), (9006, 1, 'LARANJADA CASEIRA', 7, 'A', 'N'), "
                         "(9007, 1, 'PASTEL DE CARNE', 8, 'A', 'N'), (9008, 1, 'CARNE DE SOL COM MANDIOCA', 9, 'A', 'N'), "
                         "(9009, 1, 'X-TUDO DUPLO', 10, 'A', 'N'), (9010, 1, 'BOLO DE COCO COMPLETO', 11, 'A', 'N')"_s) &&
         Executar(outra, u"UPDATE estoque_multiplo SET estoque = 1 WHERE idProduto > 9000"_s) && outra.commit();
}

} // namespace

// What the typed text finds: an id, a main or extra barcode, or part of a name; what a sale and
// an entry leave out; the not-found message; the refused sale mode.
class TestBuscaProduto : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  // Qt Test calls init before each data row, not just once per function, and does not run the row
  // when init fails.
  void init() { QVERIFY(f.Preparar()); }

  void encontraSemMostrarALista_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("id");
    QTest::newRow("id") << u"300"_s << qint64(300);
    QTest::newRow("código de barras") << u"7891000100103"_s << qint64(123);
    QTest::newRow("código de barras extra") << u"7890000000300"_s << qint64(300);
    // A leading minus keeps the text from being taken as an id: "-5" is searched as part of a name
    // and finds product 800, whose name holds it.
    QTest::newRow("número negativo busca nome") << u"-5"_s << qint64(800);
    QTest::newRow("parte do nome") << u"coca-cola"_s << qint64(123);
    QTest::newRow("apóstrofo e barra invertida") << u"d'alho \\ esp"_s << qint64(600);
  }
  void encontraSemMostrarALista()
  {
    QFETCH(QString, texto);
    QFETCH(qint64, id);
    const auto linha = f.Est().GetSaida(texto);
    QCOMPARE(linha->ID(), id);
    QVERIFY(f.fEscolha->ListasProdutos.isEmpty());
    // A direct hit must be silent as well: neither a product list nor a message may appear.
    QVERIFY(f.fOp->Chamadas().isEmpty());
  }

  void numeroQueAtendeDoisProdutosMostraALista()
  {
    // 123 is one product's id and another's barcode.
    f.fEscolha->Produtos.enqueue(1);
    // The queued 1 is a position counted from zero. In the list 123,200 it picks the second row,
    // so product 200 comes back although the typed text is the id of the first.
    const auto linha = f.Est().GetSaida(u"123"_s);
    QCOMPARE(f.fEscolha->ListasProdutos.size(), 1);
    QCOMPARE(Ids(f.fEscolha->ListasProdutos.first()), u"123,200"_s);
    QCOMPARE(linha->ID(), qint64(200));
    QCOMPARE(linha->nome(), u"GUARANA"_s);
  }

  void listaCanceladaDevolveLinhaVazia()
  {
    f.fEscolha->Produtos.enqueue(-1);
    // An empty text shows the list instead of reporting an unknown product. Closing it returns a
    // row object with id 0, not a null pointer, so callers test the id.
    QCOMPARE(f.Est().GetSaida(QString())->ID(), qint64(0));
    QCOMPARE(f.fEscolha->ListasProdutos.size(), 1);
  }

  void vendaEEntradaDiferem_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::newRow("opcional") << u"400"_s;
    QTest::newRow("matéria-prima") << u"500"_s;
  }
  void vendaEEntradaDiferem()
  {
    QFETCH(QString, texto);
    TEstoque &e = f.Est();
    // The sale finds nothing for either text, and this turns off the message it would otherwise
    // show.
    e.MensagemProduto = false;
    QCOMPARE(e.GetSaida(texto)->ID(), qint64(0));
    // The second f.Est() starts a new selection for the entry, so the message setting made for the
    // sale no longer applies.
    const auto entrada = f.Est().GetEntrada(texto);
    QCOMPARE(entrada->ID(), texto.toLongLong());
    // The entry carries the purchase value and the entry taxes.
    QCOMPARE(entrada->cstICMS(), u"000"_s);
    QCOMPARE(entrada->ListaPrecos().Count(), 1);
    // The purchase value is expected here, not the sale value: 1.5 for product 400 and 4 for
    // product 500.
    QCOMPARE(entrada->ListaPrecos().GetObject(0)->Valor(), texto == u"400" ? Currency::Parse(u"1.5"_s) : Currency::FromInt(4));
  }

  void naoEncontradoAvisa_data()
  {
    QTest::addColumn<bool>("mensagem");
    QTest::newRow("com mensagem") << true;
    QTest::newRow("sem mensagem") << false;
  }
  void naoEncontradoAvisa()
  {
    QFETCH(bool, mensagem);
    TEstoque &e = f.Est();
    e.MensagemProduto = mensagem;
    QCOMPARE(e.GetSaida(u"999999"_s)->ID(), qint64(0));
    // The silent case ends here, since the checks below read the last recorded message and there
    // is none.
    if (!mensagem) {
      QVERIFY(f.fOp->Chamadas().isEmpty());
      return;
    }
    QCOMPARE(f.fOp->Chamadas().size(), 1);
    QCOMPARE(f.fOp->Ultima().texto, u"ID ou código de barras inexistente!"_s);
    QCOMPARE(f.fOp->Ultima().titulo, u"Aviso"_s);
    // Masking checks only the icon bits, so the style may carry other flags, such as buttons,
    // without failing the test.
    QCOMPARE(f.fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
  }

  void modoDeVendaInvalido()
  {
    QVERIFY(f.Config(u"ModoVenda"_s, 5));
    // The instance takes the value 5 over without complaint; the refusal comes from GetSaida. The
    // setting is written first because the instance must already show it at the next line.
    TEstoque &e = f.Est();
    QCOMPARE(e.ModoVenda, 5);
    try {
      e.GetSaida(kCoca);
      QFAIL("sem exceção");
    } catch (const Exception &ex) {
      QCOMPARE(ex.Message(),
               u"Defina um modo de operação em Manutenção >> Configurações livres >> Venda >> Modo de venda."_s);
    }
  }

  // Calling Create directly has to throw. The catch block returns, so the failure at the end is
  // reached only when nothing was thrown.
  void criarDiretoERecusado()
  {
    try {
      TEstoque::Create();
    } catch (const Exception &ex) {
      QCOMPARE(ex.Message(), u"Para obter uma Venda invoque o método GetIntance"_s);
      return;
    }
    QFAIL("sem exceção");
  }

  // f.Est() hands out the same object each time but puts the selection back to its defaults: -1
  // for stock place and price table, messages on, rounding off, all manufacture types. Code that
  // sets one of these must therefore keep the reference and look up through it; a further f.Est()
  // in between would discard the setting.
  void getInstanceRedefineASelecao()
  {
    TEstoque &e = f.Est();
    e.IdTabelaEstoque = 2;
    e.IdTabelaPreco = 3;
    e.MensagemProduto = false;
    e.Arredondar = true;
    e.SetManufatura(uEstoque::tmKit);
    TEstoque &d = f.Est();
    QCOMPARE(&d, &e);
    QCOMPARE(d.IdTabelaEstoque, -1);
    QCOMPARE(d.IdTabelaPreco, -1);
    QVERIFY(d.MensagemProduto);
    QVERIFY(!d.Arredondar);
    QCOMPARE(d.Manufatura(), uEstoque::tmTodos);
  }

  // The stock on the returned row belongs to one place. With 7 units written for product 123 at
  // place 1, the row must report both that quantity and that place.
  void estoquePorLocal()
  {
    QVERIFY(Executar(f.fOutra, u"UPDATE estoque_multiplo SET estoque = 7 WHERE idProduto = 123 AND idEstoque = 1"_s));
    QVERIFY(f.fOutra.commit());
    const auto linha = f.Est().GetSaida(kCoca);
    QCOMPARE(linha->ID(), qint64(123));
    QCOMPARE(linha->Estoque(), Currency::FromInt(7));
    QCOMPARE(linha->IdEstoque(), qint64(1));
  }
};
VZ_TEST(TestBuscaProduto)

// A name typed in part finds, through the name's full-text index, every product whose name holds
// the text as typed, as a whole scan of the names would: prefixes, the middle of a word, several
// words, accents, words the index leaves out; the names are written by another station.
class TestBuscaPorNome : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  // The names are added on top of the data Preparar leaves, so the order of the two calls matters.
  // Both run again for each data row.
  void init()
  {
    QVERIFY(f.Preparar());
    QVERIFY(NomesDaBusca(f.fOutra));
  }

  void mesmosProdutosQueAVarredura_data()
  {
    // The ids column holds what Achados returns: one id, several ids in list order, or an empty
    // string when no name matches.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ids");
    QTest::newRow("começo de palavra") << u"LARANJ"_s << u"9005,9006"_s;
    QTest::newRow("meio de palavra") << u"RANJA"_s << u"9005,9006"_s;
    QTest::newRow("palavra inteira") << u"LEITE"_s << u"9003"_s;
    QTest::newRow("várias palavras") << u"SUCO DE LARANJA"_s << u"9005"_s;
    QTest::newRow("fim e começo de palavras") << u"ANJADA CAS"_s << u"9006"_s;
    QTest::newRow("palavra do meio deixada de fora") << u"SOL COM MAND"_s << u"9008"_s;
    QTest::newRow("última parte começa outra palavra") << u"COCO COMP"_s << u"9010"_s;
    QTest::newRow("última parte é palavra deixada de fora") << u"CAFE COM"_s << u"9003"_s;
    QTest::newRow("sem acento acha acentuado") << u"agua min"_s << u"9001"_s;
    QTest::newRow("acento na última parte") << u"SEM GAS"_s << u"9001"_s;
    QTest::newRow("acento digitado") << u"ÁGUA"_s << u"300,9001,9002"_s;
    QTest::newRow("palavra acentuada no meio") << u"ÁGUA MINERAL SEM"_s << u"9001"_s;
    // "E C" must match across the gap between two words, ignoring accents: CAFÉ COM, DE CARNE and
    // DE COCO hold it. CARNE DE SOL COM MANDIOCA does not, so 9008 stays out.
    QTest::newRow("textos curtos") << u"E C"_s << u"9003,9007,9010"_s;
    QTest::newRow("última parte curta") << u"pao de"_s << u"9004"_s;
    QTest::newRow("hífen") << u"X-TUDO DUP"_s << u"9009"_s;
    // The text is matched as typed, spaces included. AGUA TONICA ZERO has one space between the
    // words, so two typed spaces find nothing.
    QTest::newRow("dois espaços") << u"agua  tonica"_s << QString();
    QTest::newRow("palavras fora de ordem") << u"ZERO TONICA"_s << QString();
    QTest::newRow("nenhum") << u"TONICA ZERA"_s << QString();
  }
  void mesmosProdutosQueAVarredura()
  {
    QFETCH(QString, texto);
    QFETCH(QString, ids);
    const QString achados = Achados(f, texto);
    QCOMPARE(achados, ids);
  }
};
VZ_TEST(TestBuscaPorNome)

// One word, or words that give the full-text index no term, among thousands of names is found
// through an index, never by reading every name, and finds exactly what LIKE '%text%' over all
// the names finds. The names are written once, by another station.
class TestBuscaPorUmaPalavra : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

private slots:
  // The rows are loaded once for the whole class because building thousands of names per data row
  // would be slow and they are only read. A test that adds products must therefore remove them
  // again, as segueOsNomesEscritos does.
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    QVERIFY(f.Preparar());
    QVERIFY(NomesDaBusca(f.fOutra));
    QVERIFY(Executar(f.fOutra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) VALUES "
                               "(9011, 1, 'SUCO 100% UVA', 6, 'A', 'N'), (9012, 1, 'MOLHO_DA_CASA', 4, 'A', 'N')"_s));
    // The seq_1_to_3000 table comes from MariaDB's sequence engine and needs no creation. It
    // yields products 20001 to 23000, named ITEM 1 to ITEM 3000, enough that reading every name
    // would far exceed the limit of 1000 rows checked below.
    QVERIFY(Executar(f.fOutra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) "
                               "SELECT 20000 + seq, 1, CONCAT('ITEM ', seq), 1, 'A', 'N' FROM seq_1_to_3000"_s));
    QVERIFY(f.fOutra.commit());
    // The server renews a table's statistics in the background after a large change, later on a
    // loaded machine; the plans are judged on the names as they now stand.
    QVERIFY(Executar(f.fOutra, u"ANALYZE TABLE produtos, produtos_nome_pedacos"_s));
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.NovaBusca(); }

  void semLerTodosOsNomes_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ids");
    QTest::newRow("começo de palavra") << u"LARANJ"_s << u"9005,9006"_s;
    QTest::newRow("meio de palavra") << u"RANJ"_s << u"9005,9006"_s;
    QTest::newRow("fim de palavra") << u"EIRO"_s << u"9004"_s;
    QTest::newRow("fim do nome") << u"DUPLO"_s << u"9009"_s;
    QTest::newRow("palavra inteira") << u"LEITE"_s << u"9003"_s;
    QTest::newRow("uma letra") << u"X"_s << u"9009"_s;
    QTest::newRow("minúsculas") << u"laranj"_s << u"9005,9006"_s;
    QTest::newRow("sem acento acha acentuado") << u"pao"_s << u"600,9004"_s;
    QTest::newRow("acento digitado") << u"ÁGUA"_s << u"300,9001,9002"_s;
    QTest::newRow("acento digitado no fim") << u"gás"_s << u"9001"_s;
    QTest::newRow("hífen") << u"X-TUDO"_s << u"9009"_s;
    QTest::newRow("hífen no meio") << u"CA-COL"_s << u"123"_s;
    QTest::newRow("com número") << u"1L"_s << u"9005"_s;
    QTest::newRow("número com sinal") << u"-5"_s << u"800"_s;
    QTest::newRow("por cento do LIKE como digitado") << u"0%"_s << u"9011"_s;
    // Left unescaped, the percent sign would be a wildcard and "5%" would match ITEM 5 and many
    // others. No name holds the two characters together, so the right answer is nothing.
    QTest::newRow("por cento que nenhum nome tem") << u"5%"_s << QString();
    // As a LIKE wildcard the underscore would also accept a space, and "O_D" would match the "O D"
    // in SUCO DE LARANJA 1L. Taken literally it finds only MOLHO_DA_CASA.
    QTest::newRow("sublinhado do LIKE como digitado") << u"O_D"_s << u"9012"_s;
    QTest::newRow("barra invertida") << u"\\"_s << u"600"_s;
    QTest::newRow("apóstrofo") << u"D'ALHO"_s << u"600"_s;
    QTest::newRow("nenhum") << u"ZZZ"_s << QString();
    QTest::newRow("espaço que o índice de texto atende") << u"SUCO DE LARANJA"_s << u"9005"_s;
    QTest::newRow("espaço que o índice de texto não atende") << u"pao de"_s << u"9004"_s;
    QTest::newRow("espaço e por cento") << u"0% U"_s << u"9011"_s;
  }
  void semLerTodosOsNomes()
  {
    QFETCH(QString, texto);
    QFETCH(QString, ids);
    // The whole scan, by an independent reader, gives the same products.
    QString literal;
    // Puts a backslash before each character LIKE treats specially, including the backslash
    // itself. For example "0% U" becomes "0\% U" and the pattern is "%0\% U%". The pattern is
    // passed as a bound value, so it needs no second escaping for an SQL string.
    for (const QChar c : texto)
      literal += (c == u'\\' || c == u'%' || c == u'_' ? u"\\"_s : QString()) + c;
    // GROUP_CONCAT over no rows gives NULL; COALESCE turns that into the empty string the data
    // rows expect. The ids are sorted so they compare directly with the expected text.
    QCOMPARE(Linhas(f.fOutra,
                    u"SELECT COALESCE(GROUP_CONCAT(idProduto ORDER BY idProduto), '') FROM produtos "
                    "WHERE status = 'A' AND tpOpcional = 'N' AND idgrupoProduto = 1 AND nome LIKE :t"_s,
                    {{u"t"_s, QString(u'%' + literal + u'%')}}),
             ids);
    // Nothing was written on this connection. Ending the transaction keeps the snapshot of this
    // read from lasting into later work.
    f.fOutra.rollback();

    // The server counts the rows each statement of the session reads, by scan, range or key;
    // reading the counts reads rows too, so they are read twice around nothing first.
    const auto lidas = [this] {
      // The counters belong to one session, so they must be read on f.fCon, the connection the
      // lookup uses. The sum covers all the Handler_read counters, whichever way the rows were
      // reached.
      QSqlQuery q(f.fCon);
      q.exec(u"SHOW SESSION STATUS LIKE 'Handler_read%'"_s);
      qint64 n = 0;
      while (q.next())
        n += q.value(1).toLongLong();
      return n;
    };
    // Measures what one reading of the counters costs, so it can be subtracted. If the readings
    // are 100 and 130, the cost is 30; with 160 before the lookup and 210 after it, the lookup
    // itself read 210 - 160 - 30 = 20 rows.
    const qint64 antes = lidas();
    const qint64 contagem = lidas() - antes;
    const qint64 inicio = lidas();
    const QString achados = Achados(f, texto);
    const qint64 porBusca = lidas() - inicio - contagem;
    QCOMPARE(achados, ids);
    // The products are compared first, so a wrong result is reported as such and not as a row
    // count. The limit leaves room for index reads but lies well below the 3000 filler names.
    QVERIFY2(porBusca < 1000, qPrintable(u"a busca leu %1 linhas"_s.arg(porBusca)));
  }

  // Another station renames, deletes, copies or re-keys a product: the next lookup by one word
  // finds the product by its name as it stands, never by the name it had.
  void segueOsNomesEscritos_data()
  {
    // The commands of a row run in order, and each row begins by inserting product 9101. The
    // searched texts, TEIGA from AMANTEIGADO and QUINH from ROSQUINHA, lie inside a word, so a
    // match on word beginnings alone would not find them.
    QTest::addColumn<QStringList>("comandos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ids");
    const QString novo = u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) VALUES "
                         "(9101, 1, 'BISCOITO AMANTEIGADO', 3, 'A', 'N')"_s;
    const QString renomear = u"UPDATE produtos SET nome = 'ROSQUINHA DE NATA' WHERE idProduto = 9101"_s;
    QTest::newRow("novo") << QStringList{novo} << u"TEIGA"_s << u"9101"_s;
    QTest::newRow("renomeado, pelo nome novo") << QStringList{novo, renomear} << u"QUINH"_s << u"9101"_s;
    QTest::newRow("renomeado, pelo nome antigo") << QStringList{novo, renomear} << u"TEIGA"_s << QString();
    QTest::newRow("apagado") << QStringList{novo, u"DELETE FROM produtos WHERE idProduto = 9101"_s} << u"TEIGA"_s
                             << QString();
    QTest::newRow("copiado")
        << QStringList{novo, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) "
                             "SELECT 9102, idgrupoProduto, nome, valVenda, status, tpOpcional FROM produtos WHERE idProduto = 9101"_s}
        << u"TEIGA"_s << u"9101,9102"_s;
    // Changing the key must move the name along with it: the same text now leads to 9103, and 9101
    // may no longer appear.
    QTest::newRow("chave trocada") << QStringList{novo, u"UPDATE produtos SET idProduto = 9103 WHERE idProduto = 9101"_s}
                                   << u"TEIGA"_s << u"9103"_s;
  }
  void segueOsNomesEscritos()
  {
    QFETCH(QStringList, comandos);
    QFETCH(QString, texto);
    QFETCH(QString, ids);
    for (const QString &c : comandos)
      QVERIFY(Executar(f.fOutra, c));
    // The lookup runs on another connection and would not see the changes before this commit.
    QVERIFY(f.fOutra.commit());
    // The result is kept and compared only after the cleanup. A failing comparison leaves the
    // function at once, and the products left behind would then disturb the following rows.
    const QString achados = Achados(f, texto);
    // The range covers 9101, 9102 and 9103, whichever the row created, and spares the shared names
    // at 9001 to 9012 and from 20001 on.
    QVERIFY(Executar(f.fOutra, u"DELETE FROM produtos WHERE idProduto > 9100 AND idProduto < 9200"_s));
    QVERIFY(f.fOutra.commit());
    QCOMPARE(achados, ids);
  }
};
VZ_TEST(TestBuscaPorUmaPalavra)

// Which stock place and price table a sale uses, and when the lists are asked.
class TestEscolhaTabelas : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

  // Prepares two price tables for product 123: table 1 sells it for 4.00, while table 2 has a
  // price row of zero, which exercises the fallback to the product's own price of 5. The caller
  // decides whether table 2 is active.
  bool Tabelas(const QString &status2)
  {
    return Executar(f.fOutra, u"INSERT INTO tabela_precos (idTabelaPreco, nome, status, comissaoVenda) VALUES "
                              "(1, 'ATACADO', 'A', 2.5), (2, 'DELIVERY', '"_s + status2 + u"', 0)"_s) &&
           Executar(f.fOutra, u"INSERT INTO precos (idPreco, idTabelaPreco, idProduto, valVenda, qtde) VALUES "
                              "(1, 1, 123, 4.00, 0), (2, 2, 123, 0, 0)"_s) &&
           f.fOutra.commit();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(f.Preparar()); }

  void tabelaDePrecos_data()
  {
    QTest::addColumn<int>("idTabela");       // IdTabelaPreco set by the caller
    QTest::addColumn<QString>("padrao");     // "idPrecoPadraoVenda" (empty: none)
    QTest::addColumn<QString>("status2");    // status of table 2
    QTest::addColumn<bool>("ativa1");        // table 1 active
    QTest::addColumn<int>("escolha");        // answer of the table list (-9: none expected)
    QTest::addColumn<int>("listas");         // times the table list was shown
    QTest::addColumn<QString>("preco");
    QTest::addColumn<int>("idPreco");
    // A price id of 0 stands for the product's own price, taken from no table.
    QTest::newRow("tabela 0 nunca pergunta") << 0 << u""_s << u"A"_s << true << -9 << 0 << u"5"_s << 0;
    // The value -2 forces the question even though table 2 is configured as default, and the
    // answer 1 then decides: price 4 from price row 1. The value -1, used below, leaves the choice
    // to the configured default.
    QTest::newRow("-2 pergunta apesar do padrão") << -2 << u"2"_s << u"A"_s << true << 1 << 1 << u"4"_s << 1;
    QTest::newRow("padrão \"0\" nunca pergunta") << -1 << u"0"_s << u"A"_s << true << -9 << 0 << u"5"_s << 0;
    QTest::newRow("padrão maior que 0") << -1 << u"1"_s << u"A"_s << true << -9 << 0 << u"4"_s << 1;
    QTest::newRow("sem padrão pergunta") << -1 << u""_s << u"A"_s << true << 1 << 1 << u"4"_s << 1;
    // With every table inactive there is nothing to choose from, so no list appears and the
    // product's own price applies.
    QTest::newRow("nenhuma tabela ativa") << -1 << u""_s << u"I"_s << false << -9 << 0 << u"5"_s << 0;
    // Table 2 holds a zero price, so the value falls back to 5, yet the price keeps the id 2 of
    // the table's row.
    QTest::newRow("preço da tabela 0 usa o do produto") << 2 << u""_s << u"A"_s << true << -9 << 0 << u"5"_s << 2;
  }
  void tabelaDePrecos()
  {
    QFETCH(int, idTabela);
    QFETCH(QString, padrao);
    QFETCH(QString, status2);
    QFETCH(bool, ativa1);
    QFETCH(int, escolha);
    QFETCH(int, listas);
    QFETCH(QString, preco);
    QFETCH(int, idPreco);
    QVERIFY(Tabelas(status2));
    // The statement has no condition and switches off both tables, not just table 1.
    if (!ativa1) {
      QVERIFY(Executar(f.fOutra, u"UPDATE tabela_precos SET status = 'I'"_s));
      QVERIFY(f.fOutra.commit());
    }
    if (!padrao.isEmpty())
      QVERIFY(f.Config(u"idPrecoPadraoVenda"_s, padrao));
    // An answer is queued only when a list is expected; the count of preselections further down
    // shows whether one was really opened.
    if (escolha != -9)
      f.fEscolha->Tabelas.enqueue(escolha);
    TEstoque &e = f.Est();
    e.IdTabelaPreco = idTabela;
    const auto linha = e.GetSaida(kCoca);
    QCOMPARE(f.fEscolha->PreselecoesTabela.size(), listas);
    QCOMPARE(linha->ID(), qint64(123));
    QCOMPARE(linha->ListaPrecos().Count(), 1);
    QCOMPARE(linha->ListaPrecos().GetObject(0)->Valor(), Currency::Parse(preco));
    QCOMPARE(linha->ListaPrecos().GetObject(0)->ID(), idPreco);
  }

  void tabelaEscolhidaFicaParaARodada()
  {
    QVERIFY(Tabelas(u"A"_s));
    f.fEscolha->Tabelas.enqueue(2);
    f.Est().GetSaida(kCoca);
    // The remembered table lives outside the instance, so the next f.Est() resets IdTabelaPreco to
    // -1 but leaves this value alone.
    QCOMPARE(uEstoque::UltimaTabelaPreco, 2);
    // The next round preselects it and a cancel gives no product.
    f.fEscolha->Tabelas.enqueue(std::nullopt);
    QCOMPARE(f.Est().GetSaida(kCoca)->ID(), qint64(0));
    QCOMPARE(f.fEscolha->PreselecoesTabela, (QList<int>{0, 2}));
  }

  // With the default place cleared and place 2 inactive, only place 1 remains and is used without
  // a question. It is not written to IdTabelaEstoque, which stays at -1, so an automatic choice
  // does not look like one made by the user.
  void umLocalAtivoSemPerguntarENaoGuardado()
  {
    QVERIFY(f.Config(u"idEstoquePadraoVenda"_s, QString()));
    QVERIFY(Executar(f.fOutra, u"UPDATE estoque SET status = 'I' WHERE idEstoque = 2"_s));
    QVERIFY(f.fOutra.commit());
    TEstoque &e = f.Est();
    e.IdTabelaPreco = 0;
    const auto linha = e.GetSaida(kCoca);
    QCOMPARE(linha->IdEstoque(), qint64(1));
    QCOMPARE(f.fEscolha->ListasEstoque, 0);
    QCOMPARE(e.IdTabelaEstoque, -1);
  }

  // With two active places the list is shown once. The chosen place 2 is kept in IdTabelaEstoque;
  // a cancel leaves -1 there and returns a row with id 0.
  void doisLocaisPerguntamEGuardam_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::newRow("escolhe 2") << 2;
    QTest::newRow("cancela") << -1;
  }
  void doisLocaisPerguntamEGuardam()
  {
    QFETCH(int, resposta);
    QVERIFY(f.Config(u"idEstoquePadraoVenda"_s, QString()));
    // For a cancel nothing is queued: the unanswered stock list counts as closed.
    if (resposta > 0)
      f.fEscolha->Estoques.enqueue(resposta);
    TEstoque &e = f.Est();
    e.IdTabelaPreco = 0;
    const auto linha = e.GetSaida(kCoca);
    QCOMPARE(f.fEscolha->ListasEstoque, 1);
    QCOMPARE(linha->ID(), resposta > 0 ? qint64(123) : qint64(0));
    QCOMPARE(e.IdTabelaEstoque, resposta);
  }
};
VZ_TEST(TestEscolhaTabelas)

// A promotion against a price table, with one price and with quantity prices.
class TestPromocaoContraTabela : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

  // The promotion covers today's date by the server's clock, the whole day and all seven weekdays,
  // so it applies whatever day the tests run. The price is put into the statement unquoted and
  // must be a plain number with a decimal point.
  bool PromocaoAgora(const QString &preco)
  {
    return Executar(f.fOutra, u"INSERT INTO promocao (idPromocao, descricao, dtInicio, dtFim, hrInicio, hrFim, domingo, "
                              "segunda, terca, quarta, quinta, sexta, sabado) VALUES (1, 'P', CURDATE(), CURDATE(), "
                              "'00:00:00', '23:59:59', 'S', 'S', 'S', 'S', 'S', 'S', 'S')"_s) &&
           Executar(f.fOutra, u"INSERT INTO promocao_itens (idPromocao, idProduto, valVenda) VALUES (1, 123, "_s + preco +
                                  u")"_s) &&
           f.fOutra.commit();
  }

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
    f.fOp->Limpar();
  }

  void promocaoOuTabela_data()
  {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("priorizar");
    QTest::addColumn<bool>("tabelaAtiva");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("promocional");
    QTest::addColumn<int>("idPreco");
    // Both sale modes must give the same four results. The active table wins only when promotions
    // have no priority, even though its price of 4 is higher than the promotional 3; in the other
    // three cases the promotion applies, marked S and with price id 0.
    for (int modo : {0, 2}) {
      const QString m = modo == 0 ? u"preço único"_s : u"atacarejo"_s;
      QTest::addRow("%s, sem prioridade, sem tabela ativa", qPrintable(m)) << modo << false << false << u"3"_s << u"S"_s << 0;
      QTest::addRow("%s, sem prioridade, tabela ativa", qPrintable(m)) << modo << false << true << u"4"_s << u"N"_s << 1;
      QTest::addRow("%s, prioridade, sem tabela ativa", qPrintable(m)) << modo << true << false << u"3"_s << u"S"_s << 0;
      QTest::addRow("%s, prioridade, tabela ativa", qPrintable(m)) << modo << true << true << u"3"_s << u"S"_s << 0;
    }
  }
  void promocaoOuTabela()
  {
    QFETCH(int, modo);
    QFETCH(bool, priorizar);
    QFETCH(bool, tabelaAtiva);
    QFETCH(QString, preco);
    QFETCH(QString, promocional);
    QFETCH(int, idPreco);
    QVERIFY(Executar(f.fOutra, u"INSERT INTO tabela_precos (idTabelaPreco, nome, status) VALUES (1, 'T', '"_s +
                                   (tabelaAtiva ? u"A"_s : u"I"_s) + u"')"_s));
    QVERIFY(Executar(f.fOutra, u"INSERT INTO precos (idPreco, idTabelaPreco, idProduto, valVenda, qtde) VALUES (1, 1, 123, 4, 0)"_s));
    QVERIFY(f.fOutra.commit());
    QVERIFY(PromocaoAgora(u"3"_s));
    QVERIFY(f.Config(u"ModoVenda"_s, modo));
    QVERIFY(f.Config(u"PriorizarPromocao"_s, priorizar));
    // Naming table 1 as default keeps the price table list from opening during the lookup.
    QVERIFY(f.Config(u"idPrecoPadraoVenda"_s, u"1"_s));
    const auto linha = f.Est().GetSaida(kCoca);
    const TPrecoDto *p = linha->GetValorVenda(Currency::FromInt(1));
    // GetValorVenda can return null, as it does for a quantity of -1 in precosPorQuantidade, so
    // the pointer is checked before use.
    QVERIFY(p);
    QCOMPARE(p->Valor(), Currency::Parse(preco));
    QCOMPARE(linha->promocional(), promocional);
    QCOMPARE(p->ID(), idPreco);
  }

  void precosPorQuantidade_data()
  {
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("preco");
    // The price with the highest minimum not above the quantity applies. The minimums are 0, 6 and
    // 12: 5 pays 4.5, both 6 and 11 pay 4, and 12 pays 3.5. At minimum 0 the table's price takes
    // precedence over the base price.
    QTest::newRow("5") << 5 << u"4.5"_s;
    QTest::newRow("6") << 6 << u"4"_s;
    QTest::newRow("11") << 11 << u"4"_s;
    QTest::newRow("12") << 12 << u"3.5"_s;
  }
  void precosPorQuantidade()
  {
    QFETCH(int, qtde);
    QFETCH(QString, preco);
    QVERIFY(Executar(f.fOutra, u"INSERT INTO tabela_precos (idTabelaPreco, nome, status) VALUES (1, 'A', 'A'), "
                               "(2, 'B', 'A'), (3, 'C', 'I')"_s));
    // The rows are written from the largest minimum to the smallest, so an order by insertion or
    // id would fail the test. The price for 12 belongs to table 3, which is inactive, and is still
    // expected in the list.
    QVERIFY(Executar(f.fOutra, u"INSERT INTO precos (idPreco, idTabelaPreco, idProduto, valVenda, qtde) VALUES "
                               "(1, 3, 123, 3.50, 12), (2, 2, 123, 4.00, 6), (3, 1, 123, 4.50, 0)"_s));
    QVERIFY(f.fOutra.commit());
    QVERIFY(f.Config(u"ModoVenda"_s, 2));
    const auto linha = f.Est().GetSaida(kCoca);
    // The base row, then the table rows by minimum quantity.
    QCOMPARE(linha->ListaPrecos().Count(), 4);
    QCOMPARE(linha->GetValorVenda(Currency::FromInt(qtde))->Valor(), Currency::Parse(preco));
    // A quantity below every minimum has no price at all, and the answer is null instead of the
    // base price.
    QVERIFY(!linha->GetValorVenda(Currency::FromInt(-1)));
  }
};
VZ_TEST(TestPromocaoContraTabela)

// Kits expanded into their components, with the kit count asked and the stock checked.
class TestKit : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

  // Looks the kit up as a sale without asking for a price table, which the value 0 suppresses. The
  // caller owns the returned row.
  std::unique_ptr<TProdutoDto> Kit(const QString &id)
  {
    TEstoque &e = f.Est();
    e.IdTabelaPreco = 0;
    return e.GetSaida(id);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(f.Preparar()); }

  // A kit found without a quantity makes GetKit ask for one, and ask again until the answer is
  // usable. "0" and "abc" are refused and "2" is accepted, hence three questions. Kit 700 holds
  // one unit of product 200, so two kits give 2 units, within the stock of 10.
  void quantidadeZeroPerguntaAteValer()
  {
    QVERIFY(apoioestoque::EstoqueDe(f.fOutra, 200, u"10"_s));
    const auto kit = Kit(u"700"_s);
    QCOMPARE(kit->ID(), qint64(700));
    f.fOp->Responder(u"0"_s);
    f.fOp->Responder(u"abc"_s);
    f.fOp->Responder(u"2"_s);
    f.Est().IdTabelaPreco = 0;
    const auto lista = uEstoque::TEstoque::GetInstance(nullptr, f.fCon)->GetKit(*kit, mmSaida);
    const auto perguntas = f.fOp->Chamadas(u"InputTexto"_s);
    QCOMPARE(perguntas.size(), 3);
    QCOMPARE(perguntas.first().texto, u"Informe a Quantidade de Kits: "_s);
    QCOMPARE(perguntas.first().titulo, u"Lançamento de Kit."_s);
    QCOMPARE(lista->Count(), 1);
    QCOMPARE(lista->GetObject(0)->ID(), qint64(200));
    QCOMPARE(lista->GetObject(0)->Quantidade(), Currency::FromInt(2));
  }

  void perguntaCanceladaDevolveListaVazia()
  {
    const auto kit = Kit(u"700"_s);
    // An invalid QVariant stands for a cancelled question. GetKit still returns a list object,
    // with no entries.
    f.fOp->Responder(QVariant());
    QCOMPARE(f.Est().GetKit(*kit, mmSaida)->Count(), 0);
  }

  // Kit 710 needs 3 units of product 123 and only 2 are in stock, so the list comes back empty and
  // the message names what is available. Setting the quantity to 1 beforehand avoids the question
  // about the number of kits.
  void estoqueInsuficiente()
  {
    QVERIFY(apoioestoque::EstoqueDe(f.fOutra, 123, u"2"_s));
    auto kit = Kit(u"710"_s);
    kit->SetQuantidade(Currency::FromInt(1));
    TEstoque &e = f.Est();
    e.IdTabelaPreco = 0;
    const auto lista = e.GetKit(*kit, mmSaida);
    QCOMPARE(lista->Count(), 0);
    QCOMPARE(f.fOp->Ultima().texto, u"Só existem 2,000 unidades disponíveis."_s);
    QCOMPARE(f.fOp->Ultima().titulo, u"Lança Kit"_s);
  }

  // The same shortage as in estoqueInsuficiente, but with blocking switched off: the component is
  // delivered with the full 3 units, not cut down to the 2 in stock.
  void semBloqueioAceitaEstoqueCurto()
  {
    QVERIFY(apoioestoque::EstoqueDe(f.fOutra, 123, u"2"_s));
    QVERIFY(f.Config(u"BloquearEstoqueNegativo"_s, false));
    auto kit = Kit(u"710"_s);
    kit->SetQuantidade(Currency::FromInt(1));
    f.Est().IdTabelaPreco = 0;
    const auto lista = f.Est().GetKit(*kit, mmSaida);
    QCOMPARE(lista->Count(), 1);
    QCOMPARE(lista->GetObject(0)->Quantidade(), Currency::FromInt(3));
  }

  // For an entry the kit is not split into components. The list holds the kit itself, without
  // asking for a quantity, and carries over the price of 99 changed on the row in memory, which
  // shows that it was not read from the database again.
  void entradaDevolveOProprioKit()
  {
    const auto kit = Kit(u"710"_s);
    kit->ListaPrecos().GetObject(0)->SetValor(Currency::FromInt(99));
    const auto lista = f.Est().GetKit(*kit, mmEntrada);
    QCOMPARE(lista->Count(), 1);
    QCOMPARE(lista->GetObject(0)->ID(), qint64(710));
    // The entry in the list is a separate object, so it does not depend on the lifetime of the row
    // passed in.
    QVERIFY(lista->GetObject(0) != kit.get());
    QCOMPARE(lista->GetObject(0)->ListaPrecos().GetObject(0)->Valor(), Currency::FromInt(99));
    QVERIFY(f.fOp->Chamadas(u"InputTexto"_s).isEmpty());
  }

  // Each kit 710 uses 3 units of product 123. One kit needs 3, so a stock of 3 is just enough and
  // 2.5 is not; half a kit needs 1.5, which a stock of 1.5 covers exactly.
  void materiaPrima_data()
  {
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<bool>("basta");
    QTest::newRow("basta") << u"3"_s << u"1"_s << true;
    QTest::newRow("falta") << u"2.5"_s << u"1"_s << false;
    QTest::newRow("fração") << u"1.5"_s << u"0.5"_s << true;
  }
  void materiaPrima()
  {
    QFETCH(QString, estoque);
    QFETCH(QString, qtde);
    QFETCH(bool, basta);
    QVERIFY(apoioestoque::EstoqueDe(f.fOutra, 123, estoque));
    QCOMPARE(uEstoque::VerificarMateriaPrima(f.fCon, u"710"_s, Currency::Parse(qtde)), basta);
  }
};
VZ_TEST(TestKit)

#include "tst_Estoque.moc"
