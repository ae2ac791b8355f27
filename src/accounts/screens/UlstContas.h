#pragma once
// The list of accounts payable or receivable: the shared accounts dataset under a filter bar, four
// totals and the buttons every account operation starts from. The kind is TipoContaAtual at
// creation and stays for the list's life.
#include "accounts/RegrasContas.h"
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QLabel>

class TlstContas : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstContas(QWidget *parent = nullptr);

  // The cash flow calls both after setting the situation, the dates and "Somente no Prazo".
  void Filtrar();
  void CalcularContas();
  QString Tipo() const { return fTipo; }

  TComboBoxEx2 *cbSituacao, *cbFormaPgto, *cbGrupos;
  TDateEditEx *dpInicio, *dpFim;
  TEditEx *edtCodigo, *edtNome;
  QPushButton *btnPessoa, *btnLimpar;
  TCheckBoxEx *cbSomentePrazo;
  TEditEx *edtContasPagas, *edtContasVencer, *edtContasVencidas, *edtGeral;
  QLabel *lblContasPagas;
  TEditEx *edtContatos, *edtNomeFantasia;
  TBotaoTela *btnLancar, *btnBaixar, *btnEstornar, *btnCancelar, *btnPagarCredito, *BitBtn1;
  TBotaoTela *btnBoleto, *btnBloqueto, *btnNotaPromissoria;

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool event(QEvent *e) override;

private:
  TFiltroContas FiltroAtual() const;
  void Refiltrar();
  bool SemRegistros(const QString &mensagem, int icone = 16);
  bool SemOperador();
  // An operator is logged in, and the list is set for an account added, edited or posted.
  bool ProntoParaAlterar();
  QString Status() const;
  qint64 IdConta() const;
  QStringList IdsSelecionados(bool somenteAbertas) const;
  QStringList IdsParaCobranca(const QString &documento);
  void AbrirBaixa(bool pagoSaldo, const QString &valorPago);

  void edtCodigoEnter();
  void btnPessoaClick();
  void btnLimparClick();
  void btnLancarClick();
  void BtnAddContaClick();
  void BtnEditContaClick();
  void BitBtn1Click();
  void btnBaixarClick();
  void btnPagarCreditoClick();
  void btnEstornarClick();
  void btnCancelarClick();
  void BtnDeleteContaClick();
  void BtnPrintContaClick();
  void btnBloquetoClick();
  void btnBoletoClick();
  void btnNotaPromissoriaClick();
  void BtnLocalizarContaClick();

  QString fTipo;
  bool bCalcular = false;
  // The list is active again (after one of its dialogs, or back from another window): the totals
  // are recomputed when an action may have changed accounts.
  void Reativada();
  bool fPronto = false;
  bool fOuvindoJanela = false;
};
