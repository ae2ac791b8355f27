#include "data/blo/CdRelatorios.h"

namespace {

// The field's value as read, null included.
QVariant ValorLido(const TBaseField &aCampo) { return aCampo.IsNull() ? QVariant() : aCampo.GetValue(); }

void Atribuir(TBaseField &aCampo, const QVariant &aValor)
{
  if (aValor.isNull())
    aCampo.SetIsNull();
  else
    aCampo.SetValueBySQL(aValor);
}

} // namespace

TComandoSql TCdRelatoriosBlo::LinhasSelecionarParaGravar() const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  cd_relatorios.idRelatorios = ?")
                             << QStringLiteral("FOR UPDATE"),
          {Registro() ? Registro()->IdRelatorios.RecordedValue() : 0}};
}

TReturnCustom<std::shared_ptr<TCdRelatoriosDto>> TCdRelatoriosBlo::SelecionarParaGravar()
{
  return SelecionarUm(LinhasSelecionarParaGravar(), true);
}

bool TCdRelatoriosBlo::AlteradoDesde(const TCdRelatoriosDto &aRelatorio, const TCdRelatoriosDto &aArmazenado)
{
  const QList<TBaseField *> &lidos = aRelatorio.Fields();
  const QList<TBaseField *> &armazenados = aArmazenado.Fields();
  for (qsizetype i = 0; i < lidos.size(); ++i)
    if (lidos[i]->GetRecordedValueToSQL() != armazenados[i]->GetValueToSQL())
      return true;
  return false;
}

void TCdRelatoriosBlo::TomarComoLido(TCdRelatoriosDto &aRelatorio, const TCdRelatoriosDto &aArmazenado)
{
  const QList<TBaseField *> &campos = aRelatorio.Fields();
  bool difere = false;
  for (qsizetype i = 0; i < campos.size(); ++i) {
    const QVariant proprio = ValorLido(*campos[i]);
    Atribuir(*campos[i], ValorLido(*aArmazenado.Fields()[i]));
    campos[i]->SetRecordedValues();
    Atribuir(*campos[i], proprio);
    difere = difere || campos[i]->GetValueToSQL() != campos[i]->GetRecordedValueToSQL();
  }
  aRelatorio.SetState(difere ? TState::Update : TState::Ready);
}

void TCdRelatoriosBlo::Adotar(TCdRelatoriosDto &aRelatorio, const TCdRelatoriosDto &aArmazenado)
{
  const QList<TBaseField *> &campos = aRelatorio.Fields();
  for (qsizetype i = 0; i < campos.size(); ++i) {
    Atribuir(*campos[i], ValorLido(*aArmazenado.Fields()[i]));
    campos[i]->SetRecordedValues();
  }
  aRelatorio.SetState(TState::Ready);
}
