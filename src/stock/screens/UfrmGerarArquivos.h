#pragma once
// "Gerar arquivos de carga": the load file of the label scales, in the chosen maker's layout.
#include "stock/ArqProdutosBalanca.h"

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TfrmGerarArquivos : public QDialog
{
  Q_OBJECT
public:
  TfrmGerarArquivos(QWidget *parent, const QSqlDatabase &conexao);

  QLineEdit *edtLocal;
  QPushButton *btnLocal;
  QListWidget *clbArquivos;
  QRadioButton *rbToledo;
  QRadioButton *rbUpx;
  QPushButton *btnGravar;
  QPushButton *btnSair;

  // The folder as stored; the box shows it in upper case only.
  QString Pasta() const { return fPasta; }
  uArqProdutosBalanca::TModeloBalanca Modelo() const;
  void btnLocalClick();
  void btnGravarClick();

  static void Executar(QWidget *pai);

private:
  void MostrarPasta(const QString &pasta);
  QSqlDatabase fConexao;
  QString fPasta;
};
