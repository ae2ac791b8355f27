#pragma once
// "Acesso": users and profiles with their password, state, menu rights and per-action rights.
// "Trocar Senha": the logged operator changes the own password.
#include "foundation/screens/BaseTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

struct TUsuarioAcesso;

class TfrmAcesso : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmAcesso(QWidget *parent = nullptr);

  QTreeWidget *lstUsuarios;
  QPushButton *BtnNovoUsuario;
  QPushButton *BtnNovoPerfil;
  QPushButton *BtnApagar;
  QPushButton *BtnSalvar;
  QPushButton *BtnFechar;
  QLineEdit *edtNome;
  QLineEdit *edtLogin;
  QLineEdit *edtEmail;
  QLineEdit *edtSenha;
  QComboBox *cbPerfil;
  QCheckBox *chkMaster;
  QCheckBox *chkInativo;
  QCheckBox *chkExpirado;
  QCheckBox *chkExpira;
  QDateEdit *dtExpiracao;
  QTabWidget *pgDireitos;
  QTreeWidget *tvMenu;
  QTreeWidget *tvAcoes;

  void Novo(bool perfil);
  void Mostrar(int id);
  void Salvar();
  void Apagar();
  // Ticks the menu right or per-action right ("form.componente") in the trees.
  void Marcar(const QString &nome, bool marcado);

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void CarregarLista(int selecionar);
  // The profile choice from the users just listed (the list and the choice read them once).
  void CarregarPerfis(const QList<TUsuarioAcesso> &usuarios);
  void MontarArvores();
  void MarcarDireitos(const QSet<QString> &menus, const QSet<QString> &acoes);

  int fId = 0;
  bool fPerfil = false;
};

class TfrmTrocarSenha : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmTrocarSenha(QWidget *parent = nullptr);

  QLineEdit *edtSenhaAtual;
  QLineEdit *edtNovaSenha;
  QLineEdit *edtConfirmacao;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

  void BtnOkClick();
};

// Registers the screens of the access control and the log-in window with the screen registry.
void RegistrarTelasAcesso(QWidget *principal);
