/*
 * Checks the typed fields of a TDto in memory, without a database. A field given a parent joins
 * its column list, keeps a current, an old and a recorded value, and renders them as SQL, display
 * text and key. SetValue is the path for edits: it rounds or cuts, moves the object's state and
 * calls the update callback. SetValueBySQL is the path for loading: it takes the value as it
 * comes, leaves the state alone and calls nothing. Failed conversions raise an exception and keep
 * the previous value.
 */
#include "data/Campos.h"
#include "support/VzTest.h"

#include <QTest>
#include <limits>

namespace CamposTeste {
Q_NAMESPACE
// Ordinal = stored code, as the payment kinds are declared.
enum class TTipoPagamento { Sem = 0, Dinheiro = 1, PagamentoInstantaneo = 17, Outros = 99 };
// Q_ENUM_NS needs the Q_NAMESPACE above and makes the value names available at run time. The
// field's texts, StrToEnum and the callback work with those names.
Q_ENUM_NS(TTipoPagamento)
} // namespace CamposTeste

using CamposTeste::TTipoPagamento;

namespace {

// Has a column for each field type under test. Several tests compare the list with twelve columns,
// IdLinha first and Tipo last, so adding or reordering fields here means changing those checks.
class TLinhaDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("linha"); }

  TInt64Field IdLinha{this, "idLinha", "ID", TKeyField::AutoInc};
  TStringField Nome{this, "nome", "Nome", TKeyField::Normal, "", 50};
  TStringField Pasta{this, "pasta"};
  // A size of three lets the tests tell the cut made by SetValue from the uncut text of
  // SetValueBySQL.
  TStringField Sigla{this, "sigla", "", TKeyField::Normal, "", 3};
  TIntegerField Qtde{this, "qtde"};
  TCurrencyField Valor{this, "valor", "Valor", 2};
  // Four places is the full precision of Currency, so this column is not rounded.
  TCurrencyField Peso{this, "peso", "", 4};
  TBooleanField Ativo{this, "ativo"};
  TDateField Data{this, "data"};
  TTimeField Hora{this, "hora"};
  TDateTimeField Momento{this, "momento"};
  TEnumField<TTipoPagamento> Tipo{this, "tipo"};
};

// Holds the arguments of one callback call so they can be checked afterwards.
struct Chamada
{
  int64_t regId;
  QString campo;
  QVariant valor;
  // Empty unless the field is an enumeration.
  QString nomeEnum;
};

} // namespace

class TestCampos : public QObject
{
  Q_OBJECT
private slots:
  void construction()
  {
    TLinhaDto dto;
    // Null and value are separate: an untouched integer is null yet renders as 0. The
    // auto-increment key, by contrast, starts non-null with 0.
    QVERIFY(dto.Qtde.IsNull());
    QCOMPARE(dto.Qtde.GetValueToSQL(), QStringLiteral("0"));
    QVERIFY(!dto.IdLinha.IsNull());
    QCOMPARE(dto.IdLinha.Value(), int64_t(0));
    QCOMPARE(dto.Fields().size(), 12);
    QCOMPARE(dto.Fields().first(), &dto.IdLinha);
    QCOMPARE(dto.Fields().last(), &dto.Tipo);
    QCOMPARE(dto.Valor.QtdeDecimals(), int16_t(2));
    QCOMPARE(dto.Valor.MaxSize(), 19);
    QCOMPARE(dto.Momento.FieldType(), TFieldType::DateTime);
    QCOMPARE(dto.State(), TState::New);

    // A field can live without a parent. Its default of 7 is already readable as the value while
    // the field still counts as null.
    TIntegerField comDefault(nullptr, "x", "", TKeyField::Normal, 7);
    QVERIFY(comDefault.IsNull());
    QCOMPARE(comDefault.Value(), 7);
    QCOMPARE(comDefault.DefaultValue(), 7);
  }

  void refusesPrimaryKey()
  {
    TLinhaDto dto;
    try {
      // The refusal must come before the field joins the parent's list. Fields() holds pointers,
      // and one to an object whose constructor failed would dangle.
      TCurrencyField f(&dto, "c", "", 2, Currency(), TKeyField::PrimaryKey);
      QFAIL("sem erro");
    } catch (const ENotImplemented &e) {
      QCOMPARE(e.Message(), QStringLiteral("TCurrencyField não pode ser TKeyField.PrimaryKey"));
    }
    QVERIFY_THROWS_EXCEPTION(ENotImplemented,
                             TBooleanField(&dto, "b", "", TKeyField::PrimaryKey));
    try {
      TEnumField<TTipoPagamento> f(&dto, "e", "", TKeyField::PrimaryKey);
      QFAIL("sem erro");
    } catch (const ENotImplemented &e) {
      QCOMPARE(e.Message(), QStringLiteral("TEnumField<T> não pode ser TKeyField.PrimaryKey"));
    }
    // No column was added to the object.
    QCOMPARE(dto.Fields().size(), 12);
    // Text fields may be keys, so this one is accepted and the list grows from 12 to 13.
    TStringField chave(&dto, "k", "", TKeyField::PrimaryKey);
    QCOMPARE(dto.Fields().size(), 13);
  }

  void rendering_data()
  {
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("texto");
    QTest::newRow("aspas simples") << "nome" << "'O''Brien'" << "O'Brien";
    QTest::newRow("barra invertida") << "pasta" << "'C:\\\\dados\\\\'" << "C:\\dados\\";
    QTest::newRow("inteiro") << "qtde" << "-42" << "-42";
    // SQL uses a point and display text a comma; the trailing zero of 12.50 is dropped in both.
    QTest::newRow("moeda") << "valor" << "12.5" << "12,5";
    QTest::newRow("moeda quatro casas") << "peso" << "-0.1234" << "-0,1234";
    QTest::newRow("booleano") << "ativo" << "'S'" << "S";
    QTest::newRow("data") << "data" << "'2024-02-01'" << "01/02/2024";
    QTest::newRow("hora sem milissegundos") << "hora" << "'13:05:09'" << "13:05:09";
    QTest::newRow("data e hora") << "momento" << "'2024-02-01 23:59:58'" << "01/02/2024 23:59:58";
    // The database receives the stored code and the user sees the name. 17 is the declared
    // ordinal, not a position in the list.
    QTest::newRow("enumeracao") << "tipo" << "17" << "PagamentoInstantaneo";
  }

  void rendering()
  {
    QFETCH(QString, coluna);
    QFETCH(QString, sql);
    QFETCH(QString, texto);
    // All the columns in the table of cases are filled, then the one under test is picked by name,
    // so a row needs no setup of its own.
    TLinhaDto dto;
    dto.Nome.SetValue("O'Brien");
    dto.Pasta.SetValue("C:\\dados\\");
    dto.Qtde.SetValue(-42);
    dto.Valor.SetValue(Currency::Parse("12.50"));
    dto.Peso.SetValue(Currency::Parse("-0.1234"));
    dto.Ativo.SetValue(true);
    dto.Data.SetValue(QDate(2024, 2, 1));
    // Milliseconds are dropped, not rounded: 9.876 seconds gives 09, and the 58.999 below gives
    // 58.
    dto.Hora.SetValue(QTime(13, 5, 9, 876));
    dto.Momento.SetValue(QDateTime(QDate(2024, 2, 1), QTime(23, 59, 58, 999)));
    dto.Tipo.SetValue(TTipoPagamento::PagamentoInstantaneo);
    TBaseField *campo = dto.FieldByName(coluna);
    QVERIFY(campo);
    QCOMPARE(campo->GetValueToSQL(), sql);
    QCOMPARE(campo->ToString(), texto);
    // The key is the display text in brackets with a trailing space, as in "[12,5] ".
    QCOMPARE(campo->ToKey(), QString(u'[' + texto + u"] "));
    // The recorded value renders by the same rule once the row is marked recorded.
    campo->SetRecordedValues();
    // SetRecordedValues copies the current value to the recorded one, so both must now render
    // alike.
    QCOMPARE(campo->GetRecordedValueToSQL(), sql);
  }

  void dateDropsTimePart()
  {
    TLinhaDto dto;
    // Only the day is kept from 31/12/2023 18:30.
    dto.Data.SetValueBySQL(QDateTime(QDate(2023, 12, 31), QTime(18, 30)));
    QCOMPARE(dto.Data.GetValueToSQL(), QStringLiteral("'2023-12-31'"));
    QCOMPARE(dto.Data.ToString(), QStringLiteral("31/12/2023"));
    // A date with no value is the zero date, not an empty literal.
    dto.Data.SetValue(QDate());
    QCOMPARE(dto.Data.GetValueToSQL(), QStringLiteral("'1899-12-30'"));
  }

  void currencyRounding_data()
  {
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    // An exact half goes to the even neighbour: 2.345 stays at 2.34 because 4 is even, while 2.355
    // goes up to 2.36. Anything past the half, such as 2.3451, goes up regardless.
    QTest::newRow("metade, par fica") << 2 << "2.345" << "2.34";
    QTest::newRow("metade, impar sobe") << 2 << "2.355" << "2.36";
    QTest::newRow("acima da metade") << 2 << "2.3451" << "2.35";
    QTest::newRow("negativo") << 2 << "-2.355" << "-2.36";
    QTest::newRow("abaixo da metade") << 2 << "2.3449" << "2.34";
    QTest::newRow("tres casas") << 3 << "1.0005" << "1";
    QTest::newRow("tres casas sobe") << 3 << "1.0015" << "1.002";
    QTest::newRow("zero casas") << 0 << "2.5" << "2";
    QTest::newRow("zero casas impar") << 0 << "3.5" << "4";
    QTest::newRow("quatro casas intacto") << 4 << "0.0005" << "0.0005";
    // Larger amounts follow the same rule on their decimal digits; arithmetic in binary floating
    // point could miss the exact half.
    QTest::newRow("valor alto, impar sobe") << 2 << "32769.215" << "32769.22";
    QTest::newRow("milhao, impar sobe") << 2 << "1234567.895" << "1234567.9";
    QTest::newRow("valor alto, par fica") << 2 << "200000.125" << "200000.12";
    QTest::newRow("valor alto negativo") << 2 << "-98765.435" << "-98765.44";
    QTest::newRow("valor alto, tres casas") << 3 << "765432.1235" << "765432.124";
  }

  void currencyRounding()
  {
    QFETCH(int, decimais);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    TCurrencyField f(nullptr, "v", "", static_cast<int16_t>(decimais));
    f.SetValue(Currency::Parse(valor));
    QCOMPARE(f.Value().ToString(), esperado);
    // Every assignment rounds, not only the first.
    f.SetValue(Currency::Parse(valor) + Currency::FromInt(10));
    // Adding 10 keeps the last kept digit's parity, so the expected result simply shifts. Even
    // across zero it holds: -2.355 + 10 is 7.645, which rounds to 7.64, and -2.36 + 10 is 7.64.
    QCOMPARE(f.Value(), Currency::Parse(esperado) + Currency::FromInt(10));
    QCOMPARE(f.OldValue().ToString(), esperado);
    // Values from the database are taken as they are.
    f.SetValueBySQL(valor);
    // Loading skips the rounding: 2.345 stays 2.345 in a field of two places.
    QCOMPARE(f.Value(), Currency::Parse(valor));
  }

  // Next to the limits of the currency: rounding that would leave the range and database values
  // beyond it raise EOverflow; the field keeps what it held.
  void currencyOutOfRange_data()
  {
    QTest::addColumn<bool>("doBanco"); // SetValueBySQL, else an assignment
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QVariant>("entrada");
    QTest::addColumn<QString>("esperado"); // empty: EOverflow
    // A raw unit is one ten-thousandth, so the largest amount is 922337203685477.5807 and the
    // smallest ends in .5808.
    const QVariant maior = QVariant::fromValue(Currency::FromRaw(std::numeric_limits<qint64>::max()));
    const QVariant menor = QVariant::fromValue(Currency::FromRaw(std::numeric_limits<qint64>::min()));
    // Rounding up to 922337203685478 would pass the largest amount, so it overflows.
    QTest::newRow("largest rounded to whole units") << false << 0 << maior << "";
    QTest::newRow("smallest rounded to whole units") << false << 0 << menor << "";
    // Here .5807 rounds towards zero to .58, which still fits.
    QTest::newRow("largest rounded to two places") << false << 2 << maior << "922337203685477.58";
    QTest::newRow("smallest rounded to three places") << false << 3 << menor << ""; // -922337203685477.581
    QTest::newRow("smallest rounded to two places") << false << 2 << menor << "-922337203685477.58";
    // 1000000000000000 is above the limit of roughly 922 trillion. The text, integer and double
    // forms must each be refused instead of wrapping round.
    QTest::newRow("database text past the range") << true << 2 << QVariant(QStringLiteral("1000000000000000.00")) << "";
    QTest::newRow("database whole number past") << true << 2 << QVariant(qlonglong(1000000000000000)) << "";
    QTest::newRow("database double past") << true << 2 << QVariant(1e16) << "";
    QTest::newRow("database text at the limit") << true << 2 << QVariant(QStringLiteral("-922337203685477.5808"))
                                                << "-922337203685477.5808";
  }
  void currencyOutOfRange()
  {
    QFETCH(bool, doBanco);
    QFETCH(int, decimais);
    QFETCH(QVariant, entrada);
    QFETCH(QString, esperado);
    TCurrencyField f(nullptr, "v", "", static_cast<int16_t>(decimais));
    // A known starting value of 5 shows that a failed write changed nothing.
    f.SetValue(Currency::FromInt(5));
    auto gravar = [&] {
      if (doBanco)
        f.SetValueBySQL(entrada);
      else
        f.SetValue(entrada.value<Currency>());
    };
    if (esperado.isEmpty()) {
      QVERIFY_THROWS_EXCEPTION(EOverflow, gravar());
      QCOMPARE(f.Value(), Currency::FromInt(5));
    } else {
      gravar();
      QCOMPARE(f.Value().ToString(), esperado);
    }
  }

  void writingValue()
  {
    TLinhaDto dto;
    QList<Chamada> chamadas;
    dto.Qtde.SetRegId(5);
    dto.Qtde.SetOnUpdateDataSetField(
        [&](int64_t id, const QString &campo, const QVariant &v, const QString &nome) {
          chamadas.append({id, campo, v, nome});
        });

    // A null field proceeds even with the value it already holds.
    dto.Qtde.SetValue(0);
    QVERIFY(!dto.Qtde.IsNull());
    QCOMPARE(chamadas.size(), 1);
    QCOMPARE(chamadas[0].regId, int64_t(5));
    QCOMPARE(chamadas[0].campo, QStringLiteral("qtde"));
    QCOMPARE(chamadas[0].valor, QVariant(0));
    QVERIFY(chamadas[0].nomeEnum.isEmpty());
    // The first accepted write moves a new object to Insert.
    QCOMPARE(dto.State(), TState::Insert);

    // An equal value on a non-null field changes nothing and calls nothing.
    dto.Qtde.SetValue(3);
    dto.Qtde.SetValue(3);
    // One call for 0 and one for the first 3; the repeated 3 adds none and leaves the old value at
    // 0.
    QCOMPARE(chamadas.size(), 2);
    QCOMPARE(dto.Qtde.OldValue(), 0);

    // Texts are cut after the comparison.
    dto.Sigla.SetValue("xy");
    dto.Sigla.SetValue("abcdef");
    QCOMPARE(dto.Sigla.Value(), QStringLiteral("abc"));
    QCOMPARE(dto.Sigla.OldValue(), QStringLiteral("xy"));
    // The full text is compared with the stored "abc", so it counts as different and is written
    // again. The old value therefore becomes "abc", equal to the current one.
    dto.Sigla.SetValue("abcdef");
    QCOMPARE(dto.Sigla.OldValue(), QStringLiteral("abc"));

    // The enumeration's name goes with the callback.
    QString nome;
    dto.Tipo.SetOnUpdateDataSetField(
        [&](int64_t, const QString &, const QVariant &v, const QString &n) {
          nome = n;
          // The callback receives the stored code as a 64-bit integer, with the name passed
          // separately.
          QCOMPARE(v, QVariant(qint64(99)));
        });
    dto.Tipo.SetValue(TTipoPagamento::Outros);
    QCOMPARE(nome, QStringLiteral("Outros"));
  }

  void excludedRowIgnoresWrites()
  {
    TLinhaDto dto;
    dto.Nome.SetValue("antes");
    // Once the row is excluded, SetValue must leave the value, the callback and the state
    // untouched.
    dto.SetState(TState::Excluded);
    bool chamou = false;
    dto.Nome.SetOnUpdateDataSetField([&](int64_t, const QString &, const QVariant &,
                                         const QString &) { chamou = true; });
    dto.Nome.SetValue("depois");
    QCOMPARE(dto.Nome.Value(), QStringLiteral("antes"));
    QVERIFY(!chamou);
    QCOMPARE(dto.State(), TState::Excluded);
  }

  void clearNullAndNew()
  {
    TLinhaDto dto;
    TIntegerField comDefault(&dto, "limite", "", TKeyField::Normal, 10);
    // ClearValue goes back to the default of 10 and makes the field non-null, without marking the
    // object as changed.
    comDefault.ClearValue();
    QVERIFY(!comDefault.IsNull());
    QCOMPARE(comDefault.Value(), 10);
    QCOMPARE(dto.State(), TState::New);

    comDefault.SetValue(20);
    // The assignment above changed the state, so it is put back to Ready to show that SetIsNull
    // does not move it.
    dto.SetState(TState::Ready);
    QVariant recebido = QStringLiteral("nada");
    comDefault.SetOnUpdateDataSetField(
        [&](int64_t, const QString &, const QVariant &v, const QString &) { recebido = v; });
    // Becoming null resets the value to the default 10, keeps 20 as the old value and sends an
    // invalid QVariant to the callback, which tells null from a real 10.
    comDefault.SetIsNull();
    QVERIFY(comDefault.IsNull());
    QCOMPARE(comDefault.Value(), 10);
    QCOMPARE(comDefault.OldValue(), 20);
    QVERIFY(!recebido.isValid());
    QCOMPARE(dto.State(), TState::Ready);

    dto.Data.SetValue(QDate(2024, 5, 5));
    dto.Data.SetRecordedValues();
    // SetIsNew goes further than SetIsNull: the recorded value is reset as well, so nothing of
    // 05/05/2024 remains.
    dto.Data.SetIsNew();
    QVERIFY(dto.Data.IsNull());
    QCOMPARE(dto.Data.Value(), DataZero());
    QCOMPARE(dto.Data.RecordedValue(), DataZero());
    QCOMPARE(dto.Data.DefaultValue(), DataZero());
  }

  void setValueBySQL_data()
  {
    QTest::addColumn<QVariant>("entrada");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("s minusculo") << QVariant(QStringLiteral("s")) << true;
    QTest::newRow("S") << QVariant(QStringLiteral("S")) << true;
    QTest::newRow("N") << QVariant(QStringLiteral("N")) << false;
    // A text other than S or s reads as false; it is not an error.
    QTest::newRow("x") << QVariant(QStringLiteral("x")) << false;
    QTest::newRow("booleano") << QVariant(true) << true;
  }

  void setValueBySQL()
  {
    QFETCH(QVariant, entrada);
    QFETCH(bool, esperado);
    TLinhaDto dto;
    // The state starts at Ready so that a change caused by loading would be noticed.
    dto.SetState(TState::Ready);
    bool chamou = false;
    dto.Ativo.SetOnUpdateDataSetField(
        [&](int64_t, const QString &, const QVariant &, const QString &) { chamou = true; });
    dto.Ativo.SetValueBySQL(entrada);
    QCOMPARE(dto.Ativo.Value(), esperado);
    QVERIFY(!dto.Ativo.IsNull());
    QVERIFY(!chamou);
    QCOMPARE(dto.State(), TState::Ready);
  }

  void setValueBySQLErrors()
  {
    TLinhaDto dto;
    try {
      // A boolean column accepts text or a bool. The number 1 is refused, not taken as true.
      dto.Ativo.SetValueBySQL(1);
      QFAIL("sem erro");
    } catch (const EConvertError &e) {
      QCOMPARE(e.Message(), QStringLiteral("BOLEANO: O valor informado não é uma string válida"));
    }
    try {
      // The enumeration wants a number, so even the digits "17" as text are refused, and the field
      // stays null.
      dto.Tipo.SetValueBySQL(QStringLiteral("17"));
      QFAIL("sem erro");
    } catch (const EConvertError &e) {
      QCOMPARE(e.Message(), QStringLiteral("ENUMERATOR: O valor informado não é um inteiro"));
    }
    QVERIFY(dto.Tipo.IsNull());
    dto.Tipo.SetValueBySQL(17);
    QCOMPARE(dto.Tipo.Value(), TTipoPagamento::PagamentoInstantaneo);

    dto.Qtde.SetValueBySQL(8);
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, dto.Qtde.SetValueBySQL(QStringLiteral("oito")));
    // 1 << 40 does not fit in 32 bits. It must fail, not be truncated, and the 8 loaded before
    // must survive.
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, dto.Qtde.SetValueBySQL(qint64(1) << 40));
    QCOMPARE(dto.Qtde.Value(), 8);
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, dto.Data.SetValueBySQL(QStringLiteral("ontem")));

    // Text from the driver: exact, without cut.
    dto.Valor.SetValueBySQL(QStringLiteral("1234.5678"));
    // Raw 12345678 is 1234.5678: all four places are kept although the column is declared with
    // two.
    QCOMPARE(dto.Valor.Value(), Currency::FromRaw(12345678));
    dto.Sigla.SetValueBySQL(QStringLiteral("abcdef"));
    QCOMPARE(dto.Sigla.Value(), QStringLiteral("abcdef"));
  }

  void enumBySQL_data()
  {
    QTest::addColumn<QVariant>("entrada");
    QTest::addColumn<int>("ordinal"); // -1: the conversion error
    QTest::newRow("inteiro") << QVariant(17) << 17;
    QTest::newRow("inteiro de 64 bits") << QVariant(qint64(99)) << 99;
    // Numeric types other than integers are accepted too: 1.0 and a currency of 17 become codes 1
    // and 17.
    QTest::newRow("fracionario") << QVariant(1.0) << 1;
    QTest::newRow("moeda") << QVariant::fromValue(Currency::FromInt(17)) << 17;
    QTest::newRow("texto") << QVariant(QStringLiteral("17")) << -1;
  }

  void enumBySQL()
  {
    QFETCH(QVariant, entrada);
    QFETCH(int, ordinal);
    TLinhaDto dto;
    try {
      dto.Tipo.SetValueBySQL(entrada);
      // If the text case were accepted by mistake, 17 would be compared with -1 here and fail, so
      // both outcomes are covered by one body.
      QCOMPARE(dto.Tipo.AsInteger(), ordinal);
      QVERIFY(!dto.Tipo.IsNull());
    } catch (const EConvertError &e) {
      QCOMPARE(ordinal, -1);
      QCOMPARE(e.Message(), QStringLiteral("ENUMERATOR: O valor informado não é um inteiro"));
      QVERIFY(dto.Tipo.IsNull());
    }
  }

  void enumField()
  {
    TLinhaDto dto;
    // Setting by name counts as an edit, so the object moves to Insert as with SetValue.
    dto.Tipo.StrToEnum("Dinheiro");
    QCOMPARE(dto.Tipo.AsInteger(), 1);
    QCOMPARE(dto.Tipo.AsString(), QStringLiteral("Dinheiro"));
    QCOMPARE(dto.State(), TState::Insert);
    // An unknown name raises EAbort before anything is written, and Dinheiro stays in place.
    QVERIFY_THROWS_EXCEPTION(EAbort, dto.Tipo.StrToEnum("Cheque"));
    QCOMPARE(dto.Tipo.Value(), TTipoPagamento::Dinheiro);
    QCOMPARE(dto.Tipo.GetValue(), QVariant(qint64(1)));
  }

  void cloneCopiesEverything()
  {
    TLinhaDto dto;
    dto.Valor.SetRegId(9);
    dto.Valor.SetValue(Currency::Parse("1.25"));
    // Recording 1.25 and then assigning 3 makes the current value differ from the old and recorded
    // ones, so a copy that mixed them up would show.
    dto.Valor.SetRecordedValues();
    dto.Valor.SetValue(Currency::Parse("3"));
    int chamadas = 0;
    dto.Valor.SetOnUpdateDataSetField(
        [&](int64_t, const QString &, const QVariant &, const QString &) { ++chamadas; });

    const auto copia = dto.Valor.Clone();
    QCOMPARE(copia->Parent(), &dto);
    // The copy keeps the parent but does not join its column list; otherwise the object would have
    // the column twice.
    QCOMPARE(dto.Fields().size(), 12);
    QCOMPARE(copia->FieldName(), QStringLiteral("valor"));
    QCOMPARE(copia->DisplayField(), QStringLiteral("Valor"));
    QCOMPARE(copia->QtdeDecimals(), int16_t(2));
    QCOMPARE(copia->RegId(), int64_t(9));
    QCOMPARE(copia->IsNull(), false);
    QCOMPARE(copia->Value(), Currency::FromInt(3));
    QCOMPARE(copia->OldValue(), Currency::Parse("1.25"));
    QCOMPARE(copia->RecordedValue(), Currency::Parse("1.25"));
    copia->SetValue(Currency::FromInt(4));
    // The callback is copied along, so writing to the copy calls it once while the original keeps
    // its 3.
    QCOMPARE(chamadas, 1);
    QCOMPARE(dto.Valor.Value(), Currency::FromInt(3));
  }
};

VZ_TEST(TestCampos)
#include "tst_Campos.moc"
