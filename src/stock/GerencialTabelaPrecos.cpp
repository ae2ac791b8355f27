/*
 * Fills and adjusts the sale prices and minimum quantities of one price table. Each public action
 * hands Rodar an SQL text holding a {grupo} marker, and Rodar puts in the group filter, binds the
 * values, runs the statement and commits it. The actions that return bool put a question through
 * Perguntar first and leave the database untouched when it is refused. The table id given to the
 * constructor reaches each statement as :tabela.
 */
#include "stock/GerencialTabelaPrecos.h"

#include "data/Campos.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace uGerencialTabelaPrecos {

QString TituloGerencialTabelaPrecos() { return QStringLiteral("Ajuste por tabela de preços"); }

// Both ends are accepted: 0 and 999999.99 pass, while -0.01 and 1000000 each return a message.
// AplicarMargem calls this itself and turns a message into an exception.
QString ValidarMargem(Currency margem)
{
  if (margem < Currency())
    return QStringLiteral("O valor da margem não pode ser menor que 0.");
  if (margem > Currency::Parse(QStringLiteral("999999.99")))
    return QStringLiteral("O valor da margem não pode ser maior que 999999,99.");
  return {};
}

TGerencialTabelaPrecos::TGerencialTabelaPrecos(const QSqlDatabase &conexao, int idTabela, const QString &nome)
    : fConexao(conexao), fIdTabela(idTabela), fNome(nome)
{
}

QString TGerencialTabelaPrecos::Cabecalho() const { return QString::number(fIdTabela) + QStringLiteral(" - ") + fNome; }

// Only IDYES counts as consent; any other result makes the calling action return false.
bool TGerencialTabelaPrecos::Perguntar(const QString &texto) const
{
  return Mensagem(texto + QStringLiteral("\n\nDeseja continuar?"), TituloGerencialTabelaPrecos(),
                  MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The SQL must alias produtos as p and place {grupo} after an existing WHERE condition, because
// the filter spliced in there begins with AND. The keys of valores are placeholder names without
// the colon.
void TGerencialTabelaPrecos::Rodar(const QString &sql, int idGrupo, const QVariantMap &valores)
{
  // One statement, its own unit of work: committed alone, rolled back on failure.
  TTransacao transacao(fConexao);
  QSqlQuery q(fConexao);
  QString texto = sql;
  texto.replace(QStringLiteral("{grupo}"), idGrupo > 0 ? QStringLiteral(" AND p.idgrupoProduto = :grupo") : QString());
  QSqlDatabase c = fConexao;
  if (!q.prepare(texto)) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  q.bindValue(QStringLiteral(":tabela"), fIdTabela);
  // With idGrupo 0 the marker became empty text, so the statement has no :grupo placeholder to
  // bind.
  if (idGrupo > 0)
    q.bindValue(QStringLiteral(":grupo"), idGrupo);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    q.bindValue(u':' + it.key(), it.value());
  if (!q.exec()) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  q.finish();
  transacao.commit();
}

// A second run adds rows only for products that still lack one, so prices already adjusted in this
// table are kept.
bool TGerencialTabelaPrecos::Gerar(int idGrupo)
{
  if (!Perguntar(QStringLiteral("Esta opção irá gerar esta tabela de preços para todos os produtos.")))
    return false;
  // The products already in the table are left out in the same statement.
  Rodar(QStringLiteral("INSERT INTO precos (idPreco, idTabelaPreco, idProduto, valVenda) "
                       "SELECT getId('precos'), :tabela, p.idProduto, p.valVenda FROM produtos p "
                       "WHERE NOT EXISTS (SELECT 1 FROM precos x WHERE x.idTabelaPreco = :tabela2 "
                       "AND x.idProduto = p.idProduto){grupo} ORDER BY p.idProduto"),
        idGrupo, {{QStringLiteral("tabela2"), fIdTabela}});
  Mensagem(QStringLiteral("Tabela de preços gerada com sucesso."), TituloGerencialTabelaPrecos(), MB_ICONINFORMATION);
  return true;
}

bool TGerencialTabelaPrecos::UsarValorPadrao(int idGrupo)
{
  if (!Perguntar(QStringLiteral("Esta opção irá alterar o valor de venda da tabela para o valor do cadastro de produtos..")))
    return false;
  Rodar(QStringLiteral("UPDATE precos pr INNER JOIN produtos p ON p.idProduto = pr.idProduto "
                       "SET pr.valVenda = p.valVenda WHERE pr.idTabelaPreco = :tabela{grupo}"),
        idGrupo, {});
  return true;
}

// Runs at once without a question, unlike the other actions, and so has no refusal to report.
void TGerencialTabelaPrecos::ImportarDeTabela(int idGrupo, int idOrigem)
{
  Rodar(QStringLiteral("UPDATE precos pr INNER JOIN produtos p ON p.idProduto = pr.idProduto "
                       "INNER JOIN precos o ON o.idProduto = pr.idProduto AND o.idTabelaPreco = :origem "
                       "SET pr.valVenda = o.valVenda WHERE pr.idTabelaPreco = :tabela{grupo}"),
        idGrupo, {{QStringLiteral("origem"), idOrigem}});
}

bool TGerencialTabelaPrecos::AplicarMargem(int idGrupo, Currency margem)
{
  const QString recusa = ValidarMargem(margem);
  if (!recusa.isEmpty())
    throw EParamError(recusa);
  if (!Perguntar(QStringLiteral("Esta opção irá alterar o valor de venda.")))
    return false;
  // A margin of 12.5 becomes 0.125 and is sent as "0.1250", so a price of 80 turns into 90. The
  // margin works on the price now in the table, so repeated runs compound: 10 % applied twice
  // takes 100 to 121.
  const Currency fator = (margem / 100).Arredondado(4);
  Rodar(QStringLiteral("UPDATE precos pr INNER JOIN produtos p ON p.idProduto = pr.idProduto "
                       "SET pr.valVenda = pr.valVenda * (1 + CAST(:fator AS DECIMAL(20,4))) "
                       "WHERE pr.idTabelaPreco = :tabela{grupo}"),
        idGrupo, {{QStringLiteral("fator"), fator.ToFixed(4)}});
  return true;
}

bool TGerencialTabelaPrecos::AplicarQtdeMinima(int idGrupo, Currency qtde)
{
  if (!Perguntar(QStringLiteral("Esta opção irá alterar a quantidade mínima de venda.")))
    return false;
  // The quantity travels as text with three decimals, 2.5 as "2.500", matching the DECIMAL(20,3)
  // cast.
  Rodar(QStringLiteral("UPDATE precos pr INNER JOIN produtos p ON p.idProduto = pr.idProduto "
                       "SET pr.qtde = CAST(:qtde AS DECIMAL(20,3)) WHERE pr.idTabelaPreco = :tabela{grupo}"),
        idGrupo, {{QStringLiteral("qtde"), qtde.ToFixed(3)}});
  return true;
}

} // namespace uGerencialTabelaPrecos
