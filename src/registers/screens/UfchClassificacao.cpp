/*
 * Keeps two colours, one for the text and one for the highlight, and shows them on a sample label.
 * The constructor reads both from the dataset, the two buttons change them through the setters,
 * and each change repaints the sample. The columns keep their old values until CopiarControles
 * writes both colours back in Windows form.
 */
#include "registers/screens/UfchClassificacao.h"

#include "registers/RegrasCadastros.h"

#include <QColorDialog>
#include <QHBoxLayout>

TfchClassificacao::TfchClassificacao(QWidget *parent) : TfchCadastro(QStringLiteral("TfchClassificacao"), parent)
{
  lblCor = new QLabel(QStringLiteral("TESTE DE COR"), pnlDados);
  lblCor->setObjectName(QStringLiteral("lblCor"));
  lblCor->setAlignment(Qt::AlignCenter);
  lblCor->setMinimumHeight(40);
  // A plain label does not fill its background by itself; without this the highlight colour set by
  // Pintar would not show.
  lblCor->setAutoFillBackground(true);
  btnCorFonte = new QPushButton(QStringLiteral("Cor da Fonte"), pnlDados);
  btnCorFonte->setObjectName(QStringLiteral("btnCorFonte"));
  btnCorRealce = new QPushButton(QStringLiteral("Cor do Realce"), pnlDados);
  btnCorRealce->setObjectName(QStringLiteral("btnCorRealce"));
  auto *botoes = new QHBoxLayout;
  botoes->addWidget(btnCorFonte);
  botoes->addWidget(btnCorRealce);
  lytDados->addRow(lblCor);
  lytDados->addRow(botoes);
  // Empty or not a number: black text on white.
  fFonte = CorWindowsParaQt(LerCorWindows(fDs->FieldByName(QStringLiteral("corLetra")).Value(), CorWindowsPreto));
  fRealce = CorWindowsParaQt(LerCorWindows(fDs->FieldByName(QStringLiteral("corRealce")).Value(), CorWindowsBranco));
  Pintar();
  connect(btnCorFonte, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(fFonte, this);
    // A cancelled colour dialog returns an invalid colour, and the current one then stays as it
    // was.
    if (c.isValid())
      SetCorFonte(c);
  });
  connect(btnCorRealce, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(fRealce, this);
    if (c.isValid())
      SetCorRealce(c);
  });
}

void TfchClassificacao::SetCorFonte(const QColor &cor)
{
  fFonte = cor;
  Pintar();
}

void TfchClassificacao::SetCorRealce(const QColor &cor)
{
  fRealce = cor;
  Pintar();
}

void TfchClassificacao::Pintar()
{
  QPalette p = lblCor->palette();
  p.setColor(QPalette::WindowText, fFonte);
  p.setColor(QPalette::Window, fRealce);
  lblCor->setPalette(p);
}

void TfchClassificacao::CopiarControles()
{
  fDs->FieldByName(QStringLiteral("corLetra")).SetValue(CorQtParaWindows(fFonte));
  fDs->FieldByName(QStringLiteral("corRealce")).SetValue(CorQtParaWindows(fRealce));
}
