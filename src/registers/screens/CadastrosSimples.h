#pragma once
// The small code registers driven by one table of definitions: captions, access groups, the shared
// query, the record form's fields, the "Buscar" statement and the save checks in order. The list
// and the record form here do what every one of them does; the registers that add controls or
// checks derive from them.
#include "foundation/DM1.h"
#include "foundation/screens/UfchBase.h"
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QList>
#include <QPair>
#include <functional>

// One edited column of a record form.
struct TCampoCadastro
{
  QString Coluna;
  QString Legenda;
  QString Nome;          // objectName of the editor
  int Tamanho = 0;       // most characters typed; 0 for no limit
  int Decimais = -1;     // a number with that many decimals; -1 for text
  double Maximo = 0;     // largest number accepted; 0 for no limit
};

// One save check: the column's value (trimmed when asked) must not be empty.
struct TChecagemCadastro
{
  QString Coluna;
  QString Mensagem;
  bool Aparar = false;
  bool Focar = false;
};

struct TDefCadastro
{
  QString ClasseLista;
  QString ClasseFicha;
  QString TituloLista;
  QString TituloFicha;
  QStringList GruposAcesso;
  int TopicoAjuda = 0;
  TDataSet *TDM1::*Consulta = nullptr;
  QString Chave;
  // Visible grid columns with their captions; every other column is hidden.
  QList<QPair<QString, QString>> Grade;
  QList<TCampoCadastro> Campos;
  QList<TChecagemCadastro> Checagens;
  // The "Buscar" statement, its "%%" marks taking the operator's words; empty for no search.
  QStringList Busca;
  // The list reads the rows again each time it is activated.
  bool AtualizarAoAtivar = false;
};

// Every register of the table, and the one of a list or record class (an error for another name).
const QList<TDefCadastro> &DefinicoesCadastros();
const TDefCadastro &DefCadastro(const QString &classe);

class TlstCadastro : public TlstBase
{
  Q_OBJECT
public:
  TlstCadastro(const QString &classe, QWidget *parent = nullptr);
  // A register defined outside this table (def outlives the list); the descendant sets Ficha.
  TlstCadastro(const TDefCadastro &def, QWidget *parent = nullptr);

  const TDefCadastro &Def() const { return fDef; }
  void BtnLocalizarClick();
  // Asks, deletes and commits; a delete the server refuses is shown and changes nothing.
  void Apagar();
  // Reads the rows again (each activation of the lists that ask for it).
  void Atualizar();

protected:
  void FormShow() override;
  // Before the question: false stops the delete.
  virtual bool PodeApagar() { return true; }

  const TDefCadastro &fDef;
};

class TfchCadastro : public TfchBase
{
  Q_OBJECT
public:
  TfchCadastro(const QString &classe, QWidget *parent = nullptr);
  TfchCadastro(const TDefCadastro &def, QWidget *parent = nullptr);

  const TDefCadastro &Def() const { return fDef; }
  TDataSet *Dados() const { return fDs; }
  // The editor of a column of the table, null when the form has none.
  TDBEditEx *Editor(const QString &coluna) const;
  // The checks in order, then the unbound controls into the row, then the base's save.
  void Salvar();

protected:
  // The table's checks; a failing check shows its message with the form's caption.
  virtual bool Checar();
  virtual void CopiarControles() {}
  // A failed check: the message (error icon, form caption as title).
  void Recusar(const QString &mensagem, QWidget *foco = nullptr);
  // Saves the row with the tax rules `regras` writes, in one unit of work (an error is shown), and
  // ends as a save does: after an insert, "Deseja inserir outro registro?" answered yes runs `novo`,
  // appends a row and focuses the editor of `primeira`; otherwise the form closes.
  void GravarComRegras(const std::function<void(const QSqlDatabase &)> &regras, const QString &primeira,
                       const std::function<void()> &novo);
  // A pick list of the form, with its items; it opens only when clicked.
  static TComboBoxEx2 *Lista(QWidget *pai, const char *nome, const QStringList &itens);
  // The code of a pick list's current item; empty without one.
  static QString CodigoDaLista(const TComboBoxEx2 *lista);

  const TDefCadastro &fDef;
  TDataSet *fDs = nullptr;
  QList<QPair<QString, TDBEditEx *>> fEditores;
};
