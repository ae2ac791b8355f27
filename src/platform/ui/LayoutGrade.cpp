#include "platform/ui/LayoutGrade.h"

#include "platform/db/DataSet.h"

#include <QHeaderView>
#include <QMap>
#include <QTableView>
#include <algorithm>

namespace {

const QString kFormato = QStringLiteral("VZGrade1");
const QString kColuna = QStringLiteral("Coluna ");

// A column's name: its field name over a dataset, else its header text.
QString NomeColuna(const QTableView *grade, int logica)
{
  if (const auto *ds = qobject_cast<const TDataSet *>(grade->model()); ds && logica < ds->FieldCount())
    return ds->Fields(logica).FieldName();
  return grade->model()->headerData(logica, Qt::Horizontal).toString();
}

struct TColunaLayout
{
  int posicao = -1;
  int largura = -1;
  bool visivel = true;
};

} // namespace

QString LayoutDaGrade(const QTableView *grade)
{
  if (!grade || !grade->model())
    return QString();
  const QHeaderView *cab = grade->horizontalHeader();
  QStringList linhas{QStringLiteral("[Grade]"), QStringLiteral("Formato=") + kFormato};
  if (const auto *ds = qobject_cast<const TDataSet *>(grade->model()); ds && !ds->IndexFieldNames().isEmpty())
    linhas << QStringLiteral("Ordem=") + ds->IndexFieldNames();
  for (int logica = 0; logica < grade->model()->columnCount(); ++logica) {
    linhas << u'[' + kColuna + NomeColuna(grade, logica) + u']'
           << QStringLiteral("Posicao=") + QString::number(cab->visualIndex(logica))
           << QStringLiteral("Largura=") + QString::number(cab->sectionSize(logica))
           << QStringLiteral("Visivel=") + (grade->isColumnHidden(logica) ? QStringLiteral("False") : QStringLiteral("True"));
  }
  return linhas.join(u'\n') + u'\n';
}

bool AplicarLayoutGrade(QTableView *grade, const QString &texto)
{
  if (!grade || !grade->model())
    return false;
  // Read the whole text first: a text of another form changes nothing.
  QString secao, ordem;
  bool nosso = false;
  QMap<QString, TColunaLayout> colunas;
  QStringList nomesEmOrdem;
  for (QString linha : texto.split(u'\n')) {
    linha = linha.trimmed();
    if (linha.isEmpty())
      continue;
    if (linha.startsWith(u'[') && linha.endsWith(u']')) {
      secao = linha.mid(1, linha.size() - 2);
      if (secao.startsWith(kColuna) && !colunas.contains(secao.mid(kColuna.size()))) {
        colunas.insert(secao.mid(kColuna.size()), {});
        nomesEmOrdem << secao.mid(kColuna.size());
      }
      continue;
    }
    const int igual = linha.indexOf(u'=');
    if (igual < 0)
      continue;
    const QString chave = linha.left(igual), valor = linha.mid(igual + 1);
    if (secao == QLatin1String("Grade")) {
      if (chave == QLatin1String("Formato"))
        nosso = valor == kFormato;
      else if (chave == QLatin1String("Ordem"))
        ordem = valor;
    } else if (secao.startsWith(kColuna)) {
      TColunaLayout &c = colunas[secao.mid(kColuna.size())];
      if (chave == QLatin1String("Posicao"))
        c.posicao = valor.toInt();
      else if (chave == QLatin1String("Largura"))
        c.largura = valor.toInt();
      else if (chave == QLatin1String("Visivel"))
        c.visivel = valor.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    }
  }
  if (!nosso)
    return false;

  QHeaderView *cab = grade->horizontalHeader();
  QMap<QString, int> logicas;
  for (int logica = 0; logica < grade->model()->columnCount(); ++logica)
    logicas.insert(NomeColuna(grade, logica), logica);
  // Named columns go to their places from the leftmost place on, so that each move leaves the
  // places already given alone.
  std::stable_sort(nomesEmOrdem.begin(), nomesEmOrdem.end(),
                   [&](const QString &a, const QString &b) { return colunas[a].posicao < colunas[b].posicao; });
  for (const QString &nome : std::as_const(nomesEmOrdem)) {
    const auto it = logicas.constFind(nome);
    if (it == logicas.cend())
      continue;
    const TColunaLayout &c = colunas[nome];
    if (c.posicao >= 0)
      cab->moveSection(cab->visualIndex(*it), std::min(c.posicao, cab->count() - 1));
    if (c.largura > 0)
      cab->resizeSection(*it, c.largura);
    grade->setColumnHidden(*it, !c.visivel);
  }
  if (auto *ds = qobject_cast<TDataSet *>(grade->model()); ds && !ordem.isEmpty()) {
    // A sort field the grid no longer has is passed over like a missing column.
    QStringList validos;
    for (const QString &parte : ordem.split(u';', Qt::SkipEmptyParts)) {
      QString nome = parte;
      if (nome.endsWith(QLatin1String(":D")))
        nome.chop(2);
      if (logicas.contains(nome))
        validos << parte;
    }
    if (!validos.isEmpty() && ds->Active())
      ds->SetIndexFieldNames(validos.join(u';'));
  }
  return true;
}
