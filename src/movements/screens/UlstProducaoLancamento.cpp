/*
 * Lists production entries filtered by period and situation, and opens the entry form for adding
 * or editing. Each filter change runs Filtrar, which queries the database and hands the result to
 * TrocarLista along with the present list. The forms receive that same shared list, so an entry
 * saved there can appear here without a new query. Deletion goes through the database before the
 * list is touched.
 */
#include "movements/screens/UlstProducaoLancamento.h"

#include "core/Dialogos.h"
#include "data/blo/Movimentacao.h"
#include "foundation/DM1.h"
#include "movements/ProducaoLancamento.h"
#include "movements/screens/ApoioTelasProducao.h"
#include "movements/screens/UfmdProducaoLancamento.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"

#include <QHBoxLayout>
#include <QLabel>

TlstProducaoLancamento::TlstProducaoLancamento(QWidget *parent)
  : TbaseLista(parent), fLista(std::make_shared<TObjLstDto<TMovimentacaoDto>>(true, true))
{
  setWindowTitle(QStringLiteral("Lista de Lançamento de Produção"));
  auto *filtros = static_cast<QHBoxLayout *>(lgFiltros->layout());
  producao::CriarPeriodoDaLista(lgFiltros, filtros, dtpInicio, dtpFim);
  cbSituacao = new TComboBoxEx2(lgFiltros);
  cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  // The extra first item takes index 0 and pushes the real situations to index 1 and above.
  // Filtrar depends on this position.
  cbSituacao->SetItems(QStringList{QStringLiteral(" - Todos")} + producao::ItensSituacao());
  filtros->addWidget(new QLabel(QStringLiteral("Situação"), lgFiltros));
  filtros->addWidget(cbSituacao);
  filtros->addStretch();
  // Selected before the first load and before the signals are connected, so the screen opens on
  // situation M with a single query.
  cbSituacao->SetIndexByCode(QStringLiteral("M"), 0);
  BtnAdd->SetOnClick([this] { BtnAddClick(); });
  BtnEdit->SetOnClick([this] { BtnEditClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteClick(); });
  // Without the data module (the menu opened on its own) the list stays empty.
  if (TDM1::Instancia())
    Filtrar();
  for (TDateEditEx *d : {dtpInicio, dtpFim})
    connect(d, &TDateEditEx::Change, this, [this] { Proteger([this] { Filtrar(); }); });
  connect(cbSituacao, &TComboBoxEx2::Change, this, [this] { Proteger([this] { Filtrar(); }); });
}

void TlstProducaoLancamento::Filtrar()
{
  const QDate inicio = dtpInicio->Date().date();
  const QDate fim = dtpFim->Date().date();
  // Without two valid dates nothing is queried, and the rows already shown remain.
  if (!inicio.isValid() || !fim.isValid())
    return;
  TMovimentacaoBlo blo(TConnectionFactory::GetInstance());
  blo.SetCreateDataSet(true);
  // Index 0 is the entry for all situations and -1 means no selection, so both pass an empty
  // string. From index 1 on, the item's own code is sent, such as M.
  const QString situacao = cbSituacao->ItemIndex() > 0 ? cbSituacao->GetCode().toString() : QString();
  const TReturnObjLstDto<TMovimentacaoDto> r = blo.GetList(producao::LinhasFiltrar(blo, inicio, fim, situacao));
  EncerrarLeitura(blo.Conector());
  producao::TrocarLista(r, fLista, cxGrid1DBTableView1, windowTitle());
}

void TlstProducaoLancamento::BtnAddClick() { producao::AbrirFichaNova<TfmdProducaoLancamento>(fLista); }

void TlstProducaoLancamento::BtnEditClick() { producao::AbrirFichaAtual<TfmdProducaoLancamento>(fLista); }

void TlstProducaoLancamento::BtnDeleteClick()
{
  TMovimentacaoDto *m = producao::ConfirmarApagarAtual(*fLista, windowTitle());
  // A null result means there is nothing to delete, because no entry was current or the operator
  // declined.
  if (!m)
    return;
  const QSqlDatabase conexao = TConnectionFactory::GetInstance();
  // The deletion is passed as a function so that Apagar controls when it runs and turns the
  // outcome into a message. The object inside uses the same connection that Apagar receives, which
  // keeps both on one database session.
  const QString falha = producao::Apagar(conexao, [&] {
    TMovimentacaoBlo blo(conexao);
    blo.SetDto(m);
    return blo.Delete();
  });
  if (!falha.isEmpty()) {
    Mensagem(falha, windowTitle(), MB_ICONERROR);
    return;
  }
  // Reached only when the deletion reported no failure. The message above had to come first, since
  // m should not be used once it leaves the list.
  fLista->Remove(m);
}
