// Stand-in of the D-POS card library for the tests: same exports, scripted answers.
//
// The environment variable DPOSDRV_ROTEIRO names a file of key=value lines read at every call:
//   retorno.<Export>=<code>   code returned by that export (default 0)
//   controle=<text>           control number written into the control buffer of a transaction
//   pasta=<folder>, pdv=<3 digits>, cupom=<line|line>
//                             receipt written as <control>.<pdv> and ULTIMO.PRN into the folder
//   ultimos4, expiracao, autorizacao, rede      fields of the log line (positions 74, 99, 167, 252)
//   desconto, bandeira, cnpj, dono              fields of the extended log (positions 51, 75, 120, 170)
// DPOSDRV_REGISTRO names a file to which every call appends "Export|argument|argument...".
// Built without VZ_DPOSDRV_COMPLETO, the library lacks the confirmation and log exports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Splits at the first '=' only, so "cupom=a=b" gives the key cupom and the value "a=b". Lines
// without '=' are skipped, a repeated key keeps its last value, and a missing variable or file
// gives an empty map, which puts every key on its default.
std::map<std::string, std::string> Roteiro()
{
  std::map<std::string, std::string> r;
  const char *arquivo = std::getenv("DPOSDRV_ROTEIRO");
  if (!arquivo)
    return r;
  std::ifstream f(arquivo);
  std::string linha;
  while (std::getline(f, linha)) {
    const auto igual = linha.find('=');
    if (igual != std::string::npos)
      r[linha.substr(0, igual)] = linha.substr(igual + 1);
  }
  return r;
}

std::string Valor(const std::string &chave, const std::string &padrao = std::string())
{
  // Reading the file afresh lets a test rewrite the script between two calls without reloading the
  // library. The default covers an absent key only: a line "controle=" yields an empty text, not
  // "000001".
  const auto r = Roteiro();
  const auto it = r.find(chave);
  return it == r.end() ? padrao : it->second;
}

// Text that is not a number becomes 0 through atoi, the same as an absent key.
int Retorno(const char *exportacao) { return std::atoi(Valor(std::string("retorno.") + exportacao, "0").c_str()); }

void Registrar(const char *exportacao, const std::vector<const char *> &args)
{
  const char *arquivo = std::getenv("DPOSDRV_REGISTRO");
  if (!arquivo)
    return;
  // Opened to append and closed on return, so earlier calls are kept and the test can read this
  // one as soon as the export returns. The arguments must be non-null, terminated strings.
  std::ofstream f(arquivo, std::ios::app);
  f << exportacao;
  for (const char *a : args)
    f << '|' << a;
  f << '\n';
}

void GravarArquivo(const std::string &caminho, const std::string &conteudo)
{
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f << conteudo;
}

// A transaction made: its control number, its receipt file and the last receipt.
void Efetuar(char *controle)
{
  // The number goes into the caller's buffer without a length check: the default needs 7 bytes,
  // six digits and the terminator.
  const std::string ctl = Valor("controle", "000001");
  std::strcpy(controle, ctl.c_str());
  // Without a folder the transaction still has its control number, but no receipt file is written.
  const std::string pasta = Valor("pasta");
  if (pasta.empty())
    return;
  std::string cupom = Valor("cupom");
  for (auto &c : cupom)
    if (c == '|')
      c = '\n';
  cupom += '\n';
  // With the defaults the file is 000001.001. The same text goes to ULTIMO.PRN, which each
  // transaction overwrites, while the numbered file lasts until its control number is used again.
  GravarArquivo(pasta + "/" + ctl + "." + Valor("pdv", "001"), cupom);
  GravarArquivo(pasta + "/ULTIMO.PRN", cupom);
}

// Positions count from 1: twelve characters at 51 fill the indexes 50 to 61. What would pass the
// end is dropped, so the line keeps its length. The attribute is needed because only the log
// export calls this, and that export is not in both builds.
[[maybe_unused]] void Colocar(std::string &linha, size_t posicao, const std::string &valor)
{
  for (size_t i = 0; i < valor.size() && posicao - 1 + i < linha.size(); ++i)
    linha[posicao - 1 + i] = valor[i];
}

} // namespace

extern "C" {

// C linkage keeps the plain name and the visibility attribute exports it even when the library is
// built with hidden symbols; the program looks the functions up by these names.
__attribute__((visibility("default"))) int InicializaDPOS()
{
  Registrar("InicializaDPOS", {});
  return Retorno("InicializaDPOS");
}

__attribute__((visibility("default"))) int FinalizaDPOS()
{
  Registrar("FinalizaDPOS", {});
  // Fixed result: a retorno line for this export has no effect.
  return 0;
}

__attribute__((visibility("default"))) int TransacaoCartaoCreditoCompleta(char *valor, char *cupom, char *controle,
                                                                          char *tipo, char *parcelas, char *valorParcela,
                                                                          char *taxa, char *permite, char *reservado)
{
  // Recorded first, because Efetuar overwrites controle and the record must show what the caller
  // passed in.
  Registrar("TransacaoCartaoCreditoCompleta", {valor, cupom, controle, tipo, parcelas, valorParcela, taxa, permite, reservado});
  const int r = Retorno("TransacaoCartaoCreditoCompleta");
  // Of all the codes only 11 leaves no trace. With a return of 5, for example, the control number
  // and the receipt are still produced, so a test can have a failed call that left a receipt
  // behind.
  if (r != 11)
    Efetuar(controle);
  return r;
}

__attribute__((visibility("default"))) int TransacaoCartaoDebitoCompleta(char *valor, char *cupom, char *controle,
                                                                         char *tipo, char *total, char *numero,
                                                                         char *data, char *valorParcela, char *taxa,
                                                                         char *permite, char *reservado)
{
  Registrar("TransacaoCartaoDebitoCompleta",
            {valor, cupom, controle, tipo, total, numero, data, valorParcela, taxa, permite, reservado});
  const int r = Retorno("TransacaoCartaoDebitoCompleta");
  if (r != 11)
    Efetuar(controle);
  return r;
}

__attribute__((visibility("default"))) int TransacaoCartaoVoucherCompleta(char *valor, char *cupom, char *controle,
                                                                          char *reservado)
{
  Registrar("TransacaoCartaoVoucherCompleta", {valor, cupom, controle, reservado});
  const int r = Retorno("TransacaoCartaoVoucherCompleta");
  if (r != 11)
    Efetuar(controle);
  return r;
}

#ifdef VZ_DPOSDRV_COMPLETO
// Of the confirmations only this one depends on the switch; those for debit, voucher and
// ConfirmaCartao are exported in both builds.
__attribute__((visibility("default"))) int ConfirmaCartaoCredito(char *controle)
{
  Registrar("ConfirmaCartaoCredito", {controle});
  return Retorno("ConfirmaCartaoCredito");
}

__attribute__((visibility("default"))) int ObtemLogUltimaTransacao(char *log)
{
  // The buffer carries the request in and the line out, so it is compared and recorded before the
  // copy at the end overwrites it.
  const bool estendido = std::strcmp(log, "LOGESTENDIDO") == 0;
  Registrar("ObtemLogUltimaTransacao", {log});
  // Always 266 characters, blank where no field is placed; the caller's buffer needs 267 bytes
  // with the terminator.
  std::string linha(266, ' ');
  if (estendido) {
    // These two have zeros as defaults, filling positions 51 to 62 and 75 to 78; the other fields
    // stay blank when the script omits them.
    Colocar(linha, 51, Valor("desconto", "000000000000"));
    Colocar(linha, 75, Valor("bandeira", "0000"));
    Colocar(linha, 120, Valor("cnpj"));
    Colocar(linha, 170, Valor("dono"));
  } else {
    Colocar(linha, 74, Valor("ultimos4"));
    Colocar(linha, 99, Valor("expiracao"));
    Colocar(linha, 167, Valor("autorizacao"));
    Colocar(linha, 252, Valor("rede"));
  }
  std::strcpy(log, linha.c_str());
  return 0;
}
#endif

__attribute__((visibility("default"))) int ConfirmaCartaoDebito(char *controle)
{
  Registrar("ConfirmaCartaoDebito", {controle});
  return Retorno("ConfirmaCartaoDebito");
}

__attribute__((visibility("default"))) int ConfirmaCartaoVoucher(char *controle)
{
  Registrar("ConfirmaCartaoVoucher", {controle});
  return Retorno("ConfirmaCartaoVoucher");
}

__attribute__((visibility("default"))) int TransacaoCancelamentoPagamento(char *controle)
{
  Registrar("TransacaoCancelamentoPagamento", {controle});
  const int r = Retorno("TransacaoCancelamentoPagamento");
  // The buffer brings the number to cancel and, on 0 alone, leaves with the number of the
  // cancellation itself. That number has a key of its own, so it can differ from the one of the
  // sale.
  if (r == 0)
    std::strcpy(controle, Valor("controle.cancelamento", "000999").c_str());
  return r;
}

__attribute__((visibility("default"))) int ConfirmaCartao(char *controle)
{
  Registrar("ConfirmaCartao", {controle});
  return Retorno("ConfirmaCartao");
}

__attribute__((visibility("default"))) int TransacaoConsultaParcelas(char *controle)
{
  Registrar("TransacaoConsultaParcelas", {controle});
  return Retorno("TransacaoConsultaParcelas");
}

__attribute__((visibility("default"))) int TransacaoResumoVendas(char *controle)
{
  Registrar("TransacaoResumoVendas", {controle});
  return Retorno("TransacaoResumoVendas");
}

__attribute__((visibility("default"))) int TransacaoReimpressaoCupom()
{
  Registrar("TransacaoReimpressaoCupom", {});
  const std::string pasta = Valor("pasta");
  // Written whatever code is returned below, and with a text of its own, so a test can tell a
  // reprint from the receipt a transaction left.
  if (!pasta.empty())
    GravarArquivo(pasta + "/ULTIMO.PRN", "REIMPRESSAO\n");
  return Retorno("TransacaoReimpressaoCupom");
}

__attribute__((visibility("default"))) int FinalizaTransacao()
{
  // Only recorded: nothing is undone here, so tests judge the outcome by the order of the calls.
  Registrar("FinalizaTransacao", {});
  return Retorno("FinalizaTransacao");
}

__attribute__((visibility("default"))) int IdentificacaoAutomacaoComercial(char *nome, char *versao, char *reservado)
{
  Registrar("IdentificacaoAutomacaoComercial", {nome, versao, reservado});
  return Retorno("IdentificacaoAutomacaoComercial");
}

__attribute__((visibility("default"))) int TransacaoResgatePremio(char *cupom, char *controle)
{
  Registrar("TransacaoResgatePremio", {cupom, controle});
  return Retorno("TransacaoResgatePremio");
}

} // extern "C"
