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
  QStringList linhas = antes;
  SQLAddWhere(linhas, Condicao());
  produtos.Close();
  produtos.SetSQLLines(linhas);
  produtos.SetParam(QStringLiteral("vzGerGrupo"), fGrupo);
  produtos.SetParam(QStringLiteral("vzGerForn"), fFornecedor);
  produtos.Open();
  const QDate hoje = vz::Now().date();
  const auto valor = [&](int p) { return produtos.FieldByName(ColunaPercentual(p)).AsCurrency(); };
  for (produtos.First(); !produtos.Eof(); produtos.Next()) {
    produtos.Edit();
    for (int p = 0; p < pcQuantidade; ++p) {
      if (!r.percentuais[p])
        continue;
      if ((p == pcImpostosCompra && r.obterImpCompra) || (p == pcImpostosVenda && r.obterImpVenda))
        continue;
      Currency novo = r.acao == 1 ? *r.percentuais[p] : valor(p) + *r.percentuais[p];
      if (novo < Currency())
        novo = Currency();
      produtos.FieldByName(ColunaPercentual(p)).SetAsCurrency(novo);
    }
    const auto campo = [&](const char *nome) { return produtos.FieldByName(QString::fromLatin1(nome)).AsCurrency(); };
    if (r.obterImpCompra)
      produtos.FieldByName(QStringLiteral("pImpCompra")).SetAsCurrency(campo("pICMSEnt") + campo("pCOFINSEnt") + campo("pPISEnt"));
    if (r.obterImpVenda)
      produtos.FieldByName(QStringLiteral("pImpVenda"))
          .SetAsCurrency(campo("pSN") + campo("pICMS") + campo("pCOFINS") + campo("pPIS") + campo("pIPI"));
    TCalculaPrecoVenda calc;
    calc.SetPrecoCompra(campo("valCompra"));
    calc.SetDescontoPer(valor(pcDescontoCompra));
    calc.SetFretePer(valor(pcFrete));
    calc.SetSeguroPer(valor(pcSeguro));
    calc.SetOutrasDespPer(valor(pcOutrasDespesas));
    calc.SetIPIPer(valor(pcIPI));
    calc.SetAgregacaoPer(valor(pcAgregacao));
    calc.SetImpCompraPer(valor(pcImpostosCompra));
    calc.SetCustoPer(valor(pcCustoEmpresa));
    calc.SetLucroPer(valor(pcMargemLucro));
    calc.SetComissaoPer(valor(pcComissao));
    calc.SetImpVendaPer(valor(pcImpostosVenda));
    calc.CalculoEspecial();
    produtos.FieldByName(QStringLiteral("valAquisicao")).SetAsCurrency(calc.ValorAquisicao().Arredondado(2));
    produtos.FieldByName(QStringLiteral("custo")).SetAsCurrency(calc.CustoVal());
    produtos.FieldByName(QStringLiteral("valVenda")).SetAsCurrency(calc.PrecoVenda());
    if (produtos.FieldByName(QStringLiteral("dtCadastro")).IsNull())
      produtos.FieldByName(QStringLiteral("dtCadastro")).SetValue(hoje);
    produtos.FieldByName(QStringLiteral("dtAtualizacao")).SetValue(hoje);
    produtos.Post();
    if (passo)
      passo();
  }
  transacao.commit();
  Mensagem(QStringLiteral("Concluido!"), TituloGerencialProdutos(), MB_ICONINFORMATION);
  return true;
}

} // namespace uGerencialProdutos
