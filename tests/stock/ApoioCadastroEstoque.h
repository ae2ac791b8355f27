#pragma once
// The products the lookup tests search, written and committed by a second connection.
//   groups 1 "Bebidas" (resale "00"), 2 "Insumos" (raw material "01"), 3 "Servicos" (service "09", type "S")
//   places 1 "Loja" and 2 "Deposito"
//   123 "COCA-COLA 2L" barcode 7891000100103, 5.00; 200 "GUARANA" barcode "123", 4.00;
//   300 "AGUA" with the extra barcode 7890000000300, 2.00; 400 "BACON" (option), 3.00;
//   500 "FARINHA" (raw material), 6.00; 600 "PAO D'ALHO \ ESPECIAL", 9.00; 800 "CERVEJA -5 GRAUS", 7.00;
//   700 kit ("K") of 1 × 200; 710 kit of 3 × 123; 900 "BOLO" (inactive option, group 1)
#include "support/ApoioDados.h"

#include <QSqlDatabase>
#include <QStringList>

namespace apoioestoque {

inline bool CadastrosEstoque(QSqlDatabase &db)
{
  const QStringList sql{
      QStringLiteral("DELETE FROM promocao_itens"),
      QStringLiteral("DELETE FROM promocao"),
      QStringLiteral("DELETE FROM precos"),
      QStringLiteral("DELETE FROM tabela_precos"),
      QStringLiteral("DELETE FROM composicao"),
      QStringLiteral("DELETE FROM produtos_opcionais"),
      QStringLiteral("DELETE FROM produtos_tamanho"),
      QStringLiteral("DELETE FROM tamanho"),
      QStringLiteral("DELETE FROM produtos_barras"),
      QStringLiteral("DELETE FROM estoque_multiplo"),
      QStringLiteral("DELETE FROM produtos_estoque"),
      QStringLiteral("DELETE FROM produtos"),
      QStringLiteral("DELETE FROM grupo_produtos"),
      QStringLiteral("DELETE FROM estoque"),
      QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'INFOGERAL'"),
      QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES "
                     "(1, 'Bebidas', 'P', '00'), (2, 'Insumos', 'P', '01'), (3, 'Servicos', 'S', '09')"),
      QStringLiteral("INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja'), (2, 'A', 'Deposito')"),
      QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, codBarras, valVenda, valCompra, status, "
                     "tpOpcional, tpManufatura, cstICMS, cstICMSEnt) VALUES "
                     "(123, 1, 'COCA-COLA 2L', '7891000100103', 5.00, 3.10, 'A', 'N', 'T', '102', '000'),"
                     "(200, 1, 'GUARANA', '123', 4.00, 2.00, 'A', 'N', 'T', '102', '000'),"
                     "(300, 1, 'AGUA', NULL, 2.00, 1.00, 'A', 'N', 'T', '102', '000'),"
                     "(400, 1, 'BACON', NULL, 3.00, 1.50, 'A', 'S', 'T', '102', '000'),"
                     "(500, 2, 'FARINHA', NULL, 6.00, 4.00, 'A', 'N', 'T', '102', '000'),"
                     "(600, 1, 'PAO D''ALHO \\\\ ESPECIAL', NULL, 9.00, 5.00, 'A', 'N', 'T', '102', '000'),"
                     "(700, 1, 'KIT GUARANA', NULL, 8.00, 4.00, 'A', 'N', 'K', '102', '000'),"
                     "(710, 1, 'KIT COCA', NULL, 14.00, 9.00, 'A', 'N', 'K', '102', '000'),"
                     "(800, 1, 'CERVEJA -5 GRAUS', NULL, 7.00, 4.00, 'A', 'N', 'T', '102', '000'),"
                     "(900, 1, 'BOLO', NULL, 12.00, 6.00, 'I', 'S', 'T', '102', '000')"),
      QStringLiteral("INSERT INTO produtos_barras (idProduto, codBarras) VALUES (300, '7890000000300')"),
      QStringLiteral("INSERT INTO composicao (idComposto, idComponente, qtde) VALUES (700, 200, 1), (710, 123, 3)"),
  };
  for (const QString &s : sql)
    if (!Executar(db, s))
      return false;
  return db.commit();
}

// The stock of a product, all of it at place 1 (the triggers' tables, written directly for the test).
inline bool EstoqueDe(QSqlDatabase &db, int idProduto, const QString &qtde)
{
  return Executar(db, QStringLiteral("INSERT INTO produtos_estoque (idProduto, estoque) VALUES (%1, %2) "
                                     "ON DUPLICATE KEY UPDATE estoque = %2")
                          .arg(idProduto)
                          .arg(qtde)) &&
         Executar(db, QStringLiteral("UPDATE estoque_multiplo SET estoque = IF(idEstoque = 1, %2, 0) WHERE idProduto = %1")
                          .arg(idProduto)
                          .arg(qtde)) &&
         db.commit();
}

} // namespace apoioestoque
