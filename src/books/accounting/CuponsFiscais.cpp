/*
 * Exports the fiscal coupons of a period, page by page, with their items, CFOP groups and
 * payments. For each page Executar queries the coupons, PrepararItens loads their items and
 * payments into fPCE and fFPC, and GerarCupons builds and emits one coupon at a time. The child
 * steps run in a fixed order, because the groups are built from the items and the payments are
 * fitted to the coupon's net total. A standard exception in one of them becomes an error line, and
 * the coupon is still emitted with what it has.
 */
#include "books/accounting/CuponsFiscais.h"

#include "books/accounting/Correcao.h"
#include "core/Exceptions.h"
#include "foundation/Configuracoes.h"

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// The sales write "CFe": the comparison ignores case through the column's collation.
const QString kFiltroCupons =
    u"m.tpNota = 'CFE' AND m.stMov IN ('E', 'C', 'R') AND m.dtMovimentacao BETWEEN ? AND ?"_s;

bool EntreCupons(qint64 v, qint64 de, qint64 ate) { return v >= de && v <= ate; }

} // namespace

// Must run before Executar, whose query filters by these dates and whose groups depend on
// EhSimples.
void TCPE::DefinirParametros(const TParametrosFortes &p)
{
  EhSimples = p.EhSimples;
  UFEmpresa = p.UFEmpresa;
  DtInicio = p.DtInicio;
  DtFim = p.DtFim;
  Estabelecimento = p.Estabelecimento;
}

void TCPE::Executar()
{
  // The day and number order of the coupons; the id settles a tie, so the pages meet exactly.
  const QString origem = GetConfig(u"fortes"_s, u"OrigemCSTs"_s, u"0"_s, Conexao()).toString();
  PorPaginas(u"m"_s, {u"dtMovimentacao"_s, u"numNF"_s, u"idMovimentacao"_s}, u"WHERE "_s + kFiltroCupons,
             ValoresFiltro(), [&](const TPaginaFortes &pagina) {
    // Each page starts a new list with the filter's values and hands it to Condicao. The values
    // must stay in the order of the text: the filter first, then the page.
    QVariantList valores = ValoresFiltro();
    const QString daPagina = pagina.Condicao(u"m"_s, valores);
    QSqlQuery q = Consultar(u"SELECT m.idMovimentacao, m.stMov, m.dtMovimentacao, m.chaveNFe, m.numFabricacao, "
                            "m.numNF, m.idPessoa, m.troco, m.infCpl, m.infAdFisco FROM movimentacao m WHERE "_s +
                                kFiltroCupons + u" AND "_s + daPagina + u" ORDER BY "_s + pagina.Ordem(u"m"_s),
                            valores);
    PrepararItens(pagina, origem);
    GerarCupons(q);
    // The page's rows let go before the next page runs the same statements.
    fPCE.reset();
    fFPC.reset();
  });
}

void TCPE::GerarCupons(QSqlQuery &q)
{
  while (q.next()) {
    const QSqlRecord r = q.record();
    const QString id = Texto(r, "idMovimentacao");
    // A blank serial number is reported, but the coupon still goes out.
    if (Texto(r, "numFabricacao").isEmpty())
      Erros() << TCorrecao::GetMsg(u"CPE"_s, u"Número de série do MFe em branco"_s, TTelas::movimentacao,
                                   TCampos::numFabricacao, id, {});
    auto dto = std::make_unique<TCpeDto>();
    TCpeDto &cpe = *dto;
    cpe.IdMovimentacao = InteiroDe(id);
    cpe.Estabelecimento = Estabelecimento;
    cpe.Data = DataHora(r, "dtMovimentacao");
    cpe.ChaveEletronica = Texto(r, "chaveNFe");
    cpe.Numeroserieecf = Texto(r, "numFabricacao");
    cpe.Numero = Inteiro(r, "numNF");
    // The filter lets in E, C and R; whatever is not E is exported as cancelled, with no change
    // amount and no child records.
    cpe.Situacao = Texto(r, "stMov") == u"E"_s ? TSituacaoCpe::Normal : TSituacaoCpe::Cancelado;
    cpe.Destinatario = Inteiro(r, "idPessoa");
    if (cpe.Situacao == TSituacaoCpe::Normal)
      cpe.Troco = Moeda(r, "troco");
    cpe.Fatura = u"N"_s;
    cpe.Observacao = Texto(r, "infCpl");
    cpe.InformacoesAdicionais = Texto(r, "infAdFisco");
    if (cpe.Situacao == TSituacaoCpe::Normal) {
      GerarPCE(cpe);
      GerarCFI(cpe);
      GerarFPC(cpe);
    }
    Emitir(cpe.GetRegistros());
    // Written into a file the coupon is done with; only a run into the generator's own list keeps
    // its coupons.
    if (!Saida)
      fLstCpe.push_back(std::move(dto));
    ItemConcluido();
  }
}

void TCPE::PrepararItens(const TPaginaFortes &pagina, const QString &origem)
{
  // "0" takes the origin and tax codes from the product register, any other setting from the item
  // itself. Both forms use the same aliases, so GerarPCE reads them alike.
  const QString tributos = origem == u"0"_s
                               ? u"p.origem AS origem, p.cstICMS AS cstICMS, p.cstCOFINS AS cstCOFINS, p.cstPIS AS cstPIS"_s
                               : u"i.orig AS origem, i.cstICMS AS cstICMS, i.cstCOFINS AS cstCOFINS, i.cstPIS AS cstPIS"_s;
  // Both queries repeat the coupon order and then add the item or account id, so a coupon's rows
  // lie together, in the sequence in which GerarCupons asks for them.
  const QString ordem = pagina.Ordem(u"m"_s);
  QVariantList valores = ValoresFiltro();
  const QString itensDaPagina = u" AND "_s + pagina.Condicao(u"m"_s, valores);
  QVariantList valoresPagamentos = ValoresFiltro();
  const QString pagamentosDaPagina = u" AND "_s + pagina.Condicao(u"m"_s, valoresPagamentos);
  // The page's coupons lead, then their items (the server would rather walk every item of each product).
  QSqlQuery q = Consultar(
      u"SELECT i.idMovimentacao, i.idItem, i.idProduto, i.qtde, p.un, i.codCfop, i.subTotal AS valorBruto, "
      "i.valDesconto, i.valOutrasDespesas AS ValOutrasDespesas, i.valAcrecimo, "_s +
          tributos +
          u", i.bcICMS, i.pICMS, i.bcCOFINS, i.pCOFINS, i.bcPIS, i.pPIS, p.idNatReceitaCOFINS, p.idNatReceitaPIS "
          "FROM movimentacao m STRAIGHT_JOIN itens i ON i.idMovimentacao = m.idMovimentacao "
          "STRAIGHT_JOIN produtos p ON p.idProduto = i.idProduto WHERE "_s +
          kFiltroCupons + itensDaPagina + u" ORDER BY "_s + ordem + u", i.idItem"_s,
      valores);
  fPCE = std::make_unique<TLinhasFortes>(std::move(q), pagina);

  // One acquirer per CNPJ, so two people with one number never double a payment; a payment without
  // a CNPJ has no acquirer.
  QSqlQuery f = Consultar(
      u"SELECT c.idOrigem, tp.tPag, c.valor, c.CodigoBandeira AS codigoBandeira, c.NumeroAutorizacaoRede, "
      "ad.idPessoa FROM contas c JOIN movimentacao m ON m.idMovimentacao = c.idOrigem "
      "LEFT JOIN tipo_pg tp ON tp.codTipoPg = c.codTipoPg "
      "LEFT JOIN (SELECT cpfCnpj, MIN(idPessoa) AS idPessoa FROM pessoas WHERE cpfCnpj <> '' GROUP BY cpfCnpj) ad "
      "ON ad.cpfCnpj = c.CNPJRedeAdquirente "
      "WHERE c.tipo = 'C' AND c.tpOrigem = 'MOV' AND "_s +
          kFiltroCupons + pagamentosDaPagina + u" ORDER BY "_s + ordem + u", c.idConta"_s,
      valoresPagamentos);
  fFPC = std::make_unique<TLinhasFortes>(std::move(f), pagina);
}

void TCPE::GerarPCE(TCpeDto &cpe)
{
  // One try covers the whole loop: if the second of three items lacks its PIS code, the first
  // stays in LstPCE, the other two are left out and one error line is written.
  try {
    for (const QSqlRecord &r : fPCE->De(cpe.IdMovimentacao)) {
      const QString cstIcms = Texto(r, "cstICMS");
      const auto falta = [&](const QString &tributo) {
        throw Exception(u"Informe o CST "_s + tributo + u" do CF-e "_s + QString::number(cpe.Numero) + u"(ID "_s +
                        QString::number(cpe.IdMovimentacao) + u") item "_s + Texto(r, "idItem"));
      };
      if (cstIcms.isEmpty())
        falta(u"ICMS"_s);
      if (Texto(r, "cstPIS").isEmpty())
        falta(u"PIS"_s);
      if (Texto(r, "cstCOFINS").isEmpty())
        falta(u"COFINS"_s);
      auto p = std::make_unique<TPceDto>(EhSimples);
      p->Produto = Inteiro(r, "idProduto");
      p->Quantidade = Moeda(r, "qtde");
      p->Unidademedida = Texto(r, "un");
      p->Cfop = Inteiro(r, "codCfop");
      p->ValorBruto = Moeda(r, "valorBruto");
      p->Valordesconto = Moeda(r, "valDesconto");
      p->OutrasDespesas = Moeda(r, "ValOutrasDespesas");
      p->Acrescimo = Moeda(r, "valAcrecimo");
      p->Origem = Inteiro(r, "origem");
      // "060" gives CstB 60; "102" gives CstB 2 and Csosn 102. Both are filled whatever the
      // regime.
      p->CstB = InteiroDe(cstIcms.mid(1, 2));
      p->Csosn = InteiroDe(cstIcms);
      p->Basecalculo = Moeda(r, "bcICMS");
      p->Aliquota = Moeda(r, "pICMS");
      p->CstCofins = Inteiro(r, "cstCOFINS");
      p->BasecalculoCofins = Moeda(r, "bcCOFINS");
      p->TipocalculoCofins = TTipoCalculoPce::Percentual;
      p->AliquotaCofinsPer = Moeda(r, "pCOFINS");
      p->NaturezareceitaCofins = Inteiro(r, "idNatReceitaCOFINS");
      p->CstPis = Inteiro(r, "cstPIS");
      p->BasecalculoPis = Moeda(r, "bcPIS");
      p->TipocalculoPis = TTipoCalculoPce::Percentual;
      p->AliquotaPisPer = Moeda(r, "pPIS");
      p->NaturezareceitaPis = Inteiro(r, "idNatReceitaPIS");
      cpe.LstPCE.push_back(std::move(p));
    }
  } catch (const std::exception &e) {
    Erros() << u"PCE: "_s + ExceptionMessage(e);
  }
}

// Under EhSimples the key is the CFOP, whether each of the two CSTs lies in 4 to 8, and the rate:
// items of CFOP 5102 at 18 and 7 percent make two groups. Otherwise they make one.
void TCPE::GerarCFI(TCpeDto &cpe)
{
  static const QList<qint64> cfopsSt{5401, 5403, 5405, 5656, 5652, 6401, 6403, 6405, 6656, 6652};
  try {
    for (const auto &item : cpe.LstPCE) {
      // In regime normal every item of a CFOP shares one group, whatever its rate and situation.
      TCfiDto *g = EhSimples ? cpe.LstCFI.Find(item->Cfop, EntreCupons(item->CstPis, 4, 8),
                                               EntreCupons(item->CstCofins, 4, 8), item->Aliquota)
                             : cpe.LstCFI.Find(item->Cfop);
      if (!g) {
        g = cpe.LstCFI.Add(std::make_unique<TCfiDto>(EhSimples));
        // The first item gives the group its codes and rate; later items only add amounts, so item
        // order matters.
        g->CstPis = item->CstPis;
        g->CstCofins = item->CstCofins;
        g->CFOP = item->Cfop;
        g->Aliquota = item->Aliquota;
        g->Uf = UFEmpresa;
        g->SubstituicaoIcms = cfopsSt.contains(item->Cfop);
        g->SubstituicaoCofins = g->CofinsMonofasico = item->CstCofins == 4;
        g->SubstituicaoPisPasep = g->PisMonofasico = item->CstPis == 4;
        g->Csta = item->Origem;
        g->Cstb = item->CstB;
        g->Csosn = item->Csosn;
      }
      g->Valor += item->GetValorLiquido();
      const Currency icms = item->GetValorIcms();
      // Valor takes every item's net value, while the rest is split by ICMS. An item of net 100,
      // base 100 and ICMS 18 adds 18 to IcmsDebitado and 100 to Basecalculo; one of net 40 without
      // ICMS adds 40 to Outras.
      if (icms > Currency()) {
        g->IcmsDebitado += icms;
        g->Basecalculo += item->Basecalculo;
      } else {
        g->Outras += item->GetValorLiquido();
      }
    }
  } catch (const std::exception &e) {
    Erros() << u"CFI: "_s + ExceptionMessage(e);
  }
}

// The payments written must add up to the net total plus the change. With net 95, change 5 and one
// payment of 95, the payment is raised to 100 and nothing is left to correct.
void TCPE::GerarFPC(TCpeDto &cpe)
{
  try {
    const Currency liquido = cpe.GetValorTotalLiquido();
    Currency acumulado;
    // This copy tells whether the change still waits for a payment; cpe.Troco keeps the full
    // amount for the target.
    Currency troco = cpe.Troco;
    const QList<QSqlRecord> pagamentos = fFPC->De(cpe.IdMovimentacao);
    for (const QSqlRecord &r : pagamentos) {
      // Payments after the target is reached are dropped: for net 50 without change, a second
      // payment of 50 is not written. A target of 0 stops before the first row.
      if (acumulado >= liquido + cpe.Troco)
        break;
      auto p = std::make_unique<TFpcDto>();
      p->FormaPagamento = qint16(Inteiro(r, "tPag"));
      p->Valor = Moeda(r, "valor");
      p->AdministradoraCartao = Inteiro(r, "idPessoa");
      p->CodigoAutorizacao = Texto(r, "NumeroAutorizacaoRede");
      p->Bandeira = TFpcDto::LerBandeira(Texto(r, "codigoBandeira"));
      // The change is carried by the first payment larger than it.
      if (troco > Currency() && p->Valor > troco) {
        p->Valor += troco;
        troco = {};
      }
      acumulado += p->Valor;
      cpe.LstFPC.push_back(std::move(p));
    }
    if (!cpe.LstFPC.empty()) {
      // No payment was larger than the change, so the change is taken off the coupon and the
      // target falls to the net total.
      if (troco > Currency())
        cpe.Troco = {};
      // What is missing or too much goes to the last payment: net 100 without change against 98
      // adds 2, against 120 takes off 20.
      const Currency diferenca = liquido + cpe.Troco - cpe.GetTotalPagamento();
      if (!diferenca.IsZero())
        cpe.LstFPC.back()->Valor += diferenca;
    } else if (pagamentos.isEmpty()) {
      // Only a coupon with no payment rows gets this one. It equals the net total, so the change
      // is cleared to keep both sides equal.
      auto p = std::make_unique<TFpcDto>();
      p->FormaPagamento = 1;
      p->Valor = liquido;
      cpe.LstFPC.push_back(std::move(p));
      cpe.Troco = {};
    }
  } catch (const std::exception &e) {
    Erros() << u"FPC: "_s + ExceptionMessage(e);
  }
}

} // namespace fortes
