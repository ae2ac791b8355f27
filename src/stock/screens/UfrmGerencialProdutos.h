#pragma once
// "Ajuste por Grupo de Produtos": one field of every product of a group (or of a supplier's
// products in it) at a time, and the recalculation of their sale prices.
#include "stock/GerencialProdutos.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TComboBoxEx2;

class TfrmGerencialProdutos : public QDialog
{
  Q_OBJECT
public:
  // idGrupo empty: no group chosen, the combo stays free.
  TfrmGerencialProdutos(QWidget *parent, const QSqlDatabase &conexao, const QString &idGrupo);

  TComboBoxEx2 *cbbGrupo;
  QLineEdit *edtNome;
  QPushButton *btnClentes;
  QTabWidget *pgcPrincipal;
  TComboBoxEx2 *cbAcao;
  QCheckBox *cbObterImpCompra;
  QCheckBox *cbObterImpVenda;
  QPushButton *btnCalcular;
  QPushButton *BtnCancel;

  // The controls by component name (fields, lists, check boxes, buttons).
  template <class T>
  T *Controle(const QString &nome) const
  {
    return findChild<T *>(nome);
  }
  // The values an action's button writes, read from its fields now.
  QVariantList Valores(const QString &botao) const;
  void Aplicar(const QString &botao);
  void btnCalcularClick();
  void EscolherFornecedor(qint64 id, const QString &razaoSocial);
  void CarregarMedias();
  void AplicarHabilitacao();

private:
  QWidget *AbaGeral();
  QWidget *AbaCalculo();
  QWidget *AbaImpostos(bool entrada);
  void Rodar(const std::function<void()> &acao);
  void btnClentesClick();
  void EscolherNcm();
  void EscolherCest();
  void EscolherCfop();
  void EscolherNatureza(bool pis);

  QSqlDatabase fConexao;
  uGerencialProdutos::TGerencialProdutos fGerencial;
  // What each "Aplicar" reads.
  QHash<QString, std::function<QVariantList()>> fLeitores;
  bool fGrupoFixo = false;
};
