/*
 * Lays out a master-detail screen: a header with the record number, the item grid, and a bar with
 * the item buttons on the left and Cancelar and Salvar on the right. Only Cancelar has a handler
 * from the constructor; the descendants assign the others, those of Imprimir and Buscar before
 * FormCreate, which hides these two when they have none. FormKeyDown maps keys to the same buttons
 * and calls Click only on an active one.
 */
#include "foundation/screens/UbaseMestreDetalhe.h"

#include "foundation/screens/ImpressaoGrade.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kClasseBaseMD = QStringLiteral("TbaseMestreDetalhe.");

} // namespace

TbaseMestreDetalhe::TbaseMestreDetalhe(QWidget *parent) : TFormTela(parent)
{
  auto *layout = new QVBoxLayout(this);
  lgCabecalho = new QWidget(this);
  lgCabecalho->setObjectName(QStringLiteral("lgCabecalho"));
  lytCabecalho = new QFormLayout(lgCabecalho);
  edtNumReg = new TEditEx(lgCabecalho);
  edtNumReg->setObjectName(QStringLiteral("edtNumReg"));
  edtNumReg->SetReadOnlyEx(true);
  edtNumReg->SetColorReadOnly(TEditEx::CorSomenteLeituraPadrao());
  // Neither Tab nor a mouse click stops on the record number, so the focus goes straight to
  // controls that can be edited.
  edtNumReg->setFocusPolicy(Qt::NoFocus);
  lytCabecalho->addRow(QStringLiteral("Registro"), edtNumReg);
  layout->addWidget(lgCabecalho);
  auto *itens = new QLabel(QStringLiteral("Itens"), this);
  itens->setObjectName(QStringLiteral("lblItens"));
  layout->addWidget(itens);
  cxGrid1 = new TDBGridEx(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  layout->addWidget(cxGrid1, 1);
  lcBotoes = new QWidget(this);
  lcBotoes->setObjectName(QStringLiteral("lcBotoes"));
  auto *botoes = new QHBoxLayout(lcBotoes);
  botoes->setContentsMargins(0, 0, 0, 0);
  BtnAdd = new TBotaoTela(QStringLiteral("BtnAdd"), QStringLiteral("Adicionar"), QString(), lcBotoes);
  BtnEdit = new TBotaoTela(QStringLiteral("BtnEdit"), QStringLiteral("Editar"), QString(), lcBotoes);
  BtnDelete = new TBotaoTela(QStringLiteral("BtnDelete"), QStringLiteral("Apagar"), QString(), lcBotoes);
  BtnPrint = new TBotaoTela(QStringLiteral("BtnPrint"), QStringLiteral("Imprimir"), QString(), lcBotoes);
  BtnLocalizar = new TBotaoTela(QStringLiteral("BtnLocalizar"), QStringLiteral("Buscar"), QStringLiteral("Localizar"), lcBotoes);
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"), lcBotoes);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Salvar"), QStringLiteral("Salvar e Sair"), lcBotoes);
  for (TBotaoTela *b : {BtnAdd, BtnEdit, BtnDelete, BtnPrint, BtnLocalizar}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  // The stretch between the two loops is what separates the item buttons from Cancelar and Salvar;
  // the order inside each list is the order on screen.
  botoes->addStretch();
  for (TBotaoTela *b : {BtnCancel, BtnOk}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addWidget(lcBotoes);
  BtnCancel->SetOnClick([this] { close(); });
  connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { BtnEdit->Click(); }); });
}

void TbaseMestreDetalhe::FormCreate()
{
  // Adicionar, Editar and Apagar are not tested here: they stay in the bar even without a handler,
  // unlike in TbaseLista.
  BtnPrint->setVisible(BtnPrint->TemOnClick());
  BtnLocalizar->setVisible(BtnLocalizar->TemOnClick());
}

bool TbaseMestreDetalhe::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  try {
    // A focused memo keeps every key, so Escape typed there does not cancel the screen.
    if (qobject_cast<TDBMemoEx *>(foco))
      return false;
    TBotaoTela *b = nullptr;
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Inside a text editor Enter belongs to the editor.
      if (!NaoEhTipoControle(foco, gcEditorTexto))
        return false;
      b = BtnOk;
      break;
    case Qt::Key_Escape: b = BtnCancel; break;
    case Qt::Key_Insert: b = BtnAdd; break;
    case Qt::Key_Delete: b = BtnDelete; break;
    case Qt::Key_F2: b = BtnEdit; break;
    case Qt::Key_F3: b = BtnLocalizar; break;
    default: return false;
    }
    // The key counts as handled only if its button is active: F3 with an inactive BtnLocalizar
    // returns false and remains available to others.
    if (!b->Ativo())
      return false;
    b->Click();
    return true;
  } catch (const std::exception &e) {
    // The exception is passed on under the name "TbaseMestreDetalhe.FormKeyDown". Nothing is
    // returned after it, so Repassar has to leave by an exception.
    Repassar(kClasseBaseMD + QStringLiteral("FormKeyDown"), e);
  }
}
