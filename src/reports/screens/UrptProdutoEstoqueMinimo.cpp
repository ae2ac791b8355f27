/*
 * Reports active products whose stock is below the minimum, grouped by supplier, with the quantity
 * missing and its cost at purchase price. The constructor sets the base query and lays out group
 * header, detail row, group footer and summary. The supplier button stores an id in fIdFornecedor
 * and shows it in the edit box; printing turns that id into an extra condition, adds the sort
 * order and hands over to the base class. Choosing a supplier only affects the next printout.
 */
#include "reports/screens/UrptProdutoEstoqueMinimo.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kLinhaEM = 5;

// Builds a bold, right-aligned total cell 28 wide at position x. The scope decides whether it
// totals one supplier group or the whole report. A count passes an empty field and mask; a sum
// needs both.
TRelElemento TotalEM(TRelTipoElemento tipo, const QString &nome, const QString &campo, const QString &mascara, double x,
                     TRelEscopo escopo)
{
  TRelElemento e;
  e.tipo = tipo;
  e.nome = nome;
  e.campo = campo;
  e.mascara = mascara;
  e.area = QRectF(x, 0, 28, kLinhaEM);
  e.escopo = escopo;
  e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  e.fonte.setBold(true);
  return e;
}

} // namespace

TrptProdutoEstoqueMinimo::TrptProdutoEstoqueMinimo(QWidget *pai, const QSqlDatabase &conexao)
    : TrptFiltroFornecedor(pai, conexao, u"TODOS"_s)
{
  setWindowTitle(u"Produtos abaixo do Estoque Mínimo"_s);
  setProperty("TopicoAjuda", 90);

  // A product without a stock row has no stock to compare and is left out.
  zqMestre.SetSQLLines({u"SELECT pr.idProduto, CONCAT(LPAD(pr.idProduto, 9, '0'), ' - ', pr.nome) AS Produto, pr.EstoqueMin,"_s,
                        u"  pr.valCompra, pre.estoque, (pr.EstoqueMin - pre.estoque) AS FaltaEstoque,"_s,
                        u"  ((pr.EstoqueMin - pre.estoque) * pr.valCompra) AS FaltaPreco,"_s,
                        u"  IF(COALESCE(pe.razaoSocial, '') = '', 'SEM FORNECEDOR', pe.razaoSocial) AS Fornecedor, pe.tel"_s,
                        u"FROM produtos AS pr"_s, u"LEFT JOIN produtos_estoque AS pre ON pre.idProduto = pr.idProduto"_s,
                        u"LEFT JOIN fornecedor_produtos AS fp ON fp.idProduto = pr.idProduto"_s,
                        u"LEFT JOIN pessoas AS pe ON pe.idPessoa = fp.idPessoa"_s,
                        u"WHERE pre.estoque < pr.EstoqueMin AND pr.status = 'A'"_s});
  Modelo.SetTitulo(u"Produtos abaixo do Estoque Mínimo"_s);
  Modelo.SetFiltro(QString());
  // The group key is the supplier name as the query delivers it, so all products without a
  // supplier share the SEM FORNECEDOR group. The header is two lines high, the first for supplier
  // and telephone and the second for the column titles; the footer takes one line.
  auto &grupo = QuickRep.AdicionarGrupo(u"GroupHeader1"_s, [](TDataSet &d) { return d.FieldByName(u"Fornecedor"_s).Value(); },
                                        kLinhaEM * 2, kLinhaEM);
  grupo.ManterJunto = true;
  grupo.Rotulo(u"lblFornecedor"_s, QRectF(0, 0, 25, kLinhaEM), u"Fornecedor:"_s).fonte.setBold(true);
  grupo.Campo(u"Fornecedor"_s, QRectF(25, 0, 105, kLinhaEM), u"Fornecedor"_s);
  grupo.Rotulo(u"lblTelefone"_s, QRectF(130, 0, 20, kLinhaEM), u"Telefone:"_s).fonte.setBold(true);
  grupo.Campo(u"tel"_s, QRectF(150, 0, 40, kLinhaEM), u"tel"_s);
  // Each entry feeds both a title in the group header and a field in the detail row, which keeps
  // them aligned. Positions follow from the widths: 74 + 20 = 94 for the stock, up to 162 + 28 =
  // 190. With a minimum of 10, a stock of 4 and a purchase value of 2.50, the row shows 6 to
  // restock and a subtotal of 15.00.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"Produto", "Produto", "", 0, 74},           {"Estoq. Min", "EstoqueMin", "#,##0.###", 74, 20},
                 {"Estoque", "estoque", "#,##0.###", 94, 20},   {"Qtde Rep.", "FaltaEstoque", "#,##0.###", 114, 20},
                 {"Val. Compra", "valCompra", "R$#,###0.000", 134, 28}, {"Sub. Total", "FaltaPreco", "R$#,##0.00", 162, 28}};
  for (const auto &c : colunas) {
    auto &t = grupo.Rotulo(u"hdr"_s + QString::fromLatin1(c.campo), QRectF(c.x, kLinhaEM, c.l, kLinhaEM), QString::fromUtf8(c.titulo));
    t.fonte.setBold(true);
    auto &f = Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaEM), QString::fromLatin1(c.campo),
                                       QString::fromLatin1(c.mascara));
    // Only the product column starts at 0 and stays left-aligned; the numeric ones go to the
    // right.
    if (c.x > 0)
      t.alinhamento = f.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  Modelo.DetailBand1.SetAltura(kLinhaEM);
  Modelo.DetailBand1.AntesImprimir = [this](TRelBanda &b, int) {
    b.fundo = fZebrado ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    fZebrado = !fZebrado;
    return true;
  };
  TRelBanda &rod = *grupo.Rodape;
  rod.Rotulo(u"lblQtde"_s, QRectF(74, 0, 20, kLinhaEM), u"Qtde:"_s).fonte.setBold(true);
  // The totals sit at 94 and 162, under the stock and subtotal columns, and must move with them.
  rod.Adicionar(TotalEM(TRelTipoElemento::Contagem, u"qrQtde"_s, QString(), QString(), 94, TRelEscopo::Grupo));
  rod.Rotulo(u"lblTotal"_s, QRectF(134, 0, 28, kLinhaEM), u"Total:"_s).fonte.setBold(true);
  rod.Adicionar(TotalEM(TRelTipoElemento::Soma, u"qrTotal"_s, u"FaltaPreco"_s, u"R$#,##0.00"_s, 162, TRelEscopo::Grupo));
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, kLinhaEM);
  sum.Rotulo(u"lblQtdeTotal"_s, QRectF(64, 0, 30, kLinhaEM), u"Qtde Total:"_s).fonte.setBold(true);
  sum.Adicionar(TotalEM(TRelTipoElemento::Contagem, u"qrQtdeTotal"_s, QString(), QString(), 94, TRelEscopo::Relatorio));
  sum.Rotulo(u"lblTotalGeral"_s, QRectF(134, 0, 28, kLinhaEM), u"Total Geral:"_s).fonte.setBold(true);
  sum.Adicionar(TotalEM(TRelTipoElemento::Soma, u"qrTotalGeral"_s, u"FaltaPreco"_s, u"R$#,##0.00"_s, 162, TRelEscopo::Relatorio));
  // Zero means no supplier filter; BtnPrintClick tests for an id above zero.
  fIdFornecedor = 0;
  FormCreate();
}

void TrptProdutoEstoqueMinimo::btnFornecedorClick()
{
  const auto p = EscolherFornecedor(u"SELECT idPessoa AS ID, razaoSocial AS Fornecedor FROM pessoas "
                                    "WHERE tpFornecedor = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%')"_s);
  // Cancelling the choice keeps the previous supplier and its text.
  if (!p)
    return;
  fIdFornecedor = p->value(u"ID"_s).toLongLong();
  edtFornecedor->setText((p->value(u"ID"_s).toString() + u" - "_s + p->value(u"Fornecedor"_s).toString()).toUpper());
}

void TrptProdutoEstoqueMinimo::BtnPrintClick()
{
  zqMestre.Close();
  QString sql = FSQLBase;
  if (fIdFornecedor > 0) {
    // This line starts with AND, so the base query has to end inside its WHERE clause.
    sql += u"AND fp.idPessoa = :fornecedor\n"_s;
    zqMestre.SetParam(u"fornecedor"_s, fIdFornecedor);
  }
  // Products of one supplier keep one order from run to run.
  zqMestre.SetSQL(sql + u"ORDER BY pe.razaoSocial, pr.idProduto"_s);
  TrptFiltrado::BtnPrintClick();
}
