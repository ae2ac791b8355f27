/*
 * Shows the processing records whose launch date falls in a chosen period. The constructor builds
 * the two date filters and runs the first query, after which each date change runs Filtrar again.
 * Adding and editing open a record form that shares the current list, while deleting removes the
 * database record first and the list entry second.
 */
#include "movements/screens/UlstBeneficiamento.h"

#include "core/Dialogos.h"
#include "data/blo/Beneficiamentos.h"
#include "foundation/DM1.h"
#include "movements/Beneficiamento.h"
#include "movements/screens/ApoioTelasProducao.h"
#include "movements/screens/UfchBeneficiamento.h"
#include "platform/db/Transacao.h"
#include "platform/ui/DateEditEx.h"

#include <QHBoxLayout>
#include <QLabel>

TlstBeneficiamento::TlstBeneficiamento(QWidget *parent)
  : TbaseLista(parent), fLista(std::make_shared<TObjLstDto<TBeneficiamentosDto>>(true, true))
{
  setWindowTitle(QStringLiteral("Lista de Beneficiamentos"));
  // The cast is unchecked, so the base screen must keep a QHBoxLayout on lgFiltros. Another layout
  // type would be undefined behaviour.
  auto *filtros = static_cast<QHBoxLayout *>(lgFiltros->layout());
  producao::CriarPeriodoDaLista(lgFiltros, filtros, dtpInicio, dtpFim);
  filtros->addStretch();
  BtnAdd->SetOnClick([this] { BtnAddClick(); });
  BtnEdit->SetOnClick([this] { BtnEditClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteClick(); });
  // Without the data module (the menu opened on its own) the list stays empty.
  if (TDM1::Instancia())
    Filtrar();
  // Connected after the first load, so setting up the dates in the constructor does not trigger
  // extra queries.
  for (TDateEditEx *d : {dtpInicio, dtpFim})
    connect(d, &TDateEditEx::Change, this, [this] { Proteger([this] { Filtrar(); }); });
}

void TlstBeneficiamento::Filtrar()
{
  const QDate inicio = dtpInicio->Date().date();
  const QDate fim = dtpFim->Date().date();
  // An empty or invalid date at either end skips the query and leaves the present rows on screen.
  if (!inicio.isValid() || !fim.isValid())
    return;
  TBeneficiamentosBlo blo(TConnectionFactory::GetInstance());
  blo.SetCreateDataSet(true);
  // BETWEEN includes both ends: 1 to 31 March also returns records dated on the 1st and the 31st.
  // A start later than the end matches nothing.
  const TReturnObjLstDto<TBeneficiamentosDto> r = blo.GetList(TComandoSql{
      blo.GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  dtLancamento BETWEEN ? AND ?"), {inicio, fim}});
  EncerrarLeitura(blo.Conector());
  producao::TrocarLista(r, fLista, cxGrid1DBTableView1, windowTitle());
}

void TlstBeneficiamento::BtnAddClick() { producao::AbrirFichaNova<TfchBeneficiamento>(fLista); }

void TlstBeneficiamento::BtnEditClick() { producao::AbrirFichaAtual<TfchBeneficiamento>(fLista); }

void TlstBeneficiamento::BtnDeleteClick()
{
  TBeneficiamentosDto *b = producao::ConfirmarApagarAtual(*fLista, windowTitle());
  if (!b)
    return;
  const QString falha = beneficiamento::Excluir(TConnectionFactory::GetInstance(), *b);
  // On failure the entry stays listed, matching the record still stored.
  if (!falha.isEmpty()) {
    Mensagem(falha, windowTitle(), MB_ICONERROR);
    return;
  }
  fLista->Remove(b);
}
