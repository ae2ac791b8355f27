#pragma once
// The "Período" of the tax report screens: two date edits set to the current month on every show,
// written into the filter line in the regional short format and bound to a BETWEEN on both ends.
#include "core/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DateEditEx.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <initializer_list>

namespace uPeriodoRelatorio {

inline void Montar(QWidget *pai, QGridLayout *grade, int linha, TDateEditEx *&inicio, TDateEditEx *&fim)
{
  inicio = new TDateEditEx(pai);
  inicio->setObjectName(QStringLiteral("dtpInicio"));
  fim = new TDateEditEx(pai);
  fim->setObjectName(QStringLiteral("dtpFim"));
  grade->addWidget(new QLabel(QStringLiteral("Período"), pai), linha, 0);
  auto *h = new QHBoxLayout;
  h->addWidget(new QLabel(QStringLiteral("De "), pai));
  h->addWidget(inicio);
  h->addWidget(new QLabel(QStringLiteral(" a "), pai));
  h->addWidget(fim);
  grade->addLayout(h, linha, 1);
}

inline void MesAtual(TDateEditEx *inicio, TDateEditEx *fim)
{
  const QDate hoje = vz::Today();
  inicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime()));
  fim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime()));
}

inline QString Texto(const TDateEditEx *data)
{
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(data->Date().date(), QLocale::ShortFormat);
}

// "m.dtMovimentacao BETWEEN :inicio AND :fim" with both dates bound on each dataset.
inline QString Condicao(const TDateEditEx *inicio, const TDateEditEx *fim, std::initializer_list<TDataSet *> dados)
{
  for (TDataSet *d : dados) {
    d->SetParam(QStringLiteral("inicio"), inicio->Date().date());
    d->SetParam(QStringLiteral("fim"), fim->Date().date());
  }
  return QStringLiteral("m.dtMovimentacao BETWEEN :inicio AND :fim");
}

// The auxiliary record: one in-memory row of text fields, never written to the database.
inline void AbrirAuxiliar(TDataSet &aux, const QStringList &campos)
{
  for (const QString &c : campos)
    aux.AddField(c, QMetaType::QString);
  aux.CreateDataSet();
  aux.Append();
}

} // namespace uPeriodoRelatorio
