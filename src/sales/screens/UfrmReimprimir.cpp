#include "sales/screens/UfrmReimprimir.h"

#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "core/Exceptions.h"
#include "sales/CupomTrocaSpooler.h"
#include "sales/ImpressaoVenda.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TfrmReimprimir::TfrmReimprimir(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("frmReimprimir"));
  setWindowTitle(QStringLiteral("Impressão TEF"));
  setModal(true);
  lMensagem = new QLabel(this);
  lMensagem->setObjectName(QStringLiteral("lMensagem"));
  lMensagem->setAlignment(Qt::AlignCenter);
  lMensagem->setWordWrap(true);
  btnSim = new QPushButton(QStringLiteral("Sim"), this);
  btnSim->setObjectName(QStringLiteral("btnSim"));
  btnNao = new QPushButton(QStringLiteral("Não"), this);
  btnNao->setObjectName(QStringLiteral("btnNao"));
  connect(btnSim, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnNao, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnSim);
  botoes->addWidget(btnNao);
  botoes->addStretch();
  auto *l = new QVBoxLayout(this);
  l->addWidget(lMensagem);
  l->addLayout(botoes);
  setFixedSize(380, 120);
}

void TfrmReimprimir::SetMensagem(const QString &texto) { lMensagem->setText(texto); }

void TfrmReimprimir::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  btnSim->setFocus();
}

void InstalarImpressaoVendaQt()
{
  vendas::DefinirPerguntaReimprimir([](const QString &pergunta) {
    TfrmReimprimir f(QApplication::activeWindow());
    f.SetMensagem(pergunta);
    f.btnNao->setEnabled(true);
    return f.exec() == QDialog::Accepted;
  });
  vendas::DefinirImpressoraPaginaVenda([](const QPageLayout &layout, const vendas::TDesenhoPagina &desenhar) {
    QPrinter impressora(QPrinter::HighResolution);
    const QString fila = TConfigIni::GetInstance()->MiniImpressora()->Porta().trimmed();
    if (!fila.isEmpty())
      impressora.setPrinterName(fila);
    impressora.setPageLayout(layout);
    if (!impressora.isValid())
      throw Exception(QStringLiteral("Impressora não encontrada: ") + fila);
    QPainter p(&impressora);
    desenhar(p, impressora.pageRect(QPrinter::DevicePixel));
  });
}
