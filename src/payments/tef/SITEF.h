#pragma once
// The TEF driver over the SiTef client, through our component layer (platform/fiscaldev). It answers
// the client's questions itself where the answer is known (instalments, dates, printer state) and
// shows its own windows for the rest. No fiscal printer is driven: receipt texts are collected for
// the program's receipt printer.
#include "payments/tef/TEF.h"
#include "platform/fiscaldev/ComponenteTEF.h"

#include <QSqlDatabase>

namespace tef {

class TSITEF : public ATEF
{
public:
  // The store code comes from the settings table on this connection.
  explicit TSITEF(const QSqlDatabase &conexao);
  ~TSITEF() override;

  bool InicializaDia() override;
  bool FinalizaDia() override;
  TListaTransacoesEfetuadas &GetTransacoesEfetuadas() override { return fTransacoesEfetuadas; }
  bool EfetuaTransacao(const TTransacao &Transacao) override;
  bool Confirmacao(TTipoTransacao Tipo, const QString &NumeroControle) override;
  bool FinalizaTransacao() override;
  bool CancelarOperacao() override;
  Currency GetDesconto() override;
  TDadosNFCe GetDadosNFCe() override;
  bool CancelamentoPagamento(const QString &NumeroControle) override;
  bool TransacaoResumoVendas(const QString &) override { return true; }
  bool ConsultaParcelas(const QString &) override { return true; }
  bool ReimpressaoCupom() override;
  bool IdentificacaoAutomacaoComercial(const QString &NomeAutomacao, const QString &VersaoAutomacao) override;
  bool TransacaoResgatePremio(int COO, const QString &NumeroControle) override;
  QStringList GetImpressao(const QString &NumeroControle) override;
  bool AguardandoPinpad() override { return bPinPad; }

  fiscaldev::TComponenteTEF &Componente() { return *fComponenteTEF; }
  const QStringList &RelatorioTEF() const { return fRelatorioTEF; }
  const QStringList &TabelaRedesAut() const { return fTabelaRedesAut; }
  // The pending response of the last transaction (not owned; null before the first).
  fiscaldev::TRespostaTEF *RespostaTEF() const { return fRespostaTEF; }

protected:
  QString ComprovanteAtual() override { return QString(); }

private:
  bool TransacaoCredito(const TTransacao &Transacao);
  bool TransacaoDebito(const TTransacao &Transacao);
  bool TransacaoVoucher(const TTransacao &Transacao);
  bool OperacaoAdministrativa(int codigo, bool relatorio);
  void LimparControlesMensagem();
  QString NomeRede(const QString &codigo) const;

  void TEFAguardaResp(const QString &Arquivo, int SegundosTimeOut, bool &Interromper);
  void TEFComandaECF(int &RetornoECF);
  void TEFComandaECFImprimeVia(fiscaldev::TTipoRelatorioTEF TipoRelatorio, int Via, const QStringList &ImagemComprovante,
                               int &RetornoECF);
  void TEFExibeMsg(fiscaldev::TOperacaoMensagemTEF Operacao, const QString &Mensagem, int &AModalResult);
  void TEFInfoECF(fiscaldev::TInfoECF Operacao, QString &RetornoECF);
  void TEFExibeMenu(const QString &Titulo, const QStringList &Opcoes, int &ItemSelecionado, bool &VoltarMenu);
  void TEFObtemCampo(const QString &Titulo, int TamanhoMinimo, int TamanhoMaximo, int TipoCampo,
                     fiscaldev::TTipoCampoTEF Operacao, QString &Resposta, bool &Digitado, bool &VoltarMenu);

  std::unique_ptr<fiscaldev::TComponenteTEF> fComponenteTEF;
  fiscaldev::TRespostaTEF *fRespostaTEF = nullptr;
  QStringList fRelatorioTEF;
  QStringList fTabelaRedesAut;
  int nQtdeParcela = 0;
  QString sData;
  bool bReimpCancel = false;
  bool bCancelado = false;
  bool bPinPad = false;
};

} // namespace tef
