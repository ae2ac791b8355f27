/*
 * Checks the business objects of five sale and payment tables against a live MySQL-style server.
 * One connection, fCon, is opened once together with the parent rows the tables refer to, and
 * three known sales are put back and committed before each test. Inserts and updates stay in the
 * connection's open transaction until the test commits, so a test commits before a second
 * connection has to see or collide with its rows. The round trip reads the server's column
 * declarations first, builds values that fit them, then writes, reads and compares through the
 * generic field list of the data object.
 */
#include "data/blo/BandeirasTaxas.h"
#include "data/blo/ItensVendas.h"
#include "data/blo/TipoPg.h"
#include "data/blo/Vendas.h"
#include "data/blo/VendasEventos.h"
#include "platform/db/Conexao.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

// A column as the server declares it.
struct TColuna
{
  // The bare type name from information_schema, without its length: varchar for a varchar(60).
  QString Tipo;
  int Comprimento = 0; // characters of a text column
  int Escala = 0;      // decimals of a DECIMAL column
};

// Maps each column name of the table to its declaration. A table that does not exist gives an
// empty hash, which IdaEVolta reports as "sem coluna" at the first field it looks up.
QHash<QString, TColuna> Colunas(QSqlDatabase &db, const QString &tabela)
{
  QHash<QString, TColuna> r;
  QSqlQuery q(db);
  // Length is NULL for columns that are not text and scale is NULL for those that are not numeric,
  // so both are turned into 0. DATABASE() keeps a table of the same name in another schema out of
  // the result.
  q.exec(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COALESCE(CHARACTER_MAXIMUM_LENGTH, 0), "
                        "COALESCE(NUMERIC_SCALE, 0) FROM information_schema.COLUMNS "
                        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'")
             .arg(tabela));
  while (q.next())
    r.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
  return r;
}

// The field's type fits the column's: a mismatch would cut or round what the field holds.
bool TipoCabe(const TBaseField &campo, const TColuna &coluna)
{
  // Booleans are kept as text in these tables, hence varchar and char and no integer type.
  static const QHash<TFieldType, QStringList> tipos = {
      {TFieldType::String, {"varchar", "char", "text", "mediumtext", "longtext"}},
      {TFieldType::Integer, {"int", "smallint", "tinyint", "mediumint"}},
      {TFieldType::Enum, {"int", "smallint", "tinyint"}},
      {TFieldType::Int64, {"bigint"}},
      {TFieldType::Currency, {"decimal"}},
      {TFieldType::Boolean, {"varchar", "char"}},
      {TFieldType::Date, {"date"}},
      {TFieldType::Time, {"time"}},
      {TFieldType::DateTime, {"datetime", "timestamp"}},
  };
  // A field type missing from the table above yields an empty list, so it fits no column until a
  // row is added for it.
  if (!tipos.value(campo.FieldType()).contains(coluna.Tipo))
    return false;
  // Only amounts compare decimals: a field with 4 decimals is refused by a DECIMAL(10,2), while
  // one with 2 decimals is accepted by a DECIMAL(10,4).
  return campo.FieldType() != TFieldType::Currency || campo.QtdeDecimals() <= coluna.Escala;
}

// A value of the field's type that the column keeps as it is, different for each position i;
// texts carry a quote, an accent and a backslash as far as the column is wide.
void Preencher(TBaseField &campo, int i, const TColuna &coluna)
{
  switch (campo.FieldType()) {
  case TFieldType::String: {
    // The narrower of the two limits wins: a 60-character column with a MaxSize of 20 gives 20. A
    // MaxSize of 0 means the field sets no limit and the column's width decides.
    int n = coluna.Comprimento;
    if (campo.MaxSize() > 0)
      n = std::min(n, campo.MaxSize());
    const QString texto = QString::fromUtf8("D'Ávila \\ ") + campo.FieldName() + QString::number(i);
    dynamic_cast<TStringField &>(campo).SetValue(texto.left(n));
    break;
  }
  case TFieldType::Integer:
    dynamic_cast<TIntegerField &>(campo).SetValue(10 + i);
    break;
  case TFieldType::Int64:
    // Above the 32-bit range, so a value narrowed to int on the way to the server or back would
    // not compare equal.
    dynamic_cast<TInt64Field &>(campo).SetValue(1000000000000LL + i);
    break;
  case TFieldType::Currency: {
    // i + 1 and as many of the decimals .1234 as the field keeps.
    int64_t frac = 1234;
    for (int d = campo.QtdeDecimals(); d < 4; ++d)
      frac = frac / 10 * 10;
    // FromRaw takes the amount in units of 1/Scale, so (i + 1) * Scale is the whole part: position
    // 0 starts at 1 and position 2 at 3.
    dynamic_cast<TCurrencyField &>(campo).SetValue(Currency::FromRaw((i + 1) * Currency::Scale + frac));
    break;
  }
  case TFieldType::Boolean:
    dynamic_cast<TBooleanField &>(campo).SetValue(true);
    break;
  case TFieldType::Date:
    // Position 0 is a leap day and position 1 is already 1 March, so the dates cross a month's
    // end.
    dynamic_cast<TDateField &>(campo).SetValue(QDate(2024, 2, 29).addDays(i));
    break;
  case TFieldType::Time:
    dynamic_cast<TTimeField &>(campo).SetValue(QTime(13, 14, 15).addSecs(i));
    break;
  case TFieldType::DateTime:
    // The seconds are added to the time alone: position 59 gives 23:59:59, and from position 60 on
    // the time wraps to 00:00:00 with the date still 29 February.
    dynamic_cast<TDateTimeField &>(campo).SetValue(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 0).addSecs(i)));
    break;
  default:
    break; // enumerations: by the table's own adjustment
  }
}

// Every column of a and b holds the same value (foreign fields aside).
QString Diferencas(const TDto &a, const TDto &b)
{
  // Fields are paired by position, so both objects must be of the same class. Foreign fields are
  // left out because the object that was written never had them filled, while the row read back
  // has them from the joins.
  QStringList r;
  for (qsizetype i = 0; i < a.Fields().size(); ++i) {
    const TBaseField *x = a.Fields()[i];
    const TBaseField *y = b.Fields()[i];
    if (x->KeyField() == TKeyField::ForeignField)
      continue;
    // Two nulls are equal, but a null against an empty text is a difference. Otherwise the SQL
    // form of the values is compared, the same text for every field type.
    if (x->IsNull() != y->IsNull() || (!x->IsNull() && x->GetValueToSQL() != y->GetValueToSQL()))
      r << x->FieldName() + u": " + x->GetValueToSQL() + u" <> " + y->GetValueToSQL();
  }
  // Empty when nothing differs, which is what the callers compare with; otherwise the failure
  // message names each field with both values.
  return r.join(u"; ");
}

// "campo=valor" of the foreign fields that hold a value.
QStringList Estrangeiros(const TDto &dto)
{
  // The entries follow the order of the fields, so an expected list must be written in that order:
  // idFinanceira before financeira.
  QStringList r;
  for (const TBaseField *c : dto.Fields())
    if (c->KeyField() == TKeyField::ForeignField && !c->IsNull())
      r << c->FieldName() + u'=' + c->ToString();
  return r;
}

// Fills every column, inserts through the business object, reads the row back by its key, then
// changes a text to one with a quote and a backslash and writes and reads it again.
template <typename Blo, typename Dto>
void IdaEVolta(QSqlDatabase &con, const std::function<void(Dto &)> &ajuste, const QStringList &estrangeiros)
{
  // The key must be the first field of Dto, since both reads look the row up by Fields().first().
  Blo blo(con);
  Dto dto;
  const QHash<QString, TColuna> colunas = Colunas(con, dto.GetTableName());
  for (qsizetype i = 0; i < dto.Fields().size(); ++i) {
    TBaseField *c = dto.Fields()[i];
    if (c->KeyField() == TKeyField::ForeignField)
      continue;
    // Checked before anything is written, so a field without a column, or with one of the wrong
    // type, fails with its own name instead of a server error.
    QVERIFY2(colunas.contains(c->FieldName()), qPrintable(QStringLiteral("sem coluna: ") + c->FieldName()));
    QVERIFY2(TipoCabe(*c, colunas[c->FieldName()]),
             qPrintable(c->FieldName() + u" não cabe em " + colunas[c->FieldName()].Tipo));
    // An auto-numbered key is left to the server. Post has to put the generated value into dto,
    // because the read that follows searches by it and Diferencas compares it too.
    if (c->KeyField() != TKeyField::AutoInc)
      Preencher(*c, int(i), colunas[c->FieldName()]);
  }
  // Runs after the filling so that its values replace the generated ones: 10 + i is no existing
  // seller or product. Enumerations, which Preencher leaves alone, must also be set here, or the
  // null check that follows stops the test.
  ajuste(dto);
  for (const TBaseField *c : dto.Fields())
    QVERIFY2(c->KeyField() == TKeyField::ForeignField || !c->IsNull(), qPrintable(c->FieldName()));

  // Post chooses the statement by the object's state: this new object is inserted, and the row
  // changed further down is updated.
  blo.SetDto(&dto);
  TReturnBoolean gravou = blo.Post();
  QVERIFY2(!gravou.HasError, qPrintable(gravou.Mensage));
  QVERIFY(con.commit());
  TReturnObjLstDto<Dto> lida = blo.SelectBy(*dto.Fields().first());
  QVERIFY2(!lida.HasError, qPrintable(lida.Mensage));
  QCOMPARE(lida.Value->Count(), 1);
  Dto *linha = lida.Value->First();
  QCOMPARE(Diferencas(dto, *linha), QString());
  QCOMPARE(Estrangeiros(*linha), estrangeiros);
  // A row just read counts as unchanged; the update below depends on the move from here to
  // TState::Update.
  QCOMPARE(linha->State(), TState::Ready);

  // A change written as an update: the last text column wide enough takes a text with quotes and a
  // backslash; a table without one changes its last amount.
  TStringField *texto = nullptr;
  // A table used with this template needs a Normal text field on a column of 16 characters or
  // more, or else a Normal amount, since one of the two pointers is used without another
  // alternative.
  TCurrencyField *valor = nullptr;
  for (TBaseField *c : linha->Fields()) {
    // Keys and foreign fields are passed over, so the change neither moves the row to another key
    // nor touches a value that belongs to a joined table.
    if (c->KeyField() != TKeyField::Normal)
      continue;
    // Each match replaces the one before, so the last one is kept. The text written below has 13
    // characters and fits the 16 asked for here.
    if (c->FieldType() == TFieldType::String && colunas[c->FieldName()].Comprimento >= 16)
      texto = dynamic_cast<TStringField *>(c);
    else if (c->FieldType() == TFieldType::Currency)
      valor = dynamic_cast<TCurrencyField *>(c);
  }
  if (texto)
    texto->SetValue(QStringLiteral("O'Brien \\ 'x'"));
  else
    valor->SetValue(Currency::FromInt(7));
  // SetValue alone has marked the row as changed; without that the second Post would have no
  // update to write.
  QCOMPARE(linha->State(), TState::Update);
  blo.SetDto(linha);
  gravou = blo.Post();
  QVERIFY2(!gravou.HasError, qPrintable(gravou.Mensage));
  QVERIFY(con.commit());
  TReturnObjLstDto<Dto> relida = blo.SelectBy(*linha->Fields().first());
  QVERIFY2(!relida.HasError, qPrintable(relida.Mensage));
  QCOMPARE(relida.Value->Count(), 1);
  // The comparison covers the whole row, so an update that spoiled a column other than the changed
  // one would show up as well.
  QCOMPARE(Diferencas(*linha, *relida.Value->First()), QString());
}

// The default select: "SELECT", the extra lines, one line per column of the table in the given
// order (the last without its comma), "FROM", then the joins.
QStringList SelectEsperado(const QString &tabela, const QStringList &extras, const QString &colunas,
                           const QStringList &juncoes)
{
  // For tipo_pg this gives "SELECT", "  tipo_pg.codTipoPg," and so on to "  tipo_pg.tPag", then
  // "FROM tipo_pg".
  QStringList r{QStringLiteral("SELECT")};
  r << extras;
  // The names are separated by exactly one space; two in a row would produce a line with an empty
  // column name.
  for (const QString &c : colunas.split(u' '))
    r << u"  " + tabela + u'.' + c + u',';
  // Must come before FROM is appended, while the last line is still a column.
  r.last().chop(1);
  r << u"FROM " + tabela;
  r << juncoes;
  return r;
}

// Sorted because the filtered select has no ORDER BY, so the server may return the sales in any
// order.
QList<qint64> Ids(const TObjLstDto<TVendasDto> &lista)
{
  QList<qint64> r;
  for (const TVendasDto *v : lista)
    r << v->IdVenda.Value();
  std::sort(r.begin(), r.end());
  return r;
}

} // namespace

// The sale data objects on the real tables: every data object of sales and payments written and
// read back through its business object, the statements of their selects, the sale selects'
// edge cases and the write paths against another station and a lost connection.
class ObjetosVendas : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  // Shared by all tests. A test that leaves it inside a transaction is tidied up by cleanup and
  // again by init.
  QSqlDatabase fCon;

  // A sale written by hand; returns nothing, the key is given.
  void Venda(qint64 id, const QString &vendedor, const QString &dia, const QString &tipo, const QString &status)
  {
    // The seller goes into the statement without quotes, so the text NULL stores a sale without a
    // seller; the other texts are quoted here.
    Executar(fCon, QStringLiteral("INSERT INTO vendas (idVenda, idVendedor, dtVenda, tipo, status) "
                                  "VALUES (%1, %2, '%3', '%4', '%5')")
                       .arg(id)
                       .arg(vendedor, dia, tipo, status));
  }
  // The product is always 1, the one created in initTestCase. Nothing is committed here; the
  // caller does that.
  void Item(qint64 venda, int item, const QString &vendedor = QStringLiteral("NULL"))
  {
    Executar(fCon, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, idVendedor) "
                                  "VALUES (%1, %2, 1, %3)")
                       .arg(venda)
                       .arg(item)
                       .arg(vendedor));
  }
  qint64 IdSessao(QSqlDatabase &db) { return Valor(db, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    // The ids 901 and 902 are the ones the tests refer to: person 901 is the seller whose name the
    // joins must bring, and 902 is reached only through maquineta_pos.
    QVERIFY(Executar(fCon, "INSERT INTO pessoas (idPessoa, razaoSocial) VALUES (901, 'MARIA VENDEDORA'), "
                           "(902, 'FINANCEIRA X')"));
    QVERIFY(Executar(fCon, "INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) "
                           "VALUES (901, 'A VISTA', '01', '01')"));
    QVERIFY(Executar(fCon, "INSERT INTO qmc (idQmc, tipo, codMesaConta) VALUES (901, 0, '901')"));
    QVERIFY(Executar(fCon, "INSERT INTO produtos (idProduto, idgrupoProduto) VALUES (1, 1)"));
    QVERIFY(Executar(fCon, "INSERT INTO maquineta_pos (idMaquinetaPOS, descricao, adquirente, serial, "
                           "codigoEstabelecimento, idFinanceira) VALUES (901, 'POS 1', 'ADQ', 'S1', 'E1', 902)"));
    QVERIFY(fCon.commit());
  }
  void cleanupTestCase()
  {
    // The connection is still invalid when initTestCase was skipped or stopped before opening it.
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Three sales: 1 by seller 901 on 1 March, normal and finished; 2 by seller 902 on 10 March,
  // waiting and open; 3 without seller on 1 April, pet shop and finished.
  void init()
  {
    // Drops what an interrupted test left pending before the tables are emptied. Items go first
    // because they point at sales by idVenda. Only these two tables are reset, so a test that
    // commits rows elsewhere leaves them for the tests that follow.
    fCon.rollback();
    QVERIFY(Executar(fCon, "DELETE FROM itens_vendas"));
    QVERIFY(Executar(fCon, "DELETE FROM vendas"));
    Venda(1, "901", "2024-03-01", "NOR", "F");
    Venda(2, "902", "2024-03-10", "ESP", "A");
    Venda(3, "NULL", "2024-04-01", "PET", "F");
    QVERIFY(fCon.commit());
  }
  void cleanup() { fCon.rollback(); }

  void selectPadrao_data()
  {
    QTest::addColumn<QStringList>("obtido");
    QTest::addColumn<QStringList>("esperado");
    // An unopened connection is enough, since building the default select only assembles text.
    QSqlDatabase nenhuma;
    QTest::newRow("vendas")
        << TVendasBlo(nenhuma).GetDefaultSelect()
        << SelectEsperado(
               "vendas", {"  pv.razaoSocial AS vendedor,"},
               "idVenda idCliente tipo razaoSocial cpfCnpj idVendedor idPlanoVenda status dtVenda hrVenda "
               "comissao custoVenda subtotal pDesconto pAcrescimo vDesconto vAcrescimo tipoFrete frete entrada "
               "vEntrada pJuros qtdeParcelas vParcela vTotal pesoLiquido pesoBruto intervalo obs idOrdemServico "
               "placaVeiculo chassiVeiculo idPessoaRT nomeRT pRT vRT idQmc dtAbertura hrAbertura idEntregador "
               "tpDelivery vTroco codCidade bairro logradouro numero complemento cep cel latitude longitude "
               "idRota correlationId tpDeliveryWeb vJuros prazo seqDelivery tel envioScanntech enviadoScn "
               "motivoCancelamento idCaixa scnCodTipoPg codTipoPg",
               {"  LEFT JOIN pessoas AS pv ON (pv.idPessoa = vendas.idVendedor)"});
    QTest::newRow("itens_vendas")
        << TItensVendasBlo(nenhuma).GetDefaultSelect()
        << SelectEsperado(
               "itens_vendas", {"  pv.razaoSocial AS vendedor,"},
               "idVendaItem idVenda idItem idEstoque idTabelaPreco dtInclusao idProduto nome un tipo qtde custoUn "
               "valUn pesoLiquido pesoBruto pAcrescimo vAcrescimo vAquisicao pDesconto vDesconto vComissao3 "
               "vSubTotal vTotal cstICMS pICMS obs idVendedor pComissaoVendedor cancelado qtdeM2 alturaM2 "
               "larguraM2 idPizza",
               {"  LEFT JOIN pessoas AS pv ON (pv.idPessoa = itens_vendas.idVendedor)"});
    QTest::newRow("vendas_eventos")
        << TVendasEventosBlo(nenhuma).GetDefaultSelect()
        << SelectEsperado("vendas_eventos", {}, "id code correlationId createdAt integrated tpDeliveryWeb", {});
    QTest::newRow("tipo_pg") << TTipoPgBlo(nenhuma).GetDefaultSelect()
                             << SelectEsperado("tipo_pg", {}, "codTipoPg descricao parcelado tPag", {});
    // The financeira is two joins away: the rate row leads to the machine and the machine to the
    // person. The comparison is exact, so the padding inside the joins and the spelling
    // idMaquinetaPos, which differs in case from the column list, have to match too.
    QTest::newRow("bandeiras_taxas")
        << TBandeirasTaxasBlo(nenhuma).GetDefaultSelect()
        << SelectEsperado(
               "bandeiras_taxas", {"  m.idFinanceira,", "  p.razaoSocial AS financeira,"},
               "idBandeirasTaxas idMaquinetaPOS idBandeira debito vale cred01 cred02 cred03 cred04 cred05 cred06 "
               "cred07 cred08 cred09 cred10 cred11 cred12 cred13",
               {"  LEFT JOIN maquineta_pos AS m ON (m.idMaquinetaPos = bandeiras_taxas.idMaquinetaPos)",
                "  LEFT JOIN pessoas       AS p ON (p.idPessoa       = m.idFinanceira)"});
  }
  void selectPadrao()
  {
    QFETCH(QStringList, obtido);
    QFETCH(QStringList, esperado);
    QCOMPARE(obtido, esperado);
  }

  void idaEVolta_data()
  {
    // The name picks the branch in idaEVolta. A table added here needs its own branch there,
    // because the final else takes every name it does not know as bandeiras_taxas.
    QTest::addColumn<QString>("tabela");
    for (const char *t : {"vendas", "itens_vendas", "vendas_eventos", "tipo_pg", "bandeiras_taxas"})
      QTest::newRow(t) << QString::fromLatin1(t);
  }
  void idaEVolta()
  {
    QFETCH(QString, tabela);
    if (tabela == u"vendas") {
      IdaEVolta<TVendasBlo, TVendasDto>(
          fCon,
          [](TVendasDto &v) {
            // These ids replace the generated ones with rows created in initTestCase; seller 901
            // is also what makes the vendedor name come back from the join.
            v.IdCliente.SetValue(901);
            v.IdVendedor.SetValue(901);
            v.IdEntregador.SetValue(901);
            v.IdPlanoVenda.SetValue(901);
            v.IdQmc.SetValue(901);
            // Negative and with four decimals, so both the sign and the last decimal have to
            // survive the round trip.
            v.Latitude.SetValue(Currency::Parse("-23.5505"));
            v.Longitude.SetValue(Currency::Parse("-46.6333"));
          },
          {"vendedor=MARIA VENDEDORA"});
    } else if (tabela == u"itens_vendas") {
      IdaEVolta<TItensVendasBlo, TItemVendaDto>(
          fCon,
          [](TItemVendaDto &i) {
            // Sale 1 comes from init and product 1 from initTestCase.
            i.IdVenda.SetValue(1);
            i.IdProduto.SetValue(1);
            i.IdVendedor.SetValue(901);
          },
          {"vendedor=MARIA VENDEDORA"});
    } else if (tabela == u"vendas_eventos") {
      IdaEVolta<TVendasEventosBlo, TVendasEventosDto>(fCon, [](TVendasEventosDto &) {}, {});
    } else if (tabela == u"tipo_pg") {
      // TPag is an enumeration, which Preencher does not fill, so it has to be given a value here.
      IdaEVolta<TTipoPgBlo, TTipoPgDto>(fCon, [](TTipoPgDto &t) { t.TPag.SetValue(TTipoNFCe::PagamentoInstantaneo); },
                                        {});
    } else {
      // Machine 901 belongs to person 902, which is why a row that stores only the machine reads
      // back both the id and the name of the financeira.
      IdaEVolta<TBandeirasTaxasBlo, TBandeirasTaxasDto>(
          fCon, [](TBandeirasTaxasDto &b) { b.IdMaquinetaPOS.SetValue(901); },
          {"idFinanceira=902", "financeira=FINANCEIRA X"});
    }
  }

  // A delivery address's position keeps 4 decimals (about 11 m), not 2 (about a kilometre).
  void posicaoComQuatroCasas()
  {
    TVendasBlo blo(fCon);
    TVendasDto venda;
    // The fifth decimals, 2 and 1, are dropped: -23.55052 becomes -23.5505 and -46.63331 becomes
    // -46.6333. Both are below 5, so cutting and rounding agree.
    venda.Latitude.SetValue(Currency::Parse("-23.55052"));
    venda.Longitude.SetValue(Currency::Parse("-46.63331"));
    blo.SetDto(&venda);
    const TReturnBoolean r = blo.Insert();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(fCon.commit());
    // Read as text straight from the table, without the field classes, to see what the server
    // holds; the column itself prints seven decimals, hence the zeros at the end.
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT CAST(latitude AS CHAR), CAST(longitude AS CHAR) FROM vendas WHERE idVenda = %1")
                              .arg(venda.IdVenda.Value())),
             QStringLiteral("-23.5505000:-46.6333000"));
    const auto lida = blo.SelectById(venda.IdVenda.Value());
    QVERIFY2(!lida.HasError, qPrintable(lida.Mensage));
    QCOMPARE(lida.Value->Latitude.Value(), Currency::Parse("-23.5505"));
  }

  void getMaxIdItem_data()
  {
    QTest::addColumn<QList<int>>("itens");
    QTest::addColumn<int>("maior");
    // MAX over no rows is NULL in SQL; the method has to turn that into 0 without reporting an
    // error.
    QTest::newRow("venda sem itens") << QList<int>{} << 0;
    // The last item inserted is 2, so only the highest number, not the latest row, gives 3.
    QTest::newRow("itens fora de ordem") << QList<int>{1, 3, 2} << 3;
  }
  void getMaxIdItem()
  {
    QFETCH(QList<int>, itens);
    QFETCH(int, maior);
    for (int i : itens)
      Item(1, i);
    // Higher than every expected result: a query that forgot to restrict the sale would return 7.
    Item(2, 7); // another sale's item
    QVERIFY(fCon.commit());
    TVendasBlo blo(fCon);
    const TReturnInteger r = blo.GetMaxIdItem(1);
    QCOMPARE(r.HasError, false);
    QCOMPARE(r.Value, maior);
    QCOMPARE(r.Mensage, QString());
  }

  void selectById()
  {
    TVendasBlo blo(fCon);
    // A key that does not exist is not an error: HasError is false, the message is empty and Value
    // is null, so callers must test Value as well as HasError.
    const auto ausente = blo.SelectById(99);
    QCOMPARE(ausente.HasError, false);
    QVERIFY(!ausente.Value);
    QCOMPARE(ausente.Mensage, QString());

    const auto achada = blo.SelectById(1);
    QVERIFY2(!achada.HasError, qPrintable(achada.Mensage));
    QCOMPARE(achada.Value->Vendedor.Value(), QStringLiteral("MARIA VENDEDORA"));
    // Without a seller the sale is listed all the same, with no seller's name.
    const auto semVendedor = blo.SelectById(3);
    QVERIFY2(!semVendedor.HasError, qPrintable(semVendedor.Mensage));
    QCOMPARE(semVendedor.Value->IdVenda.Value(), qint64(3));
    QVERIFY(semVendedor.Value->Vendedor.IsNull());
  }

  void selectDeItens()
  {
    Item(1, 1, "901");
    Item(1, 2, "999"); // a seller id with no person (items have no key on it)
    Item(2, 1);
    Item(2, 1); // two lines with the same number
    QVERIFY(fCon.commit());
    TItensVendasBlo blo(fCon);

    // More than one row is an error and returns no object, unlike no row at all, which the next
    // case shows to be a plain empty result.
    const auto varias = blo.SelectById(2, 1);
    QCOMPARE(varias.HasError, true);
    QVERIFY(!varias.Value);
    QCOMPARE(varias.Mensage, QStringLiteral("A quantidade de registros de itens_vendas encontrada diverge de um."));

    const auto nenhuma = blo.SelectById(1, 9);
    QCOMPARE(nenhuma.HasError, false);
    QVERIFY(!nenhuma.Value);

    const auto segundo = blo.SelectById(1, 2);
    QVERIFY2(!segundo.HasError, qPrintable(segundo.Mensage));
    // The item keeps the seller id it was stored with even though no person has it; only the
    // joined name is null.
    QCOMPARE(segundo.Value->IdVendedor.Value(), 999);
    QVERIFY(segundo.Value->Vendedor.IsNull());

    const auto porChave = blo.SelectByIdVendaItem(segundo.Value->IdVendaItem.Value());
    QVERIFY2(!porChave.HasError, qPrintable(porChave.Mensage));
    QCOMPARE(porChave.Value->IdItem.Value(), 2);
    QVERIFY(!blo.SelectByIdVendaItem(999999).Value);

    // Both items must come back, including the one whose seller is unknown. Its null name reads as
    // an empty text, which gives "2:".
    const auto daVenda = blo.SelectByIdVenda(1);
    QVERIFY2(!daVenda.HasError, qPrintable(daVenda.Mensage));
    QStringList vendedores;
    for (const TItemVendaDto *i : *daVenda.Value)
      vendedores << QString::number(i->IdItem.Value()) + u':' + i->Vendedor.Value();
    vendedores.sort();
    QCOMPARE(vendedores, (QStringList{"1:MARIA VENDEDORA", "2:"}));
  }

  void select_data()
  {
    QTest::addColumn<int>("frentista");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("condicoes");
    QTest::addColumn<QList<qint64>>("vendas");
    // Stands for a date that was not filled in, just as 0 stands for no seller and an empty text
    // for no status.
    const QDate z = DataZero();
    const int normal = int(TTipoVenda::Normal);
    QTest::newRow("sem filtro") << 0 << z << z << normal << "" << QStringList{} << QList<qint64>{1, 2, 3};
    // A period needs both ends. With only one the condition is left out: here the start alone
    // still lists sale 3, and in the next row an end of 1 March still lists the later sales 2 and
    // 3.
    QTest::newRow("só o início do período")
        << 0 << QDate(2024, 3, 1) << z << normal << "" << QStringList{} << QList<qint64>{1, 2, 3};
    QTest::newRow("só o fim do período")
        << 0 << z << QDate(2024, 3, 1) << normal << "" << QStringList{} << QList<qint64>{1, 2, 3};
    // BETWEEN includes its ends, so sale 1, dated on the first day, is listed, while sale 3 of 1
    // April is not.
    QTest::newRow("período") << 0 << QDate(2024, 3, 1) << QDate(2024, 3, 31) << normal << ""
                             << QStringList{"  AND vendas.DtVenda BETWEEN ? AND ?", "valores: 2024-03-01 | 2024-03-31"}
                             << QList<qint64>{1, 2};
    QTest::newRow("frentista") << 901 << z << z << normal << ""
                               << QStringList{"  AND vendas.idVendedor = ?", "valores: 901"} << QList<qint64>{1};
    QTest::newRow("tipo ESP") << 0 << z << z << int(TTipoVenda::ESP) << ""
                              << QStringList{"  AND vendas.tipo = ?", "valores: ESP"} << QList<qint64>{2};
    QTest::newRow("tipo Normal não filtra") << 0 << z << z << normal << "" << QStringList{} << QList<qint64>{1, 2, 3};
    QTest::newRow("status") << 0 << z << z << normal << "F" << QStringList{"  AND vendas.status = ?", "valores: F"}
                            << QList<qint64>{1, 3};
    // Fixes the order of both the conditions and their bound values. The result is empty because
    // seller 901's only sale is NOR and the filter asks for PET.
    QTest::newRow("todos, na ordem")
        << 901 << QDate(2024, 3, 1) << QDate(2024, 3, 31) << int(TTipoVenda::PET) << "F"
        << QStringList{"  AND vendas.idVendedor = ?", "  AND vendas.DtVenda BETWEEN ? AND ?", "  AND vendas.tipo = ?",
                       "  AND vendas.status = ?", "valores: 901 | 2024-03-01 | 2024-03-31 | PET | F"}
        << QList<qint64>{};
    // The quotes and the backslash travel inside the bound value, so the whole text is compared
    // with the status and matches no sale.
    QTest::newRow("status com aspas e barra") << 0 << z << z << normal << "F' OR 'a'='a\\"
                                              << QStringList{"  AND vendas.status = ?", "valores: F' OR 'a'='a\\"}
                                              << QList<qint64>{};
  }
  void select()
  {
    QFETCH(int, frentista);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(int, tipo);
    QFETCH(QString, status);
    QFETCH(QStringList, condicoes);
    QFETCH(QList<qint64>, vendas);
    TFiltros f;
    f.Frentista = frentista;
    f.DtInicio = inicio;
    f.DtFim = fim;
    f.Tipo = TTipoVenda(tipo);
    f.Status = status;
    TVendasBlo blo(fCon);
    const QStringList padrao = blo.GetDefaultSelect();
    // ComValores adds a last line to the statement with the bound values joined by " | ", so the
    // text and the values are checked in one comparison.
    const QStringList linhas = ComValores(blo.LinhasSelect(f));
    QCOMPARE(linhas.first(padrao.size()), padrao);
    // Without a filter no value is bound.
    if (condicoes.isEmpty())
      condicoes << u"valores: "_s;
    // WHERE (1=1) is always present, which lets each condition start with AND whether or not
    // another comes before it.
    QCOMPARE(linhas.mid(padrao.size()), QStringList{"WHERE (1=1)"} + condicoes);
    const auto r = blo.Select(f);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(Ids(*r.Value), vendas);
  }

  // An auto-numbered row inserted twice, once by another station in between, gets three keys;
  // an event stored twice under its platform id is refused the second time.
  void insercaoDupla()
  {
    // Plays the other station. The business objects that use it live in the inner block, so they
    // are gone before the connection is closed.
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    {
      TVendasBlo aqui(fCon), la(outra);
      TVendasDto a, b, c;
      for (TVendasDto *v : {&a, &b, &c})
        v->Status.SetValue("A");
      aqui.SetDto(&a);
      QVERIFY(!aqui.Insert().HasError);
      la.SetDto(&b);
      QVERIFY(!la.Insert().HasError);
      QVERIFY(outra.commit());
      aqui.SetDto(&c);
      QVERIFY(!aqui.Insert().HasError);
      QVERIFY(fCon.commit());
      // A set keeps equal keys once, so a size of 3 proves that all three differ.
      const QSet<qint64> chaves{a.IdVenda.Value(), b.IdVenda.Value(), c.IdVenda.Value()};
      QCOMPARE(chaves.size(), 3);
      // The three inserted here plus sale 2 from init, which is also open.
      QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM vendas WHERE status = 'A'"), QStringLiteral("4"));

      TVendasEventosBlo eventos(fCon), eventosLa(outra);
      TVendasEventosDto e1, e2;
      for (TVendasEventosDto *e : {&e1, &e2}) {
        e->Id.SetValue(QStringLiteral("ev'1\\"));
        e->Code.SetValue(QStringLiteral("PLACED"));
        e->CorrelationId.SetValue(QStringLiteral("pedido-1"));
        e->CreatedAt.SetValue(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
      }
      eventos.SetDto(&e1);
      QVERIFY(!eventos.Insert().HasError);
      // Committed before the second insert; otherwise the other station would wait for this
      // transaction's lock on the key instead of being refused at once.
      QVERIFY(fCon.commit());
      eventosLa.SetDto(&e2);
      const TReturnBoolean repetido = eventosLa.Insert();
      QCOMPARE(repetido.HasError, true);
      QVERIFY2(repetido.Mensage.startsWith(u"vendas_eventos: "), qPrintable(repetido.Mensage));
      outra.rollback();
      // In SQL the doubled quote is one quote and the two backslashes are one, so this looks for
      // the very id stored above.
      QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM vendas_eventos WHERE id = 'ev''1\\\\'"), QStringLiteral("1"));
      // init does not empty this table, so the test removes its own event.
      QVERIFY(Executar(fCon, "DELETE FROM vendas_eventos"));
      QVERIFY(fCon.commit());
    }
    FecharConexao(outra);
  }

  // Another station deleted the sale after it was read here: the update is an error, not a silent
  // success, and nothing comes back.
  void atualizarVendaRemovida()
  {
    TVendasBlo blo(fCon);
    const auto lida = blo.SelectById(2);
    QVERIFY2(!lida.HasError && lida.Value, qPrintable(lida.Mensage));
    // Ends the transaction begun by the read, so the update below runs in a new one, after the
    // deletion.
    fCon.rollback();
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(outra, "DELETE FROM vendas WHERE idVenda = 2"));
    QVERIFY(outra.commit());
    FecharConexao(outra);

    lida.Value->Obs.SetValue(QStringLiteral("alterada"));
    blo.SetDto(lida.Value.get());
    const TReturnBoolean r = blo.Post();
    QCOMPARE(r.HasError, true);
    QVERIFY2(r.Mensage.startsWith(u"vendas: "), qPrintable(r.Mensage));
    // A failed update leaves the row marked as changed, so the object does not pass for saved.
    QCOMPARE(lida.Value->State(), TState::Update);
    fCon.rollback();
    QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM vendas WHERE idVenda = 2"), QStringLiteral("0"));
  }

  // The session dies in the middle of an operation that has written a sale: the operation reports
  // the loss, the sale is undone, and the connection is open again for the operator to redo it.
  void conexaoPerdida_data()
  {
    QTest::addColumn<QString>("operacao");
    for (const char *o : {"inserção", "maior item", "lista filtrada", "venda por chave"})
      QTest::newRow(o) << QString::fromUtf8(o);
  }
  void conexaoPerdida()
  {
    QFETCH(QString, operacao);
    TVendasBlo blo(fCon);
    TVendasDto primeira, segunda;
    // No sale from init has status R, so the count at the end concerns this test's inserts alone.
    primeira.Status.SetValue("R");
    segunda.Status.SetValue("R");
    blo.SetDto(&primeira);
    QVERIFY(!blo.Insert().HasError);

    // The first insert is still uncommitted at this point, so the server has something to undo
    // when the session ends.
    TestDbExecKill(IdSessao(fCon));
    bool erro = false;
    QString mensagem;
    if (operacao == u"inserção") {
      blo.SetDto(&segunda);
      const TReturnBoolean r = blo.Insert();
      erro = r.HasError;
      mensagem = r.Mensage;
    } else if (operacao == u"maior item") {
      const TReturnInteger r = blo.GetMaxIdItem(1);
      erro = r.HasError;
      mensagem = r.Mensage;
    } else if (operacao == u"lista filtrada") {
      const auto r = blo.Select(TFiltros());
      erro = r.HasError;
      mensagem = r.Mensage;
    } else {
      const auto r = blo.SelectById(1);
      erro = r.HasError;
      mensagem = r.Mensage;
      QVERIFY(!r.Value);
    }
    QCOMPARE(erro, true);
    // All four kinds of operation must report the loss with the same text, whichever type of
    // result they return.
    QVERIFY2(mensagem.contains(u"A conexão com o servidor foi perdida e a operação foi desfeita."), qPrintable(mensagem));
    // The connection was opened again; a locking read waits until the server has undone the
    // killed session's insert.
    QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM vendas WHERE status = 'R' FOR UPDATE"), QStringLiteral("0"));
    // Releases the locks taken by the FOR UPDATE read.
    fCon.rollback();
  }

private:
  // Sent through the administrative connection, since the session being ended is the one fCon
  // uses.
  void TestDbExecKill(qint64 sessao) { vztest::TestDb::ExecAdmin(QStringLiteral("KILL CONNECTION ") + QString::number(sessao)); }
};
VZ_TEST(ObjetosVendas)

#include "tst_Vendas.moc"
