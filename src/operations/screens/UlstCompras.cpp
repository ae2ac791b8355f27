#include "operations/screens/UlstCompras.h"

#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/screens/PeriodoFiltro.h"
#include "operations/screens/UfmdCompras.h"
#include "operations/screens/UrptPedidoCompra.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/db/Transacao.h"
#include "platform/ui/DateEditEx.h"

#include <QLabel>
#include <QStyledItemDelegate>

namespace {

// Finalised orders in green over the grid's own rows.
class TDelegadoCompras : public QStyledItemDelegate
{
public:
  explicit TDelegadoCompras(TDBGridEx *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

protected:
  void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(o, indice);
    const TDataSet *ds = m_grade->DataSet();
    const TField *status = ds ? ds->FindField(QStringLiteral("status")) : nullptr;
    if (status && ds->ValueAt(indice.row(), status->Index()).toString() == QLatin1String("F"))
      o->palette.setColor(QPalette::Text, QColor(0, 128, 0));
  }

private:
  TDBGridEx *m_grade;
};

} // namespace

TlstCompras::TlstCompras(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Compras"));
  Ficha = TClasseForm::De<TfmdCompras>();
  auto *filtros = static_cast<QHBoxLayout *>(pnlFiltros->layout());
  periodo_filtro::CriarMesAtual(pnlFiltros, dtpInicio, dtpFim);
  cbStatus = new TComboBoxEx2(pnlFiltros);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  cbStatus->SetItems({QStringLiteral("Todos"), QStringLiteral("[A] Aberto"), QStringLiteral("[F] Finalizado")});
  cbStatus->SetItemIndex(1);
  filtros->addWidget(new QLabel(QStringLiteral("Período"), pnlFiltros));
  filtros->addWidget(dtpInicio);
  filtros->addWidget(new QLabel(QStringLiteral("a"), pnlFiltros));
  filtros->addWidget(dtpFim);
  filtros->addWidget(new QLabel(QStringLiteral("Situação"), pnlFiltros));
  filtros->addWidget(cbStatus);
  filtros->addStretch();
  connect(dtpInicio, &TDateEditEx::editingFinished, this, [this] { Proteger([this] { Filtrar(); }); });
  connect(dtpFim, &TDateEditEx::editingFinished, this, [this] { Proteger([this] { Filtrar(); }); });
  connect(cbStatus, &QComboBox::activated, this, [this] { Proteger([this] { Filtrar(); }); });
  BtnDelete->SetOnClick([this] { BtnDeleteCompraClick(); });
  BtnPrint->SetOnClick([this] { BtnPrintCompraClick(); });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });
  cxGrid1DBTableView1->setItemDelegate(new TDelegadoCompras(cxGrid1DBTableView1));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  FDQMestre = dm->zqCompras;
  cxGrid1DBTableView1->SetDataSet(FDQMestre);
  DefinirColunas({{QStringLiteral("idCompra"), QStringLiteral("ID")},
                  {QStringLiteral("status"), QStringLiteral("Status")},
                  {QStringLiteral("razaoSocial"), QStringLiteral("Fornecedor")},
                  {QStringLiteral("dtEmissao"), QStringLiteral("Dt. Emissão")},
                  {QStringLiteral("hrEmissao"), QStringLiteral("Hr. Emissão")},
                  {QStringLiteral("vTotal"), QStringLiteral("Total")}});
}

void TlstCompras::FormShow()
{
  Filtrar();
  TlstBase::FormShow();
}

void TlstCompras::Filtrar()
{
  if (!FDQMestre)
    return;
  // The period and the situation are bound, not written into the statement.
  FDQMestre->SetParam(QStringLiteral("dtInicioCompras"), dtpInicio->Date().date());
  FDQMestre->SetParam(QStringLiteral("dtFimCompras"), dtpFim->Date().date());
  QString condicao = QStringLiteral("c.dtEmissao BETWEEN :dtInicioCompras AND :dtFimCompras");
  const QString status = cbStatus->GetCode().toString();
  if (cbStatus->ItemIndex() > 0 && !status.isEmpty()) {
    FDQMestre->SetParam(QStringLiteral("statusCompras"), status);
    condicao += QStringLiteral(" AND c.`status` = :statusCompras");
  }
  SQLAddWhere(*FDQMestre, condicao, true);
  EncerrarLeitura(FDQMestre->Connection());
}

void TlstCompras::BtnDeleteCompraClick()
{
  // A finalised order already moved stock and booked its accounts.
  if (!FDQMestre || !FDQMestre->Active() || FDQMestre->IsEmpty() ||
      FDQMestre->FieldByName(QStringLiteral("status")).AsString() == QLatin1String("F"))
    return;
  BtnDeleteClick();
}

void TlstCompras::BtnPrintCompraClick()
{
  if (!FDQMestre || !FDQMestre->Active() || FDQMestre->IsEmpty())
    return;
  TrptPedidoCompra r;
  r.IdCompra = FDQMestre->FieldByName(QStringLiteral("idCompra")).AsInteger();
  r.BtnPrintClick();
}

void TlstCompras::BtnLocalizarClick()
{
  if (!FDQMestre)
    return;
  BuscarRegistro({QStringLiteral("SELECT c.idCompra AS ID, c.idPessoa AS `Cód. Fornecedor`, c.`status` AS `Status`, "
                                 "p.razaoSocial AS `Razão Social`, c.dtEmissao AS `Dt. Emissão`, c.hrEmissao AS `Hr. Emissão`, "
                                 "p.logradouro AS Logradouro, p.bairro AS Bairro, p.numero AS `Número`, "
                                 "p.complemento AS Complemento, p.cep AS Cep, ci.cidade AS Cidade, ci.uf AS UF, "
                                 "p.email AS Email, p.tel AS Tel, p.cel AS Cel, c.vTotal AS Total"),
                  QStringLiteral("FROM compras c LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
                                 "LEFT JOIN cidades ci ON ci.codCidade = p.codCidade"),
                  QStringLiteral("WHERE c.idCompra LIKE '%%' OR p.razaoSocial LIKE '%%' OR c.`status` LIKE '%%' OR "
                                 "p.logradouro LIKE '%%' OR p.bairro LIKE '%%' OR ci.cidade LIKE '%%' OR p.email LIKE '%%' OR "
                                 "p.tel LIKE '%%' OR p.cel LIKE '%%'"),
                  QStringLiteral("ORDER BY c.idCompra")});
}
