#include "platform/fiscaldev/BibliotecaDPOS.h"

#include "core/Pastas.h"

#include <QLibrary>
#include <memory>

namespace dpos {

namespace {

using FnSem = int (*)();
using Fn1 = int (*)(char *);
using Fn2 = int (*)(char *, char *);
using Fn3 = int (*)(char *, char *, char *);
using Fn4 = int (*)(char *, char *, char *, char *);
using Fn9 = int (*)(char *, char *, char *, char *, char *, char *, char *, char *, char *);
using Fn11 = int (*)(char *, char *, char *, char *, char *, char *, char *, char *, char *, char *, char *);

const int kNaoEfetuada = 11;

struct Entradas
{
  FnSem InicializaDPOS = nullptr;
  FnSem FinalizaDPOS = nullptr;
  Fn9 TransacaoCartaoCreditoCompleta = nullptr;
  Fn11 TransacaoCartaoDebitoCompleta = nullptr;
  Fn4 TransacaoCartaoVoucherCompleta = nullptr;
  Fn1 ConfirmaCartaoCredito = nullptr;
  Fn1 ConfirmaCartaoDebito = nullptr;
  Fn1 ConfirmaCartaoVoucher = nullptr;
  Fn1 TransacaoCancelamentoPagamento = nullptr;
  Fn1 ConfirmaCartao = nullptr;
  Fn1 TransacaoConsultaParcelas = nullptr;
  Fn1 TransacaoResumoVendas = nullptr;
  FnSem TransacaoReimpressaoCupom = nullptr;
  FnSem FinalizaTransacao = nullptr;
  Fn1 ObtemLogUltimaTransacao = nullptr;
  Fn3 IdentificacaoAutomacaoComercial = nullptr;
  Fn2 TransacaoResgatePremio = nullptr;
  // Bound like the library's other exports, never called by the driver.
  QFunctionPointer TransacaoCheque = nullptr;
  QFunctionPointer TransacaoCartaoCredito = nullptr;
  QFunctionPointer TransacaoCartaoDebito = nullptr;
  QFunctionPointer TransacaoCartaoVoucher = nullptr;
  QFunctionPointer TransacaoPreAutorizacaoCartaoCredito = nullptr;
  QFunctionPointer TransacaoManualPOSCompleta = nullptr;
};

std::unique_ptr<QLibrary> gBiblioteca;
Entradas gE;

template <typename F> void Ligar(F &entrada, const char *nome)
{
  entrada = reinterpret_cast<F>(gBiblioteca->resolve(nome));
}

} // namespace

bool CarregarDLLDPOS()
{
  DescarregarDLLDPOS();
  // The program folder first, then the system's library path.
  auto lib = std::make_unique<QLibrary>(PastaPrograma() + QStringLiteral("DPOSDRV"));
  if (!lib->load()) {
    lib = std::make_unique<QLibrary>(QStringLiteral("DPOSDRV"));
    if (!lib->load())
      return false;
  }
  gBiblioteca = std::move(lib);
  Ligar(gE.InicializaDPOS, "InicializaDPOS");
  Ligar(gE.FinalizaDPOS, "FinalizaDPOS");
  Ligar(gE.TransacaoCartaoCreditoCompleta, "TransacaoCartaoCreditoCompleta");
  Ligar(gE.TransacaoCartaoDebitoCompleta, "TransacaoCartaoDebitoCompleta");
  Ligar(gE.TransacaoCartaoVoucherCompleta, "TransacaoCartaoVoucherCompleta");
  Ligar(gE.ConfirmaCartaoCredito, "ConfirmaCartaoCredito");
  Ligar(gE.ConfirmaCartaoDebito, "ConfirmaCartaoDebito");
  Ligar(gE.ConfirmaCartaoVoucher, "ConfirmaCartaoVoucher");
  Ligar(gE.TransacaoCancelamentoPagamento, "TransacaoCancelamentoPagamento");
  Ligar(gE.ConfirmaCartao, "ConfirmaCartao");
  Ligar(gE.TransacaoConsultaParcelas, "TransacaoConsultaParcelas");
  Ligar(gE.TransacaoResumoVendas, "TransacaoResumoVendas");
  Ligar(gE.TransacaoReimpressaoCupom, "TransacaoReimpressaoCupom");
  Ligar(gE.FinalizaTransacao, "FinalizaTransacao");
  Ligar(gE.ObtemLogUltimaTransacao, "ObtemLogUltimaTransacao");
  Ligar(gE.IdentificacaoAutomacaoComercial, "IdentificacaoAutomacaoComercial");
  Ligar(gE.TransacaoResgatePremio, "TransacaoResgatePremio");
  Ligar(gE.TransacaoCheque, "TransacaoCheque");
  Ligar(gE.TransacaoCartaoCredito, "TransacaoCartaoCredito");
  Ligar(gE.TransacaoCartaoDebito, "TransacaoCartaoDebito");
  Ligar(gE.TransacaoCartaoVoucher, "TransacaoCartaoVoucher");
  Ligar(gE.TransacaoPreAutorizacaoCartaoCredito, "TransacaoPreAutorizacaoCartaoCredito");
  Ligar(gE.TransacaoManualPOSCompleta, "TransacaoManualPOSCompleta");
  return true;
}

void DescarregarDLLDPOS()
{
  gE = Entradas();
  if (gBiblioteca) {
    gBiblioteca->unload();
    gBiblioteca.reset();
  }
}

int InicializaDPOS() { return gE.InicializaDPOS ? gE.InicializaDPOS() : kNaoEfetuada; }

void FinalizaDPOS()
{
  if (gE.FinalizaDPOS)
    gE.FinalizaDPOS();
}

int TransacaoCartaoCreditoCompleta(char *valor, char *cupom, char *controle, char *tipoOperacao, char *parcelas,
                                   char *valorParcela, char *taxaServico, char *permiteAlteracao, char *reservado)
{
  return gE.TransacaoCartaoCreditoCompleta
             ? gE.TransacaoCartaoCreditoCompleta(valor, cupom, controle, tipoOperacao, parcelas, valorParcela,
                                                 taxaServico, permiteAlteracao, reservado)
             : kNaoEfetuada;
}

int TransacaoCartaoDebitoCompleta(char *valor, char *cupom, char *controle, char *tipoOperacao, char *totalParcelas,
                                  char *numeroParcela, char *data, char *valorParcela, char *taxaServico,
                                  char *permiteAlteracao, char *reservado)
{
  return gE.TransacaoCartaoDebitoCompleta
             ? gE.TransacaoCartaoDebitoCompleta(valor, cupom, controle, tipoOperacao, totalParcelas, numeroParcela,
                                                data, valorParcela, taxaServico, permiteAlteracao, reservado)
             : kNaoEfetuada;
}

int TransacaoCartaoVoucherCompleta(char *valor, char *cupom, char *controle, char *reservado)
{
  return gE.TransacaoCartaoVoucherCompleta ? gE.TransacaoCartaoVoucherCompleta(valor, cupom, controle, reservado)
                                           : kNaoEfetuada;
}

int ConfirmaCartaoCredito(char *c) { return gE.ConfirmaCartaoCredito ? gE.ConfirmaCartaoCredito(c) : kNaoEfetuada; }
int ConfirmaCartaoDebito(char *c) { return gE.ConfirmaCartaoDebito ? gE.ConfirmaCartaoDebito(c) : kNaoEfetuada; }
int ConfirmaCartaoVoucher(char *c) { return gE.ConfirmaCartaoVoucher ? gE.ConfirmaCartaoVoucher(c) : kNaoEfetuada; }
int TransacaoCancelamentoPagamento(char *c)
{
  return gE.TransacaoCancelamentoPagamento ? gE.TransacaoCancelamentoPagamento(c) : kNaoEfetuada;
}
int ConfirmaCartao(char *c) { return gE.ConfirmaCartao ? gE.ConfirmaCartao(c) : kNaoEfetuada; }
int TransacaoConsultaParcelas(char *c)
{
  return gE.TransacaoConsultaParcelas ? gE.TransacaoConsultaParcelas(c) : kNaoEfetuada;
}
int TransacaoResumoVendas(char *c) { return gE.TransacaoResumoVendas ? gE.TransacaoResumoVendas(c) : kNaoEfetuada; }
int TransacaoReimpressaoCupom()
{
  return gE.TransacaoReimpressaoCupom ? gE.TransacaoReimpressaoCupom() : kNaoEfetuada;
}
int FinalizaTransacao() { return gE.FinalizaTransacao ? gE.FinalizaTransacao() : kNaoEfetuada; }

void ObtemLogUltimaTransacao(char *log)
{
  if (gE.ObtemLogUltimaTransacao)
    gE.ObtemLogUltimaTransacao(log);
}

int IdentificacaoAutomacaoComercial(char *nome, char *versao, char *reservado)
{
  return gE.IdentificacaoAutomacaoComercial ? gE.IdentificacaoAutomacaoComercial(nome, versao, reservado)
                                            : kNaoEfetuada;
}

int TransacaoResgatePremio(char *cupom, char *controle)
{
  return gE.TransacaoResgatePremio ? gE.TransacaoResgatePremio(cupom, controle) : kNaoEfetuada;
}

} // namespace dpos
