#include "operations/screens/TelaLinhasEstoque.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "operations/screens/UfrmAjusteItem.h"
#include "operations/screens/UrptRomaneio.h"
#include "platform/db/DataSet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

TfrmLinhasEstoque::TfrmLinhasEstoque(QWidget *parent) : TFormTela(parent)
{
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  lblOperador = new QLabel(this);
  lblOperador->setObjectName(QStringLiteral("lblOperador"));
  lblData = new QLabel(this);
  lblData->setObjectName(QStringLiteral("lblData"));
  topo->addWidget(new QLabel(QStringLiteral("Operador"), this));
  topo->addWidget(lblOperador, 1);
  topo->addWidget(new QLabel(QStringLiteral("Data"), this));
  topo->addWidget(lblData);
  layout->addLayout(topo);
  cdsItens = new TDataSet(this);
  cdsItens->setObjectName(QStringLiteral("cdsItens"));
  cxGrid1 = new TDBGridEx(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(cxGrid1, 1);
  auto *botoes = new QHBoxLayout;
  BtnAdd = new TBotaoTela(QStringLiteral("BtnAdd"), QStringLiteral("Adicionar"), QStringLiteral("Adicionar (+)"), this);
  BtnEdit = new TBotaoTela(QStringLiteral("BtnEdit"), QStringLiteral("Editar"), QStringLiteral("Editar (F2)"), this);
  BtnDelete = new TBotaoTela(QStringLiteral("BtnDelete"), QStringLiteral("Apagar"), QStringLiteral("Apagar (Del)"), this);
  BtnPrint = new TBotaoTela(QStringLiteral("BtnPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), this);
  BtnLocalizar = new TBotaoTela(QStringLiteral("BtnLocalizar"), QStringLiteral("Buscar"), QStringLiteral("Buscar"), this);
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar (Esc)"), this);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Salvar"), QStringLiteral("Salvar (Enter)"), this);
  for (TBotaoTela *b : {BtnAdd, BtnEdit, BtnDelete, BtnPrint, BtnLocalizar})
    botoes->addWidget(b);
  // Shown as on the other document screens, with nothing to do here.
  BtnPrint->setEnabled(false);
  BtnLocalizar->setEnabled(false);
  botoes->addStretch();
  botoes->addWidget(BtnCancel);
  botoes->addWidget(BtnOk);
  layout->addLayout(botoes);
  for (TBotaoTela *b : {BtnAdd, BtnEdit, BtnDelete, BtnPrint, BtnLocalizar, BtnCancel, BtnOk})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  BtnAdd->SetOnClick([this] { BtnAddClick(); });
  BtnEdit->SetOnClick([this] { BtnEditClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteClick(); });
  BtnCancel->SetOnClick([this] { BtnCancelClick(); });
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { BtnEdit->Click(); }); });
}

void TfrmLinhasEstoque::FormCreate()
{
  lblOperador->setText(u'[' + IdOperadorLogado + QStringLiteral("] ") + NomeOperadorLogado);
  lblData->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(vz::Today(), QLocale::ShortFormat));
  DefinirCampos(*cdsItens);
  AtualizarGrade(-1);
}

void TfrmLinhasEstoque::AtualizarGrade(int atual)
{
  cdsItens->Close();
  cdsItens->CreateDataSet();
  cdsItens->Open();
  for (const TLinhaAjuste &l : std::as_const(Linhas)) {
    cdsItens->Append();
    MostrarLinha(*cdsItens, l);
    cdsItens->Post();
  }
  cxGrid1->SetDataSet(cdsItens);
  if (atual >= 0 && atual < Linhas.size())
    cdsItens->SetRecNo(atual + 1);
}

int TfrmLinhasEstoque::LinhaAtual() const
{
  return Linhas.isEmpty() ? -1 : qBound(0, cdsItens->RecNo() - 1, int(Linhas.size()) - 1);
}

void TfrmLinhasEstoque::BtnAddClick()
{
  TfrmAjusteItem d(this);
  if (d.Execute(Tipo()) != QDialog::Accepted)
    return;
  Linhas << d.Linha();
  AtualizarGrade(int(Linhas.size()) - 1);
}

void TfrmLinhasEstoque::BtnEditClick()
{
  const int i = LinhaAtual();
  if (i < 0)
    return;
  TfrmAjusteItem d(this);
  CarregarDialogo(d, Linhas.at(i));
  if (d.Execute(Tipo()) != QDialog::Accepted)
    return;
  Linhas[i] = d.Linha();
  AtualizarGrade(i);
}

void TfrmLinhasEstoque::BtnDeleteClick()
{
  const int i = LinhaAtual();
  if (i < 0)
    return;
  if (Mensagem(QStringLiteral("Deseja excluir o registro atual?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  Linhas.removeAt(i);
  AtualizarGrade(qMin(i, int(Linhas.size()) - 1));
}

void TfrmLinhasEstoque::BtnCancelClick()
{
  if (!Linhas.isEmpty() &&
      Mensagem(QStringLiteral("Deseja sair sem salvar as alterações?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  close();
}

void TfrmLinhasEstoque::BtnOkClick()
{
  if (Mensagem(QStringLiteral("Deseja aplicar os ajustes?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The movements are committed before any packing list is shown: no preview holds their rows,
  // and a preview that fails leaves the saved document as it is.
  const QList<TMovimentoGravado> gravados = Gravar(*TDM1::Instancia());
  close();
  for (const TMovimentoGravado &m : gravados) {
    try {
      MostrarRomaneio(m.id, m.modoMov);
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), QStringLiteral("Romaneio"), MB_ICONERROR);
    }
  }
}

bool TfrmLinhasEstoque::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  switch (tecla->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    BtnOk->Click();
    return true;
  case Qt::Key_Escape:
    BtnCancel->Click();
    return true;
  case Qt::Key_Delete:
    BtnDelete->Click();
    return true;
  case Qt::Key_F2:
    BtnEdit->Click();
    return true;
  case Qt::Key_Plus:
    if (tecla->modifiers() & Qt::KeypadModifier) {
      BtnAdd->Click();
      return true;
    }
    return false;
  default:
    return false;
  }
}
