#pragma once
// Fixture of the counter-sale tests: the finished schema, the station's connection, a second
// station that writes the products, a scripted operator and product chooser.
//   group 1 "Mercearia" (whole units), 2 "Frios" (fractional), 3 "Combustivel" (type "C")
//   101 ARROZ UN barcode 7891000100103 5.00, stock 10
//   102 QUEIJO KG internal code 30.00, stock 50 (fractional)
//   103 GASOLINA LT type "C" 5.999, stock 1000
//   104 PRESUNTO KG scale product 20.00, stock 50 (fractional); 105 MORTADELA scale product
//       without price; 106 SALAME not a scale product; 107 BOLACHA 3.00 with the barcodes 2001060005002 and 2000990001009 (labels of 106 and of a missing 99)
//   110 CAMISETA grid product (TipoProd 7) 40.00 with grids 1 "P" (stock 1) and 2 "M" (stock 5)
//   120 KIT ARROZ kit of 2 x 101, 9.00
//   130 FEIJAO UN 8.00, stock 2; 140 ACUCAR KG 3.33, stock 100
#include "foundation/ConfigIni.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "foundation/Balanca.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"

#include <QQueue>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The product list of the lookup, answered from a queue of row indexes (-1 cancels).
class EscolhaBalcao final : public uEstoque::IEscolhaEstoque
{
public:
  QQueue<int> Produtos;
  std::optional<QVariantMap> EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido) override
  {
    const QList<QVariantMap> linhas = pedido.Executar(u"%"_s, 0);
    const int i = Produtos.isEmpty() ? -1 : Produtos.dequeue();
    if (i < 0 || i >= linhas.size())
      return std::nullopt;
    return linhas.at(i);
  }
  std::optional<int> EscolherEstoque(QObject *, const QSqlDatabase &) override { return std::nullopt; }
  std::optional<int> EscolherTabelaPreco(QObject *, const QSqlDatabase &, int) override { return std::nullopt; }
};

class ApoioBalcao
{
public:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  DialogosRoteiro *fOp = nullptr;
  EscolhaBalcao *fEscolha = nullptr;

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
    TControleCaixa::ResetInstanceForTests();
    uEstoque::TEstoque::RedefinirParaTestes();
    uEstoque::InstalarEscolhaEstoque(nullptr);
    vendas::TBalancaACBr::RedefinirParaTestes();
    DialogosRoteiro::Desinstalar();
    TConfigIni::DeleteInstance();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Per test: the products again, default settings, a fresh lookup, operator and chooser.
  void Preparar()
  {
    fCon.rollback();
    VendaAberta = false;
    uEstoque::TEstoque::RedefinirParaTestes();
    vendas::TBalancaACBr::RedefinirParaTestes();
    auto e = std::make_unique<EscolhaBalcao>();
    fEscolha = e.get();
    uEstoque::InstalarEscolhaEstoque(std::move(e));
    fOp = &DialogosRoteiro::Instalar();
    TConfigIni::GetInstance()->SetTipoBalanca(0);
    TConfigIni::GetInstance()->Balanca()->SetModelo(balNenhum);
    const QStringList sql{
        u"DELETE FROM composicao"_s, u"DELETE FROM estoque_grade"_s, u"DELETE FROM grade"_s,
        u"DELETE FROM precos"_s, u"DELETE FROM tabela_precos"_s, u"DELETE FROM produtos_barras"_s,
        u"DELETE FROM produtos_estoque"_s, u"DELETE FROM produtos"_s, u"DELETE FROM grupo_produtos"_s,
        u"DELETE FROM estoque"_s, u"DELETE FROM configuracoes WHERE grupo = 'INFOGERAL'"_s,
        u"DELETE FROM setores_por_operador"_s, u"DELETE FROM acesso_operadores"_s,
        u"INSERT IGNORE INTO setores (idSetor, nome) VALUES (1, 'Caixa'), (2, 'Gerência')"_s,
        u"DELETE FROM pessoas WHERE idPessoa >= 10"_s,
        u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpFracionado) VALUES "
        "(1, 'Mercearia', 'P', '00', 'N'), (2, 'Frios', 'P', '00', 'S'), (3, 'Combustivel', 'C', '00', 'N')"_s,
        u"INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja')"_s,
        u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, valCompra, status, "
        "tpOpcional, tpManufatura, tipoProd, cargaBalanca, cstICMS, cstICMSEnt) VALUES "
        "(101, 1, 'ARROZ', 'UN', '7891000100103', 5.00, 3.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
        "(102, 2, 'QUEIJO', 'KG', NULL, 30.00, 20.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
        "(103, 3, 'GASOLINA', 'LT', NULL, 5.999, 4.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
        "(104, 2, 'PRESUNTO', 'KG', NULL, 20.00, 10.00, 'A', 'N', 'T', 0, 'S', '102', '000'),"
        "(105, 2, 'MORTADELA', 'KG', NULL, 0, 5.00, 'A', 'N', 'T', 0, 'S', '102', '000'),"
        "(106, 2, 'SALAME', 'KG', NULL, 50.00, 30.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
        "(107, 1, 'BOLACHA', 'UN', '2001060005002', 3.00, 1.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
        "(110, 1, 'CAMISETA', 'UN', NULL, 40.00, 20.00, 'A', 'N', 'T', 7, 'N', '102', '000'),"
        "(120, 1, 'KIT ARROZ', 'UN', NULL, 9.00, 6.00, 'A', 'N', 'K', 0, 'N', '102', '000'),"
        "(130, 1, 'FEIJAO', 'UN', NULL, 8.00, 4.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
        "(140, 2, 'ACUCAR', 'KG', NULL, 3.33, 2.00, 'A', 'N', 'T', 0, 'N', '102', '000')"_s,
        u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (101, 10), (102, 50), (103, 1000), (104, 50), "
        "(105, 50), (106, 50), (107, 100), (110, 6), (130, 2), (140, 100) "
        "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
        u"INSERT INTO composicao (idComposto, idComponente, qtde) VALUES (120, 101, 2)"_s,
        u"INSERT INTO produtos_barras (idProduto, codBarras) VALUES (107, '2000990001009')"_s,
        u"INSERT INTO grade (idGrade, idProduto, nome) VALUES (1, 110, 'P'), (2, 110, 'M')"_s,
        // The grid's stock row is made by the grid's own trigger.
        u"DELETE FROM estoque_grade"_s,
        u"INSERT INTO estoque_grade (idProduto, idGrade, estoque) VALUES (110, 1, 1), (110, 2, 5)"_s,
        u"INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES ('3550308', 'SP', 'São Paulo')"_s,
    };
    for (const QString &s : sql)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    Config(u"idEstoquePadraoVenda"_s, u"1"_s);
    QVERIFY(fOutra.commit());
  }
  void Config(const QString &chave, const QVariant &valor)
  {
    SetConfig(u"InfoGeral"_s, chave, valor, fOutra, true);
  }
};
