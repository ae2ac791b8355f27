/*
 * Lists products under their suppliers, or those of one supplier, with stock, minimum and purchase
 * value. The constructor defines the base query and the layout, and the supplier button sets the
 * filter id together with the bracketed text. BtnPrintClick guards the run against errors, while
 * Imprimir completes the query, opens it, stops with a warning when it is empty and otherwise
 * prepares the report for the viewer.
 */
#include "reports/screens/UrptProdutoFornecedor.h"

#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"
#include "platform/ui/UiAux.h"


using namespace Qt::StringLiterals;

namespace {
constexpr double kLinhaPF = 5;
} // namespace

TrptProdutoFornecedor::TrptProdutoFornecedor(QWidget *pai, const QSqlDatabase &conexao)
    : TrptFiltroFornecedor(pai, conexao, u"[0] TODOS"_s)
{
  setWindowTitle(u"Produto por Fornecedor"_s);
  setProperty("TopicoAjuda", 44);

  zqMestre.SetSQLLines({u"SELECT p.idProduto, p.nome, pe.estoque, p.EstoqueMin, p.valCompra,"_s,
                        u"  IF(COALESCE(ps.razaoSocial, '') = '', 'SEM FORNECEDOR', CONCAT(ps.idPessoa, ' - ', ps.razaoSocial)) AS Fornecedor"_s,
                        u"FROM produtos AS p"_s, u"LEFT JOIN fornecedor_produtos AS fp ON fp.idProduto = p.idProduto"_s,
                        u"LEFT JOIN pessoas AS ps ON ps.idPessoa = fp.idPessoa"_s,
                        u"LEFT JOIN produtos_estoque AS pe ON pe.idProduto = p.idProduto"_s});
  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  Modelo.SetTitulo(u"Produtos por Fornecedor"_s);
  // The key includes the supplier's id, so two suppliers with the same name form separate groups.
  // The footer height is 0 because this report prints no totals.
  auto &grupo = QuickRep.AdicionarGrupo(u"GroupHeader1"_s, [](TDataSet &d) { return d.FieldByName(u"Fornecedor"_s).Value(); },
                                        kLinhaPF * 2, 0);
  grupo.ManterJunto = true;
  grupo.Campo(u"Fornecedor"_s, QRectF(0, 0, 190, kLinhaPF), u"Fornecedor"_s).fonte.setBold(true);
  // The flag direita aligns a column's title and its value together, so text stays left and
  // amounts go right.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
    bool direita;
  } colunas[] = {{"Cód. Produto", "idProduto", "", 0, 25, false}, {"Produto", "nome", "", 25, 95, false},
                 {"Estoque", "estoque", "#,##0.###", 120, 22, true}, {"Estoq. Min", "EstoqueMin", "#,##0.###", 142, 22, true},
                 {"Val. Compra", "valCompra", "#,##0.00", 164, 26, true}};
  for (const auto &c : colunas) {
    auto &t = grupo.Rotulo(u"hdr"_s + QString::fromLatin1(c.campo), QRectF(c.x, kLinhaPF, c.l, kLinhaPF), QString::fromUtf8(c.titulo));
    t.fonte.setBold(true);
    auto &f = Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaPF), QString::fromLatin1(c.campo),
                                       QString::fromLatin1(c.mascara));
    if (c.direita)
      t.alinhamento = f.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  Modelo.DetailBand1.SetAltura(kLinhaPF);
  ZebrarBanda(Modelo.DetailBand1);
  FormCreate();
}

void TrptProdutoFornecedor::btnFornecedorClick()
{
  // "Todos" (0) comes first and takes the filter away.
  const auto p = EscolherFornecedor(u"SELECT 0 AS ID, 'Todos' AS Fornecedor UNION SELECT idPessoa AS ID, razaoSocial AS Fornecedor "
                                    "FROM pessoas WHERE tpFornecedor = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%') ORDER BY ID"_s);
  if (!p)
    return;
  // The id and the text must change together: Imprimir reads the code in the brackets to decide
  // whether to filter, then binds fIdFornecedor as the value.
  fIdFornecedor = p->value(u"ID"_s).toLongLong();
  edtFornecedor->setText(u'[' + p->value(u"ID"_s).toString() + u"] "_s + p->value(u"Fornecedor"_s).toString().toUpper());
}

void TrptProdutoFornecedor::BtnPrintClick()
{
  // Cancel stays disabled while the report runs. The catch below swallows standard exceptions, so
  // the button is enabled again after a failure too.
  BtnCancel->setEnabled(false);
  // Database errors reach the operator as they are.
  try {
    Imprimir();
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, u"TrptProdutoFornecedor.BtnPrintClick"_s, e);
  }
  BtnCancel->setEnabled(true);
}

void TrptProdutoFornecedor::Imprimir()
{
  TCursorEspera cursor;
  zqMestre.Close();
  QString sql = FSQLBase;
  if (ExtrairCodigo(edtFornecedor->text()).toLongLong() != 0) {
    sql += u"WHERE fp.idPessoa = :fornecedor\n"_s;
    zqMestre.SetParam(u"fornecedor"_s, fIdFornecedor);
  }
  // Sorting by supplier keeps each group's rows together. MySQL puts NULL first in ascending
  // order, so products without a supplier link open the report.
  zqMestre.SetSQL(sql + u"ORDER BY fp.idPessoa,\n         p.idProduto"_s);
  zqMestre.Open();
  EncerrarLeitura(zqMestre.Connection());
  if (zqMestre.IsEmpty()) {
    // The normal cursor comes back before the message, and before the viewer further down, since
    // the operator has to act there.
    cursor.Restaurar();
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_OK | MB_ICONWARNING);
    return;
  }
  QuickRep.SetTitulo(windowTitle());
  QuickRep.Prepare();
  cursor.Restaurar();
  Visualizador().Visualizar(QuickRep, true);
}
