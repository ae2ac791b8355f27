#pragma once
// The people register: the record form of one person on the data module's shared people dataset,
// with its save checks, the credit balance, the tabs of each kind of person and the lookups that
// fill the row (CNPJ, CPF, postal code, city, country, accountant).
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

class TfchPessoas : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchPessoas(QWidget *parent = nullptr);

  // The "Créditos" and "Funcionário" tabs may be shown (kind ticked and the tab left enabled).
  bool Credt = false;
  bool Func = false;

  TDBCheckBoxEx *dbcbCliente, *dbcbFornecedor, *dbcbTransportador, *dbcbFuncionario, *dbcbCredenciada, *dbcbFinanceira;
  TComboBoxEx2 *cbStatus;
  TDBRadioGroupEx *dbrgTipo;
  TDBMaskEditEx *dbeCPFCNPJ;
  TDBEditEx *dbeRGIE, *dbeRazaoSocial, *dbeNomeFantasia, *dbeFone, *dbeCelular;
  TDBMaskEditEx *dbeCEP;
  TDBButtonEditEx *dbePais, *dbeCidade;
  TDBEditEx *dbeUF, *dbeBairro, *dbeLogradouro, *dbeNumero, *dbeComplemento, *dbeEmail;
  TEditEx *edtCadastradoPor;
  TDBMemoEx *dbmObs;
  QPushButton *btnAtualizarDados, *Button1;

  QTabWidget *pcAbas;
  QWidget *tsCliente, *tsCreditos, *tsTransportador, *tsFuncionario, *tsContador;
  // "Cliente"
  TDBEditEx *dbeSuframa, *dbeLimiteCredito, *dbeProfissao, *dbeMae, *dbeDtNascimento, *dbePontos, *dbeDesconto,
      *dbeDtCadastro;
  TButtonEditEx *btnContador;
  TComboBoxEx2 *cbClassificacao, *cbEstadoCivil, *cbDiaVencimento, *cbFaixaPreco, *cbPlanoVenda, *cbRota;
  QWidget *gbContrato;
  QWidget *lcPontos;
  // "Créditos"
  QLabel *lblCreditos, *lblDebitos, *lblSaldo;
  TDBGridEx *grdCreditos;
  // "Transportador"
  TDBEditEx *dbePlaca, *dbeRNTC;
  TComboBoxEx2 *cbUFVeiculo;
  // "Funcionário"
  TDBCheckBoxEx *dbcbVendedor;
  TDBEditEx *dbeComissao;
  QWidget *lcComissao;
  // "Contador / Credenciada"
  TDBEditEx *dbeRepasse;

  QTimer *timeConsultaCnpj;

  void BtnOkClick();
  bool ValidarCampos();
  void CarregarSaldo();
  void AjustarAbas();
  void dbrgTipoChange();
  void dbcbClienteClick();
  void dbeCPFCNPJExit();
  void btnAtualizarDadosClick();
  void timeConsultaCnpjTimer();
  void ConsultarCPF();
  void dbeCEPExit();
  void Button1Click();
  void dbeCidadePropertiesButtonClick();
  void dbePaisPropertiesButtonClick();
  void btnContadorPropertiesButtonClick();

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormClose() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  TDataSet *Pessoas() const { return fPessoas; }
  QString Campo(const char *nome) const;
  void Focar(const QString &nome);
  void AplicarEndereco(const QString &cep, bool silencioso);
  void SomenteDigitosNaColuna(const char *campo);

  TDataSet *fPessoas;
};
