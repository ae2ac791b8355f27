/*
 * Keeps three replaceable functions through which order code reaches its screens, and forwards
 * each call to the installed one. Each lives in a function-local static, built at first use, so
 * installing during another file's static initialisation already works.
 */
#include "qmc/AcessoTelasQmc.h"

#include <stdexcept>
#include <utility>

namespace {

TAbrirVendaQmc &AbridorVendaQmcInstalado()
{
  static TAbrirVendaQmc abrir;
  return abrir;
}

TPerguntarPagamentoDelivery &PagamentoDeliveryInstalado()
{
  static TPerguntarPagamentoDelivery perguntar;
  return perguntar;
}

TPerguntarObservacao &ObservacaoInstalada()
{
  static TPerguntarObservacao perguntar;
  return perguntar;
}

// An empty std::function tests false; the exception names the absent screen, where calling it
// would only raise std::bad_function_call.
template <typename F> F &ExigirInstalado(F &f, const char *nome)
{
  if (!f)
    throw std::logic_error(std::string(nome) + " não está instalado.");
  return f;
}

} // namespace

TAbrirVendaQmc InstalarAbrirVendaQmc(TAbrirVendaQmc abrir)
{
  // The old function comes back to the caller, empty if none was installed.
  return std::exchange(AbridorVendaQmcInstalado(), std::move(abrir));
}

TPerguntarPagamentoDelivery InstalarPagamentoDelivery(TPerguntarPagamentoDelivery perguntar)
{
  return std::exchange(PagamentoDeliveryInstalado(), std::move(perguntar));
}

TPerguntarObservacao InstalarObservacao(TPerguntarObservacao perguntar)
{
  return std::exchange(ObservacaoInstalada(), std::move(perguntar));
}

void AbrirVendaQmc(const TAberturaVendaQmc &abertura)
{
  ExigirInstalado(AbridorVendaQmcInstalado(), "TfrmVendaQmc")(abertura);
}

bool PerguntarPagamentoDelivery(QWidget *pai, TPagamentoDelivery &pagamento)
{
  return ExigirInstalado(PagamentoDeliveryInstalado(), "TfrmPagamento")(pai, pagamento);
}

bool PerguntarObservacao(QWidget *pai, QString &obs)
{
  return ExigirInstalado(ObservacaoInstalada(), "TfrmObservacao")(pai, obs);
}
