/*
 * Runs the generic TBLO layer against a real database: objects are posted as INSERT, UPDATE or
 * DELETE and read back through select lists and filters, while the SQL text, messages and object
 * states are compared. The first connection does the work under test; a second one checks what was
 * committed or plays another station that changes the same rows. initTestCase creates the schema
 * and the seller row used by the joined column, so the rest depends on it. The tests share one
 * sales table, so they close their writes with COMMIT or ROLLBACK and rely on distinct status
 * letters where they count rows. The test that kills the session comes last.
 */
#include "data/Blo.h"
#include "platform/db/Conexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QTest>

using vztest::TestDb;
using namespace Qt::StringLiterals;

namespace {

// Three columns of the sales table are enough to show every statement.
class TVendaDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("vendas"); }

  TInt64Field IdVenda{this, "idVenda", "ID", TKeyField::AutoInc};
  // The field allows two characters but the column holds one. That gap lets "FA" pass the field
  // uncut and reach the check made on writing, which valorQueNaoCabe relies on.
  TStringField Status{this, "status", "Status", TKeyField::Normal, "", 2};
  TStringField Obs{this, "obs"};
  TCurrencyField Subtotal{this, "subtotal", "", 2};
  // Filled from the alias of a joined select. A ForeignField stays out of the generic select and
  // out of the written statements.
  TStringField Vendedor{this, "vendedor", "Vendedor", TKeyField::ForeignField};
  // A calculated column is not expected in a select, so rows load without it.
  TCurrencyField Dobro{this, "dobro", "", 2, {}, TKeyField::Calculated};
};

// Without joined columns the generic select reads it.
class TStatusDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("vendas"); }

  TInt64Field IdVenda{this, "idVenda", "ID", TKeyField::AutoInc};
  TStringField Status{this, "status", "Status", TKeyField::Normal, "", 2};
};

// Adds the seller's name to the generic select, to show that a derived class can join another
// table and still use the inherited reading methods.
class TVendaBlo : public TBLO<TVendaDto>
{
public:
  using TBLO::TBLO;
  QStringList GetDefaultSelect() const override
  {
    QStringList l = TBLO::GetDefaultSelect();
    // Index 1 is just after "SELECT", ahead of the object's own columns. The line carries its own
    // comma there, so the last own column, which has none, needs no change before "FROM vendas".
    l.insert(1, QStringLiteral("  pv.razaoSocial AS vendedor,"));
    // LEFT JOIN keeps the sales without a seller. NovaVenda sets no seller, so an inner join would
    // drop its rows and Ler would find nothing.
    l << QStringLiteral("  LEFT JOIN pessoas AS pv ON (pv.idPessoa = vendas.idVendedor)");
    return l;
  }
  using TBLO::SelecionarUm;
};

// Builds the expected statement text: every line ends in CR LF, the last one too, so {"A", "B"}
// gives "A\r\nB\r\n".
QString Crlf(const QStringList &linhas) { return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// Asks the server for the id of this connection. conexaoPerdida uses it to choose the session to
// kill and later to see whether the connection is a new one.
qint64 IdSessao(QSqlDatabase &db)
{
  QSqlQuery q(db);
  q.exec(QStringLiteral("SELECT CONNECTION_ID()"));
  q.next();
  return q.value(0).toLongLong();
}

} // namespace

class TestBlo : public QObject
{
  Q_OBJECT
  TestDb fDb;
  QSqlDatabase fOutra; // a second station on the same database

  QSqlDatabase &Db() { return fDb.Conexao(); }

  // A sale written and committed; returns its id.
  int64_t NovaVenda(const QString &status, const QString &obs = {})
  {
    TVendaDto v;
    v.Status.SetValue(status);
    // A null text leaves the field unset, so the INSERT omits the column and the table stores
    // NULL. An empty but non-null text would be written.
    if (!obs.isNull())
      v.Obs.SetValue(obs);
    TVendaBlo blo(Db());
    blo.SetDto(&v);
    const TReturnBoolean r = blo.Post();
    if (r.HasError)
      qWarning() << r.Mensage;
    // Without the commit the second connection would not see the sale, and a later ROLLBACK in a
    // test would remove it.
    Executar(Db(), QStringLiteral("COMMIT"));
    return v.IdVenda.Value();
  }

  // Reads one sale through the default select plus a condition on its key. The pointer can be
  // null, so callers that may miss the row check it first.
  std::shared_ptr<TVendaDto> Ler(int64_t id)
  {
    TVendaBlo blo(Db());
    QStringList l = blo.GetDefaultSelect();
    // The cast picks the 64-bit type QVariant has a constructor for; int64_t is a plain long on
    // some platforms. The final true marks the first condition, which takes no AND.
    l << QStringLiteral("WHERE") << TBLOBase::LinhaCondicao("vendas.idVenda", qint64(id), true);
    return blo.SelecionarUm({l, {}}, true).Value;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    // Seller 7 is the row that selectsEFiltros links to its sale and expects back as the joined
    // name.
    Executar(Db(), QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial) VALUES (7, 'Vendedor Sete')"));
    Executar(Db(), QStringLiteral("COMMIT"));
  }

  void cleanupTestCase()
  {
    // Valid only when some test opened the second connection. It is closed before the database it
    // uses is dropped.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    fDb.Apagar();
  }

  void selectPadraoELinhasDeCondicao()
  {
    TBLO<TVendaDto> generico(Db());
    // Only stored columns are listed: vendedor is joined and dobro is calculated. The last column
    // carries no comma.
    QCOMPARE(generico.GetDefaultSelect(), (QStringList{"SELECT", "  vendas.idVenda,", "  vendas.status,", "  vendas.obs,",
                                                       "  vendas.subtotal", "FROM vendas"}));
    QCOMPARE(TBLOBase::LinhaCondicao("grade.idProduto", 12, true), QStringLiteral("  grade.idProduto = 12"));
    // Quotes and backslashes are both doubled, so O'Brien \x becomes 'O''Brien \\x'; the literal
    // here doubles the backslashes once more for C++. The false flag puts AND in front.
    QCOMPARE(TBLOBase::LinhaCondicao("nome", QStringLiteral("O'Brien \\x"), false),
             QStringLiteral("  AND nome = 'O''Brien \\\\x'"));
    QCOMPARE(TBLOBase::LinhaCondicao("v", 12.5, true), QStringLiteral("  v = 12.5"));
    QCOMPARE(TBLOBase::LinhaCondicao("v", QVariant::fromValue(Currency::FromDouble(12.5)), true), QStringLiteral("  v = 12.5"));
    QCOMPARE(TBLOBase::LinhaCondicao("b", true, true), QStringLiteral("  b = 'S'"));
    TDateField dia(nullptr, "dia");
    dia.SetValue(QDate(2026, 12, 17));
    QCOMPARE(TBLOBase::ValorFiltro(dia).toString(), QStringLiteral("2026-12-17"));
  }

  void insereComIdDoServidor()
  {
    TVendaDto v;
    v.IdVenda.SetValue(999999); // replaced: keys come from getId only
    v.Status.SetValue(QStringLiteral("A"));
    TVendaBlo blo(Db());
    blo.SetDto(&v);
    const TReturnBoolean r = blo.Post();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
    const int64_t id = v.IdVenda.Value();
    QVERIFY(id != 999999);
    // Only the key and the assigned status appear. Obs and subtotal are still null in the object,
    // so the INSERT leaves them to the column defaults.
    QCOMPARE(blo.SQL(), Crlf({u"INSERT INTO vendas (`idVenda`, `status`) VALUES (" + QString::number(id) + u", 'A')"}));
    QCOMPARE(v.State(), TState::Ready);
    Executar(Db(), QStringLiteral("COMMIT"));
    // Reading over the other connection proves the row was committed, not merely visible to its
    // own transaction.
    QCOMPARE(Linhas(fOutraDb(), u"SELECT status, obs FROM vendas WHERE idVenda = " + QString::number(id)), QStringLiteral("A:NULL"));

    // A second insert of another object never reuses the key.
    TVendaDto w;
    w.Status.SetValue(QStringLiteral("A"));
    blo.SetDto(&w);
    QVERIFY(!blo.Insert().HasError);
    QVERIFY(w.IdVenda.Value() > id);
    Executar(Db(), QStringLiteral("ROLLBACK"));
  }

  void atualizaSoOAlteradoEApaga()
  {
    const int64_t id = NovaVenda(QStringLiteral("A"));
    const QString sid = QString::number(id);
    auto v = Ler(id);
    QVERIFY(v);
    QCOMPARE(v->State(), TState::Ready);
    TVendaBlo blo(Db());
    blo.SetDto(v.get());

    // Read and not changed: nothing written, success.
    TReturnBoolean r = blo.Post();
    QVERIFY(!r.HasError && r.Value);
    QVERIFY(blo.SQL().isEmpty());

    v->Status.SetValue(QStringLiteral("F"));
    r = blo.Post();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    // Obs was not touched, yet it is in SET: a null field is written as NULL in an update.
    // Subtotal is read as a non-null value and unchanged, so it is left out.
    QCOMPARE(blo.SQL(), Crlf({"UPDATE vendas", "SET", "`status` = 'F'", ",obs = NULL", "WHERE",
                              u"`idVenda` = " + sid}));
    Executar(Db(), QStringLiteral("COMMIT"));

    v->SetForDeleting();
    r = blo.Post();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(blo.SQL(), Crlf({"DELETE FROM vendas", "WHERE", u"`idVenda` = " + sid}));
    QCOMPARE(v->State(), TState::Excluded);
    // A second click on an excluded row does nothing more.
    r = blo.Post();
    QVERIFY(!r.HasError && r.Value);
    Executar(Db(), QStringLiteral("COMMIT"));
    QCOMPARE(Linhas(fOutraDb(), u"SELECT COUNT(*) FROM vendas WHERE idVenda = " + sid), QStringLiteral("0"));
  }

  void nadaParaAtualizarEChaveAlterada()
  {
    // Obs gets a text on purpose. Were it null, the update would contain obs = NULL and the case
    // of nothing to update could not arise.
    const int64_t id = NovaVenda(QStringLiteral("A"), QStringLiteral("obs"));
    auto v = Ler(id);
    v->Subtotal.SetValue(Currency::FromInt(3));
    TVendaBlo blo(Db());
    blo.SetDto(v.get());
    QVERIFY(!blo.Post().HasError);
    Executar(Db(), QStringLiteral("COMMIT"));

    // X and back to A leaves the object marked for update while its value equals the recorded one.
    // Post then reports no error but returns false with a message, unlike the untouched object,
    // which returns true.
    v->Status.SetValue(QStringLiteral("X"));
    v->Status.SetValue(QStringLiteral("A"));
    TReturnBoolean r = blo.Post();
    QCOMPARE(r.HasError, false);
    QCOMPARE(r.Value, false);
    QCOMPARE(r.Mensage, QStringLiteral("vendas: Não existem campos para atualizar"));

    // A changed key is written in SET; the row is found by the key it was read with.
    const int64_t novoId = id + 1000000;
    v->IdVenda.SetValue(novoId);
    r = blo.Update();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(blo.SQL().contains(u"`idVenda` = " + QString::number(novoId) + u"\r\nWHERE\r\n`idVenda` = " + QString::number(id)));
    Executar(Db(), QStringLiteral("ROLLBACK"));
  }

  void outraEstacaoApagouOuAlterou()
  {
    const int64_t id = NovaVenda(QStringLiteral("A"), QStringLiteral("x"));
    auto v = Ler(id);
    auto w = Ler(id);
    TVendaBlo blo(Db());

    // The other station already wrote the same value: the row is found, so it is no error.
    Executar(fOutraDb(), u"UPDATE vendas SET status = 'B' WHERE idVenda = " + QString::number(id));
    // The commit also releases the other station's hold on the row; the Post below would otherwise
    // wait for it.
    Executar(fOutraDb(), QStringLiteral("COMMIT"));
    v->Status.SetValue(QStringLiteral("B"));
    blo.SetDto(v.get());
    // MySQL servers by default count changed rows, not matched ones, so writing a value already
    // stored can report zero. That must not be taken for a missing row.
    TReturnBoolean r = blo.Post();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    Executar(Db(), QStringLiteral("COMMIT"));

    Executar(fOutraDb(), u"DELETE FROM vendas WHERE idVenda = " + QString::number(id));
    Executar(fOutraDb(), QStringLiteral("COMMIT"));
    w->Status.SetValue(QStringLiteral("F"));
    blo.SetDto(w.get());
    r = blo.Post();
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("vendas: registro não encontrado"));
    // A refused write leaves the state as it was, so the object still counts as having a pending
    // change; the same holds for the delete below.
    QCOMPARE(w->State(), TState::Update);
    QVERIFY(blo.SQL().isEmpty());

    w->SetForDeleting();
    r = blo.Post();
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("vendas: registro não encontrado"));
    QCOMPARE(w->State(), TState::Delete);
    Executar(Db(), QStringLiteral("ROLLBACK"));
  }

  void selectsEFiltros()
  {
    // The text mixes a single quote, a backslash and a double quote. It is escaped once by the
    // insert and again by the filter, so finding the row proves both agree.
    const int64_t id = NovaVenda(QStringLiteral("Z"), QStringLiteral("O'Brien \\ \" fim"));
    // The object has no field for idVendedor, so the link to seller 7 is set by hand.
    Executar(Db(), u"UPDATE vendas SET idVendedor = 7 WHERE idVenda = " + QString::number(id));
    Executar(Db(), QStringLiteral("COMMIT"));
    TVendaBlo blo(Db());

    auto r = blo.SelectBy(QStringLiteral("vendas.obs"), QStringLiteral("O'Brien \\ \" fim"));
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(r.Value->Count(), 1);
    TVendaDto *v = r.Value->First();
    QCOMPARE(v->IdVenda.Value(), id);
    QCOMPARE(v->Vendedor.Value(), QStringLiteral("Vendedor Sete"));
    QCOMPARE(v->State(), TState::Ready);

    // Fields filter by their bare column names: fine without joins.
    TBLO<TStatusDto> simples(Db());
    TStatusDto filtro;
    // Status Z is used by this test alone; another committed sale with Z would break the counts of
    // one.
    filtro.Status.SetValue(QStringLiteral("Z"));
    auto s = simples.SelectBy(filtro.Status);
    QVERIFY2(!s.HasError, qPrintable(s.Mensage));
    QCOMPARE(s.Value->Count(), 1);
    // The same field twice gives two equal conditions, which still match the single row.
    s = simples.SelectBy(QList<const TBaseField *>{&filtro.Status, &filtro.Status});
    QCOMPARE(s.Value->Count(), 1);
    r = blo.SelectBy(QList<TFiltroSelect>{{"vendas.status", "Z"}, {"vendas.idVenda", qint64(id)}});
    QCOMPARE(r.Value->Count(), 1);

    struct Caso { QString nome; TReturnObjLstDto<TVendaDto> r; QString msg; };
    const QList<Caso> recusas{
        {"lista vazia", blo.SelectBy(QList<TFiltroSelect>{}), "Informe no mínimo um filtro."},
        {"campos vazios", blo.SelectBy(QList<const TBaseField *>{}), "Informe no mínimo um filtro."},
        {"sem nome", blo.SelectBy(QStringLiteral("  "), 1), "Informe o nome do campo."},
        {"sem valor", blo.SelectBy(QStringLiteral("status"), QVariant()), "Informe o valor do filtro."},
    };
    for (const Caso &c : recusas) {
      QVERIFY2(c.r.HasError, qPrintable(c.nome));
      QCOMPARE(c.r.Mensage, c.msg);
      // A refused filter returns no list at all, whereas a failed read in falhasDeLeitura returns
      // an empty one.
      QVERIFY(!c.r.Value);
    }

    // Lists can come with a grid mirror and without owning their objects.
    blo.SetCreateDataSet(true);
    r = blo.SelectBy(QStringLiteral("vendas.idVenda"), qint64(id));
    QVERIFY(r.Value->DataSource());
    QCOMPARE(r.Value->DataSource()->RecordCount(), 1);
    QCOMPARE(r.Value->DataSource()->FieldByName("vendedor").AsString(), QStringLiteral("Vendedor Sete"));
  }

  void falhasDeLeitura()
  {
    // At least one row must exist, since the missing column shows up when a row is loaded into an
    // object.
    NovaVenda(QStringLiteral("A"));
    TVendaBlo blo(Db());
    // A statement without one of the object's columns: the message names it.
    TVendaDto atual;
    blo.SetDto(&atual);
    auto r = blo.GetList({"SELECT vendas.idVenda, vendas.status, vendas.subtotal, '' AS vendedor", "FROM vendas"});
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(QStringLiteral("vendas.obs: ")), qPrintable(r.Mensage));
    QVERIFY(r.Value);
    QCOMPARE(r.Value->Count(), 0);

    // With no object set there is no table name to put before the colon, so the message starts
    // with ": ".
    TVendaBlo semDto(Db());
    r = semDto.GetList({"SELECT * FROM tabela_que_nao_existe"});
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(QStringLiteral(": ")), qPrintable(r.Mensage));
    Executar(Db(), QStringLiteral("ROLLBACK"));
  }

  // The session does not refuse what its column cannot hold, it clips it (999999,999 for a bigger
  // amount, the first letter of a longer text): the object refuses it, naming the field, on insert
  // and on update, and the stored row stays as it was.
  void valorQueNaoCabe_data()
  {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("erro");
    QTest::newRow("cabe") << u"F"_s << u"999999.99"_s << QString();
    QTest::newRow("valor de dez dígitos")
        << u"F"_s << u"1234567.5"_s << u"vendas: O valor 1234567,5 não cabe no campo \"subtotal\" (até 999999,999)."_s;
    QTest::newRow("texto maior")
        << u"FA"_s << u"1"_s << u"vendas: O campo \"Status\" aceita até 1 caracteres; o texto informado tem 2."_s;
  }
  void valorQueNaoCabe()
  {
    QFETCH(QString, status);
    QFETCH(QString, subtotal);
    QFETCH(QString, erro);
    // The same values go through an insert and an update, because both paths must refuse them with
    // the same message.
    const auto preencher = [&](TVendaDto &v) {
      v.Status.SetValue(status);
      v.Subtotal.SetValue(Currency::Parse(subtotal));
    };
    TVendaBlo blo(Db());
    TVendaDto novo;
    preencher(novo);
    blo.SetDto(&novo);
    TReturnBoolean r = blo.Insert();
    QCOMPARE(r.HasError ? r.Mensage : QString(), erro);
    Executar(Db(), QStringLiteral("ROLLBACK"));

    const int64_t id = NovaVenda(QStringLiteral("A"));
    auto lida = Ler(id);
    QVERIFY(lida);
    preencher(*lida);
    blo.SetDto(lida.get());
    r = blo.Update();
    QCOMPARE(r.HasError ? r.Mensage : QString(), erro);
    Executar(Db(), QStringLiteral("COMMIT"));
    // An accepted row reads "F:999999.99". After a refusal the sale from NovaVenda is intact:
    // status A and a subtotal of 0, which that method does not assign.
    QCOMPARE(Linhas(fOutraDb(), u"SELECT status, subtotal FROM vendas WHERE idVenda = "_s + QString::number(id)),
             erro.isEmpty() ? status + u":"_s + subtotal : u"A:0"_s);
  }

  void conexaoPerdida()
  {
    const qint64 sessao = IdSessao(Db());
    // The kill is sent over an administrative connection, so the tested one learns of the loss
    // only when Post uses it.
    TestDb::ExecAdmin(QStringLiteral("KILL CONNECTION ") + QString::number(sessao));
    TVendaDto v;
    v.Status.SetValue(QStringLiteral("P"));
    TVendaBlo blo(Db());
    blo.SetDto(&v);
    const TReturnBoolean r = blo.Post();
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(QStringLiteral("vendas: ")), qPrintable(r.Mensage));
    // The object stays in Insert, so it is not mistaken for a saved one.
    QCOMPARE(v.State(), TState::Insert);
    // Nothing reached the table.
    QCOMPARE(Linhas(fOutraDb(), QStringLiteral("SELECT COUNT(*) FROM vendas WHERE status = 'P'")), QStringLiteral("0"));
    if (!Db().isOpen() || IdSessao(Db()) == sessao)
      Reconectar(Db());
  }

private:
  // Opens the second connection on first use and again if it was closed, so tests that need one
  // connection do not pay for two.
  QSqlDatabase &fOutraDb()
  {
    if (!fOutra.isValid() || !fOutra.isOpen())
      fOutra = AbrirConexao(fDb.Parametros());
    return fOutra;
  }
};

VZ_TEST(TestBlo)
#include "tst_Blo.moc"
