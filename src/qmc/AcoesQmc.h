#pragma once
// The table and card actions of the occupation map without widgets: which checks each action runs
// (cash register, release password), the refusals by the order's state with their messages for
// tables and cards, the release password, and the customer and waiter choice written to the
// order's sale. The map's handlers call these and then open the dialog or run the operation.
#include "data/qmc/DtoQmc.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace acoesqmc {

enum class TAcaoQmc {
  Vender,
  Previa,
  Conferencia,
  Finalizar,
  Reimprimir,
  Transferir,
  AnexarSeparar,
  CancelarItem,
  Cancelar,
  SelecionarCliente,
  SelecionarGarcom
};

// Which register the action needs open: none, the station's (any operator), or the station's
// opened by the logged-in operator.
enum class TChecagemCaixa { Nenhuma, Estacao, Operador };

struct TRegraAcao
{
  TChecagemCaixa Caixa = TChecagemCaixa::Estacao;
  // The release password is asked before the order is looked at.
  bool Senha = false;
};
TRegraAcao RegraAcao(TAcaoQmc acao);

// In state 6, or attached to an order in state 6.
bool Conferida(const TQmcDto &qmc);

// The map's refusal of Vender for a table or card in bill check.
QString RecusaVenderConferida(const TQmcDto &qmc);
// Whether the database holds the table or card in bill check now: its open sale, or that of the
// order it is attached to, in "V". The sale rows read stay locked until the caller's unit of work
// ends, so that a bill check in flight at another station is waited for and then seen.
bool ConferidaAgora(const QSqlDatabase &conexao, const TQmcDto &qmc);

// The first refusal of the action for the order, in the order the checks run; empty when it may
// run. bloquearPgtoParcial: setting "VRZM"/"BloquearTransferenciaQMCPagamentoParcial".
QString RecusaAcao(TAcaoQmc acao, const TQmcDto &qmc, bool bloquearPgtoParcial);

// What the checks ask of the screen: the register check (operator -1: any), the release password
// and the order the action works on (null: none).
struct TChecagensAcao
{
  std::function<bool(int operador)> VerificarCaixa;
  std::function<bool()> Liberar;
  std::function<std::shared_ptr<TQmcDto>()> Escolher;
};

// Runs the checks in their order (register, password, the order, its state); the first that fails
// ends them, a refusal shown under titulo with the information icon. The order when all passed.
std::shared_ptr<TQmcDto> ChecarAcao(TAcaoQmc acao, const QString &titulo, const TChecagensAcao &checagens,
                                    const QSqlDatabase &conexao);

// The release password "InfoGeral"/"SenhaDesconto", kept scrambled: none kept releases without a
// question; otherwise the typed text must equal it exactly, else "Senha errada." and false.
bool LiberarOperacao(const QSqlDatabase &conexao, const QString &titulo);

// The lookup lists of the customer and waiter choice, with the list's search marks.
QString SqlClientesOcupacao();
QString SqlGarconsOcupacao();

// The chosen customer (0: "NENHUM") loaded into the order and written to its sale: idCliente (NULL
// when not positive), razaoSocial and cpfCnpj; committed. A sale another station removed raises
// EDatabaseError and nothing is kept.
void GravarClienteQmc(const QSqlDatabase &conexao, TQmcDto &qmc, int32_t idPessoa);
// The chosen waiter written as the sale's idVendedor (NULL when not positive); committed. An order
// that has a waiter already raises EParamError with the refusal of its kind.
void GravarGarcomQmc(const QSqlDatabase &conexao, TQmcDto &qmc, int32_t idPessoa);

} // namespace acoesqmc
