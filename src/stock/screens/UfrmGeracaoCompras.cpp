/*
 * Lists products with their stock figures, takes a purchase quantity for each, and generates
 * purchase orders from them. Montar loads the rows into fLinhas and paints them in the same order,
 * so row r of DBGrid1 must stay the row of fLinhas at index r. Changing the check box, the margin
 * or the supplier runs Montar again, which sets the quantities back to 0. BtnGerarClick collects
 * the typed quantities through Linhas, asks for confirmation and passes the result to
 * GerarPedidos.
 */
#include "stock/screens/UfrmGeracaoCompras.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace uGeracaoCompras;

namespace {

// The order must match the header labels in the constructor and the texts list in Montar. A new
// column also changes the 8 given to the table.
enum ColunaSugestao
{
  colProduto,
  colFornecedor,
  colNome,
  colEstoque,
  colEstoqueMin,
  colRazao,
  colValUn,
  colQtde
};

// Swaps the decimal point for a comma for display: 12.5 with 4 decimals shows as "12,5000".
QString NumeroTela(Currency v, int decimais) { return v.ToFixed(decimais).replace(u'.', u','); }

// Leaving the margin box rebuilds the list.
class TSaidaMargem : public QObject
{
public:
  // The form is also the QObject parent, so it deletes the filter and m_dono needs no release
  // here.
  explicit TSaidaMargem(TfrmGeracaoCompras *dono) : QObject(dono), m_dono(dono) {}
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    if (evento->type() == QEvent::FocusOut)
      m_dono->Proteger([this] { m_dono->Montar(); });
    // The event is only observed; passing it on lets the edit box do its own focus handling.
    return QObject::eventFilter(objeto, evento);
  }

private:
  TfrmGeracaoCompras *m_dono;
};

} // namespace

TfrmGeracaoCompras::TfrmGeracaoCompras(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Geração de pedidos de Compras"));
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QGridLayout;
  cbEstoque = new QCheckBox(QStringLiteral("Somente produtos com Estoque igual ou menor ao Estoque Mínimo. "), this);
  cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
  lbQtde = new QLabel(QStringLiteral("Quantidade acima do Estoque Mínimo.:"), this);
  lbQtde->setObjectName(QStringLiteral("lbQtde"));
  edtQtde = new QLineEdit(QStringLiteral("0"), this);
  edtQtde->setObjectName(QStringLiteral("edtQtde"));
  // Only digits and commas can be typed, which keeps out a minus sign. Empty text and repeated
  // commas still pass, so reading the value is left to MargemDigitada.
  edtQtde->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), edtQtde));
  edtQtde->installEventFilter(new TSaidaMargem(this));
  lbQtde->setEnabled(false);
  edtQtde->setEnabled(false);
  edtFornecedor = new QLineEdit(QStringLiteral("TODOS"), this);
  edtFornecedor->setObjectName(QStringLiteral("edtFornecedor"));
  edtFornecedor->setReadOnly(true);
  BitBtn3 = new QPushButton(QStringLiteral(". . ."), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  topo->addWidget(cbEstoque, 0, 0, 1, 4);
  topo->addWidget(lbQtde, 1, 0);
  topo->addWidget(edtQtde, 1, 1);
  topo->addWidget(new QLabel(QStringLiteral("Fornecedor:"), this), 2, 0);
  topo->addWidget(edtFornecedor, 2, 1, 1, 2);
  topo->addWidget(BitBtn3, 2, 3);
  layout->addLayout(topo);

  DBGrid1 = new QTableWidget(0, 8, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cód. Produto"), QString(), QStringLiteral("Nome"),
                                      QStringLiteral("Estoque"), QStringLiteral("Estoq. Mín"),
                                      QStringLiteral("Fornecedor"), QStringLiteral("Val. Un"), QStringLiteral("Qtde")});
  // The supplier id stays in the table but out of sight, which is why its header is blank; the
  // visible Fornecedor column shows the company name.
  DBGrid1->setColumnHidden(colFornecedor, true);
  DBGrid1->horizontalHeader()->setSectionResizeMode(colNome, QHeaderView::Stretch);
  layout->addWidget(DBGrid1, 1);

  auto *rodape = new QHBoxLayout;
  rodape->addStretch();
  BtnGerar = new QPushButton(QStringLiteral("Gerar"), this);
  BtnGerar->setObjectName(QStringLiteral("BtnGerar"));
  BtnGerar->setToolTip(QStringLiteral("Gerar e Sair"));
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setToolTip(QStringLiteral("Cancelar e Sair"));
  rodape->addWidget(BtnGerar);
  rodape->addWidget(BtnCancel);
  layout->addLayout(rodape);

  // Qt sends clicked for a user's click and not for setChecked(), so code that changes the box
  // must call cbEstoqueClick itself.
  connect(cbEstoque, &QCheckBox::clicked, this, [this] { Proteger([this] { cbEstoqueClick(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn3Click(); }); });
  connect(BtnGerar, &QPushButton::clicked, this, [this] { Proteger([this] { BtnGerarClick(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

// The first load happens here, not in the constructor, so the list is read when the screen
// appears.
void TfrmGeracaoCompras::FormShow()
{
  if (parentWidget())
    parentWidget()->showMaximized();
  Montar();
}

// Escape goes through the Cancel button, so both ways out follow the same path.
bool TfrmGeracaoCompras::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    BtnCancel->click();
    return true;
  }
  return false;
}

void TfrmGeracaoCompras::Montar()
{
  // Without the data module (the screen opened on its own) the list stays empty.
  if (!TDM1::Instancia())
    return;
  // All filters are read afresh on each call. The margin text is passed even while its box is
  // disabled.
  fLinhas = Sugestao(TConnectionFactory::GetInstance(), cbEstoque->isChecked(), MargemDigitada(edtQtde->text()),
                     fFornecedor);
  // Dropping to zero rows first deletes the old cells, so no typed quantity survives the rebuild.
  DBGrid1->setRowCount(0);
  DBGrid1->setRowCount(int(fLinhas.size()));
  for (int r = 0; r < fLinhas.size(); ++r) {
    const TLinhaSugestao &l = fLinhas.at(r);
    const QStringList textos{QString::number(l.idProduto), QString::number(l.idFornecedor), l.nome,
                             NumeroTela(l.estoque, 4), NumeroTela(l.estoqueMin, 4), l.razaoSocial,
                             NumeroTela(l.ValUn, 2), QStringLiteral("0")};
    for (int c = 0; c < textos.size(); ++c) {
      auto *item = new QTableWidgetItem(textos.at(c));
      // Only the quantity cell keeps the default flags and can be edited; the others are enabled
      // but neither selectable nor editable.
      if (c != colQtde)
        item->setFlags(Qt::ItemIsEnabled);
      DBGrid1->setItem(r, c, item);
    }
  }
  // Puts the cursor on the first quantity, ready for typing; an empty list has no cell to select.
  if (!fLinhas.isEmpty())
    DBGrid1->setCurrentCell(0, colQtde);
}

void TfrmGeracaoCompras::cbEstoqueClick()
{
  lbQtde->setEnabled(!cbEstoque->isChecked());
  edtQtde->setEnabled(!cbEstoque->isChecked());
  Montar();
}

// The id must be stored before Montar runs, because the query filters by fFornecedor and not by
// the text shown.
void TfrmGeracaoCompras::EscolherFornecedor(qint64 id, const QString &razaoSocial)
{
  fFornecedor = id;
  edtFornecedor->setText(razaoSocial);
  Montar();
}

void TfrmGeracaoCompras::BitBtn3Click()
{
  TlstAuxiliar lista(this, TConnectionFactory::GetInstance());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Fornecedores"));
  // The LEFT JOIN keeps suppliers that have no matching city. The aliases Id. Fornecedor and Razão
  // Social are read back by name below.
  lista.zrqAuxiliar->SetSQL(QStringLiteral(
      "SELECT p.idPessoa AS `Id. Fornecedor`, p.tipo AS Tipo, p.razaoSocial AS `Razão Social`, "
      "p.nomeFantasia AS `Nome Fantasia`, p.cpfCnpj AS `CPF / CNPJ`, p.rgIe AS `RG / IE`, c.uf AS UF, "
      "c.cidade AS Cidade, p.codCidade AS `Cod. Cidade`, p.bairro AS Bairro, p.logradouro AS Logradouro, "
      "p.numero AS `Número`, p.complemento AS Complemento, p.cep, p.tel AS Telefone, p.email AS `e-mail` "
      "FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpFornecedor = 'S' AND "
      "(p.idPessoa LIKE '%%' OR p.tipo LIKE '%%' OR p.razaoSocial LIKE '%%' OR p.nomeFantasia LIKE '%%' "
      "OR p.cpfCnpj LIKE '%%' OR p.rgIe LIKE '%%' OR c.uf LIKE '%%' OR c.cidade LIKE '%%' OR p.codCidade LIKE '%%' "
      "OR p.bairro LIKE '%%' OR p.logradouro LIKE '%%' OR p.numero LIKE '%%' OR p.complemento LIKE '%%' "
      "OR p.cep LIKE '%%' OR p.tel LIKE '%%' OR p.email LIKE '%%') ORDER BY p.razaoSocial"));
  const bool aceito = lista.exec() == QDialog::Accepted;
  TDataSet *d = lista.zrqAuxiliar;
  // Open() is not called here before the dialog runs, so Active() is tested before the rows are
  // looked at.
  if (!aceito || !d->Active() || d->IsEmpty())
    return;
  EscolherFornecedor(d->FieldByName(QStringLiteral("Id. Fornecedor")).AsInteger(),
                     d->FieldByName(QStringLiteral("Razão Social")).AsString());
}

// Works on a copy, so fLinhas keeps its loaded values. A missing or blank cell counts as zero,
// while unreadable or negative text such as "-1" throws and stops at the first bad row.
QList<TLinhaSugestao> TfrmGeracaoCompras::Linhas() const
{
  QList<TLinhaSugestao> linhas = fLinhas;
  for (int r = 0; r < linhas.size(); ++r) {
    const QString texto = DBGrid1->item(r, colQtde) ? DBGrid1->item(r, colQtde)->text().trimmed() : QString();
    Currency qtde;
    if (!texto.isEmpty() && (!Currency::TryParse(texto, qtde) || qtde < Currency()))
      throw EConvertError(QStringLiteral("'") + texto + QStringLiteral("' não é uma quantidade válida."));
    linhas[r].QtdeCompra = qtde.Arredondado(4);
  }
  return linhas;
}

void TfrmGeracaoCompras::BtnGerarClick()
{
  if (fLinhas.isEmpty())
    return;
  // The quantities are read before the question, so an invalid one raises its error before the
  // user confirms and before anything is written.
  const QList<TLinhaSugestao> linhas = Linhas();
  if (Mensagem(QStringLiteral("Deseja Gerar os Pedidos de Compras?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // When no order results, the list and the typed quantities stay in place so the user can correct
  // them and try again.
  if (GerarPedidos(TConnectionFactory::GetInstance(), linhas) == 0) {
    Mensagem(QStringLiteral("Nenhum pedido de Compra gerado!"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // The orders exist now: a second press while the screen closes finds nothing to write.
  fLinhas.clear();
  DBGrid1->setRowCount(0);
  Mensagem(QStringLiteral("Pedidos de compras gerados com sucesso!"), windowTitle(), MB_ICONINFORMATION);
  close();
}
