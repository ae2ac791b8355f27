#pragma once
// The closing of a sale: its status and observation, the stored sale, the movement of its goods
// and the service document of its services, the CF-e data, the postings, commission rows and
// loyalty points; the saving of an open sale and the cancelling of a stored one. Nothing here
// commits or rolls back: every step runs in the caller's unit of work (TTransacao), and any error
// result makes the caller roll the whole unit back, so that no finalised sale is ever committed
// without its documents and accounts.
#include "core/Retornos.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace movimentos {
class TMovimentacaoBlo;
}
namespace sat {
class TSATDto;
}

namespace vendas {

class TValoresVenda;
class TComissaoVenda;
class TServicoBlo;

// Document issued when the sale is closed.
enum class TTipoEmissaoDocumento { dNaoFiscal, NFe, NFCe, CFe, CF };

class TFinalizacaoVenda
{
public:
  // Creates the movement and service persistence objects on the sale's connection.
  TFinalizacaoVenda(TValoresVenda &venda, TComissaoVenda &comissao);
  ~TFinalizacaoVenda();
  TFinalizacaoVenda(const TFinalizacaoVenda &) = delete;
  TFinalizacaoVenda &operator=(const TFinalizacaoVenda &) = delete;

  // No movement or document ids, empty documents and CF-e data, the observation as typed.
  void Clear();

  TReturnBoolean PreFinalizar(TTipoEmissaoDocumento TipoEmissao);
  TReturnBoolean EnsaiarPreFinalizar(TTipoEmissaoDocumento TipoEmissao);
  TReturnBoolean Finalizar(TTipoEmissaoDocumento TipoEmissao);
  TReturnBoolean Gravar();
  // The stored sale, its written movement and service document and their accounts cancelled; the
  // caller then clears the sale.
  void CancelarVenda();
  TReturnBoolean GerarLstFormaPgto();
  void GerarOBS();
  bool CriarMovimentacao() const;
  bool CriarServico() const;

  movimentos::TMovimentacaoBlo *GetMovimentacaoBlo() const { return fMovimentacaoBlo.get(); }
  TServicoBlo *GetServicoBlo() const { return fServicoBlo.get(); }
  sat::TSATDto *GetSAT() const { return fSatDto.get(); }
  int64_t GetIdMovimentacao() const { return fIdMov; }
  int32_t GetIdServico() const { return fIdServ; }

private:
  // Fills the CF-e data from the sale; a refused sale raises EParamError.
  void PrepararCFe();
  TReturnBoolean PreFinalizar(TTipoEmissaoDocumento TipoEmissao, bool ensaio);
  TReturnBoolean PreFinalizarSemRestaurar(TTipoEmissaoDocumento TipoEmissao);
  TReturnBoolean FinalizarSemRestaurar(TTipoEmissaoDocumento TipoEmissao);

  TValoresVenda &fVenda;
  TComissaoVenda &fComissao;
  std::unique_ptr<movimentos::TMovimentacaoBlo> fMovimentacaoBlo;
  std::unique_ptr<TServicoBlo> fServicoBlo;
  int64_t fIdMov = 0;
  int32_t fIdServ = 0;
  std::unique_ptr<sat::TSATDto> fSatDto;
  // The observation as it stood before GerarOBS first appended its block.
  std::optional<QString> fObsAntesBloco;
};

} // namespace vendas
