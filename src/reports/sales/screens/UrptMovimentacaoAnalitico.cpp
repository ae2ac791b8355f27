/*
 * Prints the stock movements of a period with totals for entries and exits, optionally with their
 * items, their accounts and a summary by product. Lookups store the choice as "[ID] name"; Selecao
 * turns the filters into joins, conditions and parameter values, and Imprimir builds the items and
 * accounts queries around that selection, so they cover the movements listed. While the report
 * prints, band handlers add amounts to vEntrada or vSaida and the summary band shows them. zqAux,
 * an auxiliary dataset with one row, carries the header texts, and the totals and summary text are
 * stored there too.
 */
#include "reports/sales/screens/UrptMovimentacaoAnalitico.h"

#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"
#include "reports/ListasRelatorio.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"

#include <array>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLinhaMA = 4.5;
const QString kTodosMA = u"[0] TODOS"_s;

TRelElemento &RotuloMA(TRelBanda &b, const QString &nome, double x, double y, double l, const QString &texto, bool negrito = false,
                       Qt::Alignment a = Qt::AlignLeft)
{
  auto &e = b.Rotulo(nome, QRectF(x, y, l, kLinhaMA), texto);
  e.fonte.setBold(negrito);
  e.fonte.setPointSize(8);
  e.alinhamento = a | Qt::AlignVCenter;
  return e;
}

// The lookup's chosen row as "[ID] name"; empty when the operator gives up.
QString EscolherMA(QWidget *tela, const QSqlDatabase &con, const QString &titulo, const QString &sql, const QString &campoNome,
                   const QString &ocultar = {}, const QVariantMap &valores = {})
{
  const auto e = uTelasVendas::Escolher(tela, con, titulo, sql, {u"ID"_s, campoNome}, valores, ocultar);
  return e ? u'[' + e->value(u"ID"_s).toString() + u"] "_s + e->value(campoNome).toString() : QString();
}

// Adds a movement's or an item's six amounts to the side's totals.
void SomarMA(TrptMovimentacaoAnalitico::TTotais &t, const TDataSet &d, const std::array<const char *, 6> &campos)
{
  // The position in campos decides the total: gross, ICMS base, ICMS, other expenses, discount,
  // final value. Movements and items name some of these columns differently, so each caller passes
  // its own list in this order.
  const auto v = [&d](const char *c) { return d.FieldByName(QString::fromLatin1(c)).AsCurrency(); };
  t.totalBruto += v(campos[0]);
  t.bcIcms += v(campos[1]);
  t.valIcms += v(campos[2]);
  t.outrDesp += v(campos[3]);
  t.desconto += v(campos[4]);
  t.valorTotal += v(campos[5]);
}

QString LikeMA(const QStringList &campos)
{
  // Two fields a and b become (a LIKE '%%' OR b LIKE '%%'). The outer brackets matter because
  // callers may place the result behind an AND; without them the OR would bypass the conditions
  // before it.
  QStringList l;
  for (const QString &c : campos)
    l << c + u" LIKE '%%'"_s;
  return u"("_s + l.join(u" OR "_s) + u')';
}

} // namespace

// The three extra datasets take their connection from zqMestre, an inherited member constructed
// before them. The filters, the fixed parts of the queries and the single row of zqAux are set up
// first, then the bands.
TrptMovimentacaoAnalitico::TrptMovimentacaoAnalitico(QWidget *pai, const QSqlDatabase &conexao)
    : TrptFiltrado(pai, conexao), zqDetalhe(zqMestre.Connection()), zqContas(zqMestre.Connection()), zrqResumo(zqMestre.Connection())
{
  setWindowTitle(u"Movimentação Analítica"_s);
  PanelForm->resize(600, 330);
  const QSqlDatabase con = zqMestre.Connection();
  lcRelatorio->setVisible(true);
  lcRelatorio->setMinimumSize(0, 0);
  lcRelatorio->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  auto *filtros = new QWidget(lcRelatorio);
  auto *g = new QGridLayout(filtros);
  lgFiltros->addWidget(filtros);
  uTelasVendas::MontarPeriodo(filtros, g, 0, dpInicio, dpFim, u"Período de"_s, u"a"_s);
  // Entry 0 is the choice for no filter in these combos; Selecao adds a condition only for an
  // index above 0.
  const auto combo = [filtros](const QString &nome, const QStringList &itens) {
    auto *c = new TComboBoxEx2(filtros);
    c->setObjectName(nome);
    c->SetItems(itens);
    c->SetItemIndex(0);
    return c;
  };
  const auto edicao = [filtros](const QString &nome) {
    auto *e = new QLineEdit(kTodosMA, filtros);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
  };
  const auto botao = [filtros](const QString &nome) {
    auto *b = new QPushButton(u"..."_s, filtros);
    b->setObjectName(nome);
    return b;
  };
  cbFormaPgto = new QCheckBox(u"Forma Pgto."_s, filtros);
  cbFormaPgto->setObjectName(u"cbFormaPgto"_s);
  cbTipoPg = combo(u"cbTipoPg"_s, ListaRelatorio(con, u"SELECT * FROM tipo_pg ORDER BY codTipoPg"_s, u"codTipoPg"_s, u"descricao"_s,
                                                  u"Todas"_s));
  cbTipoPg->setEnabled(false);
  cbOperacao = combo(u"cbOperacao"_s, {u"TODOS"_s, u"[E] Entrada"_s, u"[S] Saída"_s});
  QStringList especies{u"- Todas"_s};
  // Without an open connection the query is skipped and the combo keeps just "- Todas".
  if (con.isOpen()) {
    TDataSet q(con);
    // A movement with an empty especie is listed under its tpNota: especie '' with tpNota 'NFe'
    // appears as [NFe]. Selecao compares with the same IF expression, so the two must change
    // together.
    q.SetSQL(u"SELECT DISTINCT IF(COALESCE(especie, '') = '', tpNota, especie) AS especie FROM movimentacao "
             "WHERE COALESCE(especie, '') <> '' OR COALESCE(tpNota, '') <> '' ORDER BY 1"_s);
    q.Open();
    EncerrarLeitura(con);
    for (q.First(); !q.Eof(); q.Next())
      especies << u'[' + q.FieldByName(u"especie"_s).AsString() + u']';
  }
  cbEspecie = combo(u"cbEspecie"_s, especies);
  cbNatOp = combo(u"cbNatOp"_s,
                  ListaRelatorio(con, u"SELECT * FROM nat_op ORDER BY descricao"_s, u"idNatOp"_s, u"descricao"_s, u"Todas"_s));
  edtGrupoProdutos = edicao(u"edtGrupoProdutos"_s);
  btnGrupoProdutos = botao(u"btnGrupoProdutos"_s);
  cbDetalhamento = new QCheckBox(u"Analítico / Produtos"_s, filtros);
  cbDetalhamento->setObjectName(u"cbDetalhamento"_s);
  edtProdutos = edicao(u"edtProdutos"_s);
  btnProdutos = botao(u"btnProdutos"_s);
  edtProdutos->setEnabled(false);
  btnProdutos->setEnabled(false);
  edtPessoa = edicao(u"edtPessoa"_s);
  btnPessoa = botao(u"btnPessoa"_s);
  cbResumo = new QCheckBox(u"Resumo"_s, filtros);
  cbResumo->setObjectName(u"cbResumo"_s);
  g->addWidget(cbFormaPgto, 1, 0);
  g->addWidget(cbTipoPg, 1, 1, 1, 3);
  g->addWidget(new QLabel(u"Operação"_s, filtros), 2, 0);
  g->addWidget(cbOperacao, 2, 1);
  g->addWidget(new QLabel(u"Especie"_s, filtros), 2, 2);
  g->addWidget(cbEspecie, 2, 3);
  g->addWidget(new QLabel(u"Natureza de Operação"_s, filtros), 3, 0);
  g->addWidget(cbNatOp, 3, 1, 1, 3);
  g->addWidget(new QLabel(u"Grupo de Produtos"_s, filtros), 4, 0);
  g->addWidget(edtGrupoProdutos, 4, 1, 1, 2);
  g->addWidget(btnGrupoProdutos, 4, 3);
  g->addWidget(cbDetalhamento, 5, 0);
  g->addWidget(edtProdutos, 5, 1, 1, 2);
  g->addWidget(btnProdutos, 5, 3);
  g->addWidget(new QLabel(u"Destinatário"_s, filtros), 6, 0);
  g->addWidget(edtPessoa, 6, 1, 1, 2);
  g->addWidget(btnPessoa, 6, 3);
  g->addWidget(cbResumo, 7, 0);
  connect(cbDetalhamento, &QCheckBox::toggled, this, [this](bool marcado) {
    edtProdutos->setText(kTodosMA);
    edtProdutos->setEnabled(marcado);
    btnProdutos->setEnabled(marcado);
  });
  connect(cbFormaPgto, &QCheckBox::toggled, this, [this](bool marcado) {
    cbTipoPg->SetItemIndex(0);
    cbTipoPg->setEnabled(marcado);
  });
  uTelasVendas::Ligar(this, btnGrupoProdutos, u"TrptMovimentacaoAnalitico.btnGrupoProdutosClick"_s, [this] { btnGrupoProdutosClick(); });
  uTelasVendas::Ligar(this, btnProdutos, u"TrptMovimentacaoAnalitico.btnProdutosClick"_s, [this] { btnProdutosClick(); });
  uTelasVendas::Ligar(this, btnPessoa, u"TrptMovimentacaoAnalitico.btnPessoaClick"_s, [this] { btnPessoaClick(); });

  // There is no WHERE here: Selecao appends joins and then the WHERE, so the text has to end at
  // the FROM clause.
  zqMestre.SetSQLLines({u"SELECT m.idMovimentacao, m.modoMov, m.numNF, m.idPessoa, m.nomePessoa, m.dtMovimentacao, m.tpNota,"_s,
                        u"  m.totalBruto, m.bcICMS, m.valICMS, m.valOutrasDespesas, m.valDesconto, m.totalLiquido"_s,
                        u"FROM movimentacao m"_s});
  // totalLiquido adds freight, IPI, insurance and other expenses to the goods and takes off the
  // discount: qtde 2 at 10.00 with freight 3, IPI 1, insurance 0, other 1 and discount 2 gives
  // 23.000. A NULL among these columns makes the result NULL.
  SQLItens = u"SELECT i.idItem, i.idProduto, p.nome, p.un, i.valUn, i.qtde, i.cancelado, ROUND(i.qtde * i.valUn, 3) AS subTotal,\n"
             "  i.bcICMS, i.vICMS, i.valOutrasDespesas, i.valDesconto, i.idMovimentacao,\n"
             "  ROUND(i.qtde * i.valUn + i.valFrete + i.vIPI + i.valSeguro + i.valOutrasDespesas - i.valDesconto, 3) AS totalLiquido\n"
             "FROM itens i JOIN produtos p ON p.idProduto = i.idProduto"_s;
  // A movement with modoMov other than 'E' counts as Saida. Aliases i, m and p are joined here,
  // which is why Selecao leaves its own item join out for the summary.
  SQLRetorno = u"SELECT i.idProduto, p.nome, SUM(IF(m.modoMov = 'E', i.qtde, 0)) AS Entrada,\n"
               "  SUM(IF(m.modoMov = 'E', 0, i.qtde)) AS Saida\n"
               "FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao JOIN produtos p ON p.idProduto = i.idProduto"_s;
  // The Entrada and Saida names double as names of the summary band's labels; the handler there
  // uses one name for both.
  for (const char *c : {"QRLabelNota", "QRLabelFiltro", "EntradaTotalBruto", "EntradaBcIcms", "EntradaValIcms", "EntradaOutrDesp",
                        "EntradaValorTotal", "SaidaTotalBruto", "SaidaBcIcms", "SaidaValIcms", "SaidaOutrDesp", "SaidaValorTotal",
                        "mResumo"})
    zqAux.AddField(QString::fromLatin1(c), QMetaType::QString);
  zqAux.CreateDataSet();
  zqAux.Append();
  MontarRelatorio();
  FormCreate();
}

void TrptMovimentacaoAnalitico::MontarRelatorio()
{
  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  Modelo.SetTitulo(u"Movimentacação do Estoque"_s);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  TRelBanda &topo = Modelo.PageHeader1;
  topo.SetAltura(20);
  RotuloMA(topo, u"memoNota"_s, 0, 15, 200, QString(), true);
  // Header texts are read from zqAux at print time, since Imprimir sets them anew for each run.
  topo.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(u"memoNota"_s)->texto = zqAux.FieldByName(u"QRLabelNota"_s).AsString();
    b.Elemento(u"LabelFiltro"_s)->texto = zqAux.FieldByName(u"QRLabelFiltro"_s).AsString();
    return true;
  };

  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } mov[] = {{"NF", "numNF", "", 0, 18},                       {"Esp.", "tpNota", "", 18, 12},
             {"Tipo", "modoMov", "", 30, 10},                   {"Destinatário/Emitente", "nomePessoa", "", 40, 70},
             {"Dt. Mov", "dtMovimentacao", "", 110, 20},        {"Total Bruto", "totalBruto", "%2.2m", 130, 25},
             {"BC ICMS", "bcICMS", "", 155, 22},                {"Val. ICMS", "valICMS", "%2.2m", 177, 22},
             {"Outr. Desp", "valOutrasDespesas", "%2.2m", 199, 24}, {"Desconto", "valDesconto", "%2.2m", 223, 24},
             {"Valor Total", "totalLiquido", "%2.2m", 247, 30}};
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"Header1"_s, kLinhaMA);
  TRelBanda &d = Modelo.DetailBand1;
  d.SetAltura(kLinhaMA);
  for (const auto &c : mov) {
    RotuloMA(cab, u"hdr"_s + QString::fromLatin1(c.campo), c.x, 0, c.l, QString::fromUtf8(c.titulo), true);
    auto &e = d.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaMA), QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
    e.fonte.setPointSize(8);
  }
  d.AntesImprimir = [this](TRelBanda &, int) {
    // Forgets the last movement whose account titles were printed, so the next account line shows
    // them.
    fContasDe = -1;
    // With a single product filtered, the item handler does the adding instead: for a note of
    // 100.00 with 30.00 of that product, 30.00 enters the totals. Adding here too would count
    // those amounts twice.
    if (ProdutoUnico())
      return true;
    SomarMA(zqMestre.FieldByName(u"modoMov"_s).AsString() == u"E"_s ? vEntrada : vSaida, zqMestre,
            {"totalBruto", "bcICMS", "valICMS", "valOutrasDespesas", "valDesconto", "totalLiquido"});
    return true;
  };

  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
    Qt::Alignment a;
  } itens[] = {{"Item", "idItem", "", 10, 12, Qt::AlignLeft},          {"Cod.Prod", "idProduto", "", 22, 18, Qt::AlignLeft},
               {"Nome do Produto", "nome", "", 40, 90, Qt::AlignLeft}, {"UN", "un", "", 130, 12, Qt::AlignHCenter},
               {"Qtde", "qtde", "", 142, 20, Qt::AlignRight},          {"Val. Unit", "valUn", "%2.2m", 162, 28, Qt::AlignRight},
               {"SubTotal", "subTotal", "%2.2m", 190, 30, Qt::AlignRight}};
  auto &cabItens = d.AdicionarFilho(u"HeaderDetalhamento"_s, kLinhaMA);
  auto &detItens = QuickRep.AdicionarSubDetalhe(d, u"DetailDetalhamento"_s, kLinhaMA, zqDetalhe, u"idMovimentacao"_s, u"idMovimentacao"_s);
  for (const auto &c : itens) {
    RotuloMA(cabItens, u"hdrItem"_s + QString::fromLatin1(c.campo), c.x, 0, c.l, QString::fromUtf8(c.titulo), true, c.a);
    auto &e = detItens.Campo(u"item"_s + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaMA), QString::fromLatin1(c.campo),
                             QString::fromLatin1(c.mascara));
    e.fonte.setPointSize(8);
    e.alinhamento = c.a | Qt::AlignVCenter;
  }
  detItens.AntesImprimir = [this](TRelBanda &b, int linha) {
    const bool cancelado = zqDetalhe.FieldByName(u"cancelado"_s).AsString() == u"S"_s;
    for (TRelElemento &e : b.Elementos())
      e.fonte.setStrikeOut(cancelado);
    b.fundo = linha % 2 == 0 ? QColor(238, 238, 238) : QColor(Qt::white);
    // Cancelled items are struck out but not summed, and without a single product the movement
    // itself has already been added. modoMov is read from the master, as the item query does not
    // return it.
    if (cancelado || !ProdutoUnico())
      return true;
    SomarMA(zqMestre.FieldByName(u"modoMov"_s).AsString() == u"E"_s ? vEntrada : vSaida, zqDetalhe,
            {"subTotal", "bcICMS", "vICMS", "valOutrasDespesas", "valDesconto", "totalLiquido"});
    return true;
  };

  // The accounts' titles ride on the first account line of each movement.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } contas[] = {{"Conta", "conta", "", 10, 20},           {"Parcela", "parcelas", "", 30, 18}, {"Dt. Vencimento", "dtVencimento", "", 48, 28},
                {"Valor", "valor", "%2.2m", 76, 28},      {"Dt. Baixa", "dtBaixa", "", 104, 22}, {"V. Pago", "valBaixa", "%2.2m", 126, 28},
                {"Forma Pgto.", "descricao", "", 154, 60}};
  // Two rows high, for titles above values; the handler shrinks it to one row from a movement's
  // second account on.
  auto &detContas = QuickRep.AdicionarSubDetalhe(d, u"DetailFormaPg"_s, kLinhaMA * 2, zqContas, u"idMovimentacao"_s, u"idMovimentacao"_s);
  for (const auto &c : contas) {
    RotuloMA(detContas, u"hdrConta"_s + QString::fromLatin1(c.campo), c.x, 0, c.l, QString::fromUtf8(c.titulo), true);
    auto &e = detContas.Campo(u"conta"_s + QString::fromLatin1(c.campo), QRectF(c.x, kLinhaMA, c.l, kLinhaMA), QString::fromLatin1(c.campo),
                              QString::fromLatin1(c.mascara));
    e.fonte.setPointSize(8);
  }
  // fContasDe holds the movement of the previous account line. For a movement with three accounts
  // the first line is 9 high, with titles at the top and values at 4.5; the other two are 4.5
  // high, with titles hidden and values moved to 0. Position and height are set both ways because
  // the next movement reuses the band.
  detContas.AntesImprimir = [this](TRelBanda &b, int linha) {
    const qint64 mov = zqContas.FieldByName(u"idMovimentacao"_s).AsInteger();
    const bool primeira = mov != fContasDe;
    fContasDe = mov;
    for (TRelElemento &e : b.Elementos()) {
      if (e.nome.startsWith(u"hdrConta"_s))
        e.visivel = primeira;
      else
        e.area.moveTop(primeira ? kLinhaMA : 0);
    }
    b.SetAltura(primeira ? kLinhaMA * 2 : kLinhaMA);
    b.fundo = linha % 2 == 0 ? QColor(238, 238, 238) : QColor(Qt::white);
    return true;
  };

  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"ReportSummary1"_s, kLinhaMA * 3 + 1);
  sum.Adicionar(uTelasVendas::Linha(u"linhaSumario"_s, QRectF(0, 0, 277, 1)));
  const char *colunas[] = {"TOTAL BRUTO", "BC ICMS", "VAL ICMS", "OUTR. DESP", "VALOR TOTAL"};
  const char *campos[] = {"TotalBruto", "BcIcms", "ValIcms", "OutrDesp", "ValorTotal"};
  // Columns start at 60, 100, 140, 180 and 220, each 40 wide. The two arrays run in parallel, so a
  // caption and its field share an index.
  for (int i = 0; i < 5; ++i) {
    const double x = 60 + i * 40;
    RotuloMA(sum, u"hdrSoma"_s + QString::fromLatin1(campos[i]), x, 1, 40, QString::fromUtf8(colunas[i]), true, Qt::AlignRight);
    RotuloMA(sum, u"Entrada"_s + QString::fromLatin1(campos[i]), x, 1 + kLinhaMA, 40, QString(), false, Qt::AlignRight);
    RotuloMA(sum, u"Saida"_s + QString::fromLatin1(campos[i]), x, 1 + kLinhaMA * 2, 40, QString(), false, Qt::AlignRight);
  }
  RotuloMA(sum, u"lblEntrada"_s, 0, 1 + kLinhaMA, 50, u"ENTRADA"_s, true);
  RotuloMA(sum, u"lblSaida"_s, 0, 1 + kLinhaMA * 2, 50, u"SAÍDA"_s, true);
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    // Builds the name from the side and the field, as in "Entrada" + "BcIcms", and uses it for
    // both the zqAux field and the label. The label shows what was stored, already formatted with
    // two decimals.
    const auto gravar = [&](const QString &lado, const TTotais &t) {
      const std::pair<const char *, Currency> v[] = {{"TotalBruto", t.totalBruto}, {"BcIcms", t.bcIcms}, {"ValIcms", t.valIcms},
                                                     {"OutrDesp", t.outrDesp},     {"ValorTotal", t.valorTotal}};
      for (const auto &[campo, valor] : v) {
        const QString nome = lado + QString::fromLatin1(campo);
        zqAux.FieldByName(nome).SetValue(FormatarValor(valor, ffNumber, 2));
        b.Elemento(nome)->texto = zqAux.FieldByName(nome).AsString();
      }
    };
    gravar(u"Entrada"_s, vEntrada);
    gravar(u"Saida"_s, vSaida);
    return true;
  };
  auto &resumo = sum.AdicionarFilho(u"ChildResumo"_s, kLinhaMA * 2);
  resumo.NovaPagina = true;
  auto &titulo = resumo.Rotulo(u"lblResumo"_s, QRectF(0, 0, 277, kLinhaMA), u"Resumo"_s);
  titulo.fonte.setBold(true);
  titulo.alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
  TRelElemento memo;
  memo.tipo = TRelTipoElemento::Memo;
  memo.nome = u"memoResumo"_s;
  memo.area = QRectF(0, kLinhaMA, 277, kLinhaMA);
  memo.fonte = QFont(u"Courier New"_s, 8);
  memo.alinhamento = Qt::AlignLeft | Qt::AlignTop;
  resumo.Adicionar(memo);
  resumo.AntesImprimir = [this](TRelBanda &b, int) {
    QString texto;
    // zrqResumo stays closed when the summary was not asked for or no movement was found; the text
    // is then empty.
    if (zrqResumo.Active()) {
      QList<uRelatoriosVendas::TLinhaResumo> linhas;
      for (zrqResumo.First(); !zrqResumo.Eof(); zrqResumo.Next())
        linhas << uRelatoriosVendas::TLinhaResumo{zrqResumo.FieldByName(u"idProduto"_s).AsString(),
                                                  zrqResumo.FieldByName(u"nome"_s).AsString(),
                                                  zrqResumo.FieldByName(u"Entrada"_s).AsCurrency(),
                                                  zrqResumo.FieldByName(u"Saida"_s).AsCurrency()};
      texto = uRelatoriosVendas::TextoResumo(linhas);
    }
    zqAux.FieldByName(u"mResumo"_s).SetValue(texto);
    // mResumo keeps the text as built; the band gets a copy with carriage returns turned into line
    // feeds and blank ends trimmed.
    QString linhas = texto;
    linhas.replace(u'\r', u'\n');
    b.Elemento(u"memoResumo"_s)->texto = linhas.trimmed();
    return true;
  };
  // The earlier handler is kept and runs first; then the totals restart, so a second print does
  // not add to the first.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    vEntrada = vSaida = TTotais();
    fContasDe = -1;
  };
}

QString TrptMovimentacaoAnalitico::CodigoEdit(const QLineEdit *e) const
{
  const QString c = GetCodigo(e->text());
  return c == u"0"_s ? QString() : c;
}

// The movement handler and the item handler both ask this, and the answer decides which of them
// adds to the totals. The checkbox counts too, so a product is considered only while the items are
// printed.
bool TrptMovimentacaoAnalitico::ProdutoUnico() const
{
  return cbDetalhamento->isChecked() && !CodigoEdit(edtProdutos).isEmpty();
}

void TrptMovimentacaoAnalitico::btnGrupoProdutosClick()
{
  // In a UNION the column names come from the first SELECT, which is why the aliases ID and
  // Descrição appear there alone. An empty result means the operator gave up, and the fields stay
  // as they were.
  const QString escolhido = EscolherMA(
      this, zqMestre.Connection(), u"Lista auxiliar de Grupos de Produtos"_s,
      u"SELECT * FROM (SELECT 0 AS ID, '' AS Tipo, 'TODOS' AS 'Descrição' UNION SELECT idGrupoProduto, tipo, descricao "
      "FROM grupo_produtos WHERE "_s + LikeMA({u"idGrupoProduto"_s, u"tipo"_s, u"descricao"_s}) + u") t ORDER BY ID"_s,
      u"Descrição"_s);
  if (escolhido.isEmpty())
    return;
  edtGrupoProdutos->setText(escolhido);
  // The product is reset because the one chosen before may not belong to the new group.
  edtProdutos->setText(kTodosMA);
}

void TrptMovimentacaoAnalitico::btnProdutosClick()
{
  QString grupo;
  QVariantMap valores;
  const QString g = CodigoEdit(edtGrupoProdutos);
  // With a group chosen, the list is narrowed to its products; the code travels as a parameter,
  // not in the text.
  if (!g.isEmpty()) {
    grupo = u" AND p.idGrupoProduto = :vzGrupo"_s;
    valores.insert(u"vzGrupo"_s, g);
  }
  const QString escolhido = EscolherMA(
      this, zqMestre.Connection(), u"Lista auxiliar de Produtos"_s,
      u"SELECT * FROM (SELECT 0 AS ID, '' AS Tipo, '' AS 'Cod. Barras', 'TODOS' AS Nome, '' AS 'Unid.', 0 AS 'Val. Venda', 0 AS Estoque, "
      "'' AS 'Referência', '' AS Grupo, '' AS 'CST ICMS', 0 AS 'Val. Aquisição', 0 AS '% ICMS', 0 AS Custo UNION "
      "SELECT p.idProduto, g.tipo, p.codBarras, p.nome, p.un, p.valVenda, e.qtde, p.referencia, g.descricao, p.cstICMS, p.vAquisicao, "
      "p.pICMS, p.valCompra FROM produtos p JOIN produtos_estoque e ON e.idProduto = p.idProduto "
      "LEFT JOIN grupo_produtos g ON g.idGrupoProduto = p.idGrupoProduto WHERE p.status = 'A'"_s +
          grupo + u" AND "_s +
          LikeMA({u"p.idProduto"_s, u"g.tipo"_s, u"p.codBarras"_s, u"p.nome"_s, u"p.un"_s, u"p.valVenda"_s, u"e.qtde"_s, u"p.referencia"_s,
                  u"g.descricao"_s, u"p.cstICMS"_s}) +
          u") t ORDER BY ID"_s,
      u"Nome"_s, {}, valores);
  if (!escolhido.isEmpty())
    edtProdutos->setText(escolhido);
}

void TrptMovimentacaoAnalitico::btnPessoaClick()
{
  // The 17 columns of both SELECTs must match by position. The brackets around the customer and
  // supplier test keep its OR from bypassing the search conditions.
  const QString escolhido = EscolherMA(
      this, zqMestre.Connection(), u"Lista auxiliar de Clientes/Fornecedores"_s,
      u"SELECT * FROM (SELECT 0 AS ID, '' AS Tipo, 'TODOS' AS 'Razão Social', '' AS 'CPF / CNPJ', '' AS 'RG / IE', 0 AS 'Cod. País', "
      "'' AS 'País', '' AS UF, '' AS Cidade, 0 AS 'Cod. Cidade', '' AS Bairro, '' AS Logradouro, '' AS 'Número', '' AS Complemento, "
      "'' AS cep, '' AS Telefone, '' AS 'e-mail' UNION "
      "SELECT p.idPessoa, p.tipo, p.razaoSocial, p.cpfCnpj, p.rgIe, p.codPais, pa.nome, c.uf, c.cidade, p.codCidade, p.bairro, "
      "p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.email FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade "
      "LEFT JOIN paises pa ON pa.codPais = p.codPais WHERE (p.tpCliente = 'S' OR p.tpFornecedor = 'S') AND "_s +
          LikeMA({u"p.idPessoa"_s, u"p.tipo"_s, u"p.razaoSocial"_s, u"p.cpfCnpj"_s, u"p.rgIe"_s, u"p.codPais"_s, u"pa.nome"_s, u"c.uf"_s,
                  u"c.cidade"_s, u"p.codCidade"_s, u"p.bairro"_s, u"p.logradouro"_s, u"p.numero"_s, u"p.complemento"_s, u"p.cep"_s}) +
          u") t ORDER BY ID"_s,
      u"Razão Social"_s, u"memo"_s);
  if (!escolhido.isEmpty())
    edtPessoa->setText(escolhido);
}

// Returns the joins and the WHERE to append to a query whose movement table has alias m, and fills
// valores with the values to bind. With resumo true it serves SQLRetorno, which brings its own
// item and product joins, and movements of type 'TRA' are left out.
QString TrptMovimentacaoAnalitico::Selecao(bool resumo, QVariantMap &valores) const
{
  const QString grupo = CodigoEdit(edtGrupoProdutos);
  const QString produto = cbDetalhamento->isChecked() ? CodigoEdit(edtProdutos) : QString();
  const QString tipoPg = cbFormaPgto->isChecked() && cbTipoPg->currentIndex() > 0 ? cbTipoPg->GetCode().toString() : QString();
  QString sql;
  // Joined just when a product or group is filtered. These joins repeat a movement for each item
  // found, which Imprimir undoes with GROUP BY.
  if (!resumo && (!produto.isEmpty() || !grupo.isEmpty()))
    sql += u"\nLEFT JOIN itens i ON i.idMovimentacao = m.idMovimentacao\nLEFT JOIN produtos p ON p.idProduto = i.idProduto"_s;
  if (!tipoPg.isEmpty())
    sql += u"\nLEFT JOIN contas c ON c.tpOrigem = 'MOV' AND c.idOrigem = m.idMovimentacao"_s;
  sql += u"\nWHERE m.stMov = 'E' AND m.tpNota IN ('CF', 'NF1', 'NFe', 'NFCe', 'CFe', 'NVC', 'VB'"_s +
         (resumo ? QString() : u", 'TRA'"_s) + u")\n  AND "_s +
         uRelatoriosVendas::CondicaoPeriodo(u"m.dtMovimentacao"_s, {u"m.hrMovimentacao"_s, u"m.hrEmissao"_s});
  valores.insert(u"vzInicio"_s, dpInicio->Date());
  valores.insert(u"vzFim"_s, dpFim->Date());
  // Writes a condition and stores its value under the same name, so text and parameters stay in
  // step: an operation filter gives "AND m.modoMov = :vzOperacao" plus the chosen code.
  const auto condicao = [&](const QString &texto, const QString &nome, const QVariant &valor) {
    sql += u"\n  AND "_s + texto + u" = :"_s + nome;
    valores.insert(nome, valor);
  };
  if (cbOperacao->currentIndex() > 0)
    condicao(u"m.modoMov"_s, u"vzOperacao"_s, cbOperacao->GetCode().toString());
  if (cbEspecie->currentIndex() > 0)
    condicao(u"IF(COALESCE(m.especie, '') = '', m.tpNota, m.especie)"_s, u"vzEspecie"_s, GetCodigo(cbEspecie->currentText()));
  if (cbNatOp->currentIndex() > 0)
    condicao(u"m.idNatOp"_s, u"vzNatOp"_s, cbNatOp->GetCode().toString());
  if (!tipoPg.isEmpty())
    condicao(u"c.codTipoPg"_s, u"vzTipoPg"_s, tipoPg);
  if (!produto.isEmpty())
    condicao(u"i.idProduto"_s, u"vzProduto"_s, produto);
  if (!resumo && !grupo.isEmpty())
    condicao(u"p.idGrupoProduto"_s, u"vzGrupo"_s, grupo);
  const QString pessoa = CodigoEdit(edtPessoa);
  if (!pessoa.isEmpty())
    condicao(u"m.idPessoa"_s, u"vzPessoa"_s, pessoa);
  return sql;
}

void TrptMovimentacaoAnalitico::BtnPrintClick()
{
  // Failures reach the screen's error report as they are.
  try {
    Imprimir();
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, u"TrptMovimentacaoAnalitico.BtnPrintClick"_s, e);
  }
}

void TrptMovimentacaoAnalitico::Imprimir()
{
  TCursorEspera cursor;
  zqAux.FieldByName(u"QRLabelNota"_s).SetValue(QString());
  zqAux.FieldByName(u"mResumo"_s).SetValue(QString());
  // Closed up front, before the texts change. zrqResumo in particular must not stay open from an
  // earlier run, because its band's handler takes an open dataset as the signal to build the
  // summary.
  for (TDataSet *ds : {&zqMestre, &zqDetalhe, &zqContas, &zrqResumo})
    ds->Close();
  QVariantMap valores;
  const QString selecao = Selecao(false, valores);
  // Gives one row for each movement, even when the joins matched several items or accounts.
  const QString mestre = FSQLBase + selecao + u"\nGROUP BY m.idMovimentacao"_s;
  // The comparison yields 0 or 1, so movements with modoMov 'S' come after the others.
  zqMestre.SetSQL(mestre + u"\nORDER BY m.modoMov = 'S', m.idMovimentacao"_s);
  // Items and accounts of the listed movements only.
  const QString listados = u"(SELECT x.idMovimentacao FROM ("_s + mestre + u") x)"_s;
  const bool detalhe = cbDetalhamento->isChecked();
  const bool contas = cbFormaPgto->isChecked();
  const bool resumo = cbResumo->isChecked();
  // listados wraps the master query as a derived table and keeps a single column, as IN requires.
  // It carries the master's parameters with it.
  QString itens = SQLItens + u"\nWHERE i.idMovimentacao IN "_s + listados;
  const QString produto = detalhe ? CodigoEdit(edtProdutos) : QString();
  if (!produto.isEmpty())
    itens += u"\n  AND i.idProduto = :vzProduto"_s;
  zqDetalhe.SetSQL(itens + u"\nORDER BY i.idMovimentacao, i.idItem"_s);
  // LPAD gives account 42 as '000042' and instalment 1 of 3 as '01/03'. idOrigem is renamed to
  // idMovimentacao, the field that links the band to the movement.
  zqContas.SetSQL(u"SELECT LPAD(c.idConta, 6, '0') AS conta, CONCAT(LPAD(c.parcela, 2, '0'), '/', LPAD(c.qtdeParcelas, 2, '0')) AS parcelas,\n"
                  "  c.dtVencimento, c.valor, c.dtBaixa, c.valBaixa, c.idOrigem AS idMovimentacao, t.descricao\n"
                  "FROM contas c JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg\n"
                  "WHERE c.tpOrigem = 'MOV' AND c.idOrigem IN "_s +
                  listados +
                  u"\nORDER BY c.idOrigem, c.idConta"_s);
  QVariantMap valoresResumo;
  zrqResumo.SetSQL(SQLRetorno + Selecao(true, valoresResumo) + u"\nGROUP BY i.idProduto\nORDER BY i.idProduto"_s);
  // The items and accounts queries contain the master query, so they need its full set of values.
  // vzProduto, used again by the items, comes from the same set.
  for (TDataSet *ds : {&zqMestre, &zqDetalhe, &zqContas})
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
      ds->SetParam(it.key(), it.value());
  for (auto it = valoresResumo.cbegin(); it != valoresResumo.cend(); ++it)
    zrqResumo.SetParam(it.key(), it.value());
  {
    // The reads happen while leitura is alive, and the block limits its life to them: it is gone
    // before a message or the preview comes up.
    TTransacao leitura(zqMestre.Connection());
    // Opened first, because whether it is empty decides if the summary is queried.
    zqMestre.Open();
    const int op = cbOperacao->currentIndex();
    zqAux.FieldByName(u"QRLabelNota"_s)
        .SetValue(op == 1 ? u"Notas Fiscais de Entrada"_s : op == 2 ? u"Notas Fiscais de Saída"_s : u"Notas Fiscais de Entrada/Saída"_s);
    if (detalhe)
      zqDetalhe.Open();
    if (contas)
      zqContas.Open();
    if (!zqMestre.IsEmpty() && resumo)
      zrqResumo.Open();
    if (leitura.Aninhada())
      leitura.commit();
  }
  TRelBanda &d = Modelo.DetailBand1;
  d.Filho()->SetHabilitada(detalhe);
  for (TRelBanda *b : d.SubDetalhes) {
    const bool detalheItens = b->Nome() == u"DetailDetalhamento"_s;
    // A band that is switched off also gives up its dataset, which was not opened in this run.
    const bool ligado = detalheItens ? detalhe : contas;
    b->SetHabilitada(ligado);
    b->Dados = ligado ? (detalheItens ? &zqDetalhe : &zqContas) : nullptr;
  }
  if (zqMestre.IsEmpty()) {
    cursor.Restaurar();
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  // The summary page is the child of the totals band, so the totals still print when it is off.
  QuickRep.Banda(u"ReportSummary1"_s)->Filho()->SetHabilitada(resumo);
  zqAux.FieldByName(u"QRLabelFiltro"_s)
      .SetValue(QString(u"Período de: "_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
                        uRelatoriosVendas::TextoDataHora(dpFim->Date()) + u" Operação: "_s + cbOperacao->currentText() +
                        u" Espécie: "_s + GetTextoItem(cbEspecie->currentText(), 0) + u" Nat. Op.: "_s +
                        GetTextoItem(cbNatOp->currentText(), 0)));
  QuickRep.SetTitulo(windowTitle());
  gZebrado = false;
  QuickRep.Prepare();
  cursor.Restaurar();
  Visualizador().Visualizar(QuickRep, true);
}
