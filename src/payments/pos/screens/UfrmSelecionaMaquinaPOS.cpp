#include "payments/pos/screens/UfrmSelecionaMaquinaPOS.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmSelecionaMaquinaPOS::TfrmSelecionaMaquinaPOS(QWidget *parent, const QSqlDatabase &conexao)
    : QDialog(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("frmSelecionaMaquinaPOS"));
  setWindowTitle(QStringLiteral("Maquineta POS"));
  if (!fConexao.isValid())
    if (TDM1 *dm = TDM1::Instancia())
      fConexao = dm->FDConnection();
  auto *lay = new QVBoxLayout(this);
  grdMaquinas = new QTableWidget(0, 7, this);
  grdMaquinas->setObjectName(QStringLiteral("grdMaquinas"));
  grdMaquinas->setHorizontalHeaderLabels({QStringLiteral("idMaquinetaPOS"), QStringLiteral("descricao"),
                                          QStringLiteral("adquirente"), QStringLiteral("serial"),
                                          QStringLiteral("codigoEstabelecimento"), QStringLiteral("ChaveRequisicao"),
                                          QStringLiteral("idFinanceira")});
  grdMaquinas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdMaquinas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdMaquinas->setSelectionMode(QAbstractItemView::SingleSelection);
  grdMaquinas->verticalHeader()->hide();
  lay->addWidget(grdMaquinas);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  for (QPushButton *b : {BtnOk, BtnCancelar})
  {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  lay->addLayout(botoes);
  resize(760, 320);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmSelecionaMaquinaPOS::BtnOkClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(grdMaquinas, &QTableWidget::cellDoubleClicked, this, &TfrmSelecionaMaquinaPOS::BtnOkClick);
}

void TfrmSelecionaMaquinaPOS::Execute()
{
  fMaquinas = pos::CarregarMaquinetas(fConexao);
  fQtde = int(fMaquinas.size());
  grdMaquinas->setRowCount(fQtde);
  for (int i = 0; i < fQtde; ++i)
  {
    const pos::TMaquinetaPOS &m = fMaquinas.at(i);
    const QStringList celulas{QString::number(m.IdMaquinetaPOS), m.Descricao, m.Adquirente, m.Serial,
                              m.CodigoEstabelecimento, m.ChaveRequisicao, QString::number(m.IdFinanceira)};
    for (int c = 0; c < celulas.size(); ++c)
      grdMaquinas->setItem(i, c, new QTableWidgetItem(celulas.at(c)));
  }
  if (fQtde > 0)
    grdMaquinas->selectRow(0);
  if (fQtde == 1)
    Preencher(0);
}

void TfrmSelecionaMaquinaPOS::Preencher(int linha)
{
  const pos::TMaquinetaPOS &m = fMaquinas.at(linha);
  fidMaquineta = m.IdMaquinetaPOS;
  fChaveRequisicao = m.ChaveRequisicao;
  fSerial = m.Serial;
  fCodigoEstabelecimento = m.CodigoEstabelecimento;
  fAdquirente = m.Adquirente;
}

void TfrmSelecionaMaquinaPOS::BtnOkClick()
{
  const int linha = grdMaquinas->currentRow();
  if (fMaquinas.isEmpty() || linha < 0 || linha >= fMaquinas.size())
  {
    Mensagem(pos::kSemMaquinetaPOS, windowTitle(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  Preencher(linha);
  accept();
}

void TfrmSelecionaMaquinaPOS::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
  {
    BtnOkClick();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TfrmSelecionaMaquinaPOS::Escolher(const QSqlDatabase &conexao, pos::TMaquinetaPOS &escolhida, bool *mostrada)
{
  TfrmSelecionaMaquinaPOS f(nullptr, conexao);
  f.Execute();
  if (mostrada)
    *mostrada = f.fQtde != 1;
  if (f.fQtde != 1 && f.exec() != QDialog::Accepted)
    return false;
  if (f.fidMaquineta <= 0)
    return false;
  for (const pos::TMaquinetaPOS &m : f.fMaquinas)
    if (m.IdMaquinetaPOS == f.fidMaquineta)
      escolhida = m;
  return true;
}
