#pragma once
// "Venda QMC": items, pizzas, the waiter and the customer of one open order, sold in one go. A
// thin view over the sale model (vendaqmc::TLancamentoQmc), which holds the lines and the rules.
#include "qmc/ClienteVendaQmc.h"
#include "qmc/VendaQmc.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class TCheckListBoxEx;
class TEditEx;
class TEditFiltroQmc;
class TRadioGroupEx;

class TfrmVendaQmc : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmVendaQmc(QWidget *parent = nullptr);
  ~TfrmVendaQmc() override;

  // Fills the screen for the order (the caller's); the screen stays open until closed.
  void Execute(std::shared_ptr<TQmcDto> qmc);
  bool Agendamento() const { return fAgendamento; }
  void SetAgendamento(bool v) { fAgendamento = v; }
  vendaqmc::TLancamentoQmc &Modelo() const { return *fModelo; }
  // Open for that order, as a pre-order or not: the map and the agenda bring this screen forward
  // instead of opening another one.
  bool MesmoPedido(const TQmcDto &qmc, bool agendamento) const
  {
    return fModelo && fAgendamento == agendamento && fModelo->MesmoPedido(qmc);
  }
  // Tests: the model over a scripted catalogue and scale (before Execute).
  void DefinirModelo(std::unique_ptr<vendaqmc::TLancamentoQmc> modelo);

  // How modal dialogs are shown (tests script them); QDialog::exec by default.
  static std::function<int(QDialog *)> &ExibirModal();
  // How a lookup list is answered (tests script it): the chosen row, or nothing.
  static std::function<std::optional<QVariantMap>(QWidget *pai, const vendaqmc::TConsultaLista &, const QString &filtro)> &
  EscolherNaLista();

  QLabel *lblQmc;
  TEditEx *edtQmc;
  QLabel *lblGarcom;
  TEditFiltroQmc *edtGarcom;
  QPushButton *btnGarcom;
  TEditEx *edtCliente;
  QPushButton *btnCliente;
  QPushButton *btnNovoCliente;
  QGroupBox *gbDelivery;
  TEditFiltroQmc *edtRota;
  QPushButton *btnRota;
  TEditEx *edtTelefone;
  TEditEx *edtCelular;
  TEditEx *edtBairro;
  TEditEx *edtLogradouro;
  TEditEx *edtNumero;
  TEditEx *edtComplemento;
  QPushButton *btnSalvarAlterar;
  QWidget *liData;
  QDateEdit *edtData;
  QTimeEdit *edtHora;
  TEditEx *edtProduto;
  QPushButton *btnProduto;
  TEditEx *edtUnid;
  TEditFiltroQmc *edtQtde;
  TEditFiltroQmc *edtpAcrescimo;
  TEditFiltroQmc *edtpDesconto;
  TEditEx *edtValUn;
  TEditFiltroQmc *edtTotal;
  TEditFiltroQmc *edtvAcrescimo;
  TEditFiltroQmc *edtvDesconto;
  QComboBox *cbVinculo;
  QPlainTextEdit *mObs;
  TRadioGroupEx *rgFoco;
  TCheckListBoxEx *clbOpcionais;
  QLabel *Image1;
  QWidget *liBalanca;
  QLabel *lblBalanca;
  QPushButton *btnAdicionar;
  QPushButton *btnRemover;
  QTableWidget *DBGrid1;
  TEditEx *edtSubTotal;
  TEditEx *edtTaxaEntrega;
  TEditEx *edtTotalGeral;
  QWidget *liSubTotal;
  QPushButton *btnVender;
  QPushButton *BtnCancel;
  QCheckBox *cbCobrarTaxaServico;

  // Handlers the keys and buttons reach.
  void SelecionarProduto(const QString &texto);
  void AdicionarPizza(bool cobrarTaxa);
  void btnAdicionarClick();
  void btnRemoverClick();
  void btnVenderClick();
  std::optional<QVariantMap> EscolherPorId(const vendaqmc::TConsultaLista &lista, const QString &texto);
  void SelecionarGarcom(const QString &texto);
  void SelecionarCliente(const QString &texto);
  void SelecionarRota(const QString &texto);
  void btnNovoClienteClick();
  void btnSalvarAlterarClick();
  vendaqmc::TTipoCliente TipoCliente() const { return fEdicaoCliente.Tipo(); }

protected:
  bool eventFilter(QObject *o, QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void showEvent(QShowEvent *e) override;

private:
  void Criar();
  void Mostrar();
  void MostrarEntrada();
  void MostrarLinhas();
  void MostrarTotais();
  void CampoSaiu(TEditFiltroQmc *caixa);
  void ProdutoEnter();
  void ClienteEnter();
  void HabilitarEndereco(bool b);
  void MostrarCliente();
  vendaqmc::TCamposCliente CamposCliente() const;
  void Refusar(const QString &texto, int icone);
  void Focar(QWidget *w);

  std::unique_ptr<vendaqmc::TLancamentoQmc> fModelo;
  QSqlDatabase fConexao;
  bool fAgendamento = false;
  vendaqmc::TEdicaoClienteQmc fEdicaoCliente;
};
