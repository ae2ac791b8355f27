#include "movements/Beneficiamento.h"

#include "core/Exceptions.h"
#include "data/blo/Beneficiamentos.h"
#include "data/blo/Itens.h"
#include "data/blo/Movimentacao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace beneficiamento {

namespace {

void ExigirBeneficiamento(const TReturnBoolean &r)
{
  if (r.HasError)
    throw Exception(r.Mensage);
}

// One issued processing movement with its lines; returns its id.
qint64 GravarMovimento(const QSqlDatabase &aConexao, DtoMovimentacao::TModoMov aModo, const QDate &aData,
                       const QList<QPair<TLinhaBeneficiada, Currency>> &aItens, int aIdEstoque)
{
  TMovimentacaoDto m;
  m.StMov.SetValue(Codigo(TSituacaoMov::Emitida));
  m.TpNota.SetValue(Codigo(TTipoNota::Producao));
  m.ModoMov.SetValue(Codigo(aModo));
  m.TpEmissao.SetValue(QStringLiteral("P"));
  m.DtMovimentacao.SetValue(aData);
  m.DtEmissao.SetValue(aData);
  TMovimentacaoBlo blo(aConexao);
  blo.SetDto(&m);
  ExigirBeneficiamento(blo.Post());
  TItensBlo itens(aConexao);
  int numero = 0;
  for (const auto &[linha, qtde] : aItens) {
    TItensDto i;
    i.IdMovimentacao.SetValue(m.IdMovimentacao.Value());
    i.IdItem.SetValue(++numero);
    i.Tipo.SetValue(QStringLiteral("P"));
    i.IdProduto.SetValue(linha.IdProduto);
    i.Nome.SetValue(linha.Produto);
    i.Qtde.SetValue(qtde);
    i.IdEstoque.SetValue(aIdEstoque);
    itens.SetDto(&i);
    ExigirBeneficiamento(itens.Post());
  }
  return m.IdMovimentacao.Value();
}

void ApagarMovimento(const QSqlDatabase &aConexao, qint64 aId)
{
  if (aId <= 0)
    return;
  TMovimentacaoBlo blo(aConexao);
  ExigirBeneficiamento(blo.DeleteByMovimentacao(aId));
}

} // namespace

QList<TLinhaBeneficiada> CarregarComposicao(const QSqlDatabase &aConexao, qint64 aIdProduto)
{
  QList<TLinhaBeneficiada> r;
  QSqlQuery q(aConexao);
  q.prepare(QStringLiteral("SELECT c.idComponente, p.nome, p.pesoLiquido, c.qtde FROM composicao c "
                           "JOIN produtos p ON p.idProduto = c.idComponente WHERE c.idComposto = ?"));
  q.addBindValue(aIdProduto);
  if (!q.exec()) {
    QSqlDatabase c = aConexao;
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  while (q.next()) {
    TLinhaBeneficiada l;
    l.IdProduto = q.value(0).toLongLong();
    l.Produto = q.value(1).toString();
    l.Peso = Currency::Parse(q.value(2).isNull() ? QStringLiteral("0") : q.value(2).toString());
    l.Fator = Currency::Parse(q.value(3).isNull() ? QStringLiteral("0") : q.value(3).toString());
    r << l;
  }
  EncerrarLeitura(aConexao);
  return r;
}

TBalanco Balanco(Currency aQuantidade, Currency aPerda, const QList<TLinhaBeneficiada> &aLinhas)
{
  Currency s = aPerda;
  for (const TLinhaBeneficiada &l : aLinhas)
    s += l.PesoCalculado();
  if (s > aQuantidade)
    return TBalanco::Acima;
  if (s < aQuantidade)
    return TBalanco::Abaixo;
  return TBalanco::Equilibrado;
}

void CalcularBeneficiados(Currency aQuantidade, QList<TLinhaBeneficiada> &aLinhas)
{
  for (TLinhaBeneficiada &l : aLinhas)
    l.Quantidade = aQuantidade * l.Fator;
}

Currency CalcularBruto(Currency aPerda, const QList<TLinhaBeneficiada> &aLinhas)
{
  Currency s = aPerda;
  for (const TLinhaBeneficiada &l : aLinhas)
    s += l.PesoCalculado();
  return s;
}

TFalhaBeneficiamento Validar(const TDadosBeneficiamento &aDados)
{
  if (aDados.IdProduto <= 0)
    return {QStringLiteral("Selecione um produto"), TFocoBeneficiamento::Produto};
  if (aDados.Quantidade <= Currency())
    return {QStringLiteral("A quantidade deve ser maior que zero"), TFocoBeneficiamento::Quantidade};
  // Without lines there is nothing to balance: such a record is never savable.
  if (aDados.Linhas.isEmpty() || Balanco(aDados.Quantidade, aDados.Perda, aDados.Linhas) != TBalanco::Equilibrado)
    return {QStringLiteral("A soma dos produtos beneficiados mais a perda é diferente da quantidade de produto bruto.")};
  for (int i = 0; i < aDados.Linhas.size(); ++i)
    if (aDados.Linhas[i].Quantidade < Currency())
      return {QStringLiteral("A quantidade do produto ") + aDados.Linhas[i].Produto +
                  QStringLiteral(" Deve ser maior que zero."),
              TFocoBeneficiamento::Grade, i};
  return {};
}

QString Salvar(const QSqlDatabase &aConexao, TBeneficiamentosDto &aDto, const TDadosBeneficiamento &aDados)
{
  const TState estado = aDto.State();
  const qint64 saida = aDto.IdSaida.Value();
  const qint64 entrada = aDto.IdEntrada.Value();
  try {
    TTransacao t(aConexao);
    ApagarMovimento(aConexao, saida);
    ApagarMovimento(aConexao, entrada);
    TLinhaBeneficiada bruto;
    bruto.IdProduto = aDados.IdProduto;
    bruto.Produto = aDados.Nome;
    aDto.IdSaida.SetValue(GravarMovimento(aConexao, DtoMovimentacao::TModoMov::Saida, aDados.Data,
                                          {{bruto, aDados.Quantidade}}, aDados.IdEstoque));
    QList<QPair<TLinhaBeneficiada, Currency>> itens;
    for (const TLinhaBeneficiada &l : aDados.Linhas)
      itens.append({l, l.Quantidade});
    aDto.IdEntrada.SetValue(
        GravarMovimento(aConexao, DtoMovimentacao::TModoMov::Entrada, aDados.Data, itens, aDados.IdEstoque));
    aDto.DtLancamento.SetValue(aDados.Data);
    aDto.IdProduto.SetValue(aDados.IdProduto);
    aDto.Nome.SetValue(aDados.Nome);
    aDto.Quantidade.SetValue(aDados.Quantidade);
    aDto.Perda.SetValue(aDados.Perda);
    TBeneficiamentosBlo blo(aConexao);
    blo.SetDto(&aDto);
    ExigirBeneficiamento(blo.Post());
    t.commit();
    return {};
  } catch (const std::exception &e) {
    aDto.IdSaida.SetValue(saida);
    aDto.IdEntrada.SetValue(entrada);
    aDto.SetState(estado);
    return ExceptionMessage(e);
  }
}

QString Excluir(const QSqlDatabase &aConexao, TBeneficiamentosDto &aDto)
{
  try {
    TTransacao t(aConexao);
    TBeneficiamentosBlo blo(aConexao);
    blo.SetDto(&aDto);
    ExigirBeneficiamento(blo.Delete());
    ApagarMovimento(aConexao, aDto.IdSaida.Value());
    ApagarMovimento(aConexao, aDto.IdEntrada.Value());
    t.commit();
    return {};
  } catch (const std::exception &e) {
    return ExceptionMessage(e);
  }
}

QString SqlProdutosBrutos()
{
  return QStringLiteral(
      "SELECT p.idProduto AS ID, p.nome AS Nome, p.un AS `Unid.`, p.referencia AS `Referência`, g.descricao AS Grupo "
      "FROM produtos p LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
      "WHERE p.status = 'A' AND p.tpManufatura = 'B' "
      "AND (p.idProduto LIKE '%%' OR p.nome LIKE '%%' OR p.un LIKE '%%' OR p.valVenda LIKE '%%' "
      "OR p.referencia LIKE '%%' OR g.descricao LIKE '%%') ORDER BY p.idProduto");
}

} // namespace beneficiamento
