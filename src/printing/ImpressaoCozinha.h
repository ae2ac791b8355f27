#pragma once
// Kitchen tickets: plain text 24 columns wide, built from the items an order operation hands over
// and stored as rows of the kitchen print queue `impressao_cozinhas`, one row per ticket, inside
// the caller's transaction (nothing is committed here). Nothing is printed here either: the
// kitchen-print service prints the rows whose status is "A" and deletes them.
//
// The printer of an item is the kitchen printer (maker, name, address) of its product's group.
// Two layouts: the table layout (one ticket per printer with that printer's items) and the
// delivery layout (one ticket with the whole order, delivery data and totals).
#include "data/Propriedade.h"
#include "printing/MiniImpressora.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TQmcDto;
class TItemDto;
class TListaItensDto;

// Stored "P" (held back, a web order awaiting approval) and "A" (to be printed).
enum TStatusImpressao { siPendente, siAutorizado };

// One ticket: the queue row it becomes.
class TRegistroImpressao
{
  VZ_PROPRIEDADE(int64_t, IdVenda, 0)
  VZ_PROPRIEDADE(TStatusImpressao, Status, siAutorizado)
  VZ_PROPRIEDADE(TImpressoras, Fabricante, impNenhuma)
  VZ_PROPRIEDADE(QString, Impressora, {})
  VZ_PROPRIEDADE(QString, IP, {})

public:
  // The ticket's lines.
  QStringList &Conteudo() { return fConteudo; }
  const QStringList &Conteudo() const { return fConteudo; }
  // The lines as stored in `conteudo`: each one followed by CR LF.
  QString Texto() const;

private:
  QStringList fConteudo;
};

class TImpressaoCozinha
{
public:
  // Holds an empty order and item list of its own until the caller puts its own in their place
  // (those stay the caller's).
  explicit TImpressaoCozinha(const QSqlDatabase &aConector);
  ~TImpressaoCozinha();
  TImpressaoCozinha(const TImpressaoCozinha &) = delete;
  TImpressaoCozinha &operator=(const TImpressaoCozinha &) = delete;

  // The order whose header data are printed.
  TQmcDto &QMC() const { return *fQmc; }
  void SetQMC(TQmcDto &qmc) { fQmc = &qmc; }
  // The items to print; the first item's Cancelado makes the tickets cancellation tickets.
  TListaItensDto &Itens() const { return *fItens; }
  void SetItens(TListaItensDto &itens) { fItens = &itens; }
  // Given to every ticket.
  TStatusImpressao Status() const { return fStatus; }
  void SetStatus(TStatusImpressao s) { fStatus = s; }

  // Builds the tickets of the current order, items and status and inserts one queue row per
  // ticket; each call starts from an empty ticket list, so N calls queue N copies. Items whose
  // groups have no kitchen printer give no ticket and no error. Commits nothing; raises on failure.
  void RegistrarImpressao();
  // The tickets of the last run, in the order they were inserted.
  const QList<std::shared_ptr<TRegistroImpressao>> &Registros() const { return fRegistros; }

private:
  struct TImpressoraCozinha
  {
    int fabricante = impNenhuma;
    QString impressora;
    QString ip;
    bool operator==(const TImpressoraCozinha &) const = default;
  };
  // The settings a run reads.
  struct TOpcoes
  {
    bool dadosEntrega = false;
    bool ordemPedido = false;
    bool redirecionar = false;
    TImpressoraCozinha redirecionamento;
    bool motivoCancelamento = false;
  };

  void ImprimirNormal(const TOpcoes &o);
  void ImprimirDelivery(const TOpcoes &o);
  void GravarRegistros();

  // The distinct kitchen printers of the items' product groups, by maker, name and address, and
  // the printer of each product.
  void LerImpressoras(QList<TImpressoraCozinha> &linhas, QHash<int64_t, TImpressoraCozinha> &porProduto) const;
  std::shared_ptr<TRegistroImpressao> NovoRegistro(const TImpressoraCozinha &impressora) const;
  bool Cancelamento() const;
  // Lines 1 to 5 of the heading: asterisks, "PEDIDO"/"CANCELAMENTO", asterisks, date, operator.
  void Cabecalho(QStringList &c, bool cancelamento) const;
  void LinhasItem(QStringList &c, const TItemDto &item, qsizetype i, bool ordemPedido, bool delivery) const;
  void ObservacaoCancelamento(QStringList &c) const;

  QSqlDatabase fConector;
  std::unique_ptr<TQmcDto> fQmcProprio;
  std::unique_ptr<TListaItensDto> fItensProprios;
  TQmcDto *fQmc;
  TListaItensDto *fItens;
  TStatusImpressao fStatus = siAutorizado;
  QList<std::shared_ptr<TRegistroImpressao>> fRegistros;
};
