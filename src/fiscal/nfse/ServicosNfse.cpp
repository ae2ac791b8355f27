/*
 * Supplies the fixed choices and the arithmetic behind the service screens as free functions
 * without state. Coded choices carry their code in brackets ahead of the caption, and positions
 * matter as well: CondicaoServicos receives an index into SituacoesServico.
 */
#include "fiscal/nfse/ServicosNfse.h"

#include "data/Csts.h"

namespace nfse {

QStringList ItensSimNao() { return {QStringLiteral("[S] Sim"), QStringLiteral("[N] Não")}; }

QStringList EspeciesServico(int codCidade)
{
  // Closes the list in each branch, the default included, so the electronic kind can be chosen for
  // any municipality.
  const QString eletronica = QStringLiteral("[50] Para Nota Fiscal de Serviço Eletrônica");
  switch (codCidade) {
  case 2111300:
    return {QStringLiteral("[1] Nota Fiscal de Serviços - Série U"),
            QStringLiteral("[2] Nota Fiscal de Mercadoria e Serviços/Padrão - Série E"),
            QStringLiteral("[3] Nota Fiscal de Mercadoria e Serviços/Eletrônica - Série H"),
            QStringLiteral("[4] Nota Fiscal de Serviços - Fatura de Propaganda e Publicidade - Série P"),
            QStringLiteral("[5] Nota Fiscal de Serviço Regime Especial - Série G"),
            QStringLiteral("[6] Nota Fiscal de Serviço Avulsa - Série V"), eletronica};
  case 2211001:
    return {QStringLiteral("[1] Nota Fiscal Série A"), QStringLiteral("[2] Nota Fiscal Série A-1"),
            QStringLiteral("[3] Nota Fiscal Série Única"), eletronica};
  case 2304400:
    return {QStringLiteral("[1] Nota Fiscal de Serviços – Avulsa"),
            QStringLiteral("[2] Nota Fiscal de Serviços - Série \"A\""),
            QStringLiteral("[3] Nota Fiscal de Serviços Não-Tributados - Série \"B\""),
            QStringLiteral("[4] Nota Fiscal de Serviços – Simples"), QStringLiteral("[5] Nota Fiscal - Boleto de Serviços"),
            QStringLiteral("[6] Nota Fiscal - Fatura de Obras e Serviços Contratados"), eletronica};
  case 2704302:
    return {QStringLiteral("[1] Nota Fiscal de Serviço"), QStringLiteral("[2] Nota Fiscal Simplificada de Serviço"),
            QStringLiteral("[3] Nota Fiscal de Serviço Avulsa"), QStringLiteral("[4] Nota Fiscal de Serviço Modelo Especial"),
            eletronica};
  default:
    return {QStringLiteral("[] Sem Valor"), eletronica};
  }
}

QStringList CstPisCofinsServico(bool saida)
{
  return saida ? movimentos::TCst::PisCofinsSaidaCompleta() : movimentos::TCst::PisCofinsEntradaCompleta();
}

QStringList SituacoesServico()
{
  // The order is tied to the case numbers in CondicaoServicos; an entry inserted in the middle
  // makes the filter pick another situation.
  return {QStringLiteral("Todos"), QStringLiteral("[A] Aguardando"), QStringLiteral("[E] Enviado"),
          QStringLiteral("[R] Recebido"), QStringLiteral("Cancelado")};
}

QString CondicaoServicos(bool saida, int situacao)
{
  // The query must give the service table the alias s and bind both dates. With saida true and
  // situacao 2 the text asks for s.modoServ = 'S', the date range and s.statusRps = 'E'; index 0
  // or an unknown index adds no situation test.
  QString c = saida ? QStringLiteral("s.modoServ = 'S'") : QStringLiteral("s.modoServ = 'E'");
  c += QStringLiteral(" AND s.dtEmissao BETWEEN :vzInicio AND :vzFim");
  switch (situacao) {
  case 1: c += QStringLiteral(" AND s.statusRps = 'A'"); break;
  case 2: c += QStringLiteral(" AND s.statusRps = 'E'"); break;
  case 3: c += QStringLiteral(" AND s.statusRps = 'R'"); break;
  case 4: c += QStringLiteral(" AND s.cancelado = 'S'"); break;
  default: break;
  }
  return c;
}

TTotaisItemServico CalcularTotaisItem(Currency valUn, Currency qtde, Currency deducoes, Currency descIncondicional)
{
  TTotaisItemServico t;
  t.vSubTotal = valUn * qtde;
  t.bcPIS = t.vSubTotal;
  t.bcCOFINS = t.vSubTotal;
  // Deductions and the unconditional discount lower the ISS base but not the other two: 3 units at
  // 50, with 20 and 10 taken off, give a subtotal and PIS/COFINS bases of 150 and an ISS base of
  // 120.
  t.bcISS = t.vSubTotal - deducoes - descIncondicional;
  return t;
}

// The rate is divided first: 1.65 becomes 0.0165 and gives 2.475 on a base of 150. Multiplying
// first could change the result for rates with more than two decimals.
Currency CalcularTributoItem(Currency base, Currency aliquota) { return base * (aliquota / Currency::FromInt(100)); }

} // namespace nfse
