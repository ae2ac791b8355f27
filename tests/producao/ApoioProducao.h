#pragma once
// Fixture of the production and processing tests: own-production and raw products, a two-product
// composition, two places and an operator, written and committed by a second connection; a
// scripted answer to the lookup lists; readers of stock and movements.
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "support/ApoioDados.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTimer>
#include <functional>

namespace apoioproducao {

//   group 4 "Cozinha" (SubTipo "04"), group 5 "Brutos"; places 1 "Loja", 2 "Cozinha";
//   50 "PAO CASEIRO" and 51 "BOLO" (own production "P"); 60 "BOI" (raw "B") made of
//   61 "FILE" and 62 "COSTELA", weight 1 each, factors 0,4 and 0,5; 63 "SEM COMPOSICAO" (raw);
//   operator 1 "GERENTE".
inline bool Cadastros(QSqlDatabase &db, const QString &calcularProducao = QStringLiteral("S"))
{
  const QStringList sql{
      QStringLiteral("DELETE FROM beneficiamentos"),
      QStringLiteral("DELETE FROM movimentacao"),
      QStringLiteral("DELETE FROM composicao"),
      QStringLiteral("DELETE FROM estoque_multiplo"),
      QStringLiteral("DELETE FROM produtos_estoque"),
      QStringLiteral("DELETE FROM produtos"),
      QStringLiteral("DELETE FROM grupo_produtos"),
      QStringLiteral("DELETE FROM estoque"),
      QStringLiteral("DELETE FROM configuracoes WHERE grupo IN ('ESTOQUE', 'INFOGERAL', 'NFE')"),
      QStringLiteral("DELETE FROM acesso_operadores WHERE idOperador = 1"),
      QStringLiteral("INSERT INTO acesso_operadores (idOperador, nomeExibicao, login, tipo, status) VALUES "
                     "(1, 'GERENTE', 'gerente', 'U', 0)"),
      QStringLiteral("INSERT INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', 'CALCULAR_PRODUCAO_PROPRIA', '") +
          calcularProducao + QStringLiteral("'), ('NFE', 'EstoquePadraoEnt', '2')"),
      QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES "
                     "(4, 'Cozinha', 'P', '04'), (5, 'Brutos', 'P', '01')"),
      QStringLiteral("INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja'), (2, 'A', 'Cozinha')"),
      QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, valVenda, status, tpManufatura, pesoLiquido) "
                     "VALUES (50, 4, 'PAO CASEIRO', 'UN', 5, 'A', 'P', 0), (51, 4, 'BOLO', 'UN', 9, 'A', 'P', 0),"
                     "(60, 5, 'BOI', 'KG', 20, 'A', 'B', 0), (61, 5, 'FILE', 'KG', 60, 'A', 'T', 1),"
                     "(62, 5, 'COSTELA', 'KG', 30, 'A', 'T', 1), (63, 5, 'SEM COMPOSICAO', 'KG', 1, 'A', 'B', 0)"),
      QStringLiteral("INSERT INTO composicao (idComposto, idComponente, qtde) VALUES (60, 61, 0.4), (60, 62, 0.5)"),
  };
  for (const QString &s : sql)
    if (!Executar(db, s))
      return false;
  return db.commit();
}

// The product's total stock as the triggers keep it ("" without a row).
inline QString Estoque(QSqlDatabase &db, int idProduto)
{
  const QString r = Linhas(db, QStringLiteral("SELECT estoque + 0 FROM produtos_estoque WHERE idProduto = %1").arg(idProduto));
  db.rollback();
  return r;
}

inline QString Ler(QSqlDatabase &db, const QString &sql)
{
  const QString r = Linhas(db, sql);
  db.rollback();
  return r;
}

// Answers the next lookup list that opens: the row whose column coluna reads valor is taken
// (none: the list is left). Runs acao, which opens the list modally.
inline void EscolherNaLista(const QString &coluna, const QString &valor, const std::function<void()> &acao)
{
  QTimer vez;
  vez.setInterval(5);
  QObject::connect(&vez, &QTimer::timeout, [&] {
    auto *l = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
    if (!l || !l->isVisible())
      return;
    vez.stop();
    TDataSet *d = l->zrqAuxiliar;
    if (!d->Active())
      l->Open();
    d->First();
    while (!d->Eof() && d->FieldByName(coluna).AsString() != valor)
      d->Next();
    l->done(d->Eof() || d->IsEmpty() ? QDialog::Rejected : QDialog::Accepted);
  });
  vez.start();
  acao();
}

} // namespace apoioproducao
