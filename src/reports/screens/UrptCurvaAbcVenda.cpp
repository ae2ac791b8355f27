/*
 * Reports the products sold in a period, ranked by sales value, with a class for each.
 * BtnPrintClick drives it: Preparar turns the filters into a query on zqMestre, makes one pass for
 * the grand total and a second to write the shares and classes into fdmMestre, and the base class
 * then prints. The layout built by MontarRelatorio reads only fdmMestre, so zqMestre can be closed
 * before printing.
 */
#include "reports/screens/UrptCurvaAbcVenda.h"

#include "core/ItensCodigo.h"
#include "platform/db/Transacao.h"
#include "reports/ListasRelatorio.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ApoioRelatoriosVendasFinancas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace rvf = uRelVendasFinancas;

TrptCurvaABCVenda::TrptCurvaABCVenda(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setObjectName(u"rptCurvaABCVenda"_s);
  setWindowTitle(u"Curva ABC da Venda"_s);
  PanelForm->resize(470, 170);
  auto *g = new QGridLayout;
  uTelasVendas::MontarPeriodo(PanelForm, g, 0, dpInicio, dpFim);
  // The end of the period is moved to the last millisecond of its day, so that sales made during
  // that day are included.
  dpFim->SetDate(QDateTime(dpFim->Date().date(), QTime(23, 59, 59, 999)));
  edtPessoas = rvf::CaixaFiltro(PanelForm, u"edtPessoas"_s, u"TODOS"_s);
  edtPessoas->setEnabled(false);
  btnVendedor = rvf::BotaoLista(PanelForm, u"btnVendedor"_s);
  cbGrupoProduto = new TComboBoxEx2(PanelForm);
  cbGrupoProduto->setObjectName(u"cbGrupoProduto"_s);
  cbGrupoProduto->SetItems(ListaRelatorio(conexao, u"SELECT * FROM grupo_produtos ORDER BY descricao"_s, u"idgrupoProduto"_s,
                                          u"descricao"_s, u"Todos"_s));
  cbGrupoProduto->SetItemIndex(0);
  g->addWidget(new QLabel(u"Vendedor:"_s, PanelForm), 1, 0);
  g->addWidget(edtPessoas, 1, 1, 1, 2);
  g->addWidget(btnVendedor, 1, 3);
  g->addWidget(new QLabel(u"Grupo de Produtos"_s, PanelForm), 2, 0);
  g->addWidget(cbGrupoProduto, 2, 1, 1, 3);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  uTelasVendas::Ligar(this, btnVendedor, u"TrptCurvaABCVenda.btnVendedorClick"_s, [this] { btnVendedorClick(); });

  // Only the select list and the joins; Preparar adds the conditions, grouping and order. The left
  // join keeps products that have no group. Profit is the sales value less quantity times cost: 10
  // units sold for 50 in all, with vAquisicao 3, give 50 - 30 = 20.
  zqMestre.SetSQLLines({u"SELECT i.idProduto, g.descricao, i.nome, p.un, SUM(i.qtde) AS QtdeVen, SUM(i.vTotal) AS Total,"_s,
                        u"  SUM(i.qtde * i.vAquisicao) AS Custo, SUM(i.vTotal - (i.qtde * i.vAquisicao)) AS Lucro"_s,
                        u"FROM itens_vendas i"_s, u"JOIN produtos p ON p.idProduto = i.idProduto"_s,
                        u"LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto"_s,
                        u"JOIN vendas v ON v.idVenda = i.idVenda"_s});
  // The table printed. It has the shares and the class, which the query does not return, and its
  // field names are the ones MontarRelatorio and Preparar refer to.
  const struct
  {
    const char *nome;
    QMetaType::Type tipo;
  } campos[] = {{"ID", QMetaType::LongLong}, {"Nome", QMetaType::QString}, {"Grupo", QMetaType::QString},
                {"UN", QMetaType::QString},  {"Qtde", QMetaType::Double},  {"Total", QMetaType::Double},
                {"Custo", QMetaType::Double}, {"Lucro", QMetaType::Double}, {"pSimples", QMetaType::Double},
                {"pAcumulado", QMetaType::Double}, {"tipo", QMetaType::Int}};
  for (const auto &c : campos)
    fdmMestre.AddField(QString::fromLatin1(c.nome), c.tipo);
  fdmMestre.CreateDataSet();
  MontarRelatorio();
  FormCreate();
}

// Builds the heading, detail and summary bands once, from the constructor. The column table below
// gives the position of each heading and of its field, so the two stay aligned.
void TrptCurvaABCVenda::MontarRelatorio()
{
  Modelo.SetTitulo(u"Curva ABC da Venda"_s);
  Modelo.DetailBand1.Dados = &fdmMestre;
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"ColumnHeaderBand1"_s, 6);
  TRelBanda &d = Modelo.DetailBand1;
  const QString mascara = u"###,###,##0.00"_s;
  const struct
  {
    const char *titulo, *campo;
    double x, l;
    // Marks the columns printed with the two-decimal mask. Qtde is not one of them and has its
    // right alignment requested separately.
    bool valor;
  } col[] = {{"Produto", "ID", 0, 15, false},     {"", "Nome", 15, 60, false},   {"UN", "UN", 75, 10, false},
             {"Qtde", "Qtde", 85, 15, false},     {"Valor", "Total", 100, 20, true}, {"Custo", "Custo", 120, 20, true},
             {"Lucro", "Lucro", 140, 18, true},   {"%", "pSimples", 158, 14, true}, {"% Acumulado", "pAcumulado", 172, 18, true}};
  for (const auto &c : col) {
    const QString campo = QString::fromLatin1(c.campo);
    // A column without a title, such as Nome, gets no heading label; "Produto" stands over the
    // code beside it.
    if (*c.titulo)
      rvf::Texto(cab, u"lbl"_s + campo, c.x, c.l, QString::fromUtf8(c.titulo), true, 0, c.valor || campo == u"Qtde"_s);
    rvf::CampoBanda(d, campo, c.x, c.l, c.valor ? mascara : QString(), campo == u"Qtde"_s);
  }
  d.AntesImprimir = [this](TRelBanda &b, int) {
    static const QColor kClasses[] = {QColor(128, 255, 128), QColor(255, 255, 128), QColor(255, 128, 128)};
    // The class stored in tipo picks the row's colour: 0 green, 1 yellow, 2 red. qBound keeps any
    // other value inside the array.
    b.fundo = kClasses[qBound(0, int(fdmMestre.FieldByName(u"tipo"_s).AsInteger()), 2)];
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 6);
  rvf::Texto(sum, u"lblQtdeItens"_s, 0, 25, u"Qtde Itens"_s, true);
  rvf::Soma(sum, u"qrcQtdeItens"_s, {}, 25, 20, {}, TRelEscopo::Relatorio);
  rvf::Soma(sum, u"qrsQtde"_s, u"Qtde"_s, 80, 20, u"###,###,##0.##"_s, TRelEscopo::Relatorio);
  rvf::Soma(sum, u"qrsTotal"_s, u"Total"_s, 100, 20, mascara, TRelEscopo::Relatorio);
  rvf::Soma(sum, u"qrsCusto"_s, u"Custo"_s, 120, 20, mascara, TRelEscopo::Relatorio);
  rvf::Soma(sum, u"qrsLucro"_s, u"Lucro"_s, 140, 18, mascara, TRelEscopo::Relatorio);
}

// Writes the chosen seller as "[ID] name", for example "[12] MARIA". Preparar takes the code back
// out of this text, so the format must suit ExtrairCodigo. If nothing is chosen the box stays as
// it was.
void TrptCurvaABCVenda::btnVendedorClick()
{
  if (const auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Vendedores"_s,
                                            rvf::ListaPessoasSql(u"p.tpFuncionario = 'S' AND p.tpVendedor = 'S'"_s),
                                            {u"ID"_s, u"RazaoSocial"_s}))
    edtPessoas->setText(u'[' + p->value(u"ID"_s).toString() + u"] "_s + p->value(u"RazaoSocial"_s).toString());
}

// Builds the query and the filter text side by side, so that the printed heading names the same
// seller, group and period that were applied.
void TrptCurvaABCVenda::Preparar()
{
  QString filtro;
  // These conditions are always present, so each optional one below can simply start with AND.
  QString sql = FSQLBase + u"\nWHERE v.status = 'F' AND i.cancelado = 'N' AND p.tpOpcional = 'N'"_s;
  zqMestre.Close();
  const bool comVendedor = edtPessoas->text() != u"TODOS"_s;
  if (comVendedor) {
    sql += u" AND v.idVendedor = :vzVendedor"_s;
    zqMestre.SetParam(u"vzVendedor"_s, ExtrairCodigo(edtPessoas->text()));
    filtro += u"Vendedor: "_s + edtPessoas->text() + u' ';
  }
  if (cbGrupoProduto->currentIndex() > 0) {
    sql += u" AND p.idgrupoProduto = :vzGrupo"_s;
    zqMestre.SetParam(u"vzGrupo"_s, GetCodigo(cbGrupoProduto->currentText()));
    filtro += cbGrupoProduto->currentText() + u' ';
  }
  // The descending order matters beyond the print: the running share and the class are worked out
  // row by row and are only right with the largest sales first. Grouping by product gives one row
  // for each.
  sql += u" AND "_s + uRelatoriosVendas::CondicaoPeriodo(u"v.dtVenda"_s, {u"v.hrVenda"_s}) +
         u"\nGROUP BY i.idProduto\nORDER BY Total DESC"_s;
  zqMestre.SetSQL(sql);
  uTelasVendas::LigarPeriodo(dpInicio, dpFim, {&zqMestre});
  filtro += u"Periodo de:"_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
            uRelatoriosVendas::TextoDataHora(dpFim->Date()) + u':';
  {
    TTransacao leitura(zqMestre.Connection());
    zqMestre.Open();
    if (leitura.Aninhada())
      leitura.commit();
  }
  // A first pass for the grand total, since even the first row's share needs the sum of all the
  // rows.
  Currency geral;
  for (zqMestre.First(); !zqMestre.Eof(); zqMestre.Next())
    geral += zqMestre.FieldByName(u"Total"_s).AsCurrency();

  fdmMestre.CreateDataSet();
  Currency acumulado;
  for (zqMestre.First(); !zqMestre.Eof(); zqMestre.Next()) {
    const Currency total = zqMestre.FieldByName(u"Total"_s).AsCurrency();
    // Sales of 60, 25 and 15 total 100, so the shares are 60, 25 and 15 and the running share goes
    // 60, 85, 100. The class is chosen from both figures, after the row's own share has been
    // added.
    const Currency parte = uRelatoriosVendas::Percentual(total, geral);
    acumulado += parte;
    const int classe = uRelatoriosVendas::ClasseCurvaAbc(parte, acumulado);
    fdmMestre.Append();
    fdmMestre.FieldByName(u"ID"_s).SetAsInteger(zqMestre.FieldByName(u"idProduto"_s).AsInteger());
    fdmMestre.FieldByName(u"Nome"_s).SetAsString(zqMestre.FieldByName(u"nome"_s).AsString());
    fdmMestre.FieldByName(u"Grupo"_s).SetAsString(zqMestre.FieldByName(u"descricao"_s).AsString());
    fdmMestre.FieldByName(u"UN"_s).SetAsString(zqMestre.FieldByName(u"un"_s).AsString());
    fdmMestre.FieldByName(u"Qtde"_s).SetAsFloat(zqMestre.FieldByName(u"QtdeVen"_s).AsCurrency().ToDouble());
    fdmMestre.FieldByName(u"Total"_s).SetAsFloat(total.ToDouble());
    fdmMestre.FieldByName(u"Custo"_s).SetAsFloat(zqMestre.FieldByName(u"Custo"_s).AsCurrency().ToDouble());
    fdmMestre.FieldByName(u"Lucro"_s).SetAsFloat(zqMestre.FieldByName(u"Lucro"_s).AsCurrency().ToDouble());
    fdmMestre.FieldByName(u"pSimples"_s).SetAsFloat(parte.ToDouble());
    fdmMestre.FieldByName(u"pAcumulado"_s).SetAsFloat(acumulado.ToDouble());
    fdmMestre.FieldByName(u"tipo"_s).SetAsInteger(classe);
    fdmMestre.Post();
  }
  zqMestre.Close();
  fdmMestre.First();
  // Set last, so the heading gets its text only when the data was read without an exception.
  Modelo.SetFiltro(filtro);
}

// Prepares the data and then lets the base class print it. If preparing throws, the error is
// reported and nothing is printed.
void TrptCurvaABCVenda::BtnPrintClick()
{
  try {
    // The wait cursor lives only inside the try block, so it is gone before the error is reported
    // or the base class prints.
    TCursorEspera cursor;
    // Clears the text of the previous run, which would otherwise remain if Preparar failed.
    Modelo.SetFiltro(QString());
    Preparar();
  } catch (const std::exception &e) {
    uTelasVendas::FalhaRelatorio(this, u"TrptCurvaABCVenda.BtnPrintClick"_s, e);
    return;
  }
  TrptFiltrado::BtnPrintClick();
}
