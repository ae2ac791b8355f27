/*
 * Builds the list and the record form of the cash accounts from one shared definition that both
 * constructors hand to their base classes. The list names the form class it opens and draws
 * summary accounts in bold. The form adds five combos to the inherited editors: its constructor
 * loads them from the current record, DrgChange ties the DRG base to the DRG choice, and
 * CopiarControles writes their codes back to the dataset fields.
 */
#include "accounts/screens/UlstContasCaixa.h"
#include "accounts/screens/ControlesCaixa.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;
using namespace caixatela;

namespace {

// The static is built on the first call and lives until the program ends, so both screens can keep
// the reference.
const TDefCadastro &DefContasCaixa()
{
  static const TDefCadastro def{
      u"TlstContasCaixa"_s, u"TfchContasCaixa"_s, u"Plano de Contas do Caixa"_s, u"Ficha de Contas do Caixa"_s,
      {u"Contas do Caixa"_s}, 137, &TDM1::zqContasCaixa, u"codContasCaixa"_s,
      {{u"codContasCaixa"_s, u"Cod. Contas do Caixa"_s}, {u"descricao"_s, u"Descrição"_s}, {u"tipo"_s, u"Tipo"_s},
       {u"tipoLancamento"_s, u"Tipo Lançamento"_s}, {u"drgBase"_s, u"DRG Base"_s}},
      {{u"codContasCaixa"_s, u"Código"_s, u"edtCodigo"_s, 12}, {u"descricao"_s, u"Descrição"_s, u"edtDescricao"_s, 45}},
      {{u"codContasCaixa"_s, u"Informe o código de contas do caixa."_s, true, true},
       {u"descricao"_s, u"Informe a descrição."_s, true, true}},
      {u"SELECT codContasCaixa AS `Cod. Contas do Caixa`, descricao AS `Descrição`, tipo AS Tipo, "
       "tipoLancamento AS `Tipo Lançamento`"_s,
       u"FROM contas_caixa"_s,
       u"WHERE codContasCaixa LIKE '%%' OR descricao LIKE '%%' OR tipo LIKE '%%' OR tipoLancamento LIKE '%%'"_s,
       u"ORDER BY codContasCaixa"_s},
      false};
  return def;
}

// Summary accounts stand out in bold.
class TNegritoSoma : public QStyledItemDelegate
{
public:
  // The dataset is borrowed, not owned, and must outlive the painting of the grid.
  TNegritoSoma(TDataSet *ds, QObject *pai) : QStyledItemDelegate(pai), fDs(ds) {}

protected:
  void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
  {
    // The base call comes first because it can set the font from the model and would then
    // overwrite the bold.
    QStyledItemDelegate::initStyleOption(opcao, indice);
    const TField *tipo = fDs->FindField(u"tipo"_s);
    // The type is read from its own column whatever cell is being painted, so the entire row turns
    // bold. Without a tipo field the row stays plain.
    if (tipo && fDs->data(fDs->index(indice.row(), tipo->Index())).toString() == u"S"_s)
      opcao->font.setBold(true);
  }

private:
  TDataSet *fDs;
};



} // namespace

TlstContasCaixa::TlstContasCaixa(QWidget *parent) : TlstCadastro(DefContasCaixa(), parent)
{
  Ficha = TClasseForm::De<TfchContasCaixa>();
  // A Qt view does not own its item delegate; making the grid the parent gets it deleted with the
  // grid.
  if (FDQMestre)
    cxGrid1DBTableView1->setItemDelegate(new TNegritoSoma(FDQMestre, cxGrid1DBTableView1));
}

TfchContasCaixa::TfchContasCaixa(QWidget *parent) : TfchCadastro(DefContasCaixa(), parent)
{
  if (TDBEditEx *codigo = Editor(u"codContasCaixa"_s)) {
    codigo->SetUpperCase(false);
    codigo->installEventFilter(this);
  }
  cbTipo = Combo(pnlDados, u"cbTipo"_s, {u"[S] Soma"_s, u"[L] Lançamento"_s});
  cbTipoLancamento = Combo(pnlDados, u"cbTipoLancamento"_s, {u"- Sem Lanç."_s, u"[C] Crédito"_s, u"[D] Débito"_s});
  cbDrg = Combo(pnlDados, u"cbDrg"_s, {u"[S] Sim"_s, u"[N] Não"_s});
  cbDrgBase = Combo(pnlDados, u"cbDrgBase"_s, {u"[0] Sem base"_s, u"[1] Contas"_s, u"[2] Livro caixa"_s, u"[3] Vendas"_s});
  cbTransferencia = Combo(pnlDados, u"cbTransferencia"_s, {u"[0] Não"_s, u"[1] Sim"_s});
  lytDados->addRow(u"Tipo"_s, cbTipo);
  lytDados->addRow(u"Tipo Lançamento"_s, cbTipoLancamento);
  lytDados->addRow(u"DRG"_s, cbDrg);
  lytDados->addRow(u"DRG Base"_s, cbDrgBase);
  lytDados->addRow(u"Transferencia"_s, cbTransferencia);
  cbTipo->SetIndexByCode(fDs->FieldByName(u"tipo"_s).AsString(), -1);
  // Here the fallback index is 0, the "- Sem Lanç." item; the other combos pass -1, which is no
  // selection in Qt.
  cbTipoLancamento->SetIndexByCode(fDs->FieldByName(u"tipoLancamento"_s).AsString(), 0);
  cbDrg->SetIndexByCode(fDs->FieldByName(u"drg"_s).AsString(), -1);
  cbDrgBase->SetIndexByCode(fDs->FieldByName(u"drgBase"_s).AsString(), -1);
  cbTransferencia->SetIndexByCode(fDs->FieldByName(u"tpTransferencia"_s).AsString(), -1);
  // Connected after the combos are loaded, so loading does not run DrgChange; the direct call
  // below then sets the initial state once.
  connect(cbDrg, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { DrgChange(); }); });
  connect(cbTransferencia, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { DrgChange(); }); });
  DrgChange();
}

// Choosing N sets the base to code 0 and locks it. Going back to S unlocks it but does not restore
// the earlier base.
void TfchContasCaixa::DrgChange()
{
  const bool nao = Codigo(cbDrg) == u"N"_s;
  if (nao)
    cbDrgBase->SetIndexByCode(u"0"_s, 0);
  cbDrgBase->setEnabled(!nao);
}

bool TfchContasCaixa::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress && objeto == Editor(u"codContasCaixa"_s)) {
    const QString t = static_cast<QKeyEvent *>(evento)->text();
    // Codes are digits and dots only.
    if (t.size() == 1 && t.at(0).isPrint() && !t.at(0).isDigit() && t.at(0) != u'.')
      return true;
  }
  return TfchCadastro::eventFilter(objeto, evento);
}

void TfchContasCaixa::CopiarControles()
{
  // An empty code is stored as null, not as an empty string.
  auto gravar = [this](const QString &coluna, const QString &codigo) {
    fDs->FieldByName(coluna).SetValue(codigo.isEmpty() ? QVariant() : QVariant(codigo));
  };
  gravar(u"tipo"_s, Codigo(cbTipo));
  gravar(u"tipoLancamento"_s, Codigo(cbTipoLancamento));
  gravar(u"drg"_s, Codigo(cbDrg));
  // Written even while the combo is disabled, so a record with DRG N is saved with base 0.
  gravar(u"drgBase"_s, Codigo(cbDrgBase));
  gravar(u"tpTransferencia"_s, Codigo(cbTransferencia));
}
