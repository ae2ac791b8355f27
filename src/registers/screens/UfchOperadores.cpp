/*
 * Links an operator to a sector and, optionally, to an employee, and holds the mobile password and
 * the release rights. The three names are shown in read-only boxes that are not bound to the
 * dataset: the constructor fills them from the record, and Escolher later updates the box and the
 * id column together. Checar tests the id columns, not the text on show. The password is unbound
 * too: FormShow loads it and CopiarControles puts it back into the record.
 */
#include "registers/screens/UfchOperadores.h"

#include "foundation/screens/UlstAuxiliar.h"

#include <QHBoxLayout>

namespace {

// The box cannot be typed in, because its text is only the name that belongs to an id column; the
// button beside it is the way to change both.
TEditEx *CampoEscolhaOperadores(QWidget *pai, const char *nome)
{
  auto *ed = new TEditEx(pai);
  ed->setObjectName(QString::fromLatin1(nome));
  ed->SetReadOnlyEx(true);
  return ed;
}

} // namespace

TfchOperadores::TfchOperadores(QWidget *parent) : TfchCadastro(QStringLiteral("TfchOperadores"), parent)
{
  // Adds one row made of a box and its "..." button. The button comes back through the reference
  // parameter into the class member, so the rows must be built before the clicks are connected at
  // the end of the constructor.
  const auto linha = [this](const QString &legenda, TEditEx *ed, QPushButton *&btn, const char *nomeBotao) {
    btn = new QPushButton(QStringLiteral("..."), pnlDados);
    btn->setObjectName(QString::fromLatin1(nomeBotao));
    btn->setMaximumWidth(30);
    auto *l = new QHBoxLayout;
    l->addWidget(ed);
    l->addWidget(btn);
    lytDados->addRow(legenda, l);
  };
  edtOperador = CampoEscolhaOperadores(pnlDados, "edtOperador");
  edtSetor = CampoEscolhaOperadores(pnlDados, "edtSetor");
  edtPessoa = CampoEscolhaOperadores(pnlDados, "edtPessoa");
  linha(QStringLiteral("Operador"), edtOperador, btnOperador, "btnOperador");
  linha(QStringLiteral("Setor"), edtSetor, btnSetor, "btnSetor");
  linha(QStringLiteral("Pessoa / Funcionário"), edtPessoa, btnPessoa, "btnPessoa");
  edtOperador->setText(fDs->FieldByName(QStringLiteral("nomeExibicao")).AsString());
  edtSetor->setText(fDs->FieldByName(QStringLiteral("nome")).AsString());
  edtPessoa->setText(fDs->FieldByName(QStringLiteral("razaoSocial")).AsString());

  edtSenhaMobile = new TEditEx(pnlDados);
  edtSenhaMobile->setObjectName(QStringLiteral("edtSenhaMobile"));
  edtSenhaMobile->SetUpperCase(true);
  edtSenhaMobile->setMaxLength(20);
  edtSenhaMobile->setEchoMode(QLineEdit::Password);
  lytDados->addRow(QStringLiteral("Senha Vorda ZELM Mobile"), edtSenhaMobile);

  rgProcessos = new TDBRadioGroupEx(pnlDados);
  rgProcessos->setObjectName(QStringLiteral("rgProcessos"));
  rgProcessos->setTitle(QStringLiteral("Usa Processos"));
  rgProcessos->AddItem(QStringLiteral("Sim"), 1);
  rgProcessos->AddItem(QStringLiteral("Não"), 0);
  // Bound after its two items exist. The group is hidden further down but stays tied to the
  // processos column.
  rgProcessos->SetDataSet(fDs);
  rgProcessos->SetDataField(QStringLiteral("processos"));
  rgProcessos->hide();

  auto *liberacao = new QGroupBox(QStringLiteral("Liberação"), pnlDados);
  liberacao->setObjectName(QStringLiteral("gbLiberacao"));
  auto *lib = new QHBoxLayout(liberacao);
  cbLiberaDesconto = new TDBCheckBoxEx(liberacao);
  cbLiberaDesconto->setObjectName(QStringLiteral("cbLiberaDesconto"));
  cbLiberaDesconto->setText(QStringLiteral("Liberar Desconto"));
  cbLiberaCliente = new TDBCheckBoxEx(liberacao);
  cbLiberaCliente->setObjectName(QStringLiteral("cbLiberaCliente"));
  cbLiberaCliente->setText(QStringLiteral("Liberar Cliente"));
  for (TDBCheckBoxEx *c : {cbLiberaDesconto, cbLiberaCliente}) {
    // The checkboxes write the texts 1 and 0 to their columns. The data field differs for each
    // box, so it is set after the loop.
    c->SetValores(QStringLiteral("1"), QStringLiteral("0"));
    c->SetDataSet(fDs);
    lib->addWidget(c);
  }
  cbLiberaDesconto->SetDataField(QStringLiteral("liberaDesconto"));
  cbLiberaCliente->SetDataField(QStringLiteral("liberaCliente"));
  lytDados->addRow(liberacao);

  connect(btnOperador, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherOperador(); }); });
  connect(btnSetor, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherSetor(); }); });
  connect(btnPessoa, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherPessoa(); }); });
}

void TfchOperadores::FormShow()
{
  TfchCadastro::FormShow();
  edtSenhaMobile->setText(fDs->FieldByName(QStringLiteral("senhaMobile")).AsString());
}

void TfchOperadores::Escolher(const QString &titulo, const QStringList &sql, const QString &coluna,
                              const QString &campoNome, TEditEx *edit)
{
  TlstAuxiliar lista(this, fDs->Connection(), true);
  lista.setWindowTitle(titulo);
  lista.zrqAuxiliar->SetSQLLines(sql);
  lista.Open();
  // A pick counts only if the dialog was accepted and its query is open with at least one row;
  // accepting an empty list changes neither the column nor the box.
  const bool escolheu = lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty();
  if (escolheu) {
    // Each query passed in must name its key ID, and its name column as given in campoNome,
    // because the values are fetched by those aliases.
    fDs->FieldByName(coluna).SetValue(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).Value());
    edit->setText(lista.zrqAuxiliar->FieldByName(campoNome).AsString());
  }
}

void TfchOperadores::EscolherOperador()
{
  Escolher(QStringLiteral("Lista Auxiliar de Operadores"),
           {QStringLiteral("SELECT idOperador AS ID, nomeExibicao AS Operador"), QStringLiteral("FROM acesso_operadores"),
            QStringLiteral("WHERE tipo = 'U' AND status = 0 AND (idOperador LIKE '%%' OR nomeExibicao LIKE '%%')"),
            QStringLiteral("ORDER BY idOperador")},
           QStringLiteral("idOperador"), QStringLiteral("Operador"), edtOperador);
}

void TfchOperadores::EscolherSetor()
{
  Escolher(QStringLiteral("Lista Auxiliar de Setores"),
           {QStringLiteral("SELECT idSetor AS ID, nome AS Nome"), QStringLiteral("FROM setores"),
            QStringLiteral("WHERE idSetor LIKE '%%' OR nome LIKE '%%'"), QStringLiteral("ORDER BY idSetor")},
           QStringLiteral("idSetor"), QStringLiteral("Nome"), edtSetor);
}

void TfchOperadores::EscolherPessoa()
{
  Escolher(QStringLiteral("Lista Auxiliar de Pessoas"),
           {QStringLiteral("SELECT idPessoa AS ID, razaoSocial AS Nome"), QStringLiteral("FROM pessoas"),
            QStringLiteral("WHERE tpFuncionario = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%')"),
            QStringLiteral("ORDER BY idPessoa")},
           QStringLiteral("idPessoa"), QStringLiteral("Nome"), edtPessoa);
}

// Only the operator and the sector are required; a record without an employee passes.
bool TfchOperadores::Checar()
{
  // Both messages, one after the other, when both are missing.
  bool ok = true;
  if (fDs->FieldByName(QStringLiteral("idOperador")).AsString().isEmpty()) {
    Recusar(QStringLiteral("Selecione um Operador!"));
    ok = false;
  }
  if (fDs->FieldByName(QStringLiteral("idSetor")).AsString().isEmpty()) {
    Recusar(QStringLiteral("Selecione um Setor!"));
    ok = false;
  }
  return ok;
}

void TfchOperadores::CopiarControles()
{
  // An emptied box is stored as an empty text, not as NULL.
  fDs->FieldByName(QStringLiteral("senhaMobile")).SetValue(edtSenhaMobile->text());
}
