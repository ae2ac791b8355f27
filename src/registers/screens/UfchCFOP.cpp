/*
 * Edits a CFOP together with its tax rule. Code, description and stock option live in the dataset,
 * while the tax controls are loose: CarregarRegra fills them from the stored rule and Valores
 * gathers them again for SalvarCfop. The lists must be filled before a rule can be selected in
 * them, and several depend on the direction of the typed code. The chosen CST decides which rates
 * can be edited, and the save clears the locked ones. fIdRegra and fTemRegra remember the loaded
 * rule for saving and deleting.
 */
#include "registers/screens/UfchCFOP.h"

#include "core/Cst.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "data/blo/Impostos.h"
#include "foundation/ListaCodigoTexto.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"
#include "registers/RegrasImpostos.h"
#include "stock/ApoioEstoque.h"
#include "stock/screens/AbaImpostosTela.h"
#include "stock/screens/ListasProduto.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

namespace {

// No selection and an item coded "-1" both come back as an empty string, so callers need a single
// test for nothing chosen.
QString CodigoCfopCombo(const TComboBoxEx2 *cb)
{
  if (cb->currentIndex() < 0)
    return QString();
  const QString c = cb->GetCode().toString();
  return c == QLatin1String("-1") ? QString() : c;
}

// The reverse of CodigoCfopCombo: an empty code clears the selection, so a value read by one can
// be put back by the other.
void SelecionarCfopCombo(TComboBoxEx2 *cb, const QString &codigo)
{
  if (codigo.isEmpty())
    cb->SetItemIndex(-1);
  else
    cb->SetIndexByCode(codigo, -1);
}

// Refilled with nothing chosen, or disabled and empty.
void EncherCfopCombo(TComboBoxEx2 *cb, const QStringList &itens, bool ativo)
{
  cb->SetItems(ativo ? itens : QStringList());
  // Cleared after the items are set, since a QComboBox can select its first entry by itself when
  // it is filled.
  cb->SetItemIndex(-1);
  cb->setEnabled(ativo);
}

} // namespace

TfchCFOP::TfchCFOP(QWidget *parent) : TfchCadastro(QStringLiteral("TfchCFOP"), parent)
{
  rgEstoque = new TDBRadioGroupEx(pnlDados);
  rgEstoque->setObjectName(QStringLiteral("rgEstoque"));
  rgEstoque->setTitle(QStringLiteral("Movimenta Estoque"));
  // Yes is stored as "0" and No as "1", so the column must not be read as an ordinary boolean.
  rgEstoque->AddItem(QStringLiteral("Sim"), QStringLiteral("0"));
  rgEstoque->AddItem(QStringLiteral("Não"), QStringLiteral("1"));
  rgEstoque->SetDataSet(fDs);
  rgEstoque->SetDataField(QStringLiteral("estoque"));
  lytDados->addRow(rgEstoque);
  const auto combo = [this](const char *nome, QWidget *pai) {
    auto *c = new TComboBoxEx2(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->SetAutoDrop(false);
    // The width follows the 14-character minimum instead of the longest item, so long descriptions
    // do not stretch the form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(14);
    return c;
  };
  cbNatOp = combo("cbNatOp", pnlDados);
  lytDados->addRow(QStringLiteral("Natureza de Operação"), cbNatOp);

  gbImpostos = new QGroupBox(QStringLiteral("Impostos"), pnlDados);
  gbImpostos->setObjectName(QStringLiteral("gbImpostos"));
  auto *g = new QGridLayout(gbImpostos);
  const auto taxa = [this](const char *nome) {
    auto *e = new TEditNumericEx(gbImpostos);
    e->setObjectName(QString::fromLatin1(nome));
    e->setText(QStringLiteral("0,00"));
    return e;
  };
  const auto leitura = [this](const char *nome) {
    auto *e = new TEditEx(gbImpostos);
    e->setObjectName(QString::fromLatin1(nome));
    // These fields are not typed in; CarregarRegra and EscolherNaturezaReceita supply their text.
    e->SetReadOnlyEx(true);
    e->setText(QStringLiteral("0"));
    return e;
  };
  const auto botao = [this](const char *nome, const QString &texto) {
    auto *b = new QPushButton(texto, gbImpostos);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
  };
  // Created in the order in which they appear in the grid, which is also Qt's default tab order. A
  // control added out of place would be reached out of sequence.
  cbOrigem = combo("cbOrigem", gbImpostos);
  cbCstICMS = combo("cbCstICMS", gbImpostos);
  lblICMS = new QLabel(QStringLiteral("% ICMS"), gbImpostos);
  lblICMS->setObjectName(QStringLiteral("lblICMS"));
  edtPRedICMS = taxa("edtPRedICMS");
  edtPICMS = taxa("edtPICMS");
  edtPAgrICMSST = taxa("edtPAgrICMSST");
  edtPRedICMSST = taxa("edtPRedICMSST");
  edtPICMSST = taxa("edtPICMSST");
  cbCstPIS = combo("cbCstPIS", gbImpostos);
  edtPPIS = taxa("edtPPIS");
  edtIdNatReceitaPIS = leitura("edtIdNatReceitaPIS");
  edtNatReceitaPIS = leitura("edtNatReceitaPIS");
  btnNatReceitaPIS = botao("btnNatReceitaPIS", QStringLiteral("..."));
  cbNatContribuicaoEstPIS = combo("cbNatContribuicaoEstPIS", gbImpostos);
  cbNatCreditoEstPIS = combo("cbNatCreditoEstPIS", gbImpostos);
  cbCstCOFINS = combo("cbCstCOFINS", gbImpostos);
  edtPCOFINS = taxa("edtPCOFINS");
  edtIdNatReceitaCOFINS = leitura("edtIdNatReceitaCOFINS");
  edtNatReceitaCOFINS = leitura("edtNatReceitaCOFINS");
  btnNatReceitaCOFINS = botao("btnNatReceitaCOFINS", QStringLiteral("..."));
  cbNatContribuicaoEstCOFINS = combo("cbNatContribuicaoEstCOFINS", gbImpostos);
  cbNatCreditoEstCOFINS = combo("cbNatCreditoEstCOFINS", gbImpostos);
  cbCstIPI = combo("cbCstIPI", gbImpostos);
  edtPIPI = taxa("edtPIPI");
  btnApagarImposto = botao("btnApagarImposto", QStringLiteral("Apagar imposto"));

  // The current grid row, which the lambda below sees by reference, so each ++l moves the
  // following pairs down. A pair takes two grid columns: col 0 uses columns 0 and 1, col 1 uses
  // columns 2 and 3.
  int l = 0;
  const auto par = [&](const QString &rotulo, QWidget *w, int col) {
    g->addWidget(new QLabel(rotulo, gbImpostos), l, col * 2);
    g->addWidget(w, l, col * 2 + 1);
  };
  par(QStringLiteral("Origem"), cbOrigem, 0);
  par(QStringLiteral("CST ICMS"), cbCstICMS, 1);
  ++l;
  par(QStringLiteral("% Redução"), edtPRedICMS, 0);
  // Placed without par because AplicarIcms changes this label's text later, and par creates labels
  // that nobody keeps a pointer to.
  g->addWidget(lblICMS, l, 2);
  g->addWidget(edtPICMS, l, 3);
  ++l;
  par(QStringLiteral("% Agregação ST"), edtPAgrICMSST, 0);
  par(QStringLiteral("% Redução ST"), edtPRedICMSST, 1);
  ++l;
  par(QStringLiteral("% ICMS ST"), edtPICMSST, 0);
  ++l;
  const auto natureza = [&](TEditEx *id, TEditEx *cod, QPushButton *b) {
    auto *h = new QHBoxLayout;
    h->addWidget(id);
    h->addWidget(cod);
    h->addWidget(b);
    return h;
  };
  par(QStringLiteral("CST PIS"), cbCstPIS, 0);
  par(QStringLiteral("% PIS"), edtPPIS, 1);
  ++l;
  g->addWidget(new QLabel(QStringLiteral("Cód. Fiscal/Nat Rec. PIS"), gbImpostos), l, 0);
  g->addLayout(natureza(edtIdNatReceitaPIS, edtNatReceitaPIS, btnNatReceitaPIS), l, 1);
  ++l;
  par(QStringLiteral("Nat. Contribuição Est. PIS"), cbNatContribuicaoEstPIS, 0);
  par(QStringLiteral("Nat. Crédito Estorno PIS"), cbNatCreditoEstPIS, 1);
  ++l;
  par(QStringLiteral("CST COFINS"), cbCstCOFINS, 0);
  par(QStringLiteral("% COFINS"), edtPCOFINS, 1);
  ++l;
  g->addWidget(new QLabel(QStringLiteral("C. Fiscal/Nat Rec. COFINS"), gbImpostos), l, 0);
  g->addLayout(natureza(edtIdNatReceitaCOFINS, edtNatReceitaCOFINS, btnNatReceitaCOFINS), l, 1);
  ++l;
  par(QStringLiteral("Nat. Contribuição Est. COFINS"), cbNatContribuicaoEstCOFINS, 0);
  par(QStringLiteral("Nat. Crédito Estorno COFINS"), cbNatCreditoEstCOFINS, 1);
  ++l;
  par(QStringLiteral("CST IPI"), cbCstIPI, 0);
  par(QStringLiteral("% IPI"), edtPIPI, 1);
  ++l;
  g->addWidget(btnApagarImposto, l, 3);
  lytDados->addRow(gbImpostos);

  // The header controls are watched for losing the focus and the CST combos for gaining it;
  // eventFilter tells the two apart. Editor can give null, hence the test before installing the
  // filter.
  for (QWidget *w : {static_cast<QWidget *>(Editor(QStringLiteral("codCfop"))), static_cast<QWidget *>(Editor(QStringLiteral("descricao"))),
                     static_cast<QWidget *>(rgEstoque)})
    if (w)
      w->installEventFilter(this);
  for (TComboBoxEx2 *c : {cbCstPIS, cbCstCOFINS, cbCstIPI, cbCstICMS})
    c->installEventFilter(this);
  // currentIndexChanged also fires when code changes the selection, so the ICMS, PIS and COFINS
  // handlers run during loading and refilling and must not show messages. The IPI combo uses
  // activated, which fires only for a choice by the user, because AplicarIpi checks the header and
  // may show one.
  connect(cbCstICMS, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarIcms(); }); });
  connect(cbCstIPI, &QComboBox::activated, this, [this] { Proteger([this] { AplicarIpi(); }); });
  connect(cbCstPIS, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarPisCofins(true); }); });
  connect(cbCstCOFINS, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarPisCofins(false); }); });
  connect(btnNatReceitaPIS, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherNaturezaReceita(true); }); });
  connect(btnNatReceitaCOFINS, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherNaturezaReceita(false); }); });
  connect(btnApagarImposto, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarImposto(); }); });
  // The nature's description is shown, never written.
  fDs->SetFieldDefInUpdate(QStringLiteral("NatOp"), false);
  BtnOk->SetOnClick([this] { SalvarCfop(); });
}

// The row's value is used only when the field has no editor.
QString TfchCFOP::CodigoDigitado() const
{
  // The editor writes its text into the row after the focus has left it.
  if (const TDBEditEx *e = Editor(QStringLiteral("codCfop")))
    return e->text().trimmed();
  return fDs->FieldByName(QStringLiteral("codCfop")).AsString();
}

// Gives "E" for an inbound code and "S" otherwise. Only the ICMS fields use it; the IPI, PIS and
// COFINS checks pass a fixed "S".
QString TfchCFOP::Direcao() const
{
  return uRegrasImpostos::CfopDeEntrada(CodigoDigitado()) ? QStringLiteral("E") : QStringLiteral("S");
}

// The order matters: the lists are filled first, because CarregarRegra selects by code and needs
// the items in place. With an empty code in the row no rule is looked up.
void TfchCFOP::FormCreate()
{
  TfchCadastro::FormCreate();
  const QString codigo = fDs->FieldByName(QStringLiteral("codCfop")).AsString();
  // Built once: the natures of the code the form opened with.
  cbNatOp->SetItems(GetListaCodigoTexto(fDs->Connection(),
      uRegrasImpostos::TipoNaturezaCfop(codigo) == QLatin1String("S")
          ? QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = 'S' ORDER BY idNatOp")
          : QStringLiteral("SELECT idNatOp, descricao FROM nat_op WHERE tipo = 'E' ORDER BY idNatOp"),
      QStringLiteral("idNatOp"), QStringLiteral("descricao"), QStringLiteral("Sem natureza de operação")));
  cbNatOp->SetIndexByCode(fDs->FieldByName(QStringLiteral("idNatOp")).AsString(), 0);
  cbOrigem->SetItems(movimentos::TCst::Origem());
  cbCstICMS->SetItems(movimentos::TCst::Icms());
  cbOrigem->SetItemIndex(-1);
  cbCstICMS->SetItemIndex(-1);
  PreencherListas();
  if (!codigo.isEmpty())
    CarregarRegra();
}

// Each refill also clears the selection of these combos, so CarregarRegra has to run after it and
// not before. The rates, the origin and the ICMS CST are not touched. An empty code leaves the
// lists as they are.
void TfchCFOP::PreencherListas()
{
  using movimentos::TCst;
  const QString codigo = CodigoDigitado();
  if (codigo.isEmpty())
    return;
  const bool entrada = uRegrasImpostos::CfopDeEntrada(codigo);
  EncherCfopCombo(cbCstIPI, entrada ? TCst::IpiEntrada() : TCst::IpiSaida(), true);
  EncherCfopCombo(cbCstPIS, entrada ? TCst::PisCofinsEntrada() : TCst::PisCofinsSaida(), true);
  EncherCfopCombo(cbCstCOFINS, entrada ? TCst::PisCofinsEntrada() : TCst::PisCofinsSaida(), true);
  // The contribution lists serve inbound codes and the credit lists outbound ones. The pair that
  // does not apply is emptied as well as disabled, so Valores reads empty codes from it.
  EncherCfopCombo(cbNatContribuicaoEstPIS, TCst::CodContribuicao(), entrada);
  EncherCfopCombo(cbNatContribuicaoEstCOFINS, TCst::CodContribuicao(), entrada);
  EncherCfopCombo(cbNatCreditoEstPIS, TCst::TipoCredito(), !entrada);
  EncherCfopCombo(cbNatCreditoEstCOFINS, TCst::TipoCredito(), !entrada);
}

// Leaving a header control refills the lists; entering a CST combo checks that the header is
// complete. When the focus moves straight from one to the other, Qt delivers the FocusOut first,
// so the lists are renewed before the combo is used. The event goes on to the base class in both
// cases.
bool TfchCFOP::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::FocusOut &&
      (objeto == Editor(QStringLiteral("codCfop")) || objeto == Editor(QStringLiteral("descricao")) || objeto == rgEstoque))
    Proteger([this] { PreencherListas(); });
  else if (evento->type() == QEvent::FocusIn &&
           (objeto == cbCstPIS || objeto == cbCstCOFINS || objeto == cbCstIPI || objeto == cbCstICMS))
    Proteger([this] { ChecarCabecalho(); });
  return TfchCadastro::eventFilter(objeto, evento);
}

// Expects the lists to be filled already. Leaving early keeps fIdRegra at 0 and fTemRegra false,
// which is how the other methods know that no stored rule is loaded.
void TfchCFOP::CarregarRegra()
{
  TImpostosBlo blo(fDs->Connection());
  const auto r = blo.SelectByCfop(fDs->FieldByName(QStringLiteral("codCfop")).AsString());
  if (r.HasError) {
    // No rule at all (or several) is the usual case: the group stays empty.
    if (!r.Mensage.contains(QStringLiteral("diverge de um")))
      Mensagem(r.Mensage, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // An answer without an error can still carry no rule, so a missing value, a null id and an id of
  // 0 or less all count as none.
  if (!r.Value || r.Value->IdImposto.IsNull() || r.Value->IdImposto.Value() <= 0)
    return;
  fIdRegra = r.Value->IdImposto.Value();
  fTemRegra = true;
  const uGrupoProdutos::TAbaImpostos a = uGrupoProdutos::AbaDaRegra(*r.Value, Empresa().CRT);
  SelecionarCfopCombo(cbOrigem, a.Origem);
  cbCstICMS->SetIndexByCode(a.CodigoIcms, a.CodigoIcms.isEmpty() ? -1 : 5);
  // Called directly because currentIndexChanged stays silent when the index does not change. The
  // locks then match the CST in either case.
  AplicarIcms();
  TAbaImpostosTela::SetTaxa(edtPRedICMS, a.PRedICMS);
  TAbaImpostosTela::SetTaxa(edtPICMS, a.PICMS);
  TAbaImpostosTela::SetTaxa(edtPAgrICMSST, a.PAgrICMSST);
  TAbaImpostosTela::SetTaxa(edtPRedICMSST, a.PRedICMSST);
  TAbaImpostosTela::SetTaxa(edtPICMSST, a.PICMSST);
  SelecionarCfopCombo(cbCstPIS, a.CstPIS);
  TAbaImpostosTela::SetTaxa(edtPPIS, a.PPIS);
  SelecionarCfopCombo(cbNatContribuicaoEstPIS, a.NatComtribuicaoEstPIS);
  SelecionarCfopCombo(cbNatCreditoEstPIS, a.NatCreditoEstPIS);
  edtIdNatReceitaPIS->setText(QString::number(a.IdNatReceitaPIS));
  // The trip through an integer drops leading zeros, so "007" is shown as 7. Valores does the same
  // on the way back.
  edtNatReceitaPIS->setText(QString::number(TextoParaInteiroDef(a.NatReceitaPIS)));
  SelecionarCfopCombo(cbCstCOFINS, a.CstCOFINS);
  TAbaImpostosTela::SetTaxa(edtPCOFINS, a.PCOFINS);
  SelecionarCfopCombo(cbNatContribuicaoEstCOFINS, a.NatComtribuicaoEstCOFINS);
  SelecionarCfopCombo(cbNatCreditoEstCOFINS, a.NatCreditoEstCOFINS);
  edtIdNatReceitaCOFINS->setText(QString::number(a.IdNatReceitaCOFINS));
  edtNatReceitaCOFINS->setText(QString::number(TextoParaInteiroDef(a.NatReceitaCOFINS)));
  SelecionarCfopCombo(cbCstIPI, a.CstIPI);
  AplicarPisCofins(true);
  AplicarPisCofins(false);
  // The IPI lock is set here because selecting by code does not emit activated, so AplicarIpi does
  // not run during loading.
  const QString ipi = CodigoCfopCombo(cbCstIPI);
  if (!ipi.isEmpty())
    edtPIPI->SetReadOnlyEx(!CampoHabilitadoCST(ipi.toInt(), cstIpiAliquota, QStringLiteral("S"), false));
  TAbaImpostosTela::SetTaxa(edtPIPI, a.PIPI);
}

// Without a CST the label and the locks stay as the previous choice left them.
void TfchCFOP::AplicarIcms()
{
  const QString codigo = CodigoCfopCombo(cbCstICMS);
  if (codigo.isEmpty())
    return;
  const int c = codigo.toInt();
  // The code is compared as a number: 101, 201 and 900 switch the label to "% ICMS SN", while "00"
  // becomes 0 and keeps "% ICMS".
  lblICMS->setText(c == 101 || c == 201 || c == 900 ? QStringLiteral("% ICMS SN") : QStringLiteral("% ICMS"));
  const QString dir = Direcao();
  // Pairs each rate editor with the CST field that governs it, so one loop sets all five locks. A
  // new rate needs an entry here and also in the clearing loops of SalvarCfop and ApagarImposto.
  // Locking does not erase the text; the save does that.
  const QList<QPair<int, TEditEx *>> campos{{cstIcmsReducaoBase, edtPRedICMS}, {cstIcmsAliquota, edtPICMS},
                                            {cstIcmsStReducaoBase, edtPRedICMSST}, {cstIcmsStMva, edtPAgrICMSST},
                                            {cstIcmsStAliquota, edtPICMSST}};
  for (const auto &[campo, e] : campos)
    e->SetReadOnlyEx(!CampoHabilitadoCST(c, campo, dir, false));
}

// The header is checked first, and when it is refused the rate keeps its former lock although the
// combo already shows the new CST.
void TfchCFOP::AplicarIpi()
{
  if (!ChecarCabecalho())
    return;
  const QString codigo = CodigoCfopCombo(cbCstIPI);
  if (!codigo.isEmpty())
    edtPIPI->SetReadOnlyEx(!CampoHabilitadoCST(codigo.toInt(), cstIpiAliquota, QStringLiteral("S"), false));
}

// One method serves both taxes, with pis choosing the set of controls. The CST decides two things:
// whether the rate can be edited and whether the button for the revenue nature is enabled. With no
// CST both keep their state.
void TfchCFOP::AplicarPisCofins(bool pis)
{
  const QString codigo = CodigoCfopCombo(pis ? cbCstPIS : cbCstCOFINS);
  if (codigo.isEmpty())
    return;
  const int c = codigo.toInt();
  (pis ? edtPPIS : edtPCOFINS)->SetReadOnlyEx(!CampoHabilitadoCST(c, pis ? cstPisAliquota : cstCofinsAliquota, QStringLiteral("S"), false));
  (pis ? btnNatReceitaPIS : btnNatReceitaCOFINS)->setEnabled(CampoHabilitadoCST(c, pis ? cstPisDetalhe : cstCofinsDetalhe, QStringLiteral("S"), false));
}

// Stops at the first failure, so the user gets one message and the focus lands on the control it
// speaks of.
bool TfchCFOP::ChecarCabecalho()
{
  const auto recusar = [this](const QString &texto, QWidget *foco) {
    Mensagem(texto, windowTitle(), MB_ICONINFORMATION);
    if (foco)
      SetFocusSeguro(foco);
    return false;
  };
  // Reads the row and not the editor, so it sees a typed text only after the editor has lost the
  // focus and written it.
  if (fDs->FieldByName(QStringLiteral("codCfop")).AsString().trimmed().isEmpty())
    return recusar(QStringLiteral("Informe o código do CFOP."), Editor(QStringLiteral("codCfop")));
  if (fDs->FieldByName(QStringLiteral("descricao")).AsString().trimmed().isEmpty())
    return recusar(QStringLiteral("Informe a descrição."), Editor(QStringLiteral("descricao")));
  // Tested for null and not by value, because "0" is a valid answer here, meaning Yes.
  if (fDs->FieldByName(QStringLiteral("estoque")).IsNull())
    return recusar(QStringLiteral("Selecione um tipo de movimentação de Estoque."), rgEstoque);
  return true;
}

// Takes the controls as they stand and checks nothing. SalvarCfop must clear the locked rates
// before calling it, or their leftover values would enter the rule.
uGrupoProdutos::TAbaImpostos TfchCFOP::Valores() const
{
  uGrupoProdutos::TAbaImpostos a;
  a.Origem = CodigoCfopCombo(cbOrigem);
  a.CodigoIcms = CodigoCfopCombo(cbCstICMS);
  a.PRedICMS = TAbaImpostosTela::Taxa(edtPRedICMS);
  a.PICMS = TAbaImpostosTela::Taxa(edtPICMS);
  a.PAgrICMSST = TAbaImpostosTela::Taxa(edtPAgrICMSST);
  a.PRedICMSST = TAbaImpostosTela::Taxa(edtPRedICMSST);
  a.PICMSST = TAbaImpostosTela::Taxa(edtPICMSST);
  a.CstPIS = CodigoCfopCombo(cbCstPIS);
  a.PPIS = TAbaImpostosTela::Taxa(edtPPIS);
  a.CstCOFINS = CodigoCfopCombo(cbCstCOFINS);
  a.PCOFINS = TAbaImpostosTela::Taxa(edtPCOFINS);
  a.CstIPI = CodigoCfopCombo(cbCstIPI);
  a.PIPI = TAbaImpostosTela::Taxa(edtPIPI);
  a.NatComtribuicaoEstPIS = CodigoCfopCombo(cbNatContribuicaoEstPIS);
  a.NatComtribuicaoEstCOFINS = CodigoCfopCombo(cbNatContribuicaoEstCOFINS);
  a.NatCreditoEstPIS = CodigoCfopCombo(cbNatCreditoEstPIS);
  a.NatCreditoEstCOFINS = CodigoCfopCombo(cbNatCreditoEstCOFINS);
  a.IdNatReceitaPIS = TextoParaInteiroDef(edtIdNatReceitaPIS->text());
  a.NatReceitaPIS = QString::number(TextoParaInteiroDef(edtNatReceitaPIS->text()));
  a.IdNatReceitaCOFINS = TextoParaInteiroDef(edtIdNatReceitaCOFINS->text());
  a.NatReceitaCOFINS = QString::number(TextoParaInteiroDef(edtNatReceitaCOFINS->text()));
  return a;
}

// The steps build on each other: commit the last editor, check the header, open the row for
// editing, set the nature, clear the locked rates, and only then gather and write the rule.
void TfchCFOP::SalvarCfop()
{
  if (!BtnOk->Ativo())
    return;
  // Moving the focus makes the editor being typed in write its text into the row, which
  // ChecarCabecalho and the code read below depend on.
  SetFocusSeguro(BtnOk);
  if (!ChecarCabecalho())
    return;
  // A row that is only being browsed has to enter edit state before its fields are set; one being
  // edited or inserted stays as it is.
  if (fDs->State() == TDataSetState::dsBrowse)
    fDs->Edit();
  const QString nat = CodigoCfopCombo(cbNatOp);
  fDs->FieldByName(QStringLiteral("idNatOp")).SetValue(nat.isEmpty() ? QVariant() : QVariant(nat.toInt()));
  const QString texto = cbNatOp->currentText();
  // The item text is cut after its first space to leave the description: "12 Venda interna" gives
  // "Venda interna". Without a space indexOf returns -1, the cut starts at 0 and the whole text is
  // kept.
  fDs->FieldByName(QStringLiteral("NatOp")).SetValue(nat.isEmpty() ? QVariant() : QVariant(texto.mid(texto.indexOf(u' ') + 1)));
  // A locked rate does not count.
  for (TEditEx *e : {edtPRedICMS, edtPICMS, edtPAgrICMSST, edtPRedICMSST, edtPICMSST, edtPPIS, edtPCOFINS, edtPIPI})
    if (e->ReadOnlyEx())
      TAbaImpostosTela::SetTaxa(e, Currency());
  const uGrupoProdutos::TAbaImpostos a = Valores();
  // The origin is required only when an ICMS CST is chosen; a form without one can be saved with
  // both empty.
  if (!a.CodigoIcms.isEmpty() && a.Origem.isEmpty()) {
    Mensagem(QStringLiteral("Informe a Origem do Produto."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(cbOrigem);
    return;
  }
  const auto regra = uGrupoProdutos::MontarRegra(a, QStringLiteral("S"), Empresa().CRT);
  const QString codigo = fDs->FieldByName(QStringLiteral("codCfop")).AsString();
  // The first callback writes the rule on the connection it is given and borrows codigo and regra
  // by reference, so it has to run before this method returns. The second resets the state of the
  // loaded rule.
  GravarComRegras(
      [&](const QSqlDatabase &c) {
        // With no rule built, only the CFOP is written. Otherwise fIdRegra names the loaded rule,
        // or is 0 when there was none.
        if (regra)
          uRegrasImpostos::GravarRegraCfop(c, codigo, *regra, fIdRegra);
      },
      QStringLiteral("codCfop"),
      [this] {
        // The tax fields stay as a starting point; the next CFOP gets a rule of its own.
        fIdRegra = 0;
        fTemRegra = false;
      });
}

// Deletes the stored rule at once, without waiting for OK. With no rule loaded there is nothing to
// delete, and the question is not asked.
void TfchCFOP::ApagarImposto()
{
  if (!fTemRegra)
    return;
  if (Mensagem(QStringLiteral("Deseja apagar o imposto?"), windowTitle(), MB_YESNO | MB_ICONQUESTION, true) != IDYES)
    return;
  try {
    TTransacao t(fDs->Connection());
    uEstoqueApoio::Executar(fDs->Connection(), QStringLiteral("DELETE FROM impostos WHERE idImposto = :id"), {{"id", fIdRegra}});
    t.commit();
  } catch (const std::exception &e) {
    // Returning here keeps fIdRegra and the controls as they were, so the form still shows the
    // rule and the user can try again.
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // Reset only after the commit, so that a later save does not refer to the deleted row.
  fIdRegra = 0;
  fTemRegra = false;
  // Clearing a combo can trigger its handler, but the handlers return on an empty code, so the
  // rate locks stay as they were for the loop below.
  for (TComboBoxEx2 *c : {cbOrigem, cbCstICMS, cbCstPIS, cbNatContribuicaoEstPIS, cbNatCreditoEstPIS, cbCstCOFINS,
                          cbNatContribuicaoEstCOFINS, cbNatCreditoEstCOFINS, cbCstIPI})
    c->SetItemIndex(-1);
  for (TEditEx *e : {edtPRedICMS, edtPICMS, edtPAgrICMSST, edtPRedICMSST, edtPICMSST, edtPPIS, edtPCOFINS, edtPIPI})
    if (e->ReadOnlyEx())
      TAbaImpostosTela::SetTaxa(e, Currency());
}

// Offers the natures for the CST now chosen and puts the pick in the two read-only fields. The
// database is not written until SalvarCfop.
void TfchCFOP::EscolherNaturezaReceita(bool pis)
{
  const QString cst = CodigoCfopCombo(pis ? cbCstPIS : cbCstCOFINS);
  const auto c = uListasProduto::EscolherNaturezaReceita(this, fDs->Connection(), cst);
  // No result leaves the current nature in place. The values below are looked up by column title,
  // so the titles must match those of the list exactly.
  if (!c)
    return;
  (pis ? edtIdNatReceitaPIS : edtIdNatReceitaCOFINS)->setText(c->value(QStringLiteral("Cód. Fiscal")).toString());
  (pis ? edtNatReceitaPIS : edtNatReceitaCOFINS)->setText(QString::number(TextoParaInteiroDef(c->value(QStringLiteral("Cód. Natureza da Receita")).toString())));
}
