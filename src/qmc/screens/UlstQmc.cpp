#include "qmc/screens/UlstQmc.h"

#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "qmc/screens/UfchQmc.h"

#include <QHBoxLayout>
#include <QLabel>

TlstQmc::TlstQmc(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Mesas/Contas"));
  Ficha = TClasseForm::De<TfchQmc>();
  auto *rotulo = new QLabel(QStringLiteral("Tipo "), pnlFiltros);
  cbTipo = new QComboBox(pnlFiltros);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->addItems({QStringLiteral("Todos"), QStringLiteral("Mesa"), QStringLiteral("Conta")});
  cbTipo->setCurrentIndex(0);
  pnlFiltros->layout()->addWidget(rotulo);
  pnlFiltros->layout()->addWidget(cbTipo);
  static_cast<QHBoxLayout *>(pnlFiltros->layout())->addStretch(1);
  connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { cbTipoChange(); }); });
  // Without the data module (the menu opened on its own) the list stays empty.
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  cxGrid1DBTableView1->SetDataSet(dm->zqQmc);
  DefinirColunas({{QStringLiteral("idQmc"), QStringLiteral("ID")}, {QStringLiteral("TipoStr"), QStringLiteral("Tipo"), 8}});
}

void TlstQmc::FormShow()
{
  cbTipoChange();
  TlstBase::FormShow();
}

void TlstQmc::cbTipoChange()
{
  TDataSet *ds = cxGrid1DBTableView1->DataSet();
  if (!ds)
    return;
  QStringList linhas = ds->SQLLines();
  if (cbTipo->currentIndex() <= 0)
    SQLRemoveWhere(linhas);
  else {
    // The type is the item's position less one.
    SQLAddWhere(linhas, QStringLiteral("q.tipo = :vzTipoQmc"));
    ds->SetParam(QStringLiteral("vzTipoQmc"), cbTipo->currentIndex() - 1);
  }
  ds->SetSQLLines(linhas);
  ds->Open();
}
