#pragma once
// The stock movements of one direction in a period: the entry list or the exit list, by the mode the
// menu set before creating it. From here a movement becomes an authorised NF-e or NFC-e, is
// cancelled, gets its correction letter, is printed, copied or inverted, and a plain sale becomes
// an NF-e. Its record screen is the NF-e document screen.
#include "foundation/screens/UlstBase.h"
#include "operations/ListaMovimentacaoNFe.h"

#include <QEvent>

class QCheckBox;
class TComboBoxEx2;
class TDateEditEx;

class TlstMovimentacaoNFe : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstMovimentacaoNFe(QWidget *parent = nullptr);

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  TComboBoxEx2 *cbTipo;
  TComboBoxEx2 *cbSituacao;
  TComboBoxEx2 *cbNatop;
  QWidget *pnlBotoesNFe;
  TBotaoTela *btnConverterEmNFe;
  TBotaoTela *btnNFe;
  TBotaoTela *btnSituacaoServico;
  TBotaoTela *BitBtn3;
  TBotaoTela *BitBtn2;
  TBotaoTela *BitBtn4;
  TBotaoTela *btnImportarTxt;
  TBotaoTela *cxbDuplicarNFe;
  TBotaoTela *btnRomaneio;
  TBotaoTela *btnImpCCE;

  // The list mode read at creation: "E" or "S".
  QString Modo() const { return fModo; }

  void cbTipoChange();
  void BtnLocalizarMovClick();
  void BtnAddMovClick();
  void BtnDeleteMovClick();
  void BtnOkMovClick();
  void btnNFeClick();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void btnImpCCEClick();
  void BtnPrintMovClick();
  void btnSituacaoServicoClick();
  void btnConverterEmNFeClick();
  void cxbDuplicarNFeClick();
  void btnRomaneioClick();
  void btnImportarTxtClick();

protected:
  void FormShow() override;
  bool event(QEvent *e) override;

private:
  // The filter of the period, type, situation and nature chosen.
  listamov::TFiltroLista Filtro() const;
  bool Linha() const;
  QString Campo(const char *nome) const;
  // "NFe" or "NFCe": the kinds the electronic actions take.
  bool Eletronica() const;
  void Emitir();
  void Atualizar();
  // The movement's note waiting in contingency sent; a refusal is shown, and with avisarEspera
  // also a note that still gets no answer.
  void EnviarContingencia(qint64 idMov, bool avisarEspera);

  QString fModo;
};
