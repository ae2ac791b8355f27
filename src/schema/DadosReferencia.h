#pragma once
// The public reference tables (cities, countries, banks, CFOP, NCM, CEST, CNAE, service list,
// revenue natures) and the default chart of cash accounts ship beside the programs as tab-separated
// UTF-8 files, one per table, with a header line of column names; "\N" stands for NULL.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TArquivoReferencia
{
  QString Tabela;
  QStringList Colunas;
  // One entry per data line; a null QString is SQL NULL.
  QList<QStringList> Linhas;
};

// The folder of data shipped with the programs, with a trailing "/": "data" in the program folder
// ($VZ_HOME), beside the executable, or in the source tree the programs were built from. Empty
// when none holds it.
QString PastaDadosPrograma();

// The shipped NF-e schemas (the folder holding "nfe_v4.00.xsd"), with a trailing "/"; empty when
// the data folder lacks them.
QString PastaSchemasNFePadrao();

// Reads a reference file. Raises Exception naming the file and line on a malformed line.
TArquivoReferencia LerArquivoReferencia(const QString &arquivo);

// The reference tables in load order, each with the columns copied.
struct TTabelaReferencia
{
  const char *Tabela;
  const char *Colunas;
};
const QList<TTabelaReferencia> &TabelasReferencia();

// Fills each reference table once per database: from schema base_sistema when the server has one,
// else from the files in pasta (PastaDadosPrograma() + "referencia/" when empty). Rows whose key
// exists stay as they are; the chart of cash accounts is filled only while it is empty (a shop's
// own chart is never merged). A table loaded once is marked in the settings (group REFERENCIA) and
// never loaded again, so rows a shop removed stay removed. A missing folder or file is written to
// the error log and its tables are left for a later start. Returns the rows inserted. No commit.
int CarregarDadosReferencia(const QSqlDatabase &conexao, const QString &pasta = QString());

// The server-wide schema that wins over the files ("base_sistema"). Tests name one of their own, so
// that a test's schema never feeds the databases other tests build on the same server.
QString EsquemaBaseSistema();
void DefinirEsquemaBaseSistema(const QString &nome);
