#include "reports/screens/UbaseFrmCubo.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/blo/CdRelatorios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/report/RelatorioGrade.h"
#include "platform/report/Visualizador.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/MDI.h"
#include "platform/ui/UiAux.h"
#include "reports/ExportacaoCubo.h"
#include "reports/screens/UrptFiltrado.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTagSumario = 99;
// Yes, No and Cancel, Cancel the default button: the message box's styles 3 and 0x200.
constexpr int kSimNaoCancelar = 3;
constexpr int kTerceiroBotao = 0x200;
constexpr int kTagContar = 100;

struct TItemSumario
{
  QString Texto;
  TSumarioCubo Tipo;
};

const QList<TItemSumario> &ItensSumario()
{
  static const QList<TItemSumario> itens{{u"Contar"_s, TSumarioCubo::Contar},
                                         {u"Somar"_s, TSumarioCubo::Somar},
                                         {u"Mínimo"_s, TSumarioCubo::Minimo},
                                         {u"Máximo"_s, TSumarioCubo::Maximo},
                                         {u"Media"_s, TSumarioCubo::Media}};
  return itens;
}

const QList<std::pair<TAreaCubo, QString>> &LegendasAreas()
{
  static const QList<std::pair<TAreaCubo, QString>> l{{TAreaCubo::Filtro, u"Filtros"_s},
                                                      {TAreaCubo::Coluna, u"Colunas"_s},
                                                      {TAreaCubo::Linha, u"Linhas"_s},
                                                      {TAreaCubo::Dados, u"Dados"_s}};
  return l;
}

// The SQL with comments blanked and quoted texts emptied, so that only its words remain.
QString SemComentariosNemTextos(const QString &sql)
{
  QString r;
  r.reserve(sql.size());
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    const QChar p = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if (c == u'-' && p == u'-') {
      while (i < sql.size() && sql[i] != u'\n')
        ++i;
      r += u' ';
    } else if (c == u'#') {
      while (i < sql.size() && sql[i] != u'\n')
        ++i;
      r += u' ';
    } else if (c == u'/' && p == u'*') {
      i += 2;
      while (i + 1 < sql.size() && !(sql[i] == u'*' && sql[i + 1] == u'/'))
        ++i;
      ++i;
      r += u' ';
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      const QChar fim = c;
      ++i;
      while (i < sql.size()) {
        if (sql[i] == u'\\' && fim != u'`') {
          i += 2;
          continue;
        }
        if (sql[i] == fim) {
          if (i + 1 < sql.size() && sql[i + 1] == fim) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      r += fim == u'`' ? u"x"_s : u"''"_s;
    } else {
      r += c;
    }
  }
  return r;
}

} // namespace

bool ConsultaCuboAceita(const QString &sql, QString *motivo)
{
  QString limpo = SemComentariosNemTextos(sql).trimmed();
  while (limpo.endsWith(u';'))
    limpo = limpo.chopped(1).trimmed();
  auto recusar = [motivo](const QString &m) {
    if (motivo)
      *motivo = m;
    return false;
  };
  if (limpo.contains(u';'))
    return recusar(u"O SQL do cubo deve ter um único comando."_s);
  static const QRegularExpression inicio(u"^\\(*\\s*SELECT\\b"_s, QRegularExpression::CaseInsensitiveOption);
  if (!inicio.match(limpo).hasMatch())
    return recusar(u"O SQL do cubo deve ser uma consulta (SELECT)."_s);
  static const QRegularExpression arquivo(u"\\b(OUTFILE|DUMPFILE)\\b"_s, QRegularExpression::CaseInsensitiveOption);
  if (arquivo.match(limpo).hasMatch())
    return recusar(u"O SQL do cubo não pode gravar arquivos."_s);
  return true;
}

TFiltrosCubo::TFiltrosCubo()
{
  const QDate hoje = vz::Today();
  fInicio = QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0));
  fFim = QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(0, 0));
}

QString TFiltrosCubo::ToJSON() const
{
  const QJsonObject o{{u"fInicio"_s, fInicio.toUTC().toString(Qt::ISODateWithMs)},
                      {u"fFim"_s, fFim.toUTC().toString(Qt::ISODateWithMs)},
                      {u"fIdRegional"_s, fIdRegional},
                      {u"fRegional"_s, fRegional},
                      {u"fIdLoja"_s, fIdLoja},
                      {u"fLoja"_s, fLoja}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// ---- field areas

const QString TAreaCuboLista::TipoMime = u"application/x-vz-campo-cubo"_s;

TAreaCuboLista::TAreaCuboLista(TAreaCubo area, QWidget *pai) : QListWidget(pai), m_area(area)
{
  setObjectName(u"area"_s + TCuboPivo::NomeArea(area));
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setSpacing(2);
  setMaximumHeight(52);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  viewport()->setAcceptDrops(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    if (QListWidgetItem *i = itemAt(p))
      emit MenuPedido(i->data(Qt::UserRole).toString(), viewport()->mapToGlobal(p));
  });
}

QStringList TAreaCuboLista::mimeTypes() const { return {TipoMime}; }

QMimeData *TAreaCuboLista::mimeData(const QList<QListWidgetItem *> &itens) const
{
  auto *m = new QMimeData;
  if (!itens.isEmpty())
    m->setData(TipoMime, itens.first()->data(Qt::UserRole).toString().toUtf8());
  return m;
}

void TAreaCuboLista::dragEnterEvent(QDragEnterEvent *e)
{
  if (e->mimeData()->hasFormat(TipoMime))
    e->acceptProposedAction();
  else
    e->ignore();
}

void TAreaCuboLista::dragMoveEvent(QDragMoveEvent *e)
{
  if (e->mimeData()->hasFormat(TipoMime))
    e->acceptProposedAction();
  else
    e->ignore();
}

void TAreaCuboLista::dropEvent(QDropEvent *e)
{
  if (!e->mimeData()->hasFormat(TipoMime)) {
    e->ignore();
    return;
  }
  const QString nome = QString::fromUtf8(e->mimeData()->data(TipoMime));
  const QListWidgetItem *alvo = itemAt(e->position().toPoint());
  int posicao = alvo ? row(alvo) : -1;
  // The areas are rebuilt from the pivot; the list's own move is not wanted.
  e->setDropAction(Qt::CopyAction);
  e->accept();
  emit CampoSolto(nome, m_area, posicao);
}

// ---- SQL editor

TfrmCuboSql::TfrmCuboSql(QWidget *pai) : QDialog(pai)
{
  setObjectName(u"frmCuboSql"_s);
  setWindowTitle(u"SQL do Cubo"_s);
  auto *v = new QVBoxLayout(this);
  auto *grupo = new QGroupBox(u"SQL"_s, this);
  auto *g = new QVBoxLayout(grupo);
  memoSql = new QPlainTextEdit(grupo);
  memoSql->setObjectName(u"memoSql"_s);
  QFont f(u"Courier New"_s, 10);
  f.setStyleHint(QFont::Monospace);
  memoSql->setFont(f);
  g->addWidget(memoSql);
  v->addWidget(grupo);
  auto *h = new QHBoxLayout;
  h->addStretch();
  btnSalvar = new QPushButton(u"Salvar"_s, this);
  btnSalvar->setObjectName(u"btnSalvar"_s);
  btnSalvar->setToolTip(u"Salvar e Sair"_s);
  btnCancelar = new QPushButton(u"Cancelar"_s, this);
  btnCancelar->setObjectName(u"btnCancelar"_s);
  btnCancelar->setToolTip(u"Cancelar e Sair"_s);
  h->addWidget(btnSalvar);
  h->addWidget(btnCancelar);
  v->addLayout(h);
  connect(btnSalvar, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, 420);
}

// ---- the screen

TbaseFrmCubo::TbaseFrmCubo(QWidget *pai, const QSqlDatabase &conexao)
    : QWidget(pai),
      m_conexao(conexao.isValid() ? conexao : TrptFiltrado::ConexaoRelatorios())
{
  setObjectName(u"baseFrmCubo"_s);
  setWindowTitle(u"Cubo de Decisão"_s);
  pivotGrid = new TCuboPivo(this);
  pivotGrid->setObjectName(u"pivotGrid"_s);

  auto *v = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  topo->addWidget(new QLabel(u"Relatórios"_s, this));
  cbRelatorios = new TComboBoxEx2(this);
  cbRelatorios->setObjectName(u"cbRelatorios"_s);
  cbRelatorios->setMinimumWidth(220);
  topo->addWidget(cbRelatorios);
  auto botao = [this](const QString &nome, const QString &texto, QWidget *dono) {
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(nome);
    return b;
  };
  btnFiltrar = botao(u"btnFiltrar"_s, u"Filtrar"_s, this);
  liEditarSql = new QWidget(this);
  liEditarSql->setObjectName(u"liEditarSql"_s);
  auto *li = new QHBoxLayout(liEditarSql);
  li->setContentsMargins(0, 0, 0, 0);
  btnSql = botao(u"btnSql"_s, u"Editar SQL"_s, liEditarSql);
  li->addWidget(btnSql);
  btnNovo = botao(u"btnNovo"_s, u"Novo"_s, this);
  btnSalvar = botao(u"btnSalvar"_s, u"Salvar"_s, this);
  btnApagar = botao(u"btnApagar"_s, u"Apagar"_s, this);
  topo->addWidget(btnFiltrar);
  topo->addWidget(liEditarSql);
  topo->addWidget(btnNovo);
  topo->addWidget(btnSalvar);
  topo->addWidget(btnApagar);
  topo->addStretch();
  v->addLayout(topo);

  lcFiltros = new QGroupBox(this);
  lcFiltros->setObjectName(u"lcFiltros"_s);
  lgFiltros = new QHBoxLayout(lcFiltros);
  lcFiltros->setVisible(false);
  v->addWidget(lcFiltros);

  auto *grupoAreas = new QGridLayout;
  int k = 0;
  for (const auto &[area, legenda] : LegendasAreas()) {
    auto *a = new TAreaCuboLista(area, this);
    areas[int(area)] = a;
    grupoAreas->addWidget(new QLabel(legenda, this), k / 2, (k % 2) * 2);
    grupoAreas->addWidget(a, k / 2, (k % 2) * 2 + 1);
    connect(a, &TAreaCuboLista::CampoSolto, this, [this](const QString &n, TAreaCubo ar, int p) { SoltarCampo(n, ar, p); });
    connect(a, &TAreaCuboLista::MenuPedido, this, [this](const QString &n, const QPoint &g) {
      std::unique_ptr<QMenu> m(MenuCampo(n, this));
      m->exec(g);
    });
    ++k;
  }
  v->addLayout(grupoAreas);

  grade = new QTableView(this);
  grade->setObjectName(u"grade"_s);
  grade->setModel(pivotGrid);
  grade->verticalHeader()->setVisible(false);
  grade->setAlternatingRowColors(true);
  v->addWidget(grade, 1);
  connect(grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
    const int campo = pivotGrid->CampoDaColuna(coluna);
    if (campo >= 0)
      pivotGrid->SetLargura(pivotGrid->Campos()[campo].Nome, largura);
  });
  connect(pivotGrid, &QAbstractItemModel::modelReset, this, [this] { AplicarLarguras(); });
  connect(pivotGrid, &TCuboPivo::CamposAlterados, this, [this] { MostrarAreas(); });

  auto *base = new QHBoxLayout;
  base->addStretch();
  btnExportar = botao(u"btnExportar"_s, u"Exportar"_s, this);
  btnPrint = botao(u"btnPrint"_s, u"Imprimir"_s, this);
  btnSair = botao(u"btnSair"_s, u"Sair"_s, this);
  base->addWidget(btnExportar);
  base->addWidget(btnPrint);
  base->addWidget(btnSair);
  v->addLayout(base);

  Ligar(btnFiltrar, u"TbaseFrmCubo.btnFiltrarClick"_s, [this] { Filtrar(); });
  Ligar(btnSql, u"TbaseFrmCubo.btnSqlClick"_s, [this] { EditarSql(); });
  Ligar(btnNovo, u"TbaseFrmCubo.btnNovoClick"_s, [this] { Novo(); });
  Ligar(btnSalvar, u"TbaseFrmCubo.btnSalvarClick"_s, [this] { Salvar(); });
  Ligar(btnApagar, u"TbaseFrmCubo.btnApagarClick"_s, [this] { Apagar(); });
  Ligar(btnExportar, u"TbaseFrmCubo.btnExportarClick"_s, [this] { Exportar(); });
  Ligar(btnPrint, u"TbaseFrmCubo.btnPrintClick"_s, [this] { Imprimir(); });
  connect(btnSair, &QPushButton::clicked, this, [this] { close(); });
  connect(cbRelatorios, &TComboBoxEx2::Change, this, [this] { CarregarRelatorio(); });
}

TbaseFrmCubo::~TbaseFrmCubo()
{
  if (m_conexaoCubo.isValid())
    FecharConexao(m_conexaoCubo);
}

void TbaseFrmCubo::Ligar(QPushButton *botao, const QString &rotina, std::function<void()> acao)
{
  connect(botao, &QPushButton::clicked, this, [this, rotina, acao] {
    try {
      acao();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, rotina, e);
    }
  });
}

void TbaseFrmCubo::FormCreate()
{
  SetAtivarEdicaoSql(true);
  sName = objectName();
  fLista.clear();
  ListarRelatorios();
  fSqlBase = m_sql.split(u'\n');
  liEditarSql->setVisible(fAtivarEdicaoSql);
}

void TbaseFrmCubo::showEvent(QShowEvent *e)
{
  QWidget::showEvent(e);
  if (!m_maximizada && MDI()) {
    m_maximizada = true;
    MaximizarAoAtivar(this);
  }
}

void TbaseFrmCubo::ListarRelatorios()
{
  TCdRelatoriosBlo blo(m_conexao);
  blo.SetObjectsOwnInList(false);
  auto r = blo.SelectBy(u"cubo"_s, sName);
  if (r.HasError || !r.Value) {
    Mensagem(r.Mensage, Caption(), MB_ICONERROR);
    cbRelatorios->SetItems({});
    return;
  }
  QStringList nomes;
  for (qsizetype i = 0; i < r.Value->Count(); ++i) {
    fLista.emplace_back(r.Value->Items(i));
    nomes << fLista.back()->Nome.Value();
  }
  cbRelatorios->SetItems(nomes);
}

QSqlDatabase &TbaseFrmCubo::ConexaoCubo()
{
  if (!m_conexaoCubo.isValid() || !m_conexaoCubo.isOpen())
    m_conexaoCubo = AbrirConexao(ParametrosDe(m_conexao));
  return m_conexaoCubo;
}

void TbaseFrmCubo::ExecutarCubo(const QString &sql, const QVariantList &valores)
{
  QString motivo;
  if (!ConsultaCuboAceita(sql, &motivo))
    throw EDatabaseError(motivo);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grade->setEnabled(false);
  // The rows are replaced only once the new ones are read: a failed query leaves the grid as it was.
  pivotGrid->BeginUpdate();
  QString erro;
  try {
    QSqlDatabase &c = ConexaoCubo();
    QSqlQuery q(c);
    if (!q.exec(u"START TRANSACTION READ ONLY"_s)) {
      // A connection the server dropped is opened again once.
      Reconectar(c);
      if (!q.exec(u"START TRANSACTION READ ONLY"_s))
        throw EDatabaseError(q.lastError().text());
    }
    QSqlQuery consulta(c);
    consulta.setForwardOnly(true);
    consulta.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok = consulta.prepare(sql);
    for (const QVariant &v : valores)
      consulta.addBindValue(v);
    ok = ok && consulta.exec();
    if (!ok)
      erro = consulta.lastError().databaseText().isEmpty() ? consulta.lastError().text() : consulta.lastError().databaseText();
    else {
      pivotGrid->CarregarLinhas(consulta);
      m_aberto = true;
    }
    consulta.finish();
    QSqlQuery fim(c);
    fim.exec(u"ROLLBACK"_s);
  } catch (const std::exception &e) {
    erro = ExceptionMessage(e);
  }
  pivotGrid->EndUpdate();
  grade->setEnabled(true);
  QApplication::restoreOverrideCursor();
  if (!erro.isEmpty())
    throw EDatabaseError(erro);
}

void TbaseFrmCubo::AbrirCubo() { ExecutarCubo(m_sql); }

void TbaseFrmCubo::CriarCampos()
{
  pivotGrid->BeginUpdate();
  pivotGrid->LimparCampos();
  for (const QString &n : pivotGrid->NomesFonte())
    AdicionarCampo(n, n);
  pivotGrid->EndUpdate();
}

void TbaseFrmCubo::AdicionarCampo(const QString &nome, const QString &caption) { pivotGrid->AdicionarCampo(nome, caption); }

void TbaseFrmCubo::CarregarRelatorio()
{
  try {
    const int i = cbRelatorios->ItemIndex();
    if (i < 0 || i >= int(fLista.size()))
      return;
    TCdRelatoriosDto &rel = *fLista[size_t(i)];
    if (fAtivarEdicaoSql) {
      if (!rel.SQL.Value().trimmed().isEmpty())
        m_sql = rel.SQL.Value();
      else
        SetSqlCubo(fSqlBase);
    }
    AbrirCubo();
    CriarCampos();
    pivotGrid->RestaurarLayout(rel.Config.Value());
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), Caption(), MB_ICONERROR);
  }
}

void TbaseFrmCubo::Filtrar()
{
  AbrirCubo();
  btnFiltrar->setEnabled(false);
}

void TbaseFrmCubo::EditarSql()
{
  if (!fAtivarEdicaoSql || liEditarSql->isHidden())
    return;
  std::unique_ptr<TfrmCuboSql> dlg(new TfrmCuboSql(this));
  dlg->memoSql->setPlainText(m_sql);
  if (dlg->exec() != QDialog::Accepted)
    return;
  const QString novo = dlg->memoSql->toPlainText();
  QString motivo;
  // Refused before it replaces anything: the query keeps its last accepted text.
  if (!ConsultaCuboAceita(novo, &motivo)) {
    Mensagem(motivo, Caption(), MB_ICONWARNING);
    return;
  }
  m_sql = novo;
  AbrirCubo();
  CriarCampos();
}

void TbaseFrmCubo::Novo()
{
  QString nome;
  if (!Dialogos().InputTexto(Caption(), u"Informe o nome do novo relatório"_s, nome))
    nome.clear();
  nome = QLocale().toUpper(nome.trimmed());
  if (nome.isEmpty()) {
    Mensagem(u"o nome do arquino não é válido"_s, Caption(), MB_ICONINFORMATION);
    return;
  }
  auto rel = std::make_unique<TCdRelatoriosDto>();
  rel->Cubo.SetValue(sName);
  rel->Nome.SetValue(nome);
  fLista.push_back(std::move(rel));
  QStringList itens;
  for (const auto &r : fLista)
    itens << r->Nome.Value();
  cbRelatorios->SetItems(itens);
  cbRelatorios->SetItemIndex(int(fLista.size()) - 1);
  CarregarRelatorio();
}

void TbaseFrmCubo::Salvar()
{
  const int i = cbRelatorios->ItemIndex();
  if (i < 0 || i >= int(fLista.size()))
    return;
  if (Mensagem(u"Deseja salvar o relatório "_s + cbRelatorios->currentText() + u'?', Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TCdRelatoriosDto &rel = *fLista[size_t(i)];
  const QString layout = pivotGrid->Layout();
  rel.Filtros.SetValue(fFiltros.ToJSON());
  rel.Config.SetValue(layout);
  if (fAtivarEdicaoSql)
    rel.SQL.SetValue(m_sql);
  for (;;) {
    std::shared_ptr<TCdRelatoriosDto> outro;
    {
      TCdRelatoriosBlo blo(m_conexao);
      blo.SetDto(&rel);
      TTransacao t(m_conexao);
      // The row is looked at and written in one unit: locked from the look to the commit.
      if (rel.State() == TState::Ready || rel.State() == TState::Update) {
        const auto atual = blo.SelecionarParaGravar();
        if (atual.HasError) {
          blo.SetDto(nullptr);
          Mensagem(atual.Mensage, Caption(), MB_ICONERROR);
          return;
        }
        if (atual.Value && TCdRelatoriosBlo::AlteradoDesde(rel, *atual.Value))
          outro = atual.Value;
      }
      if (!outro) {
        const auto r = blo.Post();
        blo.SetDto(nullptr);
        if (r.HasError) {
          // The guard rolls back as it leaves.
          Mensagem(r.Mensage, Caption(), MB_ICONERROR);
          return;
        }
        t.commit();
        return;
      }
      blo.SetDto(nullptr);
      // The guard rolls back here: no lock is held while the operator answers.
    }
    const int resposta = Mensagem(u"O relatório "_s + rel.Nome.Value() +
                                      u" foi alterado em outra estação depois que foi aberto nesta."_s + u'\r' +
                                      u"Sim: grava o desta estação sobre o da outra."_s + u'\r' +
                                      u"Não: descarta as alterações desta estação e carrega o da outra."_s + u'\r' +
                                      u"Cancelar: não grava agora."_s,
                                  Caption(), kSimNaoCancelar | MB_ICONQUESTION | kTerceiroBotao);
    if (resposta == IDYES) {
      // Looked at again before writing: a third save in the meantime is asked about too.
      TCdRelatoriosBlo::TomarComoLido(rel, *outro);
      continue;
    }
    if (resposta == IDNO) {
      TCdRelatoriosBlo::Adotar(rel, *outro);
      CarregarRelatorio();
    }
    return;
  }
}

void TbaseFrmCubo::Apagar()
{
  const int i = cbRelatorios->ItemIndex();
  if (i < 0 || i >= int(fLista.size()))
    return;
  if (Mensagem(u"Deseja apagar o relatório "_s + cbRelatorios->currentText() + u'?', Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TCdRelatoriosDto &rel = *fLista[size_t(i)];
  if (rel.State() == TState::Excluded)
    return;
  // A report never saved has no row to delete; it is marked deleted all the same.
  if (rel.State() == TState::New || rel.State() == TState::Insert) {
    rel.SetState(TState::Excluded);
    return;
  }
  TCdRelatoriosBlo blo(m_conexao);
  blo.SetDto(&rel);
  TTransacao t(m_conexao);
  const TState antes = rel.State();
  const auto r = blo.Delete();
  blo.SetDto(nullptr);
  if (r.HasError) {
    rel.SetState(antes);
    Mensagem(r.Mensage, Caption(), MB_ICONERROR);
    return;
  }
  try {
    t.commit();
  } catch (...) {
    rel.SetState(antes);
    throw;
  }
}

void TbaseFrmCubo::Exportar()
{
  int tipo = 0;
  const QString escolhido = Dialogos().SalvarArquivoComTipo(Caption(), QString(), FiltrosExportacaoCubo(), tipo);
  if (escolhido.isEmpty() || tipo < 1 || tipo > 6)
    return;
  const auto t = TTipoExportacaoCubo(tipo);
  ExportarCelulasCubo(pivotGrid->Celulas(), t, ArquivoExportacaoCubo(escolhido, t), Caption());
}

void TbaseFrmCubo::Imprimir()
{
  TRelatorioGrade r(*pivotGrid, {}, Caption(), true);
  r.Relatorio().SetTitulo(Caption());
  r.Relatorio().Prepare();
  Visualizador().Visualizar(r.Relatorio(), true);
}

bool TbaseFrmCubo::PodeSair()
{
  if (Mensagem(u"Deseja sair?"_s, Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  for (const auto &r : fLista)
    if (r->State() != TState::Ready &&
        Mensagem(u"O relatório "_s + r->Nome.Value() + u" não foi salvo."_s + u'\r' + u"Deseja sair mesmo assim?"_s, Caption(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
  return true;
}

void TbaseFrmCubo::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TbaseFrmCubo::closeEvent(QCloseEvent *e)
{
  if (m_saindo) {
    e->accept();
    return;
  }
  if (!PodeSair()) {
    e->ignore();
    return;
  }
  m_saindo = true;
  e->accept();
  if (MDI())
    MDI()->ApagaForm(this);
  else
    deleteLater();
}

void TbaseFrmCubo::MostrarAreas()
{
  for (TAreaCuboLista *a : areas) {
    a->clear();
    for (const TCampoCubo &c : pivotGrid->CamposNaArea(a->Area())) {
      auto *i = new QListWidgetItem(c.Caption + (c.Excluidos.isEmpty() ? QString() : u" *"_s), a);
      i->setData(Qt::UserRole, c.Nome);
    }
  }
}

void TbaseFrmCubo::AplicarLarguras()
{
  QSignalBlocker b(grade->horizontalHeader());
  for (int c = 0; c < pivotGrid->columnCount(); ++c) {
    const int campo = pivotGrid->CampoDaColuna(c);
    if (campo >= 0 && pivotGrid->Campos()[campo].Largura > 0)
      grade->setColumnWidth(c, pivotGrid->Campos()[campo].Largura);
  }
}

void TbaseFrmCubo::SoltarCampo(const QString &nome, TAreaCubo area, int posicao) { pivotGrid->MoverCampo(nome, area, posicao); }

QMenu *TbaseFrmCubo::MenuCampo(const QString &nome, QWidget *pai)
{
  auto *menu = new QMenu(pai);
  const int i = pivotGrid->IndiceCampo(nome);
  if (i < 0)
    return menu;
  const TCampoCubo campo = pivotGrid->Campos()[i];
  for (const auto &[area, legenda] : LegendasAreas()) {
    QAction *a = menu->addAction(u"Mover para "_s + legenda);
    a->setEnabled(area != campo.Area);
    connect(a, &QAction::triggered, this, [this, nome, area] { pivotGrid->MoverCampo(nome, area); });
  }
  QAction *valores = menu->addAction(u"Filtrar valores..."_s);
  connect(valores, &QAction::triggered, this, [this, nome] { EscolherValores(nome); });
  if (campo.Area == TAreaCubo::Dados) {
    menu->addSeparator();
    QMenu *sub = menu->addMenu(u"Sumario"_s);
    sub->menuAction()->setData(kTagSumario);
    for (const TItemSumario &s : ItensSumario()) {
      QAction *a = sub->addAction(s.Texto);
      a->setData(kTagContar + int(s.Tipo));
      a->setCheckable(true);
      a->setChecked(campo.Sumario == s.Tipo);
    }
  }
  connect(menu, &QMenu::triggered, this, [this, nome](QAction *a) { EscolherSumario(a, nome); });
  return menu;
}

void TbaseFrmCubo::EscolherSumario(QAction *item, const QString &nome)
{
  bool ok = false;
  const int tag = item->data().toInt(&ok);
  if (!ok || tag < 100 || tag > 108)
    return;
  if (item->isChecked() && tag - kTagContar <= int(TSumarioCubo::Media))
    pivotGrid->SetSumario(nome, TSumarioCubo(tag - kTagContar));
  else
    pivotGrid->SetSumario(nome, TSumarioCubo::Somar);
}

void TbaseFrmCubo::EscolherValores(const QString &nome)
{
  const int i = pivotGrid->IndiceCampo(nome);
  if (i < 0)
    return;
  QDialog d(this);
  d.setWindowTitle(pivotGrid->Campos()[i].Caption);
  auto *v = new QVBoxLayout(&d);
  auto *lista = new QListWidget(&d);
  const QSet<QString> excluidos = pivotGrid->Campos()[i].Excluidos;
  for (const QString &t : pivotGrid->Valores(nome)) {
    auto *it = new QListWidgetItem(t.isEmpty() ? u"(vazio)"_s : t, lista);
    it->setData(Qt::UserRole, t);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(excluidos.contains(t) ? Qt::Unchecked : Qt::Checked);
  }
  v->addWidget(lista);
  auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  v->addWidget(botoes);
  if (d.exec() != QDialog::Accepted)
    return;
  QSet<QString> fora;
  for (int k = 0; k < lista->count(); ++k)
    if (lista->item(k)->checkState() != Qt::Checked)
      fora.insert(lista->item(k)->data(Qt::UserRole).toString());
  pivotGrid->SetExcluidos(nome, fora);
}
