/*
 * Adds a supplier row to the filter panel of the base screen and offers the lookup behind it. A
 * click runs the derived screen's btnFornecedorClick, which can call EscolherFornecedor and is
 * left to store the id and update the box.
 */
#include "reports/screens/FiltroFornecedor.h"

#include "platform/db/Transacao.h"
#include "reports/sales/screens/ApoioTelasVendas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TrptFiltroFornecedor::TrptFiltroFornecedor(QWidget *pai, const QSqlDatabase &conexao, const QString &textoInicial)
    : TrptFiltrado(pai, conexao)
{
  PanelForm->resize(420, 110);
  auto *g = new QGridLayout;
  edtFornecedor = new QLineEdit(textoInicial, PanelForm);
  edtFornecedor->setObjectName(u"edtFornecedor"_s);
  edtFornecedor->setEnabled(false);
  btnFornecedor = new QPushButton(u"..."_s, PanelForm);
  btnFornecedor->setObjectName(u"btnFornecedor"_s);
  g->addWidget(new QLabel(u"Fornecedor:"_s, PanelForm), 0, 0);
  g->addWidget(edtFornecedor, 0, 1);
  g->addWidget(btnFornecedor, 0, 2);
  // The cast relies on the base class having given PanelForm a QVBoxLayout; index 0 puts the row
  // on top.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  connect(btnFornecedor, &QPushButton::clicked, this, [this] {
    try {
      btnFornecedorClick();
    } catch (const std::exception &e) {
      // metaObject() is read at click time, so the message names the derived screen.
      vzui::FalhaNaTela(this, QString::fromLatin1(metaObject()->className()) + u".btnFornecedorClick"_s, e);
    }
  });
}

std::optional<QVariantMap> TrptFiltroFornecedor::EscolherFornecedor(const QString &sql)
{
  auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Fornecedore"_s, sql, {u"ID"_s, u"Fornecedor"_s});
  EncerrarLeitura(zqMestre.Connection());
  return p;
}
