/*
 * Builds the filter controls on a panel the caller supplies and turns their state into SQL and a
 * caption. Criar must run first, because the other methods use the control pointers without
 * checking them. Condicao returns only the condition, without WHERE, and sets its values on the
 * dataset in the same call; Filtro describes the same choices as text.
 */
#include "reports/finance/screens/FiltrosCheques.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

void TFiltrosCheques::Criar(QFrame *painel, const QString &todos)
{
  auto *grade = new QGridLayout;
  dtpInicio = new QDateEdit(painel);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new QDateEdit(painel);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  for (QDateEdit *d : {dtpInicio, dtpFim}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  rgTipoData = new TRadioGroupEx(painel);
  rgTipoData->setObjectName(QStringLiteral("rgTipoData"));
  rgTipoData->setTitle(QStringLiteral("Filtro por"));
  rgTipoData->AddItem(QStringLiteral("Data de Cadastro"));
  rgTipoData->AddItem(QStringLiteral("Bom Para"));
  // Condicao reads this index: 0 compares the registration date, 1 the bomPara date. Reordering
  // the items would swap the columns.
  rgTipoData->SetItemIndex(0);
  cbStatus = new QComboBox(painel);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  // The first item of each list must stay the one for everything, since Condicao adds a filter
  // only for an index above 0.
  cbStatus->addItems({QStringLiteral(" -  ") + todos, QStringLiteral("[A] Aberto"), QStringLiteral("[C] Compensado"),
                      QStringLiteral("[D] Devolvido")});
  cbTipo = new QComboBox(painel);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->addItems({QStringLiteral(" -  ") + todos, QStringLiteral("[C] Crédito"), QStringLiteral("[D] Débito")});
  grade->addWidget(new QLabel(QStringLiteral("Período de "), painel), 0, 0);
  grade->addWidget(dtpInicio, 0, 1);
  grade->addWidget(new QLabel(QStringLiteral(" a "), painel), 0, 2);
  grade->addWidget(dtpFim, 0, 3);
  grade->addWidget(rgTipoData, 1, 0, 1, 4);
  grade->addWidget(new QLabel(QStringLiteral("Status"), painel), 2, 0);
  grade->addWidget(cbStatus, 2, 1);
  grade->addWidget(new QLabel(QStringLiteral("Tipo"), painel), 2, 2);
  grade->addWidget(cbTipo, 2, 3);
  // The panel must already have a box layout; with another kind, or none, the cast gives null.
  // Position 0 puts the filters above what the panel already holds.
  auto *colunas = qobject_cast<QBoxLayout *>(painel->layout());
  colunas->insertLayout(0, grade);
  painel->resize(420, 220);
  PeriodoDoMes();
}

void TFiltrosCheques::PeriodoDoMes()
{
  const QDate hoje = vz::Today();
  dtpInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpFim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
}

QString TFiltrosCheques::Condicao(TDataSet &ds, const QString &cheque, const QString &conta) const
{
  QString c = cheque + (rgTipoData->ItemIndex() == 1 ? QStringLiteral(".bomPara") : QStringLiteral(".dtCadastro")) +
              QStringLiteral(" BETWEEN :vzInicio AND :vzFim");
  ds.SetParam(QStringLiteral("vzInicio"), dtpInicio->date());
  ds.SetParam(QStringLiteral("vzFim"), dtpFim->date());
  // The aliases come from the caller. Status is read from the cheque and type from the account, so
  // the caller's statement must join both when a type is chosen.
  if (cbStatus->currentIndex() > 0) {
    c += QStringLiteral("\n  AND ") + cheque + QStringLiteral(".status= :vzStatus");
    // Only the code of the item is bound, so the caption after the brackets can change without
    // touching the query.
    ds.SetParam(QStringLiteral("vzStatus"), GetCodigo(cbStatus->currentText()));
  }
  if (cbTipo->currentIndex() > 0) {
    c += QStringLiteral("\n  AND ") + conta + QStringLiteral(".tipo= :vzTipo");
    ds.SetParam(QStringLiteral("vzTipo"), GetCodigo(cbTipo->currentText()));
  }
  return c;
}

QString TFiltrosCheques::Filtro() const
{
  return QStringLiteral("Período de: ") + dtpInicio->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
         dtpFim->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Status: ") + cbStatus->currentText() +
         QStringLiteral(" Tipo: ") + cbTipo->currentText();
}
