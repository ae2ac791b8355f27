#include "ApoioDeliveryWeb.h"
#include "qmc/web/DeliveryDeserializer.h"
#include "qmc/web/DeliveryImportacao.h"
#include "support/VzTest.h"

using namespace Qt::StringLiterals;
using namespace apoioweb;

// The import of one web order on its own, without the manager and its polling: on a connection
// of its own it writes the pending sale, its items, the new customer and the held tickets in one
// transaction that another station reads once committed; the same order is never imported twice,
// and a failure leaves nothing behind.
class TestImportacaoDelivery : public BaseDeliveryWeb
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Preparar();
  }
  void init() { Limpar(); }
  void cleanupTestCase() { Encerrar(); }

  void pedidoImportadoUmaVez()
  {
    TDeliveryIfood canal(fServidor.Endereco(), 3000);
    const TOrder pedido = deliveryjson::LerPedido(QString::fromUtf8(kPedidoIfood));
    TImportacaoDelivery importacao(fCon);
    QCOMPARE(importacao.IdQmc(), 60);

    QString erro;
    QCOMPARE(importacao.ImportarPedido(canal, pedido, erro), TImportacaoDelivery::TResultado::Importado);
    QCOMPARE(erro, QString());
    QCOMPARE(TransacaoAberta(fCon), u"0"_s);
    QCOMPARE(L(u"SELECT status, correlationId, tpDeliveryWeb, idQmc FROM vendas"_s), u"P:REF-1:1:60"_s);
    QCOMPARE(L(u"SELECT idItem, idProduto, qtde + 0e0, valUn + 0e0, vSubTotal + 0e0, idPizza FROM itens_vendas ORDER BY idItem"_s),
             kItensPedido);
    QCOMPARE(L(u"SELECT DISTINCT status FROM impressao_cozinhas"_s), u"P"_s);

    // Its acknowledgement lost, the order comes again: the sale already there is kept alone.
    QCOMPARE(importacao.ImportarPedido(canal, pedido, erro), TImportacaoDelivery::TResultado::Existente);
    QCOMPARE(Importado(), u"1:5:1"_s);
  }

  void falhaNaoDeixaNada()
  {
    TDeliveryIfood canal(fServidor.Endereco(), 3000);
    const TOrder pedido = deliveryjson::LerPedido(QString::fromUtf8(kPedidoIfood));
    TImportacaoDelivery importacao(fCon);
    // The kitchen queue refuses the ticket, the last write of the import.
    QVERIFY(Executar(fOutra, u"CREATE TRIGGER tst_recusa_importacao BEFORE INSERT ON impressao_cozinhas FOR EACH ROW"
                             " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fila recusada'"_s));
    QString erro;
    const TImportacaoDelivery::TResultado r = importacao.ImportarPedido(canal, pedido, erro);
    QVERIFY(Executar(fOutra, u"DROP TRIGGER tst_recusa_importacao"_s));
    QCOMPARE(r, TImportacaoDelivery::TResultado::Falhou);
    QVERIFY2(erro.contains(u"fila recusada"_s), qPrintable(erro));
    QCOMPARE(TransacaoAberta(fCon), u"0"_s);
    QCOMPARE(Importado(), u"0:0:0"_s);

    // Nothing was kept of the failed attempt: the next one imports the order whole.
    QCOMPARE(importacao.ImportarPedido(canal, pedido, erro), TImportacaoDelivery::TResultado::Importado);
    QCOMPARE(Importado(), u"1:5:1"_s);
  }
};
VZ_TEST(TestImportacaoDelivery)

#include "tst_ImportacaoDelivery.moc"
