/*
 * Turns the tax settings of a product group into stored rules and back, and saves the group
 * together with those rules. MontarRegra builds a rule from the values of a tab and AbaDaRegra
 * does the reverse, while CarregarRegras reads a group's entry ("E") and exit ("S") rules.
 * GravarGrupo posts the group, takes its id and passes each supplied rule to GravarRegra, all in
 * one transaction. Codes with nothing chosen are stored as "-1" and read back as empty text, so
 * the helpers for both directions have to agree on that marker.
 */
#include "stock/GrupoProdutos.h"

#include "data/blo/Impostos.h"
#include "core/Numeros.h"
#include "foundation/Registros.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"
#include "stock/RegrasProduto.h"

namespace uGrupoProdutos {

namespace {

// A code list with nothing chosen stores "-1".
QString CodigoOuMenosUmGrupo(const QString &codigo) { return codigo.isEmpty() ? QStringLiteral("-1") : codigo; }
// "-1" reads back as nothing chosen.
QString CodigoLidoGrupo(const TStringField &campo)
{
  if (campo.IsNull() || campo.Value() == QLatin1String("-1"))
    return QString();
  return campo.Value();
}
// A null rate counts as zero, both when shown and, through TaxaSQLGrupo, when saved.
Currency TaxaLidaGrupo(const TCurrencyField &campo) { return campo.IsNull() ? Currency() : campo.Value(); }
// Null stays null here, as a typed null QVariant, so an unset text is written as SQL NULL and not
// as an empty string. Rates differ: they are written as 0.
QVariant TextoOuNuloGrupo(const TStringField &campo) { return campo.IsNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(campo.Value()); }
QVariant TaxaSQLGrupo(const TCurrencyField &campo) { return ValorSQL(TaxaLidaGrupo(campo)); }
QVariant InteiroOuNuloGrupo(const TIntegerField &campo) { return campo.IsNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(campo.Value()); }

} // namespace

// The letter in brackets is the code; SubTipos compares against the bare letter, such as "S", not
// the whole entry.
const QStringList &Tipos()
{
  static const QStringList t{QStringLiteral("[P] Produto"), QStringLiteral("[S] Serviço"), QStringLiteral("[G] Gás"),
                             QStringLiteral("[V] Veículo"), QStringLiteral("[M] Medicamento")};
  return t;
}

// Only the bare code "S" narrows the list to services. Any other value, an empty one included,
// gets the full list, which also contains "[09] Serviços".
QStringList SubTipos(const QString &tipo)
{
  if (tipo == QLatin1String("S"))
    return {QStringLiteral("[09] Serviços")};
  return {QStringLiteral("[00] Mercadoria para Revenda"), QStringLiteral("[01] Matéria-Prima"), QStringLiteral("[02] Embalagem"),
          QStringLiteral("[03] Produto em Processo"),     QStringLiteral("[04] Produto Acabado"), QStringLiteral("[05] Subproduto"),
          QStringLiteral("[06] Produto Intermediário"),   QStringLiteral("[07] Material de Uso e Consumo"),
          QStringLiteral("[08] Ativo Imobilizado"),       QStringLiteral("[09] Serviços"), QStringLiteral("[10] Outros insumos"),
          QStringLiteral("[99] Outros")};
}

const QStringList &Restaurante()
{
  static const QStringList r{QStringLiteral("[S] Sim"), QStringLiteral("[N] Não")};
  return r;
}

bool ImpressoraHabilitada(int fabricante) { return fabricante == 2 || fabricante == 6; }

// Returns null when no ICMS code is chosen, whatever else the tab holds. GravarGrupo skips a null
// rule, so passing that result on leaves the rows already stored for the operation unchanged.
std::unique_ptr<TImpostosDto> MontarRegra(const TAbaImpostos &aba, const QString &operacao, int crt)
{
  if (aba.CodigoIcms.isEmpty())
    return nullptr;
  auto r = std::make_unique<TImpostosDto>();
  r->Operacao.SetValue(operacao);
  // The stored ICMS value is worked out from origin, code and crt together. AbaDaRegra takes the
  // code back out with a crt of its own, so the two calls need the same one to match.
  r->CstICMS.SetValue(uRegrasProduto::ArmazenarCstIcms(aba.Origem, aba.CodigoIcms, crt));
  r->PRedICMS.SetValue(aba.PRedICMS);
  r->PICMS.SetValue(aba.PICMS);
  r->PAgrICMSST.SetValue(aba.PAgrICMSST);
  r->PRedICMSST.SetValue(aba.PRedICMSST);
  r->PICMSST.SetValue(aba.PICMSST);
  r->CstPIS.SetValue(CodigoOuMenosUmGrupo(aba.CstPIS));
  r->PPIS.SetValue(aba.PPIS);
  r->CstCOFINS.SetValue(CodigoOuMenosUmGrupo(aba.CstCOFINS));
  r->PCOFINS.SetValue(aba.PCOFINS);
  r->CstIPI.SetValue(CodigoOuMenosUmGrupo(aba.CstIPI));
  r->PIPI.SetValue(aba.PIPI);
  r->NatComtribuicaoEstPIS.SetValue(CodigoOuMenosUmGrupo(aba.NatComtribuicaoEstPIS));
  r->NatComtribuicaoEstCOFINS.SetValue(CodigoOuMenosUmGrupo(aba.NatComtribuicaoEstCOFINS));
  r->NatCreditoEstPIS.SetValue(CodigoOuMenosUmGrupo(aba.NatCreditoEstPIS));
  r->NatCreditoEstCOFINS.SetValue(CodigoOuMenosUmGrupo(aba.NatCreditoEstCOFINS));
  // An empty origin isn't turned into "-1" like the other codes; the field is simply not set.
  if (!aba.Origem.isEmpty())
    r->Origem.SetValue(aba.Origem);
  // The revenue nature fields and the coupon CFOP are filled only for operation "S"; on an entry
  // rule the tab's values for them are ignored.
  if (operacao == QLatin1String("S")) {
    r->IdNatReceitaPIS.SetValue(aba.IdNatReceitaPIS);
    r->NatReceitaPIS.SetValue(aba.NatReceitaPIS);
    r->IdNatReceitaCOFINS.SetValue(aba.IdNatReceitaCOFINS);
    r->NatReceitaCOFINS.SetValue(aba.NatReceitaCOFINS);
    r->CfopCupom.SetValue(aba.CfopCupom);
  }
  return r;
}

// Nulls become empty text or zero, so the tab can be filled from a rule with no values set. The
// codes also drop the "-1" marker, whereas the revenue natures and the coupon CFOP, which
// MontarRegra stores as they are, only get the null test.
TAbaImpostos AbaDaRegra(const TImpostosDto &regra, int crt)
{
  TAbaImpostos a;
  a.Origem = CodigoLidoGrupo(regra.Origem);
  a.CodigoIcms = uRegrasProduto::CodigoCstIcms(CodigoLidoGrupo(regra.CstICMS), crt);
  a.PRedICMS = TaxaLidaGrupo(regra.PRedICMS);
  a.PICMS = TaxaLidaGrupo(regra.PICMS);
  a.PAgrICMSST = TaxaLidaGrupo(regra.PAgrICMSST);
  a.PRedICMSST = TaxaLidaGrupo(regra.PRedICMSST);
  a.PICMSST = TaxaLidaGrupo(regra.PICMSST);
  a.CstPIS = CodigoLidoGrupo(regra.CstPIS);
  a.PPIS = TaxaLidaGrupo(regra.PPIS);
  a.CstCOFINS = CodigoLidoGrupo(regra.CstCOFINS);
  a.PCOFINS = TaxaLidaGrupo(regra.PCOFINS);
  a.CstIPI = CodigoLidoGrupo(regra.CstIPI);
  a.PIPI = TaxaLidaGrupo(regra.PIPI);
  a.NatComtribuicaoEstPIS = CodigoLidoGrupo(regra.NatComtribuicaoEstPIS);
  a.NatComtribuicaoEstCOFINS = CodigoLidoGrupo(regra.NatComtribuicaoEstCOFINS);
  a.NatCreditoEstPIS = CodigoLidoGrupo(regra.NatCreditoEstPIS);
  a.NatCreditoEstCOFINS = CodigoLidoGrupo(regra.NatCreditoEstCOFINS);
  a.IdNatReceitaPIS = regra.IdNatReceitaPIS.IsNull() ? 0 : regra.IdNatReceitaPIS.Value();
  a.NatReceitaPIS = regra.NatReceitaPIS.IsNull() ? QString() : regra.NatReceitaPIS.Value();
  a.IdNatReceitaCOFINS = regra.IdNatReceitaCOFINS.IsNull() ? 0 : regra.IdNatReceitaCOFINS.Value();
  a.NatReceitaCOFINS = regra.NatReceitaCOFINS.IsNull() ? QString() : regra.NatReceitaCOFINS.Value();
  a.CfopCupom = regra.CfopCupom.IsNull() ? QString() : regra.CfopCupom.Value();
  return a;
}

// On success both rules are non-null: an operation without a row gets a fresh TImpostosDto, so
// callers can read either one without a pointer test. When the select fails, its message is handed
// on and neither rule is filled.
TReturnCustom<TRegrasGrupo> CarregarRegras(const QSqlDatabase &conexao, int idGrupo)
{
  TReturnCustom<TRegrasGrupo> r;
  r.Clear();
  TImpostosBlo blo(conexao);
  const TReturnObjLstDto<TImpostosDto> lista = blo.SelectByGrupo(idGrupo);
  if (lista.HasError) {
    r.Mensage = lista.Mensage;
    return r;
  }
  // The last row read of an operation wins.
  QList<TImpostosDto *> linhas;
  // The pointers are gathered first because Extract below takes items out of the list, which would
  // shift the indexes of a loop running over it directly.
  for (qsizetype i = 0; i < lista.Value->Count(); ++i)
    linhas << lista.Value->Items(i);
  for (TImpostosDto *d : linhas) {
    const QString op = d->Operacao.IsNull() ? QString() : d->Operacao.Value();
    if (op != QLatin1String("E") && op != QLatin1String("S"))
      continue;
    // Extract hands the object over to the shared pointer, so the rule outlives lista. When an
    // operation has several rows, the later assignment releases the earlier copy.
    std::shared_ptr<TImpostosDto> copia(lista.Value->Extract(d));
    (op == QLatin1String("E") ? r.Value.Entrada : r.Value.Saida) = copia;
  }
  if (!r.Value.Entrada)
    r.Value.Entrada = std::make_shared<TImpostosDto>();
  if (!r.Value.Saida)
    r.Value.Saida = std::make_shared<TImpostosDto>();
  r.HasError = false;
  return r;
}

// Needs an open transaction, as GravarGrupo provides: the FOR UPDATE locks must last until the
// write and the deletes are done. Operacao must be set, since it is read without a null test.
void GravarRegra(const QSqlDatabase &conexao, int idGrupo, const TImpostosDto &regra)
{
  const QString op = regra.Operacao.Value();
  QList<qint64> existentes;
  {
    // The order by idImposto decides which row survives. With ids 12, 15 and 19, row 12 is updated
    // and 15 and 19 are deleted; with no rows, a new one is inserted.
    QSqlQuery q = uEstoqueApoio::Executar(conexao,
        QStringLiteral("SELECT idImposto FROM impostos WHERE idgrupoProduto = :g AND operacao = :o ORDER BY idImposto FOR UPDATE"),
        {{"g", idGrupo}, {"o", op}});
    while (q.next())
      existentes << q.value(0).toLongLong();
  }
  // One assignment list serves both statements, since MySQL accepts the SET form for INSERT as
  // well as UPDATE. Setting codCfop and codNcm to NULL also clears them on an existing row.
  const QString colunas =
      QStringLiteral("codCfop = NULL, codNcm = NULL, idgrupoProduto = :g, operacao = :o, cstICMS = :cst, pRedICMS = :pr, "
                     "pICMS = :pi, pAgrICMSST = :pa, pRedICMSST = :prs, pICMSST = :pis, cstPIS = :cpis, pPIS = :ppis, "
                     "idNatReceitaPIS = :inrp, natReceitaPIS = :nrp, natComtribuicaoEstPIS = :ncp, natCreditoEstPIS = :ncrp, "
                     "cstCOFINS = :ccof, pCOFINS = :pcof, idNatReceitaCOFINS = :inrc, natReceitaCOFINS = :nrc, "
                     "natComtribuicaoEstCOFINS = :ncc, natCreditoEstCOFINS = :ncrc, cstIPI = :cipi, pIPI = :pipi, "
                     "cfopCupom = :cfop, origem = :orig");
  const QString sql = existentes.isEmpty() ? QString(QStringLiteral("INSERT INTO impostos SET ") + colunas)
                                           : QString(QStringLiteral("UPDATE impostos SET ") + colunas +
                                                     QStringLiteral(" WHERE idImposto = :idImp"));
  uEstoqueApoio::Executar(conexao, sql,
      {{"idImp", existentes.isEmpty() ? QVariant() : QVariant(existentes.first())}, {"g", idGrupo}, {"o", op}, {"cst", TextoOuNuloGrupo(regra.CstICMS)}, {"pr", TaxaSQLGrupo(regra.PRedICMS)},
       {"pi", TaxaSQLGrupo(regra.PICMS)}, {"pa", TaxaSQLGrupo(regra.PAgrICMSST)}, {"prs", TaxaSQLGrupo(regra.PRedICMSST)},
       {"pis", TaxaSQLGrupo(regra.PICMSST)}, {"cpis", TextoOuNuloGrupo(regra.CstPIS)}, {"ppis", TaxaSQLGrupo(regra.PPIS)},
       {"inrp", InteiroOuNuloGrupo(regra.IdNatReceitaPIS)}, {"nrp", TextoOuNuloGrupo(regra.NatReceitaPIS)},
       {"ncp", TextoOuNuloGrupo(regra.NatComtribuicaoEstPIS)}, {"ncrp", TextoOuNuloGrupo(regra.NatCreditoEstPIS)},
       {"ccof", TextoOuNuloGrupo(regra.CstCOFINS)}, {"pcof", TaxaSQLGrupo(regra.PCOFINS)},
       {"inrc", InteiroOuNuloGrupo(regra.IdNatReceitaCOFINS)}, {"nrc", TextoOuNuloGrupo(regra.NatReceitaCOFINS)},
       {"ncc", TextoOuNuloGrupo(regra.NatComtribuicaoEstCOFINS)}, {"ncrc", TextoOuNuloGrupo(regra.NatCreditoEstCOFINS)},
       {"cipi", TextoOuNuloGrupo(regra.CstIPI)}, {"pipi", TaxaSQLGrupo(regra.PIPI)}, {"cfop", TextoOuNuloGrupo(regra.CfopCupom)},
       {"orig", TextoOuNuloGrupo(regra.Origem)}});
  // One row per group and operation: surplus rows left by older versions go.
  for (qsizetype i = 1; i < existentes.size(); ++i)
    uEstoqueApoio::Executar(conexao, QStringLiteral("DELETE FROM impostos WHERE idImposto = :id"), {{"id", existentes[i]}});
}

// Either rule may be null, which leaves that operation's stored rows alone. False means the group
// itself wasn't posted; in that case no rule is written and commit isn't reached.
bool GravarGrupo(TDataSet &grupo, const TImpostosDto *entrada, const TImpostosDto *saida)
{
  const QSqlDatabase conexao = grupo.Connection();
  // The group is posted first and its rules take the id it really got, in the same unit of work,
  // so a rule can never land on another station's group.
  TTransacao t(conexao);
  if (!GravarRegistro(grupo))
    return false;
  const int id = int(grupo.FieldByName(QStringLiteral("idgrupoProduto")).AsInteger());
  // Stops before the rules are written, so none is saved under a zero or negative group id. The
  // exception leaves before the commit.
  if (id <= 0)
    throw EDatabaseError(QStringLiteral("O grupo de produtos não recebeu um código."));
  if (entrada)
    GravarRegra(conexao, id, *entrada);
  if (saida)
    GravarRegra(conexao, id, *saida);
  // Reached only after the group and each supplied rule have been written, so they become
  // permanent together.
  t.commit();
  return true;
}

} // namespace uGrupoProdutos
