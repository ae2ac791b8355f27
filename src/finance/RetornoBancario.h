#pragma once
// Settlement by a bank's return file: one line per paid or rejected title with the account it
// belongs to, then the open lines settled in one unit of work with the bank's fees as one
// cash-book expense.
#include "finance/RetornoCnab.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TLinhaRetorno
{
  qint64 IdConta = 0;
  int Index = 0; // the title's position in the file's list
  QString Status;
  int IdPessoa = 0;
  QString NomePessoa;
  QString Parcela;
  QDate DtVencimento;
  QDate DtBaixa;
  Currency Valor;
  Currency Desconto;
  Currency MoraJuros;
  Currency Recebido;
  QString NossoNumero;
  QString CodContasCaixa;
  bool Diferenca = false;
  QString CodTipoPgLanc;
};

struct TLeituraRetorno
{
  TIdentificacaoRetorno Identificacao;
  TTipoCobranca Tipo = cobNenhum;
  QList<TTituloRetorno> Titulos;
  QList<TLinhaRetorno> Linhas;
  Currency TaxaBanco;
  Currency TotalAberto;
  Currency TotalBaixado;
  Currency Total;
};

struct TOpcoesBaixaRetorno
{
  QString CodTipoPg;
  int IdCaixa = 0;
  QString ContaTaxa;
  int IdOperador = 0;
  bool DataFixa = false;
  QDateTime Data; // with "Usar Data Fixa": the date with the time of the run
};

struct TResultadoBaixaRetorno
{
  int Baixadas = 0;
  int SemDataCredito = 0; // open lines left unsettled for want of a credit date
  bool TaxaLancada = false;
};

// Reads, identifies and matches the file's titles. An account matches only when its slip box
// (`idBancoBoleto`) is of the file's bank; for Sicredi, whose our number keeps five digits, only when
// exactly one such account ends in them. Raises EParamError or EFileError with the reason.
TLeituraRetorno LerArquivoRetorno(const QString &arquivo, const QSqlDatabase &conexao);
TLeituraRetorno LerLinhasRetorno(const QStringList &linhas, const QSqlDatabase &conexao);

// Settles every "ABERTO" line and books the fee once, in one unit of work committed at its end. On
// any error the work is rolled back, the lines get their former status back and the error is raised
// again.
TResultadoBaixaRetorno BaixarRetorno(TLeituraRetorno &leitura, const TOpcoesBaixaRetorno &o,
                                     const QSqlDatabase &conexao);
