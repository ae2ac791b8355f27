#pragma once
// Return files of registered slips: the bank and beneficiary of the first two lines, and per title
// our number, what happened to it, the credit date and the amounts.
#include "finance/Boleto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

enum TOcorrenciaRetorno {
  toRetornoRegistroConfirmado,
  toRetornoRegistroRecusado,
  toRetornoLiquidado,
  toRetornoBaixado,
  toRetornoDebitoTarifas,
  toRetornoRecebimentoInstrucaoAlterarVencimento,
  toRetornoOutras
};

struct TTituloRetorno
{
  QString NossoNumero; // as the file carries it, without its check digit
  TOcorrenciaRetorno Ocorrencia = toRetornoOutras;
  QString CodigoOcorrencia;
  QString DescricaoOcorrencia;
  QStringList MotivosRejeicao; // "code - text" per reason the bank gave
  QDate DataOcorrencia;
  QDate DataCredito;           // invalid when the file gives none
  Currency ValorDocumento;
  Currency ValorRecebido;      // a fee debit carries the fee here
  Currency ValorDespesaCobranca;
  QString DescricaoMotivoRejeicaoComando() const { return MotivosRejeicao.join(QStringLiteral("\n")); }
};

struct TIdentificacaoRetorno
{
  bool Cnab240 = false;
  QString CodigoBanco;
  QString CodigoCedente;
  QString Agencia;
  QString Conta;
  QString Convenio; // a number other than 0, or empty
};

// From the first two lines, by the positions the file's layout fixes. Raises EParamError for a file
// of fewer than two lines.
TIdentificacaoRetorno IdentificarRetorno(const QStringList &linhas);
// The bank kind of a return's bank code (104 is Caixa's SIGCB).
TTipoCobranca TipoCobrancaRetorno(const QString &codigoBanco);
// The titles of the file, in file order. Raises EParamError for a kind with no return layout here,
// and, before any title is read, for a file that is not whole: a record of another width, a trailer
// missing (of a batch or of the file) or whose counts and totals disagree with the records.
QList<TTituloRetorno> LerRetorno(TTipoCobranca tipo, const QStringList &linhas);
// The file's lines without their line ends; raises EFileError when it cannot be read.
QStringList CarregarArquivoRetorno(const QString &arquivo);
