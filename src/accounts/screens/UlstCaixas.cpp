/*
 * Provides the list of cash boxes, the form that edits one, and the dialog that says which
 * operators may use it. DefCaixas describes table, columns and query once for both list and form.
 * In the form most editors are bound to the data set, but the combos are not: the constructor
 * loads them from the record and CopiarControles writes their codes back. The bank group is shown
 * only for boxes of type bank, and only those need check digits. The access dialog reads and saves
 * through the finance functions, apart from the form's record.
 */
#include "accounts/screens/UlstCaixas.h"
#include "accounts/screens/ControlesCaixa.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "finance/AcessoCaixa.h"
#include "finance/Financeiro.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/UtilControles.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace caixatela;

namespace {

// The definition is a function-local static, built on the first call and kept until the program
// ends, so the returned reference stays valid for both classes that use it.
const TDefCadastro &DefCaixas()
{
  static const TDefCadastro def{
      u"TlstCaixas"_s, u"TfchCaixas"_s, u"Lista de Caixas"_s, u"Ficha de Caixas"_s, {u"Caixas"_s}, 136, &TDM1::zqCaixas,
      u"idCaixa"_s,
      {{u"idCaixa"_s, u"ID"_s}, {u"tipo"_s, u"Tipo"_s}, {u"descricao"_s, u"Descrição"_s}, {u"razaoSocial"_s, u"Cedente"_s},
       {u"agencia"_s, u"Agência"_s}, {u"conta"_s, u"Conta"_s}, {u"convenio"_s, u"Convênio"_s},
       {u"codigoCedente"_s, u"Cód. Cedente"_s}, {u"carteira"_s, u"Carteira"_s}, {u"modalidade"_s, u"Modalidade"_s},
       {u"aceite"_s, u"Aceite"_s}, {u"vCusto"_s, u"Custo"_s}, {u"obsDoBoleto"_s, u"OBS"_s}},
      {{u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 45}},
      {{u"descricao"_s, u"Informe a descrição."_s, true, true}},
      {u"SELECT idCaixa AS ID, tipo AS Tipo, descricao AS `Descrição`, agencia AS `Agência`, conta AS Conta, "
       "codigoCedente AS Cedente, convenio AS `Convênio`, carteira AS Carteira, aceite AS Aceite, vCusto AS Custo, "
       "obsDoBoleto AS OBS"_s,
       u"FROM caixas"_s,
       u"WHERE idCaixa LIKE '%%' OR tipo LIKE '%%' OR descricao LIKE '%%' OR agencia LIKE '%%' OR conta LIKE '%%' "
       "OR codigoCedente LIKE '%%' OR convenio LIKE '%%' OR carteira LIKE '%%' OR aceite LIKE '%%' OR vCusto LIKE '%%' "
       "OR obsDoBoleto LIKE '%%'"_s,
       u"ORDER BY idCaixa"_s},
      false};
  return def;
}



// Appended to either of the check digit messages in Checar; the leading \r starts a new line.
const QString MsgDigito = u"\rCaso não exista informe \"X\"."_s;

} // namespace

TlstCaixas::TlstCaixas(QWidget *parent) : TlstCadastro(DefCaixas(), parent)
{
  Ficha = TClasseForm::De<TfchCaixas>();
  Acessoaocaixa1 = new TBotaoTela(u"Acessoaocaixa1"_s, u"Acesso ao caixa"_s, u"Operadores que usam o caixa"_s, lcBotoes);
  // The button goes to the front of the bar. Its parent is already lcBotoes, so the layout only
  // has to place it.
  if (auto *lyt = qobject_cast<QBoxLayout *>(lcBotoes->layout()))
    lyt->insertWidget(0, Acessoaocaixa1);
  connect(Acessoaocaixa1, &QPushButton::clicked, this, [this] { Proteger([this] { Acessoaocaixa1->Click(); }); });
  // The handler needs a current record, because the dialog takes the box's id and description from
  // it. With the query closed or empty the click does nothing.
  Acessoaocaixa1->SetOnClick([this] {
    if (!FDQMestre || !FDQMestre->Active() || FDQMestre->IsEmpty())
      return;
    TfrmOperadorCaixa dlg(FDQMestre->FieldByName(u"idCaixa"_s).AsInteger(), FDQMestre->FieldByName(u"descricao"_s).AsString(),
                          this);
    dlg.exec();
  });
}

// ---------------------------------------------------------------------------------------------

TDBEditEx *TfchCaixas::EditorBanco(const QString &coluna, const QString &nome, const QString &legenda, int tamanho,
                                   int decimais)
{
  // Creates one bound editor in the bank group and adds it as a row, so gbBanco and fBanco must
  // exist first. A length of 0 sets no limit and negative decimals leave the number format alone.
  // The entry in fEditores ties the column to its widget. The editor is returned so that a caller
  // can adjust it further.
  auto *ed = new TDBEditEx(gbBanco);
  ed->setObjectName(nome);
  if (tamanho > 0)
    ed->setMaxLength(tamanho);
  if (decimais >= 0)
    ed->SetDecimais(decimais);
  ed->SetDataSet(fDs);
  ed->SetDataField(coluna);
  fBanco->addRow(legenda, ed);
  fEditores.append({coluna, ed});
  return ed;
}

TfchCaixas::TfchCaixas(QWidget *parent) : TfchCadastro(DefCaixas(), parent)
{
  cbTipo = Combo(pnlDados, u"cbTipo"_s, {u"[C] Caixa Físico"_s, u"[B] Banco"_s});
  // Row 1 puts the type just below the first row that the base form has laid out.
  lytDados->insertRow(1, u"Tipo"_s, cbTipo);
  gbBanco = new QGroupBox(u"Dados do Banco"_s, pnlDados);
  gbBanco->setObjectName(u"gbBanco"_s);
  fBanco = new QFormLayout(gbBanco);
  cbBanco = Combo(gbBanco, u"cbBanco"_s,
                  {u"[001] Banco do Brasil"_s, u"[004] Banco do Nordeste"_s, u"[237] Bradesco"_s, u"[104] Caixa Econômica"_s,
                   u"[399] HSBC"_s, u"[341] Itau"_s, u"[033] Santander"_s, u"[748] Sicred"_s});
  fBanco->addRow(u"Banco"_s, cbBanco);
  EditorBanco(u"agencia"_s, u"edtAgencia"_s, u"Agência"_s, 20);
  EditorBanco(u"conta"_s, u"edtConta"_s, u"Conta"_s, 20);
  EditorBanco(u"codigoCedente"_s, u"edtCodigoCedente"_s, u"Cod. Cedente"_s, 20);
  EditorBanco(u"convenio"_s, u"edtConvenio"_s, u"Convênio"_s, 20);
  EditorBanco(u"carteira"_s, u"edtCarteira"_s, u"Carteira"_s, 3);
  cbAceite = Combo(gbBanco, u"cbAceite"_s, {u"[S] Sim"_s, u"[N] Não"_s});
  fBanco->addRow(u"Aceite"_s, cbAceite);
  // Length 0 leaves the text unlimited; two decimals and the maximum of 999.99 bound the cost
  // instead.
  EditorBanco(u"vCusto"_s, u"edtCusto"_s, u"Custo"_s, 0, 2)->SetMaxValue(999.99);
  EditorBanco(u"obsDoBoleto"_s, u"edtObs"_s, u"OBS"_s, 0)->SetUpperCase(false);
  EditorBanco(u"razaoSocial"_s, u"edtCedente"_s, u"Cedente"_s, 45);
  auto *cnpj = new TDBMaskEditEx(gbBanco);
  cnpj->setObjectName(u"edtCnpj"_s);
  cnpj->SetEditMask(u"00.000.000/0000-00;_"_s);
  cnpj->SetDataSet(fDs);
  cnpj->SetDataField(u"cnpj"_s);
  fBanco->addRow(u"CNPJ"_s, cnpj);
  auto *uf = EditorBanco(u"uf"_s, u"edtUf"_s, u"UF"_s, 2);
  // State and city cannot be typed. BuscarCidade fills them together with codCidade, which keeps
  // the three fields in agreement.
  uf->SetReadOnlyEx(true);
  auto *cidade = new QWidget(gbBanco);
  auto *lc = new QHBoxLayout(cidade);
  lc->setContentsMargins(0, 0, 0, 0);
  auto *edCidade = new TDBEditEx(cidade);
  edCidade->setObjectName(u"edtCidade"_s);
  edCidade->SetDataSet(fDs);
  edCidade->SetDataField(u"cidade"_s);
  edCidade->SetReadOnlyEx(true);
  btnCidade = new QPushButton(u". . ."_s, cidade);
  btnCidade->setObjectName(u"btnCidade"_s);
  lc->addWidget(edCidade, 1);
  lc->addWidget(btnCidade);
  fBanco->addRow(u"Cidade"_s, cidade);
  EditorBanco(u"bairro"_s, u"edtBairro"_s, u"Bairro"_s, 30);
  EditorBanco(u"logradouro"_s, u"edtLogradouro"_s, u"Logradouro"_s, 40);
  EditorBanco(u"numero"_s, u"edtNumero"_s, u"Numero"_s, 5);
  cbLayout = Combo(gbBanco, u"cbLayout"_s, {u"[0] SICOB"_s, u"[1] SIGCB"_s});
  lblLayout = new QLabel(u"Layout"_s, gbBanco);
  fBanco->addRow(lblLayout, cbLayout);
  EditorBanco(u"modalidade"_s, u"edtModalidade"_s, u"Modalidade"_s, 3);
  lytDados->addRow(gbBanco);

  // The combos take their codes from the record before the signals are connected, so loading does
  // not trigger the change handlers. The two explicit calls at the end then set visibility once,
  // when every widget exists.
  cbTipo->SetIndexByCode(fDs->FieldByName(u"tipo"_s).AsString(), 0);
  cbBanco->SetIndexByCode(fDs->FieldByName(u"codBanco"_s).AsString(), 0);
  cbLayout->SetIndexByCode(fDs->FieldByName(u"layout"_s).AsString(), -1);
  cbAceite->SetIndexByCode(fDs->FieldByName(u"aceite"_s).AsString(), 0);
  connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { TipoChange(); }); });
  connect(cbBanco, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { BancoChange(); }); });
  connect(btnCidade, &QPushButton::clicked, this, [this] { Proteger([this] { BuscarCidade(); }); });
  TipoChange();
  BancoChange();
}

// Position 0 is the physical box and 1 the bank, so the order of the items in cbTipo matters here.
// With nothing selected the index is -1 and the group is hidden as well.
void TfchCaixas::TipoChange() { gbBanco->setVisible(cbTipo->currentIndex() > 0); }

// Bank 104 works with layout 1 only: the combo is set to it, shown and locked. For any other bank
// the combo and its label are hidden, though its selection is not cleared.
void TfchCaixas::BancoChange()
{
  const bool cef = Codigo(cbBanco) == u"104"_s;
  if (cef)
    cbLayout->SetIndexByCode(u"1"_s, 1);
  cbLayout->setEnabled(!cef);
  cbLayout->setVisible(cef);
  lblLayout->setVisible(cef);
}

void TfchCaixas::BuscarCidade()
{
  TlstAuxiliar lista(this, fDs->Connection());
  lista.setWindowTitle(u"Lista auxiliar de Cidades"_s);
  // The column order is part of the contract: fields 0, 1 and 2 are read below as state, city and
  // city code.
  lista.zrqAuxiliar->SetSQLLines({u"SELECT uf AS UF, cidade AS Cidade, codCidade AS `Cod. Cidade`"_s, u"FROM cidades"_s,
                                  u"WHERE uf LIKE '%%' OR cidade LIKE '%%' OR codCidade LIKE '%%'"_s,
                                  u"ORDER BY uf, cidade"_s});
  lista.Open();
  // A cancelled list or an empty result leaves the record's city unchanged.
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  // The choice is written only while the record is being edited or inserted; in any other state it
  // is dropped.
  if (fDs->State() != TDataSetState::dsEdit && fDs->State() != TDataSetState::dsInsert)
    return;
  fDs->FieldByName(u"codCidade"_s).SetValue(lista.zrqAuxiliar->Fields(2).AsString());
  fDs->FieldByName(u"uf"_s).SetValue(lista.zrqAuxiliar->Fields(0).AsString());
  fDs->FieldByName(u"cidade"_s).SetValue(lista.zrqAuxiliar->Fields(1).AsString());
}

// Runs the base checks first, then asks for the check digits of a bank box. A box of another type
// passes at once, whatever its hidden bank fields hold.
bool TfchCaixas::Checar()
{
  if (!TfchCadastro::Checar())
    return false;
  if (Codigo(cbTipo) != u"B"_s)
    return true;
  const QList<QPair<QString, QString>> digitos{{u"agencia"_s, u"Informe o digito verificador da agência."_s},
                                               {u"conta"_s, u"Informe o digito verificador da conta."_s}};
  for (const auto &[coluna, texto] : digitos) {
    // Only the presence of a dash is tested: 1234-5 and 1234-X pass, 1234 is refused. The first
    // column without one stops the check and receives the focus.
    if (fDs->FieldByName(coluna).AsString().contains(u'-'))
      continue;
    Mensagem(texto + MsgDigito, windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(Editor(coluna));
    return false;
  }
  return true;
}

// Carries the unbound combos into the record, so it must run before the record is posted. A choice
// such as "[B] Banco" is stored as B.
void TfchCaixas::CopiarControles()
{
  auto gravar = [this](const QString &coluna, const QString &codigo) {
    // An empty code becomes a database null instead of an empty string.
    fDs->FieldByName(coluna).SetValue(codigo.isEmpty() ? QVariant() : QVariant(codigo));
  };
  gravar(u"tipo"_s, Codigo(cbTipo));
  gravar(u"codBanco"_s, Codigo(cbBanco));
  gravar(u"layout"_s, Codigo(cbLayout));
  gravar(u"aceite"_s, Codigo(cbAceite));
}

// ---------------------------------------------------------------------------------------------

TfrmOperadorCaixa::TfrmOperadorCaixa(int idCaixa, const QString &descricao, QWidget *parent)
    : QDialog(parent), fIdCaixa(idCaixa)
{
  setObjectName(u"frmOperadorCaixa"_s);
  setWindowTitle(u"Acesso ao caixa "_s + descricao);
  auto *lyt = new QVBoxLayout(this);
  lstOperadores = new QListWidget(this);
  lstOperadores->setObjectName(u"lstOperadores"_s);
  lyt->addWidget(lstOperadores);
  auto *botoes = new QHBoxLayout;
  BtnSalvar = new QPushButton(u"Salvar"_s, this);
  BtnSalvar->setObjectName(u"BtnSalvar"_s);
  BtnSair = new QPushButton(u"Sair"_s, this);
  BtnSair->setObjectName(u"BtnSair"_s);
  botoes->addStretch();
  botoes->addWidget(BtnSalvar);
  botoes->addWidget(BtnSair);
  lyt->addLayout(botoes);
  for (const TAcessoCaixa &a : GetAcessosCaixa(fIdCaixa, ConexaoFinanceiro())) {
    auto *item = new QListWidgetItem(u'[' + QString::number(a.IdOperador) + u"] "_s + a.Login, lstOperadores);
    // The id is kept as item data, so Salvar does not have to parse it back out of the caption.
    item->setData(Qt::UserRole, a.IdOperador);
    // The flag lets the operator toggle the box, and the check state set next makes it appear.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(a.Marcado ? Qt::Checked : Qt::Unchecked);
  }
  connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog closes only after a successful save. On an error the message appears and the marks
  // stay on screen for another attempt.
  connect(BtnSalvar, &QPushButton::clicked, this, [this] {
    try {
      Salvar();
      accept();
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    }
  });
}

// Sends every listed operator, ticked or not, so a withdrawn access is passed on as well as a
// granted one. The login is left blank; id and mark identify the choice.
void TfrmOperadorCaixa::Salvar()
{
  QList<TAcessoCaixa> acessos;
  for (int i = 0; i < lstOperadores->count(); ++i) {
    const QListWidgetItem *item = lstOperadores->item(i);
    acessos.append({item->data(Qt::UserRole).toInt(), QString(), item->checkState() == Qt::Checked});
  }
  SalvarAcessosCaixa(fIdCaixa, acessos, ConexaoFinanceiro());
}
