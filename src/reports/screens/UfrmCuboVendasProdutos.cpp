/*
 * Builds a MySQL statement over sold items from the filter fields and hands it with its bound
 * values to the cube of the base class. The picker fields hold their choice as text of the form
 * "[code] name"; Escolher writes that text and SqlFiltrado reads the code back, so the text itself
 * is the filter's state. A change in a filter just enables btnFiltrar, while AbrirCubo rebuilds
 * and runs the statement. Code 0 stands for "no filter" in the pickers, both in their starting
 * text and in the first row of their lists.
 */
#include "reports/screens/UfrmCuboVendasProdutos.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The text stops after the joins on purpose: SqlFiltrado appends WHERE and GROUP BY, so a clause
// added here after the joins would break the statement. An item without its own seller takes the
// seller of the sale. The LEFT JOINs keep items whose product, person or city row is absent, while
// a sale without items gives no row.
const QStringList &SqlBaseVendasProdutos()
{
  // Built on the first call and shared afterwards. The month carries its number first, as in "03
  // Mar", so that sorting by text follows the calendar. Val Total is worked out per item before
  // summing: 3 units at 10 with 2 added and 5 discounted give 3 * 10 + 2 - 5 = 27.
  static const QStringList l{
    u"SELECT"_s,
    u"  YEAR(ve.dtVenda) AS `Ano`,"_s,
    u"  DATE_FORMAT(ve.dtVenda, '%m %b') AS `Mes`,"_s,
    u"  DAY(ve.dtVenda) AS `Dia`,"_s,
    u"  pe.razaoSocial AS `Vendedor`,"_s,
    u"  cl.razaoSocial AS `Cliente`,"_s,
    u"  ci.cidade AS `Cidade`,"_s,
    u"  pr.nome AS `Produto`,"_s,
    u"  AVG(iv.CustoUn) AS `Custo Un Med`,"_s,
    u"  SUM(iv.qtde) AS `Qtde`,"_s,
    u"  AVG(iv.valUn) AS `Val Un Med`,"_s,
    u"  SUM(iv.vAcrescimo) AS `Val Acréscimo`,"_s,
    u"  SUM(iv.vDesconto) AS `Val Desconto`,"_s,
    u"  SUM(iv.qtde * iv.valUn + iv.vAcrescimo - iv.vDesconto) AS `Val Total`,"_s,
    u"  SUM(iv.qtde * iv.CustoUn) AS `Custo Total`"_s,
    u"FROM vendas ve"_s,
    u"  JOIN itens_vendas iv ON iv.idVenda = ve.idVenda"_s,
    u"  LEFT JOIN produtos pr ON pr.idProduto = iv.idProduto"_s,
    u"  LEFT JOIN pessoas pe ON pe.idPessoa = COALESCE(iv.idVendedor, ve.idVendedor)"_s,
    u"  LEFT JOIN pessoas cl ON cl.idPessoa = ve.idCliente"_s,
    u"  LEFT JOIN cidades ci ON ci.codCidade = cl.codCidade"_s};
  return l;
}

qint64 CodigoDoItem(const QString &texto)
{
  bool ok = false;
  const qint64 v = ExtrairCodigo(texto).toString().toLongLong(&ok);
  return ok ? v : -1;
}

// Initialising this constant runs the registration at program start, before a screen can be asked
// for by its name. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool TelaCuboVendasRegistrada = [] {
  RegistrarTela(u"TfrmCuboVendasProdutos"_s, [](QWidget *pai) -> QWidget * { return new TfrmCuboVendasProdutos(pai); });
  return true;
}();

} // namespace

TfrmCuboVendasProdutos::TfrmCuboVendasProdutos(QWidget *pai, const QSqlDatabase &conexao) : TbaseFrmCubo(pai, conexao)
{
  setObjectName(u"frmCuboVendasProdutos"_s);
  setWindowTitle(u"Produtos por Venda"_s);
  SetSqlCubo(SqlBaseVendasProdutos());

  auto *g = new QGridLayout;
  lgFiltros->addLayout(g);
  lgFiltros->addStretch();
  lcFiltros->setVisible(true);
  edtInicio = new TDateEditEx(lcFiltros);
  edtInicio->setObjectName(u"edtInicio"_s);
  edtInicio->SetExibirHora(true);
  edtFim = new TDateEditEx(lcFiltros);
  edtFim->setObjectName(u"edtFim"_s);
  edtFim->SetExibirHora(true);
  // The period's end is the end of a day, as at opening.
  edtFim->SetHoraHoje(QTime(23, 59, 59));
  for (TDateEditEx *e : {edtInicio, edtFim}) {
    e->SetBotaoAgora(true);
    e->SetBotaoHoje(true);
    e->SetHojeSeInvalida(true);
  }
  g->addWidget(new QLabel(u"Período de"_s, lcFiltros), 0, 0);
  g->addWidget(edtInicio, 0, 1);
  g->addWidget(new QLabel(u"a"_s, lcFiltros), 0, 2);
  g->addWidget(edtFim, 0, 3);
  g->addWidget(new QLabel(u"Status"_s, lcFiltros), 0, 4);
  cbSituacao = new TComboBoxEx2(lcFiltros);
  cbSituacao->setObjectName(u"cbSituacao"_s);
  g->addWidget(cbSituacao, 0, 5);
  // Puts the label in the given column and the edit in the next one, so pickers on a row need
  // start columns two apart. The edit is read-only because SqlFiltrado parses its text: free
  // typing could leave a name without a matching code.
  auto picker = [this, g](const QString &nome, const QString &rotulo, const QString &inicial, int linha, int coluna) {
    auto *e = new TButtonEditEx(lcFiltros);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setText(inicial);
    e->setMinimumWidth(200);
    g->addWidget(new QLabel(rotulo, lcFiltros), linha, coluna);
    g->addWidget(e, linha, coluna + 1);
    return e;
  };
  edtVendedor = picker(u"edtVendedor"_s, u"Vendedor"_s, u"[0] Todos"_s, 1, 0);
  edtCliente = picker(u"edtCliente"_s, u"Cliente"_s, u"[0] Todos"_s, 1, 2);
  edtCidade = picker(u"edtCidade"_s, u"Cidade"_s, u"[0] Todas"_s, 1, 4);
  edtProduto = picker(u"edtProduto"_s, u"Produto"_s, u"[0] Todos"_s, 1, 6);

  FormCreate();
  const QDate hoje = vz::Today();
  // The default period is the current month: on 15 February 2024 it runs from 01/02 00:00:00 to
  // 29/02 23:59:59, daysInMonth taking care of the leap year.
  edtInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  edtFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59, 999)));
  // The order matters: SqlFiltrado takes index 0 as "no status filter" and does not read a code
  // from it. The other entries need their code in brackets, since that is what gets bound.
  cbSituacao->SetItems({u" - Todas"_s, u"[A] Aberto"_s, u"[R] Reservado"_s, u"[F] Finalizado"_s, u"[C] Cancelado"_s});
  cbSituacao->SetItemIndex(0);
  liEditarSql->setVisible(false);

  // Connected after the defaults are in place, so setting them above does not count as a change by
  // the user.
  connect(edtInicio, &TDateEditEx::Change, this, [this] { FiltroAlterado(); });
  connect(edtFim, &TDateEditEx::Change, this, [this] { FiltroAlterado(); });
  connect(cbSituacao, &TComboBoxEx2::Change, this, [this] { FiltroAlterado(); });
  // Pairs each edit with its list method, so that the button and the Enter key open the same list.
  const std::pair<TButtonEditEx *, void (TfrmCuboVendasProdutos::*)()> pickers[] = {
    {edtVendedor, &TfrmCuboVendasProdutos::EscolherVendedor},
    {edtCliente, &TfrmCuboVendasProdutos::EscolherCliente},
    {edtCidade, &TfrmCuboVendasProdutos::EscolherCidade},
    {edtProduto, &TfrmCuboVendasProdutos::EscolherProduto}};
  for (const auto &[edt, acao] : pickers) {
    connect(edt, &TButtonEditEx::ButtonClick, this, [this, acao] { (this->*acao)(); });
    connect(edt, &QLineEdit::returnPressed, this, [this, acao] { (this->*acao)(); });
  }
}

void TfrmCuboVendasProdutos::FiltroAlterado() { btnFiltrar->setEnabled(true); }

// Works on a copy of fSqlBase, so conditions do not pile up from one call to the next. The
// placeholders are positional: a value must be appended to valores in the same order as its line
// is added to the text.
QString TfrmCuboVendasProdutos::SqlFiltrado(QVariantList &valores) const
{
  QStringList l = fSqlBase;
  l << u"WHERE"_s << u"  ve.dtVenda BETWEEN ? AND ?"_s;
  valores.clear();
  valores << edtInicio->Date().toString(u"yyyy-MM-dd HH:mm:ss"_s) << edtFim->Date().toString(u"yyyy-MM-dd HH:mm:ss"_s);
  // Items marked as cancelled come along with whichever status is chosen, because of the OR; the
  // parentheses keep it from bypassing the period and the filters added below.
  if (cbSituacao->ItemIndex() > 0) {
    l << u"  AND (ve.status = ? OR iv.cancelado = 'S')"_s;
    valores << cbSituacao->GetCode().toString();
  }
  const struct
  {
    const TButtonEditEx *Edit;
    QString Linha;
    bool Texto;
  } filtros[] = {{edtVendedor, u"  AND iv.idVendedor = ?"_s, false},
                 {edtCliente, u"  AND ve.idCliente = ?"_s, false},
                 {edtCidade, u"  AND cl.codCidade = ?"_s, true},
                 {edtProduto, u"  AND iv.idProduto = ?"_s, false}};
  for (const auto &f : filtros) {
    const qint64 codigo = CodigoDoItem(f.Edit->text());
    if (codigo <= 0)
      continue;
    l << f.Linha;
    // The city code is text in the table: compared as text, as its stored form.
    valores << (f.Texto ? QVariant(ExtrairCodigo(f.Edit->text()).toString()) : QVariant(codigo));
  }
  // Has to come after the last condition. The whole dtVenda is grouped, not its day, so sales of
  // one day with different times stay in separate rows.
  l << u"GROUP BY"_s << u"  ve.dtVenda,"_s << u"  ve.idVendedor,"_s << u"  ve.idCliente,"_s << u"  cl.codCidade,"_s
    << u"  iv.idProduto"_s;
  return l.join(u'\n');
}

void TfrmCuboVendasProdutos::AbrirCubo()
{
  QVariantList valores;
  const QString sql = SqlFiltrado(valores);
  SetSqlCubo(sql);
  ExecutarCubo(sql, valores);
}

// campoId and campoNome must be column names of the result of sql, as the chosen row is read by
// them. Closing the list without a choice leaves the field as it was.
void TfrmCuboVendasProdutos::Escolher(TButtonEditEx *edt, const QString &titulo, const QString &sql, const QString &campoId,
                                      const QString &campoNome)
{
  try {
    const auto r = uTelasVendas::Escolher(this, Conexao(), titulo, sql, {campoId, campoNome});
    if (!r)
      return;
    // Writes the "[code] name" form that CodigoDoItem reads. No signal of the edit's text is
    // connected, so the change is reported by hand.
    edt->setText(u'[' + r->value(campoId).toString() + u"] "_s + r->value(campoNome).toString());
    FiltroAlterado();
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, u"TfrmCuboVendasProdutos.Escolher"_s, e);
  }
}

// The UNION adds a row with ID 0, which is how the user takes the filter off again; ORDER BY ID
// brings it ahead of the positive ids.
void TfrmCuboVendasProdutos::EscolherVendedor()
{
  Escolher(edtVendedor, u"Lista auxiliar de Vendedores"_s,
           u"SELECT 0 AS ID, 'Todos' AS Nome UNION SELECT idPessoa AS ID, razaoSocial AS Nome FROM pessoas "
           "WHERE tpVendedor = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%') ORDER BY ID"_s,
           u"ID"_s, u"Nome"_s);
}

// A UNION takes its column names from the first SELECT, so "ID" and "Razão Social" are defined
// there. Both halves need the same 14 columns in the same order.
void TfrmCuboVendasProdutos::EscolherCliente()
{
  Escolher(edtCliente, u"Lista auxiliar de Clientes"_s,
           u"SELECT 0 AS `ID`, 'Todos' AS `Razão Social`, '' AS `Nome Fantasia`, '' AS `CPF/CNPJ`, '' AS `RG/IE`, "
           "'' AS `Cidade`, '' AS `UF`, '' AS `Bairro`, '' AS `Logradouro`, '' AS `Número`, '' AS `Compl`, '' AS `CEP`, "
           "'' AS `Telefone`, '' AS `Celular` "
           "UNION SELECT p.idPessoa, p.razaoSocial, p.nomeFantasia, p.cpfCnpj, p.rgIe, c.cidade, c.uf, p.bairro, "
           "p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.cel FROM pessoas p "
           "LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpCliente = 'S' AND (p.idPessoa LIKE '%%' OR "
           "p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' OR p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%' OR "
           "c.uf LIKE '%%' OR p.bairro LIKE '%%' OR p.logradouro LIKE '%%' OR p.numero LIKE '%%' OR "
           "p.complemento LIKE '%%' OR p.tel LIKE '%%' OR p.cel LIKE '%%') ORDER BY 1"_s,
           u"ID"_s, u"Razão Social"_s);
}

// The code "0000000" of the "Todas" row converts to 0 and so means no filter. Its empty UF sorts
// it to the top.
void TfrmCuboVendasProdutos::EscolherCidade()
{
  Escolher(edtCidade, u"Lista auxiliar de Cidades"_s,
           u"SELECT '' AS `UF`, 'Todas' AS `Cidade`, '0000000' AS `Cód. Cidade` UNION SELECT uf, cidade, codCidade "
           "FROM cidades WHERE (uf LIKE '%%' OR cidade LIKE '%%') ORDER BY 1, 2"_s,
           u"Cód. Cidade"_s, u"Cidade"_s);
}

// Products whose status is not 'A' are left out of the list, so they cannot be picked as a filter,
// though their sales still count when no product is chosen.
void TfrmCuboVendasProdutos::EscolherProduto()
{
  Escolher(edtProduto, u"Lista auxiliar de Produtos"_s,
           u"SELECT 0 AS `ID`, 'Todos' AS `Nome`, '' AS `Unid.`, NULL AS `Preço`, '' AS `Referência` "
           "UNION SELECT p.idProduto, p.nome, p.un, p.valVenda, p.referencia FROM produtos p "
           "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto WHERE p.status = 'A' AND "
           "(p.idProduto LIKE '%%' OR p.nome LIKE '%%' OR p.un LIKE '%%' OR p.valVenda LIKE '%%' OR "
           "p.referencia LIKE '%%') ORDER BY 1"_s,
           u"ID"_s, u"Nome"_s);
}
