#include "payments/pix/screens/UfrmPix.h"

#include "foundation/DM1.h"
#include "payments/pix/Pix.h"
#include "data/DtoFormaPgto.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int kLargura = 584;
constexpr int kAltura = 533;

QFont FontePix(int pixels)
{
  QFont f;
  f.setBold(true);
  f.setPixelSize(pixels);
  return f;
}

} // namespace

TfrmPix::TfrmPix(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("frmPix"));
  setWindowTitle(QStringLiteral("Pagamento PIX"));
  setFixedSize(kLargura, kAltura);
  setStyleSheet(QStringLiteral("TfrmPix { background: white; border: 1px solid gray; }"));

  auto *lay = new QVBoxLayout(this);
  lblAviso = new QLabel(QStringLiteral("AVISO"), this);
  lblAviso->setObjectName(QStringLiteral("lblAviso"));
  lblAviso->setFont(FontePix(30));
  lblAviso->setAlignment(Qt::AlignCenter);
  lblAviso->setWordWrap(true);
  lay->addWidget(lblAviso);

  qrCode = new QLabel(this);
  qrCode->setObjectName(QStringLiteral("qrCode"));
  qrCode->setFixedSize(404, 404);
  qrCode->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  qrCode->setLineWidth(2);
  qrCode->setAlignment(Qt::AlignCenter);
  qrCode->setFocusPolicy(Qt::StrongFocus);
  lay->addWidget(qrCode, 0, Qt::AlignHCenter);

  pnlAtalhos = new QWidget(this);
  pnlAtalhos->setObjectName(QStringLiteral("pnlAtalhos"));
  // One under the other: side by side they are wider than the window.
  auto *la = new QVBoxLayout(pnlAtalhos);
  la->setContentsMargins(0, 0, 0, 0);
  for (const QString &t : {QStringLiteral("ENTER - CONFIRMA PAGAMENTO"), QStringLiteral("ESC - CANCELA PAGAMENTO")})
  {
    auto *l = new QLabel(t, pnlAtalhos);
    l->setFont(FontePix(19));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    la->addWidget(l);
  }
  pnlAtalhos->hide();
  lay->addWidget(pnlAtalhos);
}

void TfrmPix::Preparar(const vendas::TFormaPgtoDto &FormaPgto, const QSqlDatabase &conector)
{
  TipoPg = &FormaPgto;
  pago = false;
  if (FormaPgto.TipoPix() == QLatin1String("E"))
    lblAviso->setText(QStringLiteral("Aguardando confirmação do operador..."));
  // Enter and Esc end the dynamic window too, so its shortcuts are shown as well.
  pnlAtalhos->show();
  const pix::TPix p(FormaPgto, conector);
  QPixmap img;
  img.loadFromData(p.GerarQrCode(), "BMP");
  qrCode->setPixmap(img);
}

void TfrmPix::showEvent(QShowEvent *e)
{
  // As wide as designed; as tall as its texts need, wrapped to that width.
  setFixedHeight(std::max(kAltura, layout()->totalHeightForWidth(kLargura)));
  QDialog::showEvent(e);
  if (QWidget *principal = QApplication::activeWindow(); principal && principal != this)
    move(principal->geometry().center() - rect().center());
  qrCode->setFocus();
}

void TfrmPix::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
  {
    pago = true;
    accept();
    return;
  }
  if (e->key() == Qt::Key_Escape)
  {
    pago = false;
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TfrmPix::Execute(const vendas::TFormaPgtoDto &FormaPgto, const QSqlDatabase &conector)
{
  TfrmPix f(QApplication::activeWindow());
  f.Preparar(FormaPgto, conector);
  f.exec();
  return f.Pago();
}

bool TfrmPix::Execute(const vendas::TFormaPgtoDto &FormaPgto)
{
  return Execute(FormaPgto, TDM1::Instancia()->FDConnection());
}
