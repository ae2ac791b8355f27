/*
 * Edits one internal-use request and its items on top of TfmdMestreDetalhe, using the master and
 * item datasets held by TDM1. The constructor binds the controls, then FormCreate adapts them to
 * the status of the loaded record. cbSituacao, edtNome and edtSetor are not bound to a dataset, so
 * code must copy their values between record and screen. Both write paths, ItemNovo and Salvar,
 * call GuardarSituacao before handing over to the base class.
 */
#include "operations/screens/UfmdSolicitacao.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "fiscal/nfse/screens/EditoresServico.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "operations/SolicitacaoUsoConsumo.h"
#include "operations/screens/ApoioTelasSolicitacao.h"
#include "operations/screens/UfchSolicitacao.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QSqlQuery>

// Shared by every instance and recomputed by ItemNovo just before each add. Zero is only a
// starting value, since numbering begins at 1.
int TfmdSolicitacao::ProximoItem = 0;

namespace {

// Builds a display-only box that the keyboard and mouse cannot focus. It has no dataset field, so
// whoever changes the person or sector must also set its text.
TEditEx *LeituraSolicitacao(QWidget *pai, const char *nome)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(QLatin1String(nome));
  e->SetReadOnlyEx(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

} // namespace

TfmdSolicitacao::TfmdSolicitacao(QWidget *parent) : TfmdMestreDetalhe(parent)
{
  setObjectName(QStringLiteral("fmdSolicitacao"));
  setWindowTitle(QStringLiteral("Solicitação de USO/CONSUMO"));
  TDM1 *dm = TDM1::Instancia();
  // Every binding below needs the module's datasets, so construction stops here without them.
  if (!dm)
    throw Exception(QStringLiteral("TfmdSolicitacao: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqSolicitacao;
  FDQMestre = ds;
  FDQDetalhe = dm->zqSolicitacaoItens;
  Ficha = TClasseForm::De<TfchSolicitacao>();
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idSolicitacao"));

  // The list starts empty because its choices depend on the record's status, which FormCreate
  // reads.
  cbSituacao = nfse::EscolhaServico(lytDados, "cbSituacao", QStringLiteral("Situação"), {});
  edtNome = LeituraSolicitacao(pnlDados, "edtNome");
  btnPessoa = new TBotaoTela(QStringLiteral("btnPessoa"), QStringLiteral(". . ."), QStringLiteral("Solicitante"), pnlDados);
  auto *linha = new QHBoxLayout;
  linha->addWidget(edtNome, 1);
  linha->addWidget(btnPessoa);
  lytDados->addRow(QStringLiteral("Nome"), linha);
  edtSetor = LeituraSolicitacao(pnlDados, "edtSetor");
  lytDados->addRow(QStringLiteral("Setor"), edtSetor);
  dbeMotivoSolicitacao =
      nfse::EditorServico(lytDados, ds, "dbeMotivoSolicitacao", "motivoSolicitacao", QStringLiteral("Motiv. Solicitação"), 50);
  dbeMotivoCancelamento = nfse::EditorServico(lytDados, ds, "dbeMotivoCancelamento", "motivoCancelamento",
                                              QStringLiteral("Motiv. Cancelamento"), 50);
  nfse::DataServico(lytDados, ds, "dbeDtEmissao", "dtEmissao", QStringLiteral("Dt. Emissão"));
  nfse::EditorServico(lytDados, ds, "dbeHrEmissao", "hrEmissao", QStringLiteral("Hr. Emis."));
  nfse::DataServico(lytDados, ds, "dbeDtResposta", "dtResposta", QStringLiteral("Dt. Resp."))->setEnabled(false);
  nfse::EditorServico(lytDados, ds, "dbeHrResposta", "hrResposta", QStringLiteral("Hr. Resp."))->SetReadOnlyEx(true);
  dbmObs = new TDBMemoEx(pnlDados);
  dbmObs->setObjectName(QStringLiteral("dbmObs"));
  dbmObs->SetDataSet(ds);
  dbmObs->SetDataField(QStringLiteral("obs"));
  dbmObs->setMaximumHeight(60);
  lytDados->addRow(QStringLiteral("Obs.:"), dbmObs);

  TDataSet *itens = FDQDetalhe;
  solicitacao::DefinirColunasGrades(nullptr, DBGridEx);
  DBGridEx->SetDataSet(itens);
  // Reads the flag by row through the model, so colouring a row does not depend on which record is
  // current. A row whose cancelado is "S" turns dark yellow and the rest keep the default style.
  DBGridEx->EstiloLinha = [itens](int linha) {
    TDBGridEx::TEstiloLinha estilo;
    if (itens->data(itens->index(linha, itens->FieldByName(QStringLiteral("cancelado")).Index())).toString() ==
        QLatin1String("S"))
      estilo.cor = Qt::darkYellow;
    return estilo;
  };

  // btnPessoa is created by this form, so its clicked signal has to be connected here. Click() is
  // what leads to the handler set on the next line.
  connect(btnPessoa, &QPushButton::clicked, this, [this] { Proteger([this] { btnPessoa->Click(); }); });
  btnPessoa->SetOnClick([this] { btnPessoaClick(); });
  BtnAdd->SetOnClick([this] { ItemNovo(); });
  BtnOk->SetOnClick([this] { Salvar(); });
  BtnLocalizar->SetOnClick([this] { Buscar(); });
}

void TfmdSolicitacao::FormCreate()
{
  TfmdMestreDetalhe::FormCreate();
  if (!FDQMestre)
    return;
  // The joined query does not tell the key is the server's: the post fills it from getId.
  FDQMestre->FieldByName(QStringLiteral("idSolicitacao")).SetAutoInc(true);
  const QString status = FDQMestre->FieldByName(QStringLiteral("status")).AsString();
  QStringList itens{QStringLiteral("[0] Montando"), QStringLiteral("[1] Aguardando"), QStringLiteral("[4] Cancelada")};
  // Code 3 is listed only when the record already has it, so the operator can see an authorisation
  // here but cannot grant one.
  if (status == QLatin1String("3"))
    itens << QStringLiteral("[3] Autorizado");
  cbSituacao->SetItems(itens);
  // A record with no status yet is shown as code 0, "Montando".
  cbSituacao->SetIndexByCode(status.isEmpty() ? QStringLiteral("0") : status, status.isEmpty() ? 0 : -1);
  const bool novo = FDQMestre->State() == TDataSetState::dsInsert;
  // An existing record that lacks its issue date or time is completed too, not just a new one.
  // Each value is filled only when null, so a date already stored is kept even if the time is
  // missing.
  if (novo || FDQMestre->FieldByName(QStringLiteral("dtEmissao")).IsNull() ||
      FDQMestre->FieldByName(QStringLiteral("hrEmissao")).IsNull()) {
    // A record being browsed must enter edit mode before its fields can be set; a new one is
    // already in insert mode.
    if (FDQMestre->State() == TDataSetState::dsBrowse)
      FDQMestre->Edit();
    if (FDQMestre->FieldByName(QStringLiteral("dtEmissao")).IsNull())
      FDQMestre->FieldByName(QStringLiteral("dtEmissao")).SetAsDateTime(QDateTime(vz::Today(), QTime(0, 0)));
    if (FDQMestre->FieldByName(QStringLiteral("hrEmissao")).IsNull())
      FDQMestre->FieldByName(QStringLiteral("hrEmissao")).SetValue(vz::TimeNow());
  }
  edtNome->setText(FDQMestre->FieldByName(QStringLiteral("nomeSolicitante")).AsString());
  edtSetor->setText(FDQMestre->FieldByName(QStringLiteral("nome")).AsString());
  // The decision uses the status as loaded, so choosing another one in cbSituacao does not lock
  // the form while it is open.
  if (!solicitacao::Editavel(status)) {
    for (QWidget *w : std::initializer_list<QWidget *>{cbSituacao, btnPessoa, BtnAdd, BtnDelete, BtnOk, BtnEdit})
      w->setEnabled(false);
    dbeMotivoSolicitacao->SetReadOnlyEx(true);
    dbeMotivoCancelamento->SetReadOnlyEx(true);
    dbmObs->setReadOnly(true);
  }
}

void TfmdSolicitacao::FormShow()
{
  // FormCreate disables this button when the request can no longer be edited, and then the focus
  // is left alone.
  if (btnPessoa->isEnabled())
    SetFocusSeguro(btnPessoa);
}

void TfmdSolicitacao::btnPessoaClick()
{
  const auto r = solicitacao::EscolherNaLista(this, QStringLiteral("Lista auxiliar de Funcionários"),
                                              solicitacao::SqlFuncionarios(true));
  // Leaving the list without a choice keeps the current requester and does not put the record into
  // edit mode.
  if (!r)
    return;
  if (FDQMestre->State() == TDataSetState::dsBrowse)
    FDQMestre->Edit();
  FDQMestre->FieldByName(QStringLiteral("idSolicitante")).SetValue(r->value(QStringLiteral("ID")));
  // Salvar checks this name rather than idSolicitante, so both must be set together.
  FDQMestre->FieldByName(QStringLiteral("nomeSolicitante")).SetAsString(r->value(QStringLiteral("Funcionário")).toString());
  FDQMestre->FieldByName(QStringLiteral("idSetor")).SetValue(r->value(QStringLiteral("IDSetor")));
  edtNome->setText(r->value(QStringLiteral("Funcionário")).toString());
  // Only the sector's id goes into the record; its name is just shown on screen.
  edtSetor->setText(r->value(QStringLiteral("Setor")).toString());
  SetFocusSeguro(BtnAdd);
}

void TfmdSolicitacao::Buscar()
{
  if (!FDQDetalhe || !FDQDetalhe->Active() || FDQDetalhe->IsEmpty())
    return;
  // The bound id limits the list to the open request. The left join keeps an item whose product
  // row is missing, with a null name. The chosen Item number then moves the detail dataset to that
  // row.
  const auto r = solicitacao::EscolherNaLista(
      this, QStringLiteral("Busca"),
      QStringLiteral("SELECT i.idItem AS Item, i.tipo AS Tipo, i.idProduto AS `ID Produto`, p.nome AS Nome, i.qtde AS Qtde,"
                     " i.cancelado AS Cancelado FROM solicitacao_itens i LEFT JOIN produtos p ON p.idProduto = i.idProduto"
                     " WHERE i.idSolicitacao = :vzSolicitacao AND (i.idItem LIKE '%%' OR i.idProduto LIKE '%%'"
                     " OR p.nome LIKE '%%') ORDER BY i.idItem"),
      {{QStringLiteral("vzSolicitacao"), FDQMestre->FieldByName(QStringLiteral("idSolicitacao")).Value()}});
  if (r)
    FDQDetalhe->Locate(QStringLiteral("idItem"), r->value(QStringLiteral("Item")));
}

void TfmdSolicitacao::GuardarSituacao()
{
  if (FDQMestre->State() == TDataSetState::dsBrowse)
    FDQMestre->Edit();
  const QVariant codigo = cbSituacao->GetCode();
  // A negative code is stored as "0", so a combo box that answers -1 leaves the request as
  // "Montando".
  FDQMestre->FieldByName(QStringLiteral("status")).SetAsString(codigo.toInt() < 0 ? QStringLiteral("0") : codigo.toString());
}

void TfmdSolicitacao::ItemNovo()
{
  if (!BtnAdd->Ativo())
    return;
  GuardarSituacao();
  QSqlDatabase conexao = FDQMestre->Connection();
  {
    // The request is written and committed before the item is added, because the item needs its
    // idSolicitacao, which a new request gets only on posting. If GravarRegistro returns false,
    // the commit is not reached and no item is started.
    TTransacao transacao(conexao);
    if (!GravarRegistro(*FDQMestre))
      return;
    transacao.commit();
  }
  // A deleted item's number is never given again, so no two items share one.
  {
    // Stored items 1, 2 and 5 give 6. With no items MAX is null, COALESCE makes it 0 and the first
    // number is 1.
    QSqlQuery q = ExecutarPreparado(conexao,
                                    QStringLiteral("SELECT COALESCE(MAX(idItem), 0) + 1 FROM solicitacao_itens WHERE idSolicitacao = ?"),
                                    {FDQMestre->FieldByName(QStringLiteral("idSolicitacao")).Value()});
    ProximoItem = q.next() ? q.value(0).toInt() : 1;
  }
  // The inner block has already destroyed the query, so no result is still open on the connection
  // at this point.
  EncerrarLeitura(conexao);
  TfmdMestreDetalhe::BtnAddClick();
}

void TfmdSolicitacao::Salvar()
{
  // With BtnOk inactive the click just closes the form, and nothing is checked or saved.
  if (!BtnOk->Ativo()) {
    close();
    return;
  }
  // Takes the focus off the box being typed in before the fields are read below.
  SetFocusSeguro(BtnOk);
  if (FDQMestre->FieldByName(QStringLiteral("nomeSolicitante")).AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Selecione o solicitante"), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(btnPessoa);
    return;
  }
  if (FDQMestre->FieldByName(QStringLiteral("motivoSolicitacao")).AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Informe o motivo da solicitação."), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(dbeMotivoSolicitacao);
    return;
  }
  // Only code 1, "Aguardando", requires items, so a request still being assembled can be saved
  // empty.
  if (cbSituacao->GetCode().toString() == QLatin1String("1") &&
      (!FDQDetalhe->Active() || FDQDetalhe->IsEmpty())) {
    Mensagem(QStringLiteral("Informe os itens da solicitação."), windowTitle(), MB_ICONERROR);
    if (BtnAdd->Ativo())
      SetFocusSeguro(BtnAdd);
    return;
  }
  // The status is copied only after the checks pass, so a refused save leaves the record's status
  // as it was.
  GuardarSituacao();
  TfmdMestreDetalhe::BtnOkClick();
}
