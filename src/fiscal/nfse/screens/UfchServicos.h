#pragma once
// "Item do Serviço": one item of a service document with its ISS, PIS and COFINS computed as the
// operator leaves the quantity, the unit value and the rates.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ComboBoxEx2.h"

class TfchServicos : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchServicos(QWidget *parent = nullptr);

  TBotaoTela *btnServico;
  TDBEditEx *dbeNome;
  TDBEditEx *dbeQuantidade;
  TDBEditEx *dbeValUn;
  TDBEditEx *dbeAliquotaISS;
  TDBEditEx *dbeAliquotaPIS;
  TDBEditEx *dbeAliquotaCOFINS;
  TComboBoxEx2 *cbCstPIS;
  TComboBoxEx2 *cbCstCOFINS;
  TComboBoxEx2 *cbCancelado;

protected:
  void FormCreate() override;
  void NovoRegistro() override;

private:
  bool ValidarItem();
  void CalcularTotais();
  void CalcularISS();
  void CalcularPIS();
  void CalcularCOFINS();
  void btnServicoClick();
  void Salvar();
  Currency Valor(const char *campo) const;
  void SetValor(const char *campo, Currency v);

  bool fSaida = false;
};
