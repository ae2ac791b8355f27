#include "foundation/screens/UlstAuxiliar.h"

#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"
#include "core/Texto.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UtilControles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString kParametro = QStringLiteral("vzBusca");

// The pattern of a search: the words in any order of separation, LIKE's own characters taken as
// they are typed.
QString EscaparLike(const QString &texto)
{
  QString r;
  for (const QChar c : texto) {
    if (c == u'\\' || c == u'%' || c == u'_')
      r += u'\\';
    r += c;
  }
  return r;
}

// Each literal of the line that holds the mark, and each bare mark, becomes a parameter whose
// value is the literal's text with the mark replaced by the pattern.
QString TrocarMarcas(const QString &linha, const QString &padrao, QList<QPair<QString, QString>> &parametros)
{
  QString r;
  const auto novo = [&](const QString &valor) -> QString {
    const QString nome = kParametro + QString::number(parametros.size() + 1);
    parametros.append({nome, valor});
    return u':' + nome;
  };
  for (int i = 0; i < linha.size();) {
    const QChar c = linha.at(i);
    if (c == u'\'' || c == u'"') {
      // A literal: up to its closing quote (a doubled quote or a backslash escape stays inside).
      int j = i + 1;
      QString conteudo;
      while (j < linha.size()) {
        if (linha.at(j) == u'\\' && j + 1 < linha.size()) {
          conteudo += linha.at(j + 1);
          j += 2;
          continue;
        }
        if (linha.at(j) == c) {
          if (j + 1 < linha.size() && linha.at(j + 1) == c) {
            conteudo += c;
            j += 2;
            continue;
          }
          break;
        }
        conteudo += linha.at(j);
        ++j;
      }
      const QString literal = linha.mid(i, j - i + 1);
      if (conteudo.contains(QLatin1String("%%")))
        r += novo(QString(conteudo).replace(QStringLiteral("%%"), padrao));
      else
        r += literal;
      i = j + 1;
      continue;
    }
    if (c == u'%' && i + 1 < linha.size() && linha.at(i + 1) == u'%') {
      r += novo(padrao);
      i += 2;
      continue;
    }
    r += c;
    ++i;
  }
  return r;
}

class TDelegadoLinha : public QStyledItemDelegate
{
public:
  using Regra = std::function<void(const TDataSet &, int linha, QStyleOptionViewItem &)>;
  TDelegadoLinha(TDBGridEx *grade, Regra regra) : QStyledItemDelegate(grade), m_grade(grade), m_regra(std::move(regra)) {}

  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
  {
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    try {
      if (m_grade->DataSet())
        m_regra(*m_grade->DataSet(), indice.row(), o);
    } catch (...) {
    }
    if (o.backgroundBrush.style() != Qt::NoBrush && !(o.state & QStyle::State_Selected))
      p->fillRect(o.rect, o.backgroundBrush);
    QStyledItemDelegate::paint(p, o, indice);
  }

private:
  TDBGridEx *m_grade;
  Regra m_regra;
};

QVariant ValorNaLinha(const TDataSet &ds, int linha, const QString &campo)
{
  const TField *f = ds.FindField(campo);
  return f ? ds.ValueAt(linha, f->Index()) : QVariant();
}

// Colours stored the old way: an integer 0x00BBGGRR.
QColor CorAntiga(qlonglong cor) { return QColor(int(cor & 0xFF), int((cor >> 8) & 0xFF), int((cor >> 16) & 0xFF)); }

} // namespace

TlstAuxiliar::TlstAuxiliar(QWidget *AOwner, const QSqlDatabase &aConector, bool TelaCheia) : QDialog(AOwner)
{
  Criar(AOwner, aConector, TelaCheia);
}

TlstAuxiliar::TlstAuxiliar(QWidget *AOwner, bool TelaCheia) : QDialog(AOwner)
{
  Criar(AOwner, TConnectionFactory::GetInstance(), TelaCheia);
}

TlstAuxiliar::~TlstAuxiliar() = default;

void TlstAuxiliar::Criar(QWidget *AOwner, const QSqlDatabase &aConector, bool TelaCheia)
{
  fDono = AOwner;
  setObjectName(QStringLiteral("lstAuxiliar"));
  setWindowTitle(QStringLiteral("Lista Auxiliar"));
  resize(768, 426);
  auto *layout = new QVBoxLayout(this);
  zrqAuxiliar = new TDataSet(aConector, this);
  zrqAuxiliar->setObjectName(QStringLiteral("zrqAuxiliar"));
  grdAuxiliarDBTableView1 = new TDBGridEx(this);
  grdAuxiliarDBTableView1->setObjectName(QStringLiteral("grdAuxiliarDBTableView1"));
  grdAuxiliarDBTableView1->SetCorZebrado(QColor(255, 255, 225));
  grdAuxiliarDBTableView1->SetDataSet(zrqAuxiliar);
  layout->addWidget(grdAuxiliarDBTableView1, 1);
  DBMemo = new TDBMemoEx(this);
  DBMemo->setObjectName(QStringLiteral("DBMemo"));
  DBMemo->SetDataSet(zrqAuxiliar);
  DBMemo->setVisible(false);
  layout->addWidget(DBMemo);
  edtConsulta = new TEditEx(this);
  edtConsulta->setObjectName(QStringLiteral("edtConsulta"));
  edtConsulta->setEnabled(false);
  edtConsulta->SetUpperCase(true);
  layout->addWidget(edtConsulta);
  auto *botoes = new QHBoxLayout;
  cbConsulta = new TCheckBoxEx(this);
  cbConsulta->setObjectName(QStringLiteral("cbConsulta"));
  cbConsulta->setText(QStringLiteral("Armazenar Consulta"));
  botoes->addWidget(cbConsulta);
  botoes->addStretch();
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setToolTip(QStringLiteral("Cancelar e Sair"));
  BtnCancel->setAutoDefault(false);
  BtnOk = new QPushButton(QStringLiteral("Ok e Sair"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setToolTip(QStringLiteral("Ok e Sair"));
  BtnOk->setAutoDefault(false);
  botoes->addWidget(BtnCancel);
  botoes->addWidget(BtnOk);
  layout->addLayout(botoes);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(int(1500 * vz::WaitScale()));

  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Timer1, &QTimer::timeout, this, [this] {
    try {
      Pesquisar(false);
    } catch (const std::exception &e) {
      Falhou(QStringLiteral("TlstAuxiliar.Timer1Timer"), e);
    }
  });
  connect(grdAuxiliarDBTableView1, &QAbstractItemView::doubleClicked, this, [this] { BtnOk->click(); });
  connect(grdAuxiliarDBTableView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TlstAuxiliar::ClicarCabecalho);
  connect(cbConsulta, &QCheckBox::clicked, this, [this](bool marcado) {
    try {
      SetConfig(QStringLiteral("Concultas"), sNomeConsulta, marcado, zrqAuxiliar->Connection(), true);
    } catch (const std::exception &e) {
      Falhou(QStringLiteral("TlstAuxiliar.cbConsultaClick"), e);
    }
  });
  qApp->installEventFilter(this);
  if (TelaCheia)
    setWindowState(Qt::WindowMaximized);
}

void TlstAuxiliar::SetEmBranco() { bEmBranco = true; }

void TlstAuxiliar::SetOcultarCampo(const QString &Value) { fOcultar << Value; }

void TlstAuxiliar::SetFiltro(const QString &Value, bool Bloquear)
{
  edtConsulta->setText(Value.toUpper());
  fFixo = Bloquear;
  if (fSQL.isEmpty())
    fSQL = zrqAuxiliar->SQLLines();
  Pesquisar(true);
}

void TlstAuxiliar::Open()
{
  if (fSQL.isEmpty())
    fSQL = zrqAuxiliar->SQLLines();
  Pesquisar(true);
}

void TlstAuxiliar::Pesquisar(bool primeira)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Cursor
  {
    ~Cursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  // Searches run from key presses and timer ticks: the rows stay in memory, the read does not.
  const auto fimLeitura = qScopeGuard([this] { EncerrarLeitura(zrqAuxiliar->Connection()); });
  sFiltro = edtConsulta->text().trimmed();
  QString padrao;
  if (sFiltro.size() > (bEmBranco ? 1 : 0))
    padrao = EscaparLike(sFiltro).replace(u' ', u'%');
  else if (!primeira && bEmBranco)
    // No row holds this text: the list stays empty until two characters are typed.
    padrao = QStringLiteral("\u0001\u0002\u0003");
  padrao = u'%' + padrao + u'%';

  QList<QPair<QString, QString>> parametros;
  QStringList linhas;
  for (const QString &l : std::as_const(fSQL))
    linhas << TrocarMarcas(l, padrao, parametros);
  if (primeira && !linhas.join(u'\n').toUpper().contains(QLatin1String("LIMIT")))
    linhas << QStringLiteral("LIMIT 10");
  const QString campo = zrqAuxiliar->IndexFieldNames();
  zrqAuxiliar->SetSQLLines(linhas);
  for (const auto &[nome, valor] : std::as_const(parametros))
    zrqAuxiliar->SetParam(nome, valor);
  zrqAuxiliar->Open();
  for (const QString &f : std::as_const(fOcultar))
    zrqAuxiliar->FieldByName(f).SetVisible(false);
  for (int i = 0; i < zrqAuxiliar->FieldCount(); ++i) {
    TField &f = zrqAuxiliar->Fields(i);
    if (i < fTamanhoCampo.size()) {
      bool ok = false;
      const int largura = fTamanhoCampo.at(i).toInt(&ok);
      f.SetDisplayWidth(ok ? largura : 10);
    }
    if (f.DisplayWidth() >= 200)
      f.SetDisplayWidth(70);
  }
  if (!campo.isEmpty())
    zrqAuxiliar->SetIndexFieldNames(campo);
  grdAuxiliarDBTableView1->SetDataSet(zrqAuxiliar);
  if (!primeira && fConsulta)
    fConsulta->Texto = sFiltro;
}

void TlstAuxiliar::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  if (QWidget *pai = parentWidget())
    move(pai->window()->geometry().center() - rect().center());
  try {
    fTamanhoCampo.clear();
    if (zrqAuxiliar->Active())
      for (int i = 0; i < zrqAuxiliar->FieldCount(); ++i)
        fTamanhoCampo << QString::number(zrqAuxiliar->Fields(i).DisplayWidth());
    if (fSQL.isEmpty())
      fSQL = zrqAuxiliar->SQLLines();
    QString titulo = RemoverAcentos(windowTitle());
    titulo.replace(u' ', u'_');
    sNomeConsulta = (fDono ? fDono->objectName() : QString()) + u'_' + IdOperadorLogado + u'_' + titulo;
    const bool lembrar =
        GetConfig(QStringLiteral("Concultas"), sNomeConsulta, false, zrqAuxiliar->Connection()).toString() ==
        QLatin1String("True");
    QObject *dono = fDono ? static_cast<QObject *>(fDono) : static_cast<QObject *>(this);
    fConsulta = dono->findChild<TConsulta *>(sNomeConsulta, Qt::FindDirectChildrenOnly);
    if (fConsulta && lembrar) {
      cbConsulta->setChecked(true);
      edtConsulta->setText(fConsulta->Texto);
      if (!fConsulta->Campo.isEmpty())
        zrqAuxiliar->SetIndexFieldNames(fConsulta->Campo);
    } else if (!fConsulta) {
      fConsulta = new TConsulta(dono);
      fConsulta->setObjectName(sNomeConsulta);
    }
    Pesquisar(false);
    SetFocusSeguro(grdAuxiliarDBTableView1);
    if (lembrar && fConsulta && fConsulta->Posicao > 0) {
      try {
        zrqAuxiliar->SetRecNo(fConsulta->Posicao);
      } catch (const std::exception &) {
      }
    }
  } catch (const std::exception &ex) {
    Falhou(QStringLiteral("TlstAuxiliar.FormShow"), ex);
  }
}

void TlstAuxiliar::done(int r)
{
  // A search still waiting would change the list under the operator's choice.
  if (Timer1->isActive())
    return;
  if (r != QDialog::Rejected) {
    if (!zrqAuxiliar->Active() || zrqAuxiliar->IsEmpty())
      return;
    // The row chosen is the row the grid shows as chosen: with none highlighted nothing is chosen,
    // and the query's current row follows the grid's.
    const QModelIndex atual = grdAuxiliarDBTableView1->currentIndex();
    if (!atual.isValid() || !grdAuxiliarDBTableView1->selectionModel()->isRowSelected(atual.row(), QModelIndex()))
      return;
    if (zrqAuxiliar->RecNo() != atual.row() + 1)
      zrqAuxiliar->SetRecNo(atual.row() + 1);
  }
  if (fConsulta) {
    fConsulta->Posicao = zrqAuxiliar->RecNo();
    if (!cbConsulta->isChecked()) {
      delete fConsulta;
      fConsulta = nullptr;
    }
  }
  QDialog::done(r);
}

bool TlstAuxiliar::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() != QEvent::KeyPress)
    return QDialog::eventFilter(objeto, evento);
  auto *w = qobject_cast<QWidget *>(objeto);
  if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
    return QDialog::eventFilter(objeto, evento);
  auto *tecla = static_cast<QKeyEvent *>(evento);
  QWidget *foco = QApplication::focusWidget();
  if (!foco || !isAncestorOf(foco))
    foco = w;
  try {
    // The form's own keys first (not inside a memo).
    if (!qobject_cast<TDBMemoEx *>(foco)) {
      if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        if (edtConsulta->text().trimmed() != sFiltro) {
          Timer1->stop();
          Pesquisar(false);
        } else {
          BtnOk->click();
        }
        return true;
      }
      if (tecla->key() == Qt::Key_Escape) {
        BtnCancel->click();
        return true;
      }
    }
    if (foco == grdAuxiliarDBTableView1 && objeto == grdAuxiliarDBTableView1) {
      TeclaNaGrade(tecla);
      return tecla->isAccepted();
    }
  } catch (const std::exception &e) {
    Falhou(QStringLiteral("TlstAuxiliar.FormKeyDown"), e);
    return true;
  }
  return false;
}

void TlstAuxiliar::TeclaNaGrade(QKeyEvent *tecla)
{
  tecla->ignore();
  switch (tecla->key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return;
  case Qt::Key_End:
    if (zrqAuxiliar->Active())
      zrqAuxiliar->Last();
    tecla->accept();
    return;
  case Qt::Key_Left:
  case Qt::Key_Right: {
    QScrollBar *barra = grdAuxiliarDBTableView1->horizontalScrollBar();
    barra->setValue(barra->value() + (tecla->key() == Qt::Key_Left ? -barra->singleStep() : barra->singleStep()));
    tecla->accept();
    return;
  }
  default:
    break;
  }
  if (fFixo)
    return;
  const QString texto = tecla->text();
  if (tecla->key() != Qt::Key_Backspace && (texto.isEmpty() || !texto.at(0).isPrint()))
    return;
  Timer1->stop();
  QString atual = edtConsulta->text();
  if (tecla->key() == Qt::Key_Backspace)
    atual.chop(1);
  else
    atual += texto.toUpper();
  edtConsulta->setText(atual);
  Timer1->start();
  tecla->accept();
}

void TlstAuxiliar::ClicarCabecalho(int coluna)
{
  if (!zrqAuxiliar->Active() || coluna < 0 || coluna >= zrqAuxiliar->FieldCount())
    return;
  const QString nome = zrqAuxiliar->Fields(coluna).FieldName();
  // Ascending first; descending when it is already the ascending order.
  zrqAuxiliar->SetIndexFieldNames(zrqAuxiliar->IndexFieldNames() == nome ? nome + QStringLiteral(":D") : nome);
  if (fConsulta)
    fConsulta->Campo = zrqAuxiliar->IndexFieldNames();
}

void TlstAuxiliar::Falhou(const QString &rotina, const std::exception &e)
{
  const QString msg = rotina + QChar(13) + ExceptionMessage(e);
  try {
    GravarLogErro(msg);
  } catch (...) {
  }
  MensagemDoLog(msg, windowTitle(), MB_ICONERROR);
}

QStyledItemDelegate *TlstAuxiliar::ListaClassificacao(TDBGridEx *grade)
{
  return new TDelegadoLinha(grade, [](const TDataSet &ds, int linha, QStyleOptionViewItem &o) {
    const QVariant id = ValorNaLinha(ds, linha, QStringLiteral("idClassificacao"));
    const QVariant letra = ValorNaLinha(ds, linha, QStringLiteral("corLetra"));
    const QVariant realce = ValorNaLinha(ds, linha, QStringLiteral("corRealce"));
    if (id.isNull() || letra.isNull() || realce.isNull())
      return;
    bool ok1 = false, ok2 = false;
    id.toString().toLongLong(&ok1);
    const qlonglong cor = letra.toString().toLongLong(&ok2);
    if (!ok1 || !ok2)
      return;
    o.palette.setColor(QPalette::Text, CorAntiga(cor));
    o.backgroundBrush = QBrush(CorAntiga(realce.toLongLong()));
  });
}

QStyledItemDelegate *TlstAuxiliar::ListaEstoqueZero(TDBGridEx *grade)
{
  return new TDelegadoLinha(grade, [](const TDataSet &ds, int linha, QStyleOptionViewItem &o) {
    const QVariant estoque = ValorNaLinha(ds, linha, QStringLiteral("Estoque"));
    if (!estoque.isNull() && estoque.toDouble() <= 0)
      o.palette.setColor(QPalette::Text, Qt::red);
  });
}
