#pragma once
// Remittance files of registered slips: CNAB 400 for Banco do Brasil, Banco do Nordeste,
// Santander, Bradesco, Itaú and Sicredi, CNAB 240 for Caixa's SIGCB. Fixed-width records with
// their sequence numbers, a trailer with the count and the total, CR LF line ends.
#include "finance/Boleto.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

enum class TLayoutRemessa { c240, c400 };

enum TOcorrenciaRemessa {
  toRemessaRegistrar,
  toRemessaAlterarPrazoLimiteRecebimento,
  toRemessaDispensarPrazoLimiteRecebimento
};

struct TCedenteRemessa
{
  TDadosBoleto Conta; // bank kind, agency, account, beneficiary code, agreement and wallet
  QString Nome;
  QString CNPJ;
};

struct TTituloRemessa
{
  TDadosBoleto Boleto; // with its our number and due date
  TOcorrenciaRemessa Ocorrencia = toRemessaRegistrar;
  QString NumeroDocumento;
  QDate DataDocumento;
  QDate DataLimitePagto; // invalid: no deadline after the due date
  Currency Valor;
  Currency JurosDia;      // amount per day late
  Currency PercentualMulta;
  bool Aceite = false;
  int Parcela = 1;
  int TotalParcelas = 1;
  QString SacadoNome;
  QString SacadoDocumento; // CPF or CNPJ, punctuation allowed
  QString SacadoEndereco;
  QString SacadoBairro;
  QString SacadoCEP;
  QString SacadoCidade;
  QString SacadoUF;
};

// The file layout of a bank kind. Raises EParamError for the kinds that have none here.
TLayoutRemessa LayoutRemessaDe(TTipoCobranca tipo);

// The records of the file, without line ends.
QStringList MontarRemessa(const TCedenteRemessa &cedente, const QList<TTituloRemessa> &titulos, int numero,
                          const QDateTime &agora);

// The file's name as the bank asks it.
QString NomeArquivoRemessa(const TCedenteRemessa &cedente, int numero, const QDate &data);

// Writes the records with CR LF into pasta (which must exist) as a whole or not at all; returns the
// file's full name. Raises EFileError when the file cannot be written.
QString GravarRemessa(const QString &pasta, const TCedenteRemessa &cedente, const QList<TTituloRemessa> &titulos,
                      int numero, const QDateTime &agora);
