#pragma once
// A station whose server session dies under it: the other station kills it, and the station gets a
// working session again afterwards (the data layer may already have reconnected by itself).
#include "platform/db/Conexao.h"
#include "support/ApoioDados.h"

#include <QSqlDatabase>
#include <QSqlQuery>

inline bool DerrubarSessao(QSqlDatabase &estacao, QSqlDatabase &outra)
{
  const qint64 sessao = IdSessaoServidor(estacao);
  estacao.rollback();
  return sessao > 0 && Executar(outra, QStringLiteral("KILL ") + QString::number(sessao));
}

inline void VoltarSessao(QSqlDatabase &estacao)
{
  if (!estacao.isOpen() || !QSqlQuery(estacao).exec(QStringLiteral("SELECT 1")))
    Reconectar(estacao);
}
