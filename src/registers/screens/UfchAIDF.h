#pragma once
// The record form of a printing authorisation: the species chosen from a fixed list; for every
// species but "NFVC" and "NF1" the species is its own authorisation number.
#include "platform/ui/ComboBoxEx2.h"
#include "registers/screens/CadastrosSimples.h"

class TfchAIDF : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchAIDF(QWidget *parent = nullptr);

  QComboBox *cbEspecie;
  TDBEditEx *edtAidf;
  TDBMaskEditEx *edtDtInicio;
  TDBMaskEditEx *edtDtFim;

  // The AIDF field's rule for the chosen species.
  void MudarEspecie();

protected:
  bool Checar() override;
  void CopiarControles() override;
};
