/*
 * Edits one item of an internal-use request, bound to the dataset zqSolicitacaoItens. Product
 * code, quantity and serial number are bound editors, while the product's name, its unit and the
 * cancelled choice sit in plain widgets: FormCreate loads them from the dataset, btnProdutoClick
 * refreshes name and unit from the lookup, and Salvar writes the cancelled choice back. Salvar
 * also checks product and quantity and fills in the keys before the base form saves.
 */
#include "operations/screens/UfchSolicitacao.h"

#include "core/Calculo.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "fiscal/nfse/screens/EditoresServico.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "operations/screens/ApoioTelasSolicitacao.h"
#include "operations/screens/UfmdSolicitacao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

// Active bought products with their group's type.
const QString kSqlProdutosUsoConsumo = QStringLiteral(
    "SELECT p.idProduto AS `Id. Produto`, g.tipo AS Tipo, p.codBarras AS `Cod. Barras`, p.nome AS Nome, "
    "p.referencia AS `Referência`, p.un AS `Unid.` FROM produtos p "
    "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
    "WHERE p.status = 'A' AND p.tpManufatura = 'T' AND (p.idProduto LIKE '%%' OR g.tipo LIKE '%%' OR p.nome LIKE '%%' "
    "OR p.codBarras LIKE '%%' OR p.referencia LIKE '%%' OR p.un LIKE '%%') ORDER BY p.idProduto");

} // namespace

TfchSolicitacao::TfchSolicitacao(QWidget *parent) : TfchBase(parent)
{
  setObjectName(QStringLiteral("fchSolicitacao"));
  setWindowTitle(QStringLiteral("Ficha do Produto USO/CONSUMO"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchSolicitacao: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqSolicitacaoItens;
  // FormCreate, the product lookup and Salvar read FDQMestre without a null test, so it is set
  // here, after the check of the data module.
  FDQMestre = ds;
  ContinuarFicha = false;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idItem"));
  dbeIdProduto = new TDBEditEx(pnlDados);
  dbeIdProduto->setObjectName(QStringLiteral("dbeIdProduto"));
  dbeIdProduto->SetDataSet(ds);
  dbeIdProduto->SetDataField(QStringLiteral("idProduto"));
  dbeIdProduto->SetReadOnlyEx(true);
  // Name and unit come from the product: shown, never written into the item.
  edtNome = new TEditEx(pnlDados);
  edtNome->setObjectName(QStringLiteral("edtNome"));
  edtNome->SetReadOnlyEx(true);
  btnProduto = new TBotaoTela(QStringLiteral("btnProduto"), QStringLiteral(". . ."), QStringLiteral("Produto"), pnlDados);
  auto *linha = new QHBoxLayout;
  linha->addWidget(dbeIdProduto);
  linha->addWidget(edtNome, 1);
  linha->addWidget(btnProduto);
  lytDados->addRow(QStringLiteral("Produto"), linha);
  dbeQtde = nfse::EditorServico(lytDados, ds, "dbeQtde", "qtde", QStringLiteral("Qtde."));
  edtUn = new TEditEx(pnlDados);
  edtUn->setObjectName(QStringLiteral("edtUn"));
  edtUn->SetReadOnlyEx(true);
  lytDados->addRow(QStringLiteral("Unid."), edtUn);
  rbSim = new QRadioButton(QStringLiteral("Sim"), pnlDados);
  rbSim->setObjectName(QStringLiteral("rbSim"));
  rbNao = new QRadioButton(QStringLiteral("Não"), pnlDados);
  rbNao->setObjectName(QStringLiteral("rbNao"));
  auto *cancelado = new QHBoxLayout;
  cancelado->addWidget(rbSim);
  cancelado->addWidget(rbNao);
  cancelado->addStretch();
  lytDados->addRow(QStringLiteral("Cancelado"), cancelado);
  dbeNumSerie = nfse::EditorServico(lytDados, ds, "dbeNumSerie", "numSerie", QStringLiteral("Número de Serie"), 4);
  dbeQtde->installEventFilter(this);

  // The mouse click goes through btnProduto->Click, which runs the handler set on the next line,
  // inside Proteger.
  connect(btnProduto, &QPushButton::clicked, this, [this] { Proteger([this] { btnProduto->Click(); }); });
  btnProduto->SetOnClick([this] { btnProdutoClick(); });
  BtnOk->SetOnClick([this] { Salvar(); });
}

// The radio buttons, the name and the unit are not bound to the dataset, so they are filled by
// hand once the base has prepared the record. Whatever is not "S", an empty value included, shows
// as not cancelled.
void TfchSolicitacao::FormCreate()
{
  TfchBase::FormCreate();
  const bool sim = FDQMestre->FieldByName(QStringLiteral("cancelado")).AsString() == QLatin1String("S");
  rbSim->setChecked(sim);
  rbNao->setChecked(!sim);
  edtNome->setText(FDQMestre->FieldByName(QStringLiteral("nome")).AsString());
  edtUn->setText(FDQMestre->FieldByName(QStringLiteral("un")).AsString());
}

void TfchSolicitacao::NovoRegistro() { rbNao->setChecked(true); }

// The unit is taken from edtUn, not from the dataset, because a product just picked updates that
// editor and not the field un. For "UN" the comma is swallowed, so 1,5 cannot be typed.
bool TfchSolicitacao::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == dbeQtde && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(evento)->text() == QLatin1String(",") &&
      edtUn->text().trimmed().toUpper() == QLatin1String("UN"))
    return true;
  return TfchBase::eventFilter(objeto, evento);
}

void TfchSolicitacao::btnProdutoClick()
{
  // The setting is read before EncerrarLeitura, so that query is already behind when the modal
  // list, which may stay open for long, starts on the same connection.
  const bool emBranco =
      GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("OtimizarListaProdutos"), false, FDQMestre->Connection()).toBool();
  EncerrarLeitura(FDQMestre->Connection());
  const auto r = solicitacao::EscolherNaLista(this, QStringLiteral("Lista auxiliar de Produtos"), kSqlProdutosUsoConsumo, {}, emBranco);
  // An empty result means nothing was chosen, and the item stays as it was.
  if (!r)
    return;
  // Code and type go into the item, name and unit just into the editors. The map keys are the
  // column aliases of kSqlProdutosUsoConsumo and must change with them.
  FDQMestre->FieldByName(QStringLiteral("idProduto")).SetValue(r->value(QStringLiteral("Id. Produto")));
  FDQMestre->FieldByName(QStringLiteral("tipo")).SetValue(r->value(QStringLiteral("Tipo")));
  edtNome->setText(r->value(QStringLiteral("Nome")).toString());
  edtUn->setText(r->value(QStringLiteral("Unid.")).toString());
  FDQMestre->FieldByName(QStringLiteral("qtde")).SetAsInteger(1);
  Focar(dbeQtde);
}

void TfchSolicitacao::Salvar()
{
  // Ends the editing of the current field, so the checks below see what was typed last.
  SetFocusSeguro(BtnOk);
  if (FDQMestre->FieldByName(QStringLiteral("idProduto")).AsInteger() <= 0) {
    Mensagem(QStringLiteral("Selecione um produto."), windowTitle(), MB_ICONERROR);
    Focar(btnProduto);
    return;
  }
  if (FDQMestre->FieldByName(QStringLiteral("qtde")).AsCurrency() <= Currency()) {
    Mensagem(QStringLiteral("A quantidade não pode ser menor ou igual a zero."), windowTitle(), MB_ICONERROR);
    Focar(dbeQtde);
    return;
  }
  // The request's key is copied from the master on every save, while the item number further down
  // is given just to a row that has none, so editing an existing item keeps its number.
  if (TDataSet *mestre = FDQMestre->MasterSource())
    FDQMestre->FieldByName(QStringLiteral("idSolicitacao")).SetValue(mestre->FieldByName(QStringLiteral("idSolicitacao")).Value());
  if (FDQMestre->FieldByName(QStringLiteral("idItem")).IsNull())
    FDQMestre->FieldByName(QStringLiteral("idItem")).SetAsInteger(TfmdSolicitacao::ProximoItem);
  // Without this line a change of the radio buttons would be lost, as they are not bound to the
  // field.
  FDQMestre->FieldByName(QStringLiteral("cancelado")).SetAsString(rbSim->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
  TfchBase::BtnOkClick();
}
