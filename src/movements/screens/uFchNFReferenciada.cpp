/*
 * Edits the current record of the data module's referenced-documents dataset, showing only the
 * fields that suit the chosen document type. The constructor builds three groups of data-bound
 * fields, and FormCreate then fills the combos and selects the stored values. cbTipoChange
 * switches the groups whenever the type changes. The two combos are not bound to the dataset, so
 * Salvar passes their values to PrepararReferencia before the base form handles OK.
 */
#include "movements/screens/uFchNFReferenciada.h"

#include "core/Exceptions.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/Registros.h"
#include "movements/MovimentacaoNFeReferenciada.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QFormLayout>

using namespace movimentos;

TfchNFReferenciada::TfchNFReferenciada(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("NF. Referenciada"));
  TDM1 *dm = TDM1::Instancia();
  // The form has no dataset of its own and cannot work without the data module, so construction
  // stops here rather than dereferencing null below.
  if (!dm)
    throw Exception(QStringLiteral("TfchNFReferenciada: o módulo de dados não foi criado."));
  fRef = dm->zqNotasReferenciadas;
  DBENumReg->SetDataSet(fRef);
  DBENumReg->SetDataField(QStringLiteral("idNotasReferenciadas"));

  cbTipo = new TComboBoxEx2(pnlDados);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  cbTipo->SetAutoDrop(false);
  cbTipo->SetActiveChangeIndex(true);
  lytDados->addRow(QStringLiteral("Tipo"), cbTipo);
  // Builds one edit bound to a column of fRef and adds it to the given layout. The object name is
  // set so the control can be found by name.
  const auto campo = [this](QWidget *pai, QFormLayout *lyt, const char *nome, const QString &rotulo, const char *coluna) {
    auto *e = new TDBEditEx(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataSet(fRef);
    e->SetDataField(QString::fromLatin1(coluna));
    lyt->addRow(rotulo, e);
    return e;
  };
  gbNFe = new QGroupBox(QStringLiteral("NF-e"), pnlDados);
  gbNFe->setObjectName(QStringLiteral("gbNFe"));
  auto *lnfe = new QFormLayout(gbNFe);
  // Built by hand instead of with campo because its label must be kept in lblChave, whose text
  // cbTipoChange rewrites.
  dbeChave = new TDBEditEx(gbNFe);
  dbeChave->setObjectName(QStringLiteral("dbeChave"));
  dbeChave->SetDataSet(fRef);
  dbeChave->SetDataField(QStringLiteral("refNFe"));
  // An NF-e access key has exactly 44 digits.
  dbeChave->setMaxLength(44);
  lblChave = new QLabel(QStringLiteral("Chave NFe"), gbNFe);
  lblChave->setObjectName(QStringLiteral("lblChave"));
  lnfe->addRow(lblChave, dbeChave);
  lytDados->addRow(gbNFe);

  gbNF = new QGroupBox(QStringLiteral("NF 1, NF 1A, NFVC"), pnlDados);
  gbNF->setObjectName(QStringLiteral("gbNF"));
  auto *lnf = new QFormLayout(gbNF);
  cbEstado = new TComboBoxEx2(gbNF);
  cbEstado->setObjectName(QStringLiteral("cbEstado"));
  cbEstado->SetAutoDrop(false);
  lnf->addRow(QStringLiteral("UF"), cbEstado);
  dbeDtEmissao = campo(gbNF, lnf, "dbeDtEmissao", QStringLiteral("Dt. Emissão"), "dtEmissao");
  dbeCNPJ = campo(gbNF, lnf, "dbeCNPJ", QStringLiteral("CNPJ"), "CNPJ");
  // A CNPJ has 14 characters without punctuation, so a formatted number with dots, slash and dash
  // does not fit.
  dbeCNPJ->setMaxLength(14);
  dbeModeloNF = campo(gbNF, lnf, "dbeModeloNF", QStringLiteral("Modelo"), "modelo");
  dbeSerie = campo(gbNF, lnf, "dbeSerie", QStringLiteral("Série"), "serie");
  dbeNumNF = campo(gbNF, lnf, "dbeNumNF", QStringLiteral("Núm. NF"), "nNF");
  lytDados->addRow(gbNF);

  gbCF = new QGroupBox(QStringLiteral("Cupom Fiscal"), pnlDados);
  gbCF->setObjectName(QStringLiteral("gbCF"));
  auto *lcf = new QFormLayout(gbCF);
  // The coupon's model is the same column as the paper note's.
  dbeModeloCF = campo(gbCF, lcf, "dbeModeloCF", QStringLiteral("Modelo"), "modelo");
  dbeNumECF = campo(gbCF, lcf, "dbeNumECF", QStringLiteral("Núm ECF"), "nECF");
  dbeCOO = campo(gbCF, lcf, "dbeCOO", QStringLiteral("COO"), "nCOO");
  lytDados->addRow(gbCF);

  BtnOk->SetOnClick([this] { Salvar(); });
  connect(cbTipo, &TComboBoxEx2::Change, this, [this] { Proteger([this] { cbTipoChange(); }); });
}

void TfchNFReferenciada::FormCreate()
{
  TfchBase::FormCreate();
  cbTipo->SetItems(TiposReferencia());
  cbTipo->SetIndexByCode(fRef->FieldByName(QStringLiteral("tipo")).AsString(), 0);
  // Called directly so the visible groups match the stored type from the start, whether or not
  // selecting the item fired the change signal.
  cbTipoChange();
  QSqlDatabase conexao = fRef->Connection();
  // The state code is the first two characters of the city code: 3550308 gives 35. Grouping by uf
  // reduces the many cities of a state to one combo row.
  cbEstado->SetItems(GetListaSQL(conexao, QStringLiteral("SELECT LEFT(codCidade, 2) codUF, uf FROM cidades GROUP BY uf ORDER BY uf"),
                                 QStringLiteral("uf"), QString(), QStringLiteral("codUF")));
  EncerrarLeitura(conexao);
  // The fallback is -1, not the first state, so a record with no matching code does not silently
  // gain one. Salvar treats a negative index as no state.
  cbEstado->SetIndexByCode(fRef->FieldByName(QStringLiteral("cUF")).AsString(), -1);
}

void TfchNFReferenciada::cbTipoChange()
{
  const int tipo = TipoDaReferencia(cbTipo->currentText());
  const QString rotulo = RotuloChave(tipo);
  // Types identified by a key have a label, and that label names both the group and the key field.
  // For the others it is empty, so the old texts stay unchanged inside the hidden group.
  if (!rotulo.isEmpty()) {
    gbNFe->setTitle(rotulo);
    lblChave->setText(QStringLiteral("Chave ") + rotulo);
  }
  gbNFe->setVisible(!rotulo.isEmpty());
  // Type 2 shows the paper note's fields and type 3 the coupon's. Since both groups edit the same
  // model column, a value typed in one is still in the record after switching to the other.
  gbNF->setVisible(tipo == 2);
  gbCF->setVisible(tipo == 3);
}

void TfchNFReferenciada::Salvar()
{
  if (!BtnOk->Ativo())
    return;
  // Moving focus to the button makes the field being edited lose focus before the record is
  // prepared.
  SetFocusSeguro(BtnOk);
  TDataSet *mov = TDM1::Instancia()->zqMovimentacao;
  // Must run before the base handler, because it completes the record from the type, the state and
  // the current movement.
  PrepararReferencia(*fRef, *mov, TipoDaReferencia(cbTipo->currentText()),
                     cbEstado->currentIndex() < 0 ? QString() : cbEstado->GetCode().toString());
  TfchBase::BtnOkClick();
}
