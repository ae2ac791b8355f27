#pragma once
// "Venda Balcão": the point-of-sale window. A thin view over the counter-sale models, which hold
// the rules: the item entry and customer (TLancamentoBalcao), the closing (TFechamentoBalcao), the
// cash and TEF functions (TFuncoesAdmBalcao, whose forms are the cash register's screens) and the
// coupon functions (TCancelamentoCupom). The window shows their state; each button, its function
// key and its command letter run the same handler.
#include "core/Currency.h"
#include "foundation/TipoComissao.h"
#include "sales/Venda.h"

#include <QAction>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace sat {
class TConfigSATBlo;
}

namespace vendas {

class TBalancaACBr;
class TCancelamentoCupom;
enum class TFuncaoAdm;
class TFuncoesAdmBalcao;
class TFechamentoBalcao;
class TLancamentoBalcao;

// The window's panel: a plain panel, or a vertical gradient between two colours painted one pixel
// row at a time, optionally clipped to a rounded rectangle (20 x 20 corners) re-applied on resize.
class TPanel : public QFrame
{
  Q_OBJECT
public:
  explicit TPanel(QWidget *parent = nullptr);
  QColor Color1() const { return fColor1; }
  QColor Color2() const { return fColor2; }
  void SetColor1(const QColor &c) { fColor1 = c; update(); }
  void SetColor2(const QColor &c) { fColor2 = c; update(); }
  bool Arrendondar() const { return fArredondar; }
  void SetArrendondar(bool v);
  bool Gradiente() const { return fGradiente; }
  void SetGradiente(bool v);
  void MakeRounded();
  // The colour of row y of a gradient h rows high.
  static QColor CorLinha(const QColor &c1, const QColor &c2, int y, int h);

protected:
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  QColor fColor1;
  QColor fColor2;
  bool fArredondar = false;
  bool fGradiente = false;
};

class TfrmVendaBalcao : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmVendaBalcao(QWidget *parent = nullptr);
  ~TfrmVendaBalcao() override;

  // The opener hands over the sale (owned from then on).
  TVenda *Venda() const { return fVenda.get(); }
  void SetVenda(std::unique_ptr<TVenda> venda);
  int IdEntregador() const { return fIdEntregador; }
  void SetIdEntregador(int v) { fIdEntregador = v; }
  bool AutoFechar() const { return fAutoFechar; }
  void SetAutoFechar(bool v) { fAutoFechar = v; }
  bool Delivery() const { return fDelivery; }
  void SetDelivery(bool v) { fDelivery = v; }
  Currency ValorTaxa() const { return fValorTaxa; }
  void SetValorTaxa(Currency v) { fValorTaxa = v; }
  Currency PercentTaxa() const { return fPercentTaxa; }
  void SetPercentTaxa(Currency v) { fPercentTaxa = v; }
  bool TaxaServico() const { return bTaxaServico; }
  void SetTaxaServico(bool v) { bTaxaServico = v; }
  TTipoComissao TipoComissao() const { return fTipoComissao; }
  void SetTipoComissao(TTipoComissao v) { fTipoComissao = v; }
  int IdQmc() const { return fIdQmc; }
  void SetIdQmc(int v) { fIdQmc = v; }
  QAction *MenuContas() const { return fMenuContas; }
  void SetMenuContas(QAction *a) { fMenuContas = a; }
  TLancamentoBalcao &Lancamento() const { return *fLancamento; }

  // Loads a stored sale; any error is raised again as "AbrirVenda." + its message.
  void AbrirVenda(int64_t idVenda, bool VRZM, bool PagamentoParcial);
  void NovaVenda(bool limparVenda);
  void AtualizarTotais();
  void AtualizarAviso();
  // Reflects the model: grid, entry panels, customer fields.
  void AtualizarTela();
  // An item of the "ADM" or "TEF" menu.
  void ExecutarFuncaoAdm(TFuncaoAdm funcao);

  TTipoEmissaoDocumento TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;
  bool bMFE = false;

  // Components (names as the object names).
  QLabel *imgFundo;
  TPanel *panelGeral;
  QLineEdit *edtCpfCnpj, *edtNome, *edtCidade, *edtUF, *EdtBairro, *edtLogradouro, *edtNumero, *edtVale, *edtObservacao;
  QPushButton *btnCidade;
  QPushButton *btnFinalizarVenda, *BtnCacelaItem, *BtnCancel, *btnCliente, *btnLocalizar, *btnVendas,
      *btnTabelaPreco, *btnFuncoesADM, *btnTEF, *btnGravar, *BtnFechar;
  TPanel *panelCodigo, *panelQtde, *panelValorUn, *panelTotalItem, *panelNomeProduto, *panelAviso, *panelItens,
      *panelSubTotal, *panelTaxa, *panelPgAntecipado, *panelTotal;
  QLineEdit *edtLancamento, *edtQtde;
  QLabel *lbValorUn, *lbTotalItem, *lbProduto, *lblAviso;
  QTableWidget *dbcgItens;
  QLabel *LabelSubTotal, *LabelTaxaServico, *labelPgtoAntecipado, *LabelTotal, *lblTaxaCaption;
  QMenu *pTabelaPreco, *pFuncoesADM, *pTef;
  QTimer *timerCertificado;
  // The NFC-e issued in contingency sent by themselves while the counter waits for a sale.
  QTimer *timerContingencia;

public slots:
  // Enter in the code field: a command letter or an item code; Enter in the quantity field.
  void ConfirmarCodigo();
  void ConfirmarQuantidade();
  void MostrarTabelasPreco();
  void LocalizarProduto();
  void SelecionarCliente();
  void SelecionarCidade();
  void CancelarItem();
  void Sair();
  void FinalizarVenda();
  // Cancels the sale; on an empty sale, an earlier coupon.
  void CancelarVenda();
  void GravarVenda();
  // Takes over the sale of a table, tab or delivery chosen in the selection.
  void AssumirVendaQmc();
  void MostrarFuncoesAdm();
  void MostrarFuncoesTEF();
  void LancarManual();
  // The NF-e service asked once after the screen shows; the NFC-e issued in contingency sent.
  void VerificarServicoNFe();
  void EnviarContingencia();

protected:
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;
  // A click on the grid or the window's background gives the focus back to the last entry box.
  void mousePressEvent(QMouseEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void Criar();
  void DevolverFoco();
  void LerConfiguracoes();
  void ConectarBalanca();
  void Ligar();
  void BloquearCamposCliente(bool bloquear);
  // The closing model with the screen's current values and answers.
  TFechamentoBalcao &Fechamento();
  // The administrative and coupon functions with the screen's current sale.
  TFuncoesAdmBalcao &FuncoesAdm();
  TCancelamentoCupom &Cancelamento();
  // Runs an operation as an event handler: errors shown with the caption and logged.
  template <class F>
  void Tratar(F &&f);
  // A handler of a button runs only while its button is enabled and shown.
  bool BotaoUtil(QPushButton *b) const;

  std::unique_ptr<TVenda> fVenda;
  std::unique_ptr<TLancamentoBalcao> fLancamento;
  std::unique_ptr<TFechamentoBalcao> fFechamento;
  std::unique_ptr<TFuncoesAdmBalcao> fFuncoesAdm;
  std::unique_ptr<TCancelamentoCupom> fCancelamento;
  int fIdEntregador = 0;
  bool fAutoFechar = false;
  bool fDelivery = false;
  Currency fValorTaxa;
  Currency fPercentTaxa;
  bool bTaxaServico = false;
  TTipoComissao fTipoComissao = TTipoComissao::Normal;
  int fIdQmc = 0;
  TBalancaACBr *BalancaACBr = nullptr;
  QPointer<QAction> fMenuContas;
  QPointer<QWidget> fEdtFocusControl;
  bool fPodeFechar = false;
  bool fVRZM = false;
  bool fPagamentoParcial = false;
  bool fServicoVerificado = false;
  bool fEnviandoContingencia = false;
};

} // namespace vendas
