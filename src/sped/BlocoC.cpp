#include "sped/BlocoC.h"

#include "sped/BlocoC300.h"
#include "sped/BlocoC400.h"
#include "sped/BlocoC800.h"
#include "core/Calculo.h"
#include "data/EmpresaAtual.h"
#include "platform/nfe/ChaveNFe.h"

#include <QSet>

namespace efd {

namespace {

// The amount of a rate on a base, to the nearest ten-thousandth.
Currency PercentualDe(Currency base, Currency taxa)
{
  return Currency::FromRatio(__int128(base.Raw()) * taxa.Raw(), __int128(Currency::Scale) * 100);
}

bool Positivos(Currency a, Currency b) { return a > Currency() && b > Currency(); }

} // namespace

void TBlocoC::Anexar(TBaseEFD &grupo)
{
  append(static_cast<const QStringList &>(grupo));
  GetErros().append(grupo.GetErros());
}

TBlocoC &TBlocoC::GetStrings()
{
  Reiniciar();
  // A second run of the same file object must not count the first run's documents again in block E.
  fLstC190.clear();
  Progresso(QStringLiteral("C001"));
  AbrirBloco(QStringLiteral("C001"));
  Progresso(QStringLiteral("C100"));
  ConferirCsts();
  GerarC100();
  if (fPerfil == u"B")
    Anexar(TBlocoC300(Conector(), fDtInicio, fDtFim).GerarResumos());
  if (fPerfil == u"A")
    Anexar(TBlocoC300(Conector(), fDtInicio, fDtFim).GerarNotas());
  Progresso(QStringLiteral("C400"));
  if (fGravarDadosECF)
    Anexar(TBlocoC400(Conector(), fDtInicio, fDtFim, fPerfil, fOrigemCSTs).Gerar());
  if (fPerfil == u"A")
    Anexar(TBlocoC800(Conector(), fDtInicio, fDtFim).GerarCupons());
  if (fPerfil == u"B")
    Anexar(TBlocoC800(Conector(), fDtInicio, fDtFim).GerarEquipamentos());
  Progresso(QStringLiteral("C990"));
  FecharBloco(QStringLiteral("C990"), 2);
  return *this;
}

void TBlocoC::ConferirCsts()
{
  // The items of every register of the block that carries an item's or a product's CST: NF-e and
  // NFC-e (C170, C190), the fiscal printers' coupons (C470, C490), the consumer notes (C320, C390)
  // and the CF-e (C850, C890). The printers' registers follow the origin chosen; the notes and
  // the CF-e always carry their items' codes.
  const bool movimentacao = fOrigemCSTs == cstMovimentacao;
  const bool perfilAB = fPerfil == u"A" || fPerfil == u"B";
  QSqlQuery q = Consultar(
      QStringLiteral(
          "SELECT i.idProduto, MAX(p.nome) AS nome, m.tpNota, m.modoMov, "
          "MAX(IF(m.tpNota IN ('NFe', 'NFCe') AND m.docProprio = 'N' AND SUBSTRING(m.chaveNFe, 21, 2) = '55', 1, 0)) AS c170 "
          "FROM itens i JOIN produtos p ON p.idProduto = i.idProduto "
          "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
          "WHERE m.dtMovimentacao BETWEEN ? AND ? AND m.modoMov IN ('S', 'E') AND ("
          "(m.tpNota IN ('NFe', 'NFCe') AND ((m.stMov = 'E' AND i.cancelado = 'N') OR (m.stMov IN ('E', 'C', 'R') "
          "AND m.docProprio = 'N' AND SUBSTRING(m.chaveNFe, 21, 2) = '55'))) "
          "OR (? = 1 AND m.tpNota = 'CF' AND m.stMov = 'E' AND i.cancelado = 'N') "
          "OR (? = 1 AND m.tpNota IN ('NVC', 'CFe') AND m.modoMov = 'S' AND m.stMov = 'E' AND i.cancelado = 'N')) "
          "AND TRIM(COALESCE(CASE WHEN m.tpNota IN ('NVC', 'CFe') OR ? = 1 THEN i.cstICMS "
          "WHEN m.modoMov = 'E' THEN p.cstICMSEnt ELSE p.cstICMS END, '')) = '' "
          "GROUP BY i.idProduto, m.tpNota, m.modoMov ORDER BY i.idProduto, m.tpNota, m.modoMov"),
      {fDtInicio, fDtFim, fGravarDadosECF ? 1 : 0, perfilAB ? 1 : 0, movimentacao ? 1 : 0});
  const TColunas c(q);
  QSet<QString> ditos;
  while (q.next()) {
    const QString tipo = c.Texto("tpNota");
    const bool doItem = movimentacao || tipo == u"NVC" || tipo == u"CFe";
    QString registro;
    if (tipo == u"CF")
      registro = QStringLiteral("C490");
    else if (tipo == u"NVC")
      registro = fPerfil == u"B" ? QStringLiteral("C320") : QStringLiteral("C390");
    else if (tipo == u"CFe")
      registro = fPerfil == u"A" ? QStringLiteral("C850") : QStringLiteral("C890");
    else
      registro = c.Valor("c170").toInt() ? QStringLiteral("C170") : QStringLiteral("C190");
    const QString campo = doItem                       ? QStringLiteral("CST do ICMS nos itens do movimento")
                          : c.Texto("modoMov") == u"E" ? QStringLiteral("CST do ICMS de entrada no cadastro")
                                                       : QStringLiteral("CST do ICMS de saída no cadastro");
    const QString produto = c.Texto("idProduto");
    const QString mensagem = QStringLiteral("Produto ") + produto + QStringLiteral(" (") + c.Texto("nome") +
                             QStringLiteral(") sem ") + campo;
    if (ditos.contains(registro + mensagem))
      continue;
    ditos.insert(registro + mensagem);
    AdicionarErro(registro, produto, mensagem);
  }
}

void TBlocoC::LerGruposC190()
{
  // The amounts come as their decimal text: read without a double for each of the many rows.
  // A cancelled item is no part of the document: its analytic lines, and block E's debits that
  // must equal them, leave it out. Every item has its product (a foreign key), so the groups hold
  // all of a document's items: C100's sums of them come from this same pass over the items.
  fGruposC190.clear();
  fSomasItens.clear();
  QSqlQuery q = Consultar(
      QStringLiteral(
          "SELECT i.idMovimentacao, m.uf, IF(? = 1, i.cstICMS, IF(m.modoMov = 'E', p.cstICMSEnt, p.cstICMS)) AS cst, "
          "i.codCfop, "
          "CAST(i.pICMS AS CHAR) AS pICMS, "
          "CAST(COALESCE(SUM(i.subTotal), 0) - COALESCE(SUM(i.valDesconto), 0) + COALESCE(SUM(i.valAcrecimo), 0) "
          "+ COALESCE(SUM(i.valFrete), 0) + COALESCE(SUM(i.valSeguro), 0) + COALESCE(SUM(i.valOutrasDespesas), 0) "
          "+ COALESCE(SUM(i.vIPI), 0) + COALESCE(SUM(i.vICMSST), 0) AS CHAR) AS valOperacao, "
          "CAST(COALESCE(SUM(i.bcICMS), 0) AS CHAR) AS bcIcms, CAST(COALESCE(SUM(i.vICMS), 0) AS CHAR) AS vIcms, "
          "CAST(COALESCE(SUM(i.bcICMSST), 0) AS CHAR) AS bcIcmsSt, "
          "CAST(COALESCE(SUM(IF(i.bcICMSST > 0, i.vICMSST, 0)), 0) AS CHAR) AS vIcmsSt, "
          "CAST(COALESCE(SUM(i.bcICMS * i.pRedICMS), 0) AS CHAR) AS redBc, CAST(COALESCE(SUM(i.vIPI), 0) AS CHAR) AS vIpi, "
          "CAST(COALESCE(MAX(i.pFCPUFDest), 0) AS CHAR) AS pFcp, "
          "CAST(COALESCE(SUM(i.vICMSST), 0) AS CHAR) AS vIcmsStItens "
          "FROM itens i JOIN produtos p ON p.idProduto = i.idProduto "
          "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
          "WHERE m.tpNota IN ('NFe', 'NFCe') AND m.stMov = 'E' AND m.modoMov IN ('S', 'E') "
          "AND i.cancelado = 'N' AND m.dtMovimentacao BETWEEN ? AND ? "
          "GROUP BY i.idMovimentacao, m.uf, cst, i.codCfop, i.pICMS "
          "ORDER BY i.idMovimentacao, cst, i.codCfop, i.pICMS"),
      {fOrigemCSTs == cstMovimentacao ? 1 : 0, fDtInicio, fDtFim});
  const TColunas c(q);
  while (q.next()) {
    const qint64 id = q.value(0).toLongLong();
    const Currency bc = c.Moeda("bcIcms"), icms = c.Moeda("vIcms"), bcSt = c.Moeda("bcIcmsSt");
    TSomasItens &somas = fSomasItens[id];
    somas.BcIcms += bc;
    somas.ValIcms += icms;
    somas.BcIcmsSt += bcSt;
    somas.ValIcmsSt += c.Moeda("vIcmsStItens");
    TGrupoC190 g;
    g.Uf = c.Texto("uf");
    g.Cst = c.Texto("cst");
    g.Cfop = c.Texto("codCfop");
    g.PIcms = c.Moeda("pICMS");
    g.PFcp = c.Moeda("pFcp");
    // The destination state's FCP counts in the operation and in the ICMS.
    const Currency fcp = PercentualDe(bc, g.PFcp);
    g.ValOperacao = c.Moeda("valOperacao") + fcp;
    g.BcIcms = bc;
    g.ValIcms = icms + fcp;
    g.BcIcmsSt = bcSt;
    g.ValIcmsSt = c.Moeda("vIcmsSt");
    g.ValRedBc = Currency::FromRatio(__int128(c.Moeda("redBc").Raw()), 100);
    g.ValIpi = c.Moeda("vIpi");
    fGruposC190[id].append(g);
  }
}

TC190 TBlocoC::TotaisC190(qint64 idMovimentacao) const
{
  TC190 t;
  for (const TGrupoC190 &g : fGruposC190.value(idMovimentacao)) {
    const bool icms = Positivos(g.BcIcms, g.ValIcms);
    const bool st = Positivos(g.BcIcmsSt, g.ValIcmsSt);
    t.Uf = g.Uf;
    if (icms) {
      t.BcIcms += g.BcIcms;
      t.ValIcms += g.ValIcms;
    }
    if (st) {
      t.BcIcmsSt += g.BcIcmsSt;
      t.ValIcmsSt += g.ValIcmsSt;
    }
    t.ValIpi += g.ValIpi;
  }
  return t;
}

void TBlocoC::GerarC190(qint64 idMovimentacao)
{
  const QList<TGrupoC190> grupos = fGruposC190.value(idMovimentacao);
  const QString ufEmpresa = Empresa().UF;
  const bool comC191 = ufEmpresa != u"PI" && ufEmpresa != u"RN";
  for (const TGrupoC190 &g : grupos) {
    const bool icms = Positivos(g.BcIcms, g.ValIcms);
    const bool st = Positivos(g.BcIcmsSt, g.ValIcmsSt);
    append(QStringLiteral("|C190|") + GetStrEFD(g.Cst) + GetStrEFD(g.Cfop) + GetStrEFD(g.PIcms, 2) +
           GetStrEFD(g.ValOperacao, 2) + GetStrEFD(icms ? g.BcIcms : Currency(), 2) +
           GetStrEFD(icms ? g.ValIcms : Currency(), 2) + GetStrEFD(st ? g.BcIcmsSt : Currency(), 2) +
           GetStrEFD(st ? g.ValIcmsSt : Currency(), 2) + GetStrEFD(g.ValRedBc, 2) + GetStrEFD(g.ValIpi, 2) +
           QStringLiteral("|"));
    if (comC191)
      append(QStringLiteral("|C191|") + GetStrEFD(PercentualDe(g.BcIcms, g.PFcp), 2) + GetStrEFD(Currency(), 2) +
             GetStrEFD(Currency(), 2));
  }
  if (!grupos.isEmpty())
    fLstC190.append(TotaisC190(idMovimentacao));
}

void TBlocoC::GerarC100()
{
  LerGruposC190();
  QSqlQuery q = Consultar(
      QStringLiteral(
          "SELECT m.idMovimentacao, m.modoMov, m.stMov, m.docProprio, m.idPessoa, m.chaveNFe, m.serie, m.numNF, "
          "m.dtEmissao, m.dtMovimentacao, CAST(m.totalLiquido AS CHAR) AS totalLiquido, "
          "CAST(m.valDesconto AS CHAR) AS valDesconto, CAST(m.totalBruto AS CHAR) AS totalBruto, m.modFrete, "
          "CAST(m.valFrete AS CHAR) AS valFrete, CAST(m.valSeguro AS CHAR) AS valSeguro, "
          "CAST(m.valOutrasDespesas AS CHAR) AS valOutrasDespesas, CAST(m.valIPI AS CHAR) AS valIPI, "
          "CAST(m.valPIS AS CHAR) AS valPIS, CAST(m.valCOFINS AS CHAR) AS valCOFINS, "
          "EXISTS(SELECT 1 FROM contas c WHERE c.tpOrigem = 'MOV' AND c.idOrigem = m.idMovimentacao) AS pago "
          "FROM movimentacao m "
          "WHERE m.tpNota IN ('NFe', 'NFCe') AND m.stMov IN ('E', 'C', 'R') AND m.modoMov IN ('S', 'E') "
          "AND m.dtMovimentacao BETWEEN ? AND ? "
          "ORDER BY m.modoMov, m.dtMovimentacao, m.idMovimentacao"),
      {fDtInicio, fDtFim});
  const TColunas c(q);
  while (q.next()) {
    const qint64 id = q.value(0).toLongLong();
    const QString chave = c.Texto("chaveNFe");
    const QString idDoc = QString::number(id);
    const bool r = c.Texto("stMov") == u"E";
    const bool m55 = chave.mid(20, 2) == u"55";
    const bool entrada = c.Texto("modoMov") == u"E";

    if (c.Texto("serie").isEmpty())
      AdicionarErro(QStringLiteral("C100"), idDoc, QStringLiteral("Campo serie em branco"));
    if (c.Valor("numNF").isNull())
      AdicionarErro(QStringLiteral("C100"), idDoc, QStringLiteral("Campo número em branco"));
    if (chave.isEmpty())
      AdicionarErro(QStringLiteral("C100"), idDoc, QStringLiteral("Falta a Chave da NFe"));
    if (m55 && c.Texto("idPessoa").isEmpty())
      AdicionarErro(QStringLiteral("C100"), idDoc, QStringLiteral("Sem Emitente\\Destinatario"));
    const TReturnBoolean validacao = TValidaChaveNFe(chave).GetResultado();
    if (validacao.HasError)
      AdicionarErro(QStringLiteral("C100"), idDoc, validacao.Mensage);

    bool fIcms = r;
    bool fSt = r;
    if (!entrada) {
      // Only a regular document's sums are asked for: those the groups' pass read.
      const TSomasItens somas = r ? fSomasItens.value(id) : TSomasItens();
      fIcms = r && Positivos(somas.BcIcms, somas.ValIcms);
      fSt = fIcms && Positivos(somas.BcIcmsSt, somas.ValIcmsSt);
    }
    const TC190 totais = r ? TotaisC190(id) : TC190();
    const Currency frete = c.Moeda("valFrete");
    const auto valor = [&](const char *nome, bool informar) {
      return informar ? GetStrEFD(c.Moeda(nome), 2) : GetStrEFD(Currency(), 2, false);
    };
    const bool rm = r && m55;
    append(QStringLiteral("|C100|") + GetStrEFD(entrada ? QStringLiteral("0") : QStringLiteral("1")) +
           GetStrEFD(c.Texto("docProprio") == u"S" ? QStringLiteral("0") : QStringLiteral("1")) + GetStrEFD(c.Texto("idPessoa"), rm) +
           GetStrEFD(chave.mid(20, 2)) + GetStrEFD(r ? QStringLiteral("00") : QStringLiteral("02")) + GetStrEFD(c.Texto("serie")) +
           GetStrEFD(c.Texto("numNF")) + GetStrEFD(chave) +
           GetStrEFD(DataDe(c.Valor("dtEmissao")), kFormatoData, r) +
           GetStrEFD(DataDe(c.Valor("dtMovimentacao")), kFormatoData, r) +
           valor("totalLiquido", r) + GetStrEFD(qint64(c.Valor("pago").toInt() ? 1 : 0), r) +
           valor("valDesconto", r) + GetStrEFD(Currency(), 2, r) + valor("totalBruto", r) +
           GetStrEFD(frete.IsZero() ? QStringLiteral("9") : c.Texto("modFrete"), r) + valor("valFrete", r) +
           valor("valSeguro", r) + valor("valOutrasDespesas", r) + GetStrEFD(totais.BcIcms, 2, fIcms) +
           GetStrEFD(totais.ValIcms, 2, fIcms) + GetStrEFD(totais.BcIcmsSt, 2, fSt && m55) +
           GetStrEFD(totais.ValIcmsSt, 2, fSt && m55) + valor("valIPI", rm) + valor("valPIS", rm) +
           valor("valCOFINS", rm) + GetStrEFD(Currency(), 2, rm) + GetStrEFD(Currency(), 2, rm));
    if (c.Texto("docProprio") == u"N" && m55)
      GerarC170(id);
    if (r)
      GerarC190(id);
  }
}

void TBlocoC::GerarC170(qint64 idMovimentacao)
{
  QSqlQuery q = Consultar(
      QStringLiteral(
          "SELECT i.idProduto, p.nome, i.qtde, p.un, i.subTotal, i.valDesconto, c.estoque, "
          "IF(? = 1, i.cstICMS, IF(m.modoMov = 'E', p.cstICMSEnt, p.cstICMS)) AS cstICMS, i.codCfop, m.idNatOp, "
          "i.bcICMS, i.pICMS, i.vICMS, i.bcICMSST, i.pICMSST, i.vICMSST, i.cstIPI, i.bcIPI, i.pIPI, i.vIPI, "
          "IF(? = 1, i.cstPIS, IF(m.modoMov = 'E', p.cstPISEnt, p.cstPIS)) AS cstPIS, i.bcPIS, i.pPIS, i.vPIS, "
          "IF(? = 1, i.cstCOFINS, IF(m.modoMov = 'E', p.cstCOFINSEnt, p.cstCOFINS)) AS cstCOFINS, i.bcCOFINS, "
          "i.pCOFINS, i.vCOFINS "
          "FROM itens i JOIN produtos p ON p.idProduto = i.idProduto "
          "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
          "JOIN cfops c ON c.codCfop = i.codCfop "
          "WHERE i.idMovimentacao = ? ORDER BY i.idMovimentacaoItem"),
      {fOrigemCSTs == cstMovimentacao ? 1 : 0, fOrigemCSTs == cstMovimentacao ? 1 : 0,
       fOrigemCSTs == cstMovimentacao ? 1 : 0, idMovimentacao});
  const TColunas c(q);
  // The tank lines of every product of the document, read once: each item of a product repeats them.
  const QHash<qint64, QStringList> c171 = fGravarDadosLMC ? LinhasC171(idMovimentacao) : QHash<qint64, QStringList>();
  qint64 n = 0;
  while (q.next()) {
    ++n;
    const auto v = [&](const char *nome) { return GetStrEFD(c.Moeda(nome), 2); };
    const auto se = [&](const char *nome, bool flag) { return GetStrEFD(flag ? c.Moeda(nome) : Currency(), 2); };
    const bool icms = Positivos(c.Moeda("bcICMS"), c.Moeda("vICMS"));
    const bool st = Positivos(c.Moeda("bcICMSST"), c.Moeda("vICMSST"));
    append(QStringLiteral("|C170|") + GetStrEFD(n) + GetStrEFD(c.Texto("idProduto")) + GetStrEFD(c.Texto("nome")) +
           v("qtde") + GetStrEFD(c.Texto("un")) + v("subTotal") + v("valDesconto") +
           GetStrEFD(c.Valor("estoque").toLongLong()) + GetStrEFD(c.Texto("cstICMS")) +
           GetStrEFD(c.Texto("codCfop")) + GetStrEFD(c.Valor("idNatOp").toLongLong()) +
           se("bcICMS", icms) + se("pICMS", icms) + se("vICMS", icms) + se("bcICMSST", st) + se("pICMSST", st) +
           se("vICMSST", st) + GetStrEFD(qint64(0)) + GetStrEFD(c.Texto("cstIPI")) + QStringLiteral("|") +
           v("bcIPI") + v("pIPI") + v("vIPI") + GetStrEFD(c.Texto("cstPIS")) + v("bcPIS") + v("pPIS") +
           QStringLiteral("||") + v("vPIS") + GetStrEFD(c.Texto("cstCOFINS")) + v("bcCOFINS") + v("pCOFINS") +
           QStringLiteral("||") + v("vCOFINS") + GetStrEFD(qint64(0)) + GetStrEFD(qint64(0)));
    append(c171.value(q.value(0).toLongLong()));
  }
  if (n == 0)
    AdicionarErro(QStringLiteral("C170"), QString::number(idMovimentacao),
                  QStringLiteral("O registro não possui itens atrelados."));
}

QHash<qint64, QStringList> TBlocoC::LinhasC171(qint64 idMovimentacao)
{
  QHash<qint64, QStringList> linhas;
  QSqlQuery q = Consultar(QStringLiteral("SELECT idProduto, idTanque, SUM(qtde) FROM itens WHERE idMovimentacao = ? "
                                         "GROUP BY idProduto, idTanque ORDER BY idProduto, idTanque"),
                          {idMovimentacao});
  while (q.next()) {
    // A whole number: a half goes up.
    const Currency qtde = LerMoedaSql(q.value(2)).Arredondado(0, TModoArredondamento::MeioAcima);
    linhas[q.value(0).toLongLong()] << QStringLiteral("|C171|") + GetStrEFD(q.value(1).toLongLong()) +
                                           GetStrEFD(qtde.Raw() / Currency::Scale);
  }
  return linhas;
}

} // namespace efd
