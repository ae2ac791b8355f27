#pragma once
// The operators-per-sector register: operator, sector and employee picked from lookup lists, the
// mobile password (not bound: copied into the row just before the save) and the release rights.
#include "registers/screens/CadastrosSimples.h"
#include "platform/ui/ControlesEx.h"

class TfchOperadores : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchOperadores(QWidget *parent = nullptr);

  TEditEx *edtOperador;
  TEditEx *edtSetor;
  TEditEx *edtPessoa;
  QPushButton *btnOperador;
  QPushButton *btnSetor;
  QPushButton *btnPessoa;
  TEditEx *edtSenhaMobile;
  TDBRadioGroupEx *rgProcessos;
  TDBCheckBoxEx *cbLiberaDesconto;
  TDBCheckBoxEx *cbLiberaCliente;

  // The lookups of the three pick fields.
  void EscolherOperador();
  void EscolherSetor();
  void EscolherPessoa();

protected:
  bool Checar() override;
  void CopiarControles() override;
  void FormShow() override;

private:
  // Shows the lookup; on a pick copies its key into the column and its name into the edit.
  void Escolher(const QString &titulo, const QStringList &sql, const QString &coluna, const QString &campoNome,
                TEditEx *edit);
};
