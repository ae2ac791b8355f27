/*
 * Checks what reaches the database when product groups, products, barcodes and pictures are saved,
 * and what stays untouched when a save fails halfway. The code under test works on f.fCon, while
 * f.fOutra plays a second station that changes rows, holds locks or kills the session. f.Linhas2()
 * gives the stored result as text, with rows joined by "|", columns by ":" and NULL as nothing.
 * Failure cases check that the database is unchanged and, where a dataset is edited, that the
 * typed values and the edit state survive for another attempt. f.fCon is shared by the cases of a
 * class, so those that alter its session or lose it must put it back.
 */
#include "ApoioProdutos.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/Imagens.h"
#include "data/qmc/DtoItem.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "stock/BarrasProduto.h"
#include "stock/CadastroProduto.h"
#include "stock/DtoProdutosTamanho.h"
#include "stock/GrupoProdutos.h"
#include "stock/ListaProdutos.h"
#include "stock/RegrasProduto.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The rows come from one table, named as the one to update, so that an edited or appended row can
// be written back. The caller receives the dataset open and owns it.
std::unique_ptr<TDataSet> Grupos(const QSqlDatabase &con)
{
  auto ds = std::make_unique<TDataSet>(con);
  ds->SetSQLLines({u"SELECT g.*"_s, u"FROM grupo_produtos g"_s, u"ORDER BY g.idgrupoProduto"_s});
  ds->SetUpdateTable(u"grupo_produtos"_s);
  ds->SetKeyFieldsFromTable(true);
  ds->Open();
  return ds;
}

// Built like Grupos(). The dataset keeps working on con, so it has to be destroyed before that
// connection is closed.
std::unique_ptr<TDataSet> Produtos(const QSqlDatabase &con)
{
  auto ds = std::make_unique<TDataSet>(con);
  ds->SetSQLLines({u"SELECT p.*"_s, u"FROM produtos p"_s, u"ORDER BY p.idProduto"_s});
  ds->SetUpdateTable(u"produtos"_s);
  ds->SetKeyFieldsFromTable(true);
  ds->Open();
  return ds;
}

// Fills only origin, ICMS code and rate and leaves the rest at its defaults, such as the empty PIS
// code that duasGravacoesUmaRegraPorOperacao() relies on.
uGrupoProdutos::TAbaImpostos Aba(const QString &origem, const QString &icms, const char *pIcms)
{
  uGrupoProdutos::TAbaImpostos a;
  a.Origem = origem;
  a.CodigoIcms = icms;
  a.PICMS = Currency::Parse(QString::fromLatin1(pIcms));
  return a;
}

// Draws a busy pattern at full quality, because a plain area would compress to very little. That
// lets the side control the size: 40 and 60 are accepted as pictures, and 900 goes past the 102
// 400 byte limit.
QByteArray Jpeg(int lado)
{
  QImage img(lado, lado, QImage::Format_RGB32);
  for (int y = 0; y < lado; ++y)
    for (int x = 0; x < lado; ++x)
      img.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG", 100);
  return b;
}

} // namespace

// A group and its two tax rules saved as one unit of work, against a second station.
class TestGrupoProdutosRegras : public QObject
{
  Q_OBJECT
  ApoioProdutos f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    // Set once on the shared company data. The same 3 is passed to MontarRegra() and AbaDaRegra(),
    // so both sources agree.
    Empresa().CRT = 3;
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(f.Preparar()); }
  // Qt runs cleanup() after a failed case too, so scripted dialogs do not reach the next one.
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  void duasGravacoesUmaRegraPorOperacao()
  {
    auto g = Grupos(f.fCon);
    QVERIFY(g->Locate(u"idgrupoProduto"_s, 1));
    // The second pass saves over the rules of the first, so it has to update them and not add two
    // more.
    for (const char *aliquota : {"12", "18"}) {
      g->Edit();
      const auto e = uGrupoProdutos::MontarRegra(Aba(u"0"_s, u"00"_s, aliquota), u"E"_s, 3);
      const auto s = uGrupoProdutos::MontarRegra(Aba(u"0"_s, u"60"_s, aliquota), u"S"_s, 3);
      QVERIFY(uGrupoProdutos::GravarGrupo(*g, e.get(), s.get()));
    }
    // Two rows and not four, with the rate of the second pass. Origin "0" and code "60" are stored
    // together as 060, and a PIS code left empty is stored as -1.
    QCOMPARE(f.Linhas2(u"SELECT operacao, cstICMS, pICMS, cstPIS FROM impostos WHERE idgrupoProduto = 1 ORDER BY operacao"_s),
             u"E:000:18:-1|S:060:18:-1"_s);
    // Reopened: CST 60 again, and no PIS code.
    const auto r = uGrupoProdutos::CarregarRegras(f.fCon, 1);
    QVERIFY(!r.HasError);
    // Reading reverses the stored form: 060 loses its origin digit, and the -1 becomes an empty
    // PIS code again.
    QCOMPARE(uGrupoProdutos::AbaDaRegra(*r.Value.Saida, 3).CodigoIcms, u"60"_s);
    QVERIFY(uGrupoProdutos::AbaDaRegra(*r.Value.Entrada, 3).CstPIS.isEmpty());
  }

  void abaSemIcmsMantemARegraAnterior()
  {
    auto g = Grupos(f.fCon);
    QVERIFY(g->Locate(u"idgrupoProduto"_s, 1));
    g->Edit();
    auto e = uGrupoProdutos::MontarRegra(Aba(u"0"_s, u"00"_s, "7"), u"E"_s, 3);
    // The null exit rule writes nothing, so only the entry rule exists afterwards.
    QVERIFY(uGrupoProdutos::GravarGrupo(*g, e.get(), nullptr));
    g->Edit();
    // Without an ICMS code MontarRegra() returns null, and GravarGrupo() takes null as "leave the
    // stored rule alone", not as a deletion. The 9 typed here is therefore dropped and the stored
    // 7 stays.
    e = uGrupoProdutos::MontarRegra(Aba(u"0"_s, QString(), "9"), u"E"_s, 3);
    QVERIFY(!e);
    QVERIFY(uGrupoProdutos::GravarGrupo(*g, e.get(), nullptr));
    QCOMPARE(f.Linhas2(u"SELECT operacao, pICMS FROM impostos WHERE idgrupoProduto = 1"_s), u"E:7"_s);
  }

  void grupoNovoLevaOProprioId()
  {
    // getId predicts the id of the next group; another station takes it before this one posts.
    QSqlQuery q(f.fCon);
    QVERIFY(q.exec(u"SELECT getId('grupo_produtos')"_s) && q.next());
    const qint64 previsto = q.value(0).toLongLong();
    q.finish();
    // Ends the transaction the SELECT opened, so the save below doesn't start from a view older
    // than the other station's insert.
    f.fCon.rollback();
    QVERIFY(Executar(f.fOutra, u"INSERT INTO grupo_produtos (descricao, tipo) VALUES ('OUTRA ESTACAO', 'P')"_s));
    QVERIFY(f.fOutra.commit());

    auto g = Grupos(f.fCon);
    g->Append();
    g->FieldByName(u"descricao"_s).SetValue(u"NOVO"_s);
    g->FieldByName(u"tipo"_s).SetValue(u"P"_s);
    // The rule is built while the group has no id yet. GravarGrupo() must fill it in from the row
    // once posted, not from a prediction.
    const auto s = uGrupoProdutos::MontarRegra(Aba(u"0"_s, u"00"_s, "18"), u"S"_s, 3);
    QVERIFY(uGrupoProdutos::GravarGrupo(*g, nullptr, s.get()));
    const qint64 id = g->FieldByName(u"idgrupoProduto"_s).AsInteger();
    QVERIFY(id != previsto);
    // The join tells the two groups apart: a rule saved under the predicted id would bring back
    // "OUTRA ESTACAO" instead of "NOVO".
    QCOMPARE(f.Linhas2(u"SELECT g.descricao FROM impostos i JOIN grupo_produtos g ON g.idgrupoProduto = i.idgrupoProduto"_s),
             u"NOVO"_s);
    QCOMPARE(f.Linhas2(u"SELECT idgrupoProduto FROM impostos"_s), QString::number(id));
  }

  void falhaNaRegraDesfazOGrupo()
  {
    auto g = Grupos(f.fCon);
    g->Append();
    g->FieldByName(u"descricao"_s).SetValue(u"SEM REGRA"_s);
    auto s = uGrupoProdutos::MontarRegra(Aba(u"0"_s, u"00"_s, "18"), u"S"_s, 3);
    s->Origem.SetValue(u"ORIGEM LONGA DEMAIS"_s); // too long for its column: the write fails
    QSqlQuery m(f.fCon);
    // Outside strict mode MySQL may cut a text that is too long and only warn, and then nothing
    // would fail. The session's own mode is kept in a user variable so that it can be restored.
    QVERIFY(m.exec(u"SET @modo_antes = @@SESSION.sql_mode"_s));
    QVERIFY(m.exec(u"SET SESSION sql_mode = 'STRICT_ALL_TABLES'"_s));
    // The outcome is kept in a flag and checked later, because a failed check returns from the
    // function at once and would leave the shared session in strict mode.
    bool falhou = false;
    try {
      uGrupoProdutos::GravarGrupo(*g, nullptr, s.get());
    } catch (const std::exception &) {
      falhou = true;
    }
    QVERIFY(m.exec(u"SET SESSION sql_mode = @modo_antes"_s));
    QVERIFY(falhou);
    // The group has to be written before its rule, which needs its id, so a count of zero shows
    // that the insert was rolled back.
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM grupo_produtos WHERE descricao = 'SEM REGRA'"_s), u"0"_s);
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM impostos"_s), u"0"_s);
  }
};
VZ_TEST(TestGrupoProdutosRegras)

// Barcodes in use, generated codes and the picture gallery, against a second station.
class TestBarrasImagensProduto : public QObject
{
  Q_OBJECT
  ApoioProdutos f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(f.Preparar()); }
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  void emUso_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<qint64>("produto");
    QTest::addColumn<bool>("emUso");
    // A code in the extra barcode table counts as used even for the product that owns it, whereas
    // a main code is ignored on its own product, as the next row shows.
    QTest::newRow("própria extra") << u"7890000000010"_s << qint64(10) << true;
    QTest::newRow("própria principal") << u"7891000100103"_s << qint64(10) << false;
    QTest::newRow("principal de outro") << u"7891000100103"_s << qint64(30) << true;
    // Id 0 stands for a product not saved yet: no row is left out, so a main code of any product
    // counts.
    QTest::newRow("produto novo") << u"7891000100103"_s << qint64(0) << true;
    QTest::newRow("livre") << u"7899999999999"_s << qint64(30) << false;
    // Pasted into the SQL text, this value would make the condition true for every row; as a bound
    // value it is just a code nobody has.
    QTest::newRow("aspas não viram SQL") << u"1' OR '1'='1"_s << qint64(30) << false;
    // An empty code is never reported as used, so products without a barcode do not block each
    // other.
    QTest::newRow("vazio") << QString() << qint64(30) << false;
  }
  void emUso()
  {
    QFETCH(QString, codigo);
    QFETCH(qint64, produto);
    QFETCH(bool, emUso);
    QCOMPARE(uBarrasProduto::CodigoBarrasEmUso(f.fCon, codigo, produto), emUso);
  }

  void existeNaoExcluiNada()
  {
    // This check takes no product id, so extra and main codes count whoever owns them.
    QVERIFY(uBarrasProduto::CodigoBarrasExiste(f.fCon, u"7890000000010"_s));
    QVERIFY(uBarrasProduto::CodigoBarrasExiste(f.fCon, u"7891000100103"_s));
    QVERIFY(!uBarrasProduto::CodigoBarrasExiste(f.fCon, u"1"_s));
  }

  void geradoSorteiaDeNovoQuandoEmUso()
  {
    // Product 30 gets the code built from 5, so the first draw below meets a code already taken.
    const QString ocupado = uBarrasProduto::MontarCodigoBarras(5);
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '"_s + ocupado + u"' WHERE idProduto = 30"_s));
    QVERIFY(f.fOutra.commit());
    // The draws come from this list in place of chance: 5 is taken and 123 is free. A third draw
    // would find the list empty, so the search has to stop at the first free code.
    QList<qint64> sorteios{5, 123};
    const QString c = uBarrasProduto::GerarCodigoBarras(f.fCon, 10, [&] { return sorteios.takeFirst(); });
    QCOMPARE(c, uBarrasProduto::MontarCodigoBarras(123));
    QVERIFY(c.startsWith(u"9"_s));
  }

  void galeriaDeTresImagens()
  {
    // Installs the scripted dialogs for this scope, so messages are recorded and can be read
    // through op.
    DialogosRoteiro::Guarda op;
    const QByteArray img = Jpeg(40);
    for (int i = 0; i < 3; ++i)
      QVERIFY(uBarrasProduto::AdicionarImagemGaleria(f.fCon, 10, img));
    // True means the product already has its three pictures, so the next one is refused with a
    // message and a false result, not an exception.
    QVERIFY(uBarrasProduto::LimiteImagens(f.fCon, 10));
    QVERIFY(!uBarrasProduto::AdicionarImagemGaleria(f.fCon, 10, img));
    QCOMPARE(op->Ultima().texto, u"Só é possivel adicionar no máximo 3 imagens"_s);
    const auto imagens = uBarrasProduto::CarregarImagens(f.fCon, 10);
    QCOMPARE(imagens.size(), 3);
    // The bytes come back exactly as given, so the gallery doesn't compress the picture again.
    QCOMPARE(imagens.first().second, img);
    // The first part of each pair is the picture's id, and deleting by it frees one of the three
    // places.
    uBarrasProduto::ApagarImagemGaleria(f.fCon, imagens.first().first);
    QVERIFY(uBarrasProduto::AdicionarImagemGaleria(f.fCon, 10, img));
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM produtos_imagem WHERE idProduto = 10"_s), u"3"_s);
  }

  void fotoPrincipalSobreTresDaGaleria()
  {
    DialogosRoteiro::Guarda op;
    for (int i = 0; i < 3; ++i)
      QVERIFY(uBarrasProduto::AdicionarImagemGaleria(f.fCon, 10, Jpeg(40)));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"foto.jpg"_s);
    {
      // The inner block closes the file, which flushes it to disk before SalvarImagemArquivo()
      // reads it.
      QFile a(arquivo);
      QVERIFY(a.open(QIODevice::WriteOnly));
      a.write(Jpeg(60));
    }
    {
      // The caller opens and commits the transaction around the picture's save.
      TTransacao t(f.fCon);
      SalvarImagemArquivo(u"10"_s, arquivo, false, f.fCon);
      t.commit();
    }
    // The main photo replaces what the product had: three gallery rows become one, which carries
    // the file's name.
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*), MIN(nome) FROM produtos_imagem WHERE idProduto = 10"_s), u"1:foto.jpg"_s);
    // A file over 102 400 bytes is refused and nothing changes.
    const QString grande = pasta.filePath(u"grande.jpg"_s);
    {
      QFile a(grande);
      QVERIFY(a.open(QIODevice::WriteOnly));
      QByteArray b = Jpeg(900);
      // Guards the case itself, since a picture under the limit would be accepted and the refusal
      // never reached.
      QVERIFY(b.size() > 102400);
      a.write(b);
    }
    try {
      TTransacao t(f.fCon);
      SalvarImagemArquivo(u"10"_s, grande, false, f.fCon);
      t.commit();
      QFAIL("gravou");
    } catch (const std::exception &e) {
      // The refusal is an exception here, so commit() is not reached and the earlier photo stays.
      QCOMPARE(ExceptionMessage(e), u"Tamanho da imagem excedeu 100 Kb."_s);
    }
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*), MIN(nome) FROM produtos_imagem WHERE idProduto = 10"_s), u"1:foto.jpg"_s);
  }

  void galeriaGrandeDemaisEArquivoGrandeDemais()
  {
    DialogosRoteiro::Guarda op;
    QByteArray grande = Jpeg(900);
    QVERIFY(grande.size() > uBarrasProduto::TamanhoMaximoGaleria);
    // The gallery answers an oversized picture with false and a message, while
    // SalvarImagemArquivo() raises with the same text.
    QVERIFY(!uBarrasProduto::AdicionarImagemGaleria(f.fCon, 10, grande));
    QCOMPARE(op->Ultima().texto, u"Tamanho da imagem excedeu 100 Kb."_s);
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM produtos_imagem"_s), u"0"_s);
  }
};
VZ_TEST(TestBarrasImagensProduto)

// The product's save with its grades, the grade setting, price tables, the duplicate, the copy of a
// composition and the transfer between groups.
class TestGravacaoProduto : public QObject
{
  Q_OBJECT
  ApoioProdutos f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(f.Preparar()); }
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  void produtoComGradesNumaUnidade()
  {
    DialogosRoteiro::Guarda op;
    auto p = Produtos(f.fCon);
    p->Append();
    p->FieldByName(u"nome"_s).SetValue(u"CAMISA"_s);
    p->FieldByName(u"idgrupoProduto"_s).SetValue(1);
    // With type 7 the product must have grades, which is why the empty list below is refused.
    p->FieldByName(u"tipoProd"_s).SetValue(7);
    uCadastroProduto::TListaGrades grades;
    // No grade: refused, nothing written, the typed row still being inserted.
    QVERIFY(!uCadastroProduto::GravarProduto(*p, &grades, {}));
    QCOMPARE(op->Ultima().texto, u"Informe as grades do produto"_s);
    QCOMPARE(p->State(), TDataSetState::dsInsert);
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM produtos WHERE nome = 'CAMISA'"_s), u"0"_s);

    // Id 0 marks a grade that isn't stored yet.
    for (const char *n : {"P", "M", "G"})
      grades.append({0, QString::fromLatin1(n), {}});
    // The same dataset is saved again after the refusal, without typing the row anew. The three
    // flags become settings: the false one in the middle is stored as OBTERIMPVENDA:False.
    QVERIFY(uCadastroProduto::GravarProduto(*p, &grades, {true, false, true}));
    const qint64 id = p->FieldByName(u"idProduto"_s).AsInteger();
    QCOMPARE(f.Linhas2(u"SELECT nome FROM grade WHERE idProduto = "_s + QString::number(id) + u" ORDER BY idGrade"_s), u"P|M|G"_s);
    // USARGRADE was not among the flags; saving a product of type 7 turned it on.
    QCOMPARE(f.Linhas2(u"SELECT chave, valor FROM configuracoes WHERE grupo = 'INFOGERAL' ORDER BY chave"_s),
             u"CONTROLELOTE:True|OBTERIMPCOMPRA:True|OBTERIMPVENDA:False|USARGRADE:S"_s);

    // Duplicate: no barcode, today's dates, the grades by name with no stock.
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET codBarras = '789' WHERE idProduto = "_s + QString::number(id)));
    QVERIFY(f.fOutra.commit());
    const auto novo = uCadastroProduto::DuplicarProduto(f.fCon, id, &grades);
    QVERIFY2(novo, qPrintable(op->Ultima().texto));
    // The empty second column is the missing barcode, and each 1 says that the date equals
    // today's.
    QCOMPARE(f.Linhas2(u"SELECT nome, codBarras, dtCadastro = CURDATE(), dtAtualizacao = CURDATE() FROM produtos WHERE idProduto = "_s +
                       QString::number(*novo)),
             u"CAMISA::1:1"_s);
    // The LEFT JOIN and COALESCE show 0 both for a grade without a stock row and for one whose
    // stock is zero.
    QCOMPARE(f.Linhas2(u"SELECT g.nome, COALESCE(e.estoque, 0) FROM grade g LEFT JOIN estoque_grade e ON e.idGrade = g.idGrade "
                       "WHERE g.idProduto = "_s + QString::number(*novo) + u" ORDER BY g.idGrade"_s),
             u"P:0|M:0|G:0"_s);
  }

  void falhaNaGradeDesfazOProduto()
  {
    DialogosRoteiro::Guarda op;
    auto p = Produtos(f.fCon);
    p->Append();
    p->FieldByName(u"nome"_s).SetValue(u"CALCA"_s);
    p->FieldByName(u"idgrupoProduto"_s).SetValue(1);
    uCadastroProduto::TListaGrades grades{{0, u"G"_s, {}}};
    // Another station holds the grade table: the grade cannot be written.
    QVERIFY(Executar(f.fOutra, u"LOCK TABLES grade WRITE"_s));
    QSqlQuery m(f.fCon);
    // Waiting for a table lock is limited by lock_wait_timeout, whose default is far longer than a
    // test can wait.
    QVERIFY(m.exec(u"SET SESSION lock_wait_timeout = 1"_s));
    QVERIFY(!uCadastroProduto::GravarProduto(*p, &grades, {}));
    // While it holds LOCK TABLES, a session can reach only the tables it has locked, so f.fOutra
    // must let go before it is used for others.
    QVERIFY(Executar(f.fOutra, u"UNLOCK TABLES"_s));
    QVERIFY(m.exec(u"SET SESSION lock_wait_timeout = DEFAULT"_s));
    QCOMPARE(op->Ultima().titulo, u"Ficha de Produtos"_s);
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM produtos WHERE nome = 'CALCA'"_s), u"0"_s);
    // The product row was rolled back in the database, yet the dataset must still be inserting, or
    // the retry below would have nothing to post.
    QCOMPARE(p->State(), TDataSetState::dsInsert);
    QCOMPARE(p->FieldByName(u"nome"_s).AsString(), u"CALCA"_s);
    // Once the table is free, the same row saves.
    QVERIFY(uCadastroProduto::GravarProduto(*p, &grades, {}));
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM produtos WHERE nome = 'CALCA'"_s), u"1"_s);
  }

  // The product, its similar products' price, its option links and its size prices are one unit
  // of work: a failure at the option links, after the row and the similar products were written,
  // leaves none of them; once the other station lets go, the same save stores them all.
  void dependentesNumaUnidade()
  {
    DialogosRoteiro::Guarda op;
    EdicaoSuco e(f);
    // This table is reached after the product and the prices of the similar ones, so the failure
    // comes when those are already written.
    QVERIFY(Executar(f.fOutra, u"LOCK TABLES produtos_opcionais WRITE"_s));
    QSqlQuery m(f.fCon);
    QVERIFY(m.exec(u"SET SESSION lock_wait_timeout = 1"_s));
    QVERIFY(!e.Gravar());
    QVERIFY(Executar(f.fOutra, u"UNLOCK TABLES"_s));
    QVERIFY(m.exec(u"SET SESSION lock_wait_timeout = DEFAULT"_s));
    QCOMPARE(op->Ultima().titulo, u"Ficha de Produtos"_s);
    // The two empty parts at the end are the option links and the size prices, none of which
    // exist. Prices read as 5 and not 5.00 because the query casts them to double.
    QCOMPARE(f.Linhas2(kSituacao), u"10:COCA:5|20:AGUA:2|30:SUCO:4||"_s);
    QCOMPARE(e.p->State(), TDataSetState::dsEdit);
    QCOMPARE(e.p->FieldByName(u"nome"_s).AsString(), u"SUCO DE LARANJA"_s);

    QVERIFY(e.Gravar());
    // Price 9 reaches products 10, 20 and 30, which share idSimilar 7. Then come the link to
    // option 10 and size 1 with 35 / 8 slices = 4.375, kept to three decimals.
    QCOMPARE(f.Linhas2(kSituacao), u"10:COCA:9|20:AGUA:9|30:SUCO DE LARANJA:9|10|1:4.375"_s);
  }

  // A second station editing the same product holds its row: the save gives up at the lock wait
  // with the error shown, and writes nothing of what goes with the product.
  void segundaEstacaoNoMesmoProduto()
  {
    DialogosRoteiro::Guarda op;
    EdicaoSuco e(f);
    // Left uncommitted, the update keeps product 30 locked until the commit further down.
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET nome = 'SUCO DE UVA' WHERE idProduto = 30"_s));
    QSqlQuery m(f.fCon);
    // Row locks follow innodb_lock_wait_timeout, not the lock_wait_timeout that governs the locked
    // tables of the cases above.
    QVERIFY(m.exec(u"SET SESSION innodb_lock_wait_timeout = 1"_s));
    QVERIFY(!e.Gravar());
    QVERIFY(m.exec(u"SET SESSION innodb_lock_wait_timeout = DEFAULT"_s));
    QVERIFY(!op->Ultima().texto.isEmpty());
    QVERIFY(f.fOutra.commit());
    // The other station's name is stored, and products 10 and 20 keep 5 and 2, so the new price
    // didn't reach the similar products either.
    QCOMPARE(f.Linhas2(kSituacao), u"10:COCA:5|20:AGUA:2|30:SUCO DE UVA:4||"_s);
    QCOMPARE(e.p->FieldByName(u"nome"_s).AsString(), u"SUCO DE LARANJA"_s);
  }

  void usoDeGradeDesligaQuandoNenhumResta()
  {
    auto p = Produtos(f.fCon);
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET tipoProd = 7 WHERE idProduto = 30"_s));
    QVERIFY(f.fOutra.commit());
    SetConfig(u"infoGeral"_s, u"usarGrade"_s, u"S"_s, f.fOutra, true);
    QVERIFY(p->Locate(u"idProduto"_s, 10));
    p->Edit();
    p->FieldByName(u"nome"_s).SetValue(u"COCA 2L"_s);
    // Product 10 has no grades, but product 30 still is of type 7, so saving 10 must leave the
    // setting on.
    QVERIFY(uCadastroProduto::GravarProduto(*p, nullptr, {}));
    QCOMPARE(f.Linhas2(u"SELECT valor FROM configuracoes WHERE chave = 'USARGRADE'"_s), u"S"_s);
    QVERIFY(Executar(f.fOutra, u"UPDATE produtos SET tipoProd = 0 WHERE idProduto = 30"_s));
    QVERIFY(f.fOutra.commit());
    // The dataset is still on product 10. Saving it again makes the check run after the last
    // product with grades is gone, though that product was changed elsewhere.
    p->Edit();
    p->FieldByName(u"nome"_s).SetValue(u"COCA 3L"_s);
    QVERIFY(uCadastroProduto::GravarProduto(*p, nullptr, {}));
    QCOMPARE(f.Linhas2(u"SELECT valor FROM configuracoes WHERE chave = 'USARGRADE'"_s), u"N"_s);
  }

  void tabelasDePrecosUmaVez()
  {
    QVERIFY(Executar(f.fOutra, u"INSERT INTO tabela_precos (idTabelaPreco, nome, status) VALUES (1, 'ATACADO', 'A'), (2, 'VELHA', 'I')"_s));
    QVERIFY(f.fOutra.commit());
    auto p = Produtos(f.fCon);
    QVERIFY(p->Locate(u"idProduto"_s, 10));
    TDataSet precos(f.fCon);
    precos.SetSQLLines({u"SELECT p.*, t.nome FROM precos p JOIN tabela_precos t ON t.idTabelaPreco = p.idTabelaPreco"_s,
                        u"WHERE p.idProduto = 10"_s, u"ORDER BY p.idTabelaPreco"_s});
    // The query also reads the table's name through a join, so the table to write has to be named.
    precos.SetUpdateTable(u"precos"_s);
    precos.SetKeyFieldsFromTable(true);
    QVERIFY(uCadastroProduto::GerarTabelasPrecos(*p, precos));
    // A second run must find the rows of the first and add none. The inactive table gets its row
    // for product 10 as well.
    QVERIFY(uCadastroProduto::GerarTabelasPrecos(*p, precos));
    QCOMPARE(f.Linhas2(u"SELECT idTabelaPreco, idProduto FROM precos ORDER BY idTabelaPreco"_s), u"1:10|2:10"_s);
  }

  void copiarComposicaoGuardaTresDecimais()
  {
    QVERIFY(Executar(f.fOutra, u"INSERT INTO composicao (idComposto, idComponente, idTamanho, qtde, perda) VALUES (30, 10, 1, 0.125, 0.005)"_s));
    QVERIFY(f.fOutra.commit());
    // Copies the composition of product 30 from size 1 to size 2. The quantity keeps its third
    // decimal, 0.125, while the loss stays behind and reads as 0 in the copy.
    QVERIFY(uCadastroProduto::CopiarComposicao(f.fCon, 30, 1, 2));
    QCOMPARE(f.Linhas2(u"SELECT idTamanho, qtde, COALESCE(perda, 0) FROM composicao ORDER BY idTamanho"_s),
             u"1:0.125:0.005|2:0.125:0"_s);
  }

  void codigoDeBarrasEmDoisProdutos()
  {
    // This code is already the main one of product 10, so the search has to look at main and extra
    // codes together and return both ids.
    QVERIFY(Executar(f.fOutra, u"INSERT INTO produtos_barras (idProduto, codBarras) VALUES (30, '7891000100103')"_s));
    QVERIFY(f.fOutra.commit());
    const QList<qint64> ids = uListaProdutos::ProdutosPorCodigoBarras(f.fCon, u"7891000100103"_s, QString());
    QCOMPARE(ids, QList<qint64>({10, 30}));
    const QString m = uListaProdutos::MensagemCodigoRepetido(ids);
    QVERIFY(m.endsWith(u"ID dos produtos: 10, 30"_s));
    QCOMPARE(uListaProdutos::ProdutosPorCodigoBarras(f.fCon, u"7890000000010"_s, u"A"_s), QList<qint64>{10});
    // The quote and the comment marks have to be matched as plain text; as part of the SQL they
    // would select every product.
    QVERIFY(uListaProdutos::ProdutosPorCodigoBarras(f.fCon, u"x' OR 1=1 -- "_s, QString()).isEmpty());
  }

  void transferenciaTudoOuNada()
  {
    // Both products start in group 1, so the 2 in the result comes from this call.
    uListaProdutos::TransferirProdutos(f.fCon, {10, 30}, 2);
    QCOMPARE(f.Linhas2(u"SELECT idProduto, idgrupoProduto FROM produtos WHERE idProduto IN (10, 30) ORDER BY idProduto"_s),
             u"10:2|30:2"_s);
    // A product another station deleted meanwhile: nothing moves.
    QVERIFY(Executar(f.fOutra, u"DELETE FROM produtos WHERE idProduto = 20"_s));
    QVERIFY(f.fOutra.commit());
    try {
      // The missing product stands in the middle, so 10 may already have been moved to group 1
      // when 20 fails. Both must still be in group 2 afterwards.
      uListaProdutos::TransferirProdutos(f.fCon, {10, 20, 30}, 1);
      QFAIL("transferiu");
    } catch (const std::exception &e) {
      QVERIFY(ExceptionMessage(e).startsWith(u"Erro ao Transferir produtos.\n"_s));
    }
    QCOMPARE(f.Linhas2(u"SELECT idProduto, idgrupoProduto FROM produtos WHERE idProduto IN (10, 30) ORDER BY idProduto"_s),
             u"10:2|30:2"_s);
  }

  void transferenciaComConexaoPerdida()
  {
    QSqlQuery q(f.fCon);
    QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
    const QString sessao = q.value(0).toString();
    q.finish();
    // Ends the transaction the SELECT opened, so that TTransacao starts its own.
    f.fCon.rollback();
    bool falhou = false;
    {
      // The session dies inside an open transaction. The exception is caught within this block, so
      // t is destroyed afterwards on a dead connection, and that must not raise either.
      TTransacao t(f.fCon);
      uEstoqueApoioMatar(f.fOutra, sessao);
      try {
        uListaProdutos::TransferirProdutos(f.fCon, {10, 30}, 2);
      } catch (const std::exception &) {
        falhou = true;
      }
    }
    QVERIFY(falhou);
    QCOMPARE(f.Linhas2(u"SELECT idgrupoProduto FROM produtos WHERE idProduto IN (10, 30) ORDER BY idProduto"_s), u"1|1"_s);
    // The killed session can't be used again, so the shared connection is closed and opened anew
    // for the next cases.
    FecharConexao(f.fCon);
    f.fCon = AbrirConexao(f.fDb.Parametros());
  }

  void gravacaoComConexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    auto p = Produtos(f.fCon);
    QVERIFY(p->Locate(u"idProduto"_s, 30));
    p->Edit();
    p->FieldByName(u"nome"_s).SetValue(u"SUCO DE UVA"_s);
    QSqlQuery q(f.fCon);
    QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
    const QString sessao = q.value(0).toString();
    q.finish();
    uEstoqueApoioMatar(f.fOutra, sessao);
    // The lost connection has to come back as false with a message shown, and the edit must stay
    // open with the typed name.
    QVERIFY(!uCadastroProduto::GravarProduto(*p, nullptr, {}));
    QVERIFY(!op->Ultima().texto.isEmpty());
    QCOMPARE(p->State(), TDataSetState::dsEdit);
    QCOMPARE(p->FieldByName(u"nome"_s).AsString(), u"SUCO DE UVA"_s);
    QCOMPARE(f.Linhas2(u"SELECT nome FROM produtos WHERE idProduto = 30"_s), u"SUCO"_s);
    // The dataset works on f.fCon, so it goes before that connection is closed and replaced.
    p.reset();
    FecharConexao(f.fCon);
    f.fCon = AbrirConexao(f.fDb.Parametros());
  }

private:
  // Products with their names and prices, then the option links and the size prices of product 30.
  static inline const QString kSituacao =
      u"SELECT GROUP_CONCAT(CONCAT(idProduto, ':', nome, ':', CAST(valVenda AS DOUBLE)) ORDER BY idProduto SEPARATOR '|') "
      "FROM produtos WHERE idProduto IN (10, 20, 30) "
      "UNION ALL SELECT COALESCE(GROUP_CONCAT(idOpcional ORDER BY idOpcional), '') FROM produtos_opcionais WHERE idProduto = 30 "
      "UNION ALL SELECT COALESCE(GROUP_CONCAT(CONCAT(idTamanho, ':', CAST(valor AS DOUBLE))), '') FROM produtos_tamanho WHERE idProduto = 30"_s;

  // Product 30 and two similar ones, a size, and the form's edit of product 30 with an option
  // and a size price.
  struct EdicaoSuco
  {
    // Gravar() passes the two lists by address, so they live in the same object as the dataset.
    std::unique_ptr<TDataSet> p;
    TListaOpcionaisDto opcionais;
    uDtoProdutosTamanho::TListaProdutosTamanhoDto tamanhos;

    // The rows are prepared through the second station and committed before p is opened, so the
    // dataset reads them with idSimilar already set. Product 30 is left in edit with a new name
    // and price and nothing posted.
    explicit EdicaoSuco(ApoioProdutos &f)
    {
      for (const QString &sql : {u"DELETE FROM produtos_opcionais"_s, u"DELETE FROM produtos_tamanho"_s, u"DELETE FROM tamanho"_s,
                                 u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (1, 'GRANDE', 8, 2)"_s,
                                 u"UPDATE produtos SET idSimilar = 7 WHERE idProduto IN (10, 20, 30)"_s})
        if (!Executar(f.fOutra, sql))
          QFAIL("preparo");
      QVERIFY(f.fOutra.commit());
      auto o = std::make_shared<TOpcionalDto>();
      // The option linked to product 30 is product 10, which is the 10 that
      // dependentesNumaUnidade() finds after the save.
      o->SetIdProduto(10);
      o->SetChecked(true);
      opcionais.Add(o);
      auto t = new uDtoProdutosTamanho::TProdutosTamanhoDto;
      t->SetIdTamanho(1);
      // Price and slices together give the value stored for the size: 35 / 8 = 4.375.
      t->SetQtdeFatias(8);
      t->SetValorPizza(Currency::FromInt(35));
      t->SetChecked(true);
      tamanhos.Add(t);
      p = Produtos(f.fCon);
      QVERIFY(p->Locate(u"idProduto"_s, 30));
      p->Edit();
      p->FieldByName(u"nome"_s).SetValue(u"SUCO DE LARANJA"_s);
      p->FieldByName(u"valVenda"_s).SetValue(9);
    }
    // Can be called again after a failure, because p stays in edit and the lists still hold what
    // was chosen.
    bool Gravar() { return uCadastroProduto::GravarProduto(*p, nullptr, {}, {true, &opcionais, &tamanhos}); }
  };

  // Ends a session by its connection id from another connection. The client side of the killed one
  // notices only when it next talks to the server, so the failure shows up inside the save.
  static void uEstoqueApoioMatar(QSqlDatabase &outra, const QString &sessao)
  {
    QSqlQuery k(outra);
    k.exec(u"KILL "_s + sessao);
  }
};
VZ_TEST(TestGravacaoProduto)

#include "tst_CadastroProdutos.moc"
