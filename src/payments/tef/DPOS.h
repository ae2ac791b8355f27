#pragma once
// The TEF driver over the D-POS card library: the library runs its own screens, keeps a log of the
// last transaction and writes the receipt files into the [TEF] CaminhoCupom folder.
#include "payments/tef/TEF.h"

namespace tef {

class TDPOS : public ATEF
{
public:
  TDPOS();
  ~TDPOS() override;

  bool InicializaDia() override;
  bool FinalizaDia() override;
  TListaTransacoesEfetuadas &GetTransacoesEfetuadas() override { return fTransacoesEfetuadas; }
  bool EfetuaTransacao(const TTransacao &Transacao) override;
  bool Confirmacao(TTipoTransacao Tipo, const QString &NumeroControle) override;
  bool FinalizaTransacao() override;
  bool CancelarOperacao() override { return false; }
  Currency GetDesconto() override { return vDesconto; }
  TDadosNFCe GetDadosNFCe() override;
  bool CancelamentoPagamento(const QString &NumeroControle) override;
  bool TransacaoResumoVendas(const QString &NumeroControle) override;
  bool ConsultaParcelas(const QString &NumeroControle) override;
  bool ReimpressaoCupom() override;
  bool IdentificacaoAutomacaoComercial(const QString &NomeAutomacao, const QString &VersaoAutomacao) override;
  bool TransacaoResgatePremio(int COO, const QString &NumeroControle) override;
  QStringList GetImpressao(const QString &NumeroControle) override;
  bool AguardandoPinpad() override { return false; }

  // The library's brand code as the NFC-e layout codes it.
  static int MapearBandeira(int bandeira);
  const QStringList &TabelaRedesAut() const { return fTabelaRedesAut; }

protected:
  QString ComprovanteAtual() override;

private:
  bool TransacaoCredito(const TTransacao &Transacao);
  bool TransacaoDebito(const TTransacao &Transacao);
  bool TransacaoVoucher(const TTransacao &Transacao);
  void GetDadosTransacao();
  // Raises "Transação não efetuada." for the code 11.
  static void VerificaRetorno(int codigo);
  QString ArquivoCupom(const QString &nome) const;
  QString Pdv() const;

  int nRetorno = 0;
  Currency vDesconto;
  QString sNumeroAutorizacao;
  int nBandeira = 0;
  QString sCnpj;
  QString sBinCartao;
  QString sInstituicaoFinanceira;
  QString sDonoCartao;
  QString sDataExpiracao;
  QString sUltimosQuatroDigitos;
  QStringList fTabelaRedesAut;
};

} // namespace tef
