#pragma once
// The counter sale's choice of an order to take over, without widgets: the three pages' rows (only
// orders that can be billed), the search, and the closing of the chosen order through the order
// closing without opening the counter sale (the caller already is the counter sale). The values of
// the last closing that completed are kept for the caller.
#include "qmc/AberturaVendaBalcao.h"
#include "qmc/MapaOcupacao.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace selecaoqmc {

// The pages, in the order of their tabs (and of the keys 1, 2 and 3).
enum TAbaSelecao { abaMesas = 0, abaCartoes = 1, abaDeliverys = 2 };

// Whether a row is listed: tables and cards occupied, attached or pre-billed; deliveries open,
// out for delivery, pre-billed or waiting, and the new-delivery entry ("N.Delivery").
bool ListavelSelecao(int aba, const ocupacao::TLadrilho &l);

// "Mesa não encontrado.", "Cartão não encontrado.", "Delivery não encontrado.".
QString NaoEncontradoSelecao(int aba);

// What the counter sale receives for the order a closing handed back: a new sale on the order's
// sale, the courier only for a delivery to the customer's address, the fee settings, closing itself
// after the sale, and its own buttons left enabled.
TAberturaVendaBalcao AberturaSelecao(const TParametros &p, const QSqlDatabase &conector);

class TSelecaoQmc
{
public:
  TSelecaoQmc(const QSqlDatabase &conexao, const QString &caption);

  // Reads which pages exist: each kind of order the database has.
  void VerificarAbas();
  bool TemAba(int aba) const { return aba >= 0 && aba < 3 && fTemAba[aba]; }
  // After the last load of the cards page: no card at all, so the page is hidden.
  bool SemCartoes() const { return fSemCartoes; }

  // Loads one page afresh (a read that ends with a rollback, or joins an open unit).
  void Carregar(int aba);
  const QList<ocupacao::TLadrilho> &Linhas(int aba) const { return fLinhas[Confere(aba)]; }

  // The row the text finds on the page: an exact code first, then the start of the customer's
  // mobile, then the start of the delivery number, ignoring case; -1 when none (or an empty text).
  int Buscar(int aba, const QString &texto) const;

  // Closes the order of that row. True when the closing completed and committed: its values are in
  // Parametros(). A refusal, or a refusal of the closing itself (another station closed it first),
  // is shown with the screen's caption and the page is loaded again; false. Other errors pass.
  bool Finalizar(int aba, int linha);
  const TParametros &Parametros() const { return fParametros; }

  // The order of a row, as loaded (null outside the page).
  std::shared_ptr<TQmcDto> Qmc(int aba, int linha) const;

private:
  static int Confere(int aba);
  // Loads the page again and answers the row of the same order (same sale), -1 when it is gone.
  int Recarregar(int aba, const TQmcDto &escolhido);
  bool Recusar(int aba, const QString &mensagem);

  QSqlDatabase fConexao;
  QString fCaption;
  ocupacao::TCarregadorOcupacao fCarregador;
  QList<ocupacao::TLadrilho> fLinhas[3];
  bool fTemAba[3] = {false, false, false};
  bool fSemCartoes = false;
  TParametros fParametros;
};

} // namespace selecaoqmc
