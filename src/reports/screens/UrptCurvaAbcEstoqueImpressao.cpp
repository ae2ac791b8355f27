/*
 * Lays out and prints the stock curve as a five-column list with striped rows and a row count at
 * the end. The constructor builds the bands and ties the detail band to cdsProdutos, which is
 * still without fields then. Copiar has to fill it before printing.
 */
#include "reports/screens/UrptCurvaAbcEstoqueImpressao.h"

namespace {

constexpr double kLinhaAbc = 5;

} // namespace

TrptCurvaAbcEstoqueImpressao::TrptCurvaAbcEstoqueImpressao() : TrptSimples()
{
  setObjectName(QStringLiteral("rptCurvaAbcEstoqueImpressao"));
  setWindowTitle(QStringLiteral("Curva ABC do estoque"));
  Modelo.SetTitulo(QStringLiteral("Curva ABC do estoque"));
  Modelo.SetFiltro(QString());
  QRLabelFiltro().visivel = false;
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeader1"), kLinhaAbc);
  const struct
  {
    const char *titulo, *nome, *campo, *mascara;
    // The quantity heading is empty here because it depends on the measure chosen; the caller sets
    // it through qrlQtde().
    double x, l;
  } colunas[] = {{"ID", "qrlId", "idProduto", "", 0, 20},
                 {"Nome", "qrlNome", "nome", "", 20, 90},
                 {"", "qrlQtde", "Qtde", "#,##0.00", 110, 30},
                 {"%", "qrlPercentual", "pSimples", "#,##0.00", 140, 25},
                 {"% Acumulado", "qrlAcumulado", "pAcumulado", "#,##0.00", 165, 25}};
  for (const auto &c : colunas) {
    auto &h = cab.Rotulo(QString::fromLatin1(c.nome), QRectF(c.x, 0, c.l, kLinhaAbc), QString::fromUtf8(c.titulo));
    h.fonte.setBold(true);
    auto &v = Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaAbc), QString::fromLatin1(c.campo),
                                       QString::fromLatin1(c.mascara));
    // A column with a mask is numeric, so its heading and its values are both aligned to the
    // right.
    if (*c.mascara)
      h.alinhamento = v.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  Modelo.DetailBand1.AntesImprimir = [](TRelBanda &b, int linha) {
    // Odd row numbers get a grey background. White is set explicitly because the same band is
    // reused for every row.
    b.fundo = linha % 2 == 1 ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("ReportSummary1"), kLinhaAbc);
  sum.Rotulo(QStringLiteral("lblQtde"), QRectF(0, 0, 60, kLinhaAbc), QString()).fonte.setBold(true);
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    // The count is taken when the band prints, as the table has no rows when the layout is built.
    b.Elemento(QStringLiteral("lblQtde"))->texto = QStringLiteral("Qtde. ") + QString::number(cdsProdutos.RecordCount());
    return true;
  };
  Modelo.DetailBand1.Dados = &cdsProdutos;
  FormCreate();
}

void TrptCurvaAbcEstoqueImpressao::Copiar(TDataSet &origem)
{
  // The first call takes the field names and types from the source; later calls reuse that
  // structure and only replace the rows.
  if (!cdsProdutos.Active()) {
    if (cdsProdutos.FieldDefNames().isEmpty())
      for (int i = 0; i < origem.FieldCount(); ++i)
        cdsProdutos.AddField(origem.Fields(i).FieldName(), origem.Fields(i).DataType());
    cdsProdutos.CreateDataSet();
  }
  while (!cdsProdutos.IsEmpty()) {
    cdsProdutos.First();
    cdsProdutos.Delete();
  }
  for (origem.First(); !origem.Eof(); origem.Next()) {
    cdsProdutos.Append();
    // Values are matched by position, so both tables need the same fields in the same order.
    for (int i = 0; i < origem.FieldCount(); ++i)
      cdsProdutos.Fields(i).SetValue(origem.Fields(i).Value());
    cdsProdutos.Post();
  }
  cdsProdutos.First();
}
