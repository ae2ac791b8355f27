#pragma once
// The list of printing authorisations; "Inutilizar Sequência" voids numbers of an NF-e or NFC-e
// series through the voiding dialog.
#include "registers/screens/CadastrosSimples.h"

class TlstAIDF : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstAIDF(QWidget *parent = nullptr);

  TBotaoTela *BitBtn2;
  // Opens the voiding dialog only for the species "NFE" and "NFCE".
  void InutilizarSequencia();
};
