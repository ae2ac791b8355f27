/*
 * Shows the list of consumption requests, filtered by period, situation, sector and requester, and
 * lets the user search, delete and print them. The constructor builds the filters and buttons and
 * binds the grid to the dataset held by TDM1. Filtrar then rewrites that dataset's parameters and
 * condition each time the list opens or a wired filter changes. The chosen requester lives in two
 * file-level variables, so it outlasts the screen and applies again when the list is reopened. The
 * row actions start from IdAtual, where 0 means there is no row to act on.
 */
#include "operations/screens/UlstSolicitacao.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "operations/SolicitacaoUsoConsumo.h"
#include "operations/screens/UfmdSolicitacao.h"
#include "operations/screens/UrptSolicitacaoUSOCONSUMO.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/MDI.h"

namespace {

// The requester chosen in the list, kept until the program ends.
qint64 gIdSolicitante = 0;
// Kept in step with gIdSolicitante: btnPessoaClick sets both and Limpar clears both, so the label
// never shows a name other than the one being filtered.
QString gNomeSolicitante;

const QString kTituloLista = QStringLiteral("Lista de Solicitações USO/CONSUMO");

} // namespace

TlstSolicitacao::TlstSolicitacao(QWidget *parent) : TlstBase(parent)
{
  try {
    setObjectName(QStringLiteral("lstSolicitacao"));
    setWindowTitle(kTituloLista);
    Ficha = TClasseForm::De<TfmdSolicitacao>();
    // The entry for no filter comes first, so index 0 below selects it.
    QStringList situacoes{QStringLiteral(" - Todos")};
    situacoes << solicitacao::Situacoes();
    Filtros = solicitacao::CriarFiltros(pnlFiltros, qobject_cast<QHBoxLayout *>(pnlFiltros->layout()), situacoes);
    // Selected before the signals are connected, so this first choice does not run Filtrar.
    Filtros.cbSituacao->SetItemIndex(0);
    // Puts back the requester chosen in an earlier opening, whose id Filtrar is still going to
    // apply.
    if (gIdSolicitante > 0)
      Filtros.lblSolicitante->setText(gNomeSolicitante);
    btnImpSolicitacao = new TBotaoTela(QStringLiteral("btnImpSolicitacao"), QStringLiteral("Imp. Solicitação"),
                                       QStringLiteral("Imprimir Solicitação"), lcBotoes);
    qobject_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(0, btnImpSolicitacao);
    BtnPrint->setText(QStringLiteral("Comp. Entrega"));
    BtnPrint->setToolTip(QStringLiteral("Imprimir Comprovante de Entrega"));
    // The inner lambda takes no arguments, so the index or checked state sent by the signal is
    // dropped. Having this as context ends the connection when the screen is destroyed.
    const auto ligar = [this](auto *sinalizador, auto sinal, void (TlstSolicitacao::*f)()) {
      connect(sinalizador, sinal, this, [this, f] { Proteger([this, f] { (this->*f)(); }); });
    };
    ligar(Filtros.cbSituacao, &QComboBox::currentIndexChanged, &TlstSolicitacao::Filtrar);
    ligar(Filtros.cbSetor, &QComboBox::currentIndexChanged, &TlstSolicitacao::Filtrar);
    ligar(Filtros.btnSolicitante, &QPushButton::clicked, &TlstSolicitacao::btnPessoaClick);
    ligar(Filtros.btnLimpar, &QPushButton::clicked, &TlstSolicitacao::Limpar);
    connect(btnImpSolicitacao, &QPushButton::clicked, this, [this] { Proteger([this] { btnImpSolicitacao->Click(); }); });
    btnImpSolicitacao->SetOnClick([this] { ImprimirSolicitacao(); });
    BtnPrint->SetOnClick([this] { ComprovanteEntrega(); });
    BtnDelete->SetOnClick([this] { Apagar(); });
    BtnLocalizar->SetOnClick([this] { Buscar(); });

    TDM1 *dm = TDM1::Instancia();
    TDataSet *ds = dm ? dm->zqSolicitacao : nullptr;
    // Without a dataset the screen keeps its buttons and filters but gets no columns or sectors.
    // FormShow, Filtrar, Buscar and IdAtual test FDQMestre for this case.
    if (!ds)
      return;
    FDQMestre = ds;
    // Needs the dataset's connection, so it waits until here, unlike the situations. cbSetor is
    // already connected, so a change of index from here on can run Filtrar, which finds FDQMestre
    // set.
    Filtros.cbSetor->SetItems(solicitacao::SetoresComTodos(ds->Connection()));
    Filtros.cbSetor->SetItemIndex(0);
    DefinirColunas({{QStringLiteral("idSolicitacao"), QStringLiteral("Núm.")},
                    {QStringLiteral("status"), QStringLiteral("Situação")},
                    {QStringLiteral("dtEmissao"), QStringLiteral("Dt. Emissão")},
                    {QStringLiteral("hrEmissao"), QStringLiteral("Hr. Emis.")},
                    {QStringLiteral("nomeSolicitante"), QStringLiteral("Solicitante")},
                    {QStringLiteral("nome"), QStringLiteral("Setor")},
                    {QStringLiteral("motivoSolicitacao"), QStringLiteral("Motiv. Solicitação")}});
    cxGrid1DBTableView1->SetDataSet(ds);
    // The lambda keeps the bare pointer, so the dataset must live as long as the grid can ask for
    // row styles.
    cxGrid1DBTableView1->EstiloLinha = [ds](int linha) { return solicitacao::EstiloSolicitacao(ds, linha); };
  } catch (const std::exception &e) {
    // Puts the place of the failure in front of the message, so an error in building the screen
    // can be told from one in Filtrar, which shows its own.
    RelancarComo(e, QStringLiteral("UlstSolicitacao.Create") + ExceptionMessage(e));
  }
}

void TlstSolicitacao::FormShow()
{
  if (!FDQMestre)
    return;
  TlstBase::FormShow();
  Filtrar();
}

void TlstSolicitacao::Filtrar()
{
  if (!FDQMestre || !FDQMestre->Connection().isOpen())
    return;
  try {
    // A situation code below zero stands for no filter: -1 becomes a null QString in the
    // condition, while 2 is passed as "2".
    const QVariant situacao = Filtros.cbSituacao->GetCode();
    const qint64 idSetor = Filtros.cbSetor->GetCode().toLongLong();
    FDQMestre->SetParam(QStringLiteral("vzInicio"), Filtros.dtpInicio->Date().date());
    FDQMestre->SetParam(QStringLiteral("vzFim"), Filtros.dtpFim->Date().date());
    // The sector and requester parameters are set only when their id is above zero; the same ids
    // go to CondicaoSolicitacoes, so tests and condition must change together.
    if (idSetor > 0)
      FDQMestre->SetParam(QStringLiteral("vzSetor"), idSetor);
    if (gIdSolicitante > 0)
      FDQMestre->SetParam(QStringLiteral("vzSolicitante"), gIdSolicitante);
    SQLAddWhere(*FDQMestre,
                solicitacao::CondicaoSolicitacoes(situacao.toInt() < 0 ? QString() : situacao.toString(), idSetor,
                                                  gIdSolicitante, false, false),
                true);
    EncerrarLeitura(FDQMestre->Connection());
    cxGrid1DBTableView1->viewport()->update();
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Erro ao fazer\"\n") + ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
}

// Offers the requests under the filter now in the controls, then moves the list to the one picked.
// The dataset's own query is left alone.
void TlstSolicitacao::Buscar()
{
  if (!FDQMestre || !FDQMestre->Active())
    return;
  const QVariant situacao = Filtros.cbSituacao->GetCode();
  const qint64 idSetor = Filtros.cbSetor->GetCode().toLongLong();
  QVariantMap valores{{QStringLiteral("vzInicio"), Filtros.dtpInicio->Date().date()},
                      {QStringLiteral("vzFim"), Filtros.dtpFim->Date().date()}};
  if (idSetor > 0)
    valores.insert(QStringLiteral("vzSetor"), idSetor);
  if (gIdSolicitante > 0)
    valores.insert(QStringLiteral("vzSolicitante"), gIdSolicitante);
  // The alias `Núm.` is read back below to locate the row, so both must change together. The LEFT
  // JOINs keep a request whose requester has no sector, and one whose requester has two sectors
  // appears twice, with the same number.
  const QString sql =
      QStringLiteral("SELECT s.idSolicitacao AS `Núm.`, ") + solicitacao::kSqlTextoSituacao +
      QStringLiteral(" AS `Situação`, s.dtEmissao AS `Dt. Emissão`, s.dtResposta AS `Dt. Resp.`, se.nome AS Setor,"
                     " s.nomeSolicitante AS Solicitante, s.motivoSolicitacao AS Motivo FROM solicitacao s"
                     " LEFT JOIN acesso_operadores o ON o.idOperador = s.idSolicitante"
                     " LEFT JOIN setores_por_operador so ON so.idOperador = o.idOperador"
                     " LEFT JOIN setores se ON se.idSetor = so.idSetor WHERE ") +
      solicitacao::CondicaoSolicitacoes(situacao.toInt() < 0 ? QString() : situacao.toString(), idSetor, gIdSolicitante, true,
                                        false) +
      QStringLiteral(" AND (s.idSolicitacao LIKE '%%' OR s.status LIKE '%%' OR s.dtEmissao LIKE '%%' OR s.dtResposta LIKE '%%'"
                     " OR se.nome LIKE '%%' OR s.nomeSolicitante LIKE '%%' OR s.motivoSolicitacao LIKE '%%')"
                     " ORDER BY s.idSolicitacao");
  // An empty result means nothing was picked, and the current row stays.
  if (const auto r = solicitacao::EscolherNaLista(this, QStringLiteral("Busca"), sql, valores))
    FDQMestre->Locate(QStringLiteral("idSolicitacao"), r->value(QStringLiteral("Núm.")));
}

void TlstSolicitacao::btnPessoaClick()
{
  const auto r = solicitacao::EscolherNaLista(this, QStringLiteral("Lista auxiliar de Funcionários"),
                                              solicitacao::SqlFuncionarios(false));
  // Leaving the picker without a choice keeps the previous requester; only Limpar removes it.
  if (!r)
    return;
  gIdSolicitante = r->value(QStringLiteral("ID")).toLongLong();
  gNomeSolicitante = r->value(QStringLiteral("Funcionário")).toString();
  Filtros.lblSolicitante->setText(gNomeSolicitante);
  Filtrar();
}

void TlstSolicitacao::Limpar()
{
  gIdSolicitante = 0;
  gNomeSolicitante.clear();
  Filtros.lblSolicitante->setText(QStringLiteral("Todos"));
  Filtrar();
}

// Returns 0 for a missing, closed or empty dataset, which lets callers check a single value before
// reading fields.
qint64 TlstSolicitacao::IdAtual() const
{
  return FDQMestre && FDQMestre->Active() && !FDQMestre->IsEmpty()
             ? FDQMestre->FieldByName(QStringLiteral("idSolicitacao")).AsInteger()
             : 0;
}

void TlstSolicitacao::Apagar()
{
  if (!IdAtual())
    return;
  // Tested before the base deletion, since the status decides whether the current request may go.
  if (!solicitacao::Apagavel(FDQMestre->FieldByName(QStringLiteral("status")).AsString())) {
    Mensagem(QStringLiteral("Esta solicitação não pode ser apagada!"), windowTitle(), MB_ICONERROR);
    return;
  }
  TlstBase::BtnDeleteClick();
}

void TlstSolicitacao::ImprimirSolicitacao()
{
  const qint64 id = IdAtual();
  if (!id)
    return;
  TMDI *mdi = MDI();
  // The id is handed over after CriaForm returns, so the report cannot count on it in its
  // constructor. With no main window, or a form of another type, nothing is set.
  auto *r = mdi ? qobject_cast<TrptSolicitacaoUSOCONSUMO *>(mdi->CriaForm<TrptSolicitacaoUSOCONSUMO>()) : nullptr;
  if (r)
    r->IdSolicitacao = id;
}

void TlstSolicitacao::ComprovanteEntrega()
{
  const qint64 id = IdAtual();
  if (!id)
    return;
  // The receipt is read by id through the list's connection, not taken from the grid's columns.
  solicitacao::ImprimirComprovanteEntrega(solicitacao::LerRecibo(FDQMestre->Connection(), id));
}
