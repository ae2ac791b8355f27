#pragma once
// The shared queries of the data module: their SQL in the list-query layout, their calculated
// fields, their master-detail links and the handling of their posts. The data module holds the
// queries in its members and the duplicate-key retry count; this makes them on its connection
// (the data module owns them) and handles their posts.
#include "platform/db/DataSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDM1;

class TConsultasDM1
{
public:
  // Creates every shared query and in-memory table into dm's members.
  explicit TConsultasDM1(TDM1 &dm);
  TConsultasDM1(const TConsultasDM1 &) = delete;
  TConsultasDM1 &operator=(const TConsultasDM1 &) = delete;

  // Every shared query and in-memory table, in the order of the data module's members.
  const QList<TDataSet *> &Todas() const { return fConsultas; }
  // By component name ("zqMarcas"); null when there is none.
  TDataSet *Consulta(const QString &nome) const;

  // Widens each visible field whose display width is smaller than its display label's length.
  void CriaUpdateSQL();

  // Post handling: the key of a new row, the data module's count of duplicate-key retries, and the
  // day's "PostError" log with a fresh key after a duplicate (four retries in a row at most).
  void zqpBeforePost(TDataSet &dataSet);
  void zqpAfterPost(TDataSet &dataSet);
  void zqpPostError(TDataSet &dataSet, const QString &mensagem, TDataAction &acao);

private:
  void Criar();
  TDataSet *NovaConsulta(const QString &nome, const QStringList &linhas, bool tratarPost);

  TDM1 &fDM;
  QList<TDataSet *> fConsultas;
};

// "PostError yyyy_mm_dd.txt" of that day in the program's "Log" folder.
QString ArquivoPostError(const QDate &dia);
