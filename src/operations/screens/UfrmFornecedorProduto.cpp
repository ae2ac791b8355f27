/*
 * Pairs items from suppliers' documents with products through an in-memory data set shown in a
 * grid. Execute must run first: it copies the list and adds the rows, each keeping in its Index
 * field the position of its item in that copy. TLinhasVinculo decides which cells may be edited
 * and adjusts what is typed, while Atribuir fills a row from an existing product. Gravar checks
 * all rows before writing, creates the products that are marked and still lack an id, and saves a
 * tie for each row.
 */
#include "operations/screens/UfrmFornecedorProduto.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "core/Calculo.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/DBGridEx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using importacaonfe::TFornecedorProduto;

namespace {

// These texts are the data set's field names, used both to define the fields and to look them up.
// This one and "Cadastrar" get no separate label in the constructor.
const QString kVincNumNF = QStringLiteral("Número da NF");
const QString kVincCadastrar = QStringLiteral("Cadastrar");
const QString kVincFator = QStringLiteral("fatorConversao");
const QString kVincFatorRecusado = QStringLiteral("Fator de conversão não pode ser inferior a zero.");

// Gives a default, invalid connection when there is no data module, so building the window needs
// no database.
QSqlDatabase ConexaoVinculo()
{
  TDM1 *dm = TDM1::Instancia();
  return dm ? dm->FDConnection() : QSqlDatabase();
}

// The grid's rules: data of a product to be made only on rows marked for it, the factor only on rows
// with a product or marked, a factor not above zero set back to 1, units from the list only.
class TLinhasVinculo : public TDataSet
{
public:
  using TDataSet::TDataSet;
  // Lets the data set report a refused value without knowing the dialog. It may be left unset, in
  // which case the value is corrected silently.
  std::function<void(const QString &)> Recusar;

  // Takes away the edit flag and gives it back cell by cell. A row with no product and no mark
  // allows only "Cadastrar". Once marked it also allows the factor, Descricao, idGrupo, un and
  // valVenda. With product 57 and no mark it allows "Cadastrar" and the factor, since the other
  // data then belongs to the existing product.
  Qt::ItemFlags flags(const QModelIndex &idx) const override
  {
    Qt::ItemFlags f = TDataSet::flags(idx) & ~Qt::ItemIsEditable;
    if (!idx.isValid() || idx.column() >= FieldCount() || idx.row() >= RecordCount())
      return f;
    const QString campo = Fields(idx.column()).FieldName();
    // An idProduto not yet filled is null and converts to 0, so it counts as no product.
    const bool temProduto = Valor(idx.row(), QStringLiteral("idProduto")).toLongLong() > 0;
    const bool cadastrar = Valor(idx.row(), kVincCadastrar).toBool();
    const bool editavel = campo == kVincCadastrar || (campo == kVincFator && (temProduto || cadastrar)) ||
                          (!temProduto && cadastrar &&
                           (campo == u"Descricao" || campo == u"idGrupo" || campo == u"un" || campo == u"valVenda"));
    return editavel ? f | Qt::ItemIsEditable : f;
  }
  // Adjusts or refuses a value before the base class stores it. Marking a row is the exception: it
  // is written here in full and does not reach the base class.
  bool setData(const QModelIndex &idx, const QVariant &value, int role) override
  {
    if (!idx.isValid() || idx.column() >= FieldCount())
      return false;
    const QString campo = Fields(idx.column()).FieldName();
    QVariant v = value;
    // An emptied cell converts to 0 and takes this path too, so typing 0, -2 or nothing shows the
    // message and stores 1.
    if (campo == kVincFator && value.toDouble() <= 0) {
      if (Recusar)
        Recusar(kVincFatorRecusado);
      v = 1.0;
    }
    // The unit is trimmed and put in capitals before the lookup, so " kg" is searched as "KG". A
    // unit outside the list returns false and leaves the cell as it was. An empty one is accepted
    // here, and Gravar refuses it if the row is to create a product.
    if (campo == u"un") {
      v = value.toString().trimmed().toUpper();
      if (!v.toString().isEmpty() && !importacaonfe::UnidadesMedida().contains(v.toString()))
        return false;
    }
    // Only the change from unmarked to marked comes in here; unmarking goes to the base class and
    // clears nothing. The description and factor survive the marking, while group, unit and price
    // must be filled in again.
    if (campo == kVincCadastrar && value.toBool() && !Valor(idx.row(), kVincCadastrar).toBool()) {
      // A row marked for creation carries no assigned product.
      SetRecNo(idx.row() + 1);
      Edit();
      for (const char *c : {"idProduto", "nome", "idGrupo", "un", "valVenda"})
        FieldByName(QString::fromLatin1(c)).Clear();
      FieldByName(kVincCadastrar).SetAsBoolean(true);
      Post();
      return true;
    }
    return TDataSet::setData(idx, v, role);
  }

private:
  // Reads a field of any row without moving the current record. That matters because the grid asks
  // for flags of many cells, and moving the cursor for each would disturb the selection. EditRole
  // asks for the value to edit rather than the text to display.
  QVariant Valor(int linha, const QString &campo) const
  {
    const int col = FieldByName(campo).Index();
    return TDataSet::data(index(linha, col), Qt::EditRole);
  }
};

} // namespace

TfrmFornecedorProduto::TfrmFornecedorProduto(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("TfrmFornecedorProduto"));
  setWindowTitle(QStringLiteral("Fornecedor por Produto"));
  resize(1100, 420);
  auto *layout = new QVBoxLayout(this);
  auto *linhas = new TLinhasVinculo(this);
  // Set through the derived pointer, because cds is a plain TDataSet and does not have this
  // member.
  linhas->Recusar = [this](const QString &texto) { Mostrar(texto, MB_ICONINFORMATION); };
  cds = linhas;
  cds->setObjectName(QStringLiteral("cds"));
  cds->AddField(kVincNumNF, QMetaType::Int);
  cds->AddField(QStringLiteral("idPessoa"), QMetaType::LongLong);
  cds->AddField(QStringLiteral("razaoSocial"), QMetaType::QString);
  cds->AddField(QStringLiteral("Codigo"), QMetaType::QString);
  cds->AddField(QStringLiteral("Descricao"), QMetaType::QString);
  cds->AddField(kVincFator, QMetaType::Double);
  cds->AddField(QStringLiteral("idProduto"), QMetaType::LongLong);
  cds->AddField(QStringLiteral("nome"), QMetaType::QString);
  cds->AddField(QStringLiteral("idGrupo"), QMetaType::Int);
  cds->AddField(QStringLiteral("un"), QMetaType::QString);
  cds->AddField(QStringLiteral("valVenda"), QMetaType::Double);
  cds->AddField(kVincCadastrar, QMetaType::Bool);
  // Ties the row to its item in fLista; it is hidden below because it is of use only to Gravar.
  cds->AddField(QStringLiteral("Index"), QMetaType::Int);
  for (const auto &[campo, rotulo] : QList<std::pair<QString, QString>>{{QStringLiteral("idPessoa"), QStringLiteral("ID Fornecedor")},
                                                                       {QStringLiteral("razaoSocial"), QStringLiteral("Fornecedor")},
                                                                       {QStringLiteral("Codigo"), QStringLiteral("Código")},
                                                                       {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                                                                       {kVincFator, QStringLiteral("Fator")},
                                                                       {QStringLiteral("idProduto"), QStringLiteral("ID Produto")},
                                                                       {QStringLiteral("nome"), QStringLiteral("Produto")},
                                                                       {QStringLiteral("idGrupo"), QStringLiteral("Grupo")},
                                                                       {QStringLiteral("un"), QStringLiteral("UN")},
                                                                       {QStringLiteral("valVenda"), QStringLiteral("Val. Venda")}})
    cds->SetFieldDefLabel(campo, rotulo);
  cds->SetFieldDefVisible(QStringLiteral("idPessoa"), false);
  cds->SetFieldDefVisible(QStringLiteral("Index"), false);
  cds->CreateDataSet();
  cds->Open();
  grid = new TDBGridEx(this);
  grid->setObjectName(QStringLiteral("cxGrid1"));
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Sends the grid's key presses to eventFilter first, where Enter, Escape and Space get their own
  // meaning.
  grid->installEventFilter(this);
  grid->SetDataSet(cds);
  layout->addWidget(grid, 1);
  auto *botoes = new QHBoxLayout;
  btnAtribuir = new QPushButton(QStringLiteral("Atribuir"), this);
  btnAtribuir->setObjectName(QStringLiteral("btnAtribuir"));
  BtnOk = new QPushButton(QStringLiteral("Gravar"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancel = new QPushButton(QStringLiteral("Sair"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  botoes->addWidget(btnAtribuir);
  botoes->addStretch(1);
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  layout->addLayout(botoes);
  connect(btnAtribuir, &QPushButton::clicked, this, [this] { btnAtribuirClick(); });
  // The window closes with OK only when everything was saved; after a refusal it stays open with
  // the rows as they are.
  connect(BtnOk, &QPushButton::clicked, this, [this] {
    if (Gravar())
      accept();
  });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double click opens the product choice, except on the columns that can be edited, where the
  // same gesture starts the cell editor.
  connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &idx) {
    const QString campo = idx.isValid() ? cds->Fields(idx.column()).FieldName() : QString();
    if (!campo.isEmpty() && !QStringList{QStringLiteral("Descricao"), kVincFator, QStringLiteral("idGrupo"), QStringLiteral("un"),
                                         QStringLiteral("valVenda"), kVincCadastrar}
                                 .contains(campo))
      btnAtribuirClick();
  });
  // The default choice is a modal list of active products. It returns no value when the list is
  // cancelled or empty, and btnAtribuirClick then leaves the row alone.
  EscolherProduto = [](QWidget *pai) -> std::optional<qint64> {
    TlstAuxiliar lista(pai);
    lista.setWindowTitle(QStringLiteral("Lista auxiliar de Produtos"));
    lista.zrqAuxiliar->SetSQLLines(
        {QStringLiteral("SELECT p.idProduto AS `Id. Produto`, p.idgrupoProduto, g.tipo AS Tipo, p.codBarras AS `Cod. Barras`, "
                        "p.nome AS Nome, p.un AS `Unid.`, p.valVenda AS `Val. Venda`, p.referencia AS `Referência`"),
         QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto"),
         QStringLiteral("WHERE p.tpManufatura = 'T' AND p.status = 'A' AND (p.idProduto LIKE '%%' OR g.tipo LIKE '%%' OR "
                        "p.codBarras LIKE '%%' OR p.nome LIKE '%%' OR p.un LIKE '%%' OR p.referencia LIKE '%%')"),
         QStringLiteral("ORDER BY p.idProduto")});
    lista.SetOcultarCampo(QStringLiteral("idgrupoProduto"));
    lista.Open();
    if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
      return std::nullopt;
    return lista.zrqAuxiliar->FieldByName(QStringLiteral("Id. Produto")).AsInteger();
  };
}

void TfrmFornecedorProduto::Mostrar(const QString &texto, int icone)
{
  Mensagem(texto, windowTitle(), icone);
}

void TfrmFornecedorProduto::Execute(const QList<TFornecedorProduto> &aLstFP)
{
  // Gravar reads the items again long after this call, so the dialog keeps its own list and does
  // not depend on the caller's staying unchanged.
  fLista = aLstFP;
  // The empty group (id 0) comes first.
  QList<TDBGridEx::TItemLista> grupos;
  // The ORDER BY applies to the whole UNION, which is what puts id 0 ahead of the positive ids.
  QSqlQuery q = ExecutarPreparado(ConexaoVinculo(),
                                  QStringLiteral("SELECT\n  idgrupoProduto,\n  descricao\nFROM grupo_produtos\nUNION\nSELECT\n"
                                                 "  0 AS idgrupoProduto,\n  ''\nORDER BY idgrupoProduto"),
                                  {});
  while (q.next())
    grupos.append({q.value(0).toInt(), q.value(1).toString()});
  EncerrarLeitura(q, ConexaoVinculo());
  grid->SetListaColuna(QStringLiteral("idGrupo"), grupos);
  QList<TDBGridEx::TItemLista> unidades;
  for (const QString &un : importacaonfe::UnidadesMedida())
    unidades.append({un, un});
  grid->SetListaColuna(QStringLiteral("un"), unidades);
  cds->Close();
  cds->CreateDataSet();
  cds->Open();
  const TFornecedorProduto *anterior = nullptr;
  for (qsizetype i = 0; i < fLista.size(); ++i) {
    const TFornecedorProduto &c = fLista[i];
    // An item is compared with the last one added, so only neighbouring repeats of the same code
    // and barcode are merged. Items A, A, B, A give three rows, with Index 0, 2 and 3.
    if (anterior && anterior->fCodigo == c.fCodigo && anterior->fCodBarras == c.fCodBarras)
      continue;
    anterior = &c;
    cds->Append();
    cds->FieldByName(kVincNumNF).SetValue(c.fNumNf);
    cds->FieldByName(QStringLiteral("idPessoa")).SetValue(c.fIdFor);
    cds->FieldByName(QStringLiteral("razaoSocial")).SetValue(c.fNomeFor);
    cds->FieldByName(QStringLiteral("Codigo")).SetValue(c.fCodigo);
    // Only the first 50 characters are kept. If the row creates a product, this shortened text, as
    // edited by the operator, is what is passed on for it.
    cds->FieldByName(QStringLiteral("Descricao")).SetValue(c.fDescricao.left(50));
    // Starting at 1 lets a row pass the factor check in Gravar without being touched.
    cds->FieldByName(kVincFator).SetValue(1.0);
    cds->FieldByName(kVincCadastrar).SetAsBoolean(false);
    // Stores the position in the list, not the row number, because the two drift apart as soon as
    // a repeat is skipped.
    cds->FieldByName(QStringLiteral("Index")).SetValue(int(i));
    cds->Post();
  }
  cds->First();
}

void TfrmFornecedorProduto::btnAtribuirClick()
{
  // Calling an empty std::function would throw, so an unset choice is tested along with the empty
  // grid.
  if (cds->IsEmpty() || !EscolherProduto)
    return;
  if (const std::optional<qint64> id = EscolherProduto(this))
    Atribuir(*id);
}

// Copies the product's name, group, unit and price into the row and removes the mark. Those values
// are for the operator to see: for a row with a product, Gravar uses only the id and the factor,
// which is not changed here.
void TfrmFornecedorProduto::Atribuir(qint64 idProduto)
{
  if (cds->IsEmpty())
    return;
  QSqlQuery q =
      ExecutarPreparado(ConexaoVinculo(), QStringLiteral("SELECT nome, idgrupoProduto, un, valVenda FROM produtos WHERE idProduto = ?"),
                        {idProduto});
  // An id not found in produtos leaves the row untouched, since editing has not begun yet.
  if (!q.next())
    return;
  cds->Edit();
  cds->FieldByName(QStringLiteral("idProduto")).SetValue(idProduto);
  cds->FieldByName(QStringLiteral("nome")).SetValue(q.value(0));
  cds->FieldByName(QStringLiteral("idGrupo")).SetValue(q.value(1));
  cds->FieldByName(QStringLiteral("un")).SetValue(q.value(2));
  cds->FieldByName(QStringLiteral("valVenda")).SetAsCurrency(LerMoedaSql(q.value(3)));
  cds->FieldByName(kVincCadastrar).SetAsBoolean(false);
  cds->Post();
  EncerrarLeitura(ConexaoVinculo());
}

// Works in two passes, so that one incomplete row stops the saving before anything is written.
// Failure in the second pass is different: rows already saved stay saved.
bool TfrmFornecedorProduto::Gravar()
{
  // Settles an edit still pending, so the checks see what was typed last.
  cds->CheckBrowseMode();
  auto texto = [this](const char *c) { return cds->FieldByName(QString::fromLatin1(c)).AsString(); };
  for (cds->First(); !cds->Eof(); cds->Next()) {
    const bool semProduto = cds->FieldByName(QStringLiteral("idProduto")).AsInteger() <= 0;
    const bool cadastrar = cds->FieldByName(kVincCadastrar).AsBoolean();
    const QString descricao = texto("Descricao");
    QString erro;
    // The first rule broken gives the message. From the second branch on, a row without a product
    // is known to be marked, so name, group, unit and price are demanded only for products to be
    // created. A row tied to product 57 is checked for its factor alone. The group test refuses
    // only null, so group 0 counts as a choice.
    if (semProduto && !cadastrar)
      erro = QStringLiteral("O produto ") + descricao +
             QStringLiteral(" não esta relacionado com nenhum produto cadastrado ou marcado para cadastro.");
    else if (semProduto && descricao.trimmed().isEmpty())
      erro = QStringLiteral("O produto ") + texto("Codigo") + QStringLiteral(" está marcado para cadastrar mas não tem um nome.");
    else if (semProduto && cds->FieldByName(QStringLiteral("idGrupo")).IsNull())
      erro = QStringLiteral("O produto ") + descricao + QStringLiteral(" está marcado para cadastrar mas não tem um grupo selecionado.");
    else if (semProduto && texto("un").trimmed().isEmpty())
      erro = QStringLiteral("O produto ") + descricao +
             QStringLiteral(" está marcado para cadastrar mas não tem um unidade de medida selecionada.");
    else if (semProduto && cds->FieldByName(QStringLiteral("valVenda")).AsCurrency() <= Currency())
      erro = QStringLiteral("O produto ") + descricao + QStringLiteral(" está marcado para cadastrar mas não tem um valor de venda.");
    else if (cds->FieldByName(kVincFator).AsCurrency() <= Currency())
      erro = QStringLiteral("O produto ") + descricao + QStringLiteral(" não foi informado o fator de conversão.");
    // Returning from inside the loop leaves the faulty row current, so it is the one the operator
    // finds selected after the message.
    if (!erro.isEmpty()) {
      Mostrar(erro, MB_ICONINFORMATION);
      return false;
    }
  }
  const QSqlDatabase con = ConexaoVinculo();
  for (cds->First(); !cds->Eof(); cds->Next()) {
    const TFornecedorProduto &item = fLista.at(cds->FieldByName(QStringLiteral("Index")).AsInteger());
    const Currency fator = cds->FieldByName(kVincFator).AsCurrency().Arredondado(3);
    qint64 idProduto = cds->FieldByName(QStringLiteral("idProduto")).AsInteger();
    // The id is tested besides the mark because Escape can mark a row that still has its product;
    // such a row is only tied, and no product is created.
    if (cds->FieldByName(kVincCadastrar).AsBoolean() && idProduto <= 0) {
      importacaonfe::TNovoProduto novo{texto("Descricao"), int(cds->FieldByName(QStringLiteral("idGrupo")).AsInteger()), texto("un"),
                                       cds->FieldByName(QStringLiteral("valVenda")).AsCurrency(), fator};
      // The transaction covers the creation of this one product. On an error the method returns
      // without committing it.
      TTransacao t(con);
      const TReturnInt64 r = importacaonfe::CadastrarProduto(con, item, novo);
      if (r.HasError) {
        Mostrar(r.Mensage, MB_ICONERROR);
        return false;
      }
      t.commit();
      idProduto = r.Value;
      // Writing the new id back prevents a second creation. If row 1 receives id 57 and row 2 then
      // fails, the next Gravar finds 57 in row 1 and skips the creation, although the mark is
      // still set.
      cds->Edit();
      cds->FieldByName(QStringLiteral("idProduto")).SetValue(idProduto);
      cds->Post();
    }
    // Runs for each row, whether its product was just made or already existed. A retry starts
    // again at the first row, so ties saved in an earlier attempt are passed here once more.
    importacaonfe::GravarVinculo(con, item.fIdFor, idProduto, item.fCodigo, fator);
  }
  return true;
}

// Gives three keys a meaning of their own while the grid has the focus. Returning true stops the
// key there, so neither the grid nor the dialog acts on it as well.
bool TfrmFornecedorProduto::eventFilter(QObject *objeto, QEvent *evento)
{
  // While a cell is edited its editor has the keys, not the grid.
  if (objeto == grid && evento->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(evento);
    // Enter only moves the focus to "Gravar"; nothing is saved by this key press.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      BtnOk->setFocus();
      return true;
    }
    // Stopping Escape here keeps it from closing the dialog while there are rows. With an empty
    // grid it goes on to the usual handling.
    if (k->key() == Qt::Key_Escape && !cds->IsEmpty()) {
      // Only the mark changes: a product already chosen stays on the row.
      cds->Edit();
      cds->FieldByName(kVincCadastrar).SetAsBoolean(!cds->FieldByName(kVincCadastrar).AsBoolean());
      cds->Post();
      return true;
    }
    // Unlike Escape, Space goes through setData and its marking rule. On a row with product 57,
    // Space marks it and clears the product, while Escape marks it and keeps 57.
    if (k->key() == Qt::Key_Space && !cds->IsEmpty()) {
      const QModelIndex idx = cds->index(cds->RecNo() - 1, cds->FieldByName(kVincCadastrar).Index());
      cds->setData(idx, !cds->FieldByName(kVincCadastrar).AsBoolean(), Qt::EditRole);
      // Settles the row in case setData left it in edit, so the new mark takes effect at once.
      cds->CheckBrowseMode();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
