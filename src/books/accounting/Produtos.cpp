/*
 * Exports the product register and the inventory, and assembles the complete inventory file. The
 * product generator selects products either from an inventory list or from the movements of a
 * period, records missing tax data as errors and writes each product all the same. The inventory
 * generator formats the entries it is given without querying. Salvar() ties them together: it
 * passes the settings and one shared list to the generators, runs them in order, and writes the
 * file only if none of those it checks has reported an error.
 */
#include "books/accounting/Produtos.h"

#include "books/accounting/Correcao.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Sistema.h"
#include "core/Unidades.h"
#include "data/EmpresaAtual.h"
#include "platform/db/Transacao.h"


using namespace Qt::StringLiterals;

namespace fortes {

// Clear() leaves the company flag alone, so an entry can be cleared and refilled without losing
// it.
TIivDto::TIivDto(bool empresaEhSimples)
{
  TIivDto::Clear();
  fEmpresaEhSimples = empresaEhSimples;
}

void TIivDto::Clear()
{
  Estabelecimento.clear();
  Data = QDate();
  Produto = 0;
  Quantidade = ValorUnitario = BaseCalculoIcms = AliquotaIcms = ValorIcms = ValorImpostoRenda = Currency();
  ValorIcmsST = ValorFCP = BaseCalculoIcmsST = Currency();
  Unidade.clear();
  Motivo.clear();
  Csta.clear();
  Cstb.clear();
  CodSitTribCSOSN = -1;
  CSOSN = -1;
}

QStringList TIivDto::GetRegistros() const
{
  // Csta and Cstb are filled only when there is a Motivo, and the two CSOSN fields only for a
  // company flagged as Simples. Otherwise they stay as empty fields, so the later ones keep their
  // positions.
  const bool motivo = !Motivo.isEmpty();
  return {u"IIV"_s + GetStrFortes(Estabelecimento, true) + GetStrFortes(u"yyyymmdd"_s, Data, true) +
          GetStrFortes(Produto, true) + GetStrFortes(Quantidade, 2, true) + GetStrFortes(Unidade, true) +
          GetStrFortes(ValorUnitario, 2, true) + GetStrFortes(Motivo, true) + GetStrFortes(Csta, motivo) +
          GetStrFortes(Cstb, motivo) + GetStrFortes(BaseCalculoIcms, 2, true) + GetStrFortes(AliquotaIcms, 2, true) +
          GetStrFortes(ValorIcms, 2, true) + GetStrFortes(ValorImpostoRenda, 2, true) +
          GetStrFortes(CodSitTribCSOSN, fEmpresaEhSimples) + GetStrFortes(CSOSN, fEmpresaEhSimples) +
          GetStrFortes(BaseCalculoIcmsST, 2, true) + GetStrFortes(ValorIcmsST, 2, true) +
          GetStrFortes(ValorFCP, 2, true)};
}

// Trims and upper-cases before looking the unit up, so " kg " is found as "KG" if the table has
// it. A unit that matches no Sigla becomes "UN".
QString TPRO::UnidadeFortes(const QString &un)
{
  const QString u = un.trimmed().toUpper();
  for (const TUnidadeComercial &t : TabelaUnidades())
    if (t.Sigla == u)
      return u;
  return u"UN"_s;
}

// Expects a unit already normalised by UnidadeFortes(), since the lookup is case-sensitive: "KG"
// gives 6 and 14. A unit missing from the map, "UN" included, gets 8 and 29.
QPair<QString, QString> TPRO::CodigosUnidade(const QString &unidadeFortes)
{
  static const QHash<QString, QPair<QString, QString>> codigos{
      {u"BD"_s, {u"8"_s, u"3"_s}},   {u"CTE"_s, {u"8"_s, u"5"_s}},  {u"CT"_s, {u"8"_s, u"4"_s}},
      {u"CX"_s, {u"8"_s, u"6"_s}},   {u"DZ"_s, {u"8"_s, u"8"_s}},   {u"EMB"_s, {u"8"_s, u"9"_s}},
      {u"FD"_s, {u"8"_s, u"11"_s}},  {u"GL"_s, {u"8"_s, u"13"_s}},  {u"GF"_s, {u"8"_s, u"12"_s}},
      {u"KG"_s, {u"6"_s, u"14"_s}},  {u"L"_s, {u"1"_s, u"17"_s}},   {u"M"_s, {u"2"_s, u"21"_s}},
      {u"M2"_s, {u"3"_s, u"18"_s}},  {u"M3"_s, {u"4"_s, u"19"_s}},  {u"MIL"_s, {u"8"_s, u"20"_s}},
      {u"PCT"_s, {u"8"_s, u"23"_s}}, {u"PAR"_s, {u"5"_s, u"24"_s}}, {u"PC"_s, {u"8"_s, u"25"_s}},
      {u"RES"_s, {u"8"_s, u"26"_s}}, {u"SC"_s, {u"8"_s, u"27"_s}},  {u"TON"_s, {u"8"_s, u"28"_s}},
      {u"VD"_s, {u"8"_s, u"30"_s}}};
  return codigos.value(unidadeFortes, {u"8"_s, u"29"_s});
}

// Remembers the answer for each NCM, negative ones too, so many products sharing a code cost one
// query. Executar() does not empty this cache.
bool TPRO::CestExiste(const QString &ncm)
{
  const auto it = fCest.constFind(ncm);
  if (it != fCest.constEnd())
    return *it;
  QSqlQuery q = Consultar(u"SELECT 1 FROM cest WHERE codNcm = ? LIMIT 1"_s, {ncm});
  const bool existe = q.next();
  fCest.insert(ncm, existe);
  return existe;
}

void TPRO::Executar()
{
  fIDs.clear();
  QString sql = u"SELECT p.idProduto, p.idgrupoProduto, p.nome, p.ncm, p.un, p.codBarras, p.cstICMS, p.pRedICMS, "
                "p.cstCOFINSEnt, p.cstPISEnt, p.cstCOFINS, p.cstPIS, p.cest, p.status, g.tipo "
                "FROM produtos p JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto"_s;
  QVariantList valores;
  // With an inventory list, the select gets one placeholder per entry, so three entries give "?,
  // ?, ?"; a product listed twice still comes back once. With a null or empty list no filter is
  // added and the select covers the whole register.
  if (Tipo == TTipoPRO::tpInventario) {
    if (fLst && !fLst->isEmpty()) {
      QStringList marcas;
      for (const TIivDto *i : *fLst) {
        marcas << u"?"_s;
        valores << i->Produto;
      }
      sql += u" WHERE p.idProduto IN ("_s + marcas.join(u", "_s) + u')';
    }
  } else {
    sql += u" WHERE p.idProduto IN (SELECT i.idProduto FROM itens i JOIN movimentacao m "
           "ON m.idMovimentacao = i.idMovimentacao WHERE m.tpNota <> 'VB' AND m.dtMovimentacao BETWEEN ? AND ?)"_s;
    valores << DtInicio << DtFim;
    // The services part has two placeholders of its own, so the period is bound a second time. The
    // values must be appended in the same order as the pieces of SQL.
    if (QLNX) {
      sql += u" OR p.idProduto IN (SELECT si.idProduto FROM servicos_itens si JOIN servicos s "
             "ON s.idServico = si.idServico WHERE DATE(s.dtEmissao) BETWEEN ? AND ?)"_s;
      valores << DtInicio << DtFim;
    }
  }
  sql += u" ORDER BY p.idProduto"_s;
  QSqlQuery q = Consultar(sql, valores);
  MaximoItens(q.size());
  const TEmpresa &empresa = Empresa();
  const bool normal = empresa.CRT == 3;
  QString id;
  // The try surrounds the whole loop, so an exception ends the product export instead of skipping
  // one product. The id is declared outside it so that the handler can name the product being
  // processed.
  try {
    while (q.next()) {
      id = Texto(q, "idProduto");
      // Recording an error does not skip the product: the remaining checks run and its lines are
      // still emitted. In the inventory export, Salvar() later refuses to write the file when the
      // list is not empty.
      const auto erro = [&](const QString &msg, TTelas tela, TCampos campo) {
        Erros() << TCorrecao::GetMsg(u"PRO"_s, msg, tela, campo, id, QString());
      };
      const QString cstIcms = Texto(q, "cstICMS");
      const QString cest = Texto(q, "cest");
      const QString ncm = Texto(q, "ncm");
      const QString cstCofins = Texto(q, "cstCOFINS");
      const QString cstPis = Texto(q, "cstPIS");
      const QString un = Texto(q, "un");
      static const QStringList comSt{u"10"_s, u"30"_s, u"60"_s, u"70"_s, u"90"_s};
      if (normal && empresa.Lucro.isEmpty())
        erro(u"Selecione o tipo de lucro da emprea"_s, TTelas::configuracoes, TCampos::lucro);
      // The tax code is compared without its first digit, so "060" is tested as "60". CestExiste()
      // comes last so that the database is asked only when the cheaper conditions already hold.
      if (Texto(q, "tipo") != u"S"_s && comSt.contains(cstIcms.mid(1, 2)) && cest.isEmpty() && CestExiste(ncm))
        erro(u"Selecione o CEST"_s, TTelas::produtos, TCampos::cest);
      if (cstCofins.isEmpty())
        erro(u" Selecione o CST COFINS de saída"_s, TTelas::produtos, TCampos::cstCOFINS);
      if (Texto(q, "cstCOFINSEnt").isEmpty())
        erro(u"Selecione o CST COFINS de entrada"_s, TTelas::produtos, TCampos::cstCOFINSEnt);
      if (cstPis.isEmpty())
        erro(u"Selecione o CST PIS de saída"_s, TTelas::produtos, TCampos::cstPIS);
      if (Texto(q, "cstPISEnt").isEmpty())
        erro(u"Selecione o CST PIS de entrada"_s, TTelas::produtos, TCampos::cstPISEnt);
      if (Texto(q, "idgrupoProduto").isEmpty())
        erro(u"Selecione um grupo de produtos"_s, TTelas::produtos, TCampos::idgrupoProduto);
      if (ncm.isEmpty())
        erro(u"Selecione o NCM"_s, TTelas::produtos, TCampos::ncm);
      if (Texto(q, "pRedICMS").isEmpty())
        erro(u"Selecione o percentual de redução do ICMS de saída"_s, TTelas::produtos, TCampos::pRedICMS);
      if (un.trimmed().isEmpty())
        erro(u"Selecione a unidade"_s, TTelas::produtos, TCampos::un);

      // The normalised unit decides both codes in the PRO line, while the OUM line further down
      // carries the unit as it is stored in the product.
      const QString unidade = UnidadeFortes(un);
      const auto codigos = CodigosUnidade(unidade);
      const QString vazio = GetStrFortes(QString(), false);
      // The status is inverted here: an active product, "A", writes "N" and any other status
      // writes "S". The CEST is written only when CRT is 3, otherwise its field stays empty.
      QString l = u"PRO"_s + GetStrFortes(id, true) + GetStrFortes(Texto(q, "nome"), true) + GetStrFortes(id, true) +
                  GetStrFortes(ncm, true) + GetStrFortes(unidade, true) + GetStrFortes(codigos.first, true) +
                  GetStrFortes(codigos.second, true) + vazio + GetStrFortes(Texto(q, "idgrupoProduto"), true) + vazio +
                  GetStrFortes(Texto(q, "codBarras"), true) + GetStrFortes(Moeda(q, "pRedICMS"), 2, true) +
                  vazio.repeated(3) + GetStrFortes(Texto(q, "cstCOFINSEnt"), true) +
                  GetStrFortes(Texto(q, "cstPISEnt"), true) + vazio.repeated(5) +
                  GetStrFortes(Texto(q, "status") == u"A"_s ? u"N"_s : u"S"_s, true) + vazio.repeated(13) +
                  GetStrFortes(u"N"_s, true) + vazio.repeated(2) + GetStrFortes(cest, normal) + vazio.repeated(3);
      // Adds four S/N flags in a fixed order: COFINS 05, PIS 05, COFINS 04, PIS 04. A product with
      // "04" in both gives N, N, S, S.
      for (const auto &[cst, codigo] : {std::pair{&cstCofins, u"05"_s}, std::pair{&cstPis, u"05"_s},
                                        std::pair{&cstCofins, u"04"_s}, std::pair{&cstPis, u"04"_s}})
        l += GetStrFortes(*cst == codigo ? u"S"_s : u"N"_s, true);
      // Only "P" gives "2"; every other value, an empty one included, gives "1".
      l += GetStrFortes(empresa.Lucro == u"P"_s ? u"2"_s : u"1"_s, true);
      Emitir(l);
      Emitir(u"OUM"_s + GetStrFortes(id, true) + GetStrFortes(un, true) + GetStrFortes(u"1"_s, true) + vazio);
      fIDs += u", "_s + id;
      ItemConcluido();
    }
  } catch (const std::exception &e) {
    Erros() << u"PRO: id-"_s + id + u" erro: "_s + ExceptionMessage(e);
  }
  // Each id was added with a separator in front, so ", 7, 9" becomes "7, 9". This also runs after
  // a failure, leaving the ids of the products written before it.
  if (fIDs.startsWith(u", "_s))
    fIDs.remove(0, 2);
}

void TIIV::Gerar()
{
  // Clearing first makes a repeated call replace the lines instead of doubling them. A null list
  // leaves the result empty.
  clear();
  if (!fLst)
    return;
  for (const TIivDto *i : *fLst)
    append(i->GetRegistros());
}

TEstoqueFortes::TEstoqueFortes(const QSqlDatabase &conexao) : CAB(conexao), GRP(conexao), UND(conexao), NOP(conexao), PRO(conexao)
{
}

QString TEstoqueFortes::Salvar(const QString &caminho)
{
  // The destructor closes the progress window on every way out: the normal return, the early
  // return on errors and an exception.
  struct TFechaProgresso
  {
    ~TFechaProgresso() { FecharProgresso(); }
  } fecha;
  CAB.NomeSistemaOrigem = NomeSistemaOrigem;
  CAB.CodigoFortes = CodigoFortes;
  CAB.DataInicio = DataInicio;
  CAB.DataFim = DataFim;
  CAB.Comentario = Comentario;
  UND.DtFim = DataFim;
  PRO.Tipo = TTipoPRO::tpInventario;
  // Both generators get the same list, so when it has entries the PRO lines are limited to
  // products that the inventory lines refer to.
  PRO.SetListaIIV(fLstIIV);
  IIV.SetListaIIV(fLstIIV);
  const QString titulo = u"Fortes - Inventário"_s;
  ExibirProgresso(titulo, u"Iniciando Exportação"_s, u"..."_s, 6);
  vz::Wait(1000);
  // The number of steps must match the 6 passed to ExibirProgresso().
  const QList<std::pair<QString, std::function<void()>>> passos{
      {u"Gerando Cabeçalho"_s, [this] { CAB.Gerar(); }},
      {u"Gerando Registro de Grupos de Produtos"_s, [this] { GRP.Gerar(); }},
      {u"Gerando Registros de Unidades"_s, [this] { UND.Gerar(); }},
      {u"Gerando Registro de Naturezas de Operação"_s, [this] { NOP.Gerar(); }},
      {u"Gerando Registro de Produtos"_s, [this] { PRO.Gerar(); }},
      {u"Gerando Inventário"_s, [this] { IIV.Gerar(); }}};
  try {
    for (const auto &[texto, gerar] : passos) {
      ExibirProgresso(titulo, texto, u"..."_s, 6);
      gerar();
      IncrementarProgresso(600);
    }
  } catch (...) {
    EncerrarLeitura(PRO.Conexao());
    throw;
  }
  EncerrarLeitura(PRO.Conexao());
  QStringList erros;
  for (TGeradorFortes *g : std::initializer_list<TGeradorFortes *>{&CAB, &GRP, &UND, &NOP, &PRO})
    erros << g->Erros();
  // Any recorded error means no export file: the messages go to a log, the user is offered its
  // location, and the empty return value tells the caller that nothing was exported.
  if (!erros.isEmpty()) {
    ExibirProgresso(titulo, u"Erro ao Exportar Aquivo SPED!"_s, QString(), 6);
    const QString log = SalvarLog(u"fortes.txt"_s, erros);
    if (Mensagem(u"O arquivo de erros foi gerado.\r\rDeseja ir para o local do arquivo?"_s, u"Arquivo de erros"_s,
                 MB_YESNO | MB_ICONWARNING) == IDYES)
      SelecionarNoExplorer(log);
    return {};
  }
  QStringList linhas;
  linhas << CAB << GRP << UND << NOP << PRO << IIV;
  // LinhaTRA() receives the lines gathered so far, so it must come after all the others have been
  // added.
  linhas << LinhaTRA(linhas);
  // The path is joined as it stands, so caminho must already end with a separator. Code 0012 and a
  // period ending on 31 January 2024 give "0012_31012024.fs".
  const QString arquivo = caminho + CodigoFortes + u'_' + TBaseEFD::FormatarData(u"ddmmyyyy"_s, QDateTime(DataFim, QTime(0, 0))) + u".fs"_s;
  GravarArquivoFortes(arquivo, linhas);
  ExibirProgresso(titulo, u"Exportação concluída com Sucesso!"_s, QString(), 6);
  if (Mensagem(u"Local do arquivo:\r"_s + arquivo + u"\r\rDeseja ir para o local do arquivo?"_s,
               u"Arquivo gerado com sucesso!"_s, MB_YESNO | MB_ICONQUESTION) == IDYES)
    SelecionarNoExplorer(arquivo);
  return arquivo;
}

} // namespace fortes
