#include "schema/screens/UfrmRestore.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "platform/ui/MDI.h"
#include "platform/ui/UiAux.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

TfrmRestore::TfrmRestore(QWidget *parent) : QWidget(parent), restore(std::make_unique<TRestore>())
{
  setObjectName(QStringLiteral("frmRestore"));
  setWindowTitle(QStringLiteral("Restore"));
  auto *layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto *grade = new QGridLayout;
  grade->setColumnMinimumWidth(1, 320);
  grade->setColumnStretch(1, 1);
  auto *titulo1 = new QLabel(QStringLiteral("Base de Dados:"), this);
  titulo1->setObjectName(QStringLiteral("Label1"));
  auto *titulo2 = new QLabel(QStringLiteral("Último Backup:"), this);
  titulo2->setObjectName(QStringLiteral("Label2"));
  Lbd = new QLabel(this);
  Lbd->setObjectName(QStringLiteral("Lbd"));
  LdtBkp = new QLabel(this);
  LdtBkp->setObjectName(QStringLiteral("LdtBkp"));
  grade->addWidget(titulo1, 0, 0);
  grade->addWidget(Lbd, 0, 1);
  grade->addWidget(titulo2, 1, 0);
  grade->addWidget(LdtBkp, 1, 1);
  layout->addLayout(grade);

  auto *linhaArquivo = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("Arquivo"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  labelArquivo = new QLabel(QStringLiteral("Arquivo"), this);
  labelArquivo->setObjectName(QStringLiteral("labelArquivo"));
  linhaArquivo->addWidget(BitBtn1);
  linhaArquivo->addWidget(labelArquivo, 1);
  layout->addLayout(linhaArquivo);

  auto *botoes = new QHBoxLayout;
  btnRestore = new QPushButton(QStringLiteral("Restaurar"), this);
  btnRestore->setObjectName(QStringLiteral("btnRestore"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  botoes->addStretch();
  botoes->addWidget(btnRestore);
  botoes->addWidget(btnSair);
  layout->addLayout(botoes);

  connect(BitBtn1, &QPushButton::clicked, this, &TfrmRestore::BitBtn1Click);
  connect(btnRestore, &QPushButton::clicked, this, &TfrmRestore::btnRestoreClick);
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);

  try {
    restore->SetConector(TConnectionFactory::GetInstance());
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, QStringLiteral("TfrmRestore.FormCreate"), e);
  }
}

TfrmRestore::~TfrmRestore() = default;

bool TfrmRestore::event(QEvent *event)
{
  // Shown without a border: the frame the registry puts around the screen loses its title bar
  // before it is first shown.
  if (event->type() == QEvent::ParentChange)
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()); moldura && !moldura->isVisible())
      moldura->setWindowFlags(Qt::FramelessWindowHint);
  return QWidget::event(event);
}

void TfrmRestore::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
    if (QMdiArea *area = moldura->mdiArea()) {
      moldura->adjustSize();
      moldura->move(area->viewport()->rect().center() - moldura->rect().center());
    }
}

void TfrmRestore::closeEvent(QCloseEvent *event)
{
  event->accept();
  if (MDI())
    MDI()->ApagaForm(this);
  else
    deleteLater();
}

void TfrmRestore::BitBtn1Click()
{
  try {
    QString arquivo;
    restore->SelecionaArquivo(arquivo);
    labelArquivo->setText(arquivo);
    const TDescricaoBackup d = DescreverArquivoBackup(arquivo);
    Lbd->setText(d.Banco);
    LdtBkp->setText(d.Momento);
    // The frame follows the longer path.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget())) {
      layout()->activate();
      moldura->adjustSize();
    }
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, QStringLiteral("TfrmRestore.BitBtn1Click"), e);
  }
}

void TfrmRestore::btnRestoreClick()
{
  try {
    if (restore->Execute())
      Mensagem(QStringLiteral("Restore concluído"), windowTitle(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, QStringLiteral("TfrmRestore.btnRestoreClick"), e);
  }
}
