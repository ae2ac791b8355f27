#pragma once
// Binding of the D-POS card library, a shared object outside the program ("DPOSDRV", looked for in
// the program folder first, then where the system finds libraries). It is loaded for one operation
// and unloaded after it. Every text argument is a zero-terminated Windows-1252 text in a buffer the
// caller allocates; a wrapper whose export is missing returns the library's "not carried out"
// code 11 without a call (FinalizaDPOS and ObtemLogUltimaTransacao then do nothing).
namespace dpos {

// Loads the library and binds every export; false when it cannot be loaded (a missing export only
// leaves its entry empty).
bool CarregarDLLDPOS();
// Empties every entry and unloads the library.
void DescarregarDLLDPOS();

int InicializaDPOS();
void FinalizaDPOS();
int TransacaoCartaoCreditoCompleta(char *valor, char *cupom, char *controle, char *tipoOperacao, char *parcelas,
                                   char *valorParcela, char *taxaServico, char *permiteAlteracao, char *reservado);
int TransacaoCartaoDebitoCompleta(char *valor, char *cupom, char *controle, char *tipoOperacao, char *totalParcelas,
                                  char *numeroParcela, char *data, char *valorParcela, char *taxaServico,
                                  char *permiteAlteracao, char *reservado);
int TransacaoCartaoVoucherCompleta(char *valor, char *cupom, char *controle, char *reservado);
int ConfirmaCartaoCredito(char *controle);
int ConfirmaCartaoDebito(char *controle);
int ConfirmaCartaoVoucher(char *controle);
int TransacaoCancelamentoPagamento(char *controle);
int ConfirmaCartao(char *controle);
int TransacaoConsultaParcelas(char *controle);
int TransacaoResumoVendas(char *controle);
int TransacaoReimpressaoCupom();
int FinalizaTransacao();
void ObtemLogUltimaTransacao(char *log);
int IdentificacaoAutomacaoComercial(char *nome, char *versao, char *reservado);
int TransacaoResgatePremio(char *cupom, char *controle);

} // namespace dpos
