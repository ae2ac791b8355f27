#include "stock/screens/UlstProtudos.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/screens/UfrmGerencialProdutos.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "platform/ui/MDI.h"
#include "stock/ListaProdutos.h"
#include "stock/screens/ListasProduto.h"
#include "stock/screens/UfchProdutos.h"
#include "stock/screens/UfrmGrupoProdutos.h"
#include "stock/screens/UlstFornecedorProduto.h"
#include "stock/TipoFiltro.h"
#include "platform/db/DataSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// Rows below the minimum stock in red text (the list's style cxStyle3), on the grid's own background.
class TEstiloEstoque : public QStyledItemDelegate
{
public:
  TEstiloEstoque(TlstProtudos *lista, TDBGridEx *grade) : QStyledItemDelegate(grade), fLista(lista), fGrade(grade) {}
  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
  {
    QStyleOptionViewItem o(opcao);
    if (!(o.state & QStyle::State_Selected))
      p->fillRect(o.rect, fGrade->CorDaLinha(indice.row()));
    if (fLista->LinhaVermelha(indice.row())) {
      o.palette.setColor(QPalette::Text, Qt::red);
      o.palette.setColor(QPalette::HighlightedText, Qt::red);
    }
    QStyledItemDelegate::paint(p, o, indice);
  }

private:
  TlstProtudos *fLista;
  TDBGridEx *fGrade;
};

// Restores a flag when the scope ends, whatever happens.
struct TSuspensaoGrupoLista
{
  bool &flag;
  explicit TSuspensaoGrupoLista(bool &f) : flag(f) { flag = true; }
  ~TSuspensaoGrupoLista() { flag = false; }
};

} // namespace

TlstProtudos::TlstProtudos(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Produtos"));
  TDM1 *dm = TDM1::Instancia();
  Ficha = TClasseForm::De<TfchProdutos>();
  // Without the data module (the menu opened on its own) the list stays empty.
  FDQMestre = dm ? dm->zqProdutos : nullptr;
  if (FDQMestre)
    cxGrid1DBTableView1->SetDataSet(FDQMestre);
  // As the search and the product form name them; the name first after the code.
  DefinirColunas({{u"idProduto"_s, u"ID"_s, 6},
                  {u"nome"_s, u"Nome"_s, 30, {}, true},
                  {u"idgrupoProduto"_s, u"ID Grupo"_s, 4},
                  {u"grupo"_s, u"Grupo"_s, 20},
                  {u"status"_s, u"Status"_s},
                  {u"descricao"_s, u"Descrição"_s},
                  {u"referencia"_s, u"Referência"_s},
                  {u"marca"_s, u"Marca"_s},
                  {u"similar"_s, u"Similar"_s},
                  {u"localizacao"_s, u"Localização"_s},
                  {u"codBarras"_s, u"Cód. Barras"_s, 14},
                  {u"un"_s, u"Unid."_s},
                  {u"tpManufatura"_s, u"Produção"_s},
                  {u"tipoProd"_s, u"Tipo Produto"_s},
                  {u"ncm"_s, u"NCM"_s, 8},
                  {u"cest"_s, u"CEST"_s, 7},
                  {u"valCompra"_s, u"Val. Compra"_s, 10},
                  {u"valVenda"_s, u"Val. Venda"_s, 10},
                  {u"estoque"_s, u"Estoque"_s},
                  {u"EstoqueMin"_s, u"Estoque Min."_s},
                  {u"EstoqueMax"_s, u"Estoque Máx."_s},
                  {u"pesoLiquido"_s, u"Peso Líquido"_s},
                  {u"pesoBruto"_s, u"Peso Bruto"_s},
                  {u"qtdeDiasVenc"_s, u"Prazo Validade"_s},
                  {u"cstICMS"_s, u"CST ICMS"_s},
                  {u"pRedICMS"_s, u"Red. ICMS %"_s},
                  {u"pICMS"_s, u"ICMS %"_s},
                  {u"pAgrICMSST"_s, u"Agr. ICMS ST %"_s},
                  {u"pRedICMSST"_s, u"Red. ICMS ST %"_s},
                  {u"pICMSST"_s, u"ICMS ST %"_s},
                  {u"cstPIS"_s, u"CST PIS"_s},
                  {u"pPIS"_s, u"PIS %"_s},
                  {u"dtCadastro"_s, u"Dt. Cadastro"_s},
                  {u"dtAtualizacao"_s, u"Dt. Atualização"_s}});
  cxGrid1DBTableView1->setSortingEnabled(false);
  cxGrid1DBTableView1->setItemDelegate(new TEstiloEstoque(this, cxGrid1DBTableView1));

  auto *f = qobject_cast<QHBoxLayout *>(pnlFiltros->layout());
  cbGrupo = new TComboBoxEx2(pnlFiltros);
  cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
  cbGrupo->SetAutoDrop(false);
  cbStatus = new TComboBoxEx2(pnlFiltros);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  cbStatus->SetAutoDrop(false);
  edtBuscaCod = new TEditEx(pnlFiltros);
  edtBuscaCod->setObjectName(QStringLiteral("edtBuscaCod"));
  edtBuscaCod->setMaxLength(18);
  f->addWidget(new QLabel(QStringLiteral("Grupo:"), pnlFiltros));
  f->addWidget(cbGrupo, 1);
  f->addWidget(new QLabel(QStringLiteral("Status:"), pnlFiltros));
  f->addWidget(cbStatus);
  f->addWidget(new QLabel(QStringLiteral("Busca por código de barras:"), pnlFiltros));
  f->addWidget(edtBuscaCod, 1);

  auto *b = qobject_cast<QHBoxLayout *>(lcBotoes->layout());
  btnFornecedor = new TBotaoTela(QStringLiteral("btnFornecedor"), QStringLiteral("Fornecedores"), QStringLiteral("Fornecedores"), lcBotoes);
  btnCompras = new TBotaoTela(QStringLiteral("btnCompras"), QStringLiteral("Gerar Compras"), QStringLiteral("Gerar Compras"), lcBotoes);
  btnTransferencia =
      new TBotaoTela(QStringLiteral("btnTransferencia"), QStringLiteral("Transferência"), QStringLiteral("Transferência"), lcBotoes);
  btnAjusteGrupo =
      new TBotaoTela(QStringLiteral("btnAjusteGrupo"), QStringLiteral("Ajuste por grupo"), QStringLiteral("Ajuste por grupo"), lcBotoes);
  int pos = 1;
  for (TBotaoTela *x : {btnFornecedor, btnCompras, btnTransferencia, btnAjusteGrupo}) {
    b->insertWidget(pos++, x);
    connect(x, &QPushButton::clicked, this, [this, x] { Proteger([x] { x->Click(); }); });
  }
  btnAjusteGrupo->SetOnClick([this] {
    TfrmGerencialProdutos tela(this, TConnectionFactory::GetInstance(), QString());
    tela.exec();
  });
  btnCompras->SetOnClick([] { AbrirTela(QStringLiteral("TfrmGeracaoCompras")); });
  btnFornecedor->SetOnClick([this] {
    TDataSet *ds = FDQMestre;
    if (!ds || !ds->Active() || ds->IsEmpty() || !MDI())
      return;
    auto *lista = qobject_cast<TlstFornecedorProduto *>(MDI()->CriaForm<TlstFornecedorProduto>());
    if (!lista)
      return;
    lista->fFiltro = TTipoFiltro::tfProduto;
    lista->Execute();
  });
  btnTransferencia->SetOnClick([] {
    if (MDI())
      MDI()->CriaForm<TfrmGrupoProdutos>();
  });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });

  if (FDQMestre)
    PreencherGrupos();
  cbStatus->SetItems({QStringLiteral(" - Todos"), QStringLiteral("[A] Ativo"), QStringLiteral("[I] Inativo")});
  cbStatus->SetItemIndex(1);
  connect(cbGrupo, &QComboBox::currentIndexChanged, this, [this] {
    if (!fSuspenderGrupo)
      Proteger([this] { Filtrar(); });
  });
  connect(cbStatus, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { Filtrar(); }); });
  connect(edtBuscaCod, &QLineEdit::returnPressed, this, [this] { Proteger([this] { BuscarCodigoBarras(); }); });
  connect(cxGrid1DBTableView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { Proteger([this, c] { OrdenarPorColuna(c); }); });
  connect(cxGrid1DBTableView1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
    QScrollBar *b = cxGrid1DBTableView1->verticalScrollBar();
    if (fTemMais && valor >= b->maximum() - b->pageStep())
      Proteger([this] { AmpliarJanela(); });
  });
}

void TlstProtudos::PreencherGrupos()
{
  TSuspensaoGrupoLista s(fSuspenderGrupo);
  QStringList itens{QStringLiteral("- Todos")};
  const QSqlDatabase con = FDQMestre->Connection();
  {
    QSqlQuery q(con);
    if (q.exec(QStringLiteral("SELECT idgrupoProduto, descricao FROM grupo_produtos ORDER BY descricao")))
      while (q.next())
        itens << u'[' + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  }
  cbGrupo->SetItems(itens);
  const bool otimizar = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("OtimizarListaProdutos"), false, con).toBool();
  cbGrupo->SetItemIndex(otimizar && itens.size() > 1 ? 1 : 0);
}

QString TlstProtudos::StatusEscolhido() const
{
  return cbStatus->currentIndex() > 0 ? cbStatus->GetCode().toString() : QString();
}

void TlstProtudos::AplicarJanela()
{
  if (!FDQMestre)
    return;
  QStringList linhas = FDQMestre->SQLLines();
  while (linhas.size() < 8)
    linhas << QString();
  FDQMestre->SetParam(QStringLiteral("vzLimiteLista"), fLimite);
  const QString limite = fLimite > 0 ? QStringLiteral("LIMIT :vzLimiteLista") : QString();
  if (fOrdem.isEmpty()) {
    if (linhas[6].startsWith(QLatin1String("/* ")) && linhas[6].endsWith(QLatin1String(" */")))
      linhas[6] = linhas[6].mid(3, linhas[6].size() - 6);
    linhas[7] = limite;
  } else {
    // The default ordering waits in its comment while the list's own is in force.
    if (!linhas[6].startsWith(QLatin1String("/* ")))
      linhas[6] = QStringLiteral("/* ") + linhas[6] + QStringLiteral(" */");
    const bool desc = fOrdem.endsWith(QLatin1String(":D"));
    const QString campo = desc ? fOrdem.chopped(2) : fOrdem;
    // The field is one of the query's own columns, never typed text.
    linhas[7] = QStringLiteral("ORDER BY `") + campo + (desc ? QStringLiteral("` DESC") : QStringLiteral("`")) +
                QStringLiteral(", p.idProduto ") + limite;
  }
  FDQMestre->SetSQLLines(linhas);
}

void TlstProtudos::Reabrir()
{
  if (!FDQMestre)
    return;
  const bool tinha = FDQMestre->Active() && !FDQMestre->IsEmpty();
  const qint64 atual = tinha ? FDQMestre->FieldByName(QStringLiteral("idProduto")).AsInteger() : 0;
  AplicarJanela();
  if (!FDQMestre->Active())
    FDQMestre->Open();
  fTemMais = fLimite > 0 && FDQMestre->RecordCount() >= fLimite;
  if (tinha)
    FDQMestre->Locate(QStringLiteral("idProduto"), atual);
}

void TlstProtudos::AmpliarJanela()
{
  if (!fTemMais)
    return;
  QScrollBar *b = cxGrid1DBTableView1->verticalScrollBar();
  const int posicao = b->value();
  fLimite += 4 * JanelaLista;
  Reabrir();
  b->setValue(posicao);
}

bool TlstProtudos::LocalizarProduto(qint64 id)
{
  if (!FDQMestre)
    return false;
  if (FDQMestre->Locate(QStringLiteral("idProduto"), id))
    return true;
  if (!fTemMais)
    return false;
  fLimite = 0;
  Reabrir();
  return FDQMestre->Locate(QStringLiteral("idProduto"), id);
}

void TlstProtudos::Filtrar()
{
  if (!FDQMestre)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int grupo = cbGrupo->currentIndex() > 0 ? cbGrupo->GetCode().toInt() : -1;
  fLimite = JanelaLista;
  AplicarJanela();
  SQLAddWhere(*FDQMestre, uListaProdutos::CondicaoLista(grupo, StatusEscolhido(), *FDQMestre), true);
  if (!FDQMestre->Active())
    FDQMestre->Open();
  fTemMais = FDQMestre->RecordCount() >= fLimite;
  QApplication::restoreOverrideCursor();
}

void TlstProtudos::FormShow()
{
  Filtrar();
  TlstBase::FormShow();
}

bool TlstProtudos::LinhaVermelha(int linha) const
{
  if (!FDQMestre)
    return false;
  const TField *e = FDQMestre->FindField(QStringLiteral("estoque"));
  const TField *m = FDQMestre->FindField(QStringLiteral("EstoqueMin"));
  if (!e || !m || linha < 0 || linha >= FDQMestre->RecordCount())
    return false;
  return uListaProdutos::EstoqueAbaixoDoMinimo(FDQMestre->ValueAt(linha, e->Index()), FDQMestre->ValueAt(linha, m->Index()));
}

void TlstProtudos::OrdenarPorColuna(int coluna)
{
  if (!FDQMestre)
    return;
  if (coluna < 0 || coluna >= FDQMestre->FieldCount())
    return;
  const TField &campo = FDQMestre->Fields(coluna);
  if (campo.FieldKind() != TFieldKind::fkData)
    return;
  fOrdem = uListaProdutos::OrdemAlternada(fOrdem, campo.FieldName());
  // The server orders the window; the rows in memory keep the same order.
  FDQMestre->SetIndexFieldNames(fOrdem);
  fLimite = JanelaLista;
  Reabrir();
}

void TlstProtudos::BuscarCodigoBarras()
{
  if (!FDQMestre)
    return;
  const QString codigo = edtBuscaCod->text();
  if (codigo.isEmpty()) {
    Mensagem(QStringLiteral("O campo não pode ser vazio."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QList<qint64> ids = uListaProdutos::ProdutosPorCodigoBarras(FDQMestre->Connection(), codigo, StatusEscolhido());
  if (ids.size() > 1) {
    Mensagem(uListaProdutos::MensagemCodigoRepetido(ids), windowTitle(), MB_ICONERROR);
    return;
  }
  FDQMestre->First();
  if (ids.size() == 1 && LocalizarProduto(ids.first())) {
    cxGrid1DBTableView1->setFocus();
    BtnEditClick();
    return;
  }
  Mensagem(QStringLiteral("Produto não encontrado."), windowTitle(), MB_ICONINFORMATION);
}

void TlstProtudos::BtnLocalizarClick()
{
  if (!FDQMestre)
    return;
  TSuspensaoGrupoLista s(fSuspenderGrupo);
  QStringList sql{
      QStringLiteral("SELECT p.idProduto AS ID, g.descricao AS Grupo, p.nome AS Nome, p.referencia AS `Referência`, m.descricao AS Marca,"),
      QStringLiteral("  p.localizacao AS `Localização`, p.codBarras AS `Cód. Barras`, p.un AS `Unid.`, p.valVenda AS `Val. Venda`,"),
      QStringLiteral("  e.estoque AS Estoque, p.EstoqueMin AS `Estoque Min.`, p.cstICMS AS `CST ICMS`, p.pRedICMS AS `Red. ICMS %`,"),
      QStringLiteral("  p.pICMS AS `ICMS %`, p.pAgrICMSST AS `Agr. ICMS ST %`, p.pRedICMSST AS `Red. ICMS ST %`, p.pICMSST AS `ICMS ST %`,"),
      QStringLiteral("  p.cstPIS AS `CST PIS`, p.idgrupoProduto AS IDGrupo, p.pPIS AS `PIS %`"),
      QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON (g.idgrupoProduto = p.idgrupoProduto) LEFT JOIN marcas m ON "
                     "(m.idMarca = p.idMarca) LEFT JOIN produtos_estoque e ON (e.idProduto = p.idProduto)"),
      QStringLiteral("WHERE (p.idProduto LIKE '%%' OR g.descricao LIKE '%%' OR p.nome LIKE '%%' OR p.referencia LIKE '%%' OR "
                     "m.descricao LIKE '%%' OR p.localizacao LIKE '%%' OR p.codBarras LIKE '%%' OR p.un LIKE '%%' OR p.valVenda LIKE "
                     "'%%' OR e.estoque LIKE '%%' OR p.EstoqueMin LIKE '%%' OR p.cstICMS LIKE '%%' OR p.pRedICMS LIKE '%%' OR p.pICMS "
                     "LIKE '%%' OR p.pAgrICMSST LIKE '%%' OR p.pRedICMSST LIKE '%%' OR p.pICMSST LIKE '%%' OR p.cstPIS LIKE '%%' OR "
                     "p.pPIS LIKE '%%')")};
  QVariantMap p;
  if (!StatusEscolhido().isEmpty()) {
    sql << QStringLiteral("  AND p.status = :status");
    p.insert(QStringLiteral("status"), StatusEscolhido());
  }
  sql << QStringLiteral("ORDER BY p.idProduto");
  const auto escolha = uListasProduto::Escolher(this, FDQMestre->Connection(), QStringLiteral("Busca"), sql, 6, p);
  if (!escolha)
    return;
  const qint64 id = escolha->value(QStringLiteral("ID")).toLongLong();
  fLimite = JanelaLista;
  AplicarJanela();
  SQLAddWhere(*FDQMestre, uListaProdutos::CondicaoAPartirDe(id, *FDQMestre), true);
  fTemMais = FDQMestre->RecordCount() >= fLimite;
  if (!LocalizarProduto(id))
    return;
  cbGrupo->SetIndexByCode(escolha->value(QStringLiteral("IDGrupo")).toString(), 0);
  cxGrid1DBTableView1->setFocus();
  BtnEditClick();
}

bool TlstProtudos::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // Enter in the barcode box searches; the list's keys apply elsewhere.
  if (foco == edtBuscaCod && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter))
    return false;
  return TlstBase::FormKeyDown(tecla, foco);
}
