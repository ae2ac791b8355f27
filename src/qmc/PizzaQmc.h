#pragma once
// The pizza of the order sale screen without its dialogs: the slices of one size shared out over
// flavours, the limits of slices and flavours checked as each row is posted, the summary and the
// price of the pizza by the shop's price rule.
#include "core/Currency.h"
#include "data/qmc/DtoItem.h"
#include "stock/DtoTamanho.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace pizzaqmc {

// The shop's price rule (setting "VRZM"/"PRECOPIZZA", default "0"): "0" charges every slice at
// the dearest chosen flavour; any other value charges each flavour for its share of the slices.
bool PrecoPeloMaiorSabor(const QSqlDatabase &conexao);

// The value of one slice over the flavours that have slices: the highest Valor, or the sum of
// (slices ÷ slices of the size × Valor), each term rounded to 3 decimals by the ABNT rule.
Currency ValorFatia(const TListaSaboresDto &sabores, int32_t fatiasTamanho, bool maiorSabor);

// "SABORES (1 Fatia)" or "SABORES (n Fatias)".
QString TituloSabores(int32_t fatias);

class TDistribuicaoSabores
{
public:
  // titulo: the dialog's caption for its message boxes. EParamError "A ID do tamanho deve ser
  // maior que ZERO." for a size without id.
  TDistribuicaoSabores(const uDtoTamanho::TTamanhoDto &tamanho, std::unique_ptr<TListaSaboresDto> sabores,
                       bool maiorSabor, const QString &titulo);

  const uDtoTamanho::TTamanhoDto &Tamanho() const { return fTamanho; }
  const TListaSaboresDto &Sabores() const { return *fSabores; }

  // A row posted with its slices: false (with the message shown and the flavour back to 0) when
  // the slices or the flavours pass the size's limits.
  bool DefinirFatias(int indice, int32_t fatias);
  // "SABOR   FATIAS", one line per flavour with slices, "TOTAL:   " and the price.
  QString Resumo() const { return fResumo; }
  Currency ValorPizza() const { return fValorPizza; }
  int32_t TotalFatias() const;

  // OK: the flavours with slices, each at the slice value, in list order; nothing (with the
  // message shown) while no slice is given or slices are missing.
  std::unique_ptr<TListaSaboresDto> Confirmar();

private:
  void Recalcular();

  uDtoTamanho::TTamanhoDto fTamanho;
  std::unique_ptr<TListaSaboresDto> fSabores;
  bool bMaiorSabor;
  QString fTitulo;
  QString fResumo;
  Currency fValorPizza;
};

} // namespace pizzaqmc
