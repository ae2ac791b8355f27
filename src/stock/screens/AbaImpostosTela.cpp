/*
 * Builds one tax tab, entry or exit, and keeps its rate boxes in step with the chosen codes. The
 * constructor creates and places the controls, connects each code list to its locking rule and
 * only then fills the lists. Carregar writes a tax record into the controls and Valores reads them
 * back into a new one; between the two calls the controls themselves hold the values. The Aplicar
 * methods ask uRegrasProduto which rates a code opens and lock the rest. Exit-only controls stay
 * null on the entry tab, so code shared by both sides tests for null or asks Entrada() first.
 */
#include "stock/screens/AbaImpostosTela.h"

#include "core/Numeros.h"
#include "data/Csts.h"
#include "stock/RegrasProduto.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>

namespace {

// "E" gives "Entrada" and any other operation gives "Saida", the same split that Entrada() makes.
QString SufixoAbaImpostos(const QString &op) { return op == QLatin1String("E") ? QStringLiteral("Entrada") : QStringLiteral("Saida"); }

// An empty string means no choice, both when nothing is selected and when the selected item's code
// is "-1". The locking rules and Valores rely on that one empty value.
QString CodigoComboImpostos(const TComboBoxEx2 *cb)
{
  if (cb->currentIndex() < 0)
    return QString();
  const QVariant c = cb->GetCode();
  return c.toString() == QLatin1String("-1") ? QString() : c.toString();
}

// Counterpart of CodigoComboImpostos: an empty code clears the selection without a search, and a
// code missing from the list falls back to -1.
void SelecionarCodigoImpostos(TComboBoxEx2 *cb, const QString &codigo)
{
  if (codigo.isEmpty())
    cb->SetItemIndex(-1);
  else
    cb->SetIndexByCode(codigo, -1);
}

} // namespace

TAbaImpostosTela::TAbaImpostosTela(const QString &operacao, QWidget *parent) : QWidget(parent), fOperacao(operacao)
{
  const QString s = SufixoAbaImpostos(operacao);
  auto *grade = new QGridLayout(this);
  const auto combo = [this](const QString &nome) {
    auto *c = new TComboBoxEx2(this);
    c->setObjectName(nome);
    c->SetAutoDrop(false);
    // Long code texts never widen the form: the list shows them when it opens.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    return c;
  };
  cbOrigem = combo(QStringLiteral("cbOrigem") + s);
  cbCstIcms = combo(QStringLiteral("cbCstIcms") + s);
  lblIcms = new QLabel(QStringLiteral("% ICMS"), this);
  // Takes only three letters of the suffix, so the label is named "liIcmsEnt" or "liIcmsSai".
  lblIcms->setObjectName(QStringLiteral("liIcms") + s.left(3));
  edtReducao = NovaTaxa(QStringLiteral("edtReducao") + s);
  edtIcms = NovaTaxa(QStringLiteral("edtIcms") + s);
  edtAgregacaoSt = NovaTaxa(QStringLiteral("edtAgregacaoSt") + s);
  edtReducaoSt = NovaTaxa(QStringLiteral("edtReducaoSt") + s);
  edtIcmsSt = NovaTaxa(QStringLiteral("edtIcmsSt") + s);
  cbCstPis = combo(QStringLiteral("cbCstPis") + s);
  edtPis = NovaTaxa(QStringLiteral("edtPis") + s);
  cbCstCofins = combo(QStringLiteral("cbCstCofins") + s);
  edtCofins = NovaTaxa(QStringLiteral("edtCofins") + s);
  cbCstIpi = combo(QStringLiteral("cbCstIpi") + s);
  edtIpi = NovaTaxa(QStringLiteral("edtIpi") + s);
  cbNatPIS = combo(Entrada() ? QStringLiteral("cbNatContribuicaoEstPIS") : QStringLiteral("cbNatCreditoEstPIS"));
  cbNatCOFINS = combo(Entrada() ? QStringLiteral("cbNatContribuicaoEstCOFINS") : QStringLiteral("cbNatCreditoEstCOFINS"));

  int l = 0;
  // Each col covers two grid columns, label then field: col 0 uses 0 and 1, col 1 uses 2 and 3.
  // The row is read from l by reference, so ++l between calls starts the next line.
  const auto linha = [&](const QString &rotulo, QWidget *w, int col = 0) {
    grade->addWidget(new QLabel(rotulo, this), l, col * 2);
    grade->addWidget(w, l, col * 2 + 1);
  };
  linha(Entrada() ? QStringLiteral("Origem Venda") : QStringLiteral("Origem da Saida"), cbOrigem);
  ++l;
  linha(QStringLiteral("CST ICMS"), cbCstIcms);
  ++l;
  linha(QStringLiteral("% Redução"), edtReducao);
  // Placed by hand because linha would make a new label, while AplicarIcms has to rewrite the text
  // of this one.
  grade->addWidget(lblIcms, l, 2);
  grade->addWidget(edtIcms, l, 3);
  ++l;
  linha(QStringLiteral("% Redução ST"), edtReducaoSt);
  linha(Entrada() ? QStringLiteral("% Agreg. ST") : QStringLiteral("% Agrega. ST"), edtAgregacaoSt, 1);
  ++l;
  linha(QStringLiteral("% ICMS ST"), edtIcmsSt);
  if (!Entrada()) {
    EdtSN = NovaTaxa(QStringLiteral("EdtSN"));
    linha(QStringLiteral("S. Nacional"), EdtSN, 1);
  }
  ++l;
  linha(QStringLiteral("CST PIS"), cbCstPis);
  linha(QStringLiteral("% PIS"), edtPis, 1);
  ++l;
  linha(Entrada() ? QStringLiteral("Nat. Contribuição Est. PIS") : QStringLiteral("Nat. Crédito Estorno PIS"), cbNatPIS);
  if (!Entrada()) {
    edtCodFiscalPIS = new TEditEx(this);
    edtCodFiscalPIS->setObjectName(QStringLiteral("edtCodFiscalPIS"));
    edtCodFiscalPIS->SetReadOnlyEx(true);
    edtNatReceitaPIS = new TEditEx(this);
    edtNatReceitaPIS->setObjectName(QStringLiteral("edtNatReceitaPIS"));
    edtNatReceitaPIS->SetReadOnlyEx(true);
    btnPIS = new QPushButton(QStringLiteral(". . ."), this);
    btnPIS->setObjectName(QStringLiteral("btnPIS"));
    auto *h = new QHBoxLayout;
    h->addWidget(edtCodFiscalPIS);
    h->addWidget(edtNatReceitaPIS);
    h->addWidget(btnPIS);
    grade->addWidget(new QLabel(QStringLiteral("Cód. Fiscal / Nat Rec PIS"), this), l, 2);
    grade->addLayout(h, l, 3);
    // The tab only reports the request, true for PIS and false for COFINS. The two boxes beside
    // the button are read-only, so their values arrive by code, not by typing.
    connect(btnPIS, &QPushButton::clicked, this, [this] { emit NaturezaReceitaPedida(true); });
  }
  ++l;
  linha(QStringLiteral("CST COFINS"), cbCstCofins);
  linha(QStringLiteral("% COFINS"), edtCofins, 1);
  ++l;
  linha(Entrada() ? QStringLiteral("Nat. Contribuição Est. COFINS") : QStringLiteral("Nat. Crédito Estorno COFINS"), cbNatCOFINS);
  if (!Entrada()) {
    edtCodFiscalCOFINS = new TEditEx(this);
    edtCodFiscalCOFINS->setObjectName(QStringLiteral("edtCodFiscalCOFINS"));
    edtCodFiscalCOFINS->SetReadOnlyEx(true);
    edtNatReceitaCOFINS = new TEditEx(this);
    edtNatReceitaCOFINS->setObjectName(QStringLiteral("edtNatReceitaCOFINS"));
    edtNatReceitaCOFINS->SetReadOnlyEx(true);
    btnCOFINS = new QPushButton(QStringLiteral(". . ."), this);
    btnCOFINS->setObjectName(QStringLiteral("btnCOFINS"));
    auto *h = new QHBoxLayout;
    h->addWidget(edtCodFiscalCOFINS);
    h->addWidget(edtNatReceitaCOFINS);
    h->addWidget(btnCOFINS);
    grade->addWidget(new QLabel(QStringLiteral("Cód. Fiscal / Nat Rec COFINS"), this), l, 2);
    grade->addLayout(h, l, 3);
    connect(btnCOFINS, &QPushButton::clicked, this, [this] { emit NaturezaReceitaPedida(false); });
  }
  ++l;
  linha(QStringLiteral("CST IPI"), cbCstIpi);
  linha(QStringLiteral("% IPI"), edtIpi, 1);
  if (!Entrada()) {
    ++l;
    edtExIpi = new TEditEx(this);
    edtExIpi->setObjectName(QStringLiteral("edtExIpi"));
    edtExIpi->setMaxLength(2);
    edtExIpi->setToolTip(QStringLiteral("Código de exceção confome tabela do IPI"));
    linha(QStringLiteral("Ex. IPI"), edtExIpi);
    btnCfop = new TButtonEditEx(this);
    btnCfop->setObjectName(QStringLiteral("btnCfop"));
    btnCfop->SetReadOnlyEx(true);
    btnCfop->setToolTip(QStringLiteral("Pressione F3 para buscar"));
    linha(QStringLiteral("CFOP"), btnCfop, 1);
    connect(btnCfop, &TButtonEditEx::ButtonClick, this, [this] { emit CfopPedido(); });
  }
  // The empty row under the last one takes the spare height and keeps the fields at the top. The
  // last row is 10 on the exit tab and 9 on the entry tab, so the stretch goes to row 11 or 10.
  grade->setRowStretch(l + 1, 1);

  // Connected after the boxes exist, since the handlers use them, and before the lists are filled,
  // so index changes during filling already go through the rules.
  connect(cbCstIcms, &QComboBox::currentIndexChanged, this, [this] { AplicarIcms(); });
  connect(cbCstIpi, &QComboBox::currentIndexChanged, this, [this] { AplicarIpi(); });
  connect(cbCstPis, &QComboBox::currentIndexChanged, this, [this] { AplicarPisCofins(cbCstPis, edtPis, btnPIS); });
  connect(cbCstCofins, &QComboBox::currentIndexChanged, this, [this] { AplicarPisCofins(cbCstCofins, edtCofins, btnCOFINS); });
  PreencherListas();
}

TEditEx *TAbaImpostosTela::NovaTaxa(const QString &nome)
{
  auto *e = new TEditNumericEx(this);
  e->setObjectName(nome);
  e->setText(QStringLiteral("0,00"));
  return e;
}

// Ends with nothing selected, so refilling drops the codes chosen before and a caller that wants
// them back must run Carregar afterwards.
void TAbaImpostosTela::PreencherListas()
{
  using movimentos::TCst;
  cbOrigem->SetItems(TCst::Origem());
  cbCstIcms->SetItems(TCst::Icms());
  cbCstPis->SetItems(Entrada() ? TCst::PisCofinsEntrada() : TCst::PisCofinsSaida());
  cbCstCofins->SetItems(Entrada() ? TCst::PisCofinsEntrada() : TCst::PisCofinsSaida());
  cbCstIpi->SetItems(Entrada() ? TCst::IpiEntrada() : TCst::IpiSaida());
  cbNatPIS->SetItems(Entrada() ? TCst::CodContribuicao() : TCst::TipoCredito());
  cbNatCOFINS->SetItems(Entrada() ? TCst::CodContribuicao() : TCst::TipoCredito());
  for (TComboBoxEx2 *c : {cbOrigem, cbCstIcms, cbCstPis, cbCstCofins, cbCstIpi, cbNatPIS, cbNatCOFINS})
    c->SetItemIndex(-1);
}

// Reads the text alone and ignores the read-only state, so Valores returns the rates of locked
// boxes as well.
Currency TAbaImpostosTela::Taxa(const TEditEx *e) { return TextoParaValor(e->text()); }

// Writes two decimals, and as Taxa reads this same text back, further decimals do not survive a
// trip through the box.
void TAbaImpostosTela::SetTaxa(TEditEx *e, Currency v) { e->setText(FormatarValor(v, ffFixed, 2)); }

void TAbaImpostosTela::Carregar(const uGrupoProdutos::TAbaImpostos &a)
{
  SelecionarCodigoImpostos(cbOrigem, a.Origem);
  SelecionarCodigoImpostos(cbCstIcms, a.CodigoIcms);
  SetTaxa(edtReducao, a.PRedICMS);
  SetTaxa(edtIcms, a.PICMS);
  SetTaxa(edtAgregacaoSt, a.PAgrICMSST);
  SetTaxa(edtReducaoSt, a.PRedICMSST);
  SetTaxa(edtIcmsSt, a.PICMSST);
  SelecionarCodigoImpostos(cbCstPis, a.CstPIS);
  SetTaxa(edtPis, a.PPIS);
  SelecionarCodigoImpostos(cbCstCofins, a.CstCOFINS);
  SetTaxa(edtCofins, a.PCOFINS);
  SelecionarCodigoImpostos(cbCstIpi, a.CstIPI);
  SetTaxa(edtIpi, a.PIPI);
  SelecionarCodigoImpostos(cbNatPIS, Entrada() ? a.NatComtribuicaoEstPIS : a.NatCreditoEstPIS);
  SelecionarCodigoImpostos(cbNatCOFINS, Entrada() ? a.NatComtribuicaoEstCOFINS : a.NatCreditoEstCOFINS);
  if (!Entrada()) {
    edtCodFiscalPIS->setText(QString::number(a.IdNatReceitaPIS));
    // Passing through an integer drops leading zeros: "012" is shown as "12", and Valores then
    // returns "12".
    edtNatReceitaPIS->setText(QString::number(TextoParaInteiroDef(a.NatReceitaPIS)));
    edtCodFiscalCOFINS->setText(QString::number(a.IdNatReceitaCOFINS));
    edtNatReceitaCOFINS->setText(QString::number(TextoParaInteiroDef(a.NatReceitaCOFINS)));
    btnCfop->setText(a.CfopCupom);
  }
  // Needed although selecting a code already runs its rule: a list whose index did not change
  // sends no signal, and its locks would stay as they were.
  AplicarRegras();
}

uGrupoProdutos::TAbaImpostos TAbaImpostosTela::Valores() const
{
  // Starts from a fresh record, so the nature fields of the other operation keep their defaults,
  // as do the exit-only fields on the entry tab.
  uGrupoProdutos::TAbaImpostos a;
  a.Origem = CodigoComboImpostos(cbOrigem);
  a.CodigoIcms = CodigoComboImpostos(cbCstIcms);
  a.PRedICMS = Taxa(edtReducao);
  a.PICMS = Taxa(edtIcms);
  a.PAgrICMSST = Taxa(edtAgregacaoSt);
  a.PRedICMSST = Taxa(edtReducaoSt);
  a.PICMSST = Taxa(edtIcmsSt);
  a.CstPIS = CodigoComboImpostos(cbCstPis);
  a.PPIS = Taxa(edtPis);
  a.CstCOFINS = CodigoComboImpostos(cbCstCofins);
  a.PCOFINS = Taxa(edtCofins);
  a.CstIPI = CodigoComboImpostos(cbCstIpi);
  a.PIPI = Taxa(edtIpi);
  (Entrada() ? a.NatComtribuicaoEstPIS : a.NatCreditoEstPIS) = CodigoComboImpostos(cbNatPIS);
  (Entrada() ? a.NatComtribuicaoEstCOFINS : a.NatCreditoEstCOFINS) = CodigoComboImpostos(cbNatCOFINS);
  if (!Entrada()) {
    a.IdNatReceitaPIS = TextoParaInteiroDef(edtCodFiscalPIS->text());
    a.NatReceitaPIS = edtNatReceitaPIS->text();
    a.IdNatReceitaCOFINS = TextoParaInteiroDef(edtCodFiscalCOFINS->text());
    a.NatReceitaCOFINS = edtNatReceitaCOFINS->text();
    a.CfopCupom = btnCfop->text();
  }
  return a;
}

// Clearing the codes opens no box: the ICMS and IPI rules return on an empty code, so those rates
// keep the locks of the last code.
void TAbaImpostosTela::Limpar()
{
  for (TComboBoxEx2 *c : {cbOrigem, cbCstIcms, cbCstPis, cbCstCofins, cbCstIpi, cbNatPIS, cbNatCOFINS})
    c->SetItemIndex(-1);
  for (TEditEx *e : {edtReducao, edtIcms, edtAgregacaoSt, edtReducaoSt, edtIcmsSt, edtPis, edtCofins, edtIpi, EdtSN})
    if (e)
      SetTaxa(e, Currency());
  for (TEditEx *e : {edtCodFiscalPIS, edtNatReceitaPIS, edtCodFiscalCOFINS, edtNatReceitaCOFINS})
    if (e)
      e->setText(QStringLiteral("0"));
  if (btnCfop)
    btnCfop->clear();
}

void TAbaImpostosTela::AplicarRegras()
{
  AplicarIcms();
  AplicarIpi();
  AplicarPisCofins(cbCstPis, edtPis, btnPIS);
  AplicarPisCofins(cbCstCofins, edtCofins, btnCOFINS);
}

void TAbaImpostosTela::AplicarIcms()
{
  const QString codigo = CodigoComboImpostos(cbCstIcms);
  // Nothing happens while the list is empty.
  if (codigo.isEmpty())
    return;
  // The code goes in as a number, so "00" and "0" ask the same question. The flags in the answer
  // say which rates are open, hence the negation for read-only.
  const uRegrasProduto::TCamposIcms c = uRegrasProduto::CamposIcms(codigo.toInt(), fOperacao);
  lblIcms->setText(c.RotuloAliquota);
  edtReducao->SetReadOnlyEx(!c.Reducao);
  edtIcms->SetReadOnlyEx(!c.Aliquota);
  edtReducaoSt->SetReadOnlyEx(!c.ReducaoST);
  edtAgregacaoSt->SetReadOnlyEx(!c.AgregacaoST);
  edtIcmsSt->SetReadOnlyEx(!c.AliquotaST);
}

void TAbaImpostosTela::AplicarIpi()
{
  const QString codigo = CodigoComboImpostos(cbCstIpi);
  if (codigo.isEmpty())
    return;
  edtIpi->SetReadOnlyEx(!uRegrasProduto::IpiEditavel(codigo.toInt(), fOperacao));
}

// Shared by PIS and COFINS, each passing its own list, rate and button; the button is null on the
// entry tab. The code stays text here, unlike the ICMS and IPI codes. Rate and button follow two
// separate rules, so one may be open while the other is locked.
void TAbaImpostosTela::AplicarPisCofins(TComboBoxEx2 *cb, TEditEx *taxa, QPushButton *botao)
{
  const QString codigo = CodigoComboImpostos(cb);
  if (codigo.isEmpty()) {
    // An empty entry code changes nothing; an empty exit code locks the rate and the button.
    if (!Entrada()) {
      taxa->SetReadOnlyEx(true);
      if (botao)
        botao->setEnabled(false);
    }
    return;
  }
  taxa->SetReadOnlyEx(!uRegrasProduto::PisCofinsEditavel(codigo));
  if (botao)
    botao->setEnabled(uRegrasProduto::NaturezaReceitaHabilitada(codigo));
}
