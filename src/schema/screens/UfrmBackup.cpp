#include "schema/screens/UfrmBackup.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "platform/ui/UiAux.h"
#include "schema/BackupRestore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QLabel *Rotulo(QWidget *pai, const QString &nome, const QString &texto)
{
  auto *l = new QLabel(texto, pai);
  l->setObjectName(nome);
  return l;
}

} // namespace

TfrmBackup::TfrmBackup(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
  setObjectName(QStringLiteral("frmBackup"));
  setWindowTitle(QStringLiteral("Backup"));
  auto *layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto *grade = new QGridLayout;
  grade->setColumnMinimumWidth(1, 220);
  grade->setColumnStretch(1, 1);
  const QStringList titulos{QStringLiteral("Base de Dados:"), QStringLiteral("Qtde. Tabelas"),
                            QStringLiteral("Qtde. registros:"), QStringLiteral("Último Backup:"),
                            QStringLiteral("Status:")};
  for (int i = 0; i < titulos.size(); ++i)
    grade->addWidget(Rotulo(this, QStringLiteral("Label%1").arg(i + 1), titulos.at(i)), i, 0);
  Lbd = Rotulo(this, QStringLiteral("Lbd"), QString());
  LqtdeTabs = Rotulo(this, QStringLiteral("LqtdeTabs"), QString());
  LqtdeRegs = Rotulo(this, QStringLiteral("LqtdeRegs"), QString());
  LdtBkp = Rotulo(this, QStringLiteral("LdtBkp"), QString());
  lStatus = Rotulo(this, QStringLiteral("lStatus"), QStringLiteral("Aguardando"));
  int linha = 0;
  for (QLabel *valor : {Lbd, LqtdeTabs, LqtdeRegs, LdtBkp, lStatus})
    grade->addWidget(valor, linha++, 1);
  layout->addLayout(grade);

  auto *botoes = new QHBoxLayout;
  btnBackup = new QPushButton(QStringLiteral("Backup"), this);
  btnBackup->setObjectName(QStringLiteral("btnBackup"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(btnBackup);
  botoes->addWidget(btnSair);
  layout->addLayout(botoes);

  connect(btnBackup, &QPushButton::clicked, this, &TfrmBackup::btnBackupClick);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBackup::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (QWidget *principal = vzui::JanelaPrincipal(); principal && principal != this)
    move(principal->frameGeometry().center() - rect().center());
  FormShow();
}

void TfrmBackup::FormShow()
{
  try {
    FConect = TConnectionFactory::GetInstance();
    TBackup contagem;
    contagem.SetConector(FConect);
    Lbd->setText(FConect.databaseName());
    LqtdeTabs->setText(QString::number(contagem.QuantidadeTabelas()));
    LqtdeRegs->setText(QString::number(contagem.QuantidadeRegistros()));
    MostrarUltimoBackup();
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, QStringLiteral("TfrmBackup.FormShow"), e);
  }
}

void TfrmBackup::MostrarUltimoBackup()
{
  // As stored, so the day just recorded shows once the backup is done.
  LdtBkp->setText(GetConfig(QStringLiteral("Backup"), QStringLiteral("data"), QString(), FConect).toString());
}

void TfrmBackup::Status(const QString &texto)
{
  lStatus->setText(texto);
  lStatus->repaint();
}

void TfrmBackup::btnBackupClick()
{
  try {
    if (BackupDoOperador(FConect, [this](const QString &texto) { Status(texto); }))
      // The day just recorded, as stored.
      MostrarUltimoBackup();
  } catch (const std::exception &e) {
    Status(QStringLiteral("Aguardando."));
    vzui::FalhaNaTela(this, QStringLiteral("TfrmBackup.btnBackupClick"), e);
  }
}
