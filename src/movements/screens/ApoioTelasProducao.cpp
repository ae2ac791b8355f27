/*
 * Supplies the production screens with a modal pick list, a stock combo, the "[code] name" text
 * and the period filter. The two functions that read the database copy what they need first and
 * then call EncerrarLeitura on the connection.
 */
#include "movements/screens/ApoioTelasProducao.h"

#include "core/Clock.h"
#include "platform/ui/DateEditEx.h"
#include "stock/Estoque.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>

namespace producao {

std::optional<QVariantMap> EscolherNaLista(QWidget *pai, const QString &titulo, const QString &sql,
                                           const QVariantMap &valores, bool emBranco)
{
  TlstAuxiliar lista(pai);
  if (emBranco)
    lista.SetEmBranco();
  lista.setWindowTitle(titulo);
  lista.zrqAuxiliar->SetSQL(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  const bool aceito = lista.exec() == QDialog::Accepted;
  std::optional<QVariantMap> r;
  TDataSet *d = lista.zrqAuxiliar;
  // Cancelling and accepting an empty list both give nullopt.
  if (aceito && d->Active() && !d->IsEmpty()) {
    // The row is copied by field name because the dialog and its data set end with this function.
    QVariantMap linha;
    for (int i = 0; i < d->FieldCount(); ++i)
      linha.insert(d->Fields(i).FieldName(), d->Fields(i).Value());
    r = linha;
  }
  EncerrarLeitura(lista.zrqAuxiliar->Connection());
  return r;
}

void CarregarEstoques(TComboBoxEx2 *combo, const QSqlDatabase &conexao)
{
  QStringList itens;
  QSqlQuery q(conexao);
  // A failed query is not reported: the combo is simply left without items.
  if (q.exec(QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' ORDER BY idEstoque")))
    while (q.next())
      itens << u'[' + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  const QString padrao = uEstoque::EstoquePadraoNFe(conexao, false);
  EncerrarLeitura(conexao);
  combo->SetItems(itens);
  // The fallback index is the first entry, or -1 when there is none.
  combo->SetIndexByCode(padrao, itens.isEmpty() ? -1 : 0);
}

QString TextoCodigo(qint64 id, const QString &nome)
{
  // 7 and "Gerente" give "[7] Gerente"; an id of 0 or below gives an empty text.
  return id > 0 ? u'[' + QString::number(id) + QStringLiteral("] ") + nome : QString();
}

// The widgets belong to pai; inicio and fim are only handed back for the caller to use.
void CriarPeriodoDaLista(QWidget *pai, QHBoxLayout *filtros, TDateEditEx *&inicio, TDateEditEx *&fim)
{
  inicio = new TDateEditEx(pai);
  inicio->setObjectName(QStringLiteral("dtpInicio"));
  fim = new TDateEditEx(pai);
  fim->setObjectName(QStringLiteral("dtpFim"));
  filtros->addWidget(new QLabel(QStringLiteral("Periodo de:"), pai));
  filtros->addWidget(inicio);
  filtros->addWidget(new QLabel(QStringLiteral("a"), pai));
  filtros->addWidget(fim);
  const QDateTime agora = vz::Now();
  // 168 hours are seven days, so the period opens on the last week.
  inicio->SetDate(agora.addSecs(-168 * 3600));
  fim->SetDate(agora);
}

} // namespace producao
