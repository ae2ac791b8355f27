/*
 * Builds and fills the panels that show one chosen order beside the tiles. Each panel has two
 * phases: Criar makes the controls once and stores their pointers, and Preencher rewrites them for
 * each order. Criar must therefore come first, because the pointers have no initial value. The
 * helpers above the panels give both the same rows and fixed-width fonts, on which the alignment
 * of the item text and the totals depends. Both panels read the order and never change it.
 */
#include "qmc/screens/PaineisOcupacao.h"

#include "core/Clock.h"
#include "qmc/DetalheOcupacao.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QLabel *RotuloOcupacao(const QString &nome, QWidget *pai)
{
  auto *l = new QLabel(pai);
  l->setObjectName(nome);
  return l;
}

// A line "caption value" of the detail panel; the row widget hides both.
QWidget *LinhaDetalheOcupacao(const QString &legenda, QLabel *valor, QWidget *pai)
{
  auto *linha = new QWidget(pai);
  auto *h = new QHBoxLayout(linha);
  h->setContentsMargins(0, 0, 0, 0);
  auto *cap = new QLabel(legenda, linha);
  QFont f = cap->font();
  f.setBold(true);
  cap->setFont(f);
  h->addWidget(cap);
  // The label was created as a child of the panel; moving it into the row makes hiding the row
  // hide caption and value together. The stretch of 1 below gives the value the width left by the
  // caption.
  valor->setParent(linha);
  valor->setWordWrap(true);
  h->addWidget(valor, 1);
  return linha;
}

// Courier New is asked for first and the system's fixed font stands behind it, so the text stays
// in columns where Courier New is missing. The size is in pixels, so heads and item text given the
// same number match whatever the screen's resolution.
QFont FonteFixaOcupacao(int pixels, bool negrito = false)
{
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setFamilies({QStringLiteral("Courier New"), f.family()});
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(pixels);
  f.setBold(negrito);
  return f;
}

QPlainTextEdit *MemoOcupacao(const QString &nome, QWidget *pai)
{
  auto *m = new QPlainTextEdit(pai);
  m->setObjectName(nome);
  m->setReadOnly(true);
  m->setFrameShape(QFrame::NoFrame);
  m->setFont(FonteFixaOcupacao(13));
  // A wrapped line would break the columns, so long lines scroll sideways instead. The vertical
  // bar is always shown, which keeps the text area's width the same for short and long orders.
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return m;
}

// The spacing is counted in characters: "Item Produto" takes 12 and the 14 spaces bring "Qtde." to
// offset 26, "Valor Un." to 33 and "Sub Total" to 44. It holds only while this label and the memo
// both use the 13-pixel fixed font, so a change to the item lines' layout must be repeated here.
QLabel *CabecalhoItensOcupacao(QWidget *pai)
{
  // Column heads over the item text, at the widths of its two lines.
  auto *l = new QLabel(QStringLiteral("Item Produto") + QString(14, u' ') + QStringLiteral("Qtde.  Valor Un.  Sub Total"), pai);
  l->setFont(FonteFixaOcupacao(13, true));
  return l;
}

QLabel *TotalOcupacao(const QString &nome, QWidget *pai, bool total)
{
  auto *l = RotuloOcupacao(nome, pai);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFont(FonteFixaOcupacao(total ? 19 : 17, total));
  return l;
}

QFrame *SeparadorOcupacao(QWidget *pai)
{
  auto *s = new QFrame(pai);
  s->setFrameShape(QFrame::HLine);
  return s;
}

} // namespace

// Any sufixo other than "Mesa" gets the card names for the code, opening and item text controls;
// the remaining names are built by appending sufixo. The returned widget belongs to pai, and the
// caller places it.
QWidget *TDetalheMesaOcupacao::Criar(const QString &sufixo, const QString &rotulo, QWidget *pai, QObject *filtro)
{
  const bool mesa = sufixo == QLatin1String("Mesa");
  auto *p = new QWidget(pai);
  p->setObjectName(u"pnlDetalhe" + sufixo);
  auto *v = new QVBoxLayout(p);
  v->setContentsMargins(0, 0, 0, 0);
  lCodigo = RotuloOcupacao(mesa ? QStringLiteral("lMesa") : QStringLiteral("lCartao"), p);
  lGarcom = RotuloOcupacao(u"lGarcom" + sufixo, p);
  lCliente = RotuloOcupacao(u"lCliente" + sufixo, p);
  lCel = RotuloOcupacao(u"lCel" + sufixo, p);
  lAbertura = RotuloOcupacao(mesa ? QStringLiteral("lAbertura") : QStringLiteral("lAberturaCartao"), p);
  v->addWidget(LinhaDetalheOcupacao(rotulo, lCodigo, p));
  v->addWidget(LinhaDetalheOcupacao(QStringLiteral("Garçom:"), lGarcom, p));
  auto *cliente = new QWidget(p);
  auto *hc = new QHBoxLayout(cliente);
  hc->setContentsMargins(0, 0, 0, 0);
  // The client's name and phone share one line, in the proportion 3 to 2.
  hc->addWidget(LinhaDetalheOcupacao(QStringLiteral("Cliente: "), lCliente, cliente), 3);
  hc->addWidget(LinhaDetalheOcupacao(QStringLiteral("Cel: "), lCel, cliente), 2);
  v->addWidget(cliente);
  v->addWidget(LinhaDetalheOcupacao(QStringLiteral("Abertura:"), lAbertura, p));
  v->addWidget(CabecalhoItensOcupacao(p));
  memo = MemoOcupacao(mesa ? QStringLiteral("memoMesas") : QStringLiteral("memoCartao"), p);
  v->addWidget(memo, 1);

  auto *totais = new QWidget(p);
  // A plain widget does not paint its palette's background unless this is on; without it the pale
  // yellow set below would not show.
  totais->setAutoFillBackground(true);
  QPalette pal = totais->palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 225));
  totais->setPalette(pal);
  auto *vt = new QVBoxLayout(totais);
  vt->setSpacing(0);
  lSubTotal = TotalOcupacao(u"lSubTotal" + sufixo, totais, false);
  lTaxaServico = TotalOcupacao(u"lTaxaServico" + sufixo, totais, false);
  lDesconto = TotalOcupacao(u"lDesconto" + sufixo, totais, false);
  lPgtoPar = TotalOcupacao(u"lPgtoPar" + sufixo, totais, false);
  // This label carries the order's total: Preencher writes GetTotal(true) into it, hence the
  // larger bold font and its own separator.
  l1Pessoa = TotalOcupacao(u"l1Pessoa" + sufixo, totais, true);
  vt->addWidget(SeparadorOcupacao(totais));
  for (QLabel *l : {lSubTotal, lTaxaServico, lDesconto, lPgtoPar})
    vt->addWidget(l);
  vt->addWidget(SeparadorOcupacao(totais));
  vt->addWidget(l1Pessoa);
  v->addWidget(totais);
  // A click in the item text gives the focus back to the tiles.
  memo->viewport()->installEventFilter(filtro);
  return p;
}

// The code, the totals and the items are written for every state; people and opening depend on the
// state, and are cleared otherwise so that the previous order's data does not stay on the panel.
void TDetalheMesaOcupacao::Preencher(const TQmcDto &qmc)
{
  const TQmcDto *q = &qmc;
  lCodigo->setText(q->Codigo());
  const TSituacaoQmc s = q->Situacao();
  if (s == sqOcupado || s == sqAnexado || s == sqConferencia) {
    // The current time is passed in at the moment of the call, so the length of stay moves on only
    // when Preencher runs again.
    lAbertura->setText(ocupacao::LinhaAbertura(q->DhInicio(), QStringLiteral(" PERMANÊNCIA: "), vz::Now()));
    lGarcom->setText(QString::number(q->Atendente().Idpessoa()) + QStringLiteral(" - ") + q->Atendente().Razaosocial());
    lCliente->setText(q->Cliente().Razaosocial());
    lCel->setText(q->Cliente().Cel());
  } else {
    for (QLabel *l : {lAbertura, lGarcom, lCliente, lCel})
      l->clear();
  }
  // The captions of these four lines are padded to 18 characters, with the plus or minus sign as
  // the 17th, so they take equal widths in the fixed font. The total's caption has 16, as its font
  // is larger.
  lSubTotal->setText(ocupacao::LinhaTotal(QStringLiteral("SubTotal          "), q->GetSubTotal(true)));
  lTaxaServico->setText(ocupacao::LinhaTotal(QStringLiteral("Taxa de Serviço + "), q->GetTaxaServico()));
  lDesconto->setText(ocupacao::LinhaTotal(QStringLiteral("Val. Desconto   - "), q->TotalDescontos()));
  lPgtoPar->setText(ocupacao::LinhaTotal(QStringLiteral("Pgto. Parcial   - "), q->GetTotalAntecipado()));
  l1Pessoa->setText(ocupacao::LinhaTotal(QStringLiteral("Total           "), q->GetTotal(true)));
  memo->setPlainText(ocupacao::LinhasItens(q->Itens()).join(u'\n'));
}

// Rows that Preencher may hide are kept in members, while the others are reached only through
// their value labels. The groups lgDados and lgSubTotal allow several rows to be hidden in one
// step.
QWidget *TDetalheDeliveryOcupacao::Criar(QWidget *pai, QObject *filtro)
{
  auto *p = new QWidget(pai);
  p->setObjectName(QStringLiteral("pnlDetalheDelivery"));
  auto *v = new QVBoxLayout(p);
  v->setContentsMargins(0, 0, 0, 0);
  lDelivery = RotuloOcupacao(QStringLiteral("lDelivery"), p);
  lGarcom = RotuloOcupacao(QStringLiteral("lGarcomDelivery"), p);
  lCliente = RotuloOcupacao(QStringLiteral("lClienteDelivery"), p);
  lRota = RotuloOcupacao(QStringLiteral("lRotaDelivery"), p);
  lEndereco = RotuloOcupacao(QStringLiteral("lEnderecoDelivery"), p);
  lTelefone = RotuloOcupacao(QStringLiteral("lTelefoneDelivery"), p);
  lEntregador = RotuloOcupacao(QStringLiteral("lEntregadorDelivery"), p);
  lTipoDeliveryWeb = RotuloOcupacao(QStringLiteral("lTipoDeliveryWeb"), p);
  lObs = RotuloOcupacao(QStringLiteral("lObsDelivery"), p);
  lAbertura = RotuloOcupacao(QStringLiteral("lAberturaDelivery"), p);
  v->addWidget(LinhaDetalheOcupacao(QStringLiteral("Venda:"), lDelivery, p));
  liGarcom = LinhaDetalheOcupacao(QStringLiteral("Atendente:"), lGarcom, p);
  liGarcom->setObjectName(QStringLiteral("liGarcomDelivery"));
  v->addWidget(liGarcom);
  v->addWidget(LinhaDetalheOcupacao(QStringLiteral("Cliente:"), lCliente, p));

  lgDados = new QWidget(p);
  lgDados->setObjectName(QStringLiteral("lgDadosDelivery"));
  auto *vd = new QVBoxLayout(lgDados);
  vd->setContentsMargins(0, 0, 0, 0);
  vd->addWidget(LinhaDetalheOcupacao(QStringLiteral("Rota:"), lRota, lgDados));
  vd->addWidget(LinhaDetalheOcupacao(QStringLiteral("Endereço:"), lEndereco, lgDados));
  vd->addWidget(LinhaDetalheOcupacao(QStringLiteral("Telefone:"), lTelefone, lgDados));
  liEntregador = LinhaDetalheOcupacao(QStringLiteral("Entregador:"), lEntregador, lgDados);
  liEntregador->setObjectName(QStringLiteral("liEntregadorDelivery"));
  liTipoDeliveryWeb = LinhaDetalheOcupacao(QStringLiteral("Tipo:"), lTipoDeliveryWeb, lgDados);
  liTipoDeliveryWeb->setObjectName(QStringLiteral("liTipoDeliveryWeb"));
  liObs = LinhaDetalheOcupacao(QStringLiteral("Obs:"), lObs, lgDados);
  liObs->setObjectName(QStringLiteral("liObsDelivery"));
  vd->addWidget(liEntregador);
  vd->addWidget(liTipoDeliveryWeb);
  vd->addWidget(liObs);
  v->addWidget(lgDados);
  v->addWidget(LinhaDetalheOcupacao(QStringLiteral("Abertura: "), lAbertura, p));
  v->addWidget(CabecalhoItensOcupacao(p));
  memo = MemoOcupacao(QStringLiteral("memoDelivery"), p);
  v->addWidget(memo, 1);

  lgSubTotal = new QWidget(p);
  lgSubTotal->setObjectName(QStringLiteral("lgSubTotalDelivery"));
  auto *vs = new QVBoxLayout(lgSubTotal);
  vs->setContentsMargins(0, 0, 0, 0);
  vs->setSpacing(0);
  lleSubTotal = TotalOcupacao(QStringLiteral("lleSubTotalDelivery"), lgSubTotal, false);
  lleDesconto = TotalOcupacao(QStringLiteral("lleDescontoDelivery"), lgSubTotal, false);
  lleTaxaEntrega = TotalOcupacao(QStringLiteral("lleTaxaEntregaDelivery"), lgSubTotal, false);
  // The fee has no separate caption widget, since its caption is part of the label's text; the row
  // to hide is therefore the label itself.
  liTaxaEntrega = lleTaxaEntrega;
  vs->addWidget(SeparadorOcupacao(lgSubTotal));
  vs->addWidget(lleSubTotal);
  vs->addWidget(lleDesconto);
  vs->addWidget(lleTaxaEntrega);
  v->addWidget(lgSubTotal);
  // This separator and the total belong to the panel and not to lgSubTotal, so they stay visible
  // when the partial amounts are hidden.
  v->addWidget(SeparadorOcupacao(p));
  lleTotal = TotalOcupacao(QStringLiteral("lleTotalDelivery"), p, true);
  v->addWidget(lleTotal);
  // The filter goes on the viewport because a scrolling text box receives its mouse events there
  // and not on the box itself.
  memo->viewport()->installEventFilter(filtro);
  return p;
}

void TDetalheDeliveryOcupacao::Preencher(const TQmcDto &qmc, bool temLinhas)
{
  const TQmcDto *q = &qmc;
  // Null when the order is not a TDeliveryDto; the channel text then falls back to Manual and its
  // row is hidden below.
  const auto *d = dynamic_cast<const TDeliveryDto *>(q);
  lDelivery->setText(!temLinhas || q->DeliveryZero() ? QString() : QString::number(q->IdVenda()));
  const TSituacaoQmc s = q->Situacao();
  if (s == sqOcupado || s == sqEntregar || s == sqConferencia || s == sqPendente) {
    lAbertura->setText(ocupacao::LinhaAbertura(q->DhInicio(), QStringLiteral(" TEMPO: "), vz::Now()));
    lGarcom->setText(QString::number(q->Atendente().Idpessoa()) + QStringLiteral(" - ") + q->Atendente().Razaosocial());
    lCliente->setText(q->Cliente().Razaosocial());
    lRota->setText(q->Cliente().Nomerota());
    lEntregador->setText(q->Entregador().Razaosocial());
    lEndereco->setText(ocupacao::EnderecoPessoa(q->Cliente()));
    lTelefone->setText(ocupacao::TelefonesPessoa(q->Cliente()));
    lTipoDeliveryWeb->setText(TipoDeliveryWebToString(d ? d->TpDeliveryWeb() : CanalDeliveryWeb::Manual));
    lObs->setText(q->Obs());
  } else {
    for (QLabel *l : {lAbertura, lGarcom, lCliente, lRota, lEntregador, lEndereco, lTelefone,
                      lTipoDeliveryWeb, lObs})
      l->clear();
  }
  // What is visible follows the order's data and not its state. Hiding lgDados also hides the
  // deliverer, channel and note rows inside it, whatever their own setVisible says.
  const bool entregar = q->TipoDelivery() == TipoDeliveryQmc::Entregar;
  liGarcom->setVisible(q->Atendente().Idpessoa() > 0);
  lgDados->setVisible(entregar);
  liEntregador->setVisible(q->Entregador().Idpessoa() > 0);
  liTipoDeliveryWeb->setVisible(d && d->TpDeliveryWeb() >= 0);
  liObs->setVisible(!q->Obs().trimmed().isEmpty());
  // An order not to be delivered and without discount shows just the total. With a discount of
  // 5,00 it also shows subtotal and discount, but no fee; an order to be delivered shows all three
  // lines.
  lgSubTotal->setVisible(entregar || q->TotalDescontos() > Currency());
  liTaxaEntrega->setVisible(entregar);
  lleSubTotal->setText(ocupacao::LinhaTotal(QStringLiteral("SubTotal          "), q->GetSubTotal(true)));
  lleDesconto->setText(ocupacao::LinhaTotal(QStringLiteral("Desconto        - "), q->TotalDescontos()));
  // For a delivery the order's service charge amount is shown as the delivery fee.
  lleTaxaEntrega->setText(ocupacao::LinhaTotal(QStringLiteral("Taxa de Entrega + "), q->GetTaxaServico()));
  lleTotal->setText(ocupacao::LinhaTotal(QStringLiteral("Total             "), q->GetTotal(true)));
  memo->setPlainText(ocupacao::LinhasItens(q->Itens()).join(u'\n'));
}
