#pragma once
// Registration of the card payments of CF-e and NFC-e coupons with the fiscal validator after
// the sale: the coupons whose card accounts have no queue id yet, their card payment groups, the
// writing of the card data and queue id, and the run over every listed coupon.
#include "core/Currency.h"
#include "data/DtoFormaPgto.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sat {

class ISat;

// A listed coupon.
struct TCupomVFPe
{
  qint64 IdMovimentacao = 0;
  QDate DtEmissao;
  QTime HrEmissao;
  QString Numero;
  Currency Valor;
  QString Chave;
  QString Cliente;
};

// A card payment group of a coupon (accounts of one payment type, instalment count and NSU).
struct TContaVFPe
{
  QString CodTipoPg;
  QString Descricao;
  int Parcela = 0;
  int QtdeParcelas = 0;
  Currency Valor;
  QString NSU;
  QString DonoCartao;
  int IdMaquineta = 0;
  int CodigoBandeira = 0;
  QString NumeroAutorizacaoRede;
  QString BinCartao;
  QString DataExpiracao;
  QString InstituicaoFinanceira;
  QString UltimosQuatroDigitos;
  QString IdContas; // "12,13"
  int TPag = 0;
};

// The payment line of the VFP-e sending: the sale's line with the accounts it stands for.
class TFormaPgtoVFPe : public vendas::TFormaPgtoDto
{
public:
  QList<qint64> Contas;
  QStringList sContas;
  // sContas when not empty, else the ids of Contas joined with ", ", "-1" when there are none.
  QString GetIdContas() const;
};

// Whether a payment of that code is a card payment (a card kind of NaturezaPagamento); the lists
// below read the accounts of these kinds.
bool TPagCartaoVFPe(int tPag);

// Coupons ("CFe"/"NFCe", status "E") with card accounts of origin "MOV", kind "C", without a queue
// id, issued between inicio and fim inclusive; the read is ended once loaded. Raises EDatabaseError.
QList<TCupomVFPe> ListarCuponsVFPe(const QSqlDatabase &conexao, const QDateTime &inicio, const QDateTime &fim);
// The card payment groups of a coupon still without a queue id; apenasComNSU: only groups whose
// NSU and authorisation are longer than one character (the run over all coupons).
QList<TContaVFPe> ContasVFPe(const QSqlDatabase &conexao, qint64 idMovimentacao, bool apenasComNSU);
// The payment line of a chosen group; a line without a machine takes idMaquinetaTef.
std::unique_ptr<TFormaPgtoVFPe> LinhaDaConta(const TContaVFPe &c, int idMaquinetaTef);

// The ids of a comma list as numbers; anything that is not a whole number is refused (EParamError).
QList<qint64> IdsContasVFPe(const QString &lista);
// Writes each line's queue id and card data into its accounts; one commit after all lines.
void GravarDadosPagamento(const QSqlDatabase &conexao, const QList<TFormaPgtoVFPe *> &linhas);
// Writes the queue id and machine into the accounts; commits.
void GravarIdFila(const QSqlDatabase &conexao, const QString &idContas, const QString &idFila, int idMaquineta);

// The sending data of the run over every coupon.
struct TDadosEnvioVFPe
{
  QString ChaveRequisicao;
  QString Serial;
  QString CodigoEstabelecimento;
  int IdMaquineta = 0;
  QString Adquirente; // the machine's, when TEF is off
  bool TEF = false;
};

// "Transmitir Todos": per listed coupon, its first card group is announced and the fiscal answer
// ties it to the coupon; only then are its queue id and machine written. A refused announcement or
// fiscal answer shows the integrator's message and ends the run; what was sent before stays.
// Returns the number of coupons written.
int TransmitirTodosVFPe(const QSqlDatabase &conexao, ISat &sat, const QList<TCupomVFPe> &cupons,
                        const TDadosEnvioVFPe &dados);

// Sends the fiscal answer of each line with a value and a payment id for the coupon; false (after
// an error message with the integrator's text) at the first refused answer.
bool ResponderFiscalVFPe(ISat &sat, const TCupomVFPe &cupom, const QList<TFormaPgtoVFPe *> &linhas);

} // namespace sat
