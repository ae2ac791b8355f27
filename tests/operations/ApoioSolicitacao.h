#pragma once
// What the request tests share: sectors, operators in them and requests written by the second station.
#include "ApoioOperacoes.h"
#include "core/Clock.h"
#include "producao/ApoioProducao.h"

#include <QSqlQuery>
#include <tuple>

namespace apoiosolicitacao {

// Sectors 1 "COZINHA" and 2 "LIMPEZA"; operators 11 "ANA" (COZINHA) and 12 "BETO" (LIMPEZA);
// product 200 sold by the kilo; no request.
inline bool Cadastros(QSqlDatabase &db)
{
  for (const char *s :
       {"DELETE FROM solicitacao", "DELETE FROM setores_por_operador", "DELETE FROM setores",
        "DELETE FROM acesso_operadores WHERE idOperador IN (11, 12)",
        "DELETE FROM configuracoes WHERE grupo = 'NFE' AND chave = 'EstoquePadraoUSO'",
        "INSERT INTO setores (idSetor, nome) VALUES (1, 'COZINHA'), (2, 'LIMPEZA')",
        "INSERT INTO acesso_operadores (idOperador, nomeExibicao, login, tipo, status) VALUES "
        "(11, 'ANA', 'ana', 'U', 0), (12, 'BETO', 'beto', 'U', 0)",
        "INSERT INTO setores_por_operador (idOperador, idSetor) VALUES (11, 1), (12, 2)",
        "UPDATE produtos SET un = 'UN' WHERE idProduto IN (123, 300)",
        "UPDATE produtos SET un = 'KG' WHERE idProduto = 200"})
    if (!Executar(db, QString::fromLatin1(s)))
      return false;
  return db.commit();
}

// Request id of status, by operator 11 in sector 1 on dia, with items (product, quantity, cancelled).
inline bool Solicitacao(QSqlDatabase &db, int id, const QString &status, const QDate &dia,
                        const QList<std::tuple<int, QString, QString>> &itens, int solicitante = 11)
{
  const int setor = solicitante == 11 ? 1 : 2;
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO solicitacao (idSolicitacao, status, dtEmissao, hrEmissao, idSolicitante, "
                           "nomeSolicitante, motivoSolicitacao, idSetor) VALUES (?, ?, ?, '08:30:00', ?, ?, 'REPOSICAO', ?)"));
  for (const QVariant &v : QVariantList{id, status, dia, solicitante, solicitante == 11 ? QStringLiteral("ANA") : QStringLiteral("BETO"), setor})
    q.addBindValue(v);
  if (!q.exec())
    return false;
  int n = 0;
  for (const auto &[produto, qtde, cancelado] : itens) {
    QSqlQuery i(db);
    i.prepare(QStringLiteral("INSERT INTO solicitacao_itens (idSolicitacao, idItem, idProduto, qtde, cancelado, tipo) "
                             "VALUES (?, ?, ?, ?, ?, 'P')"));
    for (const QVariant &v : QVariantList{id, ++n, produto, qtde, cancelado})
      i.addBindValue(v);
    if (!i.exec())
      return false;
  }
  return db.commit();
}

// Per test: the clock fixed on hoje at 10:15:30, no request, the screens' fixture and the registers above.
inline bool Preparar(ApoioOperacoes &f, const QDate &hoje)
{
  vz::SetFixedNow(QDateTime(hoje, QTime(10, 15, 30)));
  return Executar(f.fOutra, QStringLiteral("DELETE FROM solicitacao")) && f.fOutra.commit() && f.Preparar() &&
         Cadastros(f.fOutra);
}

inline void Limpar(ApoioOperacoes &f)
{
  f.Limpar();
  vz::ClearFixedNow();
}

} // namespace apoiosolicitacao
