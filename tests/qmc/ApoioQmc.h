#pragma once
// The rows the order loaders read, written and committed by a second connection (another station):
// products, people, payment types and routes once, tables, cards, delivery slots, sales and items
// per test.
#include "support/ApoioDados.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace apoioqmc {

// Products 7 "Refrigerante", 8 "Bacon" (option), 20 "Calabresa", 21 "Mussarela", 22 "Borda"
// (option), 23 "Atum" (inactive); persons 30 waiter "Rui" (commission 10), 31 customer "Ana"
// (route 5), 32 courier "Zé"; payment type "DI" "Dinheiro"; route 5 "Centro" with fee 7.50.
inline bool Cadastros(QSqlDatabase &db)
{
  const QStringList sql{
      QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (900, 'Lanches')"),
      QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional, status) VALUES"
                     " (7, 900, 'Refrigerante', 'N', 'A'), (8, 900, 'Bacon', 'S', 'A'),"
                     " (20, 900, 'Calabresa', 'N', 'A'), (21, 900, 'Mussarela', 'N', 'A'),"
                     " (22, 900, 'Borda', 'S', 'A'), (23, 900, 'Atum', 'N', 'I')"),
      QStringLiteral("INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (5, 'Centro', 7.50)"),
      QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, comissaoVenda, tpVendedor) VALUES (30, 'Rui', 10, 'S')"),
      QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, idRota, tpCliente) VALUES (31, 'Ana', 5, 'S')"),
      QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpTransportador) VALUES (32, 'Zé', 'S')"),
      QStringLiteral("INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('DI', 'Dinheiro')"),
  };
  for (const QString &s : sql)
    if (!Executar(db, s))
      return false;
  return db.commit();
}

// Empties the order tables.
inline bool Limpar(QSqlDatabase &db)
{
  const QStringList sql{
      QStringLiteral("DELETE FROM itens_vendas"),
      QStringLiteral("DELETE FROM contas"),
      QStringLiteral("UPDATE qmc SET idVenda = NULL, anexadaA = NULL"),
      QStringLiteral("DELETE FROM vendas"),
      QStringLiteral("DELETE FROM qmc"),
      QStringLiteral("DELETE FROM produtos_tamanho"),
      QStringLiteral("DELETE FROM tamanho"),
      QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'VRZM'"),
  };
  for (const QString &s : sql)
    if (!Executar(db, s))
      return false;
  return db.commit();
}

// A `qmc` row: its id, number, kind and base (0: none).
inline bool Qmc(QSqlDatabase &db, int id, int tipo, int anexadaA = 0)
{
  return Executar(db, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo, anexadaA) VALUES (%1, '%1', %2, %3)")
                          .arg(id)
                          .arg(tipo)
                          .arg(anexadaA > 0 ? QString::number(anexadaA) : QStringLiteral("NULL")));
}

// A sale of an order with the waiter 30 and the customer 31; extra: further "column = value" pairs.
inline bool Venda(QSqlDatabase &db, qint64 idVenda, int idQmc, const QString &status, const QString &extra = {})
{
  QString colunas = QStringLiteral("idVenda, idQmc, status, idVendedor, idCliente, razaoSocial, dtAbertura, hrAbertura,"
                                   " dtVenda, hrVenda");
  QString valores = QStringLiteral("%1, %2, '%3', 30, 31, 'Ana', '2026-03-01', '19:30:00', '2026-03-01', '20:15:00'")
                        .arg(idVenda)
                        .arg(idQmc)
                        .arg(status);
  if (!extra.isEmpty()) {
    for (const QString &par : extra.split(u';')) {
      const qsizetype igual = par.indexOf(u'=');
      colunas += u", " + par.left(igual).trimmed();
      valores += u", " + par.mid(igual + 1).trimmed();
    }
  }
  return Executar(db, u"INSERT INTO vendas (" + colunas + u") VALUES (" + valores + u')');
}

// An item row: sale, item number, product, quantity, unit price; pizza, size and extra columns.
inline bool ItemVenda(QSqlDatabase &db, qint64 idVenda, int idItem, int idProduto, const QString &qtde,
                      const QString &valUn, int idPizza = 0, const QString &extra = {})
{
  QString colunas = QStringLiteral("idVenda, idItem, idProduto, nome, qtde, valUn, idPizza");
  QString valores = QStringLiteral("%1, %2, %3, (SELECT nome FROM produtos WHERE idProduto = %3), %4, %5, %6")
                        .arg(idVenda)
                        .arg(idItem)
                        .arg(idProduto)
                        .arg(qtde, valUn)
                        .arg(idPizza);
  if (!extra.isEmpty()) {
    for (const QString &par : extra.split(u';')) {
      const qsizetype igual = par.indexOf(u'=');
      colunas += u", " + par.left(igual).trimmed();
      valores += u", " + par.mid(igual + 1).trimmed();
    }
  }
  return Executar(db, u"INSERT INTO itens_vendas (" + colunas + u") VALUES (" + valores + u')');
}

} // namespace apoioqmc
