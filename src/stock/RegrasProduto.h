#pragma once
// The rules of the product record form that need no widgets: the ordered save checks, which tabs
// and items show for a production and a product type, the unit rule, which tax boxes a CST unlocks,
// how the ICMS code is stored, and the CEST requirement. The form copies its values in and applies
// the answers to its controls.
#include "core/Currency.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace uRegrasProduto {

// What the save checks look at, as the form holds it when "Salvar" is pressed.
struct TDadosValidacao
{
  // Production letter ("P", "T", "K", "B") and the composition rows shown (for "P" with sizes:
  // those of the selected size).
  QString Producao;
  int LinhasComposicao = 0;
  QString Nome;
  // The main barcode is used by another product, or is an extra barcode.
  bool CodBarrasEmUso = false;
  QString Grupo;
  // The group's kind letter; "S" is a service, anything else goods.
  QString TipoGrupo;
  QString Ncm;
  QString Cest;
  // The fuel fields are shown (group kind "C" or "G").
  bool CombustivelVisivel = false;
  Currency PGLP, PGNn, PGNi;
  // The company's tax regime and the stored exit ICMS code.
  int Crt = 0;
  QString CstICMS;
  // The CEST table has no row; some CEST row matches the NCM or one of its prefixes.
  bool TabelaCestVazia = false;
  bool CestCasaNcm = false;
  // InfoGeral/ObrigadoSPEDA.
  bool ObrigadoSPEDA = true;
  QString TpOpcional;
  Currency ValCompra, ValVenda, ValAquisicao;
  QString Un;
  // NFCe/ativado, or a SAT equipment configured.
  bool NfceOuSat = false;
  QString CodCfop;
  QString CstICMSEnt, CstPISEnt, CstCOFINSEnt, CstPIS, CstCOFINS, CstIPI;
  // Grades in the form's list, and the product type code ("7" grade, empty none).
  int Grades = 0;
  QString TipoProd;
  // Some price row has a sale value not above 0.
  bool PrecoTabelaInvalido = false;
};

// The first check that failed: its number (1 to 17), message, tab caption and control name
// (empty when the check names none).
struct TFalhaValidacao
{
  int Regra = 0;
  QString Mensagem;
  QString Aba;
  QString Controle;
};

// The seventeen checks in their order; nothing when every one passes.
std::optional<TFalhaValidacao> Validar(const TDadosValidacao &d);

// The exit ICMS code asks for a CEST: the two-digit CST under regime 3 (the stored code without its
// origin digit), the CSOSN otherwise, in "10", "30", "60", "70", "90", "201", "202", "203",
// "500", "900".
bool CodigoPedeCest(const QString &cstICMSArmazenado, int crt);
// The NCM and its first 7 down to 2 characters, the keys a CEST row may carry.
QStringList PrefixosNcm(const QString &ncm);
// Fills TabelaCestVazia and CestCasaNcm from table `cest` (values bound). Ends its read.
void ConsultarCest(const QSqlDatabase &conexao, TDadosValidacao &d);

// Storage of the ICMS code: under regime 3 the origin followed by the CST, else the CSOSN alone.
QString ArmazenarCstIcms(const QString &origem, const QString &codigo, int crt);
// The combo code of a stored ICMS code: characters 2 and 3 under regime 3, else the whole code.
QString CodigoCstIcms(const QString &armazenado, int crt);

// Which ICMS boxes a code unlocks on a tab ("E" entry, "S" exit); the forms pass the flag false.
struct TCamposIcms
{
  bool Reducao = false;
  bool Aliquota = false;
  bool ReducaoST = false;
  bool AgregacaoST = false;
  bool AliquotaST = false;
  // "% ICMS SN" for 101, 201 and 900, else "% ICMS".
  QString RotuloAliquota;
};
TCamposIcms CamposIcms(int codigo, const QString &operacao);
// The IPI rate box (field index 19).
bool IpiEditavel(int codigo, const QString &operacao);
// The PIS or COFINS rate box: CSTs 01, 02, 49 to 56, 60 to 67, 70 to 75, 98 and 99.
bool PisCofinsEditavel(const QString &cst);
// The revenue-nature button of the exit tab: CSTs 02 to 09.
bool NaturezaReceitaHabilitada(const QString &cst);

// The unit rule: "Carga Balança" is locked and ticked for "KG", whose net weight is at least 1.
struct TRegraUnidade
{
  bool CargaBalancaHabilitada = true;
  bool MarcarCargaBalanca = false;
  Currency PesoLiquido;
};
TRegraUnidade AplicarUnidade(const QString &un, Currency pesoLiquido);

// What the production and the product type show.
struct TAbasProduto
{
  bool Composicao = false;
  bool Kit = false;
  bool Grade = false;
  bool ProducaoMista = false;
  // The composition rows are filtered by size (production "P") and the loss shows (not "B").
  bool FiltroTamanho = false;
  bool PerdaVisivel = true;
};
TAbasProduto AbasProducao(const QString &producao, const QString &tipoProd);
// The fuel fields show for group kinds "C" and "G".
bool CombustivelVisivel(const QString &tipoGrupo);

// The fifty units of measure as "[KG] QUILOGRAMA" items; item 47 is "[UN] UNIDADE".
const QStringList &Unidades();
// The description of a unit code of that table ("KG" -> "QUILOGRAMA"); empty for a code outside it.
QString DescricaoUnidade(const QString &codigo);
// "[P] Própria", "[T] Terceiros", "[K] Kit", "[B] Beneficiamento".
const QStringList &Producoes();
// "[0] Sem", "[7] Grade".
const QStringList &TiposProduto();

// A grade name as stored: trimmed, cut to 30 characters, upper case.
QString NomeGrade(const QString &digitado);

} // namespace uRegrasProduto
