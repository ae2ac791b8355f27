#include "data/ObjListDto.h"

#include "core/ExcecoesDados.h"
#include "core/Numeros.h"

#include <QLocale>
#include <algorithm>

namespace {

const QString kIndex = QStringLiteral("_index");

// The text a value is found by: numbers and dates as the operator reads them, null as empty.
QString TextoDe(const QVariant &v)
{
  if (!v.isValid() || v.isNull())
    return {};
  if (v.metaType() == QMetaType::fromType<Currency>())
    return LocaleBR().toString(v.value<Currency>().ToDouble(), 'f', QLocale::FloatingPointShortest);
  switch (v.metaType().id()) {
  case QMetaType::Double:
  case QMetaType::Float:
    return LocaleBR().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
  case QMetaType::QDate:
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QTime:
    return v.toTime().toString(QStringLiteral("HH:mm:ss"));
  case QMetaType::QDateTime:
    return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  default:
    return v.toString();
  }
}

QMetaType::Type TipoColuna(const TBaseField &f)
{
  switch (f.FieldType()) {
  case TFieldType::Integer:
  case TFieldType::Enum:
    return QMetaType::Int;
  case TFieldType::Int64:
    return QMetaType::LongLong;
  case TFieldType::Currency:
    return QMetaType::Double;
  case TFieldType::Boolean:
    return QMetaType::Bool;
  case TFieldType::Date:
    return QMetaType::QDate;
  case TFieldType::Time:
    return QMetaType::QTime;
  case TFieldType::DateTime:
    return QMetaType::QDateTime;
  default:
    return QMetaType::QString;
  }
}

bool EhDataZero(const QVariant &v)
{
  switch (v.metaType().id()) {
  case QMetaType::QDate:
    return v.toDate() == DataZero();
  case QMetaType::QDateTime:
    return v.toDateTime() == DataHoraZero();
  default:
    return false;
  }
}

// Writes a field's value into its mirror column.
void EscreverColuna(TField &c, const QVariant &v)
{
  if (v.isNull() || !v.isValid())
    c.Clear();
  else if (v.metaType() == QMetaType::fromType<Currency>())
    // Four decimals survive the trip through a double exactly for any amount the grid shows.
    c.SetValue(v.value<Currency>().ToDouble());
  else if (c.DataType() == QMetaType::Int)
    c.SetValue(int(v.toLongLong()));
  else
    c.SetValue(v);
}

// A mirror column as the field reads it with SetValueBySQL; invalid for a NULL date column.
QVariant LerColuna(const TField &c, const TBaseField &f)
{
  const bool nulo = c.IsNull();
  switch (f.FieldType()) {
  case TFieldType::Enum:
  case TFieldType::Integer:
    return QVariant(int32_t(nulo ? 0 : c.AsInteger()));
  case TFieldType::Int64:
    return QVariant(qint64(nulo ? 0 : c.AsInteger()));
  case TFieldType::Currency:
    return QVariant::fromValue(nulo ? Currency() : c.AsCurrency());
  case TFieldType::Boolean:
    return QVariant(!nulo && c.AsBoolean());
  case TFieldType::Date:
  case TFieldType::Time:
  case TFieldType::DateTime:
    return nulo ? QVariant() : c.Value();
  default:
    return QVariant(nulo ? QString() : c.Value().toString());
  }
}

} // namespace

// Marks the list as the one writing the mirror for the length of a scope, so that the table's
// handlers leave the list's own changes alone.
class TObjLstDtoBase::TGuardaOrigem
{
public:
  explicit TGuardaOrigem(TObjLstDtoBase &aLista) : fLista(aLista) { fLista.fOrigemOperacao = TOrigemOperacao::Lista; }
  ~TGuardaOrigem() { fLista.fOrigemOperacao = TOrigemOperacao::Sem; }

private:
  TObjLstDtoBase &fLista;
};

TObjLstDtoBase::TObjLstDtoBase(TCriarDto aCriar, bool aCreateDataSet, bool aOwnsObjects)
  : fCriar(std::move(aCriar)), fOwnsObjects(aOwnsObjects)
{
  if (aCreateDataSet)
    CriarEspelho();
}

TObjLstDtoBase::~TObjLstDtoBase()
{
  // Objects that outlive the list must stop reporting to it.
  for (TDto *d : std::as_const(fItens)) {
    DesligarCampos(d);
    Liberar(d);
  }
  fItens.clear();
}

void TObjLstDtoBase::Liberar(TDto *aDto)
{
  if (fRegistro == aDto)
    fRegistro = nullptr;
  if (fOwnsObjects)
    delete aDto;
}

TDto *TObjLstDtoBase::At(qsizetype i) const
{
  if (i < 0 || i >= fItens.size())
    throw EArgumentOutOfRange(QStringLiteral("Argument out of range"));
  return fItens[i];
}

int64_t TObjLstDtoBase::RegIdDe(const TDto &aDto)
{
  return aDto.Fields().isEmpty() ? 0 : aDto.Fields().first()->RegId();
}

// ---------------------------------------------------------------- mirror

void TObjLstDtoBase::CriarEspelho()
{
  std::unique_ptr<TDto> modelo(fCriar());
  fFDM = std::make_unique<TDataSet>();
  fFDM->setObjectName(QStringLiteral("fdm") + modelo->GetTableName());
  fFDM->BeforePost = [this](TDataSet &t) { FDMBeforePost(t); };
  fFDM->BeforeDelete = [this](TDataSet &t) { FDMBeforeDelete(t); };
  fFDM->OnUpdateRecord = [this](TDataSet &t) { FDMUpdateRecord(t); };
  fOnCalFields = modelo->OnCalcFields();
  if (fOnCalFields)
    fFDM->OnCalcFields = [this](TDataSet &t) { fOnCalFields(&t); };
  fIndexFieldName = kIndex;
  fFDM->AddField(kIndex, QMetaType::LongLong);
  fFDM->FieldByName(kIndex).SetVisible(false);
  for (const TBaseField *f : modelo->Fields()) {
    TColunas c;
    if (!f->FieldName().isEmpty()) {
      CriarColunas(*f);
      c.coluna = fFDM->FieldByName(f->FieldName()).Index();
      if (f->FieldType() == TFieldType::Enum)
        c.calc = fFDM->FieldByName(f->FieldName() + QStringLiteral("_calc")).Index();
    }
    fColunas.append(c);
  }
  fFDM->CreateDataSet();
}

void TObjLstDtoBase::CriarColunas(const TBaseField &aCampo)
{
  const TFieldKind kind = aCampo.KeyField() == TKeyField::Calculated ? TFieldKind::fkCalculated : TFieldKind::fkData;
  const QString &nome = aCampo.FieldName();
  const QString rotulo = aCampo.DisplayField();
  const int tamanhoRotulo = int((rotulo.isEmpty() ? nome : rotulo).size());
  const int largura = aCampo.MaxSize() < tamanhoRotulo ? tamanhoRotulo : (aCampo.MaxSize() > 50 ? 50 : aCampo.MaxSize());
  auto ajustar = [&](TField &c, bool visivel) {
    c.SetDisplayLabel(rotulo);
    c.SetDisplayWidth(largura);
    c.SetVisible(visivel);
  };
  if (aCampo.FieldType() == TFieldType::Enum) {
    fFDM->AddField(nome + QStringLiteral("_calc"), QMetaType::QString, TFieldKind::fkInternalCalc);
    ajustar(fFDM->FieldByName(nome + QStringLiteral("_calc")), !rotulo.isEmpty());
    fFDM->AddField(nome, QMetaType::Int, kind);
    ajustar(fFDM->FieldByName(nome), false);
    return;
  }
  fFDM->AddField(nome, TipoColuna(aCampo), kind);
  TField &c = fFDM->FieldByName(nome);
  ajustar(c, !rotulo.isEmpty());
  if (aCampo.FieldType() == TFieldType::Currency)
    c.SetDisplayFormat(QStringLiteral("0.") + QString(qMax<int>(0, aCampo.QtdeDecimals()), u'0'));
}

void TObjLstDtoBase::LigarCampos(TDto *aDto, int64_t aRegId)
{
  for (TBaseField *f : aDto->Fields()) {
    f->SetRegId(aRegId);
    if (!f->FieldName().isEmpty())
      f->SetOnUpdateDataSetField([this](int64_t aId, const QString &aNome, const QVariant &aValor, const QString &aEnum) {
        DoUpdateDataSetField(aId, aNome, aValor, aEnum);
      });
  }
}

void TObjLstDtoBase::DesligarCampos(TDto *aDto)
{
  if (!fFDM)
    return;
  for (TBaseField *f : aDto->Fields()) {
    f->SetOnUpdateDataSetField(nullptr);
    f->SetRegId(0);
  }
}

void TObjLstDtoBase::EscreverLinha(TDto *aDto)
{
  if (!fFDM)
    return;
  TGuardaOrigem origem(*this);
  fFDM->Append();
  const int64_t id = GetNextRegId();
  fFDM->Fields(0).SetValue(qint64(id));
  LigarCampos(aDto, id);
  const QList<TBaseField *> &campos = aDto->Fields();
  for (qsizetype i = 0; i < campos.size() && i < fColunas.size(); ++i) {
    const TBaseField *f = campos[i];
    const TColunas &c = fColunas[i];
    if (c.coluna < 0)
      continue;
    const QVariant v = f->GetValue();
    if (c.calc >= 0) {
      fFDM->Fields(c.coluna).SetValue(int(v.toLongLong()));
      fFDM->Fields(c.calc).SetValue(f->ToString());
      continue;
    }
    // A zero date leaves the column empty.
    if (EhDataZero(v))
      continue;
    EscreverColuna(fFDM->Fields(c.coluna), v);
  }
  fFDM->Post();
}

void TObjLstDtoBase::RemoverLinha(TDto *aDto)
{
  if (!fFDM)
    return;
  TGuardaOrigem origem(*this);
  if (fFDM->Locate(kIndex, qint64(RegIdDe(*aDto))))
    fFDM->Delete();
}

void TObjLstDtoBase::DoUpdateDataSetField(int64_t aRegId, const QString &aFieldName, const QVariant &aValue,
                                          const QString &aEnumToString)
{
  if (!fFDM)
    return;
  TGuardaOrigem origem(*this);
  if (!fFDM->Locate(kIndex, qint64(aRegId)))
    return;
  fFDM->Edit();
  EscreverColuna(fFDM->FieldByName(aFieldName), aValue);
  if (!aEnumToString.isEmpty())
    if (TField *calc = fFDM->FindField(aFieldName + QStringLiteral("_calc")))
      calc->SetValue(aEnumToString);
  fFDM->Post();
}

void TObjLstDtoBase::FDMBeforePost(TDataSet &aTabela)
{
  if (fOrigemOperacao == TOrigemOperacao::Lista || aTabela.State() != TDataSetState::dsInsert)
    return;
  TDto *novo = nullptr;
  try {
    const int64_t id = GetNextRegId();
    aTabela.FieldByName(kIndex).SetValue(qint64(id));
    novo = fCriar();
    fItens.append(novo);
    LigarCampos(novo, id);
    for (TBaseField *f : novo->Fields()) {
      if (f->FieldName().isEmpty() || f->KeyField() == TKeyField::Calculated)
        continue;
      const QVariant v = LerColuna(aTabela.FieldByName(f->FieldName()), *f);
      if (v.isValid())
        f->SetValueBySQL(v);
    }
  } catch (...) {
    if (novo) {
      fItens.removeAll(novo);
      DesligarCampos(novo);
      delete novo;
    }
    throw EAbort();
  }
}

void TObjLstDtoBase::FDMBeforeDelete(TDataSet &aTabela)
{
  if (fOrigemOperacao == TOrigemOperacao::Lista)
    return;
  try {
    TDto *d = FindByRegId(aTabela.FieldByName(kIndex).AsInteger());
    if (!d)
      return;
    fItens.removeAll(d);
    DesligarCampos(d);
    Liberar(d);
  } catch (...) {
    throw EAbort();
  }
}

void TObjLstDtoBase::FDMUpdateRecord(TDataSet &aTabela)
{
  if (fOrigemOperacao == TOrigemOperacao::Lista)
    return;
  TDto *d = FindByRegId(aTabela.FieldByName(kIndex).AsInteger());
  if (!d)
    return;
  for (TBaseField *f : d->Fields()) {
    if (f->FieldName().isEmpty() || f->KeyField() == TKeyField::Calculated)
      continue;
    const TField &c = aTabela.FieldByName(f->FieldName());
    if (c.OldValue() == c.Value())
      continue;
    const QVariant v = LerColuna(c, *f);
    if (v.isValid())
      f->SetValueBySQL(v);
    d->ChangeState();
  }
}

TDto *TObjLstDtoBase::FindByRegId(int64_t aRegId) const
{
  for (TDto *d : fItens)
    if (RegIdDe(*d) == aRegId)
      return d;
  return nullptr;
}

// ---------------------------------------------------------------- list operations

qsizetype TObjLstDtoBase::AddDto(TDto *aDto)
{
  fItens.append(aDto);
  const qsizetype pos = fItens.size() - 1;
  EscreverLinha(aDto);
  return pos;
}

void TObjLstDtoBase::InsertDto(qsizetype aIndex, TDto *aDto)
{
  if (aIndex < 0 || aIndex > fItens.size())
    throw EArgumentOutOfRange(QStringLiteral("Argument out of range"));
  AddDto(aDto);
  fItens.move(fItens.size() - 1, aIndex);
}

void TObjLstDtoBase::Delete(qsizetype Index)
{
  TDto *d = At(Index);
  RemoverLinha(d);
  fItens.removeAt(Index);
  DesligarCampos(d);
  Liberar(d);
}

qsizetype TObjLstDtoBase::RemoveDto(TDto *aDto)
{
  const qsizetype i = fItens.indexOf(aDto);
  Delete(i);
  return i;
}

TDto *TObjLstDtoBase::ExtractDto(TDto *aDto)
{
  const qsizetype i = fItens.indexOf(aDto);
  if (i < 0)
    return nullptr;
  RemoverLinha(aDto);
  fItens.removeAt(i);
  DesligarCampos(aDto);
  if (fRegistro == aDto)
    fRegistro = nullptr;
  return aDto;
}

void TObjLstDtoBase::Clear()
{
  if (fFDM) {
    TGuardaOrigem origem(*this);
    fFDM->CreateDataSet();
  }
  const QList<TDto *> itens = std::exchange(fItens, {});
  for (TDto *d : itens) {
    DesligarCampos(d);
    Liberar(d);
  }
}

void TObjLstDtoBase::DeleteRange(qsizetype, qsizetype) { throw Exception(QStringLiteral("Função indisponível")); }
void TObjLstDtoBase::ExtractItem(TDto *) { throw Exception(QStringLiteral("Função indisponível")); }
void TObjLstDtoBase::RemoveItem(TDto *) { throw Exception(QStringLiteral("Função indisponível")); }

namespace {

const TBaseField &CampoDaPropriedade(const TDto &aDto, const QString &aPropertyName)
{
  const TBaseField *f = aDto.FieldByProperty(aPropertyName);
  if (!f)
    throw EPropertyError(QStringLiteral("Propriedade ") + aPropertyName + QStringLiteral(" não encontrada"));
  return *f;
}

} // namespace

TDto *TObjLstDtoBase::FindDto(const QString &aPropertyName, const QVariant &aValue) const
{
  const QString procurado = TextoDe(aValue);
  for (TDto *d : fItens)
    if (TextoDe(CampoDaPropriedade(*d, aPropertyName).GetValue()) == procurado)
      return d;
  return nullptr;
}

TDto *TObjLstDtoBase::FindDto(const TBaseField &aCampo, const QVariant &aValue) const
{
  if (fItens.isEmpty())
    return nullptr;
  const TBaseField *f = fItens.first()->FieldByName(aCampo.FieldName());
  if (!f)
    return nullptr;
  return FindDto(f->PropertyName(), aValue);
}

bool TObjLstDtoBase::LocateDto(const QString &aKeyFields, const QVariant &aKeyValues, TLocateOptions aOptions)
{
  const bool semCaixa = aOptions.testFlag(TLocateOption::loCaseInsensitive);
  const QLocale local;
  auto texto = [&](const QVariant &v) { return semCaixa ? local.toUpper(TextoDe(v)) : TextoDe(v); };
  const QString chave = texto(aKeyValues);
  for (TDto *d : fItens) {
    const QString t = texto(CampoDaPropriedade(*d, aKeyFields).GetValue());
    if (aOptions.testFlag(TLocateOption::loPartialKey) ? t.contains(chave) : t == chave) {
      fRegistro = d;
      return true;
    }
  }
  fRegistro = nullptr;
  return false;
}

TDto *TObjLstDtoBase::GetObjectDto() const
{
  if (!fFDM || fFDM->IsEmpty())
    return nullptr;
  const int i = fFDM->RecNo() - 1;
  return i >= 0 && i < fItens.size() ? fItens[i] : nullptr;
}

void TObjLstDtoBase::SortDto(const QString &aPropertyName, TOrdem aOrdem)
{
  if (fItens.isEmpty())
    return;
  std::sort(fItens.begin(), fItens.end(), [&](TDto *a, TDto *b) {
    const int c = CampoDaPropriedade(*a, aPropertyName).GetValueToSQL().compare(
        CampoDaPropriedade(*b, aPropertyName).GetValueToSQL());
    return aOrdem == TOrdem::Decrecente ? c > 0 : c < 0;
  });
}

void TObjLstDtoBase::SortDto(const TBaseField &aField, TOrdem aOrdem)
{
  if (fItens.isEmpty())
    return;
  for (const TBaseField *f : fItens.first()->Fields())
    if (f->FieldName() == aField.FieldName())
      SortDto(f->PropertyName(), aOrdem);
}
