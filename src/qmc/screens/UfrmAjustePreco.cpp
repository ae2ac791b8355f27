#include "qmc/screens/UfrmAjustePreco.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace uAjustePreco;

namespace {

// Columns before the sizes, and after them.
constexpr int colAjusteId = 0;
constexpr int colAjusteNome = 1;
constexpr int colAjustePreco = 2;
constexpr int colAjusteTamanhos = 3;

QString ValorGrade(Currency v) { return v.ToFixed(2).replace(u'.', u','); }

Currency LerValorGrade(const QString &texto)
{
  Currency v;
  if (!Currency::TryParse(texto.trimmed(), v) || v < Currency())
    throw EConvertError(QStringLiteral("'") + texto + QStringLiteral("' não é um valor válido."));
  return v;
}

QTableWidgetItem *ItemSomenteLeitura(const QString &texto)
{
  auto *item = new QTableWidgetItem(texto);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

} // namespace

TfrmAjustePreco::TfrmAjustePreco(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Ajuste de Preços"));
  // Without the data module (the menu opened on its own) the grid stays empty.
  TDM1 *dm = TDM1::Instancia();
  const QSqlDatabase conexao = dm ? dm->FDConnection() : QSqlDatabase();
  if (dm)
    fAjuste = std::make_unique<TAjustePreco>(conexao);
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  topo->addWidget(new QLabel(QStringLiteral("Grupo:"), this));
  cbGrupo = new TComboBoxEx2(this);
  cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
  cbGrupo->SetItems(fAjuste ? GetListaSQL(conexao, QStringLiteral("SELECT idgrupoProduto, descricao FROM grupo_produtos "
                                                                   "ORDER BY descricao"),
                                          QStringLiteral("descricao"), QStringLiteral("- Todos"), QStringLiteral("idgrupoProduto"))
                            : QStringList{QStringLiteral("- Todos")});
  cbGrupo->SetItemIndex(0);
  topo->addWidget(cbGrupo, 1);
  layout->addLayout(topo);

  QStringList titulos{QStringLiteral("Id. Produto"), QStringLiteral("Nome"), QStringLiteral("Preço")};
  if (fAjuste)
    for (const auto &t : fAjuste->Tamanhos())
      titulos << NomeColunaTamanho(t->Nome());
  titulos << QStringLiteral("Estoque") << QStringLiteral("Grupo") << QStringLiteral("Opcional");
  cdsProdutos = new QTableWidget(0, int(titulos.size()), this);
  cdsProdutos->setObjectName(QStringLiteral("cdsProdutos"));
  cdsProdutos->setHorizontalHeaderLabels(titulos);
  cdsProdutos->horizontalHeader()->setSectionResizeMode(colAjusteNome, QHeaderView::Stretch);
  cdsProdutos->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
  layout->addWidget(cdsProdutos, 1);

  auto *rodape = new QHBoxLayout;
  btnBuscar = new QPushButton(QStringLiteral("Buscar"), this);
  btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
  btnBuscar->setToolTip(QStringLiteral("Localizar"));
  btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
  btnSalvar->setToolTip(QStringLiteral("Salvar e Sair"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setToolTip(QStringLiteral("Cancelar e Sair"));
  rodape->addWidget(btnBuscar);
  rodape->addStretch();
  rodape->addWidget(btnSalvar);
  rodape->addWidget(btnCancelar);
  layout->addLayout(rodape);

  connect(cbGrupo, &QComboBox::currentIndexChanged, this, [this] {
    if (!fCarregando)
      Proteger([this] { CarregarProdutos(); });
  });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { Proteger([this] { btnSalvarClick(); }); });
  connect(btnBuscar, &QPushButton::clicked, this, [this] { Proteger([this] { btnBuscarClick(); }); });
  connect(btnCancelar, &QPushButton::clicked, this, &QWidget::close);
  CarregarProdutos();
}

void TfrmAjustePreco::FormShow()
{
  if (parentWidget())
    parentWidget()->showMaximized();
}

bool TfrmAjustePreco::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  switch (tecla->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    btnSalvar->click();
    return true;
  case Qt::Key_Escape:
    btnCancelar->click();
    return true;
  case Qt::Key_F3:
    btnBuscar->click();
    return true;
  default:
    return false;
  }
}

int TfrmAjustePreco::IdGrupo() const
{
  bool ok = false;
  const int id = cbGrupo->GetCode().toInt(&ok);
  return ok && id > 0 ? id : 0;
}

void TfrmAjustePreco::CarregarProdutos()
{
  if (!fAjuste)
    return;
  fLinhas = fAjuste->CarregarProdutos(IdGrupo());
  const int n = int(fAjuste->Tamanhos().Count());
  cdsProdutos->setRowCount(0);
  cdsProdutos->setRowCount(int(fLinhas.size()));
  for (int r = 0; r < fLinhas.size(); ++r) {
    const TLinhaAjuste &l = fLinhas.at(r);
    cdsProdutos->setItem(r, colAjusteId, ItemSomenteLeitura(QString::number(l.idProduto)));
    cdsProdutos->setItem(r, colAjusteNome, ItemSomenteLeitura(l.nome));
    cdsProdutos->setItem(r, colAjustePreco, new QTableWidgetItem(ValorGrade(l.preco)));
    for (int i = 0; i < n; ++i)
      cdsProdutos->setItem(r, colAjusteTamanhos + i, new QTableWidgetItem(l.tamanhos.at(i) ? ValorGrade(*l.tamanhos.at(i)) : QString()));
    cdsProdutos->setItem(r, colAjusteTamanhos + n, ItemSomenteLeitura(l.estoque.ToFixed(2).replace(u'.', u',')));
    cdsProdutos->setItem(r, colAjusteTamanhos + n + 1, ItemSomenteLeitura(l.grupo));
    cdsProdutos->setItem(r, colAjusteTamanhos + n + 2,
                         ItemSomenteLeitura(l.opcional ? QStringLiteral("Sim") : QStringLiteral("Não")));
  }
}

QList<TLinhaAjuste> TfrmAjustePreco::Linhas() const
{
  QList<TLinhaAjuste> linhas = fLinhas;
  if (!fAjuste)
    return linhas;
  const int n = int(fAjuste->Tamanhos().Count());
  for (int r = 0; r < linhas.size(); ++r) {
    TLinhaAjuste &l = linhas[r];
    l.preco = LerValorGrade(cdsProdutos->item(r, colAjustePreco)->text());
    for (int i = 0; i < n; ++i) {
      const QString texto = cdsProdutos->item(r, colAjusteTamanhos + i)->text();
      // A size the product is not sold in keeps no price: its cell stays as loaded.
      if (!fLinhas.at(r).tamanhos.at(i))
        continue;
      if (texto.trimmed().isEmpty())
        continue;
      l.tamanhos[i] = LerValorGrade(texto);
    }
  }
  return linhas;
}

void TfrmAjustePreco::btnSalvarClick()
{
  // An open cell editor hands its text to the grid first.
  if (QWidget *editor = cdsProdutos->focusWidget(); editor && editor != cdsProdutos)
    cdsProdutos->setFocus();
  if (!fAjuste)
    return;
  fAjuste->Salvar(Linhas());
  Mensagem(QStringLiteral("Preços atualizados com sucesso."), windowTitle(), MB_ICONINFORMATION);
  CarregarProdutos();
  cdsProdutos->setFocus();
}

bool TfrmAjustePreco::IrParaProduto(const QString &id)
{
  for (int r = 0; r < cdsProdutos->rowCount(); ++r)
    if (cdsProdutos->item(r, colAjusteId)->text().compare(id.trimmed(), Qt::CaseInsensitive) == 0) {
      cdsProdutos->setCurrentCell(r, colAjustePreco);
      cdsProdutos->setFocus();
      return true;
    }
  return false;
}

void TfrmAjustePreco::btnBuscarClick()
{
  TlstAuxiliar lista(this, TConnectionFactory::GetInstance());
  lista.setWindowTitle(QStringLiteral("Busca"));
  const int grupo = IdGrupo();
  lista.zrqAuxiliar->SetParam(QStringLiteral("vzGrupo"), grupo);
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idProduto AS ID, g.descricao AS Grupo, p.nome AS Nome, p.valVenda AS `Val. Venda`"),
       QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                      "WHERE (:vzGrupo = 0 OR p.idgrupoProduto = :vzGrupo)"),
       QStringLiteral("AND (p.idProduto LIKE '%%' OR g.descricao LIKE '%%' OR p.nome LIKE '%%' OR p.valVenda LIKE '%%')"),
       QStringLiteral("ORDER BY p.idProduto")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  IrParaProduto(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsString());
}
