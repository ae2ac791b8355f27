#pragma once
// The "Período" of the report screens. The tax reports' two date edits are set to the current month
// on every show, written into the filter line in the regional short format and bound to a BETWEEN
// on both ends; the sales and finance reports' show their time.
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

// The period of the report screens that show the time: "dpInicio" and "dpFim", set to the current
// month from its first instant to its last second.
inline void CriarComHora(QWidget *pai, TDateEditEx *&inicio, TDateEditEx *&fim)
{
  inicio = new TDateEditEx(pai);
  inicio->setObjectName(QStringLiteral("dpInicio"));
  inicio->SetExibirHora(true);
  fim = new TDateEditEx(pai);
  fim->setObjectName(QStringLiteral("dpFim"));
  fim->SetExibirHora(true);
}

inline void MesAtualComHora(TDateEditEx *inicio, TDateEditEx *fim)
{
  const QDate hoje = vz::Today();
  inicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  fim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59)));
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
