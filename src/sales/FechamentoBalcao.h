#pragma once
// How the counter sale ends, without its widgets: finishing (checks, the payment dialog, the
// closing of the sale, the NFC-e or CF-e, the prints and the return to an empty sale), parking it
// as an open sale, and cancelling it. The screen hands over its fields and answers a few calls
// (show the payment dialog, start a new sale, move the focus); tests drive it directly.
//
// Units of work: the closing of the sale (PreFinalizar and, for a sale with nothing left to
// issue, everything it writes) is one transaction, committed or rolled back as a whole; each
// emission step is its own. A CF-e the SAT has accepted is kept with the sale, so that finishing
// the same sale again completes it without sending a second coupon.
#include "core/Currency.h"
#include "foundation/TipoComissao.h"
#include "sales/LancamentoBalcao.h"
#include "sales/Venda.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sat {
class ISat;
}
namespace emissaonfe {
class TEmissorNFe;
}

namespace vendas {

class TPagamentoBalcao;

class TFechamentoBalcao
{
public:
  // The sale and the entry model are the screen's (not owned).
  TFechamentoBalcao(const QSqlDatabase &conexao, const QString &titulo);
  ~TFechamentoBalcao();

  TVenda *Venda = nullptr;
  TLancamentoBalcao *Lancamento = nullptr;

  // The screen's values.
  int IdEntregador = 0;
  bool Delivery = false;
  Currency ValorTaxa;
  Currency PercentTaxa;
  bool TaxaServico = false;
  TTipoComissao TipoComissao = TTipoComissao::Normal;
  bool MFe = false;
  int IdQmc = 0;
  bool AutoFechar = false;
  // The document kind the screen works with; set back to the configured one at the end.
  TTipoEmissaoDocumento TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;

  // The screen's answers.
  // Shows the prepared payment dialog modally; true for OK.
  std::function<bool(TPagamentoBalcao &)> MostrarPagamento;
  // The payment dialog's outside dialogs (TEF, POS, PIX) are put on each new dialog model.
  std::function<void(TPagamentoBalcao &)> PrepararPagamento;
  std::function<void(bool limparVenda)> NovaVenda;
  std::function<void(const QString &campo)> Foco;
  std::function<void()> Fechar;
  std::function<void()> AtualizarTotais;
  // The order's sale was loaded again because another hand changed it: the items and totals.
  std::function<void()> MostrarVenda;
  // The fiscal services; by default the station's.
  std::function<sat::ISat *()> ObterSat;
  std::function<emissaonfe::TEmissorNFe *()> ObterEmissor;

  // F6.
  void FinalizarVenda();
  // F6 with the Scanntech marks.
  void Finalizar();
  // F11.
  void Gravar();
  // F8 on a sale that is stored or has items.
  void CancelarVendaAtual();

  // The CF-e accepted for the sale on the screen and not yet completed.
  struct TCFeAceito
  {
    int64_t IdVenda = 0;
    qint64 NumSerie = 0;
    int NumCFe = 0;
    QString Chave;
  };
  const std::optional<TCFeAceito> &CFeAceito() const { return fCFeAceito; }
  // Which document the settings ask for.
  TTipoEmissaoDocumento TipoConfigurado() const;

private:
  enum class TPasso { Parar, Seguir, Fim };
  bool Verificacoes();
  TPasso EmitirNFCe(bool tefPendente);
  // The sale's note written, loaded, signed and checked; false with the reason.
  bool MontarNFCe(int64_t idMov, bool contingencia, QString &erro);
  TPasso EmitirContingencia(int64_t idMov, bool tefPendente);
  // The movement issued (kept as waiting for a contingency note); the customer's e-mail address.
  QString ConcluirNFCe(int64_t idMov, bool contingencia);
  void EnviarContingenciaPendente();
  TPasso EmitirCFe();
  bool ConcluirCFe();
  TPasso FalhaNFCe(const QString &mensagem, bool tefPendente);
  // The closing tried and rolled back before a charge starts; false (after the message) when the
  // sale would be refused.
  bool EnsaiarFechamento();
  // Card payments approved for a closing that did not happen are undone, never left to be
  // confirmed with a later attempt.
  void DesfazerCobrancaTEF();
  // A card, POS or PIX payment of the sale has been received.
  bool PagamentoCobrado(bool tefPendente) const;
  void InformarEntregaDelivery();
  void ImprimirConfirmarTEF(bool imprimir);
  void AposEmissao(bool imprimir, bool tefPendente);
  void MarcarEnvioScanntech(int64_t idVenda);
  bool TefPendente() const;
  bool Config(const QString &grupo, const QString &chave, bool padrao = false) const;
  sat::ISat *Sat() const;

  QSqlDatabase fConexao;
  QString fTitulo;
  emissaonfe::TEmissorNFe *fEmissor = nullptr;
  QString fChave, fNumero;
  // The sale's note went out in contingency; a note authorised lets the waiting ones follow.
  bool fContingencia = false;
  bool fEnviarPendentes = false;
  std::optional<TCFeAceito> fCFeAceito;
  // The payment dialogs' models: the sale refers to the lines of the last one that paid, so a
  // model lives while the sale still refers to its list.
  std::vector<std::unique_ptr<TPagamentoBalcao>> fPagamentos;
};

} // namespace vendas
