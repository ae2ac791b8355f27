#include "stock/screens/UfchComposicao.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/ui/UtilControles.h"
#include "stock/CadastroProduto.h"
#include "stock/screens/ListasProduto.h"

#include <QHBoxLayout>
#include <QTimer>

TfchComposicao::TfchComposicao(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Composição"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchComposicao: o módulo de dados não foi criado."));
  DBENumReg->SetDataSet(dm->zqComposicao);
  DBENumReg->SetDataField(QStringLiteral("idComponente"));
  const auto somente = [this](const char *nome) {
    auto *e = new TEditEx(pnlDados);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetReadOnlyEx(true);
    return e;
  };
  edtProduto = somente("edtProduto");
  btnProduto = new QPushButton(QStringLiteral(". . ."), pnlDados);
  btnProduto->setObjectName(QStringLiteral("btnProduto"));
  auto *h = new QHBoxLayout;
  h->addWidget(edtProduto);
  h->addWidget(btnProduto);
  lytDados->addRow(QStringLiteral("Produto"), h);
  edtUnid = somente("edtUnid");
  edtValorComp = somente("edtValorComp");
  edtSubtotal = somente("edtSubtotal");
  lytDados->addRow(QStringLiteral("Unid."), edtUnid);
  lytDados->addRow(QStringLiteral("Valor Comp."), edtValorComp);
  edtQuantidade = new TEditNumericEx(pnlDados);
  edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
  lytDados->addRow(QStringLiteral("Quantidade"), edtQuantidade);
  edtPerda = new TEditNumericEx(pnlDados);
  edtPerda->setObjectName(QStringLiteral("edtPerda"));
  lytDados->addRow(QStringLiteral("Perda"), edtPerda);
  lytDados->addRow(QStringLiteral("Subtotal"), edtSubtotal);
  pnlPerda = edtPerda;
  BtnOk->SetOnClick([this] { Salvar(); });
  connect(btnProduto, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherComponente(); }); });
  for (TEditNumericEx *e : {edtQuantidade, edtPerda})
    connect(e, &QLineEdit::textChanged, this, [this] { Proteger([this] { QuantidadeMudou(); }); });
}

void TfchComposicao::FormCreate()
{
  TfchBase::FormCreate();
  const Currency qtde = uCadastroProduto::Valor(*FDQMestre, QStringLiteral("qtde"));
  const Currency perda = uCadastroProduto::Valor(*FDQMestre, QStringLiteral("perda"));
  edtPerda->setText(FormatarValor(perda, ffFixed, 3));
  edtQuantidade->setText(FormatarValor(qtde - perda, ffFixed, 3));
  MostrarLinha();
  bCalc = true;
}

void TfchComposicao::showEvent(QShowEvent *e)
{
  TfchBase::showEvent(e);
  // A new row opens the component list at once.
  if (!fAbriuLista && FDQMestre && FDQMestre->State() == TDataSetState::dsInsert) {
    fAbriuLista = true;
    QTimer::singleShot(0, this, [this] { Proteger([this] { EscolherComponente(); }); });
  }
}

void TfchComposicao::MostrarLinha()
{
  const auto t = [this](const char *c) { return FDQMestre->FieldByName(QString::fromLatin1(c)).AsString(); };
  edtProduto->setText(t("nome"));
  edtUnid->setText(t("un"));
  edtValorComp->setText(FormatarValor(uCadastroProduto::Valor(*FDQMestre, QStringLiteral("valCompra")), ffFixed, 3));
  edtSubtotal->setText(FormatarValor(uCadastroProduto::Valor(*FDQMestre, QStringLiteral("subtotal")), ffFixed, 3));
}

void TfchComposicao::EscolherComponente()
{
  const auto c = uListasProduto::Escolher(this, FDQMestre->Connection(), QStringLiteral("Lista auxiliar de produtos"),
      {QStringLiteral("SELECT p.idProduto AS ID, p.nome AS Produto, p.referencia AS `Referência`, p.un AS `Unid.`, "
                      "p.valAquisicao AS `Val. Comp.`, g.tipo AS Tipo"),
       QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON (g.idgrupoProduto = p.idgrupoProduto)"),
       QStringLiteral("WHERE p.tpManufatura IN ('P', 'T') AND p.status = 'A'"),
       QStringLiteral("  AND (p.idProduto LIKE '%%' OR p.nome LIKE '%%' OR p.un LIKE '%%' OR p.valAquisicao LIKE '%%' OR "
                      "p.referencia LIKE '%%')"),
       QStringLiteral("ORDER BY p.idProduto")},
      3);
  if (!c)
    return;
  if (FDQMestre->State() == TDataSetState::dsBrowse)
    FDQMestre->Edit();
  FDQMestre->FieldByName(QStringLiteral("idComponente")).SetValue(c->value(QStringLiteral("ID")));
  // The joined name, unit and value only show on the form; they are never written.
  edtProduto->setText(c->value(QStringLiteral("Produto")).toString());
  edtUnid->setText(c->value(QStringLiteral("Unid.")).toString());
  Currency v;
  Currency::TryParse(c->value(QStringLiteral("Val. Comp.")).toString(), v);
  edtValorComp->setText(FormatarValor(v, ffFixed, 3));
  edtQuantidade->setText(QStringLiteral("1,000"));
  edtQuantidade->setFocus();
}

void TfchComposicao::QuantidadeMudou()
{
  if (!bCalc || !FDQMestre)
    return;
  if (FDQMestre->State() == TDataSetState::dsBrowse)
    FDQMestre->Edit();
  const Currency q = TextoParaValor(edtQuantidade->text());
  const Currency p = TextoParaValor(edtPerda->text());
  uCadastroProduto::SetValor(*FDQMestre, QStringLiteral("qtde"), q + p);
  uCadastroProduto::SetValor(*FDQMestre, QStringLiteral("perda"), p);
  edtSubtotal->setText(FormatarValor(uCadastroProduto::Valor(*FDQMestre, QStringLiteral("subtotal")), ffFixed, 3));
}

void TfchComposicao::Salvar()
{
  if (!BtnOk->Ativo())
    return;
  SetFocusSeguro(BtnOk);
  if (FDQMestre->FieldByName(QStringLiteral("idComponente")).IsNull()) {
    Mensagem(QStringLiteral("Adicione um Componente"), windowTitle(), MB_ICONERROR);
    btnProduto->setFocus();
    return;
  }
  if (uCadastroProduto::Valor(*FDQMestre, QStringLiteral("qtde")) <= Currency()) {
    Mensagem(QStringLiteral("A quantidade deve ser mmaior que zero"), windowTitle(), MB_ICONERROR);
    edtQuantidade->setFocus();
    return;
  }
  FDQMestre->FieldByName(QStringLiteral("idComposto")).SetValue(fIdComposto);
  FDQMestre->FieldByName(QStringLiteral("idTamanho")).SetValue(fIdTamanho);
  BtnOkClick();
  // The joined name and value of the saved row come with the query read again.
  if (FDQMestre->State() == TDataSetState::dsBrowse) {
    FDQMestre->Refresh();
  }
  // Another one: the list again.
  if (FDQMestre->State() == TDataSetState::dsInsert && isVisible())
    EscolherComponente();
}
