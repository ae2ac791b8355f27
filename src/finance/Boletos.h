#pragma once
// Registered bank slips of a set of receivables on one bank cash box: the titles with their slip
// data, the bank-box stamp on the accounts, the remittance file with its advancing number and the
// e-mail of each payer's slip.
#include "finance/Boleto.h"
#include "finance/RemessaCnab.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The printed layouts: receipt and compensation form, booklet, and detailed invoice.
enum class TLayoutBoleto { lPadraoEntrega, lCarne, lFaturaDetal };

struct TBoletoGerado
{
  TTituloRemessa Titulo;
  QString CodigoBarras;
  QString LinhaDigitavel;
  QString NossoNumeroImpresso;
  QString LocalPagamento;
  QString Competencia;
  QStringList Mensagem;      // the history, then the box's slip notes
  QStringList Detalhamento;  // header, rule and one line per add-on line of the account
  QString Email;
  QString EspecieDoc = QStringLiteral("DM");
};

struct TCedenteBoleto
{
  TCedenteRemessa Remessa;
  int IdCaixa = 0;
  QString CodBanco;
  QString Aceite;
  QString ObsDoBoleto;
  QString UF, Cidade, Bairro, Logradouro, Numero;
};

struct TOpcoesBoleto
{
  QString IDs;       // account ids joined by ","
  int IdCaixa = 0;
  bool AlterarPrazo = false;
  int DiasPrazo = 0; // days after the due date the slip may still be paid
  Currency Multa;    // percent
  Currency Juros;    // percent per day
};

class TGeracaoBoletos
{
public:
  explicit TGeracaoBoletos(const QSqlDatabase &conexao);

  // The box, read by its id. Raises EParamError for a box that is missing or whose bank has no
  // slip here ("... banco <code> <name>").
  TCedenteBoleto LerCedente(int idCaixa);
  // The titles of the accounts, in account order, before anything is written. Raises EParamError
  // with "O boleto não pode ser gerado pois CPF/CNPJ do Sacado é inválido." for a payer whose
  // number is neither a valid CNPJ nor CPF, and for a list of ids that is not numbers.
  QList<TBoletoGerado> MontarTitulos(const TCedenteBoleto &cedente, const TOpcoesBoleto &opcoes);
  // Stamps the accounts with the box and commits at once.
  void MarcarBanco(const QStringList &ids, int idCaixa);
  // Writes the remittance file in the folder (created with its parents) and advances the box's
  // number setting, not committed: the caller's unit of work holds the number's row until it
  // commits. Returns the file's full name.
  QString GerarRemessa(const TCedenteBoleto &cedente, const QList<TBoletoGerado> &boletos, const QString &pasta);

  static QString ChaveNumeroRemessa(int idCaixa);
  // "<base>/Remessa/<codBanco>/" when base is set (the program's folder when base does not exist).
  static QString PastaRemessa(const QString &base, const QString &codBanco, const QString &pastaPrograma);
  static QStringList IdsDaLista(const QString &ids);
  static QString LinhaDetalhe(int idItem, const QString &nome, Currency qtde, Currency valUn, Currency vTotal);

private:
  QSqlDatabase fConexao;
};
