/*
 * Holds the count as a table whose two flags decide what can be typed: fInformacoes opens the
 * amounts, fConferencia the reasons. Typed text goes through setData, which asks flags first, and
 * Salvar either moves to the next stage, names the cell that blocks it, or lets the dialog close.
 * The system balance has no column and data never returns it; it shows only indirectly, through
 * batimento, as red rows in the second stage.
 */
#include "payments/cash/BatimentoCaixaModelo.h"

#include "core/Numeros.h"

#include <QBrush>
#include <QColor>

using namespace Qt::StringLiterals;

TBatimentoCaixaModelo::TBatimentoCaixaModelo(bool bResumido, QObject *parent)
    : QAbstractTableModel(parent), fResumido(bResumido)
{
}

void TBatimentoCaixaModelo::AddLinha(const QString &codTipopg, const QString &descricao, Currency valorSistema)
{
  beginInsertRows({}, int(fLinhas.size()), int(fLinhas.size()));
  // The amount starts as nullopt, not zero, so that Salvar can tell a row not yet counted from an
  // empty drawer.
  fLinhas.append({codTipopg.left(2), descricao.left(20), valorSistema, std::nullopt, QString()});
  endInsertRows();
}

// Compares the row's two amounts, an untyped one counting as zero: a balance of 50.00 against
// 47.00 gives btFalta, and -10.00 with nothing typed gives btSobra.
int TBatimentoCaixaModelo::batimento(int linha) const
{
  const Linha &l = fLinhas.at(linha);
  const Currency informado = l.ValorInformado.value_or(Currency());
  if (l.ValorSistema > informado)
    return btFalta;
  if (informado > l.ValorSistema)
    return btSobra;
  return btIgual;
}

// Walks the rows from the top and stops at the first one that blocks the current stage: a missing
// amount in the first, a difference without a reason in the second. While fechar is false, the
// result names the cell to focus.
TBatimentoCaixaModelo::TResultadoSalvar TBatimentoCaixaModelo::Salvar()
{
  TResultadoSalvar r;
  for (int i = 0; i < fLinhas.size(); ++i) {
    const Linha &l = fLinhas.at(i);
    if (!fConferencia && !l.ValorInformado) {
      r.linha = i;
      r.coluna = colValorInformado;
      return r;
    }
    if (fConferencia && batimento(i) != btIgual && l.motivo.isEmpty()) {
      r.linha = i;
      r.coluna = colMotivo;
      r.avisarMotivo = true;
      return r;
    }
  }
  // The walk reached the end: the reasons column shows and the amounts become read-only.
  const bool deixandoPrimeira = !fConferencia;
  // The amounts are frozen before a difference can show, so the count cannot be adjusted to match.
  // The signal goes out after every complete walk, thus again at the end of the second stage, and
  // its receivers must bear the repeat.
  fInformacoes = false;
  emit MotivoVisivel();
  // With three rows of which the second differs, the first complete walk returns row 0 in the
  // reasons column; the next one, with no reason typed, returns row 1 with avisarMotivo set.
  if (deixandoPrimeira && !fResumido) {
    fConferencia = true;
    if (!fLinhas.isEmpty())
      emit dataChanged(index(0, 0), index(int(fLinhas.size()) - 1, colMotivo));
    r.linha = 0;
    r.coluna = colMotivo;
    return r;
  }
  r.fechar = true;
  return r;
}

bool TBatimentoCaixaModelo::SetValorInformado(int linha, const QString &texto)
{
  // Uses the grid's own path, so it returns false outside the first stage, for a row that does not
  // exist, or for text that is no amount.
  return setData(index(linha, colValorInformado), texto, Qt::EditRole);
}

bool TBatimentoCaixaModelo::SetMotivo(int linha, const QString &texto)
{
  return setData(index(linha, colMotivo), texto, Qt::EditRole);
}

int TBatimentoCaixaModelo::rowCount(const QModelIndex &parent) const
{
  // Qt asks this for cells too; a table must answer 0 for a valid parent, or views would take its
  // cells for tree nodes.
  return parent.isValid() ? 0 : int(fLinhas.size());
}

int TBatimentoCaixaModelo::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

QVariant TBatimentoCaixaModelo::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= fLinhas.size())
    return {};
  const Linha &l = fLinhas.at(index.row());
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    switch (index.column()) {
    case colCodTipoPg: return l.codTipopg;
    case colDescricao: return l.descricao;
    case colValorInformado:
      return l.ValorInformado ? QVariant(FormatarValor(*l.ValorInformado, ffNumber, 2)) : QVariant(QString());
    case colMotivo: return l.motivo;
    default: return {};
    }
  }
  // Red waits for the second stage; shown earlier it would tell the operator that the typed amount
  // differs.
  if (role == Qt::ForegroundRole && fConferencia && batimento(index.row()) != btIgual)
    return QBrush(QColor(Qt::red));
  if (role == Qt::BackgroundRole
      && (index.column() < colValorInformado || (index.column() == colValorInformado && !fInformacoes)))
    return QBrush(QColor(0xE6, 0xE6, 0xE6)); // the read-only colour
  if (role == Qt::TextAlignmentRole && index.column() == colValorInformado)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

bool TBatimentoCaixaModelo::setData(const QModelIndex &index, const QVariant &value, int role)
{
  // Checking flags here as well keeps the stage rule for callers that do not come through a view.
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
    return false;
  Linha &l = fLinhas[index.row()];
  const QString texto = value.toString().trimmed();
  if (index.column() == colValorInformado) {
    if (texto.isEmpty()) {
      // Clearing the cell makes the row uncounted again, and Salvar will stop on it; typing 0
      // stores a value.
      l.ValorInformado.reset();
    } else {
      Currency v;
      // Refused text leaves the earlier amount in place.
      if (!Currency::TryParse(texto, v))
        return false;
      l.ValorInformado = v;
    }
  } else {
    l.motivo = value.toString().left(100);
  }
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), colMotivo));
  return true;
}

Qt::ItemFlags TBatimentoCaixaModelo::flags(const QModelIndex &index) const
{
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The two columns are never open together: Salvar clears fInformacoes before it sets
  // fConferencia.
  if ((index.column() == colValorInformado && fInformacoes) || (index.column() == colMotivo && fConferencia))
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant TBatimentoCaixaModelo::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
  case colCodTipoPg: return u"Cód. PG"_s;
  case colDescricao: return u"Forma PG."_s;
  case colValorInformado: return u"Valor Caixa"_s;
  case colMotivo: return u"Motivo"_s;
  default: return {};
  }
}
