#include "books/ApoioFortes.h"
#include "books/accounting/EstoqueEscriturado.h"
#include "books/ApoioGeradoresFortes.h"
#include "books/accounting/Producao.h"
#include "support/VzTest.h"

#include <QTest>

using namespace fortes;

// The book stock at the period's end and the production of the period in the accounting export.
class TestEstoqueProducaoFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;
  QTemporaryDir fSaida;

  // A movement of January 2021 with one item of the product.
  void Movimento(qint64 id, qint64 produto, const QString &qtde, QVariantMap campos = {}, QVariantMap item = {})
  {
    campos.insert(u"chaveNFe"_s, QString());
    f.Documento(id, campos);
    item.insert(u"idProduto"_s, produto);
    item.insert(u"qtde"_s, qtde);
    f.Item(id, 1, item);
  }
  // Consumed by the movement's first item.
  void Componente(qint64 idMov, qint64 produto, const QString &qtde)
  {
    f.Inserir(u"itens_composicao"_s, {{u"idMovimentacao"_s, idMov}, {u"idMovimentacaoItem"_s, idMov * 100 + 1},
                                      {u"idProduto"_s, produto}, {u"qtde"_s, qtde}});
  }
  void Producao(qint64 id, qint64 produto, const QString &qtde, const QDate &dia, const QString &stMov = u"E"_s)
  {
    Movimento(id, produto, qtde,
              {{u"tpNota"_s, u"PRO"_s}, {u"modoMov"_s, u"E"_s}, {u"stMov"_s, stMov}, {u"dtMovimentacao"_s, dia}});
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.LimparFortes();
    f.Produto(1);
    f.Produto(2, {{u"un"_s, u"KG"_s}});
    f.Produto(5, {{u"tpManufatura"_s, u"P"_s}});
    f.Produto(6, {{u"tpManufatura"_s, u"P"_s}});
    f.Inserir(u"cfops"_s, {{u"codCfop"_s, u"5949"_s}, {u"descricao"_s, u"Outras"_s}, {u"estoque"_s, 1}});
  }

  // The exits file closes with the book stock and, when asked for, the production.
  void arquivoSaidas()
  {
    f.Config(u"Estoque"_s, u"MODULO_PRODUCAO"_s, u"S"_s);
    Producao(10, 5, u"10"_s, QDate(2021, 1, 5));
    Componente(10, 1, u"2"_s);
    Confirmar(f.fCon);
    for (bool producao : {false, true}) {
      auto r = FortesJaneiro(f.fCon);
      r->GerarSaidasNF = true;
      r->GerarProducao = producao;
      DialogosRoteiro::Guarda op;
      r->Salvar(fSaida.path() + u'/');
      const QStringList linhas = ApoioSped::LinhasArquivo(fSaida.filePath(u"123_01012021_31012021_SAIDAS_NF.fs"_s));
      const QStringList ecp = ApoioFortes::DoCodigo(linhas, u"ECP"_s);
      QVERIFY2(!ecp.isEmpty(), qPrintable(linhas.join(u'\n') + r->ArqErros.join(u'\n')));
      for (const QString &l : ecp)
        QVERIFY(r->PRO.IDs().remove(u' ').split(u',').contains(l.split(u'|').value(3)));
      QCOMPARE(ApoioFortes::DoCodigo(linhas, u"IPR"_s).size(), producao ? 1 : 0);
      QCOMPARE(linhas.indexOf(ecp.last()) + 1, producao ? linhas.size() - 3 : linhas.size() - 1);
    }
  }

  // Bought 10, sold 3, consumed 2: what does and does not count, with the module on and off.
  void estoqueEscriturado()
  {
    Movimento(1, 1, u"10"_s, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}});
    Movimento(2, 1, u"3"_s);
    Producao(3, 5, u"1"_s, QDate(2021, 1, 20));
    Componente(3, 1, u"2"_s);
    // Cancelled movement, cancelled item, CFOP that moves no goods, after the end date, not issued.
    Movimento(4, 1, u"100"_s, {{u"stMov"_s, u"C"_s}});
    Movimento(5, 1, u"100"_s, {}, {{u"cancelado"_s, u"S"_s}});
    Movimento(6, 1, u"100"_s, {}, {{u"codCfop"_s, u"5949"_s}});
    Movimento(7, 1, u"100"_s, {{u"dtMovimentacao"_s, QDate(2021, 2, 1)}});
    Producao(8, 5, u"1"_s, QDate(2021, 2, 1));
    Componente(8, 1, u"50"_s);
    Movimento(9, 2, u"10"_s, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}});
    Movimento(10, 2, u"3"_s, {{u"stMov"_s, u"M"_s}});
    // Use and consumption, and no group at all: no line.
    f.Inserir(u"grupo_produtos"_s, {{u"idgrupoProduto"_s, 107}, {u"descricao"_s, u"Consumo"_s}, {u"tipo"_s, u"P"_s},
                                    {u"SubTipo"_s, u"07"_s}});
    f.Produto(3, {{u"idgrupoProduto"_s, 107}});
    f.Produto(4, {{u"idgrupoProduto"_s, QVariant()}});
    Confirmar(f.fCon);

    const QStringList desligado{u"ECP|7|20210131|1|0.000|UN"_s, u"ECP|7|20210131|2|0.000|KG"_s,
                                u"ECP|7|20210131|5|0.000|UN"_s, u"ECP|7|20210131|6|0.000|UN"_s};
    QCOMPARE(GerarJaneiro<TECP>(f.fCon), desligado);
    f.Config(u"Estoque"_s, u"MODULO_PRODUCAO"_s, u"N"_s);
    QCOMPARE(GerarJaneiro<TECP>(f.fCon), desligado);

    f.Config(u"Estoque"_s, u"MODULO_PRODUCAO"_s, u"S"_s);
    QStringList erros;
    const QStringList ligado = GerarJaneiro<TECP>(f.fCon, &erros);
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    QCOMPARE(ligado, (QStringList{u"ECP|7|20210131|1|5.000|UN"_s, u"ECP|7|20210131|2|10.000|KG"_s,
                                  u"ECP|7|20210131|5|1.000|UN"_s, u"ECP|7|20210131|6|0.000|UN"_s}));
    for (const QString &l : ligado)
      QCOMPARE(ApoioFortes::Campos(l).size(), 5);
    // Only the products the product record wrote.
    QCOMPARE(GerarJaneiro<TECP>(f.fCon, nullptr, u"2, 6"_s), (QStringList{u"ECP|7|20210131|2|10.000|KG"_s, u"ECP|7|20210131|6|0.000|UN"_s}));
    QCOMPARE(GerarJaneiro<TECP>(f.fCon, nullptr, u"3"_s), QStringList());
  }

  // Made twice: one line with the sum; a component used for two products under each.
  void producao()
  {
    Producao(10, 5, u"10"_s, QDate(2021, 1, 5));
    Componente(10, 1, u"2"_s);
    Componente(10, 2, u"0.5"_s);
    Producao(11, 5, u"5"_s, QDate(2021, 1, 6));
    Componente(11, 1, u"1"_s);
    Producao(12, 6, u"4"_s, QDate(2021, 1, 8));
    Componente(12, 1, u"1.5"_s);
    // Not issued, bought-in product, outside the period, an exit: no line.
    Producao(13, 5, u"100"_s, QDate(2021, 1, 9), u"M"_s);
    Producao(14, 1, u"100"_s, QDate(2021, 1, 9));
    Producao(15, 5, u"100"_s, QDate(2021, 2, 1));
    Movimento(16, 6, u"100"_s, {{u"tpNota"_s, u"PRO"_s}});
    f.Produto(8, {{u"tpManufatura"_s, u"P"_s}, {u"un"_s, u"PC"_s}});
    Producao(17, 8, u"2"_s, QDate(2021, 1, 31));
    Confirmar(f.fCon);

    QStringList erros;
    const QStringList linhas = GerarJaneiro<TIPR>(f.fCon, &erros);
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    QCOMPARE(linhas, (QStringList{u"IPR|7|105|10|20210105|20210105|5|UN|15.000"_s, u"ICS|20210105|1||UN|3.000"_s,
                                  u"ICS|20210105|2||KG|0.500"_s, u"IPR|7|126|12|20210108|20210108|6|UN|4.000"_s,
                                  u"ICS|20210108|1||UN|1.500"_s, u"IPR|7|178|17|20210131|20210131|8|PC|2.000"_s}));
    for (const QString &l : ApoioFortes::DoCodigo(linhas, u"IPR"_s))
      QCOMPARE(ApoioFortes::Campos(l).size(), 8);
    for (const QString &l : ApoioFortes::DoCodigo(linhas, u"ICS"_s))
      QCOMPARE(ApoioFortes::Campos(l).size(), 5);
  }
};

VZ_TEST(TestEstoqueProducaoFortes)
#include "tst_EstoqueProducaoFortes.moc"
