#pragma once
// Product groups and their two tax rules (table `impostos`, one "E" and one "S" row per group):
// the fixed lists of the group form, the rule a tab's values make, the rules a group has, and
// the save that posts the group and writes its rules in one unit of work.
#include "data/dto/Impostos.h"
#include "core/Retornos.h"
#include "core/Currency.h"
#include "platform/db/DataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

namespace uGrupoProdutos {

// "[P] Produto", "[S] Serviço", "[G] Gás", "[V] Veículo", "[M] Medicamento".
const QStringList &Tipos();
// Only "[09] Serviços" for kind "S"; the twelve fiscal item types for every other kind.
QStringList SubTipos(const QString &tipo);
// "[S] Sim", "[N] Não": the group's items are restaurant items or not.
const QStringList &Restaurante();
// The printer list is enabled for the spooler maker codes 2 and 6.
bool ImpressoraHabilitada(int fabricante);

// One tax tab of the group form as codes (empty: nothing chosen) and rates.
struct TAbaImpostos
{
  QString Origem;
  QString CodigoIcms;
  Currency PRedICMS, PICMS, PAgrICMSST, PRedICMSST, PICMSST;
  QString CstPIS;
  Currency PPIS;
  QString CstCOFINS;
  Currency PCOFINS;
  QString CstIPI;
  Currency PIPI;
  // The four reversal-nature lists, shared by both tabs.
  QString NatComtribuicaoEstPIS, NatComtribuicaoEstCOFINS, NatCreditoEstPIS, NatCreditoEstCOFINS;
  // Exit tab only.
  int IdNatReceitaPIS = 0;
  QString NatReceitaPIS;
  int IdNatReceitaCOFINS = 0;
  QString NatReceitaCOFINS;
  QString CfopCupom;
};

// The rule of a tab ("E" or "S"); none when the tab has no ICMS code. A code list with nothing
// chosen stores "-1"; `cstICMS` is the origin followed by the CST under regime 3, else the CSOSN.
std::unique_ptr<TImpostosDto> MontarRegra(const TAbaImpostos &aba, const QString &operacao, int crt);
// A tab's values from a stored rule: "-1" and unknown codes read as nothing chosen, the ICMS code
// as the combo shows it.
TAbaImpostos AbaDaRegra(const TImpostosDto &regra, int crt);

// The group's rules: the last row read of each operation; an empty rule where there is none.
struct TRegrasGrupo
{
  std::shared_ptr<TImpostosDto> Entrada;
  std::shared_ptr<TImpostosDto> Saida;
};
TReturnCustom<TRegrasGrupo> CarregarRegras(const QSqlDatabase &conexao, int idGrupo);

// Writes one rule for the group in place of the group's earlier row of that operation (updated
// in place; any surplus rows of that operation go). No commit.
void GravarRegra(const QSqlDatabase &conexao, int idGrupo, const TImpostosDto &regra);

// Posts the group row of the dataset, reads the id it took and writes the given rules under that
// id, all in one unit of work committed at its end. False when the required-field post refused
// (its message was shown); errors roll everything back and pass through.
bool GravarGrupo(TDataSet &grupo, const TImpostosDto *entrada, const TImpostosDto *saida);

} // namespace uGrupoProdutos
