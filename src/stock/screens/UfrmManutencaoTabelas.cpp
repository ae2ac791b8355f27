/*
 * Edits one product's sale prices across the price tables, working on a copy of the rows in
 * fLinhas. Abrir loads the copy, Mostrar draws it, and a change in the sale price cell goes
 * through EditarPreco, which updates the copy and draws again so that the margin follows. The
 * database is written only by BtnOkClick, after confirmation.
 */
#include "stock/screens/UfrmManutencaoTabelas.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/DM1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace uManutencaoPreco;

namespace {

const QString kTituloTabelas = QStringLiteral("Manutenção Tabelas de Preço");

// The order must match both the header labels and the list of texts built in Mostrar, which are
// placed by position.
enum ColunaTabelas
{
  colMtId,
  colMtDescricao,
  colMtAquisicao,
  colMtMargem,
  colMtVenda,
  colMtUltimaCompra
};

// Loading and saving both take their connection from here: the data module's when there is one,
// otherwise the factory's.
QSqlDatabase ConexaoTabelas()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : TConnectionFactory::GetInstance();
}

QString Dinheiro(Currency v) { return QStringLiteral("R$ ") + FormatarValor(v, ffNumber, 3); }

} // namespace

TfrmManutencaoTabelas::TfrmManutencaoTabelas(QWidget *parent) : TTelaSairSemSalvar(parent)
{
  setObjectName(QStringLiteral("TfrmManutencaoTabelas"));
  setWindowTitle(kTituloTabelas);
  auto *layout = new QVBoxLayout(this);
  cxGrid1 = new QTableWidget(0, 6, this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Descrição"), QStringLiteral("Valor de Aquisição"),
                                      QStringLiteral("Margem de Lucro da Tabela"), QStringLiteral("Valor de Venda"),
                                      QStringLiteral("Valor Ultima Compra")});
  cxGrid1->horizontalHeader()->setSectionResizeMode(colMtDescricao, QHeaderView::Stretch);
  cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  layout->addWidget(cxGrid1, 1);
  layout->addLayout(Botoes(QStringLiteral("Sair")));
  // Mostrar also fires itemChanged when it sets texts; without the fMostrando test, it would call
  // EditarPreco, which calls Mostrar again.
  connect(cxGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!fMostrando && item->column() == colMtVenda)
      Proteger([this, item] { EditarPreco(item->row(), item->text()); });
  });
}

void TfrmManutencaoTabelas::Abrir(qint64 idProduto)
{
  fProduto = idProduto;
  fLinhas = LinhasTabela(ConexaoTabelas(), idProduto);
  Mostrar();
}

void TfrmManutencaoTabelas::Mostrar()
{
  fMostrando = true;
  cxGrid1->setRowCount(int(fLinhas.size()));
  for (int r = 0; r < fLinhas.size(); ++r) {
    const TLinhaTabela &l = fLinhas.at(r);
    Currency margem;
    // The margin cell stays blank when MargemTabela returns false. The sale price goes without the
    // "R$ " prefix, as its text is what EditarPreco reads back.
    const QStringList textos{QString::number(l.idTabelaPreco),
                             l.descricao,
                             Dinheiro(l.valAquisicao),
                             MargemTabela(l.valVenda, l.valAquisicao, margem) ? FormatarValor(margem, ffFixed, 2) : QString(),
                             FormatarValor(l.valVenda, ffFixed, 3),
                             l.temUltimaCompra ? Dinheiro(l.ultimaCompra) : QString()};
    for (int c = 0; c < textos.size(); ++c) {
      // Rows are rewritten in place: the row being edited is still in use while its change is told.
      QTableWidgetItem *item = cxGrid1->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        if (c != colMtVenda)
          item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        cxGrid1->setItem(r, c, item);
      }
      item->setText(textos.at(c));
    }
  }
  fMostrando = false;
}

// A row out of range returns false without a message. On unreadable or negative text fLinhas is
// untouched, so Mostrar puts the former price back in the cell; zero is accepted.
bool TfrmManutencaoTabelas::EditarPreco(int linha, const QString &texto)
{
  if (linha < 0 || linha >= fLinhas.size())
    return false;
  Currency v;
  try {
    v = LerValor(texto);
    if (v < Currency())
      throw EConvertError(QStringLiteral("O valor de venda não pode ser negativo."));
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), kTituloTabelas, MB_ICONERROR);
    Mostrar();
    return false;
  }
  // Kept at the three decimals the cell shows, so the margin and the saved value come from the
  // price on screen.
  fLinhas[linha].valVenda = v.Arredondado(3);
  Mostrar();
  return true;
}

void TfrmManutencaoTabelas::BtnOkClick()
{
  if (Mensagem(QStringLiteral("Deseja gravar as alterações dos registros?"), kTituloTabelas, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // All the rows are handed over, edited or not. If this raises, close is not reached and the
  // edits stay on screen.
  GravarTabelas(ConexaoTabelas(), fLinhas);
  close();
}
