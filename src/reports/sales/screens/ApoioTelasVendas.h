#pragma once
// Pieces the sales report screens share: the period edits with their time, the current month as
// the default, binding the period, and buttons whose failures reach the screen's error report.
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/UiAux.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <functional>
#include <initializer_list>

namespace uTelasVendas {

inline void MontarPeriodo(QWidget *pai, QGridLayout *grade, int linha, TDateEditEx *&inicio, TDateEditEx *&fim,
                          const QString &rotulo = QStringLiteral("Período de"), const QString &meio = QStringLiteral(" a "))
{
  inicio = new TDateEditEx(pai);
  inicio->setObjectName(QStringLiteral("dpInicio"));
  inicio->SetExibirHora(true);
  fim = new TDateEditEx(pai);
  fim->setObjectName(QStringLiteral("dpFim"));
  fim->SetExibirHora(true);
  grade->addWidget(new QLabel(rotulo, pai), linha, 0);
  auto *h = new QHBoxLayout;
  h->addWidget(inicio);
  h->addWidget(new QLabel(meio, pai));
  h->addWidget(fim);
  grade->addLayout(h, linha, 1, 1, 3);
  const QDate hoje = vz::Today();
  inicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  fim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59)));
}

inline void LigarPeriodo(const TDateEditEx *inicio, const TDateEditEx *fim, std::initializer_list<TDataSet *> dados)
{
  for (TDataSet *d : dados) {
    d->SetParam(QStringLiteral("vzInicio"), inicio->Date());
    d->SetParam(QStringLiteral("vzFim"), fim->Date());
  }
}

// The click runs acao; what it raises goes to the screen's error report under rotina.
inline void Ligar(QWidget *tela, QAbstractButton *botao, const QString &rotina, std::function<void()> acao)
{
  QObject::connect(botao, &QAbstractButton::clicked, tela, [tela, rotina, acao] {
    try {
      acao();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(tela, rotina, e);
    }
  });
}

// A failure while the report is built, reported as the base's print reports its own.
inline void FalhaRelatorio(QWidget *tela, const QString &rotina, const std::exception &e)
{
  vzui::FalhaNaTela(tela, rotina,
                    Exception(QStringLiteral("Erro ao Imprimir Relatório ") + tela->windowTitle() + u'.' + u'\r' + ExceptionMessage(e)));
}

} // namespace uTelasVendas
