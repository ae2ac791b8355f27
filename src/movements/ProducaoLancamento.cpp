/*
 * Checks, saves, lists and removes production entries without touching a widget. A screen is
 * expected to call Validar first, since Salvar repeats none of its checks. Salvar and Apagar each
 * open their own transaction, turn failed results into exceptions so that there is one way out,
 * and report failure as a text. The select builders only return SQL and values for the caller to
 * run.
 */
#include "movements/ProducaoLancamento.h"

#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "platform/db/EventosConexao.h"

#include <QList>
#include <QLocale>

namespace producao {

namespace {

// The objects' states before a save, put back when it fails: a row the server never kept is
// written again by the next attempt instead of being taken as saved.
class TEstadosProducao
{
public:
  // Keeps the object's address, not a copy, so each object must stay alive until the save ends.
  void Guardar(TDto &aDto) { fEstados.append({&aDto, aDto.State()}); }
  // Puts back just the state: field values assigned during the save are not reset here.
  void Restaurar()
  {
    for (const auto &[dto, estado] : fEstados)
      dto->SetState(estado);
  }

private:
  QList<QPair<TDto *, TState>> fEstados;
};

// Turns a failed result into an exception, so that the caller leaves before its commit and lands
// in its catch.
void ExigirProducao(const TReturnBoolean &r)
{
  if (r.HasError)
    throw Exception(r.Mensage);
}

} // namespace

QStringList ItensSituacao()
{
  return {QStringLiteral("[M] Montando"), QStringLiteral("[E] Normal"), QStringLiteral("[C] Cancelado")};
}

// Both limits are accepted dates. addMonths stops at the end of a shorter month: with aHoje on 31
// January, the latest date allowed is the last day of February. An invalid date gets the message
// of the lower limit.
TFalhaProducao Validar(const QDate &aData, int aIdResponsavel, qsizetype aQtdeItens, const QDate &aHoje)
{
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const QDate minimo = aHoje.addMonths(-60);
  const QDate maximo = aHoje.addMonths(1);
  if (!aData.isValid() || aData < minimo)
    return {QStringLiteral("A data não pode ser inferior a ") + br.toString(minimo, QStringLiteral("dd/MM/yyyy")),
            TFocoProducao::Data};
  if (aData > maximo)
    return {QStringLiteral("A data não pode ser superior a ") + br.toString(maximo, QStringLiteral("dd/MM/yyyy")),
            TFocoProducao::Data};
  if (aIdResponsavel < 1)
    return {QStringLiteral("Selecione um responsável"), TFocoProducao::Responsavel};
  if (aQtdeItens < 1)
    return {QStringLiteral("Adicione no mínimo um item."), TFocoProducao::Adicionar};
  return {};
}

int ProximoItem(const TObjLstDto<TItensDto> &aItens)
{
  return aItens.IsEmpty() ? 1 : aItens.Last()->IdItem.Value() + 1;
}

QString Salvar(const QSqlDatabase &aConexao, TMovimentacaoDto &aDto, const TCabecalhoProducao &aCabecalho,
               TObjLstDto<TItensDto> &aItens)
{
  TEstadosProducao estados;
  // States are taken before the first Post, which may change them.
  estados.Guardar(aDto);
  for (TItensDto *i : aItens)
    estados.Guardar(*i);
  try {
    // Lives inside the try, so an error destroys it uncommitted before the catch puts the states
    // back.
    TTransacao t(aConexao);
    TMovimentacaoBlo blo(aConexao);
    TItensBlo itens(aConexao);
    // Kind and mode are set just for a new entry; an existing one keeps its own.
    if (aDto.State() == TState::New || aDto.State() == TState::Insert) {
      aDto.TpNota.SetValue(Codigo(TTipoNota::Producao));
      aDto.ModoMov.SetValue(Codigo(DtoMovimentacao::TModoMov::Entrada));
    }
    aDto.StMov.SetValue(aCabecalho.Situacao);
    aDto.DtMovimentacao.SetValue(aCabecalho.Data);
    aDto.DtEmissao.SetValue(aCabecalho.Data);
    aDto.IdOperador.SetValue(aCabecalho.IdOperador);
    aDto.NomeOperador.SetValue(aCabecalho.NomeOperador);
    blo.SetDto(&aDto);
    // The entry goes first because every line below copies its IdMovimentacao.
    ExigirProducao(blo.Post());
    for (TItensDto *i : aItens) {
      i->IdMovimentacao.SetValue(aDto.IdMovimentacao.Value());
      itens.SetDto(i);
      ExigirProducao(itens.Post());
    }
    t.commit();
    return {};
  } catch (const std::exception &e) {
    estados.Restaurar();
    return ExceptionMessage(e);
  }
}

TComandoSql LinhasFiltrar(const TMovimentacaoBlo &aBlo, const QDate &aInicio, const QDate &aFim,
                          const QString &aSituacao)
{
  // The WHERE is appended to the default select, which must not already have one. Valores follows
  // the order of the question marks, with the situation as an optional fifth.
  TComandoSql c{aBlo.GetDefaultSelect(), {}};
  c.Linhas << QStringLiteral("WHERE") << QStringLiteral("  modoMov = ?") << QStringLiteral("  AND tpNota = ?")
           << QStringLiteral("  AND dtMovimentacao BETWEEN ? AND ?");
  c.Valores << Codigo(DtoMovimentacao::TModoMov::Entrada) << Codigo(TTipoNota::Producao) << aInicio << aFim;
  if (!aSituacao.isEmpty()) {
    c.Linhas << QStringLiteral("  AND stMov = ?");
    c.Valores << aSituacao;
  }
  return c;
}

// aApagar has to work on aConexao, or the transaction opened here does not cover what it removes.
QString Apagar(const QSqlDatabase &aConexao, const std::function<TReturnBoolean()> &aApagar)
{
  try {
    TTransacao t(aConexao);
    ExigirProducao(aApagar());
    t.commit();
    return {};
  } catch (const std::exception &e) {
    return ExceptionMessage(e);
  }
}

// LIKE '%%' matches any value except NULL, so as written the bracket narrows nothing by text; type
// and status do the choosing.
QString SqlResponsaveis()
{
  return QStringLiteral("SELECT idOperador AS ID, nomeExibicao AS Operador FROM acesso_operadores "
                        "WHERE tipo = 'U' AND status = 0 AND (idOperador LIKE '%%' OR nomeExibicao LIKE '%%') "
                        "ORDER BY idOperador");
}

// The inner JOIN leaves out products whose group does not exist.
QString SqlProdutosProducao()
{
  return QStringLiteral(
      "SELECT p.idProduto AS ID, p.nome AS Nome, p.un AS `Unid.`, p.referencia AS `Referência`, g.descricao AS Grupo "
      "FROM produtos p JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
      "WHERE p.status = 'A' AND p.tpManufatura = 'P' AND g.SubTipo = '04' "
      "AND (p.idProduto LIKE '%%' OR p.nome LIKE '%%' OR p.un LIKE '%%' OR p.valVenda LIKE '%%' "
      "OR p.referencia LIKE '%%' OR g.descricao LIKE '%%') ORDER BY p.idProduto");
}

} // namespace producao
