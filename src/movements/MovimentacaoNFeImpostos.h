#pragma once
// The tax block of the NF-e item form without widgets: which tax boxes may be typed for the chosen
// codes, the recalculation of bases and values, the rates derived from typed amounts, the CFOP's
// and the product group's tax rules and the standard codes. Works on the current rows of the item
// and movement datasets; it changes them in memory only, the item's post stores them.
#include "core/Currency.h"
#include "platform/db/DataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>

namespace movimentos {

class TcalcularImpostos;

enum TImpostoCst { icIcms = 0, icIpi = 1, icPis = 2, icCofins = 3 };

// The calculator fed with the current item's quantities, amounts and rates and the movement's
// freight mode, then run; its setters refuse negative inputs.
void CalcularItem(TcalcularImpostos &c, const TDataSet &itens, const TDataSet &movimentacao);

// One dependent tax box: its editability index, its column and the hint the empty-box check names.
struct TCaixaImposto
{
  int Indice;
  const char *Nome;
  const char *Coluna;
  const char *Dica;
};

class TImpostosItemNFe
{
public:
  TImpostosItemNFe(TDataSet &itens, TDataSet &movimentacao, const QSqlDatabase &conexao);

  // The 27 dependent boxes in index order (0 to 23, then 25 to 27).
  static const std::array<TCaixaImposto, 27> &Caixas();

  // The code chosen in a list (the text between its brackets; empty: none chosen).
  void SetCodigo(TImpostoCst imposto, const QString &codigo);
  QString Codigo(TImpostoCst imposto) const { return fCodigos[imposto]; }
  // The box of that index may be typed in for the codes chosen now.
  bool Editavel(int indice) const;
  // The code list the index follows.
  static TImpostoCst ImpostoDoIndice(int indice);

  // Subtotal, bases and values; false when an exit's base came out negative (its message shown,
  // nothing written past it). Calculator refusals raise.
  bool Recalcular();
  // Exits of the amount boxes.
  void BaseIcmsSaiu();
  void BaseIcmsStSaiu();
  void BaseFcpSaiu();
  void BaseFcpStSaiu();
  void BaseFcpStRetSaiu();
  void ValorIpiSaiu();
  // The CFOP's single tax rule into the row; true when one was applied.
  bool CfopMudou(const QString &codCfop);
  // No code for one of the four taxes and no group rule (a rule found is loaded).
  bool SemImpostos();
  bool CarregarImpostosGrupo(int64_t idProduto);
  // The standard codes of the company's regime for the screen mode; no rate is set.
  void AplicarPadroes();
  // Every read-only box's column to 0.
  void ZerarSomenteLeitura();
  // The final texts of the codes, from the chosen origin and the four chosen codes.
  void GravarCodigos(const QString &origem);
  // The first editable box whose column is empty (-1 when none), in index order.
  int PrimeiraCaixaVazia() const;
  // The code a list shows for the stored ICMS code: its second and third characters under CRT 3.
  static QString CodigoListaIcms(const QString &cstICMS);

private:
  QString ModoMov() const;
  bool Entrada() const { return ModoMov() == QLatin1String("E"); }
  bool ConfigSaida(const char *chave) const;
  Currency Valor(const char *coluna) const;
  void SetValor(const char *coluna, Currency valor);
  // A rate derived from a ratio: to whole ten-thousandths, then 2 decimals of a percent.
  static Currency Percentual(Currency numerador, Currency divisor);

  TDataSet &fItens;
  TDataSet &fMov;
  QSqlDatabase fConexao;
  std::array<QString, 4> fCodigos;
};

} // namespace movimentos
