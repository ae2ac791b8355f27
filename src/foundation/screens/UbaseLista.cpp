/*
 * Lays out a list screen of filter area, grid and button bar, and keeps the grid's layout across
 * openings. FormCreate hides the buttons without a handler, so descendants assign theirs before
 * it; FormShow checks the grid's dataset, keeps it for Tabela() and restores the layout; FormClose
 * stores the layout under the same operator and objectName. Keys and double clicks end in the
 * Click of a button, as mouse clicks do.
 */
#include "foundation/screens/UbaseLista.h"

#include "core/ExcecoesDados.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/screens/ImpressaoGrade.h"
#include "foundation/screens/LayoutGrid.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ControlesEx.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

const QString kClasse = QStringLiteral("TbaseLista.");

} // namespace

TbaseLista::TbaseLista(QWidget *parent) : TFormTela(parent)
{
  auto *layout = new QVBoxLayout(this);
  lgFiltros = new QWidget(this);
  lgFiltros->setObjectName(QStringLiteral("lgFiltros"));
  new QHBoxLayout(lgFiltros);
  lgFiltros->layout()->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lgFiltros);
  cxGrid1 = new QWidget(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  auto *grade = new QVBoxLayout(cxGrid1);
  grade->setContentsMargins(0, 0, 0, 0);
  cxGrid1DBTableView1 = new TDBGridEx(cxGrid1);
  cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
  cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->addWidget(cxGrid1DBTableView1);
  layout->addWidget(cxGrid1, 1);
  lcBotoes = new QWidget(this);
  lcBotoes->setObjectName(QStringLiteral("lcBotoes"));
  auto *botoes = new QHBoxLayout(lcBotoes);
  botoes->setContentsMargins(0, 0, 0, 0);
  botoes->addStretch();
  BtnPrint = new TBotaoTela(QStringLiteral("BtnPrint"), QStringLiteral("Imprimir"), QString(), lcBotoes);
  BtnLocalizar = new TBotaoTela(QStringLiteral("BtnLocalizar"), QStringLiteral("Buscar"), QStringLiteral("Localizar"), lcBotoes);
  BtnAdd = new TBotaoTela(QStringLiteral("BtnAdd"), QStringLiteral("Adicionar"), QString(), lcBotoes);
  BtnDelete = new TBotaoTela(QStringLiteral("BtnDelete"), QStringLiteral("Apagar"), QString(), lcBotoes);
  BtnEdit = new TBotaoTela(QStringLiteral("BtnEdit"), QStringLiteral("Editar"), QString(), lcBotoes);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Sair"), QStringLiteral("Sair da lista"), lcBotoes);
  for (TBotaoTela *b : {BtnPrint, BtnLocalizar, BtnAdd, BtnDelete, BtnEdit, BtnOk}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addWidget(lcBotoes);
  BtnOk->SetOnClick([this] { close(); });
  BtnPrint->SetOnClick([this] { ImprimirGrade(cxGrid1DBTableView1, windowTitle(), this); });
  connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, [this] {
    Proteger([this] {
      if (BtnEdit->Ativo())
        BtnEdit->Click();
    });
  });
}

void TbaseLista::FormCreate()
{
  BtnOk->setVisible(true);
  // Imprimir passes this test even if the descendant does nothing, since the constructor gave it a
  // handler.
  for (TBotaoTela *b : {BtnEdit, BtnDelete, BtnAdd, BtnLocalizar, BtnPrint})
    b->setVisible(b->TemOnClick());
}

void TbaseLista::FormShow()
{
  TDataSet *ds = cxGrid1DBTableView1->DataSet();
  // A grid without a dataset, or with one that is not in memory, stops here: m_tabela is not set
  // and no layout is read.
  if (!ds || !ds->InMemory())
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  m_tabela = ds;
  // Once, when shown; layout errors are shown, never raised.
  TReturnBoolean r;
  RestaurarLayoutGrid(IdOperadorLayout(), objectName(), cxGrid1DBTableView1, r, TConnectionFactory::GetInstance());
  if (r.HasError)
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
}

bool TbaseLista::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  try {
    // Inside a memo even Escape and Delete stay with the editor, so Delete erases text instead of
    // a row.
    if (qobject_cast<TDBMemoEx *>(foco))
      return false;
    TBotaoTela *b = nullptr;
    switch (tecla->key()) {
    case Qt::Key_Escape: b = BtnOk; break;
    case Qt::Key_Insert: b = BtnAdd; break;
    case Qt::Key_Delete: b = BtnDelete; break;
    case Qt::Key_F2: b = BtnEdit; break;
    case Qt::Key_F3: b = BtnLocalizar; break;
    default: return false;
    }
    // An inactive button leaves the key unconsumed: Delete with BtnDelete inactive returns false.
    if (!b->Ativo())
      return false;
    b->Click();
    return true;
  } catch (const std::exception &e) {
    // No return follows, so this method relies on Repassar leaving by an exception.
    Repassar(kClasse + QStringLiteral("FormKeyDown"), e);
  }
}

void TbaseLista::FormClose()
{
  try {
    QSqlDatabase conexao = TConnectionFactory::GetInstance();
    TReturnBoolean r;
    // Opened before the save, so that the update or insert of the layout row falls inside it.
    TTransacao transacao(conexao);
    SalvarLayoutGrid(IdOperadorLayout(), objectName(), cxGrid1DBTableView1, r, conexao);
    if (r.HasError) {
      // Rolled back before the message, so the transaction is not held while the operator reads.
      transacao.rollback();
      Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    } else {
      transacao.commit();
    }
  } catch (const std::exception &e) {
    // The comparison ignores case: a message containing "close" or "Close" is dropped, while any
    // other exception goes on with its original type.
    if (!ExceptionMessage(e).toUpper().contains(QLatin1String("CLOSE")))
      throw;
  }
}
