/*
 * Declares the accounts report screen: a TrptFiltrado form whose public widgets hold the criteria,
 * which Filtros() hands over as a single TFiltrosRelatorioContas value. The mode can be read
 * through Tipo() and Pagas() but has no public setter. Both showing the window and printing are
 * overridden here.
 */
#pragma once
// The accounts report in one of four modes fixed at creation by TipoContaAtual and
// RelatorioContasPagas: payables or receivables, open by due date or paid by settlement date.
#include "core/Currency.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "reports/finance/RelatorioContas.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

class TrptContas : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptContas(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QString Tipo() const { return fTipo; }
  bool Pagas() const { return fPagas; }

  // The widget pointers have no initialisers, so they must be assigned before anything reads them.
  QCheckBox *cbMostrarVencidas;
  TDateEditEx *dpInicio, *dpFim;
  QLineEdit *edtPessoas, *edtContasCaixa, *edtCentroCusto, *edtVendedor, *edtRota;
  QPushButton *btnPessoas, *btnContasCaixa, *btnCentroCusto, *btnVendedor, *btnRota;
  QComboBox *cbFormaPgto;
  TRadioGroupEx *rgAgrupamento;

  uRelatorioContas::TFiltrosRelatorioContas Filtros() const;
  void BtnPrintClick() override;

  Currency vTotDesconto, vTotMultaJuros, vTotPago;
  Currency vTotGeralDesconto, vTotGeralMultaJuros, vTotGeralPago;

protected:
  void showEvent(QShowEvent *evento) override;

private:
  // parametros defaults to an empty map, so a lookup whose SQL binds nothing can leave it out.
  void Pesquisar(QLineEdit *campo, const QString &titulo, const QStringList &sql, const QString &colunaCodigo,
                 const QString &colunaNome, const QVariantMap &parametros = {});
  QString fTipo;
  bool fPagas = false;
  bool fGzebrado = false;
  bool fPorRota = false;
  uRelatorioContas::TEncargosRelatorio fEncargos;
};
