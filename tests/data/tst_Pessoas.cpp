/*
 * Runs the business objects of the registration tables against a real database server. Rows are
 * written and committed on one connection and read back on a second, so a value counts only once
 * it has reached the server. The first class fills objects from the server's own column list and
 * compares them field by field, then tries writes that must fail cleanly. The second stores a few
 * people with awkward names and numbers, and checks both the commands built for each lookup and
 * the rows they return. Reads are followed by a rollback, so that the next read on that connection
 * starts a new transaction.
 */
#include "data/LiteralSQL.h"
#include "data/blo/Cidades.h"
#include "data/blo/Pessoas.h"
#include "data/blo/Produtos.h"
#include "data/blo/Rotas.h"
#include "data/blo/Tamanho.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QHash>
#include <QSqlError>
#include <QTest>
#include <algorithm>

namespace {

// A text with a quote and a backslash, cut to each column's length.
const QString kAmostra = QStringLiteral("D'Ávila \\ Filho & Cia, pizzas \"da casa\" e bebidas geladas");

// Every column of the table on the server, in lower case, with its text length (0 for the others).
QHash<QString, int> ComprimentosColunas(QSqlDatabase &db, const QString &tabela)
{
  // Stays empty when the server knows no such table; the caller's column check then fails at the
  // first written field.
  QHash<QString, int> r;
  QSqlQuery q(db);
  q.exec(QStringLiteral("SELECT COLUMN_NAME, COALESCE(CHARACTER_MAXIMUM_LENGTH, 0) FROM information_schema.COLUMNS"
                        " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ") +
         LiteralSQL::Texto(tabela));
  // Keys are lower case because the same column is spelt with different capitals in places, such
  // as idgrupoProduto and idGrupoProduto.
  while (q.next())
    r.insert(q.value(0).toString().toLower(), q.value(1).toInt());
  return r;
}

// Sets a field from a variant of its type, through the writer that rounds and cuts.
void Atribuir(TBaseField &f, const QVariant &v)
{
  // The value type is found by trying each cast in turn. A field of another type fails the test,
  // but QFAIL leaves only this function and the caller's loop goes on.
  if (auto *s = dynamic_cast<TCustomField<QString> *>(&f))
    s->SetValue(v.toString());
  else if (auto *i = dynamic_cast<TCustomField<int32_t> *>(&f))
    i->SetValue(v.toInt());
  else if (auto *l = dynamic_cast<TCustomField<int64_t> *>(&f))
    l->SetValue(v.toLongLong());
  else if (auto *c = dynamic_cast<TCustomField<Currency> *>(&f))
    c->SetValue(Currency::Parse(v.toString()));
  else if (auto *d = dynamic_cast<TCustomField<QDate> *>(&f))
    d->SetValue(v.toDate());
  else
    QFAIL(qPrintable(u"tipo de campo sem amostra: " + f.FieldName()));
}

// Fills every written column (all but the AutoInc key, which comes from getId) with a value of
// its own, so a column read into the wrong field shows; texts carry the quote and the backslash.
// A column the table does not have fails the test.
void PreencherCadastro(TDto &dto, QSqlDatabase &db, const QHash<QString, QVariant> &fixos)
{
  const QHash<QString, int> colunas = ComprimentosColunas(db, dto.GetTableName());
  int n = 0;
  for (TBaseField *f : dto.Fields()) {
    // Joined fields are skipped too, as they belong to other tables and are not written.
    if (f->KeyField() != TKeyField::Normal && f->KeyField() != TKeyField::PrimaryKey)
      continue;
    const QString nome = f->FieldName();
    QVERIFY2(colunas.contains(nome.toLower()), qPrintable(dto.GetTableName() + u" não tem a coluna " + nome));
    // Counts fields with fixed values as well, so the number follows the position among written
    // columns. The third one gets 3, 3.25 or 2021-12-04, depending on its type.
    ++n;
    // Fixed values serve columns that cannot take an arbitrary sample, such as a product's group,
    // which must exist.
    if (fixos.contains(nome)) {
      Atribuir(*f, fixos.value(nome));
      continue;
    }
    switch (f->FieldType()) {
    case TFieldType::String: {
      int tamanho = colunas.value(nome.toLower());
      // The shorter of the server's length and the field's own limit wins; a MaxSize of zero sets
      // no limit.
      if (f->MaxSize() > 0)
        tamanho = std::min(tamanho, int(f->MaxSize()));
      // The quote is the second character and the backslash the ninth, so a column of eight
      // characters tests only the quote.
      Atribuir(*f, kAmostra.left(tamanho));
      break;
    }
    case TFieldType::Integer:
    case TFieldType::Int64:
      Atribuir(*f, n);
      break;
    case TFieldType::Currency:
      // Written with a point, unlike text typed in the grid, and parsed straight into Currency
      // without passing through a double.
      Atribuir(*f, QString(QString::number(n) + u".25"));
      break;
    case TFieldType::Date:
      Atribuir(*f, QDate(2021, 12, 1).addDays(n));
      break;
    default:
      QFAIL(qPrintable(u"tipo de campo sem amostra: " + nome));
    }
  }
}

// The key columns as qualified filters (joined selects share some column names).
QList<TFiltroSelect> FiltroDaChave(const TDto &dto)
{
  QList<TFiltroSelect> r;
  for (const TBaseField *f : dto.Fields())
    if (f->KeyField() == TKeyField::AutoInc || f->KeyField() == TKeyField::PrimaryKey)
      r << TFiltroSelect(dto.GetTableName() + u'.' + f->FieldName(), f->GetValue());
  return r;
}

// Insert through the business object, commit, read back through another connection's business
// object, compare every written field.
template <typename TBlo, typename TObj>
void IdaEVoltaCadastro(QSqlDatabase &con, QSqlDatabase &outra, const QHash<QString, QVariant> &fixos)
{
  TObj dto;
  PreencherCadastro(dto, con, fixos);
  // A failed check inside the helper returns only from the helper. Without this test a half-filled
  // object would be written.
  if (QTest::currentTestFailed())
    return;
  TBlo blo(con);
  blo.SetDto(&dto);
  // Must come before the filter is built, since saving is what gives an AutoInc key its value.
  const TReturnBoolean gravou = blo.Post();
  QVERIFY2(!gravou.HasError, qPrintable(gravou.Mensage));
  // The second connection cannot see the row until it is committed.
  QVERIFY(con.commit());

  TBlo leitor(outra);
  const TReturnObjLstDto<TObj> lido = leitor.SelectBy(FiltroDaChave(dto));
  QVERIFY2(!lido.HasError, qPrintable(lido.Mensage));
  QCOMPARE(lido.Value->Count(), qsizetype(1));
  const TObj &linha = *lido.Value->First();
  QCOMPARE(linha.State(), TState::Ready);
  // Both objects are of the same class and list their fields in the same order, so one index pairs
  // them.
  for (qsizetype i = 0; i < dto.Fields().size(); ++i) {
    const TBaseField &esperado = *dto.Fields()[i];
    const TBaseField &obtido = *linha.Fields()[i];
    if (esperado.KeyField() == TKeyField::ForeignField)
      continue;
    // Checked apart from the value so that the failure names the column, which the comparison
    // below would not do.
    QVERIFY2(!obtido.IsNull(), qPrintable(esperado.FieldName()));
    // Comparing the SQL text lets one line serve fields of every type.
    QCOMPARE(obtido.GetValueToSQL(), esperado.GetValueToSQL());
  }

  const TReturnObjLstDto<TObj> todos = leitor.SelectAll();
  QVERIFY2(!todos.HasError, qPrintable(todos.Mensage));
  // Only a lower bound, because the table may hold rows from the schema setup or other tests.
  QVERIFY(todos.Value->Count() >= 1);
  outra.rollback();
}

// Gives the ids as one comma-separated text, sorted as text, so the order of the rows does not
// matter. An error becomes a text that matches no id list and shows its message in the failed
// comparison.
QString IdsPessoas(const TReturnObjLstDto<TPessoasDto> &r)
{
  if (r.HasError)
    return u"erro: " + r.Mensage;
  QStringList ids;
  for (const TPessoasDto *p : *r.Value)
    ids << QString::number(p->IdPessoa.Value());
  ids.sort();
  return ids.join(u',');
}

int Contar(QSqlDatabase &db, const QString &sql) { return Valor(db, sql).toInt(); }

} // namespace

// People, cities, routes, sizes and products: their columns against the real tables, and the
// writes of a person against a second connection, a lost connection and a doubled insert.
class TestCadastrosDados : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  // Any existing group satisfies the foreign key of a product; the lowest id is simply a
  // repeatable choice.
  int GrupoInicial() { return Valor(fCon, QStringLiteral("SELECT MIN(idgrupoProduto) FROM grupo_produtos")).toInt(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    // Points to a temporary directory that is removed together with this test object.
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    // When initTestCase ends early the connections were never opened, so each is closed only if
    // valid.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void idaEVolta_data()
  {
    QTest::addColumn<QString>("tabela");
    for (const char *t : {"pessoas", "cidades", "rotas", "tamanho", "produtos"})
      QTest::newRow(t) << QString::fromLatin1(t);
  }
  void idaEVolta()
  {
    QFETCH(QString, tabela);
    if (tabela == u"pessoas")
      IdaEVoltaCadastro<TPessoasBlo, TPessoasDto>(fCon, fOutra, {{QStringLiteral("codCidade"), QStringLiteral("9999999")}});
    else if (tabela == u"cidades")
      IdaEVoltaCadastro<TCidadesBlo, TCidadesDto>(fCon, fOutra, {});
    else if (tabela == u"rotas")
      IdaEVoltaCadastro<TRotasBlo, TRotasDto>(fCon, fOutra, {});
    else if (tabela == u"tamanho")
      IdaEVoltaCadastro<TTamanhoBlo, TTamanhoDto>(fCon, fOutra, {});
    else
      IdaEVoltaCadastro<TProdutosBlo, TProdutosDto>(fCon, fOutra, {{QStringLiteral("idgrupoProduto"), GrupoInicial()}});
  }

  // The line count is 1 for SELECT, 2 joined columns, 80 of the product's own and 3 for FROM and
  // the joins, 86 in all. The own columns therefore fill indexes 3 to 82.
  void defaultSelectDeProdutos()
  {
    const QStringList sql = TProdutosBlo(fCon).GetDefaultSelect();
    // 80 written columns; the group name and the stock total come from the joins.
    QCOMPARE(sql.size(), 86);
    QCOMPARE(sql.mid(0, 5), QStringList({"SELECT", "  e.estoque,", "  g.descricao AS nomeGrupoProduto,",
                                         "  produtos.idProduto,", "  produtos.idgrupoProduto,"}));
    QCOMPARE(sql.mid(82), QStringList({"  produtos.cobrarTaxaServico", "FROM produtos",
                                       "  JOIN produtos_estoque AS e ON (e.idProduto      = produtos.idProduto)",
                                       "  JOIN grupo_produtos   AS g ON (g.idGrupoProduto = produtos.idGrupoProduto)"}));
    // The list search compares whole lines, so estoqueMin is not mistaken for estoque.
    QVERIFY(sql.contains(QStringLiteral("  produtos.estoqueMin,")));
    QVERIFY(!sql.contains(QStringLiteral("  produtos.estoque,")));
    QVERIFY(!sql.contains(QStringLiteral("  produtos.nomeGrupoProduto,")));
  }

  // Only a product with a group and a stock-total row is listed, with both joined in.
  void produtosListados_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("listado");
    QTest::newRow("grupo e total de estoque") << "completo" << true;
    QTest::newRow("sem linha de total de estoque") << "semEstoque" << false;
    QTest::newRow("grupo apagado") << "grupoApagado" << false;
    QTest::newRow("sem grupo") << "semGrupo" << false;
  }
  void produtosListados()
  {
    QFETCH(QString, caso);
    QFETCH(bool, listado);
    QVERIFY(Executar(fCon, QStringLiteral("INSERT INTO grupo_produtos (descricao) VALUES ('Pizzas d''Ávila')")));
    // This value is kept per connection, so it must be read on the one that made the insert.
    const int grupo = Valor(fCon, QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    TProdutosDto p;
    p.Nome.SetValue(QStringLiteral("Calabresa ") + caso);
    // In the semGrupo case the field is left unset and the product is saved without a group.
    if (caso != u"semGrupo")
      p.IdgrupoProduto.SetValue(grupo);
    TProdutosBlo blo(fCon);
    blo.SetDto(&p);
    const TReturnBoolean gravou = blo.Post();
    QVERIFY2(!gravou.HasError, qPrintable(gravou.Mensage));
    const QString id = QString::number(p.IdProduto.Value());
    // The insert trigger made the stock-total row.
    QVERIFY(Executar(fCon, u"UPDATE produtos_estoque SET estoque = 12.345 WHERE idProduto = " + id));
    // Has to follow the save, because the trigger creates this row during the insert.
    if (caso == u"semEstoque")
      QVERIFY(Executar(fCon, u"DELETE FROM produtos_estoque WHERE idProduto = " + id));
    if (caso == u"grupoApagado") {
      // The product still refers to the group, so the delete would be refused with the checks on.
      // The setting belongs to the connection, which later tests share, and is therefore turned
      // back on.
      QVERIFY(Executar(fCon, QStringLiteral("SET foreign_key_checks = 0")));
      QVERIFY(Executar(fCon, u"DELETE FROM grupo_produtos WHERE idgrupoProduto = " + QString::number(grupo)));
      QVERIFY(Executar(fCon, QStringLiteral("SET foreign_key_checks = 1")));
    }
    QVERIFY(fCon.commit());

    TProdutosBlo leitor(fOutra);
    // The filtered and the full select must agree. The full one is searched by id, as other data
    // rows leave more products in the table.
    const TReturnObjLstDto<TProdutosDto> um = leitor.SelectBy(QStringLiteral("produtos.idProduto"), qint64(p.IdProduto.Value()));
    QVERIFY2(!um.HasError, qPrintable(um.Mensage));
    const TReturnObjLstDto<TProdutosDto> todos = leitor.SelectAll();
    QVERIFY2(!todos.HasError, qPrintable(todos.Mensage));
    // Done before the comparisons, since a failed one returns at once and would leave the
    // transaction open.
    fOutra.rollback();
    QCOMPARE(um.Value->Count(), qsizetype(listado ? 1 : 0));
    QCOMPARE(todos.Value->Find(QStringLiteral("IdProduto"), qint64(p.IdProduto.Value())) != nullptr, listado);
    if (listado) {
      const TProdutosDto &lido = *um.Value->First();
      QCOMPARE(lido.EstoqueTotal.Value(), Currency::Parse(QStringLiteral("12.345")));
      QCOMPARE(lido.NomeGrupoProduto.Value(), QStringLiteral("Pizzas d'Ávila"));
      // The property has a name of its own although its column is e.estoque.
      QCOMPARE(lido.EstoqueTotal.PropertyName(), QStringLiteral("EstoqueTotal"));
    }
  }

  void insercaoDuplaDaDuasPessoas()
  {
    const int antes = Contar(fOutra, QStringLiteral("SELECT COUNT(*) FROM pessoas"));
    // Ends the transaction of the first count; under repeatable read the second count would
    // otherwise still see the old rows.
    fOutra.rollback();
    TPessoasBlo blo(fCon);
    TPessoasDto a, b;
    // One business object saves both people in turn. They have the same name, so only the
    // generated ids can tell them apart.
    for (TPessoasDto *p : {&a, &b}) {
      p->RazaoSocial.SetValue(QStringLiteral("Cliente do pedido"));
      blo.SetDto(p);
      const TReturnBoolean r = blo.Post();
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    }
    QVERIFY(fCon.commit());
    QVERIFY(a.IdPessoa.Value() != b.IdPessoa.Value());
    QCOMPARE(Contar(fOutra, QStringLiteral("SELECT COUNT(*) FROM pessoas")), antes + 2);
    fOutra.rollback();
  }

  // Another station removed the person before this one saved a change: an error, nothing written.
  void pessoaApagadaPorOutraConexao()
  {
    TPessoasDto p;
    p.RazaoSocial.SetValue(QStringLiteral("Maria"));
    TPessoasBlo blo(fCon);
    blo.SetDto(&p);
    QVERIFY(!blo.Post().HasError);
    QVERIFY(fCon.commit());
    const QString id = QString::number(p.IdPessoa.Value());
    QVERIFY(Executar(fOutra, u"DELETE FROM pessoas WHERE idPessoa = " + id));
    QVERIFY(fOutra.commit());

    // The person is already stored, so this change makes the next save an update and not an
    // insert.
    p.RazaoSocial.SetValue(QStringLiteral("Maria José"));
    // The update finds no row to change, and that has to be reported as an error. The object stays
    // in Update, and the count below proves that the person was not inserted again.
    const TReturnBoolean r = blo.Post();
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(u"pessoas: "), qPrintable(r.Mensage));
    QCOMPARE(p.State(), TState::Update);
    fCon.rollback();
    QCOMPARE(Contar(fOutra, u"SELECT COUNT(*) FROM pessoas WHERE idPessoa = " + id), 0);
    fOutra.rollback();
  }

  void conexaoPerdidaNaoGravaPessoa()
  {
    // Must be asked on fCon itself, as it identifies the session that the other connection will
    // kill.
    const QString sessao = Valor(fCon, QStringLiteral("SELECT CONNECTION_ID()")).toString();
    fCon.rollback();
    const int antes = Contar(fOutra, QStringLiteral("SELECT COUNT(*) FROM pessoas"));
    QVERIFY(Executar(fOutra, u"KILL " + sessao));
    fOutra.rollback();

    TPessoasDto p;
    p.RazaoSocial.SetValue(QStringLiteral("Pedido perdido"));
    TPessoasBlo blo(fCon);
    blo.SetDto(&p);
    // The write meets a dead session. Besides the error, the object must remain in Insert, so it
    // is not taken for a saved person.
    const TReturnBoolean r = blo.Post();
    QVERIFY(r.HasError);
    QVERIFY(!r.Value);
    QVERIFY(!r.Mensage.isEmpty());
    QCOMPARE(p.State(), TState::Insert);
    QCOMPARE(Contar(fOutra, QStringLiteral("SELECT COUNT(*) FROM pessoas")), antes);
    fOutra.rollback();
    // Gives the shared fixture a working connection again after the kill.
    Reconectar(fCon);
  }
};

VZ_TEST(TestCadastrosDados)

// The lookups of the customer of an incoming order: by tax number, name and phone.
class TestSelectsPessoas : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // Writes by plain SQL and not through the business object, so numbers are stored with whatever
  // punctuation they are given.
  void Pessoa(int id, const QString &nome, const QVariant &cpfCnpj, const QVariant &cel, const QVariant &tel)
  {
    // A null variant becomes NULL and not an empty text. The difference matters for the phone
    // search: LIKE '%%' matches an empty text but not NULL.
    auto literal = [](const QVariant &v) {
      return v.isNull() ? QStringLiteral("NULL") : LiteralSQL::Texto(v.toString());
    };
    QVERIFY(Executar(fCon, u"INSERT INTO pessoas (idPessoa, tpCliente, razaoSocial, cpfCnpj, cel, tel) VALUES (" +
                               QString::number(id) + u", 'S', " + LiteralSQL::Texto(nome) + u", " +
                               literal(cpfCnpj) + u", " + literal(cel) + u", " + literal(tel) + u')'));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    // Person 0, the counter customer of the first run, has neither number nor phones.
    Pessoa(101, QStringLiteral("D'Ávila \\ Filho"), QStringLiteral("12345678909"), QStringLiteral("84999887766"), {});
    // Has the same tax number as 101 but stored with punctuation, and a name that is the start of
    // 101's.
    Pessoa(102, QStringLiteral("D"), QStringLiteral("123.456.789-09"), {}, QStringLiteral("8433221100"));
    Pessoa(103, QStringLiteral("x' OR '1'='1"), {}, {}, {});
    // The name begins with the whole of 101's, so a search by prefix would return both people.
    Pessoa(104, QStringLiteral("D'Ávila \\ Filho Júnior"), QStringLiteral("12345678000195"), QStringLiteral("11977776666"),
           QStringLiteral("1133334444"));
    QVERIFY(fCon.commit());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // The statement is the default select and the lines of the lookup; what the caller passes never
  // changes anything but the one value.
  void comandos_data()
  {
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QString>("argumento");
    QTest::addColumn<QStringList>("linhas");
    // The phone lookup tests two columns, so its one value is bound twice.
    const QStringList cpf{"WHERE cpfCnpj = ?"}, nome{"WHERE razaoSocial = ?"},
        cel{"WHERE cel LIKE ?", "   OR tel LIKE ?"};
    // The last expected line holds the bound values after the word valores, separated by a bar
    // when there are two.
    QTest::newRow("cpf formatado") << "cpf" << "123.456.789-09" << (cpf + QStringList{"valores: 12345678909"});
    QTest::newRow("cnpj com barra e brancos")
        << "cpf" << " 12.345.678/0001-95 " << (cpf + QStringList{"valores: 12345678000195"});
    // Everything but the digits is dropped, which leaves 123.
    QTest::newRow("cpf com aspas") << "cpf" << "1\"2'3\\" << (cpf + QStringList{"valores: 123"});
    // A name loses only the blanks at its ends; the quote and the backslash inside it are passed
    // on unchanged.
    QTest::newRow("nome com aspa e barra")
        << "nome" << "  D'Ávila \\ Filho  " << (nome + QStringList{"valores: D'Ávila \\ Filho"});
    QTest::newRow("nome que tenta abrir a condição")
        << "nome" << "x' OR '1'='1" << (nome + QStringList{"valores: x' OR '1'='1"});
    // Only the blank after the dashes goes; the rest is still one value to compare with
    // razaoSocial.
    QTest::newRow("nome com barra antes da aspa")
        << "nome" << "a\\' OR 1=1 -- " << (nome + QStringList{"valores: a\\' OR 1=1 --"});
    // The digits are joined to 84999887766 and set between two percent signs, so the number may
    // stand anywhere in the column.
    QTest::newRow("celular formatado") << "cel" << "(84) 9 9988-7766"
                                       << (cel + QStringList{"valores: %84999887766% | %84999887766%"});
    QTest::newRow("celular sem dígitos") << "cel" << "sem número" << (cel + QStringList{"valores: %% | %%"});
    // The caller's own wildcards are removed along with the quote, leaving just the 9 to search
    // for.
    QTest::newRow("celular com curingas e aspas")
        << "cel" << "%_9\"" << (cel + QStringList{"valores: %9% | %9%"});
  }
  void comandos()
  {
    QFETCH(QString, busca);
    QFETCH(QString, argumento);
    QFETCH(QStringList, linhas);
    // The commands are only built here and not run, so a const object is enough.
    const TPessoasBlo blo(fCon);
    const QStringList sql = ComValores(busca == u"cpf"    ? blo.ComandoSelectByCpfCnpj(argumento)
                                       : busca == u"nome" ? blo.ComandoSelectByNome(argumento)
                                                          : blo.ComandoSelectByCel(argumento));
    const QStringList padrao = blo.GetDefaultSelect();
    QCOMPARE(padrao.first(), QStringLiteral("SELECT"));
    QCOMPARE(padrao.last(), QStringLiteral("FROM pessoas"));
    // The default select must come first and unchanged; what follows it is compared as the lines
    // of the lookup.
    QCOMPARE(sql.mid(0, padrao.size()), padrao);
    QCOMPARE(sql.mid(padrao.size()), linhas);
  }

  void encontrados_data()
  {
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QString>("argumento");
    QTest::addColumn<QString>("ids");
    // Punctuation is taken out of the argument but not out of the column, so 101 matches and 102,
    // stored with dots and a dash, does not.
    QTest::newRow("cpf formatado acha só o guardado sem pontuação") << "cpf" << "123.456.789-09" << "101";
    QTest::newRow("cpf só dígitos") << "cpf" << "12345678909" << "101";
    QTest::newRow("nome com aspa e barra, com brancos") << "nome" << "  D'Ávila \\ Filho " << "101";
    QTest::newRow("nome que tenta abrir a condição acha só quem se chama assim") << "nome" << "x' OR '1'='1" << "103";
    // Names are compared with an equals sign, so a part of a name finds nobody, and a percent sign
    // in the later cases is an ordinary character.
    QTest::newRow("parte do nome até a aspa") << "nome" << "D'" << "";
    QTest::newRow("barra antes da aspa") << "nome" << "D\\' OR 1=1 -- " << "";
    QTest::newRow("curinga no nome não é curinga") << "nome" << "%" << "";
    QTest::newRow("curinga e barra no fim do nome") << "nome" << "D'Ávila \\%" << "";
    QTest::newRow("celular formatado") << "cel" << "(84) 9 9988-7766" << "101";
    // The digits stand inside 8433221100, the tel of 102, which has no cel; a match in either
    // column is enough.
    QTest::newRow("parte do telefone") << "cel" << "3322" << "102";
    // The digits become 84997766, which do not occur as one unbroken run in 84999887766.
    QTest::newRow("dígitos fora de sequência") << "cel" << "8499 7766" << "";
    // The pattern is then just two percent signs, which match any number that is not NULL. Person
    // 0 and 103 have neither phone and are left out.
    QTest::newRow("sem dígitos: todos com celular ou telefone") << "cel" << "sem número" << "101,102,104";
  }
  void encontrados()
  {
    QFETCH(QString, busca);
    QFETCH(QString, argumento);
    QFETCH(QString, ids);
    TPessoasBlo blo(fCon);
    const TReturnObjLstDto<TPessoasDto> r = busca == u"cpf"    ? blo.SelectByCpfCnpj(argumento)
                                            : busca == u"nome" ? blo.SelectByNome(argumento)
                                                               : blo.SelectByCel(argumento);
    fCon.rollback();
    QCOMPARE(IdsPessoas(r), ids);
    // Person 0 and the four added in initTestCase are still there, so no argument made a lookup
    // add or remove a person.
    QCOMPARE(Contar(fCon, QStringLiteral("SELECT COUNT(*) FROM pessoas")), 5);
    fCon.rollback();
  }
};

VZ_TEST(TestSelectsPessoas)
#include "tst_Pessoas.moc"
