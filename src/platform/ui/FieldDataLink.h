#pragma once
// Link of a data-aware control to one field of a dataset: tells the control when to show the
// field again and lets it put the dataset into edit state and write the field.
#include "platform/db/DataSet.h"

#include <QObject>
#include <QPointer>

class TFieldDataLink : public QObject
{
  Q_OBJECT
public:
  explicit TFieldDataLink(QObject *parent = nullptr) : QObject(parent) {}

  TDataSet *DataSet() const { return m_dataSet; }
  void SetDataSet(TDataSet *dataSet);
  QString FieldName() const { return m_campo; }
  void SetFieldName(const QString &campo);
  // The bound field, null when the dataset is closed or has no such field.
  TField *Field() const;
  bool Editando() const;
  // Edit state for the bound record (dataset in browse goes to edit); false when it cannot.
  bool Edit();

signals:
  // The control must show the field's value again.
  void DataChange();
  void EditingChange();

private:
  void Ligar();

  QPointer<TDataSet> m_dataSet;
  QString m_campo;
  QList<QMetaObject::Connection> m_conexoes;
};
