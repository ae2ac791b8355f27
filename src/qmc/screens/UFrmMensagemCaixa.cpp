/*
 * Lets the cashier write one message to several waiters and browse the messages already sent. The
 * list is the data module's own query, not the dialog's: the constructor prepares its columns,
 * Filtrar rewrites its WHERE and opens it, and done removes that WHERE again. Filter controls, the
 * waiter picker and a successful send all end in Filtrar, so the grid follows the controls. Most
 * handlers run inside Proteger, which logs and shows their exceptions.
 */
#include "qmc/screens/UFrmMensagemCaixa.h"

#include "core/Clock.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kCaptionMensagem = QStringLiteral("Mensagem para Garçons");

QString SqlGarconsMensagem()
{
  return QStringLiteral("SELECT idOperador, login FROM acesso_operadores WHERE tipo = 'U' AND status = 0"
                        " ORDER BY idOperador");
}

// Messages read ("F") in green, the others in the grid's own colours.
class TDelegadoMensagemCaixa : public QStyledItemDelegate
{
public:
  explicit TDelegadoMensagemCaixa(TDBGridEx *grade) : QStyledItemDelegate(grade), fGrade(grade) {}
  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
  {
    // The option is copied because the original is const; the row's colour and the palette are
    // changed on the copy and then handed to the base paint.
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    if (!(o.state & QStyle::State_Selected))
      p->fillRect(o.rect, fGrade->CorDaLinha(indice.row()));
    if (Lida(indice.row())) {
      // Both text colours are set, so a read message stays green when its row is selected.
      o.palette.setColor(QPalette::Text, QColor(0, 128, 0));
      o.palette.setColor(QPalette::HighlightedText, QColor(0, 128, 0));
    }
    QStyledItemDelegate::paint(p, o, indice);
  }
  bool Lida(int linha) const
  {
    // The value is taken by row number and not from the current record, since painting goes
    // through many rows while the cursor stands on one. Without a dataset or a status field the
    // row counts as unread.
    const TDataSet *ds = fGrade->DataSet();
    const TField *f = ds ? ds->FindField(QStringLiteral("status")) : nullptr;
    return f && ds->ValueAt(linha, f->Index()).toString() == QLatin1String("F");
  }

private:
  TDBGridEx *fGrade;
};

void CalcMensagemCaixa(TDataSet &ds)
{
  // Any status other than "F", an empty one included, is shown as "Não Lida".
  const bool lida = ds.FieldByName(QStringLiteral("status")).AsString() == QLatin1String("F");
  ds.FieldByName(QStringLiteral("Situacao")).SetValue(lida ? QStringLiteral("Lida") : QStringLiteral("Não Lida"));
  // The grid shows just the beginning of the text: a message of 250 characters appears with its
  // first 100. The full text stays in obs, which the grid hides.
  ds.FieldByName(QStringLiteral("Mensagem")).SetValue(ds.FieldByName(QStringLiteral("obs")).AsString().left(100));
}

} // namespace

TfrmMensagemCaixa::TfrmMensagemCaixa(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmMensagemCaixa"));
  setWindowTitle(kCaptionMensagem);
  resize(900, 600);
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfrmMensagemCaixa: o módulo de dados não foi criado."));
  // This query belongs to the data module and outlives the dialog, so whatever is changed on it
  // here remains after closing unless it is undone.
  fLista = dm->zqMensagemCaixa;

  auto *layout = new QVBoxLayout(this);
  auto *cima = new QHBoxLayout;
  auto *garcons = new QVBoxLayout;
  garcons->addWidget(new QLabel(QStringLiteral("Garçons"), this));
  clbGarcons = new TCheckListBoxEx(this);
  clbGarcons->setObjectName(QStringLiteral("clbGarcons"));
  garcons->addWidget(clbGarcons);
  cima->addLayout(garcons, 1);
  auto *mensagem = new QVBoxLayout;
  mensagem->addWidget(new QLabel(QStringLiteral("Mensagem"), this));
  memMensagem = new TMemoEx(this);
  memMensagem->setObjectName(QStringLiteral("memMensagem"));
  mensagem->addWidget(memMensagem);
  cima->addLayout(mensagem, 2);
  layout->addLayout(cima, 1);

  auto *filtros = new QHBoxLayout;
  filtros->addWidget(new QLabel(QStringLiteral("Mostrar mensagens no periodo de:"), this));
  // Both date boxes are built alike, and leaving either one runs the filter again.
  const auto data = [this, filtros](const QString &nome) {
    auto *e = new TDateEditEx(this);
    e->setObjectName(nome);
    e->SetExibirHora(true);
    e->SetBotaoAgora(true);
    e->SetBotaoHoje(true);
    e->SetHojeSeInvalida(true);
    filtros->addWidget(e);
    connect(e, &TDateEditEx::editingFinished, this, [this] { Proteger([this] { rgSituacaoClick(); }); });
    return e;
  };
  edtDataInicial = data(QStringLiteral("edtDataInicial"));
  filtros->addWidget(new QLabel(QStringLiteral(" a "), this));
  edtDataFinal = data(QStringLiteral("edtDataFinal"));
  // The period's end is the end of a day, as at opening.
  edtDataFinal->SetHoraHoje(QTime(23, 59, 59));
  filtros->addWidget(new QLabel(QStringLiteral("Garçom"), this));
  edtPessoas = new TEditEx(this);
  edtPessoas->setObjectName(QStringLiteral("edtPessoas"));
  edtPessoas->setReadOnly(true);
  // Code 0 stands for all waiters: Filtrar reads the code back from this text and adds no waiter
  // condition for it. The brackets are part of the format and must be kept.
  edtPessoas->setText(QStringLiteral("[0] TODOS"));
  // The date boxes keep their whole width: the waiter's box still shows its code and a name.
  edtPessoas->setMinimumWidth(edtPessoas->fontMetrics().horizontalAdvance(QStringLiteral("[000] TODOS")) + 12);
  filtros->addWidget(edtPessoas, 1);
  BitBtn1 = new QPushButton(QStringLiteral(". . ."), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  BitBtn1->setFixedWidth(BitBtn1->fontMetrics().horizontalAdvance(BitBtn1->text()) + 20);
  filtros->addWidget(BitBtn1);
  rgSituacao = new TRadioGroupEx(this);
  rgSituacao->setObjectName(QStringLiteral("rgSituacao"));
  rgSituacao->setTitle(QStringLiteral("Situação"));
  rgSituacao->AddItem(QStringLiteral("Todos"));
  rgSituacao->AddItem(QStringLiteral("Não Lidos"));
  rgSituacao->AddItem(QStringLiteral("Lidos"));
  rgSituacao->SetColunas(3);
  // No option is chosen at opening, so Filtrar applies no period and no status. This is set before
  // Change is connected below, so it cannot start a query while the dialog is still being built.
  rgSituacao->SetItemIndex(-1);
  filtros->addWidget(rgSituacao);
  layout->addLayout(filtros);

  DBGridEx1 = new TDBGridEx(this);
  DBGridEx1->setObjectName(QStringLiteral("DBGridEx1"));
  DBGridEx1->setItemDelegate(new TDelegadoMensagemCaixa(DBGridEx1));
  layout->addWidget(DBGridEx1, 2);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch(1);
  BtnAdd = new QPushButton(QStringLiteral("Adicionar"), this);
  BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  for (QPushButton *b : {BtnAdd, btnSair}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  layout->addLayout(botoes);

  connect(BtnAdd, &QPushButton::clicked, this, [this] { Proteger([this] { BtnAddClick(); }); });
  connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn1Click(); }); });
  connect(rgSituacao, &TRadioGroupEx::Change, this, [this] { Proteger([this] { rgSituacaoClick(); }); });

  // The list's columns: labels, and the two computed ones.
  if (fLista->Active())
    fLista->Close();
  // The query may already have these fields from an earlier opening of the dialog, and they must
  // not be added twice. They are added as a pair, so testing for one is enough.
  if (!fLista->FieldDefNames().contains(QStringLiteral("situacao"), Qt::CaseInsensitive)) {
    fLista->AddField(QStringLiteral("Situacao"), QMetaType::QString, TFieldKind::fkCalculated);
    fLista->AddField(QStringLiteral("Mensagem"), QMetaType::QString, TFieldKind::fkCalculated);
  }
  fLista->OnCalcFields = CalcMensagemCaixa;
  fLista->SetFieldDefLabel(QStringLiteral("idMensagemCaixa"), QStringLiteral("ID"));
  fLista->SetFieldDefLabel(QStringLiteral("status"), QStringLiteral("Status"));
  fLista->SetFieldDefLabel(QStringLiteral("dtLancamento"), QStringLiteral("Dt. Lançamento"));
  fLista->SetFieldDefLabel(QStringLiteral("Situacao"), QStringLiteral("Situação"));
  fLista->SetFieldDefLabel(QStringLiteral("dtLeitura"), QStringLiteral("Dt. Leitura"));
  fLista->SetFieldDefLabel(QStringLiteral("idOperador"), QStringLiteral("Cód. Garçom"));
  fLista->SetFieldDefLabel(QStringLiteral("Operador"), QStringLiteral("Garçom"));
  fLista->SetFieldDefLabel(QStringLiteral("Mensagem"), QStringLiteral("Mensagem"));
  fLista->SetFieldDefWidth(QStringLiteral("Mensagem"), 100);
  fLista->SetFieldDefLabel(QStringLiteral("idCriador"), QStringLiteral("Id. Criador"));
  fLista->SetFieldDefVisible(QStringLiteral("obs"), false);
  DBGridEx1->SetDataSet(fLista);
}

TfrmMensagemCaixa::~TfrmMensagemCaixa() = default;

void TfrmMensagemCaixa::Proteger(const std::function<void()> &acao)
{
  // Declared before the try, so the guard runs last, on success and on failure alike, after the
  // error message has been closed.
  const auto encerrar = qScopeGuard([] {
    if (TDM1 *dm = TDM1::Instancia())
      EncerrarLeitura(dm->FDConnection());
  });
  try {
    acao();
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    try {
      GravarLogErro(msg);
    } catch (...) {
      // The message below still tells the operator.
    }
    MensagemDoLog(msg, windowTitle(), MB_ICONERROR);
  }
}

void TfrmMensagemCaixa::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  if (!fMostrada) {
    // Set before FormShow runs, so a failure there or a later show does not load the lists and
    // reset the period again.
    fMostrada = true;
    Proteger([this] { FormShow(); });
  }
}

void TfrmMensagemCaixa::FormShow()
{
  clbGarcons->SetItems(GetListaCodigoTexto(fLista->Connection(), SqlGarconsMensagem(), QStringLiteral("idOperador"),
                                           QStringLiteral("login")));
  memMensagem->clear();
  const QDate hoje = vz::Today();
  // The period is the whole current month. Its last day comes from the first day of the next month
  // minus one: in February of a leap year, 1 March gives 29 February. The last second of that day
  // keeps its messages inside BETWEEN.
  const QDate inicio(hoje.year(), hoje.month(), 1);
  edtDataInicial->SetDate(QDateTime(inicio, QTime(0, 0)));
  edtDataFinal->SetDate(QDateTime(inicio.addMonths(1).addDays(-1), QTime(23, 59, 59)));
  Filtrar();
}

// The list starts with "1 = 1" so that each further condition can begin with AND. Code 7 with
// "Lidos" gives: 1 = 1 AND m.idOperador = :idGarcom AND m.status = 'F' AND m.dtLeitura BETWEEN
// :dtInicio AND :dtFim.
void TfrmMensagemCaixa::Filtrar()
{
  // Values bound, never pasted into the statement.
  QStringList condicoes{QStringLiteral("1 = 1")};
  const QString codigo = GetCodigo(edtPessoas->text());
  if (codigo != QLatin1String("0")) {
    condicoes << QStringLiteral("AND m.idOperador = :idGarcom");
    fLista->SetParam(QStringLiteral("idGarcom"), codigo.toInt());
  }
  // Read messages are matched by the date of reading, the other two options by the date of
  // sending. With no option chosen the dates do not limit the list.
  switch (rgSituacao->ItemIndex()) {
  case 0:
    condicoes << QStringLiteral("AND m.dtLancamento BETWEEN :dtInicio AND :dtFim");
    break;
  case 1:
    condicoes << QStringLiteral("AND m.status = 'A'") << QStringLiteral("AND m.dtLancamento BETWEEN :dtInicio AND :dtFim");
    break;
  case 2:
    condicoes << QStringLiteral("AND m.status = 'F'") << QStringLiteral("AND m.dtLeitura BETWEEN :dtInicio AND :dtFim");
    break;
  default:
    break;
  }
  fLista->SetParam(QStringLiteral("dtInicio"), edtDataInicial->Date());
  fLista->SetParam(QStringLiteral("dtFim"), edtDataFinal->Date());
  QStringList linhas = fLista->SQLLines();
  SQLAddWhere(linhas, condicoes.join(u' '));
  fLista->SetSQLLines(linhas);
  fLista->Open();
}

void TfrmMensagemCaixa::rgSituacaoClick() { Filtrar(); }

void TfrmMensagemCaixa::BitBtn1Click()
{
  // The guard filters again on every way out, whether the choice was accepted, cancelled or ended
  // by an exception. It is declared before the picker, so the picker is already destroyed when it
  // runs.
  const auto filtrar = qScopeGuard([this] { Filtrar(); });
  TlstAuxiliar lista(this, fLista->Connection());
  lista.setWindowTitle(QStringLiteral("Lista Auxiliar de Garçons"));
  // The added row with ID 0 lets the operator go back to all waiters, as its code is the one
  // Filtrar treats as no condition. The waiters are limited as in SqlGarconsMensagem, and the two
  // should stay in step.
  lista.zrqAuxiliar->SetSQL(QStringLiteral(
      "SELECT * FROM (SELECT 0 AS ID, 'Todos' AS Operador UNION ALL"
      " SELECT idOperador AS ID, nomeExibicao AS Operador FROM acesso_operadores WHERE tipo = 'U' AND status = 0) g"
      " WHERE (g.ID LIKE %% OR g.Operador LIKE %%) ORDER BY g.ID"));
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    edtPessoas->setText(QStringLiteral("[") + lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsString() +
                        QStringLiteral("] ") + lista.zrqAuxiliar->FieldByName(QStringLiteral("Operador")).AsString());
}

void TfrmMensagemCaixa::BtnAddClick()
{
  if (memMensagem->toPlainText().isEmpty()) {
    Mensagem(QStringLiteral("Informe a mensagem."), windowTitle(), MB_ICONERROR);
    return;
  }
  // Each item's text begins with the waiter's code, which GetCodigo extracts. Both checks return
  // before the transaction begins, so an incomplete form writes nothing.
  QList<int> garcons;
  for (int i = 0; i < clbGarcons->count(); ++i)
    if (clbGarcons->Checked(i))
      garcons << GetCodigo(clbGarcons->item(i)->text()).toInt();
  if (garcons.isEmpty()) {
    Mensagem(QStringLiteral("Selecione pelo menos um garçom."), windowTitle(), MB_ICONERROR);
    return;
  }
  // Every row of the message or none: one unit of work, committed at its end.
  const QDateTime agora = vz::Now();
  // The time is taken once, before the loop, so all the rows of one message carry the same
  // dtLancamento.
  const int criador = IdOperadorLogado.trimmed().toInt();
  {
    // The inner block ends the transaction before the success message, so it is not held open
    // while the operator reads it.
    TTransacao t(fLista->Connection());
    try {
      // Append needs an open dataset, and the list may be closed, for example after an earlier
      // failed attempt.
      if (!fLista->Active())
        fLista->Open();
      for (int garcom : std::as_const(garcons)) {
        fLista->Append();
        fLista->FieldByName(QStringLiteral("idCriador")).SetValue(criador);
        fLista->FieldByName(QStringLiteral("idOperador")).SetValue(garcom);
        fLista->FieldByName(QStringLiteral("obs")).SetValue(memMensagem->toPlainText());
        fLista->FieldByName(QStringLiteral("dtLancamento")).SetValue(agora);
        fLista->Post();
      }
      t.commit();
    } catch (...) {
      // The rows already posted were undone with the unit: the list must not show them.
      if (fLista->State() == TDataSetState::dsInsert || fLista->State() == TDataSetState::dsEdit)
        fLista->Cancel();
      fLista->Close();
      // Proteger, around the click, logs and shows the error. The typed text and the checked
      // waiters are untouched, so the operator can try again.
      throw;
    }
  }
  Mensagem(QStringLiteral("Mensagem adicionada com sucesso."), windowTitle(), MB_ICONINFORMATION);
  // The list is read again under the current filter, so the new rows appear only if they meet it.
  Filtrar();
}

void TfrmMensagemCaixa::btnSairClick() { close(); }

// Accepting, rejecting and closing the visible dialog all pass through here, which makes it the
// one place to undo the filter. It is done before the base call, while the dialog is still open.
void TfrmMensagemCaixa::done(int r)
{
  // Closing leaves the list query without this screen's filter (not reopened).
  QStringList linhas = fLista->SQLLines();
  SQLRemoveWhere(linhas);
  fLista->SetSQLLines(linhas);
  QDialog::done(r);
}
