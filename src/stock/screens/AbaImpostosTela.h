#pragma once
// One tax tab ("E" entry or "S" exit) of the group and product forms: origin, ICMS code and its
// five rates, PIS, COFINS and IPI codes and rates, the reversal natures, and on the exit tab the
// Simples rate, revenue natures, IPI exception and coupon CFOP. The boxes a code does not unlock
// are read-only, as the shared CST rule says (with the own-document flag).
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"
#include "stock/GrupoProdutos.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class TAbaImpostosTela : public QWidget
{
  Q_OBJECT
public:
  TAbaImpostosTela(const QString &operacao, QWidget *parent);

  const QString &Operacao() const { return fOperacao; }
  bool Entrada() const { return fOperacao == QLatin1String("E"); }

  // Fills the lists of the regime (CRT) now in force.
  void PreencherListas();
  // Selects the codes and writes the rates of a rule; unknown codes leave the list unselected.
  void Carregar(const uGrupoProdutos::TAbaImpostos &aba);
  uGrupoProdutos::TAbaImpostos Valores() const;
  // Every list unselected and every number field 0.
  void Limpar();
  // The enabling rules of the chosen codes.
  void AplicarRegras();

  // A rate box is locked: its value does not count.
  static Currency Taxa(const TEditEx *e);
  static void SetTaxa(TEditEx *e, Currency v);

  TComboBoxEx2 *cbOrigem;
  TComboBoxEx2 *cbCstIcms;
  QLabel *lblIcms;
  TEditEx *edtReducao, *edtIcms, *edtAgregacaoSt, *edtReducaoSt, *edtIcmsSt;
  TComboBoxEx2 *cbCstPis;
  TEditEx *edtPis;
  TComboBoxEx2 *cbCstCofins;
  TEditEx *edtCofins;
  TComboBoxEx2 *cbCstIpi;
  TEditEx *edtIpi;
  // Entry: contribution natures; exit: credit natures.
  TComboBoxEx2 *cbNatPIS;
  TComboBoxEx2 *cbNatCOFINS;
  // Exit tab only (null on the entry tab).
  TEditEx *EdtSN = nullptr;
  TEditEx *edtCodFiscalPIS = nullptr, *edtNatReceitaPIS = nullptr;
  TEditEx *edtCodFiscalCOFINS = nullptr, *edtNatReceitaCOFINS = nullptr;
  QPushButton *btnPIS = nullptr, *btnCOFINS = nullptr;
  TEditEx *edtExIpi = nullptr;
  TButtonEditEx *btnCfop = nullptr;

signals:
  void NaturezaReceitaPedida(bool pis);
  void CfopPedido();

private:
  void AplicarIcms();
  void AplicarPisCofins(TComboBoxEx2 *cb, TEditEx *taxa, QPushButton *botao);
  void AplicarIpi();
  TEditEx *NovaTaxa(const QString &nome);

  QString fOperacao;
};
