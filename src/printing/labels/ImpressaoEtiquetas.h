#pragma once
// What the label printing screen does, without widgets: the product query with its price table and
// filters, the print list and its bar-code checks, and the print by the stored model (direct
// languages below 5, the drivers 5 to 9) or on the A4 sheet.
#include "printing/labels/Etiqueta.h"
#include "printing/labels/EtiquetaDireta.h"

#include <QDate>
#include <QSqlDatabase>
#include <memory>
#include <vector>

class TDataSet;

// The screen's caption, the title of its messages.
inline const QString kTituloImpressaoEtiquetas = QStringLiteral("Impressão de etiquetas");

struct TFiltroProdutosEtq
{
  QString grupo;              // the group code; empty: every group
  bool somenteAlterados = false;
  QDate alteradoDesde;
};

// The program's connection; an invalid one before the data module exists (the screens then open and
// report the failed reads).
QSqlDatabase ConexaoEtiquetas();

// The message that refuses a bar code, empty when it is a valid EAN-13.
QString VerificarCodigoBarrasEtq(const QString &codigo);

class TImpressaoEtiquetas
{
public:
  explicit TImpressaoEtiquetas(const QSqlDatabase &conexao);
  ~TImpressaoEtiquetas();

  TDataSet &Produtos() { return *fProdutos; }
  TDataSet &Lista() { return *fLista; }
  TEtiquetaDireta &Direta() { return *fDireta; }

  // Rebuilds and reopens the product query; the price table is setting "tabelaPreco" (default -1).
  // Ends its read (nothing stays open on the shared connection).
  void AbrirProdutos(const TFiltroProdutosEtq &filtro);
  // The product query's statement for the lookup list: the same joins and conditions, the values
  // as literals the list binds back, and the mark of the typed search, ordered by id.
  QString SqlBusca(const TFiltroProdutosEtq &filtro) const;

  // Appends the current product after the bar-code checks; false (after the message) when refused.
  bool AdicionarProduto();
  // Empties the list and appends every product of the query in order, stopping at the first one
  // that fails a check (after its message); the rows added before it stay.
  void AdicionarTodos();
  void RemoverTodos();

  // The labels of the print list in list order.
  std::vector<TEtiqueta> Etiquetas() const;
  // The A4 sheet's rows: Qtde rows of quantity 1 per list row with Qtde above 0.
  std::vector<TEtiqueta> EtiquetasA4() const;

  // Prints on the label printer of the stored model: false when the list is empty (after the
  // message). A driver's error result is shown in an error box; failures leave by exception.
  bool ImprimirEtiquetas();
  // Stores the A4 print's date (committed).
  void RegistrarImpressaoA4();

private:
  QVariant Config(const QString &chave, const QVariant &padrao) const;
  void ImprimirDriver(int modelo);

  QSqlDatabase fConexao;
  std::unique_ptr<TDataSet> fProdutos;
  std::unique_ptr<TDataSet> fLista;
  std::unique_ptr<TEtiquetaDireta> fDireta;
};
