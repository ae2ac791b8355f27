#include "registers/screens/UlstAIDF.h"

#include "platform/ui/RegistroTelas.h"

#include <QHBoxLayout>

TlstAIDF::TlstAIDF(QWidget *parent) : TlstCadastro(QStringLiteral("TlstAIDF"), parent)
{
  BitBtn2 = new TBotaoTela(QStringLiteral("BitBtn2"), QStringLiteral("Inutilizar Sequência"), QStringLiteral("Inutilizar Sequência"),
                           lcBotoes);
  qobject_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(1, BitBtn2);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn2->Click(); }); });
  BitBtn2->SetOnClick([this] { InutilizarSequencia(); });
}

void TlstAIDF::InutilizarSequencia()
{
  if (!FDQMestre || !FDQMestre->Active() || FDQMestre->IsEmpty())
    return;
  const QString especie = FDQMestre->FieldByName(QStringLiteral("especie")).AsString();
  if (especie != QLatin1String("NFE") && especie != QLatin1String("NFCE"))
    return;
  AbrirTelaModal(QStringLiteral("TfrmInutilizacaoNFe"), this);
  // The dialog may have raised the series' last number.
  FDQMestre->Refresh();
}
