#include "data/Campos.h"
#include "data/Dto.h"
#include "support/VzTest.h"

#include <QTest>

namespace {

class TPedidoDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("pedido"); }

  TInt64Field IdPedido{this, "idPedido", "ID", TKeyField::AutoInc};
  TStringField Cliente{this, "cliente", "Cliente", TKeyField::Normal, "", 50};
  TStringField Sigla{this, "sigla", "", TKeyField::Normal, "", 3};
  TIntegerField Mesa{this, "mesa", "", TKeyField::Normal, 4};
  TCurrencyField Total{this, "total", "Total", 2};
  TBooleanField Entregue{this, "entregue"};
  TDateField Dia{this, "dia"};
  TTimeField Hora{this, "hora"};
  TDateTimeField Criado{this, "criado"};
};

// Every column may be null: no AutoInc.
class TNotaDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("nota"); }

  TIntegerField IdNota{this, "idNota", "", TKeyField::PrimaryKey};
  TStringField Texto{this, "texto"};
  TBooleanField Lida{this, "lida"};
};

// The row as the business object leaves it after reading it.
void MarcarLido(TDto &dto)
{
  for (TBaseField *campo : dto.Fields())
    campo->SetRecordedValues();
  dto.SetState(TState::Ready);
}

} // namespace

class TestDto : public QObject
{
  Q_OBJECT
private slots:
  void stateMachine_data()
  {
    QTest::addColumn<TState>("inicio");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<TState>("fim");
    const struct
    {
      TState de;
      const char *evento;
      TState para;
    } linhas[] = {
        {TState::New, "valor", TState::Insert},        {TState::Insert, "valor", TState::Insert},
        {TState::Ready, "valor", TState::Update},      {TState::Update, "valor", TState::Update},
        {TState::Delete, "valor", TState::Delete},     {TState::Excluded, "valor", TState::Excluded},
        {TState::New, "excluir", TState::New},         {TState::Insert, "excluir", TState::Delete},
        {TState::Ready, "excluir", TState::Delete},    {TState::Update, "excluir", TState::Delete},
        {TState::Delete, "excluir", TState::Delete},   {TState::Excluded, "excluir", TState::Excluded},
        {TState::Ready, "limpar", TState::Ready},      {TState::Ready, "json", TState::Ready},
        {TState::Ready, "nulo", TState::Ready},        {TState::New, "banco", TState::New},
    };
    const char *const nomes[] = {"New", "Insert", "Ready", "Update", "Delete", "Excluded"};
    for (const auto &l : linhas)
      QTest::addRow("%s, %s", nomes[static_cast<int>(l.de)], l.evento)
          << l.de << QString::fromLatin1(l.evento) << l.para;
  }

  void stateMachine()
  {
    QFETCH(TState, inicio);
    QFETCH(QString, evento);
    QFETCH(TState, fim);
    TPedidoDto dto;
    dto.SetState(inicio);
    if (evento == u"valor")
      dto.Cliente.SetValue("Ana");
    else if (evento == u"excluir")
      dto.SetForDeleting();
    else if (evento == u"limpar")
      dto.Clear();
    else if (evento == u"json")
      dto.FromJSON(QStringLiteral("{\"cliente\":\"Ana\"}"));
    else if (evento == u"nulo")
      dto.Cliente.SetIsNull();
    else if (evento == u"banco")
      dto.Cliente.SetValueBySQL(QStringLiteral("Ana"));
    QCOMPARE(dto.State(), fim);
  }

  void lifeOfARow()
  {
    TPedidoDto dto;
    QCOMPARE(dto.State(), TState::New);
    dto.Cliente.SetValue("Ana");
    QCOMPARE(dto.State(), TState::Insert);
    MarcarLido(dto); // inserted
    QCOMPARE(dto.State(), TState::Ready);
    dto.Mesa.SetValue(7);
    QCOMPARE(dto.State(), TState::Update);
    dto.SetForDeleting();
    QCOMPARE(dto.State(), TState::Delete);
    dto.SetState(TState::Excluded); // deleted
    dto.Mesa.SetValue(8);
    QCOMPARE(dto.Mesa.Value(), 7);
    dto.SetForDeleting();
    QCOMPARE(dto.State(), TState::Excluded);
  }

  void toStringAndClear()
  {
    TNotaDto nota;
    QCOMPARE(nota.ToString(), QString());
    nota.IdNota.SetValue(15);
    QCOMPARE(nota.ToString(), QStringLiteral("15"));

    TPedidoDto dto;
    dto.Mesa.SetValue(9);
    MarcarLido(dto);
    dto.Clear();
    QCOMPARE(dto.State(), TState::Ready);
    for (const TBaseField *campo : dto.Fields())
      QVERIFY2(!campo->IsNull(), qPrintable(campo->FieldName()));
    QCOMPARE(dto.Mesa.Value(), 4);
    QCOMPARE(dto.Dia.Value(), DataZero());
  }

  void findFields()
  {
    TPedidoDto dto;
    QCOMPARE(dto.FieldByName("idPedido"), &dto.IdPedido);
    QCOMPARE(dto.FieldByName("IdPedido"), nullptr);
    QCOMPARE(dto.IdPedido.PropertyName(), QStringLiteral("IdPedido"));
    QCOMPARE(dto.FieldByProperty("IdPedido"), &dto.IdPedido);
    QCOMPARE(dto.FieldByProperty("idpedido"), &dto.IdPedido);
    QCOMPARE(dto.FieldByProperty("nada"), nullptr);
  }

  void toJSON_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("json");
    QTest::newRow("tudo nulo") << "nulo" << "{}";
    QTest::newRow("novo com AutoInc") << "novo" << "{\"idPedido\":0}";
    QTest::newRow("texto nulo, booleano verdadeiro") << "booleano" << "{\"lida\":true}";
    QTest::newRow("linha completa")
        << "completa"
        << QString::fromUtf8("{\"idPedido\":15,\"cliente\":\"O'Brien \\\"Zé\\\"\\\\\\n\","
                             "\"sigla\":\"abc\",\"mesa\":-3,\"total\":12.5,\"entregue\":false,"
                             "\"dia\":\"2021-12-01\",\"hora\":\"07:08:09\","
                             "\"criado\":\"2021-12-01 23:59:59\"}");
  }

  void toJSON()
  {
    QFETCH(QString, caso);
    QFETCH(QString, json);
    TPedidoDto pedido;
    TNotaDto nota;
    QString obtido;
    if (caso == u"nulo") {
      obtido = nota.ToJSON();
    } else if (caso == u"novo") {
      obtido = pedido.ToJSON();
    } else if (caso == u"booleano") {
      nota.Lida.SetValue(true);
      nota.Texto.SetIsNull();
      obtido = nota.ToJSON();
    } else {
      pedido.IdPedido.SetValue(15);
      pedido.Cliente.SetValue(QString::fromUtf8("O'Brien \"Zé\"\\\n"));
      pedido.Sigla.SetValue("abc");
      pedido.Mesa.SetValue(-3);
      pedido.Total.SetValue(Currency::Parse("12.50"));
      pedido.Entregue.SetValue(false);
      pedido.Dia.SetValue(QDate(2021, 12, 1));
      pedido.Hora.SetValue(QTime(7, 8, 9));
      pedido.Criado.SetValue(QDateTime(QDate(2021, 12, 1), QTime(23, 59, 59)));
      obtido = pedido.ToJSON();
    }
    QCOMPARE(obtido, json);
  }

  void jsonRoundTrip()
  {
    TPedidoDto origem;
    origem.Cliente.SetValue(QString::fromUtf8("JOÃO D'ÁVILA \\ \"ç\""));
    origem.Total.SetValue(Currency::Parse("-0.07"));
    origem.Entregue.SetValue(true);
    origem.Dia.SetValue(QDate(2024, 2, 29));
    origem.Hora.SetValue(QTime(23, 0, 1));
    origem.Criado.SetValue(QDateTime(QDate(2024, 2, 29), QTime(0, 0, 59)));

    TPedidoDto copia;
    copia.FromJSON(origem.ToJSON());
    QCOMPARE(copia.ToJSON(), origem.ToJSON());
    QCOMPARE(copia.Cliente.Value(), QString::fromUtf8("JOÃO D'ÁVILA \\ \"ç\""));
    QCOMPARE(copia.Criado.Value(), origem.Criado.Value());
    QVERIFY(copia.Mesa.IsNull());
  }

  void fromJSONKeepsAccents()
  {
    TPedidoDto dto;
    dto.FromJSON(QString::fromUtf8("{\"cliente\":\"JOÃO ÇÉU\"}"));
    QCOMPARE(dto.Cliente.Value(), QString::fromUtf8("JOÃO ÇÉU"));
  }

  void fromJSONFirstMemberCounts_data()
  {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<int>("mesa");
    QTest::newRow("sem repeticao") << R"({"cliente":"Ana","mesa":2})" << "Ana" << 2;
    QTest::newRow("nome repetido") << R"({"cliente":"Ana","mesa":2,"cliente":"Bia"})" << "Ana" << 2;
    QTest::newRow("primeiro nulo") << R"({"mesa":null,"mesa":5,"cliente":"x"})" << "x" << -1;
    QTest::newRow("espacos, escapes e valores aninhados")
        << " {\n \"c\\u006ciente\" : \"A,\\\"}\" , \"x\":{\"mesa\":[1,{\"a\":\"]\"}]},"
           "\"mesa\" :\t7 , \"cliente\":\"B\",\"mesa\":8 }"
        << "A,\"}" << 7;
  }

  void fromJSONFirstMemberCounts()
  {
    QFETCH(QString, json);
    QFETCH(QString, cliente);
    QFETCH(int, mesa);
    TPedidoDto dto;
    dto.FromJSON(json);
    QCOMPARE(dto.Cliente.Value(), cliente);
    if (mesa < 0)
      QVERIFY(dto.Mesa.IsNull());
    else
      QCOMPARE(dto.Mesa.Value(), mesa);
  }

  void fromJSONIsALoad()
  {
    TPedidoDto dto;
    dto.Cliente.SetValue("antes");
    dto.Mesa.SetValue(2);
    MarcarLido(dto);
    int nulos = 0;
    dto.Mesa.SetOnUpdateDataSetField(
        [&](int64_t, const QString &, const QVariant &v, const QString &) {
          if (!v.isValid())
            ++nulos;
        });
    // A member set to null and an absent member both make the field null.
    dto.FromJSON(QStringLiteral("{\"idPedido\":null,\"sigla\":\"abcdef\",\"total\":2.345}"));
    QVERIFY(dto.IdPedido.IsNull());
    QVERIFY(dto.Mesa.IsNull());
    QVERIFY(dto.Cliente.IsNull());
    QCOMPARE(nulos, 1);
    // Neither cut nor rounded, old and recorded values untouched, state unchanged.
    QCOMPARE(dto.Sigla.Value(), QStringLiteral("abcdef"));
    QCOMPARE(dto.Total.Value(), Currency::Parse("2.345"));
    QCOMPARE(dto.Cliente.RecordedValue(), QStringLiteral("antes"));
    QCOMPARE(dto.State(), TState::Ready);
  }

  // Dates and times read only in the forms the data objects write; anything else is refused
  // with the member's name, never read as some other day or hour.
  void fromJSONDates_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sql"); // the value loaded, as SQL text; empty when refused
    QTest::addColumn<QString>("erro");
    const QString formaData = QStringLiteral("Não é uma data no formato aaaa-mm-dd.");
    const QString formaHora = QStringLiteral("Não é uma hora no formato hh:nn:ss.");
    const QString formaDataHora = QStringLiteral("Não é uma data e hora no formato aaaa-mm-dd hh:nn:ss.");
    const QString longo = QStringLiteral("O formato não confere com a string.");
    const struct
    {
      const char *nome, *campo, *texto, *sql;
      QString erro;
    } linhas[] = {
        {"date", "dia", "2021-12-01", "'2021-12-01'", {}},
        {"date: ISO date-time of 24 characters", "dia", "2021-12-01T10:20:30.000Z", "'2021-12-01'", {}},
        {"date: blank is day 0", "dia", "", "'1899-12-30'", {}},
        {"date: 25 characters", "dia", "2021-12-01T10:20:30.000+0", "", longo},
        {"date: day first", "dia", "31/01/2024", "", formaData},
        {"date: zero date", "dia", "0000-00-00", "", QStringLiteral("Não é uma data válida.")},
        {"date: one-digit month and day", "dia", "2024-1-5", "", formaData},
        {"date: slashes", "dia", "2024/01/05", "", formaData},
        {"date: year only", "dia", "2024", "", formaData},
        {"date: impossible day", "dia", "2021-02-30", "", QStringLiteral("Não é uma data válida.")},
        {"date: letters", "dia", "abcd-ef-gh", "", formaData},
        {"time", "hora", "07:08:09", "'07:08:09'", {}},
        {"time: blank is midnight", "hora", "", "'00:00:00'", {}},
        {"time: one-digit parts", "hora", "1:5:7", "", formaHora},
        {"time: no seconds", "hora", "10:20", "", formaHora},
        {"time: milliseconds", "hora", "10:20:30.5", "", longo},
        {"time: impossible", "hora", "25:00:00", "", QStringLiteral("Não é uma hora válida.")},
        {"date-time", "criado", "2021-12-01 10:20:30", "'2021-12-01 10:20:30'", {}},
        {"date-time: ISO T", "criado", "2021-12-01T10:20:30", "'2021-12-01 10:20:30'", {}},
        {"date-time: date alone is midnight", "criado", "2021-12-01", "'2021-12-01 00:00:00'", {}},
        {"date-time: blank is day 0", "criado", "", "'1899-12-30 00:00:00'", {}},
        {"date-time: day first", "criado", "31/01/2024 10:20:30", "", formaData},
        {"date-time: one-digit time", "criado", "2021-12-01 1:5:7", "", formaDataHora},
        {"date-time: other separator", "criado", "2021-12-01_10:20:30", "", formaDataHora},
        {"date-time: impossible time", "criado", "2021-12-01 10:61:00", "", QStringLiteral("Não é uma hora válida.")},
        {"date-time: zone", "criado", "2021-12-01T10:20:30Z", "", longo},
    };
    for (const auto &l : linhas)
      QTest::newRow(l.nome) << QString::fromLatin1(l.campo) << QString::fromLatin1(l.texto)
                            << QString::fromLatin1(l.sql) << l.erro;
  }

  void fromJSONDates()
  {
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, sql);
    QFETCH(QString, erro);
    TPedidoDto dto;
    dto.Dia.SetValue(QDate(2000, 1, 1));
    dto.Hora.SetValue(QTime(1, 1, 1));
    dto.Criado.SetValue(QDateTime(QDate(2000, 1, 1), QTime(1, 1, 1)));
    TBaseField *f = dto.FieldByName(campo);
    const QString antes = f->GetValueToSQL();
    const QString json = QStringLiteral("{\"%1\":\"%2\"}").arg(campo, texto);
    try {
      dto.FromJSON(json);
      QVERIFY2(erro.isEmpty(), "era esperado um erro");
      QCOMPARE(f->GetValueToSQL(), sql);
      QVERIFY(!f->IsNull());
    } catch (const Exception &e) {
      QVERIFY2(!erro.isEmpty(), qPrintable(e.Message()));
      QCOMPARE(e.ClassName(), QStringLiteral("EConvertError"));
      // The message names the member and says what is wrong; the field keeps its value.
      QVERIFY2(e.Message().contains(u'"' + campo + u'"'), qPrintable(e.Message()));
      QVERIFY2(e.Message().endsWith(erro), qPrintable(e.Message()));
      QCOMPARE(f->GetValueToSQL(), antes);
    }
  }

  // Amounts beyond the range of the currency never load as another amount.
  void fromJSONAmountOutOfRange_data()
  {
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("estouro");
    QTest::newRow("whole number past the range") << "1000000000000000" << true;
    QTest::newRow("negative whole number past") << "-1000000000000000" << true;
    QTest::newRow("fraction past the range") << "1000000000000000.5" << true;
    QTest::newRow("exponent") << "1e300" << true;
    QTest::newRow("text past the range") << "\"922337203685477.9999\"" << true;
    QTest::newRow("largest whole number") << "922337203685477" << false;
    QTest::newRow("text at the limit") << "\"-922337203685477.5808\"" << false;
  }
  void fromJSONAmountOutOfRange()
  {
    QFETCH(QString, total);
    QFETCH(bool, estouro);
    TPedidoDto dto;
    const QString json = QStringLiteral("{\"total\":") + total + u'}';
    if (!estouro) {
      dto.FromJSON(json);
      QVERIFY(dto.Total.Value() != Currency());
      QCOMPARE(dto.Total.Value().ToString(), QString(total).remove(u'"'));
      return;
    }
    try {
      dto.FromJSON(json);
      QFAIL(qPrintable(QStringLiteral("carregou ") + dto.Total.Value().ToString()));
    } catch (const EOverflow &e) {
      QVERIFY2(e.Message().contains(QStringLiteral("\"total\"")), qPrintable(e.Message()));
    }
  }

  void fromJSONFailures()
  {
    TPedidoDto dto;
    dto.Cliente.SetValue("fica");
    // Not an object: nothing changes.
    QVERIFY_THROWS_EXCEPTION(EConvertError, dto.FromJSON(QStringLiteral("[1,2]")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, dto.FromJSON(QStringLiteral("{\"cliente\":")));
    QCOMPARE(dto.Cliente.Value(), QStringLiteral("fica"));
    QVERIFY(!dto.Cliente.IsNull());

    // A member of the wrong kind fails; the columns before it keep their new values.
    QVERIFY_THROWS_EXCEPTION(
        EConvertError, dto.FromJSON(QStringLiteral("{\"cliente\":\"novo\",\"mesa\":\"quatro\"}")));
    QCOMPARE(dto.Cliente.Value(), QStringLiteral("novo"));
    QVERIFY_THROWS_EXCEPTION(EConvertError, dto.FromJSON(QStringLiteral("{\"mesa\":1.5}")));
    // Mixed separators out of their groups are a slip, not 12.3.
    dto.Total.SetValue(Currency::FromInt(9));
    QVERIFY_THROWS_EXCEPTION(EConvertError, dto.FromJSON(QStringLiteral("{\"total\":\"1,2.3\"}")));
    QCOMPARE(dto.Total.Value(), Currency::FromInt(9));
    QVERIFY_THROWS_EXCEPTION(EConvertError, dto.FromJSON(QStringLiteral("{\"mesa\":3000000000}")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, dto.FromJSON(QStringLiteral("{\"entregue\":\"S\"}")));

    // Numbers given as text are read.
    dto.FromJSON(QStringLiteral("{\"mesa\":\"12\",\"total\":\"1.5\",\"idPedido\":9007199254740993}"));
    QCOMPARE(dto.Mesa.Value(), 12);
    QCOMPARE(dto.Total.Value(), Currency::Parse("1.5"));
    QCOMPARE(dto.IdPedido.Value(), int64_t(9007199254740993));
  }
};

VZ_TEST(TestDto)
#include "tst_Dto.moc"
