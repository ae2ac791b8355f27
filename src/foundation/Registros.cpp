#include "foundation/Registros.h"

#include "foundation/ConsultaSQL.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

qint64 GetId(const TDataSet &dataSet) { return GetId(dataSet.Connection(), NomeTabelaSQL(dataSet)); }

QString NomeTabelaSQL(const TDataSet &dataSet) { return NomeTabelaSQL(dataSet.SQLLines()); }

QString CampoAutoInc(const TDataSet &dataSet)
{
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField &f = dataSet.Fields(i);
    if ((f.AutoInc() && f.InKey() && f.AutoGenerateValue() == TAutoRefreshFlag::arNone) ||
        f.AutoGenerateValue() == TAutoRefreshFlag::arAutoInc)
      return f.FieldName();
  }
  return QString();
}

void PreencherAutoInc(TDataSet &dataSet)
{
  try {
    if (dataSet.State() != TDataSetState::dsInsert)
      return;
    TField &campo = dataSet.FieldByName(CampoAutoInc(dataSet));
    if (campo.IsNull() || campo.AsInteger() < 0)
      campo.SetAsInteger(GetId(dataSet));
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Provavelmene falta um campo autoInc\r") + ExceptionMessage(e), dataSet.objectName(),
             MB_ICONERROR);
  }
}

bool GravarRegistro(TDataSet &query)
{
  if (query.State() != TDataSetState::dsEdit && query.State() != TDataSetState::dsInsert)
    return true;
  for (int i = 0; i < query.FieldCount(); ++i) {
    const TField &f = query.Fields(i);
    if (!f.Required() || !f.IsNull() || f.AutoGenerateValue() == TAutoRefreshFlag::arAutoInc)
      continue;
    Mensagem(QStringLiteral("O campo ") + f.DisplayName() + QStringLiteral(" está vazio!"),
             QStringLiteral("Ação cancelada"), MB_ICONERROR);
    return false;
  }
  try {
    query.Post();
  } catch (const EConexaoPerdida &) {
    // Undone, or maybe saved: the operator must read which, not a generic failure.
    throw;
  } catch (const std::exception &e) {
    TratarErroGravacao(ExceptionMessage(e));
    return false;
  }
  return true;
}

bool ApagarRegistro(TDataSet &query)
{
  try {
    if (query.IsEmpty()) {
      Mensagem(QStringLiteral("A tabela não possui registros."), QStringLiteral("Aviso"), MB_ICONERROR);
      return false;
    }
    if (Mensagem(QStringLiteral("Deseja apagar o registro atual?"), QStringLiteral("Apagar registro"),
                 MB_YESNO | MB_ICONQUESTION) == IDYES) {
      query.Delete();
      query.Refresh();
    }
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

void SQLAddWhere(TDataSet &query, const QString &condicao, bool abrir)
{
  const QString anterior = query.SQL();
  const bool estavaAberta = query.Active();
  const int recNo = query.RecNo();
  try {
    QStringList linhas = query.SQLLines();
    SQLAddWhere(linhas, condicao);
    query.SetSQLLines(linhas);
    if (abrir)
      query.Open();
  } catch (const std::exception &e) {
    // A list that silently came back unfiltered would pass for the filtered one: the operator is
    // told, and the list goes back to what it showed before the filter.
    query.SetSQL(anterior);
    Mensagem(QStringLiteral("Não foi possível aplicar o filtro.\r") + ExceptionMessage(e), QStringLiteral("Filtro"),
             MB_ICONERROR);
    if (estavaAberta) {
      try {
        query.Open();
        if (recNo > 0)
          query.SetRecNo(recNo);
      } catch (const std::exception &) {
      }
    }
  }
}

void SQLRemoveWhere(TDataSet &query, bool abrir)
{
  try {
    query.Close();
    QStringList linhas = query.SQLLines();
    SQLRemoveWhere(linhas);
    query.SetSQLLines(linhas);
    if (abrir)
      query.Open();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("SQLRemoveWhere\r") + ExceptionMessage(e));
  }
}

void SQLRemoveOrder(TDataSet &query)
{
  try {
    query.Close();
    QStringList linhas = query.SQLLines();
    SQLRemoveOrder(linhas);
    query.SetSQLLines(linhas);
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("SQLRemoveOrder\r") + ExceptionMessage(e));
  }
}

void SQLLimparFiltros(TDataSet &query)
{
  SQLRemoveWhere(query, false);
  SQLRemoveOrder(query);
}
