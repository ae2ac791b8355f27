#pragma once
// The delivery payment dialog without its widgets: the payment type decides whether the value
// paid may be typed, the order-level surcharge or discount follows the line rule (password,
// one kind clears the other), and the change is the value paid less the total.
#include "core/Currency.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pagamentoqmc {

// Whether "Valor Pago" may be typed for a payment code of tipo_pg.tPag: cash, cheque and others
// yes; cards, store credit and vouchers no; nothing for any other code (the box keeps its state).
std::optional<bool> ValorPagoEditavel(int tPag);

// The four boxes of a surcharge or discount pair, as the line boxes of the sale screen.
enum class TCampoAjuste { pAcrescimo, pDesconto, vAcrescimo, vDesconto };

struct TAjusteTextos
{
  QString pAcrescimo = QStringLiteral("0");
  QString vAcrescimo = QStringLiteral("0");
  QString pDesconto = QStringLiteral("0");
  QString vDesconto = QStringLiteral("0");
  QString &Campo(TCampoAjuste c);
};

// The rule of a changed box of a pair: nothing when the opposite box holds a value and this one
// is cleared; a value above 0 asks the release password (a refusal makes it 0); the calculator
// over principal sets that kind, clearing the other; the four boxes rewritten rounded to 2
// decimals. Raises the calculator's "O valor principal deve ser maior que ZERO." on a zero
// principal. False when nothing changed.
bool AplicarAjuste(TAjusteTextos &textos, TCampoAjuste campo, Currency principal,
                   const std::function<bool()> &liberarSenha);

// The discount release password (renewing the one-time one after use), prompt "Digite a senha
// para liberar a operação."; a refusal shows its message with the error icon.
bool LiberarSenhaDesconto(const QSqlDatabase &conexao, const QString &titulo);

// A number as typed with the pt-BR separators; 0 when it is none.
Currency ValorDigitado(const QString &texto);
// Fixed, 2 decimals, pt-BR ("2,70", "-7,30").
QString TextoFixo(Currency valor);

class TCalculoPagamento
{
public:
  // titulo: the dialog's caption for its message boxes.
  TCalculoPagamento(const QSqlDatabase &conexao, const QString &titulo);

  bool Delivery = true;
  Currency VendaAtual;
  Currency SubTotal;
  Currency TaxaEntrega;

  // The payment type list: "[codTipoPg] descricao" of every row of tipo_pg.
  void CarregarTipos();
  const QStringList &Tipos() const { return fTipos; }
  // The screen's showing: the boxes reset, the first type chosen.
  void Iniciar();
  // A type of the list chosen (-1: none).
  void EscolherTipo(int indice);
  bool ValorPagoEditavel() const { return bValorPagoEditavel; }

  // The boxes of the dialog.
  TAjusteTextos Ajustes;
  QString ValorPagoTexto;
  // A box of the pair left changed (the password through LiberarSenha).
  void AjusteAlterado(TCampoAjuste campo);
  std::function<bool()> LiberarSenha;
  // A key released in "Valor Pago".
  void ValorPagoDigitado() { CalcularPagamento(false); }
  void CalcularPagamento(bool seguirTotal);

  // "Lançar": the first failing check shows its message; true when the dialog may close.
  bool Lancar();

  Currency Total() const { return fTotal; }
  Currency ValorPago() const { return fValorPago; }
  Currency Troco() const { return fTroco; }
  Currency Acrescimo() const { return fAcrescimo; }
  Currency Desconto() const { return fDesconto; }
  QString CodTipoPG() const { return fCodTipoPG; }
  QString DescricaoPG() const { return fDescricaoPG; }
  Currency TotalParcial() const { return SubTotal + TaxaEntrega - fDesconto + fAcrescimo; }

private:
  QSqlDatabase fConexao;
  QString fTitulo;
  QStringList fTipos;
  int fTipo = -1;
  bool bValorPagoEditavel = true;
  Currency fTotal, fValorPago, fTroco, fAcrescimo, fDesconto;
  QString fCodTipoPG, fDescricaoPG;
};

} // namespace pagamentoqmc
