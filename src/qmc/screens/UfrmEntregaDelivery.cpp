/*
 * Lets the user search for a deliverer and closes with OK only once one has been chosen. Enter in
 * the field and the ". . ." button both run btnGarcomClick, which stores the found person's id in
 * fID. Typing in the field sets fID back to 0, and BtnOkClick refuses to accept while it is not
 * positive. A caller must therefore read fID only after the dialog was accepted.
 */
#include "qmc/screens/UfrmEntregaDelivery.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "qmc/screens/CampoEntregador.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaptionEntregaDelivery = QStringLiteral("Entregar");

// A valid connection from the caller wins; otherwise the data module's is used. With neither, the
// result is an invalid QSqlDatabase rather than a null access.
QSqlDatabase ConexaoEntregaDelivery(const QSqlDatabase &dada)
{
  if (dada.isValid())
    return dada;
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

} // namespace

TfrmEntregaDelivery::TfrmEntregaDelivery(QWidget *parent, const QSqlDatabase &conexao) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmEntregaDelivery"));
  setWindowTitle(kCaptionEntregaDelivery);
  setModal(true);
  auto *rotulo = new QLabel(QStringLiteral("Entregador:"), this);
  edtGarcom = new TCampoEntregador(ConexaoEntregaDelivery(conexao), this);
  edtGarcom->setMinimumWidth(260);
  rotulo->setBuddy(edtGarcom);
  btnGarcom = new QPushButton(QStringLiteral(". . ."), this);
  btnGarcom->setObjectName(QStringLiteral("btnGarcom"));
  // The three buttons give up autoDefault so that QDialog does not pick one of them for Enter;
  // keyPressEvent alone decides what Enter does.
  btnGarcom->setAutoDefault(false);
  btnGarcom->setFixedWidth(32);
  BtnOk = new QPushButton(QStringLiteral("Ok"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setAutoDefault(false);
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setAutoDefault(false);

  auto *campo = new QHBoxLayout;
  campo->addWidget(rotulo);
  campo->addWidget(edtGarcom, 1);
  campo->addWidget(btnGarcom);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  auto *l = new QVBoxLayout(this);
  l->addLayout(campo);
  l->addStretch(1);
  l->addLayout(botoes);
  resize(420, 120);

  connect(edtGarcom, &TCampoEntregador::Confirmado, this, &TfrmEntregaDelivery::btnGarcomClick);
  connect(btnGarcom, &QPushButton::clicked, this, &TfrmEntregaDelivery::btnGarcomClick);
  // A field edited after a choice no longer names the chosen one.
  connect(edtGarcom, &QLineEdit::textEdited, this, [this] { fID = 0; });
  connect(BtnOk, &QPushButton::clicked, this, &TfrmEntregaDelivery::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A search that returns nothing leaves fID as it was, so an earlier choice survives until the text
// is edited. An exception is shown in a box and the dialog stays open.
void TfrmEntregaDelivery::btnGarcomClick()
{
  try {
    if (const auto e = edtGarcom->Buscar())
      fID = e->Id;
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), kCaptionEntregaDelivery, MB_OK | MB_ICONERROR);
  }
}

void TfrmEntregaDelivery::BtnOkClick()
{
  if (fID <= 0) {
    Mensagem(QStringLiteral("Selecione o Entregador."), kCaptionEntregaDelivery, MB_OK | MB_ICONERROR);
    return;
  }
  accept();
}

void TfrmEntregaDelivery::keyPressEvent(QKeyEvent *e)
{
  // Enter presses OK, except in a text field (the deliverer field searches); Esc cancels.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (!qobject_cast<QLineEdit *>(focusWidget()))
      BtnOk->click();
    // Enter ends here even when a text field has the focus, so the base class never acts on it.
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    BtnCancel->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
