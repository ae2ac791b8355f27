#pragma once
// What an operator reads on a screen at 1366x768, checked from outside the screen's code: grid
// captions that are database column names (the names read from the server's own catalogue) or the
// names of the grid's fields, on every grid of the screen, shown or not,
// money shown without two decimals, captions and texts cut while the grid or the form has room, and
// controls outside the window with no scroll area that reaches them.
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTextEdit>

namespace legibilidade {

// The database's columns as its catalogue declares them.
struct TColunasBanco
{
  QSet<QString> Nomes;                 // as written
  QHash<QString, QSet<int>> Decimais;  // lower-case name: the scales of its DECIMAL columns ...
  QSet<QString> NaoDecimais;           // ... and names that some table declares as another type
  QHash<QString, int> DecimaisTabela;  // "table.column" (lower case): scale of a DECIMAL column

  static TColunasBanco Ler(QSqlDatabase db)
  {
    TColunasBanco c;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, NUMERIC_SCALE FROM information_schema.COLUMNS "
                          "WHERE TABLE_SCHEMA = DATABASE()"));
    while (q.next()) {
      const QString nome = q.value(1).toString();
      c.Nomes << nome;
      if (q.value(2).toString().compare(QLatin1String("decimal"), Qt::CaseInsensitive) == 0) {
        c.Decimais[nome.toLower()] << q.value(3).toInt();
        c.DecimaisTabela.insert(q.value(0).toString().toLower() + u'.' + nome.toLower(), q.value(3).toInt());
      } else {
        c.NaoDecimais << nome.toLower();
      }
    }
    db.rollback();
    return c;
  }
  // A column of money (two decimals declared) wherever the field may come from.
  bool Dinheiro(const TField &f) const
  {
    const QString nome = f.FieldName().toLower();
    if (!f.Origem().isEmpty()) {
      const auto it = DecimaisTabela.constFind(f.Origem().toLower() + u'.' + nome);
      if (it != DecimaisTabela.constEnd())
        return *it == 2;
    }
    return Decimais.value(nome) == QSet<int>{2} && !NaoDecimais.contains(nome);
  }
};

inline bool Mostrado(const QWidget *w, const QWidget *tela) { return w->isVisibleTo(tela) && w->isVisible(); }

inline QString Nome(const QWidget *w)
{
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The shown columns of a list that do not hold their caption or a text of their rows, each as
// "caption" (the text that does not fit: width of need px). The list scrolls sideways when its
// columns cannot all be seen at once, so each column holds its own texts; a long text (a history,
// a legal description) may be cut in a column sixty digits wide.
inline QStringList ColunasCortadas(const QTableView *g)
{
  QStringList falhas;
  const QAbstractItemModel *m = g->model();
  if (!m)
    return falhas;
  const auto *dbg = qobject_cast<const TDBGridEx *>(g);
  const QHeaderView *cab = g->horizontalHeader();
  const QFontMetrics fm(g->font());
  for (int c = 0; c < m->columnCount(); ++c) {
    if (g->isColumnHidden(c) || cab->isSectionHidden(c))
      continue;
    const QString legenda = m->headerData(c, Qt::Horizontal).toString();
    int precisa = cab->sectionSizeHint(c);
    QString maior = legenda;
    for (int l = 0; l < std::min(m->rowCount(), 50); ++l) {
      const QModelIndex i = m->index(l, c);
      const QString texto = dbg ? dbg->TextoCelula(i) : i.data().toString();
      if (fm.horizontalAdvance(texto) + 6 > precisa) {
        precisa = fm.horizontalAdvance(texto) + 6;
        maior = texto;
      }
    }
    if (cab->sectionSize(c) < precisa && cab->sectionSize(c) < 60 * fm.horizontalAdvance(QLatin1Char('0')))
      falhas << QStringLiteral("\"%1\" (%2: %3 de %4 px)").arg(legenda, maior).arg(cab->sectionSize(c)).arg(precisa);
  }
  return falhas;
}

inline void VerificarGrade(const QTableView *g, const TColunasBanco &banco, QStringList &falhas)
{
  const QAbstractItemModel *m = g->model();
  if (!m)
    return;
  const auto *ds = qobject_cast<const TDataSet *>(m);
  const auto *dbg = qobject_cast<const TDBGridEx *>(g);
  const QHeaderView *cab = g->horizontalHeader();
  const QFontMetrics fm(g->font());
  static const QRegularExpression duasCasas(QStringLiteral("^-?(R\\$ ?)?[0-9.]*[0-9],[0-9]{2}$"));
  const int linhas = std::min(m->rowCount(), 50);
  int soma = 0;
  struct TCorte
  {
    QString legenda;
    int precisa;
  };
  QList<QPair<int, TCorte>> cortes;
  for (int c = 0; c < m->columnCount(); ++c) {
    if (g->isColumnHidden(c) || cab->isSectionHidden(c))
      continue;
    const QString legenda = m->headerData(c, Qt::Horizontal).toString();
    // An abbreviation in capitals ("UF", "IE") is a caption even where a column bears that name.
    if (banco.Nomes.contains(legenda) && legenda != legenda.toUpper())
      falhas << Nome(g) + QStringLiteral(": o cabeçalho \"") + legenda + QStringLiteral("\" é o nome de uma coluna do banco");
    int precisa = cab->sectionSizeHint(c);
    const bool dinheiro = ds && banco.Dinheiro(ds->Fields(c));
    for (int l = 0; l < linhas; ++l) {
      const QModelIndex i = m->index(l, c);
      const QString texto = dbg ? dbg->TextoCelula(i) : i.data().toString();
      precisa = std::max(precisa, fm.horizontalAdvance(texto) + 6);
      if (dinheiro && !texto.isEmpty() && !duasCasas.match(texto).hasMatch())
        falhas << Nome(g) + QStringLiteral(": \"") + legenda + QStringLiteral("\" mostra ") + texto +
                      QStringLiteral(" sem duas casas");
    }
    soma += precisa;
    if (cab->sectionSize(c) < precisa)
      cortes.append({c, {legenda, precisa}});
  }
  // Cut texts are a fault while every column would fit in the grid's width; a list over a dataset
  // scrolls sideways, so each of its columns holds its own texts.
  if (dbg && ds)
    for (const QString &c : ColunasCortadas(g))
      falhas << Nome(g) + QStringLiteral(": coluna ") + c + QStringLiteral(" cortada");
  else if (soma <= g->viewport()->width())
    for (const auto &[c, corte] : std::as_const(cortes))
      falhas << Nome(g) + QStringLiteral(": \"") + corte.legenda + QStringLiteral("\" cortada (") +
                    QString::number(cab->sectionSize(c)) + QStringLiteral(" de ") + QString::number(corte.precisa) +
                    QStringLiteral(" px) com a grade folgada");
}

// A caption that is the name of the field under it as the program spells it ("idDiferenca", "vValor",
// "SubTotal", "IdProduto"): nobody captioned the column. One capitalised word ("Nome", "Item"), an
// abbreviation in capitals ("UF", "CNPJ") and a name a query gave as the caption ("Dt. Emissão")
// read as captions.
inline bool NomeDeCampo(const QString &legenda, const QString &campo)
{
  static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  static const QRegularExpression palavra(QStringLiteral("^([A-Z][a-z]*|[A-Z0-9]+)$"));
  return legenda.compare(campo, Qt::CaseInsensitive) == 0 && identificador.match(legenda).hasMatch() &&
         !palavra.match(legenda).hasMatch();
}

// The captions of a grid, shown or not (on a tab the screen has not shown yet, or shows only for
// some records), that are names of the database's columns or, on a grid the screen captions
// itself, of its model's fields. (A lookup list's captions are its query's column names.)
inline void VerificarLegendas(const QTableView *g, const TColunasBanco &banco, bool legendasProprias, QStringList &falhas)
{
  const QAbstractItemModel *m = g->model();
  if (!m)
    return;
  const auto *ds = qobject_cast<const TDataSet *>(m);
  for (int c = 0; c < m->columnCount(); ++c) {
    if (g->isColumnHidden(c) || g->horizontalHeader()->isSectionHidden(c))
      continue;
    const QString legenda = m->headerData(c, Qt::Horizontal).toString();
    if (banco.Nomes.contains(legenda) && legenda != legenda.toUpper())
      falhas << Nome(g) + QStringLiteral(": o cabeçalho \"") + legenda + QStringLiteral("\" é o nome de uma coluna do banco");
    else if (ds && legendasProprias && NomeDeCampo(legenda, ds->Fields(c).FieldName()))
      falhas << Nome(g) + QStringLiteral(": o cabeçalho \"") + legenda + QStringLiteral("\" é o nome do campo");
  }
}

inline bool Controle(const QWidget *w)
{
  return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
         qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
         qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w) ||
         qobject_cast<const QPlainTextEdit *>(w);
}

// What must lie inside the window for the control to be reached: the control itself, or the
// viewport of the outermost scroll area it lies in. Parts of item views (their corner button,
// their editors) are reached with the view.
inline const QWidget *Alcance(const QWidget *w, const QWidget *tela)
{
  const QWidget *alvo = w;
  for (const QWidget *p = w->parentWidget(); p && p != tela->parentWidget(); p = p->parentWidget()) {
    if (qobject_cast<const QAbstractItemView *>(p))
      return nullptr;
    if (const auto *rolagem = qobject_cast<const QScrollArea *>(p))
      alvo = rolagem->viewport();
  }
  return alvo;
}

// The screen's problems; area: the part of the window the screen is shown in, in the screen's
// window coordinates (the MDI area of the main window, or the dialog itself); consulta: the screen
// is a lookup list.
inline QStringList Problemas(QWidget *tela, const TColunasBanco &banco, const QRect &area, bool consulta = false)
{
  QStringList falhas;
  for (const QTableView *g : tela->findChildren<QTableView *>()) {
    VerificarLegendas(g, banco, !consulta, falhas);
    if (Mostrado(g, tela))
      VerificarGrade(g, banco, falhas);
  }
  for (const QLabel *l : tela->findChildren<QLabel *>()) {
    if (!Mostrado(l, tela) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
      continue;
    if (l->width() + 1 < l->minimumSizeHint().width() && l->window()->width() <= area.width())
      falhas << QStringLiteral("rótulo \"") + l->text() + QStringLiteral("\" cortado");
  }
  for (const QWidget *w : tela->findChildren<QWidget *>()) {
    if (!Controle(w) || !Mostrado(w, tela) || w->window() != tela->window())
      continue;
    const QWidget *alvo = Alcance(w, tela);
    if (!alvo)
      continue;
    const QRect r(alvo->mapTo(alvo->window(), QPoint(0, 0)), alvo->size());
    if (!area.adjusted(-2, -2, 2, 2).contains(r))
      falhas << QStringLiteral("controle ") + Nome(w) + QStringLiteral(" fora da tela, sem rolagem que o alcance");
  }
  falhas.removeDuplicates();
  return falhas;
}

} // namespace legibilidade
