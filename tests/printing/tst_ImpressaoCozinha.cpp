#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/ValoresProcesso.h"
#include "platform/db/EventosConexao.h"
#include "printing/ImpressaoCozinha.h"
#include "data/qmc/DtoQmc.h"
#include "support/ApoioDados.h"
#include "support/ApoioErros.h"
#include "support/ApoioDourados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Config = QList<std::tuple<QString, QString, QString>>;

// Kitchen printers of the product groups: 911 "Cozinha" (Epson POS on a network address), 912
// "Bar" (raw CUPS queue "bar", address left at its default single space), 913 none (code 3), 914
// none (NULL), 915 a second network printer with no name, like 911, at another address.
bool CadastrosCozinha(QSqlDatabase &db)
{
  const QStringList sql{
      u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, fabricante, impressora, ipImpressora) VALUES"
      " (911, 'Cozinha', 4, NULL, '192.168.0.50:9100'), (912, 'Bar', 2, 'bar', ' '),"
      " (913, 'Balcão', 3, NULL, ' '), (914, 'Outros', NULL, NULL, NULL), (915, 'Sobremesas', 4, '', '192.168.0.51')"_s,
      u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional, un) VALUES"
      " (7, 912, 'Refrigerante', 'N', 'UN'), (8, 911, 'Bacon', 'S', 'UN'), (20, 911, 'Calabresa', 'N', 'UN'),"
      " (21, 911, 'Mussarela', 'N', 'UN'), (22, 911, 'Borda recheada', 'S', 'UN'), (30, 913, 'Água', 'N', 'UN'),"
      " (31, 914, 'Pão', 'N', 'UN'), (40, 915, 'Pudim', 'N', 'UN'), (50, 911, 'Carne moída', 'N', 'KG')"_s,
  };
  for (const QString &s : sql)
    if (!Executar(db, s))
      return false;
  return db.commit();
}

std::shared_ptr<TItemDto> Item(int64_t produto, const QString &nome, const QString &qtde, const QString &valor = u"10"_s)
{
  auto i = std::make_shared<TItemDto>();
  i->SetIdProduto(produto);
  i->SetNome(nome);
  i->SetQuantidade(Currency::Parse(qtde));
  i->SetValorUn(Currency::Parse(valor));
  i->SetUn(u"UN"_s);
  return i;
}

std::shared_ptr<TOpcionalDto> Opcao(int64_t produto, const QString &nome, const QString &valor = u"2"_s)
{
  auto o = std::make_shared<TOpcionalDto>();
  o->SetIdProduto(produto);
  o->SetNome(nome);
  o->SetQtde(1);
  o->SetValor(Currency::Parse(valor));
  o->SetChecked(true);
  return o;
}

std::shared_ptr<TSaborDto> Sabor(int64_t produto, const QString &nome, int fatias, const QString &valor)
{
  auto s = std::make_shared<TSaborDto>();
  s->SetID(produto);
  s->SetNome(nome);
  s->SetQtdeFatias(fatias);
  s->SetValor(Currency::Parse(valor));
  return s;
}

// The stored rows: fabricante|impressora|ip|status|idVenda, one per row in insertion order.
QStringList Filas(QSqlDatabase &db)
{
  QSqlQuery q(db);
  q.exec(u"SELECT fabricante, COALESCE(impressora, 'NULL'), ip, status, COALESCE(idVenda, 'NULL')"
         " FROM impressao_cozinhas ORDER BY idImpressaoCozina"_s);
  QStringList r;
  while (q.next())
    r << u"%1|%2|%3|%4|%5"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toString());
  db.rollback();
  return r;
}

QList<QByteArray> Conteudos(QSqlDatabase &db)
{
  QSqlQuery q(db);
  q.exec(u"SELECT conteudo FROM impressao_cozinhas ORDER BY idImpressaoCozina"_s);
  QList<QByteArray> r;
  while (q.next())
    r << q.value(0).toString().toUtf8();
  db.rollback();
  return r;
}

// The golden ticket of tests/fixtures/cozinha (see support/ApoioDourados.h).
void ConferirFixture(const QString &nome, const QByteArray &conteudo)
{
  VZ_CONFERIR_DOURADO(apoiodourados::Pasta(u"tests/fixtures/cozinha/"_s) + nome, conteudo);
}

} // namespace

// Kitchen tickets stored in the kitchen print queue, compared byte for byte with the golden
// tickets that the kitchen-print service's tests also read.
class TestImpressaoCozinha : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  void Configurar(const Config &config)
  {
    for (const auto &[grupo, chave, valor] : config)
      SetConfig(grupo, chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }

  // Table 5 with sale 1001, waiter 30 "Rui" and customer "Ana Maria".
  std::unique_ptr<TMesaDto> Mesa()
  {
    auto m = std::make_unique<TMesaDto>(fCon);
    m->SetId(5);
    m->SetCodigo(u"5"_s);
    m->SetTipo(tpMesa);
    m->SetIdVenda(1001);
    m->Atendente().ForceId(30);
    m->Atendente().SetRazaosocial(u"Rui"_s);
    m->Cliente().SetRazaosocial(u"Ana Maria"_s);
    return m;
  }

  // Delivery number 42 of sale 2001 to the customer 31's address, paid in cash with change for 100.
  std::unique_ptr<TDeliveryDto> Delivery(uint8_t tipo)
  {
    auto d = std::make_unique<TDeliveryDto>(fCon);
    d->SetId(60);
    d->SetTipo(tpDelivery);
    d->SetIdVenda(2001);
    d->SetSeqDelivery(42);
    d->SetTipoDelivery(tipo);
    d->Atendente().ForceId(30);
    d->Atendente().SetRazaosocial(u"Rui"_s);
    TPessoaDto &c = d->Cliente();
    c.ForceId(31);
    c.SetRazaosocial(u"Ana"_s);
    c.SetCel(u"41999990000"_s);
    c.SetTel(u"4133334444"_s);
    c.SetLogradouro(u"Rua Marechal Deodoro"_s);
    c.SetComplemento(u"apto 12"_s);
    c.SetBairro(u"Centro"_s);
    c.SetNumero(u"450"_s);
    c.SetNomerota(u"Centro"_s);
    c.SetTaxarota(Currency::Parse(u"7.5"_s));
    d->SetObs(u"Portão azul"_s);
    d->SetCodFormaPg(u"DI"_s);
    d->SetNomeFormaPg(u"Dinheiro"_s);
    d->SetTroco(Currency::Parse(u"30"_s));
    return d;
  }

  // Runs the builder on fCon and commits; the rows are then read on the other connection.
  void Registrar(TQmcDto &qmc, TListaItensDto &itens, TStatusImpressao status = siAutorizado, int vezes = 1)
  {
    TImpressaoCozinha cozinha(fCon);
    cozinha.SetQMC(qmc);
    cozinha.SetItens(itens);
    cozinha.SetStatus(status);
    for (int i = 0; i < vezes; ++i)
      cozinha.RegistrarImpressao();
    QVERIFY(fCon.commit());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(CadastrosCozinha(fOutra));
    UsuarioLogado = u"maria"_s;
    NomeFantasiaEmpresa = u"Cantina da Praça"_s;
  }
  void init()
  {
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(20, 15, 31)));
    QVERIFY(Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'VRZM', 'REDIRECIONARCANCELAMENTOS')"_s));
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    UsuarioLogado.clear();
    NomeFantasiaEmpresa.clear();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // Items of two groups on two printers: one ticket per printer with its own items, the bar's first
  // (ascending maker code). A pizza's flavours and options, an item's options and note; the rows
  // appear to others only at the commit.
  void mesaDoisGrupos()
  {
    auto mesa = Mesa();
    TListaItensDto itens;
    auto refri = Item(7, u"Refrigerante"_s, u"2"_s);
    refri->SetObs(u"  sem gelo "_s);
    itens.Add(refri);
    auto pizza = Item(20, u"PIZZA GRANDE"_s, u"1"_s); // the first flavour's product
    auto calabresa = Sabor(20, u"Calabresa"_s, 4, u"5"_s);
    calabresa->Opcionais().Add(Opcao(22, u"Borda recheada"_s));
    calabresa->SetObs(u"bem assada"_s);
    pizza->Sabores().Add(calabresa);
    pizza->Sabores().Add(Sabor(21, u"Mussarela"_s, 4, u"6"_s));
    itens.Add(pizza);
    auto lanche = Item(20, u"Calabresa acebolada"_s, u"1"_s);
    lanche->Opcionais().Add(Opcao(8, u"Bacon"_s));
    itens.Add(lanche);

    TImpressaoCozinha cozinha(fCon);
    cozinha.SetQMC(*mesa);
    cozinha.SetItens(itens);
    cozinha.RegistrarImpressao();
    QCOMPARE(Filas(fOutra).size(), 0);
    QVERIFY(fCon.commit());
    QCOMPARE(Filas(fOutra), (QStringList{u"2|bar||A|1001"_s, u"4||192.168.0.50:9100|A|1001"_s}));
    const QList<QByteArray> c = Conteudos(fOutra);
    QCOMPARE(c.size(), 2);
    ConferirFixture(u"mesa_dois_grupos_impressora1.txt"_s, c[0]);
    ConferirFixture(u"mesa_dois_grupos_impressora2.txt"_s, c[1]);
    QCOMPARE(cozinha.Registros().size(), qsizetype(2));
    QCOMPARE(cozinha.Registros().at(0)->Texto().toUtf8(), c[0]);
  }

  // Positions in the whole list: the kitchen's ticket numbers its items 1 and 3.
  void ordemDoPedido()
  {
    Configurar({{u"VRZM"_s, u"ImprimirOrdemPedido"_s, u"True"_s}});
    auto mesa = Mesa();
    TListaItensDto itens;
    itens.Add(Item(20, u"Calabresa acebolada"_s, u"1"_s));
    itens.Add(Item(7, u"Refrigerante"_s, u"1"_s));
    itens.Add(Item(21, u"Misto quente"_s, u"10"_s));
    Registrar(*mesa, itens);
    const QList<QByteArray> c = Conteudos(fOutra);
    QCOMPARE(c.size(), 2);
    ConferirFixture(u"mesa_ordem_pedido_impressora2.txt"_s, c[1]);
  }

  // A cancellation of the table layout: the cancelled items on their printer's ticket, every ticket
  // sent to the redirect printer, the operator and, on the last ticket only, the note.
  void cancelamentoRedirecionado()
  {
    Configurar({{u"RedirecionarCancelamentos"_s, u"redirecionar"_s, u"True"_s},
                {u"RedirecionarCancelamentos"_s, u"fabricante"_s, u"7"_s},
                {u"RedirecionarCancelamentos"_s, u"impressora"_s, u"ELGIN I9"_s},
                {u"RedirecionarCancelamentos"_s, u"porta"_s, u"COM2"_s},
                {u"InfoGeral"_s, u"InformarMotivoCancelamento"_s, u"True"_s}});
    auto mesa = Mesa();
    mesa->SetObsCancel(u"  Cliente desistiu do pedido porque demorou demais "_s);
    TListaItensDto itens;
    for (const auto &i : {Item(20, u"Calabresa acebolada"_s, u"1"_s), Item(7, u"Refrigerante"_s, u"2"_s)}) {
      i->SetCancelado(true);
      itens.Add(i);
    }
    Registrar(*mesa, itens);
    QCOMPARE(Filas(fOutra), (QStringList{u"7|ELGIN I9|COM2|A|1001"_s, u"7|ELGIN I9|COM2|A|1001"_s}));
    const QList<QByteArray> c = Conteudos(fOutra);
    ConferirFixture(u"mesa_cancelamento_redirecionado_impressora1.txt"_s, c[0]);
    ConferirFixture(u"mesa_cancelamento_redirecionado_impressora2.txt"_s, c[1]);
  }

  // A redirection to maker 3 ("none") would queue a row no printer takes: the tickets keep
  // their own printers.
  void redirecionamentoSemImpressoraMantemAsDoGrupo()
  {
    Configurar({{u"RedirecionarCancelamentos"_s, u"redirecionar"_s, u"True"_s}});
    auto mesa = Mesa();
    TListaItensDto itens;
    auto i = Item(7, u"Refrigerante"_s, u"1"_s);
    i->SetCancelado(true);
    itens.Add(i);
    Registrar(*mesa, itens);
    QCOMPARE(Filas(fOutra), QStringList{u"2|bar||A|1001"_s});
    // "InformarMotivoCancelamento" absent reads false: no note
    QVERIFY(!Conteudos(fOutra).at(0).contains("OBS. CANCELAMENTO"));
  }

  // A cancellation in the delivery layout lists the cancelled items and prints no phones, address
  // or totals, even with the delivery data switched on.
  void cancelamentoDelivery()
  {
    Configurar({{u"InfoGeral"_s, u"DeliverySeparado"_s, u"True"_s},
                {u"VRZM"_s, u"ImprimirDadosEntregaCozinha"_s, u"True"_s}});
    auto d = Delivery(TipoDeliveryQmc::Entregar);
    TListaItensDto &itens = d->Itens();
    for (const auto &i : {Item(20, u"Calabresa acebolada"_s, u"1"_s), Item(7, u"Refrigerante"_s, u"2"_s)}) {
      i->SetCancelado(true);
      itens.Add(i);
    }
    Registrar(*d, itens);
    const QList<QByteArray> c = Conteudos(fOutra);
    QCOMPARE(c.size(), 1);
    QVERIFY(c[0].contains("*     CANCELAMENTO     *\r\n"));
    QVERIFY(c[0].contains("OPERADOR CANC.: MARIA\r\n"));
    QVERIFY(c[0].contains(" 1,00   20-Calabresa ace"));
    QVERIFY(c[0].contains(" 2,00   7-Refrigerante\r\n"));
    QVERIFY(!c[0].contains("FONES"));
    QVERIFY(!c[0].contains("ENDERECO"));
    QVERIFY(!c[0].contains("TOTAL"));
  }

  // The delivery layout of an order to deliver with the delivery data: phones, address, route,
  // note, a weighed item in three decimals, totals with the fee, the cash handed over and change.
  void deliveryEntregarComDados()
  {
    Configurar({{u"InfoGeral"_s, u"DeliverySeparado"_s, u"True"_s},
                {u"VRZM"_s, u"ImprimirDadosEntregaCozinha"_s, u"True"_s}});
    auto d = Delivery(TipoDeliveryQmc::Entregar);
    // the order's own items: its totals are printed
    TListaItensDto &itens = d->Itens();
    auto carne = Item(50, u"Carne moída"_s, u"0.35"_s, u"40"_s);
    carne->SetUn(u"KG"_s);
    itens.Add(carne);
    auto refri = Item(7, u"Refrigerante"_s, u"2"_s, u"6"_s);
    refri->SetValDesconto(Currency::Parse(u"1"_s));
    itens.Add(refri);
    Registrar(*d, itens);
    // one ticket on the first printer, holding every item
    QCOMPARE(Filas(fOutra), QStringList{u"2|bar||A|2001"_s});
    const QList<QByteArray> c = Conteudos(fOutra);
    ConferirFixture(u"delivery_entregar_dados.txt"_s, c[0]);
    QVERIFY(c[0].contains(" 0,350  50-Carne moída\r\n"));
    QVERIFY(c[0].contains("\r\nTOTAL              32,50\r\n"));
  }

  // A take-away order in the table layout (no separate delivery layout) with the delivery data:
  // the kind line and the total on the last ticket.
  void deliveryParaLevarNoLayoutDeMesa()
  {
    Configurar({{u"VRZM"_s, u"ImprimirDadosEntregaCozinha"_s, u"True"_s}});
    auto d = Delivery(TipoDeliveryQmc::ParaLevar);
    TListaItensDto &itens = d->Itens();
    itens.Add(Item(7, u"Refrigerante"_s, u"2"_s, u"6"_s));
    itens.Add(Item(20, u"Calabresa acebolada"_s, u"1"_s, u"25.5"_s));
    Registrar(*d, itens);
    const QList<QByteArray> c = Conteudos(fOutra);
    QCOMPARE(c.size(), 2);
    ConferirFixture(u"delivery_para_levar_layout_mesa_impressora2.txt"_s, c[1]);
    QVERIFY(!c[0].contains("TOTAL"));
  }

  // Names longer than the line: an item name of 30 characters is cut after the 24th column of the
  // whole line; the customer's continues behind one space, 23 characters a line.
  void nomeDeTrintaCaracteres()
  {
    auto mesa = Mesa();
    mesa->Cliente().SetRazaosocial(u"Maria Aparecida dos Santos Silva Pereira"_s);
    TListaItensDto itens;
    itens.Add(Item(7, u"Refrigerante de laranja 600 ml"_s, u"1"_s));
    Registrar(*mesa, itens);
    const QList<QByteArray> c = Conteudos(fOutra);
    ConferirFixture(u"mesa_nome_longo.txt"_s, c[0]);
    QVERIFY(c[0].contains("\r\n 1,00  7-Refrigerante de\r\n laranja 600 ml\r\n"));
    QVERIFY(c[0].contains("\r\nCLIENTE: Maria Aparecida\r\n  dos Santos Silva Perei\r\n ra\r\n"));
  }

  // Two network printers without name at different addresses: each ticket holds only the items of
  // its own printer (not every item of every printer with the same empty name).
  void impressorasDeRedeSemNome()
  {
    auto mesa = Mesa();
    TListaItensDto itens;
    itens.Add(Item(20, u"Calabresa acebolada"_s, u"1"_s));
    itens.Add(Item(40, u"Pudim"_s, u"1"_s));
    Registrar(*mesa, itens);
    QCOMPARE(Filas(fOutra), (QStringList{u"4||192.168.0.50:9100|A|1001"_s, u"4||192.168.0.51|A|1001"_s}));
    const QList<QByteArray> c = Conteudos(fOutra);
    QVERIFY(c[0].contains("Calabresa"));
    QVERIFY(!c[0].contains("Pudim"));
    QVERIFY(c[1].contains("Pudim"));
    QVERIFY(!c[1].contains("Calabresa"));
  }

  void filas_data()
  {
    QTest::addColumn<qint64>("venda");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("vezes");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("sem venda: idVenda nulo") << qint64(-1) << int(siAutorizado) << 1
                                             << QStringList{u"2|bar||A|NULL"_s, u"4||192.168.0.50:9100|A|NULL"_s};
    QTest::newRow("venda zero: idVenda nulo") << qint64(0) << int(siAutorizado) << 1
                                              << QStringList{u"2|bar||A|NULL"_s, u"4||192.168.0.50:9100|A|NULL"_s};
    QTest::newRow("pendente guarda P") << qint64(1001) << int(siPendente) << 1
                                       << QStringList{u"2|bar||P|1001"_s, u"4||192.168.0.50:9100|P|1001"_s};
    QTest::newRow("três vias: três linhas por impressora")
        << qint64(1001) << int(siAutorizado) << 3
        << QStringList{u"2|bar||A|1001"_s, u"4||192.168.0.50:9100|A|1001"_s, u"2|bar||A|1001"_s,
                       u"4||192.168.0.50:9100|A|1001"_s, u"2|bar||A|1001"_s, u"4||192.168.0.50:9100|A|1001"_s};
  }
  void filas()
  {
    QFETCH(qint64, venda);
    QFETCH(int, status);
    QFETCH(int, vezes);
    QFETCH(QStringList, esperado);
    auto mesa = Mesa();
    mesa->SetIdVenda(venda);
    TListaItensDto itens;
    itens.Add(Item(7, u"Refrigerante"_s, u"1"_s));
    itens.Add(Item(20, u"Calabresa acebolada"_s, u"1"_s));
    Registrar(*mesa, itens, TStatusImpressao(status), vezes);
    QCOMPARE(Filas(fOutra), esperado);
    const QList<QByteArray> c = Conteudos(fOutra);
    for (qsizetype i = 2; i < c.size(); ++i)
      QCOMPARE(c[i], c[i - 2]);
  }

  void semImpressoraDeCozinha_data()
  {
    QTest::addColumn<QList<int>>("produtos");
    QTest::addColumn<QString>("separado");
    QTest::addColumn<int>("tipo");
    QTest::newRow("grupo com fabricante 3") << QList<int>{30} << u"False"_s << int(tpMesa);
    QTest::newRow("grupo sem fabricante") << QList<int>{31, 30} << u"False"_s << int(tpMesa);
    QTest::newRow("produto desconhecido") << QList<int>{999} << u"False"_s << int(tpMesa);
    QTest::newRow("lista vazia") << QList<int>{} << u"False"_s << int(tpMesa);
    QTest::newRow("quarto com delivery separado") << QList<int>{7} << u"True"_s << int(tpQuarto);
  }
  void semImpressoraDeCozinha()
  {
    QFETCH(QList<int>, produtos);
    QFETCH(QString, separado);
    QFETCH(int, tipo);
    Configurar({{u"InfoGeral"_s, u"DeliverySeparado"_s, separado}});
    auto mesa = Mesa();
    mesa->SetTipo(TTipoQmc(tipo));
    TListaItensDto itens;
    for (int p : produtos)
      itens.Add(Item(p, u"Produto"_s, u"1"_s));
    Registrar(*mesa, itens);
    QCOMPARE(Filas(fOutra), QStringList());
  }

  // A session lost on the way: the error keeps its kind (the operator redoes the operation) and no
  // row is left behind.
  void conexaoPerdida()
  {
    auto mesa = Mesa();
    TListaItensDto itens;
    itens.Add(Item(7, u"Refrigerante"_s, u"1"_s));
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    TImpressaoCozinha cozinha(fCon);
    cozinha.SetQMC(*mesa);
    cozinha.SetItens(itens);
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, cozinha.RegistrarImpressao());
    QCOMPARE(Filas(fOutra), QStringList());
    // the reopened session queues again, once
    Registrar(*mesa, itens);
    QCOMPARE(Filas(fOutra).size(), 1);
  }
};

VZ_TEST(TestImpressaoCozinha)

#include "tst_ImpressaoCozinha.moc"
