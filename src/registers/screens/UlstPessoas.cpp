#include "registers/screens/UlstPessoas.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "registers/PreenchimentoPessoa.h"
#include "registers/RegrasPessoas.h"
#include "registers/screens/UfchPessoas.h"
#include "stock/screens/UlstFornecedorProduto.h"

#include <QHeaderView>
#include <QLabel>

TlstPessoas::TlstPessoas(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Pessoas"));
  Ficha = TClasseForm::De<TfchPessoas>();

  auto *filtros = pnlFiltros->layout();
  cbGrupos = new TComboBoxEx2(pnlFiltros);
  cbGrupos->setObjectName(QStringLiteral("cbGrupos"));
  cbGrupos->SetItems({QStringLiteral("Todos"), QStringLiteral("Clientes"), QStringLiteral("Fornecedores"),
                      QStringLiteral("Transportadores"), QStringLiteral("Funcionarios"), QStringLiteral("Contadores"),
                      QStringLiteral("Financeira")});
  cbTipo = new TComboBoxEx2(pnlFiltros);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->SetItems({QStringLiteral(" - Todos"), QStringLiteral("[F] Física"), QStringLiteral("[J] Juridica")});
  cbGrupos->SetItemIndex(0);
  cbTipo->SetItemIndex(0);
  filtros->addWidget(new QLabel(QStringLiteral("Grupo:"), pnlFiltros));
  filtros->addWidget(cbGrupos);
  filtros->addWidget(new QLabel(QStringLiteral("Tipo:"), pnlFiltros));
  filtros->addWidget(cbTipo);
  static_cast<QHBoxLayout *>(filtros)->addStretch();
  connect(cbGrupos, &QComboBox::activated, this, [this] { Proteger([this] { cbGruposChange(); }); });
  connect(cbTipo, &QComboBox::activated, this, [this] { Proteger([this] { cbGruposChange(); }); });

  BitBtn1 = new TBotaoTela(QStringLiteral("BitBtn1"), QStringLiteral("Produtos"), QStringLiteral("Lista de produtos do fornecedor"),
                           lcBotoes);
  static_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(1, BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn1->Click(); }); });
  BitBtn1->SetOnClick([this] { BitBtn1Click(); });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });

  cxGrid1DBTableView1->setItemDelegate(TlstAuxiliar::ListaClassificacao(cxGrid1DBTableView1));
  connect(cxGrid1DBTableView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { Proteger([this, coluna] { cxGrid1DBTableView1ColumnHeaderClick(coluna); }); });
  // Without the data module (the menu opened on its own) the list stays empty.
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  TDataSet *ds = dm->zqPessoas;
  PrepararConsultaPessoas(*ds);
  FDQMestre = ds;
  cxGrid1DBTableView1->SetDataSet(ds);
  // As the people search names them.
  DefinirColunas({{QStringLiteral("idPessoa"), QStringLiteral("ID"), 6},
                  {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                  {QStringLiteral("razaoSocial"), QStringLiteral("Razão Social"), 40, {}, true},
                  {QStringLiteral("nomeFantasia"), QStringLiteral("Nome Fantasia"), 30},
                  {QStringLiteral("cpfCnpj"), QStringLiteral("CPF\\CNPJ"), 18},
                  {QStringLiteral("rgIe"), QStringLiteral("RG\\Ins. Estadual")},
                  {QStringLiteral("descricao"), QStringLiteral("Classificação")},
                  {QStringLiteral("im"), QStringLiteral("Ins. Municipal")},
                  {QStringLiteral("suframa"), QStringLiteral("Suframa")},
                  {QStringLiteral("uf"), QStringLiteral("UF")},
                  {QStringLiteral("cidade"), QStringLiteral("Cidade"), 20},
                  {QStringLiteral("bairro"), QStringLiteral("Bairro")},
                  {QStringLiteral("logradouro"), QStringLiteral("Logradouro")},
                  {QStringLiteral("numero"), QStringLiteral("Número")},
                  {QStringLiteral("complemento"), QStringLiteral("Complemento")},
                  {QStringLiteral("cep"), QStringLiteral("Cep")},
                  {QStringLiteral("tel"), QStringLiteral("Tel"), 14},
                  {QStringLiteral("cel"), QStringLiteral("Cel"), 14}});
}

void TlstPessoas::FormShow()
{
  cbGruposChange();
  TlstBase::FormShow();
}

void TlstPessoas::cbGruposChange()
{
  TDataSet *ds = FDQMestre;
  if (!ds)
    return;
  SQLAddWhere(*ds, CondicaoFiltroPessoas(cbGrupos->ItemIndex(), cbTipo->ItemIndex()), true);
}

void TlstPessoas::BtnLocalizarClick()
{
  if (!FDQMestre)
    return;
  BuscarRegistro(SqlBuscaPessoas(CondicaoFiltroPessoas(cbGrupos->ItemIndex(), cbTipo->ItemIndex())));
}

void TlstPessoas::BitBtn1Click()
{
  TDataSet *ds = FDQMestre;
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  if (ds->FieldByName(QStringLiteral("tpFornecedor")).AsString() != QLatin1String("S")) {
    Mensagem(QStringLiteral("A pessoa selecionada não é um fornecedor"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (!MDI())
    return;
  auto *lista = qobject_cast<TlstFornecedorProduto *>(MDI()->CriaForm<TlstFornecedorProduto>());
  if (!lista)
    return;
  lista->fFiltro = TTipoFiltro::tfFornecedor;
  lista->Execute();
}

void TlstPessoas::cxGrid1DBTableView1ColumnHeaderClick(int coluna)
{
  TDataSet *ds = FDQMestre;
  if (!ds || coluna < 0 || coluna >= ds->FieldCount())
    return;
  const QString campo = ds->Fields(coluna).FieldName();
  // Ascending first, descending on the next click, ascending again after that.
  ds->SetIndexFieldNames(ds->IndexFieldNames() != campo ? campo : campo + QStringLiteral(":D"));
}
