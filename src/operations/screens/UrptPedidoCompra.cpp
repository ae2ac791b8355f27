#include "operations/screens/UrptPedidoCompra.h"

#include "core/Numeros.h"
#include "foundation/DM1.h"

namespace {
constexpr double kLinhaPedido = 5;
} // namespace

TrptPedidoCompra::TrptPedidoCompra(const QSqlDatabase &conexao) : TrptSimples(conexao)
{
  setWindowTitle(QStringLiteral("Pedido de Compra"));
  zqMestre.SetSQLLines({QStringLiteral("SELECT"), QStringLiteral("  i.idCompra"),
                        QStringLiteral("  ,LPAD(i.idCompra, 10, '0') AS Compra"), QStringLiteral("  ,pe.razaoSocial"),
                        QStringLiteral("  ,i.idItem"), QStringLiteral("  ,CONCAT(i.idProduto, ' - ', p.nome) AS Produto"),
                        QStringLiteral("  ,i.qtde"), QStringLiteral("  ,i.valUn"), QStringLiteral("  ,i.subTotal"),
                        QStringLiteral("  ,c.obs"), QStringLiteral("  ,c.vEntrada"), QStringLiteral("  ,c.praso"),
                        QStringLiteral("  ,c.qtdeParcelas"), QStringLiteral("  ,c.vParcela"), QStringLiteral("  ,c.intervalo"),
                        QStringLiteral("FROM itens_compras i"),
                        QStringLiteral("  INNER JOIN produtos p ON p.idProduto = i.idProduto"),
                        QStringLiteral("  INNER JOIN compras c ON c.idCompra = i.idCompra"),
                        QStringLiteral("  LEFT JOIN pessoas pe ON pe.idPessoa = c.idPessoa")});
  Modelo.SetTitulo(QStringLiteral("Pedido de Compra"));

  // The order's header, once before its items.
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeaderBand1"), 5 * kLinhaPedido);
  const auto linha = [&cab](const char *nome, double x, double y, double l, const char *texto) {
    cab.Rotulo(QString::fromLatin1(nome), QRectF(x, y * kLinhaPedido, l, kLinhaPedido), QString::fromUtf8(texto));
  };
  linha("lblCodigo", 0, 0, 30, "Código Pedido:");
  cab.Campo(QStringLiteral("Compra"), QRectF(30, 0, 40, kLinhaPedido), QStringLiteral("Compra"));
  linha("lblFornecedor", 75, 0, 22, "Fornecedor:");
  cab.Campo(QStringLiteral("razaoSocial"), QRectF(97, 0, 90, kLinhaPedido), QStringLiteral("razaoSocial"));
  linha("lblPrazo", 0, 1, 30, "Prazo");
  cab.Campo(QStringLiteral("praso"), QRectF(30, kLinhaPedido, 20, kLinhaPedido), QStringLiteral("praso"));
  linha("lblParcelamento", 55, 1, 25, "Parcelamento");
  cab.Rotulo(QStringLiteral("Parcelamento"), QRectF(80, kLinhaPedido, 40, kLinhaPedido), QString());
  linha("lblIntervalo", 120, 1, 30, "Intervalo (dias)");
  cab.Campo(QStringLiteral("intervalo"), QRectF(150, kLinhaPedido, 40, kLinhaPedido), QStringLiteral("intervalo"));
  linha("lblEntrada", 0, 2, 30, "Entrada");
  cab.Campo(QStringLiteral("vEntrada"), QRectF(30, 2 * kLinhaPedido, 30, kLinhaPedido), QStringLiteral("vEntrada"),
            QStringLiteral("#,##0.00"));
  const struct
  {
    const char *nome, *texto;
    double x, l;
  } colunas[] = {{"hdrItem", "ID Item", 0, 16},    {"hdrProduto", "Produto", 16, 100}, {"hdrQtde", "Qtde.", 116, 22},
                 {"hdrValUn", "Val. Un", 138, 24}, {"hdrSub", "Sub. Total", 162, 28}};
  for (const auto &c : colunas)
    cab.Rotulo(QString::fromLatin1(c.nome), QRectF(c.x, 4 * kLinhaPedido, c.l, kLinhaPedido), QString::fromUtf8(c.texto))
        .fonte.setBold(true);
  cab.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("Parcelamento"))->texto =
        zqMestre.FieldByName(QStringLiteral("qtdeParcelas")).AsString() + QStringLiteral(" X ") +
        FormatarValor(zqMestre.FieldByName(QStringLiteral("vParcela")).AsCurrency(), ffNumber, 2);
    return true;
  };

  auto &det = Modelo.DetailBand1;
  det.Campo(QStringLiteral("idItem"), QRectF(0, 0, 16, kLinhaPedido), QStringLiteral("idItem"));
  det.Campo(QStringLiteral("Produto"), QRectF(16, 0, 100, kLinhaPedido), QStringLiteral("Produto"));
  det.Campo(QStringLiteral("qtde"), QRectF(116, 0, 22, kLinhaPedido), QStringLiteral("qtde"), QStringLiteral("#,##0.000"));
  det.Campo(QStringLiteral("valUn"), QRectF(138, 0, 24, kLinhaPedido), QStringLiteral("valUn"), QStringLiteral("#,##0.00"));
  det.Campo(QStringLiteral("subTotal"), QRectF(162, 0, 28, kLinhaPedido), QStringLiteral("subTotal"),
            QStringLiteral("#,##0.00"));
  det.AntesImprimir = [](TRelBanda &b, int n) {
    b.fundo = n % 2 == 1 ? QColor(Qt::white) : QColor(238, 238, 238);
    return true;
  };

  auto &sumario = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("SummaryBand1"), 3 * kLinhaPedido);
  TRelElemento qtde;
  qtde.tipo = TRelTipoElemento::Contagem;
  qtde.nome = QStringLiteral("QRExprQtde");
  qtde.area = QRectF(0, 0, 40, kLinhaPedido);
  qtde.texto = QStringLiteral("Qtde.: ");
  qtde.escopo = TRelEscopo::Relatorio;
  sumario.Adicionar(qtde);
  sumario.Rotulo(QStringLiteral("lblTotal"), QRectF(138, 0, 24, kLinhaPedido), QStringLiteral("Total"));
  TRelElemento total;
  total.tipo = TRelTipoElemento::Soma;
  total.nome = QStringLiteral("QRExprTotal");
  total.area = QRectF(162, 0, 28, kLinhaPedido);
  total.campo = QStringLiteral("subTotal");
  total.mascara = QStringLiteral("#,##0.00");
  total.escopo = TRelEscopo::Relatorio;
  sumario.Adicionar(total);
  sumario.Rotulo(QStringLiteral("lblObs"), QRectF(0, kLinhaPedido, 30, kLinhaPedido), QStringLiteral("Observações:"));
  sumario.Campo(QStringLiteral("obs"), QRectF(30, kLinhaPedido, 160, kLinhaPedido), QStringLiteral("obs"));
  FormCreate();
}

void TrptPedidoCompra::BtnPrintClick()
{
  qint64 id = IdCompra;
  if (id == 0)
    if (TDM1 *dm = TDM1::Instancia(); dm && dm->zqCompras->Active() && !dm->zqCompras->IsEmpty())
      id = dm->zqCompras->FieldByName(QStringLiteral("idCompra")).AsInteger();
  zqMestre.Close();
  zqMestre.SetSQL(FSQLBase + QStringLiteral("WHERE i.idCompra = :idCompra\nORDER BY i.idItem"));
  zqMestre.SetParam(QStringLiteral("idCompra"), id);
  TrptSimples::BtnPrintClick();
}
