/*
 * Lists the supplies and withdrawals of one cash box in a period and leaves the data of the chosen
 * one in public fields for the caller. The first show reads the two account codes, sets the period
 * and loads the grid; from then on a change in a filter runs the query again. OK works out the
 * direction of the movement and the two boxes involved, fills the fields and accepts. The fields
 * are complete only when the dialog was accepted, because a row without its second box is refused
 * after some of them have been written.
 */
#include "payments/cash/screens/UfrmReimprimirSuprimentoSangria.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/LogErro.h"
#include "payments/cash/SqlCaixa.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmReimprimirSuprimentoSangria::TfrmReimprimirSuprimentoSangria(const QSqlDatabase &conector, int caixaEstacao,
                                                                 QWidget *parent)
    : QDialog(parent), fConector(conector), fCaixaEstacao(caixaEstacao)
{
  setObjectName(u"frmReimprimirSuprimentoSangria"_s);
  setWindowTitle(u"Reimpressão de Suprimento/Sangria"_s);
  // The dialog owns the dataset through its parent, and the grid reads it directly, so each reload
  // shows without copying rows.
  qryLivro = new TDataSet(fConector, this);
  grdLivro = new QTableView(this);
  grdLivro->setObjectName(u"grdLivro"_s);
  grdLivro->setModel(qryLivro);
  grdLivro->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdLivro->setSelectionMode(QAbstractItemView::SingleSelection);
  grdLivro->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdLivro->verticalHeader()->hide();
  edtInicio = new QDateTimeEdit(this);
  edtInicio->setObjectName(u"edtInicio"_s);
  edtInicio->setDisplayFormat(u"dd/MM/yyyy HH:mm:ss"_s);
  edtFim = new QDateTimeEdit(this);
  edtFim->setObjectName(u"edtFim"_s);
  edtFim->setDisplayFormat(u"dd/MM/yyyy HH:mm:ss"_s);
  cbTipoOperacao = new QComboBox(this);
  cbTipoOperacao->setObjectName(u"cbTipoOperacao"_s);
  // The order matters: Atualizar() tests the positions, 1 for supplies and 2 for withdrawals, and
  // SetTipoOperacao() takes the same numbers.
  cbTipoOperacao->addItems({u"Todos"_s, u"Suprimento"_s, u"Sangria"_s});
  auto *ok = new QPushButton(u"OK"_s, this);
  ok->setObjectName(u"BtnOk"_s);
  ok->setDefault(true);
  auto *cancelar = new QPushButton(u"Cancelar"_s, this);
  cancelar->setObjectName(u"BtnCancelar"_s);
  // Keeps Enter on OK even when this button has the focus.
  cancelar->setAutoDefault(false);
  auto *filtro = new QHBoxLayout;
  filtro->addWidget(new QLabel(u"Período de:"_s, this));
  filtro->addWidget(edtInicio);
  filtro->addWidget(new QLabel(u" a "_s, this));
  filtro->addWidget(edtFim);
  filtro->addWidget(new QLabel(u"Tipo Operação"_s, this));
  filtro->addWidget(cbTipoOperacao);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  auto *l = new QVBoxLayout(this);
  l->addLayout(filtro);
  l->addWidget(grdLivro);
  l->addLayout(botoes);
  resize(820, 420);
  connect(ok, &QPushButton::clicked, this, &TfrmReimprimirSuprimentoSangria::BtnOkClick);
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Shared by the three filter widgets. Until fPronto is set it does nothing, since the account
  // codes aren't loaded and the widgets are still being given their starting values.
  auto atualizar = [this] {
    if (!fPronto)
      return;
    try {
      Atualizar();
    } catch (const std::exception &e) {
      GravarLogErro(ExceptionMessage(e), false);
      MensagemDoLog(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    }
  };
  connect(edtInicio, &QDateTimeEdit::dateTimeChanged, this, atualizar);
  connect(edtFim, &QDateTimeEdit::dateTimeChanged, this, atualizar);
  connect(cbTipoOperacao, &QComboBox::currentIndexChanged, this, atualizar);
}

void TfrmReimprimirSuprimentoSangria::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // Later shows keep the filters and the list as the operator left them.
  if (fPronto)
    return;
  const QDate hoje = vz::Today();
  // Both codes must be known before the first query, which binds them as parameters.
  sCodCaixaSangria = caixa::ConfigInfoGeral(fConector, u"codContasCaixaSangria"_s);
  sCodCaixaSuprimento = caixa::ConfigInfoGeral(fConector, u"codContasCaixaSuprimento"_s);
  // The period runs from the first of the current month at 00:00:00 to the end of today: on the
  // 17th of March it is 01/03 00:00:00 to 17/03 23:59:59.
  edtInicio->setDateTime(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  edtFim->setDateTime(QDateTime(hoje, QTime(23, 59, 59)));
  cbTipoOperacao->setCurrentIndex(0);
  // Set after the filters, so their change signals didn't each run a query; the direct call below
  // makes the single first load.
  fPronto = true;
  Atualizar();
}

// Takes effect after the first show, which sets its own period over any earlier one. Once shown,
// each end that really changes reloads the grid, so a call can run the query twice.
void TfrmReimprimirSuprimentoSangria::SetPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
  edtInicio->setDateTime(inicio);
  edtFim->setDateTime(fim);
}

// The reload comes from the combo's change signal, so passing the current position does nothing.
void TfrmReimprimirSuprimentoSangria::SetTipoOperacao(int indice) { cbTipoOperacao->setCurrentIndex(indice); }

void TfrmReimprimirSuprimentoSangria::Atualizar()
{
  QString contas = u"l.codContasCaixa IN (:c1, :c2)"_s;
  QString c1 = sCodCaixaSuprimento, c2 = sCodCaixaSangria;
  if (cbTipoOperacao->currentIndex() == 1)
    c2 = c1;
  else if (cbTipoOperacao->currentIndex() == 2)
    c1 = c2;
  qryLivro->Close();
  // BETWEEN includes both ends, hence the 23:59:59 of the default period. In this table idCaixa is
  // the box, while caixa holds the operator's id, as the join shows. The inner joins leave out
  // entries without a matching payment type or operator, and idLivroCaixa settles the order of
  // entries with the same time.
  qryLivro->SetSQL(u"SELECT l.dtLancamento, l.historico, l.tipo, l.idCaixa, l.valor, l.caixa, a.nomeExibicao, "
                   "t.descricao FROM livro_caixa l INNER JOIN tipo_pg t ON t.codTipoPg = l.codTipoPg "
                   "INNER JOIN acesso_operadores a ON a.idOperador = l.caixa "
                   "WHERE l.idCaixa = :caixa AND l.dtLancamento BETWEEN :inicio AND :fim AND "_s
                   + contas + u" ORDER BY l.dtLancamento, l.idLivroCaixa"_s);
  qryLivro->SetParam(u"caixa"_s, fCaixaEstacao);
  qryLivro->SetParam(u"inicio"_s, caixa::DataHoraBind(edtInicio->dateTime()));
  qryLivro->SetParam(u"fim"_s, caixa::DataHoraBind(edtFim->dateTime()));
  qryLivro->SetParam(u"c1"_s, c1);
  qryLivro->SetParam(u"c2"_s, c2);
  qryLivro->Open();
  const struct
  {
    const char16_t *campo, *rotulo;
  } rotulos[] = {{u"dtLancamento", u"Dt. Lancamento"}, {u"valor", u"Valor"}, {u"caixa", u"Id. Operador"},
                 {u"nomeExibicao", u"Operador"}, {u"descricao", u"Forma"}};
  for (const auto &r : rotulos)
    qryLivro->FieldByName(QString::fromUtf16(r.campo)).SetDisplayLabel(QString::fromUtf16(r.rotulo));
  // A row is selected from the start, so OK has a current one without a click.
  if (!qryLivro->IsEmpty())
    grdLivro->selectRow(0);
}

void TfrmReimprimirSuprimentoSangria::BtnOkClick()
{
  if (qryLivro->IsEmpty()) {
    Mensagem(u"Não há Suprimento/Sangria para Reimpressão."_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // Grid rows count from 0 and records from 1, so row 0 is record 1. With no current cell the
  // dataset's own record is used.
  if (grdLivro->currentIndex().isValid())
    qryLivro->SetRecNo(grdLivro->currentIndex().row() + 1);
  const int idCaixa = qryLivro->FieldByName(u"idCaixa"_s).AsString().toInt();
  // The other box is the number between the brackets of the history; older texts have none.
  const int outro = GetCodigo(qryLivro->FieldByName(u"historico"_s).AsString()).trimmed().toInt();
  // The entry belongs to idCaixa, and its type gives the direction. With idCaixa 3 and "[7]" in
  // the history, a "C" is a supply from box 7 to box 3; any other type is a withdrawal from box 3
  // to box 7.
  if (qryLivro->FieldByName(u"tipo"_s).AsString() != u"C"_s) {
    fTipo = ssSangria;
    fCaixaOrigem = idCaixa;
    fCaixaDestino = outro;
    // Zero stands for a history without a usable number. The dialog then stays open, so the
    // operator can pick another row.
    if (outro == 0) {
      Mensagem(u"Caixa de destino não encontrado."_s, windowTitle(), MB_ICONINFORMATION);
      return;
    }
  } else {
    fTipo = ssSuprimento;
    fCaixaOrigem = outro;
    fCaixaDestino = idCaixa;
    if (outro == 0) {
      Mensagem(u"Caixa de origem não encontrado."_s, windowTitle(), MB_ICONINFORMATION);
      return;
    }
  }
  // From here both boxes are known, and the rest is copied from the same record. The operator
  // comes from the column caixa, not idCaixa.
  fData = qryLivro->FieldByName(u"dtLancamento"_s).Value().toDateTime();
  fValor = caixa::LerValor(qryLivro->FieldByName(u"valor"_s).Value());
  fOperador = qryLivro->FieldByName(u"caixa"_s).AsString().toInt();
  fLogin = qryLivro->FieldByName(u"nomeExibicao"_s).AsString();
  fDescricaoPG = qryLivro->FieldByName(u"descricao"_s).AsString();
  accept();
}
