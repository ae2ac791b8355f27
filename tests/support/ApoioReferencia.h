#pragma once
// Loads the reference tables shipped with the programs into a test's database. A test that creates
// a schema base_sistema (one per server) holds the same lock, so the load never copies from it.
#include "schema/DadosReferencia.h"
#include "support/ApoioDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

inline void CarregarReferenciaDoPrograma(QSqlDatabase &db)
{
  QCOMPARE(Linhas(db, QStringLiteral("SELECT GET_LOCK('vz_teste_base_sistema', 300)")), QStringLiteral("1"));
  Executar(db, QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'REFERENCIA'"));
  CarregarDadosReferencia(db);
  QVERIFY(db.commit());
  Linhas(db, QStringLiteral("SELECT RELEASE_LOCK('vz_teste_base_sistema')"));
}

// The full public code tables the shipped files are made from (shared/reference/tabelas-fiscais
// beside the source tree, or $VZ_TABELAS_FISCAIS); empty when this machine has none.
inline QString PastaTabelasFiscais()
{
  QStringList candidatas{qEnvironmentVariable("VZ_TABELAS_FISCAIS")};
  const QString fonte = qEnvironmentVariable("VZ_SOURCE_DIR", QDir::currentPath());
  candidatas << fonte + QStringLiteral("/../shared/reference/tabelas-fiscais")
             << fonte + QStringLiteral("/../../shared/reference/tabelas-fiscais");
  for (const QString &c : std::as_const(candidatas))
    if (!c.isEmpty() && QFileInfo::exists(c + QStringLiteral("/ncm.tsv")))
      return QDir(c).absolutePath() + u'/';
  return QString();
}

// One source table as rows of column name to value, read as its header names them.
inline QList<QHash<QString, QString>> LerTabelaFiscal(const QString &arquivo)
{
  QFile f(PastaTabelasFiscais() + arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  QList<QHash<QString, QString>> r;
  const QStringList cabecalho = linhas.value(0).split(u'\t');
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const QStringList campos = linhas.at(i).split(u'\t');
    QHash<QString, QString> h;
    for (qsizetype c = 0; c < cabecalho.size(); ++c)
      h.insert(cabecalho.at(c), campos.value(c));
    r << h;
  }
  return r;
}
