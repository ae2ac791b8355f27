/*
 * Edits the current row of the data module's shared cheque query through bound controls. The
 * status and type lists are not bound: the constructor sets them from the row, Salvar writes the
 * status back, and the type reaches the row only when an account is picked. The account and bank
 * pickers run an auxiliary list and copy the chosen row into the cheque while it is being edited
 * or inserted. Salvar checks those picks before it hands over to the base's save.
 */
#include "reports/finance/screens/UfchCheques.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>

namespace {

// The code in brackets is what the row stores, and the text after it is only for display. The open
// status must stay first, as it is the fallback for a row without a known status.
const QStringList ItensStatusCheque{QStringLiteral("[A] Aberto"), QStringLiteral("[C] Compensado"), QStringLiteral("[D] Devolvido")};
const QStringList ItensTipoCheque{QStringLiteral("[C] Crédito"), QStringLiteral("[D] Débito")};

// Finds the item by its code and not by its caption. An empty or unknown code gives -1, which each
// caller treats in its own way.
int IndiceCodigoCheque(const QStringList &itens, const QString &codigo)
{
  for (int i = 0; i < itens.size(); ++i)
    if (GetCodigo(itens.at(i)) == codigo)
      return i;
  return -1;
}

} // namespace

TfchCheques::TfchCheques(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Cheques"));
  // The form has no query of its own, so without the data module there is nothing to bind to and
  // construction stops here.
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchCheques: o módulo de dados não foi criado."));
  fDs = dm->zqCheques;
  DBENumReg->SetDataSet(fDs);
  DBENumReg->SetDataField(QStringLiteral("idCheque"));

  // Makes an editor bound to one column of the cheque. The digits option limits typing to 0-9 and
  // also accepts an empty text, so these fields can be left blank.
  const auto campo = [this](const char *nome, const char *coluna, bool somenteLeitura, bool digitos = false) {
    auto *ed = new TDBEditEx(pnlDados);
    ed->setObjectName(QString::fromLatin1(nome));
    ed->SetDataSet(fDs);
    ed->SetDataField(QString::fromLatin1(coluna));
    if (somenteLeitura)
      ed->SetReadOnlyEx(true);
    if (digitos)
      ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
    return ed;
  };
  // The mask fixes the shape of the date, with "_" shown for the positions still to be typed.
  const auto data = [this](const char *nome, const char *coluna) {
    auto *ed = new TDBMaskEditEx(pnlDados);
    ed->setObjectName(QString::fromLatin1(nome));
    ed->SetEditMask(QStringLiteral("99/99/9999;_"));
    ed->SetDataSet(fDs);
    ed->SetDataField(QString::fromLatin1(coluna));
    return ed;
  };
  cbStatus = new QComboBox(pnlDados);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  cbStatus->addItems(ItensStatusCheque);
  cbTipo = new QComboBox(pnlDados);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->addItems(ItensTipoCheque);
  edtDtCadastro = data("edtDtCadastro", "dtCadastro");
  edtBomPara = data("edtBomPara", "bomPara");
  // The account, client and bank editors are read-only because their values must come from the
  // pickers, which fill the related columns together.
  edtIdConta = campo("edtIdConta", "idConta", true);
  edtHistorico = campo("edtHistorico", "historico", true);
  btnConta = new TBotaoTela(QStringLiteral("btnConta"), QStringLiteral(". . ."), QString(), pnlDados);
  edtCliente = campo("edtCliente", "cliente", true);
  edtCodBanco = campo("edtCodBanco", "codBanco", true);
  edtNomeBanco = campo("edtNomeBanco", "nomeBanco", true);
  btnBanco = new TBotaoTela(QStringLiteral("btnBanco"), QStringLiteral(". . ."), QString(), pnlDados);
  edtAgencia = campo("edtAgencia", "agencia", false, true);
  edtConta = campo("edtConta", "conta", false, true);
  edtNumero = campo("edtNumero", "numero", false, true);
  edtValor = campo("edtValor", "valor", false);
  edtValor->SetDecimais(2);
  edtCpf = campo("edtCpf", "cpf", false, true);
  edtProprietario = campo("edtProprietario", "proprietario", false);
  edtFone1 = campo("edtFone1", "fone1", false, true);
  edtFone2 = campo("edtFone2", "forne2", false, true);
  edtProprietario->setMaxLength(50);
  // Fourteen characters hold a CNPJ typed as digits only; a CPF takes eleven.
  edtCpf->setMaxLength(14);

  const auto linha = [this](const QString &rotulo, std::initializer_list<QWidget *> ws) {
    auto *h = new QHBoxLayout;
    for (QWidget *w : ws)
      h->addWidget(w);
    lytDados->addRow(rotulo, h);
  };
  linha(QStringLiteral("Status"), {cbStatus});
  linha(QStringLiteral("Dt. Cadastro"), {edtDtCadastro});
  linha(QStringLiteral("Bom Para"), {edtBomPara});
  linha(QStringLiteral("Tipo"), {cbTipo});
  linha(QStringLiteral("Referente a conta"), {edtIdConta, edtHistorico, btnConta});
  linha(QStringLiteral("Cliente"), {edtCliente});
  linha(QStringLiteral("Banco"), {edtCodBanco, edtNomeBanco, btnBanco});
  linha(QStringLiteral("Agência"), {edtAgencia});
  linha(QStringLiteral("Conta"), {edtConta});
  linha(QStringLiteral("Numero"), {edtNumero});
  linha(QStringLiteral("Valor"), {edtValor});
  linha(QStringLiteral("CPF/CNPJ"), {edtCpf});
  linha(QStringLiteral("Titular"), {edtProprietario});
  linha(QStringLiteral("Fone 1"), {edtFone1});
  linha(QStringLiteral("Fone 2"), {edtFone2});

  // The row's status and account type; a cheque without an account has no type chosen.
  const int status = IndiceCodigoCheque(ItensStatusCheque, fDs->Active() ? fDs->FieldByName(QStringLiteral("status")).AsString() : QString());
  // An unknown status shows as open, while an unknown type stays at -1, an empty choice that
  // btnContaClick refuses until the user picks one.
  cbStatus->setCurrentIndex(status < 0 ? 0 : status);
  cbTipo->setCurrentIndex(IndiceCodigoCheque(ItensTipoCheque, fDs->Active() ? fDs->FieldByName(QStringLiteral("tipo")).AsString() : QString()));

  btnConta->SetOnClick([this] { btnContaClick(); });
  btnBanco->SetOnClick([this] { btnBancoClick(); });
  // The handler is run by Click inside Proteger, so what the pickers throw is dealt with there and
  // does not escape into Qt's event loop.
  for (TBotaoTela *b : {btnConta, btnBanco})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  BtnOk->SetOnClick([this] { Salvar(); });
  connect(edtCpf, &QLineEdit::editingFinished, this, [this] { Proteger([this] { CpfExit(); }); });
}

void TfchCheques::NovoRegistro()
{
  // Only the registration date is preset; Salvar fills it again if the user has cleared it.
  fDs->FieldByName(QStringLiteral("dtCadastro")).SetValue(vz::Today());
}

// Shows the message first and moves the focus after it closes, so the cursor ends on the control
// to correct. It returns nothing, which lets callers write "return Recusar(...)" to stop in one
// step.
void TfchCheques::Recusar(const QString &texto, int icone, QWidget *foco)
{
  Mensagem(texto, windowTitle(), icone);
  if (foco)
    Focar(foco);
}

void TfchCheques::CpfExit()
{
  // Works on a copy, so the text in the editor keeps its punctuation. For example "123.456-7"
  // becomes 7 characters and is refused. Only the length is tested.
  QString texto = edtCpf->text();
  for (const QChar c : {u'.', u' ', u'-', u'/'})
    texto.remove(c);
  if (!texto.isEmpty() && texto.size() < 11)
    Recusar(QStringLiteral("Valor inválido para CPF ou CNPJ."), MB_ICONINFORMATION, edtCpf);
}

void TfchCheques::btnContaClick()
{
  // The type restricts the list of accounts, so it has to be chosen before the query can run.
  if (cbTipo->currentIndex() < 0)
    return Recusar(QStringLiteral("Escolha um tipo de conta."), MB_ICONERROR, cbTipo);
  const QString tipo = GetCodigo(cbTipo->currentText());
  TlstAuxiliar lista(this, fDs->Connection(), false);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Contas"));
  // The aliases are both the column titles and the names used below to read the chosen row, so a
  // changed alias must be changed in both places. The type is bound as a parameter, and only
  // accounts with status 'A' are listed.
  lista.zrqAuxiliar->SetSQL(QStringLiteral(
      "SELECT c.idConta AS `Id. Conta`, c.dtLancamento AS `Dt. Lançamento`, c.dtVencimento AS `Dt. Vencimento`, "
      "c.idPessoa AS `Código`, p.razaoSocial AS Nome, CONCAT(c.parcela, '/', c.qtdeParcelas) AS Parcela, c.Valor, "
      "c.Historico, c.idOrigem AS `Documento Gerador` FROM contas c LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa "
      "WHERE c.tipo = :vzTipoConta AND c.status = 'A' AND (c.idConta LIKE '%%' OR c.dtLancamento LIKE '%%' OR "
      "c.dtVencimento LIKE '%%' OR c.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR c.Valor LIKE '%%' OR "
      "c.Historico LIKE '%%' OR c.idOrigem LIKE '%%') ORDER BY c.idConta"));
  lista.zrqAuxiliar->SetParam(QStringLiteral("vzTipoConta"), tipo);
  // Accepting the dialog is not enough: the query must still be open and hold a row, or there
  // would be nothing to copy.
  const bool escolhido = lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty();
  // The fields can be written only while the dataset is editing or inserting; in another state the
  // choice is dropped.
  if (escolhido && (fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert)) {
    const TDataSet &a = *lista.zrqAuxiliar;
    // The values are copied while the list's query is still open. The account also supplies the
    // cheque's amount and its bomPara date, replacing what was typed there; both remain editable
    // afterwards.
    fDs->FieldByName(QStringLiteral("idConta")).SetValue(a.FieldByName(QStringLiteral("Id. Conta")).Value());
    fDs->FieldByName(QStringLiteral("historico")).SetValue(a.FieldByName(QStringLiteral("Historico")).Value());
    fDs->FieldByName(QStringLiteral("cliente")).SetValue(a.FieldByName(QStringLiteral("Nome")).Value());
    fDs->FieldByName(QStringLiteral("valor")).SetValue(a.FieldByName(QStringLiteral("Valor")).Value());
    fDs->FieldByName(QStringLiteral("bomPara")).SetValue(a.FieldByName(QStringLiteral("Dt. Vencimento")).Value());
    // Stores the type the list was filtered by, so the cheque's type agrees with the account just
    // picked.
    fDs->FieldByName(QStringLiteral("tipo")).SetValue(tipo);
  }
  // Runs after a cancelled choice too: the query is closed first, then the read on the shared
  // connection is ended.
  lista.zrqAuxiliar->Close();
  EncerrarLeitura(fDs->Connection());
}

// Works like the account picker but needs no earlier choice. Code and name are written together so
// that the two read-only editors agree.
void TfchCheques::btnBancoClick()
{
  TlstAuxiliar lista(this, fDs->Connection(), false);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Bancos"));
  lista.zrqAuxiliar->SetSQL(QStringLiteral("SELECT Nome, codBanco AS `Código` FROM bancos "
                                           "WHERE (nome LIKE '%%' OR codBanco LIKE '%%') ORDER BY nome"));
  const bool escolhido = lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty();
  if (escolhido && (fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert)) {
    fDs->FieldByName(QStringLiteral("codBanco")).SetValue(lista.zrqAuxiliar->FieldByName(QStringLiteral("Código")).Value());
    fDs->FieldByName(QStringLiteral("nomeBanco")).SetValue(lista.zrqAuxiliar->FieldByName(QStringLiteral("Nome")).Value());
  }
  lista.zrqAuxiliar->Close();
  EncerrarLeitura(fDs->Connection());
}

void TfchCheques::Salvar()
{
  // Salvar can be called directly, so it respects the disabled state of the button itself.
  if (!BtnOk->Ativo())
    return;
  // The focus leaving the editor writes its text into the row before the checks read it.
  SetFocusSeguro(BtnOk);
  // A row that is not being changed skips the checks and goes straight to the base's handler.
  if (fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert) {
    // The focus goes to the picker button, since the account editor is read-only and could not be
    // corrected by typing.
    if (fDs->FieldByName(QStringLiteral("idConta")).IsNull())
      return Recusar(QStringLiteral("Selecione a conta a qual o cheque se refere."), MB_ICONERROR, btnConta);
    if (fDs->FieldByName(QStringLiteral("codBanco")).AsString().isEmpty())
      return Recusar(QStringLiteral("Selecione o banco."), MB_ICONERROR, btnBanco);
    if (fDs->FieldByName(QStringLiteral("dtCadastro")).IsNull())
      fDs->FieldByName(QStringLiteral("dtCadastro")).SetValue(vz::Today());
    // The list is not bound to the dataset, so this is where the user's status reaches the row; it
    // must happen before the base saves.
    fDs->FieldByName(QStringLiteral("status")).SetValue(GetCodigo(cbStatus->currentText()));
  }
  BtnOkClick();
}
