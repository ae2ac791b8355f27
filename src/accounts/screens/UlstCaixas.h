#pragma once
// The cash boxes and bank accounts register: the list, the record form with its bank data and
// the dialog of the operators each box is offered to.
#include "platform/ui/ComboBoxEx2.h"
#include "registers/screens/CadastrosSimples.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

class TlstCaixas : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstCaixas(QWidget *parent = nullptr);

  // "Acesso ao caixa" for the box of the current row.
  TBotaoTela *Acessoaocaixa1;
};

class TfchCaixas : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchCaixas(QWidget *parent = nullptr);

  TComboBoxEx2 *cbTipo;
  QGroupBox *gbBanco;
  TComboBoxEx2 *cbBanco;
  TComboBoxEx2 *cbAceite;
  QLabel *lblLayout;
  TComboBoxEx2 *cbLayout;
  QPushButton *btnCidade;

protected:
  bool Checar() override;
  void CopiarControles() override;

private:
  void TipoChange();
  void BancoChange();
  void BuscarCidade();
  TDBEditEx *EditorBanco(const QString &coluna, const QString &nome, const QString &legenda, int tamanho, int decimais = -1);
  QFormLayout *fBanco;
};

class TfrmOperadorCaixa : public QDialog
{
  Q_OBJECT
public:
  TfrmOperadorCaixa(int idCaixa, const QString &descricao, QWidget *parent = nullptr);

  QListWidget *lstOperadores;
  QPushButton *BtnSalvar;
  QPushButton *BtnSair;

private:
  void Salvar();
  int fIdCaixa;
};
