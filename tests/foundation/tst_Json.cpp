/*
 * Checks the conversion of JSON text into objects through their Qt properties, for single objects
 * and for lists. The local types below are the targets: Pedido holds scalar values and one nested
 * record, while Cliente, Contato and Endereco nest lists within records. Each test converts a
 * literal text and compares the members, whose initial values show which ones were left untouched.
 */
#include "core/Currency.h"
#include "core/Exceptions.h"
#include "core/Json.h"
#include "support/VzTest.h"

#include <QTest>

namespace {

struct Endereco
{
  Q_GADGET
  Q_PROPERTY(QString rua MEMBER rua)
  Q_PROPERTY(int numero MEMBER numero)
public:
  QString rua;
  int numero = 0;
  // Lets QCOMPARE compare whole lists of addresses in listasAninhadas.
  bool operator==(const Endereco &) const = default;
};

struct Contato
{
  Q_GADGET
  Q_PROPERTY(QStringList telefones MEMBER telefones)
  Q_PROPERTY(QList<Endereco> enderecos MEMBER enderecos)
public:
  QStringList telefones;
  QList<Endereco> enderecos;
  bool operator==(const Contato &) const = default;
};

struct Cliente
{
  Q_GADGET
  Q_PROPERTY(QString nome MEMBER nome)
  Q_PROPERTY(QList<int> notas MEMBER notas)
  Q_PROPERTY(Contato contato MEMBER contato)
public:
  QString nome;
  QList<int> notas;
  Contato contato;
  bool operator==(const Cliente &) const = default;
};

class Pedido : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString fId MEMBER fId)
  Q_PROPERTY(int quantidade MEMBER quantidade)
  Q_PROPERTY(bool entregue MEMBER entregue)
  Q_PROPERTY(Currency total MEMBER total)
  Q_PROPERTY(QDateTime criado MEMBER criado)
  Q_PROPERTY(Endereco endereco MEMBER endereco)
public:
  // The starting values differ from those in the JSON of objeto, so a property that was skipped is
  // noticed.
  QString fId = QStringLiteral("antes");
  int quantidade = -1;
  bool entregue = false;
  Currency total;
  QDateTime criado;
  Endereco endereco;
};

} // namespace

class TestJson : public QObject
{
  Q_OBJECT
private slots:
  void objeto()
  {
    // The key "ID" fills the property fId and "Quantidade" fills quantidade: case and the leading
    // f do not count. The unknown key is ignored.
    const auto p = JsonToObject<Pedido>(QStringLiteral(
        R"({"ID":"A7","Quantidade":3,"entregue":true,"total":12.34,"criado":45323.25,)"
        R"("endereco":{"rua":"Rua B","numero":10},"desconhecido":1})"));
    QCOMPARE(p->fId, QStringLiteral("A7"));
    QCOMPARE(p->quantidade, 3);
    QVERIFY(p->entregue);
    QCOMPARE(p->total, Currency::Parse(QStringLiteral("12.34")));
    // A numeric date counts days from 30 December 1899: 45323 is 1 February 2024 and the fraction
    // .25 is a quarter of a day, 06:00.
    QCOMPARE(p->criado, QDateTime(QDate(2024, 2, 1), QTime(6, 0)));
    QCOMPARE(p->endereco.rua, QStringLiteral("Rua B"));
    QCOMPARE(p->endereco.numero, 10);
  }

  void nuloEDataEmTexto()
  {
    const auto p = JsonToObject<Pedido>(QStringLiteral(R"({"id":null,"criado":"2024-02-01","quantidade":"x"})"));
    // A JSON null leaves the member as it was, here its initial "antes".
    QCOMPARE(p->fId, QStringLiteral("antes"));
    // A date given as text is not converted, so criado is null.
    QVERIFY(p->criado.isNull());
  }

  void naoObjeto()
  {
    QVERIFY_THROWS_EXCEPTION(EConvertError, JsonToObject<Pedido>(QStringLiteral("[1,2]")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, JsonToObject<Pedido>(QStringLiteral("não é json")));
  }

  void lista()
  {
    const auto l = JsonToObjectList<Endereco>(QStringLiteral(R"([{"rua":"A","numero":1},{"rua":"B"}])"));
    QCOMPARE(l.size(), size_t(2));
    QCOMPARE(l[0]->rua, QStringLiteral("A"));
    QCOMPARE(l[0]->numero, 1);
    QCOMPARE(l[1]->rua, QStringLiteral("B"));
    QCOMPARE(l[1]->numero, 0);
    // Unlike JsonToObject, which throws, the list conversion answers an empty list both for text
    // that is not an array and for broken JSON.
    QVERIFY(JsonToObjectList<Endereco>(QStringLiteral(R"({"rua":"A"})")).empty());
    QVERIFY(JsonToObjectList<Endereco>(QStringLiteral("[")).empty());
  }

  // Lists inside each element, also inside its nested records; an element that does not convert
  // keeps its place as a default one, and null leaves the list empty.
  void listasAninhadas()
  {
    const auto l = JsonToObjectList<Cliente>(QStringLiteral(
        R"([{"nome":"Ana","notas":[7,"x",9],"contato":{"telefones":["11 5555-0001","11 5555-0002"],)"
        R"("enderecos":[{"rua":"A","numero":1},7,{"rua":"B"}]}},)"
        R"({"nome":"Bia","notas":null,"contato":{"enderecos":[]}}])"));
    QCOMPARE(l.size(), size_t(2));
    // "x" is no integer and becomes 0 in the second place; dropping it would shift the 9.
    QCOMPARE(l[0]->notas, QList<int>({7, 0, 9}));
    QCOMPARE(l[0]->contato.telefones, QStringList({QStringLiteral("11 5555-0001"), QStringLiteral("11 5555-0002")}));
    // The bare 7 is no address, so a default one, with empty rua and numero 0, stands between A
    // and B.
    QCOMPARE(l[0]->contato.enderecos, QList<Endereco>({{QStringLiteral("A"), 1}, {}, {QStringLiteral("B"), 0}}));
    QCOMPARE(l[1]->nome, QStringLiteral("Bia"));
    QVERIFY(l[1]->notas.isEmpty());
    QVERIFY(l[1]->contato.enderecos.isEmpty());
  }
};
VZ_TEST(TestJson)

#include "tst_Json.moc"
