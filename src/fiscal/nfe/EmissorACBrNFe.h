#pragma once
// The direct emitter (setting NFe/EmissorNFe = 0): talks to the SEFAZ web services itself through
// the process's NF-e engine. Each operation checks its arguments, fills the engine's request, calls
// it and turns the answer into the result record every emitter returns.
#include "fiscal/nfe/EmissorNFe.h"

namespace emissaonfe {

class TEmissorACBrNFe final : public TEmissorNFe
{
public:
  static TEmissorNFe *GetInstance(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao);

  TReturnInteger CancelarNFe(const QString &motivo) override;
  TReturnInteger CartaCorrecaoEletronica(int nSeqEvento, const QString &texto) override;
  TReturnBoolean Enviar(int ALote, bool Imprimir, bool Sincrono) override;
  TReturnBoolean InutilizarSequencia(const QString &ACNPJ, const QString &AJustificativa, int AModelo, int ASerie,
                                     int ANumeroInicial, int ANumeroFinal) override;
  TReturnBoolean VerificarNFe() override;
  TReturnBoolean EventoRegistrado(TpcnTpEvento tipo, int nSeqEvento, QString *texto) override;
  bool DuplicidadeNFe() override;
  bool NFeDenegada() override;
  TReturnBoolean ConsultaServico() override;
  void ConsultaServicoSemEsperar(std::function<void(const TReturnBoolean &)> fim) override;

private:
  TEmissorACBrNFe() = default;
};

} // namespace emissaonfe
