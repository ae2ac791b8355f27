/*
 * Turns stored slice prices into whole-pizza prices for editing, and edited prices back into slice
 * prices. CarregarProdutos reads the products first, then the size prices, and joins them in
 * memory by product id and size id. The size list read by the constructor fixes the meaning of
 * each position in a line's tamanhos, so lines must be saved with the same list order they were
 * loaded with. Salvar writes the lines inside one transaction.
 */
#include "qmc/AjustePrecoTamanho.h"

#include "core/Exceptions.h"
#include "core/Texto.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/LimitesColunas.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace uAjustePreco {

namespace {

// NULL and text that does not parse both become zero, so a product without a stock row, which the
// LEFT JOIN returns as NULL, shows a stock of 0.
Currency MoedaAjuste(const QVariant &v)
{
  Currency c;
  return !v.isNull() && Currency::TryParse(v.toString(), c) ? c : Currency();
}

QSqlQuery ComandoAjuste(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q(conexao);
  q.setForwardOnly(true);
  QSqlDatabase c = conexao;
  if (!q.prepare(sql)) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  // Binding is by position: the list must follow the order of the "?" marks in the statement.
  for (const QVariant &v : valores)
    q.addBindValue(v);
  if (!q.exec()) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

// The operation's name, a line break and the cause: the save's own tag on any failure.
template <typename F>
void ComNome(const QString &nome, F &&f)
{
  try {
    f();
  } catch (const std::exception &e) {
    // The original exception type is lost here, so callers can tell causes apart only by the text.
    throw Exception(nome + QStringLiteral("\r") + ExceptionMessage(e));
  }
}

} // namespace

// Trimming comes before the replacement, so blanks at the ends vanish while inner ones become "_":
// " Extra Grande " gives "Extra_Grande".
QString NomeColunaTamanho(const QString &nome)
{
  return RemoverCaracteresEspeciais(nome).trimmed().replace(u' ', u'_');
}

TAjustePreco::TAjustePreco(const QSqlDatabase &conexao) : fConexao(conexao)
{
  // GetTamanhos takes no connection, so the service must be given this one first.
  GerencialQmc::SetConnector(conexao);
  fTamanhos = GerencialQmc::GetTamanhos();
}

QList<TLinhaAjuste> TAjustePreco::CarregarProdutos(int idGrupo) const
{
  // The same fragment and value list go into both statements below, so both must name produtos as
  // "p" and have no other "?".
  const QString grupo = idGrupo > 0 ? QStringLiteral(" AND p.idgrupoProduto = ?") : QString();
  const QVariantList valores = idGrupo > 0 ? QVariantList{idGrupo} : QVariantList{};
  QSqlQuery q = ComandoAjuste(fConexao,
      QStringLiteral("SELECT p.idProduto, p.nome, p.valVenda, pe.estoque, g.descricao, p.tpOpcional FROM produtos p "
                     "LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto "
                     "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                     "WHERE p.status = 'A' AND EXISTS (SELECT 1 FROM produtos_tamanho x WHERE x.idProduto = p.idProduto)") +
          grupo + QStringLiteral(" ORDER BY p.idProduto"),
      valores);
  QList<TLinhaAjuste> linhas;
  QHash<qint64, qsizetype> porProduto;
  while (q.next()) {
    TLinhaAjuste l;
    l.idProduto = q.value(0).toLongLong();
    l.nome = q.value(1).toString();
    l.preco = MoedaAjuste(q.value(2));
    l.estoque = MoedaAjuste(q.value(3));
    l.grupo = q.value(4).toString();
    l.opcional = q.value(5).toString() == u"S";
    // Every size starts empty; only a size with a price row gets a value, and Salvar skips the
    // empty ones.
    l.tamanhos.resize(fTamanhos->Count());
    porProduto.insert(l.idProduto, linhas.size());
    linhas << l;
  }
  q.finish();
  QHash<int, qsizetype> coluna;
  for (qsizetype i = 0; i < fTamanhos->Count(); ++i)
    coluna.insert((*fTamanhos)[i]->ID(), i);
  QSqlQuery t = ComandoAjuste(fConexao,
      QStringLiteral("SELECT pt.idProduto, pt.idTamanho, pt.valor FROM produtos_tamanho pt "
                     "INNER JOIN produtos p ON p.idProduto = pt.idProduto WHERE p.status = 'A'") + grupo,
      valores);
  while (t.next()) {
    const auto linha = porProduto.constFind(t.value(0).toLongLong());
    const auto c = coluna.constFind(t.value(1).toInt());
    // A price whose product was not loaded above, or whose size is not in the list, is left out.
    if (linha == porProduto.cend() || c == coluna.cend())
      continue;
    TLinhaAjuste &l = linhas[*linha];
    const Currency valor = MoedaAjuste(t.value(2));
    const int fatias = (*fTamanhos)[*c]->QtdeFatias();
    // A slice at 5.50 in a size of 8 slices shows as 44.00; an option product at 5.50 stays 5.50.
    l.tamanhos[*c] = (l.opcional ? valor : valor * int64_t(fatias)).Arredondado(2);
  }
  t.finish();
  EncerrarLeitura(t, fConexao);
  return linhas;
}

void TAjustePreco::AtualizarPreco(const TLinhaAjuste &linha)
{
  ComNome(QStringLiteral("TfrmAjustePreco.AtualizarPreco"), [&] {
    VerificarLimitesColunas(fConexao, QStringLiteral("produtos"),
                            {{QStringLiteral("valVenda"), QStringLiteral("Preço"), linha.preco.ToFixed(4)}});
    ComandoAjuste(fConexao, QStringLiteral("UPDATE produtos SET valVenda = ? WHERE idProduto = ?"),
                  {linha.preco.ToFixed(4), linha.idProduto});
  });
}

void TAjustePreco::AtualizarPrecoTamanho(const TLinhaAjuste &linha, const uDtoTamanho::TTamanhoDto &tamanho, Currency valor)
{
  ComNome(QStringLiteral("TfrmAjustePreco.AtualizarPrecoTamanho"), [&] {
    Currency gravar = valor;
    if (!linha.opcional) {
      if (tamanho.QtdeFatias() <= 0)
        throw EZeroDivide();
      // Four decimals let the whole price survive the round trip: 50.00 in 3 slices is stored as
      // 16.6667, and loading gives 50.0001, rounded to 50.00.
      gravar = (valor / int64_t(tamanho.QtdeFatias())).Arredondado(4);
    }
    // The check takes the same four-decimal text the UPDATE binds, and runs first so that the
    // message can name the size.
    VerificarLimitesColunas(fConexao, QStringLiteral("produtos_tamanho"),
                            {{QStringLiteral("valor"), tamanho.Nome(), gravar.ToFixed(4)}});
    // Only a size the product is sold in: no row is created here.
    ComandoAjuste(fConexao, QStringLiteral("UPDATE produtos_tamanho SET valor = ? WHERE idProduto = ? AND idTamanho = ?"),
                  {gravar.ToFixed(4), linha.idProduto, tamanho.ID()});
  });
}

void TAjustePreco::Salvar(const QList<TLinhaAjuste> &linhas)
{
  // An exception from any line leaves before commit, so prices already updated in this loop are
  // not kept.
  TTransacao transacao(fConexao);
  for (const TLinhaAjuste &l : linhas) {
    AtualizarPreco(l);
    for (qsizetype i = 0; i < fTamanhos->Count() && i < l.tamanhos.size(); ++i)
      if (l.tamanhos.at(i))
        AtualizarPrecoTamanho(l, *(*fTamanhos)[i], *l.tamanhos.at(i));
  }
  transacao.commit();
}

} // namespace uAjustePreco
