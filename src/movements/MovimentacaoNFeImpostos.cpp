/*
 * Keeps the tax columns of one note item consistent while it is edited. Rates and tax codes come
 * from the CFOP's rule, the product group or fixed defaults, and go both to the item dataset and
 * to fCodigos, the codes as the screen's lists show them. Recalcular passes the item through the
 * calculator, writes the results on exits and then zeroes the boxes their code does not open. When
 * the user leaves a base or value box, the missing rate is first worked back from what was typed.
 * Codes must therefore be set before Recalcular runs, because they decide which columns survive
 * it.
 */
#include "movements/MovimentacaoNFeImpostos.h"

#include "core/Cst.h"
#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "data/Valores.h"
#include "data/blo/Impostos.h"
#include "foundation/ParametrosTela.h"
#include "movements/CalcularImpostos.h"

#include <QSqlQuery>
#include <iterator>

namespace movimentos {

namespace {

// Indice is the number used by the code rules, not the position in the array: 24 is skipped, so
// position 24 holds box 25. Look boxes up by Indice. The order also decides which box
// PrimeiraCaixaVazia reports first.
const std::array<TCaixaImposto, 27> kCaixas{{
    {0, "dbepRedICMS", "pRedICMS", "% Redução do ICMS"},
    {1, "dbebcICMS", "bcICMS", "Base de Cálculo do ICMS"},
    {2, "dbepICMS", "pICMS", "Percentual do ICMS"},
    {3, "dbevICMS", "vICMS", "Valor do ICMS"},
    {4, "dbepREDICMSST", "pRedICMSST", "% de Redução  do ICMS Substituição Tributária"},
    {5, "dbepAGRICMSST", "pAgrICMSST", "% Agregação do ICMS Substituição Tributária"},
    {6, "dbebcICMSST", "bcICMSST", "Base de Cálculo  do ICMS Substituição Tributária"},
    {7, "dbepICMSST", "pICMSST", "Percentual do ICMS Substituição Tributária"},
    {8, "dbevICMSST", "vICMSST", "Valor   do ICMS Substituição Tributária"},
    {9, "dbebcFCP", "bcFCP", "Base de Cálculo do ICMS"},
    {10, "dbepFCP", "pFCP", "Percentual do ICMS"},
    {11, "dbevFCP", "vFCP", "Valor do ICMS"},
    {12, "dbebcFCPST", "bcFCPST", "Base de Cálculo  do ICMS Substituição Tributária"},
    {13, "dbepFCPST", "pFCPST", "Percentual do ICMS Substituição Tributária"},
    {14, "dbevFCPST", "vFCPST", "Valor   do ICMS Substituição Tributária"},
    {15, "dbebcFCPSTRet", "bcFCPSTRet", "Base de Cálculo  do ICMS Substituição Tributária"},
    {16, "dbepFCPSTRet", "pFCPSTRet", "Percentual do ICMS Substituição Tributária"},
    {17, "dbevFCPSTRet", "vFCPSTRet", "Valor   do ICMS Substituição Tributária"},
    {18, "dbebcIPI", "bcIPI", "Base de Cálculo do IPI"},
    {19, "dbepIPI", "pIPI", "Percentual do IPI"},
    {20, "dbevIPI", "vIPI", "Valor do IPI"},
    {21, "dbebcPIS", "bcPIS", "Base de Cálculo do PIS"},
    {22, "dbepPIS", "pPIS", "Percentual do PIS"},
    {23, "dbevPIS", "vPIS", "Valor do PIS"},
    {25, "dbebcCOFINS", "bcCOFINS", "Base de Cálculo do COFINS"},
    {26, "dbepCOFINS", "pCOFINS", "Percentual do COFINS"},
    {27, "dbevCOFINS", "vCOFINS", "Valor do COFINS"},
}};

// Indexed by TImpostoCst, as fCodigos is. The order ICMS, IPI, PIS, COFINS must follow that enum
// in both.
const char *const kColunasCst[4] = {"cstICMS", "cstIPI", "cstPIS", "cstCOFINS"};

// One tax of an exit's recalculation: its setting, base and value columns and its message.
struct TPassoSaida
{
  const char *Chave;
  const char *Base;
  const char *ValorColuna;
  const char *Mensagem;
};

// The captions and messages carry accents, so the literals are read as UTF-8.
QString L(const char *texto) { return QString::fromUtf8(texto); }

} // namespace

// Loads the calculator from the item and runs it, writing nothing back: callers choose which
// results to store. It serves both the item form and the header's change of nature, so a new input
// added here reaches both.
void CalcularItem(TcalcularImpostos &c, const TDataSet &itens, const TDataSet &movimentacao)
{
  const auto v = [&itens](const char *coluna) { return itens.FieldByName(QString::fromLatin1(coluna)).AsCurrency(); };
  c.SetQtde(v("qtde"));
  c.SetValorUnit(v("valUn"));
  c.SetValorDesconto(v("valDesconto"));
  c.SetValorSeguro(v("valSeguro"));
  c.SetValorOutrasDespesas(v("valOutrasDespesas"));
  // The freight mode belongs to the movement and the amount to the item, so both datasets are
  // needed.
  c.SetFrete(int(movimentacao.FieldByName(QStringLiteral("modFrete")).AsInteger()), v("valFrete"));
  c.ICMS().SetPercentRed(v("pRedICMS"));
  c.ICMS().SetAliquota(v("pICMS"));
  c.ICMSST().SetPercentAgr(v("pAgrICMSST"));
  c.ICMSST().SetPercentRed(v("pRedICMSST"));
  c.ICMSST().SetAliquota(v("pICMSST"));
  c.PIS().SetAliquota(v("pPIS"));
  c.COMFINS().SetAliquota(v("pCOFINS"));
  c.IPI().SetAliquota(v("pIPI"));
  c.FCP().SetAliquota(v("pFCP"));
  c.FCPST().SetAliquota(v("pFCPST"));
  c.FCPSTRet().SetAliquota(v("pFCPSTRet"));
  // Must stay last, as the results depend on every amount and rate set above.
  c.Calcular();
}

TImpostosItemNFe::TImpostosItemNFe(TDataSet &itens, TDataSet &movimentacao, const QSqlDatabase &conexao)
    : fItens(itens), fMov(movimentacao), fConexao(conexao)
{
}

const std::array<TCaixaImposto, 27> &TImpostosItemNFe::Caixas() { return kCaixas; }

TImpostoCst TImpostosItemNFe::ImpostoDoIndice(int indice)
{
  // The limits are tested in ascending order, each relying on the ones before. ICMS-ST and FCP
  // boxes have no code of their own and follow the ICMS one.
  if (indice <= cstFcpStRetidoValor)
    return icIcms;
  if (indice <= cstIpiValor)
    return icIpi;
  if (indice <= cstPisDetalhe)
    return icPis;
  return icCofins;
}

QString TImpostosItemNFe::ModoMov() const { return fMov.FieldByName(QStringLiteral("modoMov")).AsString(); }

bool TImpostosItemNFe::ConfigSaida(const char *chave) const
{
  // A setting that was never stored reads as false, which leaves the calculated value in force.
  return ConfigBooleana(QStringLiteral("NFe"), L(chave), false, fConexao);
}

Currency TImpostosItemNFe::Valor(const char *coluna) const { return fItens.FieldByName(L(coluna)).AsCurrency(); }

void TImpostosItemNFe::SetValor(const char *coluna, Currency valor) { fItens.FieldByName(L(coluna)).SetAsCurrency(valor); }

Currency TImpostosItemNFe::Percentual(Currency numerador, Currency divisor)
{
  // The numerator is scaled up before dividing so the fraction is not lost, and 128 bits keep that
  // product from overflowing. 50 over 200 gives 0.25, hence 25.00; 1 over 3 gives 33.33. A zero
  // divisor is not tested here.
  const Currency razao = Currency::FromRatio(static_cast<__int128>(numerador.Raw()) * Currency::Scale, divisor.Raw(), 4,
                                             TModoArredondamento::Abnt);
  return (razao * 100).Arredondado(2);
}

void TImpostosItemNFe::SetCodigo(TImpostoCst imposto, const QString &codigo)
{
  // An empty code is remembered, which closes that tax's boxes, but the item's column keeps its
  // content until GravarCodigos runs.
  fCodigos[imposto] = codigo.trimmed();
  if (fCodigos[imposto].isEmpty())
    return;
  bool ok = false;
  const int numero = fCodigos[imposto].toInt(&ok);
  // Numeric codes lose their leading zeros in the column, so "01" is stored as "1", while fCodigos
  // keeps the text as given. GravarCodigos later writes the codes from fCodigos.
  fItens.FieldByName(L(kColunasCst[imposto])).SetAsString(ok ? QString::number(numero) : fCodigos[imposto]);
}

// Own documents get the narrow set, whose IPI codes {00, 49, 50, 99} our calculator fills; a
// supplier's entry gets the wide set, as the product and group forms ask it, since the copy of
// another issuer's note must take any code that note used.
bool TImpostosItemNFe::Editavel(int indice) const
{
  const QString &codigo = fCodigos[ImpostoDoIndice(indice)];
  // Without a code there is no rule to consult, so the box is closed and ZerarSomenteLeitura will
  // zero its column.
  if (codigo.isEmpty())
    return false;
  const bool docProprio = fMov.FieldByName(QStringLiteral("docProprio")).AsString() == QLatin1String("S");
  return CampoHabilitadoCST(codigo.toInt(), indice, ModoMov(), docProprio);
}

bool TImpostosItemNFe::Recalcular()
{
  // A row without a product has nothing to calculate, and that is not an error, so true is
  // returned with the row untouched.
  if (fItens.FieldByName(QStringLiteral("idProduto")).AsInteger() < 1)
    return true;
  TcalcularImpostos c;
  CalcularItem(c, fItens, fMov);
  SetValor("subTotal", c.GetSubTotal());
  // On an entry only the subtotal is written, so bases and values copied from the supplier's note
  // stay as typed.
  if (!Entrada()) {
    // Runs parallel to passos below: position i must name the same tax in both. It cannot be
    // static like passos, because it points into the local calculator.
    const TValorImposto *holders[] = {&c.ICMS(), &c.ICMSST(), &c.FCP(), &c.FCPST(), &c.FCPSTRet(),
                                      &c.PIS(), &c.COMFINS(), &c.IPI()};
    static const TPassoSaida passos[] = {
        {"ImpSaidaIcms", "bcICMS", "vICMS", "A Base de Cálculo do ICMS não pode ser menor que zero."},
        {"ImpSaidaICmsSt", "bcICMSST", "vICMSST", "A Base de Cálculo do ICMS ST não pode ser menor que zero."},
        {"ImpSaidaFcp", "bcFCP", "vFCP", "A Base de Cálculo do FCP não pode ser menor que zero."},
        {"ImpSaidaFcpSt", "bcFCPST", "vFCPST", "A Base de Cálculo do FCP ST não pode ser menor que zero."},
        {"ImpSaidaFcpStRet", "bcFCPSTRet", "vFCPSTRet", "A Base de Cálculo do FCP ST Retido não pode ser menor que zero."},
        {"SaidaPis", "bcPIS", "vPIS", "A Base de Cálculo do PIS não pode ser menor que zero."},
        {"SaidaCofins", "bcCOFINS", "vCOFINS", "A Base de Cálculo do COFINS não pode ser menor que zero."},
        {"SaidaIpi", "bcIPI", "vIPI", "A Base de Cálculo do IPI não pode ser menor que zero."},
    };
    for (size_t i = 0; i < std::size(passos); ++i) {
      // Checked even for a tax whose setting is on. A negative base ends the method before the
      // remaining taxes and the zeroing step.
      if (holders[i]->BC() < Currency()) {
        Mensagem(L(passos[i].Mensagem), QStringLiteral("Ficha do item"), MB_ICONERROR);
        return false;
      }
      // The setting being on means the typed base and value are kept. Only when it is off does the
      // calculator overwrite them.
      if (!ConfigSaida(passos[i].Chave)) {
        SetValor(passos[i].Base, holders[i]->BC());
        SetValor(passos[i].ValorColuna, holders[i]->Valor());
      }
    }
  }
  // Runs after the results are stored, so that a value calculated for a closed box does not remain
  // on the item.
  ZerarSomenteLeitura();
  return true;
}

void TImpostosItemNFe::ZerarSomenteLeitura()
{
  for (const TCaixaImposto &c : kCaixas) {
    // Covers rates as well as bases and values, on entries too. Columns end at zero and not null,
    // so they do not count as unfilled.
    if (!Editavel(c.Indice))
      SetValor(c.Coluna, Currency());
  }
}

void TImpostosItemNFe::BaseIcmsSaiu()
{
  if (!Entrada()) {
    const Currency sub = Valor("subTotal");
    const Currency bc = Valor("bcICMS");
    // A typed base below the subtotal implies a reduction. With subtotal 200 and base 150 the rate
    // becomes 50 / 200 = 25%. A rate already present wins, and Recalcular then works from it.
    if (sub > bc && Valor("pRedICMS").IsZero())
      SetValor("pRedICMS", Percentual(sub - bc, sub));
  }
  Recalcular();
}

void TImpostosItemNFe::BaseIcmsStSaiu()
{
  // With this setting on the typed base stands, so neither the rates nor the rest of the item are
  // recalculated.
  if (ConfigSaida("ImpSaidaICmsSt"))
    return;
  if (!Entrada()) {
    const Currency sub = Valor("subTotal");
    // The ST base is compared with the subtotal plus other expenses, freight, insurance and IPI,
    // not with the subtotal alone.
    const Currency t = sub + Valor("valOutrasDespesas") + Valor("valFrete") + Valor("valSeguro") + Valor("vIPI");
    const Currency bc = Valor("bcICMSST");
    // A zero divisor leaves the rate as it was.
    if (t > bc && Valor("pRedICMSST").IsZero() && !sub.IsZero()) {
      // The shortfall is divided by the subtotal, which can be smaller than t, so the result may
      // pass 100. With subtotal 100, t 150 and base 20 it is 130 / 100 = 130%, held at 100.
      Currency p = Percentual(t - bc, sub);
      if (p > Currency::FromInt(100))
        p = Currency::FromInt(100);
      SetValor("pRedICMSST", p);
      SetValor("pAgrICMSST", Currency());
    } else if (t < bc && Valor("pAgrICMSST").IsZero() && !t.IsZero()) {
      // A base above the total implies added margin: t 1000 and base 1400 give 400 / 1000 = 40%.
      // Reduction and margin exclude each other here, so deriving one clears the other.
      SetValor("pAgrICMSST", Percentual(bc - t, t));
      SetValor("pRedICMSST", Currency());
    }
  }
  Recalcular();
}

void TImpostosItemNFe::BaseFcpSaiu() { Recalcular(); }

void TImpostosItemNFe::BaseFcpStSaiu()
{
  // When the setting keeps the typed FCP-ST values, the whole recalculation is skipped, including
  // the subtotal and the zeroing of closed boxes.
  if (!ConfigSaida("ImpSaidaFcpSt"))
    Recalcular();
}

void TImpostosItemNFe::BaseFcpStRetSaiu()
{
  if (!ConfigSaida("ImpSaidaFcpStRet"))
    Recalcular();
}

void TImpostosItemNFe::ValorIpiSaiu()
{
  if (Entrada())
    return;
  const Currency bc = Valor("bcIPI");
  // A read-only base is 0: the rate stays as it was.
  if (Valor("pIPI").IsZero() && !bc.IsZero())
    SetValor("pIPI", Percentual(Valor("vIPI"), bc));
  Recalcular();
}

QString TImpostosItemNFe::CodigoListaIcms(const QString &cstICMS)
{
  // Under regime 3 the stored code is the origin digit followed by two CST digits, so "060" shows
  // as "60". Other regimes use the code whole, as with "500".
  return Empresa().CRT == 3 ? cstICMS.mid(1, 2) : cstICMS;
}

bool TImpostosItemNFe::CfopMudou(const QString &codCfop)
{
  if (codCfop.isEmpty() || fItens.FieldByName(QStringLiteral("idProduto")).IsNull())
    return false;
  TImpostosBlo blo(fConexao);
  const auto r = blo.SelectByCfop(codCfop);
  if (r.HasError) {
    // This wording marks a CFOP without one agreed rule, an ordinary case, so the form stays
    // silent. Other errors are shown. In both cases the item keeps its taxes.
    if (!r.Mensage.contains(QLatin1String("diverge de um")))
      Mensagem(r.Mensage, QStringLiteral("Ficha do item"), MB_ICONINFORMATION);
    return false;
  }
  const TImpostosDto &regra = *r.Value;
  // A rule without an id or an origin is treated as no rule. From here on nothing returns early,
  // so rates and codes are replaced together.
  if (regra.IdImposto.Value() <= 0 || regra.Origem.Value().isEmpty())
    return false;
  fItens.FieldByName(QStringLiteral("orig")).SetAsString(regra.Origem.Value());
  fItens.FieldByName(QStringLiteral("cstICMS")).SetAsString(regra.CstICMS.Value());
  SetValor("pRedICMS", regra.PRedICMS.Value());
  SetValor("pICMS", regra.PICMS.Value());
  SetValor("pAgrICMSST", regra.PAgrICMSST.Value());
  SetValor("pRedICMSST", regra.PRedICMSST.Value());
  SetValor("pICMSST", regra.PICMSST.Value());
  // Follows the write of cstICMS and replaces it with the list form, so under regime 3 "060"
  // leaves "60" in the column until GravarCodigos puts the origin back in front.
  SetCodigo(icIcms, CodigoListaIcms(regra.CstICMS.Value()));
  fItens.FieldByName(QStringLiteral("cstPIS")).SetAsString(regra.CstPIS.Value());
  SetValor("pPIS", regra.PPIS.Value());
  SetCodigo(icPis, regra.CstPIS.Value());
  fItens.FieldByName(QStringLiteral("cstCOFINS")).SetAsString(regra.CstCOFINS.Value());
  SetValor("pCOFINS", regra.PCOFINS.Value());
  SetCodigo(icCofins, regra.CstCOFINS.Value());
  fItens.FieldByName(QStringLiteral("cstIPI")).SetAsString(regra.CstIPI.Value());
  SetValor("pIPI", regra.PIPI.Value());
  SetCodigo(icIpi, regra.CstIPI.Value());
  // Needs both the new rates, which feed the calculator, and the new codes, which decide what is
  // zeroed afterwards.
  Recalcular();
  return true;
}

// Not a plain question: at the first empty code it loads the product group's taxes into the item.
// True means that the group had none either. One load is enough, as it writes all four codes, so
// the loop ends there.
bool TImpostosItemNFe::SemImpostos()
{
  for (const char *c : kColunasCst) {
    if (fItens.FieldByName(L(c)).AsString().isEmpty())
      return !CarregarImpostosGrupo(fItens.FieldByName(QStringLiteral("idProduto")).AsInteger());
  }
  return false;
}

bool TImpostosItemNFe::CarregarImpostosGrupo(int64_t idProduto)
{
  QSqlQuery q = ExecutarSql(fConexao,
                            QStringLiteral("SELECT i.origem, i.cstICMS, i.pRedICMS, i.pICMS, i.pAgrICMSST, i.pRedICMSST, "
                                           "i.pICMSST, i.cstPIS, i.pPIS, i.cstCOFINS, i.pCOFINS, i.cstIPI, i.pIPI "
                                           "FROM impostos i INNER JOIN produtos p ON p.idgrupoProduto = i.idgrupoProduto "
                                           "WHERE p.idProduto = ? AND i.operacao = ? LIMIT 1"),
                            {QVariant::fromValue<qlonglong>(idProduto), TextoSql(ModoMovTela)});
  // No rule for the product's group in the screen's direction leaves the item and fCodigos
  // unchanged.
  if (!q.next())
    return false;
  const QString origem = q.value(0).toString();
  // Here the origin is stored apart from the code, so "0" and "60" are joined to "060" before
  // being written.
  const QString cst = origem + q.value(1).toString();
  fItens.FieldByName(QStringLiteral("orig")).SetAsString(origem);
  fItens.FieldByName(QStringLiteral("cstICMS")).SetAsString(cst);
  const char *percentuais[] = {"pRedICMS", "pICMS", "pAgrICMSST", "pRedICMSST", "pICMSST"};
  // The names follow the order of the SELECT, columns 2 to 6. Changing one list without the other
  // would put rates in the wrong columns.
  for (int i = 0; i < 5; ++i)
    SetValor(percentuais[i], LerValorSql(q.value(2 + i)));
  fItens.FieldByName(QStringLiteral("cstPIS")).SetAsString(q.value(7).toString());
  SetValor("pPIS", LerValorSql(q.value(8)));
  fItens.FieldByName(QStringLiteral("cstCOFINS")).SetAsString(q.value(9).toString());
  SetValor("pCOFINS", LerValorSql(q.value(10)));
  fItens.FieldByName(QStringLiteral("cstIPI")).SetAsString(q.value(11).toString());
  SetValor("pIPI", LerValorSql(q.value(12)));
  // The codes are set directly instead of through SetCodigo, which would rewrite the item's
  // columns without leading zeros. No recalculation happens here; that is left to the caller.
  fCodigos[icIcms] = CodigoListaIcms(cst);
  fCodigos[icPis] = q.value(7).toString();
  fCodigos[icCofins] = q.value(9).toString();
  fCodigos[icIpi] = q.value(11).toString();
  return true;
}

void TImpostosItemNFe::AplicarPadroes()
{
  const int crt = Empresa().CRT;
  const bool entrada = ModoMovTela == QLatin1String("E");
  QString icms, pis, cofins, ipi;
  // Regimes 1 and 2 are the Simples Nacional ones, whose three-digit ICMS code carries no origin.
  // Regime 3 takes origin 0 followed by CST 60.
  if (crt == 1 || crt == 2) {
    icms = QStringLiteral("500");
    pis = cofins = QStringLiteral("99");
    ipi = entrada ? QStringLiteral("49") : QStringLiteral("99");
  } else if (crt == 3) {
    icms = QStringLiteral("060");
    pis = cofins = entrada ? QStringLiteral("70") : QStringLiteral("01");
    ipi = entrada ? QStringLiteral("49") : QStringLiteral("99");
  } else {
    // An unknown regime has no defaults, so the item is left exactly as it was.
    return;
  }
  fItens.FieldByName(QStringLiteral("orig")).SetAsString(QStringLiteral("0"));
  fItens.FieldByName(QStringLiteral("cstICMS")).SetAsString(icms);
  fItens.FieldByName(QStringLiteral("cstPIS")).SetAsString(pis);
  fItens.FieldByName(QStringLiteral("cstCOFINS")).SetAsString(cofins);
  fItens.FieldByName(QStringLiteral("cstIPI")).SetAsString(ipi);
  // The order is that of TImpostoCst, with IPI second, not the order of the writes above. On a
  // regime 3 entry it gives "60", "49", "70", "70".
  fCodigos = {CodigoListaIcms(icms), ipi, pis, cofins};
}

void TImpostosItemNFe::GravarCodigos(const QString &origem)
{
  fItens.FieldByName(QStringLiteral("orig")).SetAsString(origem);
  const QString icms = fCodigos[icIcms];
  if (icms.isEmpty())
    fItens.FieldByName(QStringLiteral("cstICMS")).Clear();
  else
    fItens.FieldByName(QStringLiteral("cstICMS")).SetAsString(Empresa().CRT == 3 ? origem + icms : icms);
  for (TImpostoCst i : {icIpi, icPis, icCofins}) {
    if (fCodigos[i].isEmpty())
      fItens.FieldByName(L(kColunasCst[i])).Clear();
    else
      fItens.FieldByName(L(kColunasCst[i])).SetAsString(fCodigos[i]);
  }
}

int TImpostosItemNFe::PrimeiraCaixaVazia() const
{
  for (const TCaixaImposto &c : kCaixas) {
    // Only null counts as empty; a zero is an answer. Closed boxes are passed over, since the user
    // could not fill them. The result is the box's Indice, with -1 when nothing is missing.
    if (Editavel(c.Indice) && fItens.FieldByName(L(c.Coluna)).IsNull())
      return c.Indice;
  }
  return -1;
}

} // namespace movimentos
