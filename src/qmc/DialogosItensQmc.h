#pragma once
// The rules of the small order dialogs without widgets: attaching and separating orders, cancelling
// items wholly or partly (with the quantity asked per item) and reprinting kitchen tickets. Each
// save is one unit of work on the shared connection: committed at its end, rolled back on any
// error, which is shown under the dialog's caption while the dialog stays open.
#include "core/Currency.h"
#include "data/qmc/DtoQmc.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace itensqmc {

enum class TResultadoSalvar {
  // Nothing done (the question answered No, or a check refused); the dialog stays open.
  Nada,
  // Committed; the dialog closes.
  Salvo,
  // Rolled back and shown; the dialog stays open.
  Erro
};

// Attach and separate: one row per candidate that is not in bill check.
struct TLinhaAnexar
{
  int Index = 0;
  bool Anexada = false;
  QString CodigoQmc;
};
QList<TLinhaAnexar> LinhasAnexarSeparar(const TListaQmcDto &candidatos);
// The "Buscar" prompt, asked again until the answer is empty or a whole number of at least 1;
// nullopt for empty.
std::optional<QString> PerguntarNumeroQmc();
// Asks, then sends every row's candidate: marked to Anexar, unmarked to Separar.
TResultadoSalvar SalvarAnexarSeparar(const QSqlDatabase &conexao, TQmcDto &qmc, TListaQmcDto &candidatos,
                                     const QList<TLinhaAnexar> &linhas, const QString &titulo);

// Item cancel: one row per item not cancelled.
struct TLinhaCancelamento
{
  bool Cancelar = false;
  int32_t Item = 0;
  QString Nome;
  QString Un;
  Currency Quantidade;
  Currency QuantidadeCancelada;
  // Unit value plus the options and the option values of the pizza flavours.
  Currency ValUn;
  Currency Subtotal;
  QString Obs;
  int Index = 0;
};
QList<TLinhaCancelamento> LinhasCancelamento(const TQmcDto &qmc);
// What the row leaves to pay after its cancellation.
Currency ValorRestante(const TLinhaCancelamento &linha);
// The advance-payment check, the question, then per marked row a partial return (less than the
// quantity) or the whole item's cancel.
TResultadoSalvar SalvarCancelamento(const QSqlDatabase &conexao, TQmcDto &qmc, const QList<TLinhaCancelamento> &linhas,
                                    const QString &titulo);

// The quantity dialog's arithmetic.
class TQuantidadeCancelamento
{
public:
  QString FProduto;
  Currency FQuantidade;
  QString FString;
  Currency FQtdeCancel;

  // Stops at the item's quantity.
  void Mais();
  // Stops at 0.
  void Menos();
  // The typed text as the quantity to cancel (not a number: 0), cut to the item's quantity.
  void Confirmar(const QString &texto);
  // Units "UN" take whole quantities only.
  bool AceitaVirgula() const { return FString.trimmed().compare(QStringLiteral("UN"), Qt::CaseInsensitive) != 0; }
  QString Texto() const;
};

// Reprint: one row per product item (services and other group kinds left out) not cancelled.
struct TLinhaReimpressao
{
  bool Reimprimir = false;
  int32_t Item = 0;
  QString Nome;
  QString Un;
  Currency Quantidade;
  Currency ValUn;
  Currency Subtotal;
  QString Obs;
  int Index = 0;
};
QList<TLinhaReimpressao> LinhasReimpressao(const TQmcDto &qmc);
// A ticket for every marked row; nothing marked still commits.
TResultadoSalvar SalvarReimpressao(const QSqlDatabase &conexao, TQmcDto &qmc, const QList<TLinhaReimpressao> &linhas,
                                   const QString &titulo);

} // namespace itensqmc
