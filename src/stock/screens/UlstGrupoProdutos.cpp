#include "stock/screens/UlstGrupoProdutos.h"

#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "stock/GrupoProdutos.h"
#include "stock/screens/ListasProduto.h"
#include "stock/screens/UfchGrupoProdutos.h"
#include "stock/screens/UfrmGerencialProdutos.h"

#include <QHBoxLayout>

TlstGrupoProdutos::TlstGrupoProdutos(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista Grupo de Produtos"));
  TDM1 *dm = TDM1::Instancia();
  Ficha = TClasseForm::De<TfchGrupoProdutos>();
  // Without the data module (the menu opened on its own) the list stays empty.
  if (TDataSet *ds = dm ? dm->zqGrupoProdutos : nullptr) {
    DefinirColunas({{QStringLiteral("idgrupoProduto"), QStringLiteral("ID")},
                    {QStringLiteral("descricao"), QStringLiteral("Descrição")},
                    {QStringLiteral("Categoria"), QStringLiteral("Categoria")},
                    {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                    {QStringLiteral("SubTipo"), QStringLiteral("Subtipo")},
                    {QStringLiteral("tpRestaurante"), QStringLiteral("Restaurante")}});
    // The codes read as the record form's lists name them.
    const auto textos = [](const QStringList &itens) {
      QList<TDBGridEx::TItemLista> l;
      for (const QString &item : itens)
        l.append({GetCodigo(item), RemoverCodigo(item)});
      return l;
    };
    cxGrid1DBTableView1->SetListaColuna(QStringLiteral("tipo"), textos(uGrupoProdutos::Tipos()));
    cxGrid1DBTableView1->SetListaColuna(QStringLiteral("SubTipo"), textos(uGrupoProdutos::SubTipos(QString())));
    cxGrid1DBTableView1->SetListaColuna(QStringLiteral("tpRestaurante"), textos(uGrupoProdutos::Restaurante()));
    cxGrid1DBTableView1->SetDataSet(ds);
    FDQMestre = ds;
  }
  Button1 = new TBotaoTela(QStringLiteral("Button1"), QStringLiteral("Ajuste por grupo"), QStringLiteral("Ajuste por grupo"), lcBotoes);
  qobject_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(1, Button1);
  // The current group, fixed on the adjustment screen.
  Button1->SetOnClick([this] {
    TDataSet *grupos = FDQMestre;
    const QString id = grupos && grupos->Active() && !grupos->IsEmpty()
                           ? grupos->FieldByName(QStringLiteral("idgrupoProduto")).AsString()
                           : QString();
    TfrmGerencialProdutos tela(this, TConnectionFactory::GetInstance(), id);
    tela.exec();
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1->Click(); }); });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });
}

void TlstGrupoProdutos::FormShow()
{
  TDataSet *ds = FDQMestre;
  if (ds && !ds->Active()) {
    try {
      ds->Open();
    } catch (const std::exception &) {
      // One more try, as after a lost connection that was just reopened.
      ds->Open();
    }
  }
  TlstBase::FormShow();
}

void TlstGrupoProdutos::BtnLocalizarClick()
{
  TDataSet *ds = FDQMestre;
  if (!ds)
    return;
  const auto escolha = uListasProduto::Escolher(this, ds->Connection(), QStringLiteral("Busca"),
      {QStringLiteral("SELECT idgrupoProduto AS ID, descricao AS `Descrição`, tipo AS Tipo, SubTipo AS `Sub-tipo`"),
       QStringLiteral("FROM grupo_produtos"),
       QStringLiteral("WHERE (idgrupoProduto LIKE '%%' OR descricao LIKE '%%' OR tipo LIKE '%%' OR SubTipo LIKE '%%')"),
       QStringLiteral("ORDER BY idgrupoProduto")},
      2);
  if (!escolha)
    return;
  ds->Locate(QStringLiteral("idgrupoProduto"), escolha->value(QStringLiteral("ID")), TLocateOption::loCaseInsensitive);
  cxGrid1DBTableView1->setFocus();
}
