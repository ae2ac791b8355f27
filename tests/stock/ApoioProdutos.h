#pragma once
// The product-register tests' fixture: the finished schema in the class's database, the station's
// connection, a second station, and a few groups and products written by the second station.
//   groups 1 "BEBIDAS" (kind "P"), 2 "INSUMOS"; products 10 "COCA" barcode 7891000100103 and the
//   extra barcode 7890000000010, 20 "AGUA" (inactive), 30 "SUCO", 40 "SISTEMA" (automatico "S")
#include "platform/db/Conexao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"

#include <QTemporaryDir>

class ApoioProdutos
{
public:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  void Criar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void Destruir()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  bool Preparar()
  {
    fCon.rollback();
    const QStringList sql{
        QStringLiteral("DELETE FROM impostos"),
        QStringLiteral("DELETE FROM composicao"),
        QStringLiteral("DELETE FROM precos"),
        QStringLiteral("DELETE FROM tabela_precos"),
        QStringLiteral("DELETE FROM produtos_imagem"),
        QStringLiteral("DELETE FROM produtos_barras"),
        QStringLiteral("DELETE FROM estoque_grade"),
        QStringLiteral("DELETE FROM grade"),
        QStringLiteral("DELETE FROM produtos_estoque"),
        QStringLiteral("DELETE FROM produtos"),
        QStringLiteral("DELETE FROM grupo_produtos"),
        QStringLiteral("DELETE FROM cest"),
        QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'INFOGERAL'"),
        QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES "
                       "(1, 'BEBIDAS', 'P', '00'), (2, 'INSUMOS', 'P', '01')"),
        QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, codBarras, un, valVenda, valCompra, status, automatico) "
                       "VALUES (10, 1, 'COCA', '7891000100103', 'UN', 5, 3, 'A', 'N'), (20, 1, 'AGUA', NULL, 'UN', 2, 1, 'I', 'N'),"
                       "(30, 1, 'SUCO', NULL, 'UN', 4, 2, 'A', 'N'), (40, 2, 'SISTEMA', NULL, 'UN', 1, 1, 'A', 'S')"),
        QStringLiteral("INSERT INTO produtos_barras (idProduto, codBarras) VALUES (10, '7890000000010')"),
    };
    for (const QString &s : sql)
      if (!Executar(fOutra, s))
        return false;
    return fOutra.commit();
  }
  QString Linhas2(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
};
