#pragma once
// Internal-use requests: their situations, the list filters, the request and delivery receipts,
// and the manager's answers (authorise with the stock exit, deny, cancel, item decisions).
#include "core/Currency.h"
#include "data/Empresa.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class AMiniImpressora;
class TDM1;

namespace solicitacao {

// "[0] Montando" to "[4] Cancelada".
QStringList Situacoes();
// The requester may change the request and its items (empty, "0" or "1").
bool Editavel(const QString &status);
// "3" and "4" stay.
bool Apagavel(const QString &status);

// The condition of the lists over zqSolicitacao; the period is bound as :vzInicio / :vzFim and the
// ids as :vzSetor / :vzSolicitante. status: "" for every one; apenasRespondiveis leaves "0" out when
// no status is chosen (the authorisation screen); setorAtual takes the requester's current sector.
QString CondicaoSolicitacoes(const QString &status, qint64 idSetor, qint64 idSolicitante, bool setorAtual,
                             bool apenasRespondiveis);

// The status text of s.status as a select column: Montando, Aguardando, Negada, Autorizada, Cancelada.
extern const QString kSqlTextoSituacao;

// A quantity as the grids show it: pt-BR, without trailing zeros.
QString QtdeExibida(Currency qtde);

struct TItemRecibo
{
  qint64 idProduto = 0;
  QString nome;
  Currency qtde;
};

struct TDadosRecibo
{
  qint64 idSolicitacao = 0;
  QString solicitante;
  QString setor;
  QDateTime emissao;
  QList<TItemRecibo> itens;
};

// The request with its items in item order; idSolicitacao 0 when it does not exist.
TDadosRecibo LerRecibo(const QSqlDatabase &conexao, qint64 idSolicitacao);

void MontarReciboSolicitacao(AMiniImpressora &d, const TEmpresa &e, const TDadosRecibo &r, const QDateTime &agora);
void MontarComprovanteEntrega(AMiniImpressora &d, const TEmpresa &e, const TDadosRecibo &r, const QDateTime &agora);
// Nothing without a receipt printer; a failure shows "Mini-Impressora Não CONECTADA".
void ImprimirReciboSolicitacao(const TDadosRecibo &r);
// Without a receipt printer or on a failure: "Mini-Impressora Não CONECTADA".
void ImprimirComprovanteEntrega(const TDadosRecibo &r);

// Reasons of a denial or cancellation: 15 characters or more.
bool MotivoValido(const QString &motivo);
// A typed quantity read as a whole number; anything else counts as 0.
int QuantidadeInteira(const QString &texto);

// "NFE" / "EstoquePadraoUSO" as a number; 0 when missing or not a number.
qint64 EstoquePadraoUso(const QSqlDatabase &conexao);

// Status "3" and the "SUC" exit of every item from place idEstoque, in one transaction. Raises
// "Esta solicitação já está Autorizada" when it is (another station may have done it meanwhile).
qint64 Autorizar(TDM1 &dm, qint64 idSolicitacao, qint64 idEstoque);
// "1" to "2" with the reason, committed; false when the request is no longer waiting.
bool Negar(const QSqlDatabase &conexao, qint64 idSolicitacao, const QString &motivo);
// "3" to "4" with the reason, its live exits cancelled, in one transaction; false when the request is
// no longer authorised.
bool Cancelar(const QSqlDatabase &conexao, qint64 idSolicitacao, const QString &motivo);
// Item decisions and quantities of a waiting request, committed at once; false when the request is
// no longer waiting (or the item is denied, for the quantity).
bool DecidirItem(const QSqlDatabase &conexao, qint64 idSolicitacaoItem, bool negar);
bool AlterarQuantidade(const QSqlDatabase &conexao, qint64 idSolicitacaoItem, int qtde);

extern const QString kMsgJaAutorizada;

} // namespace solicitacao

namespace solicitacao {

// "- Todos" and the sectors ordered by name as "[id] name".
QStringList SetoresComTodos(const QSqlDatabase &conexao);
// The lookup statements of the operators with tipo "U" and their sector ("%%" takes the typed text):
// of the request screens (status 0) and of the authorisation screen (limited to :vzSetor when asked).
QString SqlFuncionarios(bool comIdSetor);
QString SqlResponsaveis(bool comSetor);

} // namespace solicitacao
