#pragma once
// The data module's movement and item datasets lent to a screen that writes movements: the
// movement query opened on no rows ("(1=2)"), the items open, and both put back as they were when
// the writer goes, also after a failure. The caller holds the unit of work around it.
#include "core/Currency.h"

#include <QStringList>
#include <QVariantMap>

class TDM1;
class TDataSet;

class TEscritaMovimento
{
public:
  explicit TEscritaMovimento(TDM1 &dm);
  ~TEscritaMovimento();
  TEscritaMovimento(const TEscritaMovimento &) = delete;
  TEscritaMovimento &operator=(const TEscritaMovimento &) = delete;

  // Appends and posts a movement with these columns; its id.
  qint64 NovoMovimento(const QVariantMap &colunas);
  // Appends and posts an item of the movement with these columns.
  void NovoItem(qint64 idMovimentacao, const QVariantMap &colunas);
  // The current movement's gross and net totals.
  void DefinirTotais(Currency total);

  TDataSet &Movimentos() const { return fMov; }
  TDataSet &Itens() const { return fItens; }

private:
  static void Preencher(TDataSet &ds, const QVariantMap &colunas);

  TDataSet &fMov;
  TDataSet &fItens;
  QStringList fLinhasMov;
  bool fMovAberto;
  bool fItensAberto;
};

// "Operador [id] name" of the logged operator, as the stock documents sign themselves.
QString AssinaturaOperador();
