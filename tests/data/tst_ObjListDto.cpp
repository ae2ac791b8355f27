/*
 * Exercises an owning or borrowing list of data objects and the grid dataset that can mirror it.
 * The sample object counts its live instances, so a leaked or wrongly freed object shows up as a
 * wrong count once a test has finished. The plain list tests cover positions, ownership, search
 * and sorting. The mirror tests then push changes both ways, from an object's field to its grid
 * row and from an edited row back to its object. Row and object are paired by the number in the
 * hidden _index column.
 */
#include "data/ObjListDto.h"
#include "support/VzTest.h"

#include <QTest>

namespace TesteLista {
Q_NAMESPACE
enum class TSituacao { Aberta, Fechada, Cancelada };
Q_ENUM_NS(TSituacao)
} // namespace TesteLista
using TesteLista::TSituacao;

namespace {

int gVivos = 0;

class TMesaDto : public TDto
{
public:
  TMesaDto() { ++gVivos; }
  ~TMesaDto() override { --gVivos; }
  QString GetTableName() const override { return QStringLiteral("mesa"); }

  TInt64Field IdMesa{this, "idMesa", "ID", TKeyField::AutoInc};
  TStringField Nome{this, "nome", "Nome", TKeyField::Normal, "", 30};
  // The empty label makes the mirror hide this column, as espelhoColunasEIds expects.
  TIntegerField Lugares{this, "lugares", ""};
  TCurrencyField Consumo{this, "consumo", "Consumo", 2};
  TDateField Abertura{this, "abertura", "Abertura"};
  // In the mirror this field takes two columns: the visible situacao_calc with the text and the
  // hidden situacao with the number.
  TEnumField<TSituacao> Situacao{this, "situacao", "Situação"};
};

// The caller owns the returned object until an owning list takes it over.
TMesaDto *Mesa(int64_t id, const QString &nome, int lugares = 4)
{
  auto *m = new TMesaDto;
  m->IdMesa.SetValue(id);
  m->Nome.SetValue(nome);
  m->Lugares.SetValue(lugares);
  return m;
}

QStringList Nomes(const TObjLstDto<TMesaDto> &l)
{
  QStringList r;
  for (TMesaDto *m : l)
    r << m->Nome.Value();
  return r;
}

// Moves the dataset to the row it finds. A missing row returns a marker text and not a null, so it
// cannot pass for an empty cell.
QVariant Coluna(TDataSet &t, int64_t regId, const QString &campo)
{
  if (!t.Locate(QStringLiteral("_index"), qint64(regId)))
    return QStringLiteral("<sem linha>");
  return t.FieldByName(campo).Value();
}

} // namespace

class TestObjListDto : public QObject
{
  Q_OBJECT
private slots:
  // Runs after each test function, when the lists local to that test are already destroyed.
  void cleanup() { QCOMPARE(gVivos, 0); }

  void listaVaziaEOperacoesRecusadas()
  {
    TObjLstDto<TMesaDto> l;
    QVERIFY(l.First() == nullptr);
    QVERIFY(l.DataSource() == nullptr);
    QVERIFY(l.IndexFieldName().isEmpty());
    QVERIFY_THROWS_EXCEPTION(EArgumentOutOfRange, l.Delete(0));
    // Lives on the stack and never enters the list. For such a stranger Remove throws, while
    // Extract just returns null.
    TMesaDto fora;
    QVERIFY_THROWS_EXCEPTION(EArgumentOutOfRange, l.Remove(&fora));
    QVERIFY(l.Extract(&fora) == nullptr);
    try {
      l.DeleteRange(0, 1);
      QFAIL("DeleteRange não recusou");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), QStringLiteral("Função indisponível"));
    }
  }

  void posicoesEPosse()
  {
    TObjLstDto<TMesaDto> l;
    QCOMPARE(l.Add(Mesa(1, "a")), 0);
    QCOMPARE(l.Add(Mesa(2, "b")), 1);
    l.InsertRange(0, {Mesa(3, "x"), Mesa(4, "y")});
    QCOMPARE(Nomes(l), (QStringList{"x", "y", "a", "b"}));
    // An index equal to the count is accepted and appends.
    l.Insert(4, Mesa(5, "z"));
    QCOMPARE(Nomes(l), (QStringList{"x", "y", "a", "b", "z"}));
    l.Delete(0);
    // The list is now y, a, b, z, so index 2 is b. Remove returns that former index and frees the
    // object: five made, less x and b, leaves three.
    TMesaDto *b = l[2];
    QCOMPARE(l.Remove(b), 2);
    QCOMPARE(gVivos, 3);
    // Extract hands ownership to the caller, so y leaves the list but the live count stays at
    // three.
    std::unique_ptr<TMesaDto> fora(l.Extract(l.First()));
    QCOMPARE(Nomes(l), (QStringList{"a", "z"}));
    QCOMPARE(gVivos, 3);

    // Built with false, this list only borrows. Clear must leave the object alive, because l still
    // owns it.
    TObjLstDto<TMesaDto> emprestada(false);
    emprestada.Add(l[0]);
    emprestada.Clear();
    QCOMPARE(l[0]->Nome.Value(), QStringLiteral("a"));
  }

  void findLocateESort()
  {
    TObjLstDto<TMesaDto> l;
    l.AddRange({Mesa(20, "Maria da Silva", 2), Mesa(100, "joão", 6), Mesa(9, "Ana", 4)});
    l[0]->Consumo.SetValue(Currency::FromDouble(12.5));

    QCOMPARE(l.Find("IdMesa", 100)->Nome.Value(), QStringLiteral("joão"));
    // The property name matches in any case, and the text 9 is converted to compare with an
    // integer field.
    QCOMPARE(l.Find("idmesa", QStringLiteral("9"))->Nome.Value(), QStringLiteral("Ana"));
    QCOMPARE(l.Find("Consumo", QStringLiteral("12,5"))->Nome.Value(), QStringLiteral("Maria da Silva"));
    QVERIFY(l.Find("Nome", QStringLiteral("ana")) == nullptr);
    // The field passed in only names the property to search. It belongs to joão, who has 6, yet
    // the match is Ana, who has 4.
    QCOMPARE(l.Find(l[1]->Lugares, 4)->Nome.Value(), QStringLiteral("Ana"));
    QVERIFY_THROWS_EXCEPTION(EPropertyError, l.Find("Inexistente", 1));

    // Without options the whole value must match. With loPartialKey the text may stand inside the
    // value, here at the end of Maria da Silva.
    QVERIFY(!l.Locate("Nome", QStringLiteral("Silva")));
    QVERIFY(l.Registro() == nullptr);
    QVERIFY(l.Locate("Nome", QStringLiteral("Silva"), TLocateOption::loPartialKey));
    QCOMPARE(l.Registro(), l[0]);
    QVERIFY(l.Locate("Nome", QStringLiteral("JOÃO"), TLocateOption::loCaseInsensitive));
    QCOMPARE(l.Registro(), l[1]);

    // Ordered by the SQL text: 100 before 20 before 9.
    l.Sort("IdMesa");
    QCOMPARE(Nomes(l), (QStringList{"joão", "Maria da Silva", "Ana"}));
    l.Sort(l[0]->IdMesa, TOrdem::Decrecente);
    QCOMPARE(Nomes(l), (QStringList{"Ana", "Maria da Silva", "joão"}));
  }

  void espelhoColunasEIds()
  {
    // The second true builds the mirror; without it DataSource is null.
    TObjLstDto<TMesaDto> l(true, true);
    TDataSet *t = l.DataSource();
    QVERIFY(t);
    QCOMPARE(l.IndexFieldName(), QStringLiteral("_index"));
    QStringList colunas;
    for (int i = 0; i < t->FieldCount(); ++i)
      colunas << t->Fields(i).FieldName() + (t->Fields(i).Visible() ? "" : "(oculta)");
    QCOMPARE(colunas, (QStringList{"_index(oculta)", "idMesa", "nome", "lugares(oculta)", "consumo", "abertura",
                                   "situacao_calc", "situacao(oculta)"}));
    QCOMPARE(t->FieldByName("nome").DisplayLabel(), QStringLiteral("Nome"));
    QCOMPARE(t->FieldByName("nome").DisplayWidth(), 30);
    QCOMPARE(t->FieldByName("consumo").DisplayFormat(), QStringLiteral("0.00"));
    QCOMPARE(t->FieldByName("situacao_calc").FieldKind(), TFieldKind::fkInternalCalc);

    TMesaDto *a = Mesa(1, "a");
    a->Situacao.SetValue(TSituacao::Fechada);
    a->Consumo.SetValue(Currency::FromDouble(7.5));
    l.Add(a);
    l.Add(Mesa(2, "b"));
    QCOMPARE(TObjLstDtoBase::RegIdDe(*a), 1);
    QCOMPARE(Coluna(*t, 1, "situacao_calc").toString(), QStringLiteral("Fechada"));
    QCOMPARE(Coluna(*t, 1, "situacao").toInt(), 1);
    // The stored 7.5 is shown with the field's two decimals and a decimal comma.
    QCOMPARE(t->data(t->index(0, t->FieldByName("consumo").Index())).toString(), QStringLiteral("7,50"));
    // A zero date leaves the column empty.
    QVERIFY(Coluna(*t, 1, "abertura").isNull());

    // Clearing removes the rows but does not restart the numbering, so the next object gets 3 and
    // old numbers are not reused.
    l.Clear();
    QCOMPARE(t->RecordCount(), 0);
    TMesaDto *c = Mesa(3, "c");
    l.Add(c);
    QCOMPARE(TObjLstDtoBase::RegIdDe(*c), 3);
  }

  void campoAlteradoVaiParaAGrade()
  {
    TObjLstDto<TMesaDto> l(true, true);
    l.AddRange({Mesa(1, "a"), Mesa(2, "b"), Mesa(3, "c")});
    TDataSet *t = l.DataSource();
    t->First();
    // Setting a field on an object also moves the grid to that object's row, here from row 1 to
    // row 2, and GetObject follows.
    l[1]->Nome.SetValue(QStringLiteral("B2"));
    QCOMPARE(t->RecNo(), 2);
    QCOMPARE(t->FieldByName("nome").AsString(), QStringLiteral("B2"));
    QCOMPARE(l.GetObject(), l[1]);
    l[2]->Situacao.SetValue(TSituacao::Cancelada);
    QCOMPARE(t->FieldByName("situacao_calc").AsString(), QStringLiteral("Cancelada"));
    l[2]->Nome.SetIsNull();
    QVERIFY(t->FieldByName("nome").IsNull());
    // List-made changes are not grid edits: the objects keep their own states.
    QCOMPARE(l[0]->State(), TState::Insert);

    // An object taken out of the list no longer writes into it.
    std::unique_ptr<TMesaDto> fora(l.Extract(l[0]));
    fora->Nome.SetValue(QStringLiteral("solto"));
    QCOMPARE(t->RecordCount(), 2);
    QVERIFY(!t->Locate("nome", QStringLiteral("solto")));
  }

  void gradeInsereEditaEApaga()
  {
    auto l = std::make_unique<TObjLstDto<TMesaDto>>(true, true);
    auto *lido = Mesa(1, "lida");
    // Makes the object look freshly read from the database; otherwise it would still be in the
    // Insert state and the later edit could not show as Update.
    for (TBaseField *f : lido->Fields())
      f->SetRecordedValues();
    lido->SetState(TState::Ready);
    l->Add(lido);
    TDataSet *t = l->DataSource();

    // A row typed in the grid becomes a new object at the end of the list.
    t->Append();
    t->FieldByName("nome").SetValue(QStringLiteral("nova"));
    t->FieldByName("lugares").SetAsString(QStringLiteral("8"));
    t->FieldByName("consumo").SetAsString(QStringLiteral("3,25"));
    t->Post();
    QCOMPARE(l->Count(), 2);
    TMesaDto *nova = l->Last();
    QCOMPARE(nova->State(), TState::New);
    QCOMPARE(nova->Nome.Value(), QStringLiteral("nova"));
    QCOMPARE(nova->Lugares.Value(), 8);
    QCOMPARE(nova->Consumo.Value(), Currency::FromDouble(3.25));
    QCOMPARE(TObjLstDtoBase::RegIdDe(*nova), t->FieldByName("_index").AsInteger());

    // A cell edited in the grid reaches the object when the grid leaves the row.
    const int colNome = t->FieldByName("nome").Index();
    // The edit stays in the grid's row until CheckBrowseMode posts it, so the object is still
    // Ready on the next line.
    QVERIFY(t->setData(t->index(0, colNome), QStringLiteral("editada")));
    QCOMPARE(lido->State(), TState::Ready);
    t->CheckBrowseMode();
    QCOMPARE(lido->Nome.Value(), QStringLiteral("editada"));
    QCOMPARE(lido->State(), TState::Update);
    QCOMPARE(lido->Lugares.Value(), 4);

    // A row deleted in the grid frees its object; nothing is marked for the database.
    QCOMPARE(gVivos, 2);
    QVERIFY(t->Locate("nome", QStringLiteral("nova")));
    t->Delete();
    QCOMPARE(l->Count(), 1);
    QCOMPARE(gVivos, 1);
    QCOMPARE(lido->State(), TState::Update);
    l.reset();
    QCOMPARE(gVivos, 0);
  }

  void listaDestruidaNaoRecebeMais()
  {
    auto dono = std::make_unique<TObjLstDto<TMesaDto>>();
    dono->Add(Mesa(1, "a"));
    {
      // The borrowing mirror dies before the object it watched. The later SetValue must not reach
      // the destroyed list.
      TObjLstDto<TMesaDto> espelho(true, false);
      espelho.Add(dono->First());
    }
    dono->First()->Nome.SetValue(QStringLiteral("depois"));
    QCOMPARE(dono->First()->Nome.Value(), QStringLiteral("depois"));
  }
};

VZ_TEST(TestObjListDto)
#include "tst_ObjListDto.moc"
