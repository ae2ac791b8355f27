#pragma once
// The public IBPT table of approximate tax rates: one CSV file per state, read and written into
// table `ncm` when a new period has begun.
#include "core/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>
#include <functional>

enum class TTabelaIBPT { tabNCM = 0, tabNBS = 1, tabLST = 2 };

struct TRegistroIBPT
{
  QString Codigo;
  QString Ex;
  TTabelaIBPT Tabela = TTabelaIBPT::tabNCM;
  QString Descricao;
  Currency NacionalFederal;
  Currency ImportadosFederal;
  Currency Estadual;
  Currency Municipal;
};

// Reads the file ("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;
// vigenciainicio;vigenciafim;chave;versao;fonte", Windows-1252, first line the header). Raises
// EConvertError naming the line when a line is not of that form.
QList<TRegistroIBPT> LerTabelaIBPT(const QByteArray &conteudo);

// Fetches the address while the event loop turns; raises Exception on an error answer, a network
// failure or when nothing arrived within tempoLimiteMs.
QByteArray BaixarArquivo(const QUrl &endereco, int tempoLimiteMs);

// The period number of a month (1 to 12): month div 6, so 0 January to May, 1 June to November,
// 2 December.
int PeriodoIBPT(int mes);

// Whether the refresh runs: online, the stored period differs from the current one, the company
// state is neither empty nor "EX", and this is the primary server.
bool DeveAtualizarIBPT(bool online, const QString &periodoGravado, int periodo, const QString &uf,
                       bool servidorSecundario);

// The computer reports an internet connection; a station with no way to ask counts as online.
bool ConectadoInternet();

// The address of the state's file: setting "infoGeral"/"IBPTaxURL", else the installation's IBPT
// server with "index.php?sdmon=files/TabelaIBPTax", the state and ".csv".
QString EnderecoIBPT(const QString &uf, const QSqlDatabase &conexao);

// Writes the records (NBS ones skipped, descriptions cut to 100 characters) by code into `ncm`,
// inserting or updating in batches of porLote rows. Does not commit.
void GravarRegistrosIBPT(QSqlDatabase &conexao, const QList<TRegistroIBPT> &registros, int porLote = 500);

// The refresh: downloads and reads the table (a failure writes nothing and returns false), writes
// it, stores the period in "infoGeral"/"IBPTaxSemestre" and commits. The commit runs also when the
// writing fails, so the rows written before the failure stay; the period is then not stored and
// the error propagates. status receives the progress texts.
bool AtualizarIBPT(QSqlDatabase &conexao, const QString &uf, int periodo, int tempoLimiteMs,
                   const std::function<void(const QString &)> &status);

// The start-up's refresh: reads "infoGeral"/"IBPTaxSemestre" (default "-1") and refreshes when
// DeveAtualizarIBPT holds for hoje's period. True when the table was written.
bool AtualizarIBPTNaPartida(QSqlDatabase &conexao, bool online, const QDate &hoje, const QString &uf,
                            bool servidorSecundario, int tempoLimiteMs,
                            const std::function<void(const QString &)> &status);
