#include "registers/screens/UlstNCM.h"

#include "registers/screens/UfrmAjustePorNCM.h"

#include <QHBoxLayout>

TlstNCM::TlstNCM(QWidget *parent) : TlstCadastro(QStringLiteral("TlstNCM"), parent)
{
  btnAjuste = new TBotaoTela(QStringLiteral("btnAjuste"), QStringLiteral("Ajuste por posição"), QStringLiteral("Ajuste por posição"),
                             lcBotoes);
  qobject_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(1, btnAjuste);
  connect(btnAjuste, &QPushButton::clicked, this, [this] { Proteger([this] { btnAjuste->Click(); }); });
  btnAjuste->SetOnClick([this] { AjustePorPosicao(); });
}

void TlstNCM::AjustePorPosicao()
{
  TfrmAjustePorNCM dialogo(this);
  dialogo.exec();
}
