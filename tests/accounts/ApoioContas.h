#pragma once
// What the accounts screens' tests share: accounts and settings written by another station.
#include "support/ApoioDados.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace apoiocontas {

using namespace Qt::StringLiterals;

// An account written and committed on db; extras is an assignment list applied after the insert.
inline qint64 NovaConta(QSqlDatabase &db, const QString &tipo, const QString &status, const QString &valor, const QDate &venc,
                        const QString &extras = {}, int pessoa = 10, const QString &origem = u"SEM"_s)
{
  QSqlQuery q(db);
  q.prepare(u"INSERT INTO contas (tipo, status, valor, dtVencimento, historico, idPessoa, tpOrigem, idOrigem, idCaixa, "
            "codTipoPg, codContasCaixa, parcela, qtdeParcelas, dtLancamento) VALUES (?, ?, ?, ?, 'CONTA', ?, ?, 0, 1, "
            "'01', '1.01', 1, 1, '2026-01-05 08:00:00')"_s);
  for (const QVariant &v : QVariantList{tipo, status, valor, venc, pessoa, origem})
    q.addBindValue(v);
  if (!q.exec())
    QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  const qint64 id = q.lastInsertId().toLongLong();
  if (!extras.isEmpty())
    Executar(db, u"UPDATE contas SET "_s + extras + u" WHERE idConta = "_s + QString::number(id));
  db.commit();
  return id;
}

// A setting of group "contas", committed.
inline void ConfigContas(QSqlDatabase &db, const QString &chave, const QString &valor)
{
  QSqlQuery q(db);
  q.prepare(u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('CONTAS', UPPER(?), ?)"_s);
  q.addBindValue(chave);
  q.addBindValue(valor);
  q.exec();
  db.commit();
}

} // namespace apoiocontas
