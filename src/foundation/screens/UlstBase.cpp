#include "foundation/screens/UlstBase.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "foundation/screens/ImpressaoGrade.h"
#include "foundation/screens/LayoutGrid.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/UtilControles.h"

#include <QKeyEvent>

namespace {

const QString kClasseLst = QStringLiteral("TlstBase.");

} // namespace

TlstBase::TlstBase(QWidget *parent) : TFormTela(parent)
{
  auto *layout = new QVBoxLayout(this);
  pnlFiltros = new QWidget(this);
  pnlFiltros->setObjectName(QStringLiteral("lgFiltros"));
  new QHBoxLayout(pnlFiltros);
  pnlFiltros->layout()->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlFiltros);

  cxGrid1 = new QWidget(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  auto *grade = new QVBoxLayout(cxGrid1);
  grade->setContentsMargins(0, 0, 0, 0);
  cxGrid1DBTableView1 = new TDBGridEx(cxGrid1);
  cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
  // Light-yellow info colour, whole rows, nothing edited in the grid.
  cxGrid1DBTableView1->SetCorZebrado(QColor(255, 255, 225));
  cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->addWidget(cxGrid1DBTableView1);
  layout->addWidget(cxGrid1, 1);

  lcBotoes = new QWidget(this);
  lcBotoes->setObjectName(QStringLiteral("lcBotoes"));
  auto *botoes = new QHBoxLayout(lcBotoes);
  botoes->setContentsMargins(0, 0, 0, 0);
  botoes->addStretch();
  BtnPrint = new TBotaoTela(QStringLiteral("BtnPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), lcBotoes);
  BtnLocalizar = new TBotaoTela(QStringLiteral("BtnLocalizar"), QStringLiteral("Buscar"), QStringLiteral("Localizar"), lcBotoes);
  BtnAdd = new TBotaoTela(QStringLiteral("BtnAdd"), QStringLiteral("Adicionar"), QStringLiteral("Adicionar um Registro"), lcBotoes);
  BtnDelete = new TBotaoTela(QStringLiteral("BtnDelete"), QStringLiteral("Apagar"), QStringLiteral("Apagar um Registro"), lcBotoes);
  BtnEdit = new TBotaoTela(QStringLiteral("BtnEdit"), QStringLiteral("Editar"), QStringLiteral("Editar um Registro"), lcBotoes);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Sair"), QStringLiteral("Sair da lista"), lcBotoes);
  for (TBotaoTela *b : {BtnPrint, BtnLocalizar, BtnAdd, BtnDelete, BtnEdit, BtnOk}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addWidget(lcBotoes);

  BtnPrint->SetOnClick([this] { BtnPrintClick(); });
  BtnAdd->SetOnClick([this] { BtnAddClick(); });
  BtnDelete->SetOnClick([this] { BtnDeleteClick(); });
  BtnEdit->SetOnClick([this] { BtnEditClick(); });
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, [this] {
    Proteger([this] {
      try {
        BtnEditClick();
      } catch (const std::exception &e) {
        Repassar(kClasseLst + QStringLiteral("cxGrid1DBTableView1DblClick"), e);
      }
    });
  });
}

void TlstBase::FormCreate()
{
  try {
    if (!FDQMestre)
      FDQMestre = cxGrid1DBTableView1->DataSet();
    BtnPrint->setVisible(BtnPrint->TemOnClick());
    BtnLocalizar->setVisible(BtnLocalizar->TemOnClick());
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Falta o dataSource no DBGrid") + QChar(13) + ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
}

void TlstBase::FormShow()
{
  try {
    // The operator's arrangement, once: restoring it again at every paint would undo the columns
    // the operator moves while the list is open.
    TReturnBoolean r;
    RestaurarLayoutGrid(IdOperadorLayout(), objectName(), cxGrid1DBTableView1, r,
                        FDQMestre ? FDQMestre->Connection() : TConnectionFactory::GetInstance());
    if (r.HasError)
      Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    SetFocusSeguro(cxGrid1DBTableView1);
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("FormShow"), e);
  }
}

void TlstBase::ChamaFicha()
{
  try {
    if (Ficha.Definida() && MDI())
      MDI()->CriaForm(Ficha.Nome, Ficha.Fabrica);
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("ChamaFicha"), e);
  }
}

void TlstBase::BtnAddClick()
{
  try {
    if (!BtnAdd->Ativo()) {
      Mensagem(QStringLiteral("Não é possivel inserir registros"), QStringLiteral("Erro"), MB_ICONERROR);
      return;
    }
    if (FDQMestre) {
      if (!FDQMestre->Active())
        FDQMestre->Open();
      FDQMestre->Append();
    }
    ChamaFicha();
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("BtnAddClick"), e);
  }
}

void TlstBase::BtnEditClick()
{
  try {
    if (!BtnEdit->Ativo()) {
      Mensagem(QStringLiteral("Não é possivel editar registros"), QStringLiteral("Erro"), MB_ICONERROR);
      return;
    }
    if (!FDQMestre || !FDQMestre->Active() || FDQMestre->IsEmpty()) {
      Mensagem(QStringLiteral("Não existe registro para exibir."), QStringLiteral("Erro"), MB_ICONERROR);
      return;
    }
    FDQMestre->Edit();
    ChamaFicha();
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("BtnEditClick"), e);
  }
}

void TlstBase::BtnDeleteClick()
{
  try {
    if (!BtnDelete->Ativo()) {
      Mensagem(QStringLiteral("Não é possivel Apagar registros"), QStringLiteral("Erro"), MB_ICONERROR);
      return;
    }
    if (!FDQMestre)
      return;
    ApagarRegistro(*FDQMestre);
    // The delete commits in its own unit; what else it left on the session goes with it.
    TTransacao transacao(FDQMestre->Connection());
    transacao.commit();
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("BtnDeleteClick"), e);
  }
}

void TlstBase::BtnPrintClick()
{
  try {
    ImprimirGrade(cxGrid1DBTableView1, windowTitle(), this);
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("BtnPrintClick"), e);
  }
}

void TlstBase::BtnOkClick()
{
  try {
    close();
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("BtnOkClick"), e);
  }
}

bool TlstBase::BuscarRegistro(const QStringList &sql, const QVariantMap &parametros)
{
  if (!FDQMestre || FDQMestre->FieldCount() == 0)
    return false;
  TlstAuxiliar lista(this, FDQMestre->Connection(), true);
  lista.setWindowTitle(QStringLiteral("Busca"));
  lista.zrqAuxiliar->SetSQLLines(sql);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  lista.Open();
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return false;
  const QString chave = lista.zrqAuxiliar->Fields(0).AsString();
  const bool achou = FDQMestre->Locate(FDQMestre->Fields(0).FieldName(), chave, TLocateOption::loCaseInsensitive);
  SetFocusSeguro(cxGrid1DBTableView1);
  return achou;
}

bool TlstBase::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  try {
    if (qobject_cast<TDBMemoEx *>(foco))
      return false;
    QString nome;
    switch (tecla->key()) {
    case Qt::Key_Escape: nome = QStringLiteral("BtnOk"); break;
    case Qt::Key_Insert: nome = QStringLiteral("BtnAdd"); break;
    case Qt::Key_Delete:
      if (!FocoNaGradeDeDados(foco))
        return false;
      nome = QStringLiteral("BtnDelete");
      break;
    case Qt::Key_F2: nome = QStringLiteral("BtnEdit"); break;
    case Qt::Key_F3: nome = QStringLiteral("BtnLocalizar"); break;
    default: return false;
    }
    if (TBotaoTela *b = Botao(nome))
      b->Executar();
    return true;
  } catch (const std::exception &e) {
    Repassar(kClasseLst + QStringLiteral("FormKeyDown"), e);
  }
}

void TlstBase::FormClose()
{
  try {
    TReturnBoolean r;
    QSqlDatabase conexao = FDQMestre ? FDQMestre->Connection() : TConnectionFactory::GetInstance();
    TTransacao transacao(conexao);
    SalvarLayoutGrid(IdOperadorLayout(), objectName(), cxGrid1DBTableView1, r, conexao);
    if (r.HasError) {
      transacao.rollback();
      Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    } else {
      transacao.commit();
    }
    if (FDQMestre)
      SQLLimparFiltros(*FDQMestre);
  } catch (const std::exception &e) {
    // Datasets already closed complain on the way out; nothing is lost by that.
    if (!ExceptionMessage(e).toUpper().contains(QLatin1String("CLOSE")))
      throw;
  }
}

void TlstBase::DefinirColunas(const QList<TDBGridEx::TColuna> &colunas)
{
  cxGrid1DBTableView1->DefinirColunas(colunas);
}
