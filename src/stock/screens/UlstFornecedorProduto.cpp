#include "stock/screens/UlstFornecedorProduto.h"

#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "stock/screens/UfchFornecedorProduto.h"

namespace {

void PrepararConsultaFornecedorProdutos(TDataSet &ds)
{
  // Joined from the supplier and the product: shown, never written to the ties.
  ds.SetFieldDefInUpdate(QStringLiteral("razaoSocial"), false);
  ds.SetFieldDefInUpdate(QStringLiteral("nome"), false);
}

} // namespace

TlstFornecedorProduto::TlstFornecedorProduto(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista fornecedor por produto"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TlstFornecedorProduto: o módulo de dados não foi criado."));
  Ficha = TClasseForm::De<TfchFornecedorProduto>();
  TDataSet *ds = dm->zqFornecedorProdutos;
  PrepararConsultaFornecedorProdutos(*ds);
  FDQMestre = ds;
  DefinirColunas({{QStringLiteral("idProduto"), QStringLiteral("ID Produto")},
                  {QStringLiteral("nome"), QStringLiteral("Produto"), 50},
                  {QStringLiteral("idPessoa"), QStringLiteral("ID Fornecedor")},
                  {QStringLiteral("codFornecedor"), QStringLiteral("Código Fornecedor"), 60}});
  cxGrid1DBTableView1->SetDataSet(ds);
  BtnAdd->SetOnClick([this] { BtnAddClick(); });
  BtnEdit->SetOnClick([this] { BtnEditClick(); });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });
  // A double click edits with the mode handed to the form, as "Editar" does.
  disconnect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, nullptr);
  connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { BtnEditClick(); }); });
}

void TlstFornecedorProduto::Execute()
{
  TDM1 *dm = TDM1::Instancia();
  TDataSet *origem = fFiltro == TTipoFiltro::tfProduto ? dm->zqProdutos : dm->zqPessoas;
  const char *campo = fFiltro == TTipoFiltro::tfProduto ? "idProduto" : "idPessoa";
  const qint64 id = origem->Active() && !origem->IsEmpty() ? origem->FieldByName(QString::fromLatin1(campo)).AsInteger() : -1;
  FDQMestre->SetParam(QStringLiteral("vzIdFiltro"), id);
  SQLAddWhere(*FDQMestre, QStringLiteral("fp.") + QString::fromLatin1(campo) + QStringLiteral(" = :vzIdFiltro"), true);
  show();
}

void TlstFornecedorProduto::PrepararFicha()
{
  if (!MDI())
    return;
  auto *ficha = qobject_cast<TfchFornecedorProduto *>(MDI()->FindForm(QStringLiteral("TfchFornecedorProduto")));
  if (!ficha)
    return;
  ficha->fFiltro = fFiltro;
  ficha->ConfigFicha();
}

void TlstFornecedorProduto::BtnAddClick()
{
  TlstBase::BtnAddClick();
  PrepararFicha();
}

void TlstFornecedorProduto::BtnEditClick()
{
  TlstBase::BtnEditClick();
  PrepararFicha();
}

void TlstFornecedorProduto::BtnLocalizarClick()
{
  // The tie's own key leads the columns, so the picked row is located by it.
  BuscarRegistro({QStringLiteral("SELECT fp.idFornecedorProduto AS ID, fp.idProduto AS `ID Produto`, p.nome AS Produto,"),
                  QStringLiteral("  fp.codFornecedor AS `Código Fornecedor`, fp.idPessoa AS `ID Fornecedor`, f.razaoSocial AS Fornecedor"),
                  QStringLiteral("FROM fornecedor_produtos fp"),
                  QStringLiteral("INNER JOIN pessoas f ON f.idPessoa = fp.idPessoa"),
                  QStringLiteral("INNER JOIN produtos p ON p.idProduto = fp.idProduto AND p.status = 'A'"),
                  QStringLiteral("WHERE fp.idPessoa LIKE '%%' OR fp.idProduto LIKE '%%' OR fp.codFornecedor LIKE '%%'"),
                  QStringLiteral("   OR f.razaoSocial LIKE '%%' OR p.nome LIKE '%%'"),
                  QStringLiteral("ORDER BY fp.idPessoa, fp.idProduto")});
}
