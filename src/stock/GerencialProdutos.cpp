#include "stock/GerencialProdutos.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "finance/CalculaPrecoVenda.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/Registros.h"
#include "platform/db/DataSet.h"
#include "platform/db/LimitesColunas.h"
#include "stock/ApoioEstoque.h"

#include <QScopeGuard>

namespace uGerencialProdutos {

namespace {

using enum TTipoValor;

QString Pergunta(const QString &frase)
{
  return QStringLiteral("Esta opção irá alterar PERMANENTEMENTE ") + frase + QStringLiteral("\n\nDeseja continuar?");
}

// The value as the statement takes it: a number as a decimal text, anything else as text.
QVariant ValorLigado(TTipoValor tipo, const QVariant &v)
{
  if (tipo == Texto) {
    // Nothing chosen is the empty text, never null.
    const QString t = v.toString();
    return t.isNull() ? QStringLiteral("") : t;
  }
  Currency c;
  if (v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>())
    c = v.value<Currency>();
  else if (!Currency::TryParse(v.toString().trimmed().isEmpty() ? QStringLiteral("0") : v.toString(), c))
    throw EConvertError(QStringLiteral("'") + v.toString() + QStringLiteral("' não é um valor válido."));
  if (tipo == Fator)
    c = (c / 100).Arredondado(4);
  return c.ToFixed(4);
}

const char *const kColunasPercentual[pcQuantidade] = {"pDescontoComp", "pFrete",    "pSeguro", "pOutrDesp",
                                                      "pIPIEnt",       "pAgregacao", "pImpCompra", "pCusto",
                                                      "pLucro",        "pComissao", "pImpVenda"};

// Writes the worked-out rows (id, then in 1/10,000 the percentages of `escritos`, acquisition, cost
// and price) joined to the products as a table of values; every product gets today as update
// date, and as registration date when it has none (bound). The values are whole numbers this
// program worked out, written as integer literals: thousands of bound values cost the server more
// to take than the update itself, and no text from outside reaches the statement.
void GravarRecalculo(const QSqlDatabase &conexao, const QList<int> &escritos, const QList<QList<qint64>> &linhas,
                     const QDate &hoje)
{
  if (linhas.isEmpty())
    return;
  QStringList colunas{QStringLiteral("id")};
  QStringList sets;
  for (int p : escritos)
    colunas << ColunaPercentual(p);
  colunas << QStringLiteral("valAquisicao") << QStringLiteral("custo") << QStringLiteral("valVenda");
  for (qsizetype i = 1; i < colunas.size(); ++i)
    sets << QStringLiteral("p.") + colunas.at(i) + QStringLiteral(" = v.") + colunas.at(i) + QStringLiteral(" / 10000");
  sets << QStringLiteral("p.dtCadastro = COALESCE(p.dtCadastro, ?)") << QStringLiteral("p.dtAtualizacao = ?");
  // Parts of 10,000 rows keep a statement well inside the server's packet limit.
  constexpr qsizetype kPorVez = 10000;
  for (qsizetype inicio = 0; inicio < linhas.size(); inicio += kPorVez) {
    const qsizetype fim = std::min(linhas.size(), inicio + kPorVez);
    QString valores;
    valores.reserve((fim - inicio) * colunas.size() * 8);
    for (qsizetype n = inicio; n < fim; ++n) {
      valores += valores.isEmpty() ? QStringLiteral("(") : QStringLiteral(",(");
      const QList<qint64> &l = linhas.at(n);
      for (qsizetype i = 0; i < l.size(); ++i) {
        if (i > 0)
          valores += u',';
        valores += QString::number(l.at(i));
      }
      valores += u')';
    }
    const QString sql = QStringLiteral("UPDATE produtos p JOIN (WITH v (") + colunas.join(QStringLiteral(", ")) +
                        QStringLiteral(") AS (VALUES ") + valores +
                        QStringLiteral(") SELECT * FROM v) v ON v.id = p.idProduto SET ") + sets.join(QStringLiteral(", "));
    QSqlQuery u(conexao);
    QSqlDatabase c = conexao;
    if (!u.prepare(sql)) {
      VerificarConexaoPerdida(c, u.lastError());
      throw EDatabaseError(u.lastError().text());
    }
    u.addBindValue(hoje);
    u.addBindValue(hoje);
    if (!u.exec()) {
      VerificarConexaoPerdida(c, u.lastError());
      throw EDatabaseError(u.lastError().text());
    }
    // The rows were read locked: a product missing now was removed under the run.
    if (u.numRowsAffected() != fim - inicio)
      throw ERegistroAlterado(QStringLiteral("Registro alterado ou excluído por outro usuário."));
  }
}

} // namespace

QString TituloGerencialProdutos() { return QStringLiteral("Ajuste por Grupo de Produtos"); }

const QList<TAcaoCampo> &Acoes()
{
  static const QList<TAcaoCampo> acoes{
      {QStringLiteral("btnValorCompra"), {QStringLiteral("valCompra")}, Fator, QStringLiteral("o valor de compra.")},
      {QStringLiteral("btnValorVenda"), {QStringLiteral("valVenda")}, Fator, QStringLiteral("o valor de venda.")},
      {QStringLiteral("btnIAT"), {QStringLiteral("IAT")}, Texto, QStringLiteral("o IAT.")},
      {QStringLiteral("btnProducao"), {QStringLiteral("tpManufatura")}, Texto, QStringLiteral("o indicador de produção.")},
      {QStringLiteral("btnEstoqueMin"), {QStringLiteral("EstoqueMin")}, Numero, QStringLiteral("o estoque mínimo.")},
      {QStringLiteral("btnUnidade"), {QStringLiteral("un")}, Texto, QStringLiteral("a unidade.")},
      {QStringLiteral("btnNcm"), {QStringLiteral("ncm")}, Texto, QStringLiteral("o código do NCM.")},
      {QStringLiteral("btnCest"), {QStringLiteral("cest")}, Texto, QStringLiteral("o código do CEST.")},
      {QStringLiteral("btnCstIcmsEntrada"), {QStringLiteral("cstICMSEnt")}, Texto, QStringLiteral("o CST do ICMS de entrada.")},
      {QStringLiteral("btnReducaoEntrada"), {QStringLiteral("pRedICMSEnt")}, Numero,
       QStringLiteral("o % de redução do ICMS de entrada.")},
      {QStringLiteral("btnIcmsEntrada"), {QStringLiteral("pICMSEnt")}, Numero, QStringLiteral("o % do ICMS de entrada.")},
      {QStringLiteral("btnReducaoStEntrada"), {QStringLiteral("pRedICMSSTEnt")}, Numero,
       QStringLiteral("o % de redução do ICMS ST de entrada.")},
      {QStringLiteral("btnAgregacaoStEntrada"), {QStringLiteral("pAgrICMSSTEnt")}, Numero,
       QStringLiteral("o % de agregação do ICMS ST de entrada.")},
      {QStringLiteral("btnIcmsStEntrada"), {QStringLiteral("pICMSSTEnt")}, Numero, QStringLiteral("o % do ICMS ST de entrada.")},
      {QStringLiteral("btnCstPisEntrada"), {QStringLiteral("cstPISEnt")}, Texto, QStringLiteral("o CST do PIS de entrada.")},
      {QStringLiteral("btnPisEntrada"), {QStringLiteral("pPISEnt")}, Numero, QStringLiteral("o % do PIS de entrada.")},
      {QStringLiteral("btnNAtContribuicaoEstPIS"), {QStringLiteral("natComtribuicaoEstPIS")}, Texto,
       QStringLiteral("a natureza de contribuição do estorno do PIS de entrada.")},
      {QStringLiteral("btnCstCofinsEntrada"), {QStringLiteral("cstCOFINSEnt")}, Texto,
       QStringLiteral("o CST do COFINS de entrada.")},
      {QStringLiteral("btnCofinsEntrada"), {QStringLiteral("pCOFINSEnt")}, Numero, QStringLiteral("o % do COFINS de entrada.")},
      {QStringLiteral("btnNatContribuicaoCOFINS"), {QStringLiteral("natComtribuicaoEstCOFINS")}, Texto,
       QStringLiteral("a natureza de contribuição do estorno do COFINS de entrada.")},
      {QStringLiteral("btnCstIpiEntrada"), {QStringLiteral("cstIPIEnt")}, Texto, QStringLiteral("o CST do IPI de entrada.")},
      {QStringLiteral("btnIpiEntrada"), {QStringLiteral("pIPIEnt")}, Numero, QStringLiteral("o % do IPI de entrada.")},
      {QStringLiteral("btnCstIcmsSaida"), {QStringLiteral("cstICMS")}, Texto, QStringLiteral("o CST do ICMS de saída.")},
      {QStringLiteral("btnReducaoSaida"), {QStringLiteral("pRedICMS")}, Numero, QStringLiteral("o % de redução do ICMS de saída.")},
      {QStringLiteral("btnIcmsSaida"), {QStringLiteral("pICMS")}, Numero, QStringLiteral("o % do ICMS de saída.")},
      {QStringLiteral("btnReducaoStSaida"), {QStringLiteral("pRedICMSST")}, Numero,
       QStringLiteral("o % de redução do ICMS ST de saída.")},
      {QStringLiteral("btnAgregacaoStSaida"), {QStringLiteral("pAgrICMSST")}, Numero,
       QStringLiteral("o % de agregação do ICMS ST de saída.")},
      {QStringLiteral("btnIcmsStSaida"), {QStringLiteral("pICMSST")}, Numero, QStringLiteral("o % do ICMS ST de saída.")},
      {QStringLiteral("btnSN"), {QStringLiteral("pSN")}, Numero, QStringLiteral("o % do Simples Nacional.")},
      {QStringLiteral("btnCstPis"), {QStringLiteral("cstPIS")}, Texto, QStringLiteral("o CST do PIS de saída.")},
      {QStringLiteral("btnPisSaida"), {QStringLiteral("pPIS")}, Numero, QStringLiteral("o % do PIS de saída.")},
      {QStringLiteral("btnPisRecSaida"), {QStringLiteral("idNatReceitaPIS"), QStringLiteral("natReceitaPIS")}, Texto,
       QStringLiteral("a natureza da receita do PIS de saída.")},
      {QStringLiteral("btnNatCreditoEstPIS"), {QStringLiteral("natCreditoEstPIS")}, Texto,
       QStringLiteral("a natureza de crédito do estorno do PIS de saída.")},
      {QStringLiteral("btnCstCofinsSaida"), {QStringLiteral("cstCOFINS")}, Texto, QStringLiteral("o CST do COFINS de saída.")},
      {QStringLiteral("btnCofinsSaida"), {QStringLiteral("pCOFINS")}, Numero, QStringLiteral("o % do COFINS de saída.")},
      {QStringLiteral("btnCofinsRecSaida"), {QStringLiteral("idNatReceitaCOFINS"), QStringLiteral("natReceitaCOFINS")}, Texto,
       QStringLiteral("a natureza da receita do COFINS de saída.")},
      {QStringLiteral("btnNatCreditoEstCOFINS"), {QStringLiteral("natCreditoEstCOFINS")}, Texto,
       QStringLiteral("a natureza de crédito do estorno do COFINS de saída.")},
      {QStringLiteral("btnCstIpiSaida"), {QStringLiteral("cstIPI")}, Texto, QStringLiteral("o CST do IPI de saída.")},
      {QStringLiteral("btnIpiSaida"), {QStringLiteral("pIPI")}, Numero, QStringLiteral("o % do IPI de saída.")},
      {QStringLiteral("btnExIpi"), {QStringLiteral("exIPI")}, Texto, QStringLiteral("o Código EX (conforme a tabela do IPI).")},
      {QStringLiteral("btnCFOPSaida"), {QStringLiteral("codCfop")}, Texto, QStringLiteral("o código do CFOP.")},
  };
  return acoes;
}

const TAcaoCampo *AcaoDoBotao(const QString &botao)
{
  for (const TAcaoCampo &a : Acoes())
    if (a.botao == botao)
      return &a;
  return nullptr;
}

QString CodigoIcms(int crt, const QString &origem, const QString &cst)
{
  if (crt != 3)
    return cst;
  return cst.isEmpty() ? QStringLiteral("-1") : origem + cst;
}

QString ColunaPercentual(int p) { return QString::fromLatin1(kColunasPercentual[p]); }

TCalculaPrecoVenda CalcularPreco(Currency precoCompra, const Currency (&percentuais)[pcQuantidade])
{
  TCalculaPrecoVenda calc;
  calc.SetPrecoCompra(precoCompra);
  calc.SetDescontoPer(percentuais[pcDescontoCompra]);
  calc.SetFretePer(percentuais[pcFrete]);
  calc.SetSeguroPer(percentuais[pcSeguro]);
  calc.SetOutrasDespPer(percentuais[pcOutrasDespesas]);
  calc.SetIPIPer(percentuais[pcIPI]);
  calc.SetAgregacaoPer(percentuais[pcAgregacao]);
  calc.SetImpCompraPer(percentuais[pcImpostosCompra]);
  calc.SetCustoPer(percentuais[pcCustoEmpresa]);
  calc.SetLucroPer(percentuais[pcMargemLucro]);
  calc.SetComissaoPer(percentuais[pcComissao]);
  calc.SetImpVendaPer(percentuais[pcImpostosVenda]);
  calc.CalculoEspecial();
  return calc;
}

TGerencialProdutos::TGerencialProdutos(const QSqlDatabase &conexao) : fConexao(conexao) {}

bool TGerencialProdutos::TemGrupo() const
{
  if (!fGrupo.isEmpty())
    return true;
  Mensagem(QStringLiteral("Selecione o grupo de produtos."), TituloGerencialProdutos(), MB_ICONERROR);
  return false;
}

QString TGerencialProdutos::Condicao() const
{
  QString c = QStringLiteral("p.idgrupoProduto = :vzGerGrupo");
  if (fFornecedor != 0)
    c += QStringLiteral(" AND p.idProduto IN (SELECT fp.idProduto FROM fornecedor_produtos fp WHERE fp.idPessoa = :vzGerForn)");
  return c;
}

QList<Currency> TGerencialProdutos::Medias() const
{
  QStringList medias;
  for (int i = 0; i < pcQuantidade; ++i)
    medias << QStringLiteral("AVG(p.") + ColunaPercentual(i) + u')';
  QString sql = QStringLiteral("SELECT ") + medias.join(QStringLiteral(", ")) + QStringLiteral(" FROM produtos p");
  if (!fGrupo.isEmpty())
    sql += QStringLiteral(" WHERE p.idgrupoProduto = :vzGerGrupo");
  QSqlQuery q = uEstoqueApoio::Executar(fConexao, sql, {{"vzGerGrupo", fGrupo}});
  QList<Currency> r;
  const bool tem = q.next();
  for (int i = 0; i < pcQuantidade; ++i)
    r << (tem ? uEstoqueApoio::MoedaDe(q.value(i)).Arredondado(2) : Currency());
  q.finish();
  EncerrarLeitura(q, fConexao);
  return r;
}

bool TGerencialProdutos::Aplicar(const QString &botao, const QVariantList &valores)
{
  const TAcaoCampo *acao = AcaoDoBotao(botao);
  if (!acao)
    throw EParamError(QStringLiteral("Ação desconhecida: ") + botao);
  if (valores.size() != acao->colunas.size())
    throw EParamError(QStringLiteral("Valores a mais ou a menos para ") + botao);
  if (!TemGrupo())
    return false;
  // Bad input is refused before the question.
  QVariantList ligados;
  for (int i = 0; i < valores.size(); ++i) {
    // The revenue-nature ids are whole numbers: no choice is no id.
    const bool id = acao->colunas.at(i).startsWith(QStringLiteral("idNat"));
    if (id && valores.at(i).toString().trimmed().isEmpty())
      ligados << QVariant(QMetaType::fromType<int>());
    else
      ligados << ValorLigado(id ? Numero : acao->tipo, valores.at(i));
  }
  // The session clips what a column cannot hold: refused here, naming the column.
  if (acao->tipo != Fator) {
    QList<TValorColuna> limites;
    for (int i = 0; i < ligados.size(); ++i)
      limites << TValorColuna{acao->colunas.at(i), acao->colunas.at(i), ligados.at(i)};
    VerificarLimitesColunas(fConexao, QStringLiteral("produtos"), limites);
  }
  if (Mensagem(Pergunta(acao->frase), TituloGerencialProdutos(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  QStringList sets;
  for (int i = 0; i < acao->colunas.size(); ++i) {
    const QString &c = acao->colunas.at(i);
    const QString valor = QStringLiteral(":v") + QString::number(i);
    if (acao->tipo == Fator)
      sets << QStringLiteral("p.") + c + QStringLiteral(" = p.") + c + QStringLiteral(" * (1 + CAST(") + valor +
                  QStringLiteral(" AS DECIMAL(20,4)))");
    else if (acao->tipo == Numero)
      sets << QStringLiteral("p.") + c + QStringLiteral(" = CAST(") + valor + QStringLiteral(" AS DECIMAL(20,4))");
    else
      sets << QStringLiteral("p.") + c + QStringLiteral(" = ") + valor;
  }
  sets << QStringLiteral("p.dtAtualizacao = :vzHoje");
  const QString sql = QStringLiteral("UPDATE produtos p SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                      Condicao();
  TTransacao transacao(fConexao);
  QSqlQuery q(fConexao);
  QSqlDatabase c = fConexao;
  if (!q.prepare(sql)) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  for (int i = 0; i < ligados.size(); ++i)
    q.bindValue(QStringLiteral(":v") + QString::number(i), ligados.at(i));
  q.bindValue(QStringLiteral(":vzGerGrupo"), fGrupo);
  q.bindValue(QStringLiteral(":vzHoje"), vz::Now().date());
  if (fFornecedor != 0)
    q.bindValue(QStringLiteral(":vzGerForn"), fFornecedor);
  if (!q.exec()) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  q.finish();
  transacao.commit();
  return true;
}

bool TGerencialProdutos::Recalcular(const TRecalculo &r, TDataSet &produtos, const std::function<void()> &passo)
{
  if (!TemGrupo())
    return false;
  if (Mensagem(QStringLiteral("Esta opção irá recalcular o valor de venda de TODOS os produtos do grupo com base nos "
                              "percentuais habilitados .\nDeseja continuar?"),
               TituloGerencialProdutos(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  const QSqlDatabase conexao = produtos.Connection();
  const bool ativo = produtos.Active();
  const QStringList antes = produtos.SQLLines();
  // The list that shares the dataset finds it as it left it, whatever happens below.
  const auto restaurar = qScopeGuard([&] {
    try {
      produtos.Close();
      produtos.SetSQLLines(antes);
      if (ativo)
        produtos.Open();
    } catch (const std::exception &) {
      // The run's own error is the one reported; the list reopens on its next use.
    }
  });
  // The whole run is one unit: settings, and every product, or nothing.
  TTransacao transacao(conexao);
  SetConfig(QStringLiteral("GerencialProdutos"), QStringLiteral("Acao"), r.acao, conexao, false);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpCompra"), r.obterImpCompra, conexao, false);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpVenda"), r.obterImpVenda, conexao, false);
  produtos.Close();
  // The prices come from the calculator's own rounding (ties to even at every step), which the
  // server's arithmetic does not repeat: the group is read once, locked, worked out here and
  // written back set-based, instead of one dataset post per product.
  QList<int> escritos; // the percentages the run writes, in the screen's order
  for (int p = 0; p < pcQuantidade; ++p)
    if (r.percentuais[p] || (p == pcImpostosCompra && r.obterImpCompra) || (p == pcImpostosVenda && r.obterImpVenda))
      escritos << p;
  QStringList lidas;
  for (int p = 0; p < pcQuantidade; ++p)
    lidas << ColunaPercentual(p);
  const QStringList impostos{QStringLiteral("pICMSEnt"), QStringLiteral("pCOFINSEnt"), QStringLiteral("pPISEnt"),
                             QStringLiteral("pSN"),      QStringLiteral("pICMS"),      QStringLiteral("pCOFINS"),
                             QStringLiteral("pPIS"),     QStringLiteral("pIPI")};
  // The taxes of the register only when the run takes its purchase or sale taxes from them.
  if (r.obterImpCompra || r.obterImpVenda)
    lidas << impostos;
  // Amounts travel as whole numbers of 1/10,000, exact both ways, with no text to parse.
  for (QString &c : lidas)
    c = QStringLiteral("CAST(p.") + c + QStringLiteral(" * 10000 AS SIGNED)");
  QSqlQuery q(conexao);
  q.setForwardOnly(true);
  QSqlDatabase c = conexao;
  if (!q.prepare(QStringLiteral("SELECT p.idProduto, CAST(p.valCompra * 10000 AS SIGNED), ") + lidas.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM produtos p WHERE ") + Condicao() + QStringLiteral(" ORDER BY p.idProduto FOR UPDATE"))) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  q.bindValue(QStringLiteral(":vzGerGrupo"), fGrupo);
  if (fFornecedor != 0)
    q.bindValue(QStringLiteral(":vzGerForn"), fFornecedor);
  if (!q.exec()) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  // Per product: its id, the written percentages, acquisition, cost and price.
  QList<QList<qint64>> linhas;
  while (q.next()) {
    Currency pc[pcQuantidade];
    for (int p = 0; p < pcQuantidade; ++p)
      pc[p] = Currency::FromRaw(q.value(2 + p).toLongLong());
    const auto imposto = [&](int i) { return Currency::FromRaw(q.value(2 + pcQuantidade + i).toLongLong()); };
    for (int p = 0; p < pcQuantidade; ++p) {
      if (!r.percentuais[p])
        continue;
      if ((p == pcImpostosCompra && r.obterImpCompra) || (p == pcImpostosVenda && r.obterImpVenda))
        continue;
      Currency novo = r.acao == 1 ? *r.percentuais[p] : pc[p] + *r.percentuais[p];
      if (novo < Currency())
        novo = Currency();
      pc[p] = novo;
    }
    if (r.obterImpCompra)
      pc[pcImpostosCompra] = imposto(0) + imposto(1) + imposto(2);
    if (r.obterImpVenda)
      pc[pcImpostosVenda] = imposto(3) + imposto(4) + imposto(5) + imposto(6) + imposto(7);
    const TCalculaPrecoVenda calc = CalcularPreco(Currency::FromRaw(q.value(1).toLongLong()), pc);
    QList<qint64> linha{q.value(0).toLongLong()};
    for (int p : escritos)
      linha << pc[p].Raw();
    linha << calc.ValorAquisicao().Arredondado(2).Raw() << calc.CustoVal().Raw() << calc.PrecoVenda().Raw();
    linhas << linha;
    if (passo)
      passo();
  }
  q.finish();
  GravarRecalculo(conexao, escritos, linhas, vz::Now().date());
  transacao.commit();
  Mensagem(QStringLiteral("Concluido!"), TituloGerencialProdutos(), MB_ICONINFORMATION);
  return true;
}

} // namespace uGerencialProdutos
