#pragma once
// The counter sale's fiscal coupon functions, without their widgets: the reprint of an NFC-e or
// CF-e and the cancellation of an earlier one (F8 on an empty sale). The screen hands over its
// sale, its document kind and the pickers; tests drive it directly.
//
// A cancellation the authority (or the SAT) accepted is written as one unit of work: the movement
// with that key, its sale and the accounts it originated are cancelled together or not at all.
// Its card payments are then cancelled at the card driver, or named to the operator when they
// cannot be.
#include "sales/Venda.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace sat {
class ISat;
}
namespace emissaonfe {
class TEmissorNFe;
}

namespace vendas {

// The document picked: its access key and the month of its issue ("yyyymm").
struct TCupomEscolhido
{
  QString Chave;
  QString Data;
};

// A picker of the coupons of a kind, shown modally; no value when closed without a choice.
using TEscolherCupom = std::function<std::optional<TCupomEscolhido>(TTipoEmissaoDocumento)>;
// The widget library installs the cancellation and reprint pickers; every coupon function starts
// with them (none installed: nothing is picked).
void InstalarEscolhaCupons(TEscolherCupom cancelamento, TEscolherCupom reimpressao);

class TCancelamentoCupom
{
public:
  TCancelamentoCupom(const QSqlDatabase &conexao, const QString &titulo);

  // The screen's sale (not owned) and document kind.
  TVenda *Venda = nullptr;
  TTipoEmissaoDocumento TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;

  // The pickers of the kind; by default the installed ones.
  TEscolherCupom EscolherCancelamento;
  TEscolherCupom EscolherReimpressao;
  // The fiscal services; by default the station's.
  std::function<sat::ISat *()> ObterSat;
  std::function<emissaonfe::TEmissorNFe *()> ObterEmissor;
  std::function<void(bool limparVenda)> NovaVenda;

  // "Reimprimir Venda".
  void ReimprimirCupom();
  // F8 on an empty sale. The two set-up errors are raised before anything is asked of a picker.
  void CancelarCupomAnterior();

  // The authorised CF-e file of a key issued in a month ("yyyymm") under the SAT XML folder; empty
  // when the key is not 44 digits or the month not 6 (they come from the database and must not
  // reach the path unchecked).
  static QString ArquivoCFe(const QString &pastaXML, const QString &mes, const QString &chave);

private:
  emissaonfe::TEmissorNFe *Emissor();
  sat::ISat *Sat();
  QString ArquivoCFe(const TCupomEscolhido &cupom);
  // The reason, asked until it has 15 characters; no value when the box is cancelled.
  std::optional<QString> Motivo();
  // True when the key's movement is still issued (another station may have cancelled it).
  bool AindaEmitido(const QString &chave);
  // The movement's id.
  qint64 RegistrarCancelamento(const QString &chave);
  // The card payments of the cancelled movement: TEF ones cancelled through the card driver, with
  // their receipt; the operator is told of every one the driver could not cancel (POS ones too).
  void CancelarCartoes(qint64 idMovimentacao);
  void Concluir();
  bool Config(const QString &grupo, const QString &chave, bool padrao) const;

  QSqlDatabase fConexao;
  QString fTitulo;
};

} // namespace vendas
