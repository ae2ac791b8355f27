/*
 * Builds the filter bar and grid of the cheque list over the data module's shared query, and keeps
 * the grid and the search under the same condition. Condicao writes the SQL condition from the
 * chosen filters and Parametros supplies the values for its names. Filtrar puts both into the
 * shared data set, when the screen is shown and when status, type or date kind changes;
 * BtnLocalizarClick puts the same pair into a search statement of its own. Without a data module
 * the constructor sets no data set, and Filtrar returns at once while FDQMestre is null.
 */
#include "reports/finance/screens/UlstCheques.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"
#include "reports/finance/screens/CorLinhaGrade.h"
#include "reports/finance/screens/UfchCheques.h"

#include <QHBoxLayout>
#include <QLabel>

TlstCheques::TlstCheques(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Cheques"));
  Ficha = TClasseForm::De<TfchCheques>();
  // The base's filter panel must have a QHBoxLayout: the cast gives null for another kind of
  // layout, and the addWidget calls below use the pointer unchecked.
  auto *filtros = qobject_cast<QHBoxLayout *>(pnlFiltros->layout());
  cbStatus = new QComboBox(pnlFiltros);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  cbStatus->addItems({QStringLiteral(" - Todos"), QStringLiteral("[A] Aberto"), QStringLiteral("[C] Compensado"),
                      QStringLiteral("[D] Devolvido")});
  cbTipo = new QComboBox(pnlFiltros);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->addItems({QStringLiteral(" - Todos"), QStringLiteral("[C] Crédito"), QStringLiteral("[D] Débito")});
  rgData = new TRadioGroupEx(pnlFiltros);
  rgData->setObjectName(QStringLiteral("rgData"));
  rgData->setTitle(QStringLiteral("Data"));
  // The order matters: Condicao reads index 1 as the good-for date and takes the registration date
  // otherwise.
  rgData->AddItem(QStringLiteral("Cadastro"));
  rgData->AddItem(QStringLiteral("Bom para"));
  rgData->SetItemIndex(0);
  dtpInicio = new QDateEdit(pnlFiltros);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new QDateEdit(pnlFiltros);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  const QDate hoje = vz::Today();
  // The period starts as the whole current month; in February 2024 it would run from 01/02/2024 to
  // 29/02/2024.
  dtpInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpFim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
  for (QDateEdit *d : {dtpInicio, dtpFim}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  filtros->addWidget(new QLabel(QStringLiteral("Status"), pnlFiltros));
  filtros->addWidget(cbStatus);
  filtros->addWidget(new QLabel(QStringLiteral("Tipo"), pnlFiltros));
  filtros->addWidget(cbTipo);
  filtros->addWidget(rgData);
  filtros->addWidget(new QLabel(QStringLiteral("Período de:"), pnlFiltros));
  filtros->addWidget(dtpInicio);
  filtros->addWidget(new QLabel(QStringLiteral("a"), pnlFiltros));
  filtros->addWidget(dtpFim);
  filtros->addStretch();

  if (TDM1 *dm = TDM1::Instancia()) {
    TDataSet *ds = dm->zqCheques;
    DefinirColunas({{QStringLiteral("idCheque"), QStringLiteral("ID")},
                    {QStringLiteral("status"), QStringLiteral("Status")},
                    {QStringLiteral("dtCadastro"), QStringLiteral("Dt. Cadastro")},
                    {QStringLiteral("bomPara"), QStringLiteral("Bom para")},
                    {QStringLiteral("nomeBanco"), QStringLiteral("Banco")},
                    {QStringLiteral("agencia"), QStringLiteral("Agência")},
                    {QStringLiteral("conta"), QStringLiteral("Conta")},
                    {QStringLiteral("numero"), QStringLiteral("Número")},
                    {QStringLiteral("valor"), QStringLiteral("Valor")},
                    {QStringLiteral("proprietario"), QStringLiteral("Titular")},
                    {QStringLiteral("cpf"), QStringLiteral("CPF")},
                    {QStringLiteral("cliente"), QStringLiteral("Cliente")},
                    {QStringLiteral("historico"), QStringLiteral("Histórico")},
                    {QStringLiteral("fone1"), QStringLiteral("Fone 1")},
                    {QStringLiteral("forne2"), QStringLiteral("Forne 2")}});
    // The search statement below reads these four from contas, pessoas and bancos, not from
    // cheques, so they are kept out of the data set's updates.
    for (const char *junta : {"historico", "tipo", "cliente", "nomeBanco"})
      ds->SetFieldDefInUpdate(QString::fromLatin1(junta), false);
    cxGrid1DBTableView1->SetDataSet(ds);
    // Cleared cheques in green, returned ones in red.
    cxGrid1DBTableView1->setItemDelegate(new TDelegadoCorLinha(
        [ds](QStyleOptionViewItem &opcao, const QModelIndex &indice) {
          // The status is read by the row being painted, not from the current record, so painting
          // does not move the data set. A missing field gives an empty text and the row keeps its
          // normal colour.
          const TField *status = ds->FindField(QStringLiteral("status"));
          const QString s = status ? ds->ValueAt(indice.row(), status->Index()).toString() : QString();
          if (s.startsWith(u'C'))
            opcao.palette.setColor(QPalette::Text, QColor(0, 128, 0));
          else if (s.startsWith(u'D'))
            opcao.palette.setColor(QPalette::Text, QColor(255, 0, 0));
        },
        cxGrid1DBTableView1));
    FDQMestre = ds;
  }
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });
  // The signals are connected after the starting values are set, so building the screen does not
  // run the query once for each value.
  const auto filtrar = [this] { Proteger([this] { Filtrar(); }); };
  connect(cbStatus, &QComboBox::currentIndexChanged, this, filtrar);
  connect(cbTipo, &QComboBox::currentIndexChanged, this, filtrar);
  connect(rgData, &TRadioGroupEx::Change, this, filtrar);
}

QString TlstCheques::Condicao() const
{
  QString c = (rgData->ItemIndex() == 1 ? QStringLiteral("c.bomPara") : QStringLiteral("c.dtCadastro")) +
              QStringLiteral(" BETWEEN :vzChequeInicio AND :vzChequeFim");
  if (cbStatus->currentIndex() > 0)
    c += QStringLiteral(" AND c.status = :vzChequeStatus");
  if (cbTipo->currentIndex() > 0)
    c += QStringLiteral(" AND co.tipo = :vzChequeTipo");
  return c;
}

// Returns the four values even when Condicao leaves out the status or type name. The keys must
// match the names in Condicao letter for letter.
QVariantMap TlstCheques::Parametros() const
{
  return {{QStringLiteral("vzChequeInicio"), dtpInicio->date()},
          {QStringLiteral("vzChequeFim"), dtpFim->date()},
          {QStringLiteral("vzChequeStatus"), GetCodigo(cbStatus->currentText())},
          {QStringLiteral("vzChequeTipo"), GetCodigo(cbTipo->currentText())}};
}

void TlstCheques::Filtrar()
{
  if (!FDQMestre)
    return;
  const QVariantMap p = Parametros();
  // The values go in before the condition is added, so they are in place when the query is read
  // again.
  for (auto it = p.cbegin(); it != p.cend(); ++it)
    FDQMestre->SetParam(it.key(), it.value());
  SQLAddWhere(*FDQMestre, Condicao(), true);
  EncerrarLeitura(FDQMestre->Connection());
}

void TlstCheques::FormShow()
{
  // Filtering comes before the base's own show step, so that step already finds the shared data
  // set under this screen's choices.
  Filtrar();
  TlstBase::FormShow();
}

void TlstCheques::BtnLocalizarClick()
{
  const QString condicao = Condicao();
  // The aliases c and co are those Condicao uses, so its text fits here unchanged. The LEFT JOINs
  // keep cheques that have no account, person or bank, but a chosen type drops those without an
  // account, since co.tipo is then null.
  QStringList sql{QStringLiteral(
      "SELECT c.idCheque AS ID, c.status AS Status, c.dtCadastro AS `Dt. Cadastro`, c.bomPara AS `Bom para`, "
      "co.tipo AS Tipo, p.razaoSocial AS Cliente, co.historico AS `Histórico`, b.nome AS nomeBanco, c.agencia AS `Agência`, "
      "c.conta AS Conta, c.numero AS `Número`, c.valor AS Valor, c.proprietario AS Titular, c.cpf AS CPF, "
      "c.fone1 AS `Fone 1`, c.forne2 AS `Forne 2`")};
  sql << QStringLiteral("FROM cheques c LEFT JOIN contas co ON co.idConta = c.idConta "
                        "LEFT JOIN pessoas p ON p.idPessoa = co.idPessoa LEFT JOIN bancos b ON b.codBanco = c.codBanco")
      << QStringLiteral("WHERE (1=1) AND ") + condicao
      << QStringLiteral("AND (c.idCheque LIKE '%%' OR c.status LIKE '%%' OR c.dtCadastro LIKE '%%' OR c.bomPara LIKE '%%' OR "
                        "co.tipo LIKE '%%' OR p.razaoSocial LIKE '%%' OR co.historico LIKE '%%' OR b.nome LIKE '%%' OR "
                        "c.agencia LIKE '%%' OR c.conta LIKE '%%' OR c.numero LIKE '%%' OR c.valor LIKE '%%' OR "
                        "c.proprietario LIKE '%%' OR c.cpf LIKE '%%' OR c.fone1 LIKE '%%' OR c.forne2 LIKE '%%')")
      << QStringLiteral("ORDER BY c.idCheque");
  BuscarRegistro(sql, Parametros());
}
