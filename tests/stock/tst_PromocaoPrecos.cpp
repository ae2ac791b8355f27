#include "FixtureEstoque.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "stock/BloOpcional.h"
#include "stock/BloProdutosTamanho.h"
#include "stock/DtoTamanho.h"
#include "stock/GerencialTabelaPrecos.h"
#include "stock/Promocao.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;
using uEstoque::TEstoque;

// Which promotions apply now: the server's date, the station's hour to the second, today's flag.
class TestPromocao : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

  bool Promocao(int id, const QString &inicio, const QString &fim, const QString &flagHoje, const QString &preco)
  {
    QStringList flags(7, u"'S'"_s);
    flags[f.HojeServidor().dayOfWeek() % 7] = u'\'' + flagHoje + u'\''; // domingo first
    return Executar(f.fOutra, u"INSERT INTO promocao (idPromocao, descricao, dtInicio, dtFim, hrInicio, hrFim, domingo, "
                              "segunda, terca, quarta, quinta, sexta, sabado) VALUES (%1, 'P', CURDATE() - INTERVAL 1 DAY, "
                              "CURDATE(), '%2', '%3', %4)"_s.arg(id).arg(inicio, fim, flags.join(u',')))
           && Executar(f.fOutra, u"INSERT INTO promocao_itens (idPromocao, idProduto, valVenda) VALUES (%1, 123, %2)"_s
                                     .arg(id)
                                     .arg(preco))
           && f.fOutra.commit();
  }
  void Agora(const QString &hora) { vz::SetFixedNow(QDateTime(f.HojeServidor(), QTime::fromString(hora, u"HH:mm:ss"_s))); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { QVERIFY(f.Preparar()); }

  void janelaDeHoras_data()
  {
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("agora");
    QTest::addColumn<bool>("aplica");
    QTest::newRow("início exato") << u"08:00:00"_s << u"11:00:00"_s << u"08:00:00"_s << true;
    QTest::newRow("fim exato") << u"08:00:00"_s << u"11:00:00"_s << u"11:00:00"_s << true;
    QTest::newRow("um segundo depois") << u"08:00:00"_s << u"11:00:00"_s << u"11:00:01"_s << false;
    QTest::newRow("antes") << u"08:00:00"_s << u"11:00:00"_s << u"07:59:59"_s << false;
    QTest::newRow("cruza meia-noite, 23h") << u"22:00:00"_s << u"02:00:00"_s << u"23:00:00"_s << false;
    QTest::newRow("cruza meia-noite, 1h") << u"22:00:00"_s << u"02:00:00"_s << u"01:00:00"_s << false;
  }
  void janelaDeHoras()
  {
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, agora);
    QFETCH(bool, aplica);
    QVERIFY(Promocao(1, inicio, fim, u"S"_s, u"3"_s));
    Agora(agora);
    UPromocao::TPromocao p;
    p.GetPromocao(f.fCon);
    QCOMPARE(p.VerificarPromocao(123), aplica);
    if (aplica)
      QCOMPARE(p.ValorVenda(), Currency::FromInt(3));
  }

  void diaDaSemana_data()
  {
    QTest::addColumn<QString>("flagPrimeira");
    QTest::addColumn<QString>("preco");
    QTest::newRow("primeira fora do dia perde") << u"N"_s << u"2.5"_s;
    QTest::newRow("as duas no dia: a mais antiga") << u"S"_s << u"2"_s;
  }
  void diaDaSemana()
  {
    QFETCH(QString, flagPrimeira);
    QFETCH(QString, preco);
    // Inserted newest first: the order is the promotions' ids, not the rows'.
    QVERIFY(Promocao(8, u"00:00:00"_s, u"23:59:59"_s, u"S"_s, u"2.5"_s));
    QVERIFY(Promocao(7, u"00:00:00"_s, u"23:59:59"_s, flagPrimeira, u"2"_s));
    Agora(u"12:00:00"_s);
    UPromocao::TPromocao p;
    p.GetPromocao(f.fCon);
    QVERIFY(p.VerificarPromocao(123));
    QCOMPARE(p.ValorVenda(), Currency::Parse(preco));
    QVERIFY(!p.VerificarPromocao(200));
  }

  void outraEstacaoPromoveNaProximaBusca()
  {
    QVERIFY(f.Config(u"idPrecoPadraoVenda"_s, u"0"_s));
    QCOMPARE(f.Est().GetSaida(u"7891000100103"_s)->promocional(), u"N"_s);
    QVERIFY(Promocao(1, u"00:00:00"_s, u"23:59:59"_s, u"S"_s, u"3"_s));
    const auto linha = f.Est().GetSaida(u"7891000100103"_s);
    QCOMPARE(linha->promocional(), u"S"_s);
    QCOMPARE(linha->GetValorVenda(Currency::FromInt(1))->Valor(), Currency::FromInt(3));
  }
};
VZ_TEST(TestPromocao)

// The product line's own rules, sizes with their slice prices, and options.
class TestTamanhosOpcionais : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    QVERIFY(f.Preparar());
    QVERIFY(Executar(f.fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES "
                               "(1, 'GRANDE', 8, 2), (2, 'BROTO', 0, 1)"_s));
    QVERIFY(f.fOutra.commit());
  }

  void linhaLimpaECopia()
  {
    uDtoProduto::TProdutoDto p(f.fCon);
    QVERIFY(p.CobrarTaxaServico());
    QCOMPARE(p.promocional(), u"N"_s);
    p.SetID(5);
    p.Setpromocional(u"S"_s);
    p.SetCobrarTaxaServico(false);
    auto preco = std::make_unique<TPrecoDto>();
    preco->SetValor(Currency::FromInt(5));
    p.ListaPrecos().Add(preco.release());
    const auto copia = p.Clone();
    copia->ListaPrecos().GetObject(0)->SetValor(Currency::FromInt(9));
    QCOMPARE(p.ListaPrecos().GetObject(0)->Valor(), Currency::FromInt(5));
    QCOMPARE(copia->ID(), qint64(5));
    p.Clear();
    QCOMPARE(p.ID(), qint64(0));
    QVERIFY(p.CobrarTaxaServico());
    QCOMPARE(p.promocional(), u"N"_s);
    QCOMPARE(p.ListaPrecos().Count(), 0);
    QCOMPARE(p.GetNomeEstendido(Currency::FromInt(1)), QString());
  }

  void nomeEstendido_data()
  {
    QTest::addColumn<QString>("ibpt");
    QTest::addColumn<QString>("cest");
    QTest::addColumn<QString>("nome");
    QTest::newRow("sem imposto nem CEST") << u"0"_s << QString() << u"COCA"_s;
    QTest::newRow("imposto") << u"12.5"_s << QString() << u"COCA Impostos: 12,50% 1,25$"_s;
    QTest::newRow("imposto e CEST") << u"12.5"_s << u"0300700"_s << u"CEST0300700 COCA Impostos: 12,50% 1,25$"_s;
  }
  void nomeEstendido()
  {
    QFETCH(QString, ibpt);
    QFETCH(QString, cest);
    QFETCH(QString, nome);
    uDtoProduto::TProdutoDto p(f.fCon);
    p.Setnome(u"COCA"_s);
    p.SetPercentIBPTax(Currency::Parse(ibpt));
    p.Setcest(cest);
    auto preco = std::make_unique<TPrecoDto>();
    preco->SetValor(Currency::Parse(u"5"_s));
    p.ListaPrecos().Add(preco.release());
    QCOMPARE(p.GetNomeEstendido(Currency::FromInt(2)), nome);
  }

  void listaDeTamanhosRecusaClear()
  {
    uDtoTamanho::TListaTamamhosDto l;
    l.Add(new uDtoTamanho::TTamanhoDto);
    try {
      l.Clear();
      QFAIL("sem exceção");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"Use a função RemoveAll"_s);
    }
    QCOMPARE(l.Count(), 1);
  }

  void precoDaPizzaEmFatias()
  {
    uBloProdutosTamanho::TProdutosTamanhoBlo blo(f.fCon);
    blo.SetIdProduto(123);
    auto lista = blo.GetTamanhos();
    QCOMPARE(lista->Count(), 2);
    lista->GetObject(0)->SetChecked(true);
    lista->GetObject(0)->SetValorPizza(Currency::Parse(u"35"_s));
    blo.SetTamanhos(lista.get());
    // Committed: the other station sees the slice price.
    QCOMPARE(Linhas(f.fOutra, u"SELECT idTamanho, valor FROM produtos_tamanho WHERE idProduto = 123"_s), u"1:4.375"_s);
    f.fOutra.rollback();
    const auto lida = blo.GetTamanhos();
    QVERIFY(lida->GetObject(0)->Checked());
    QCOMPARE(lida->GetObject(0)->ValorPizza(), Currency::FromInt(35));
    QVERIFY(!lida->GetObject(1)->Checked());
  }

  void zeroFatiasNaoGravaNada()
  {
    QVERIFY(Executar(f.fOutra, u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (123, 1, 4)"_s));
    QVERIFY(f.fOutra.commit());
    uBloProdutosTamanho::TProdutosTamanhoBlo blo(f.fCon);
    blo.SetIdProduto(123);
    auto lista = blo.GetTamanhos();
    lista->GetObject(1)->SetChecked(true);
    lista->GetObject(1)->SetValorPizza(Currency::FromInt(10));
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, blo.SetTamanhos(lista.get()));
    QCOMPARE(Linhas(f.fOutra, u"SELECT idTamanho, valor FROM produtos_tamanho WHERE idProduto = 123"_s), u"1:4"_s);
    f.fOutra.rollback();
  }

  void semProdutoRecusa()
  {
    uBloProdutosTamanho::TProdutosTamanhoBlo tam(f.fCon);
    QVERIFY_THROWS_EXCEPTION(EPropertyError, tam.SetTamanhos(nullptr));
    uBloOpcional::TOpcionalBlo opc(f.fCon);
    QVERIFY_THROWS_EXCEPTION(EPropertyError, opc.SetOpcionais(TListaOpcionaisDto()));
    QVERIFY_THROWS_EXCEPTION(EParamError, uBloOpcional::TOpcionalBlo{QSqlDatabase()});
  }

  void opcionaisAtivosNaLinhaTodosNoCadastro()
  {
    uBloOpcional::TOpcionalBlo blo(f.fCon);
    blo.SetIdProduto(123);
    auto lista = blo.GetOpcionais();
    QCOMPARE(lista->Count(), 2); // BACON and the inactive BOLO
    for (const auto &o : *lista)
      o->SetChecked(true);
    blo.SetOpcionais(*lista);
    QCOMPARE(Linhas(f.fOutra, u"SELECT idOpcional FROM produtos_opcionais WHERE idProduto = 123 ORDER BY 1"_s),
             u"400|900"_s);
    f.fOutra.rollback();
    QVERIFY(Executar(f.fOutra, u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (400, 1, 1.25)"_s));
    QVERIFY(f.fOutra.commit());
    uDtoProduto::TProdutoDto linha(f.fCon);
    linha.SetID(123);
    const auto semTamanho = linha.GetOpcionais();
    QCOMPARE(semTamanho->Count(), 1);
    QCOMPARE(semTamanho->GetObject(0)->IdProduto(), qint64(400));
    QCOMPARE(semTamanho->GetObject(0)->Valor(), Currency::FromInt(3));
    QCOMPARE(linha.GetOpcionais(1)->GetObject(0)->Valor(), Currency::Parse(u"1.25"_s));
    QCOMPARE(linha.GetOpcionais(2)->GetObject(0)->Valor(), Currency::FromInt(3));
  }
};
VZ_TEST(TestTamanhosOpcionais)

// The bulk actions of a price table, each one statement committed alone.
class TestGerencialTabelaPrecos : public QObject
{
  Q_OBJECT
  FixtureEstoque f;

  QString Precos(int tabela)
  {
    const QString r = Linhas(f.fOutra, u"SELECT idProduto, valVenda, qtde FROM precos WHERE idTabelaPreco = %1 "
                                       "ORDER BY idProduto"_s.arg(tabela));
    f.fOutra.rollback();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    QVERIFY(f.Preparar());
    QVERIFY(Executar(f.fOutra, u"INSERT INTO tabela_precos (idTabelaPreco, nome, status) VALUES (1, 'A', 'A'), (2, 'B', 'A')"_s));
    QVERIFY(f.fOutra.commit());
  }

  void gerarDuasVezesNaoDuplica()
  {
    uGerencialTabelaPrecos::TGerencialTabelaPrecos g(f.fCon, 1, u"A"_s);
    f.fOp->Responder(IDYES);
    QVERIFY(g.Gerar(0));
    QCOMPARE(f.fOp->Chamadas(u"Mensagem"_s).first().texto,
             u"Esta opção irá gerar esta tabela de preços para todos os produtos.\n\nDeseja continuar?"_s);
    QCOMPARE(f.fOp->Ultima().texto, u"Tabela de preços gerada com sucesso."_s);
    // Every product, inactive and option ones too.
    const QString todos = Precos(1);
    QCOMPARE(todos.count(u'|') + 1, 10);
    QVERIFY(todos.contains(u"400:3:0"_s));
    QVERIFY(todos.contains(u"900:12:0"_s));
    f.fOp->Responder(IDYES);
    QVERIFY(g.Gerar(0));
    QCOMPARE(Precos(1), todos);
    QCOMPARE(Linhas(f.fOutra, u"SELECT COUNT(DISTINCT idPreco) FROM precos"_s), u"10"_s);
    f.fOutra.rollback();
  }

  void gerarPorGrupoENao()
  {
    uGerencialTabelaPrecos::TGerencialTabelaPrecos g(f.fCon, 1, u"A"_s);
    f.fOp->Responder(IDNO);
    QVERIFY(!g.Gerar(2));
    QCOMPARE(Precos(1), QString());
    f.fOp->Responder(IDYES);
    QVERIFY(g.Gerar(2));
    QCOMPARE(Precos(1), u"500:6:0"_s);
  }

  void margemEQuantidade()
  {
    QVERIFY(Executar(f.fOutra, u"INSERT INTO precos (idPreco, idTabelaPreco, idProduto, valVenda, qtde) VALUES "
                               "(1, 1, 123, 5, 0), (2, 1, 500, 6, 0), (3, 2, 123, 5, 0)"_s));
    QVERIFY(f.fOutra.commit());
    uGerencialTabelaPrecos::TGerencialTabelaPrecos g(f.fCon, 1, u"A"_s);
    f.fOp->Responder(IDYES);
    QVERIFY(g.AplicarMargem(1, Currency::FromInt(10)));
    QCOMPARE(Precos(1), u"123:5.5:0|500:6:0"_s);
    f.fOp->Responder(IDYES);
    QVERIFY(g.AplicarMargem(0, Currency()));
    QCOMPARE(Precos(1), u"123:5.5:0|500:6:0"_s);
    f.fOp->Responder(IDYES);
    QVERIFY(g.AplicarQtdeMinima(0, Currency::FromInt(6)));
    QCOMPARE(Precos(1), u"123:5.5:6|500:6:6"_s);
    QCOMPARE(Precos(2), u"123:5:0"_s);
    f.fOp->Responder(IDYES);
    QVERIFY(g.UsarValorPadrao(0));
    QCOMPARE(Precos(1), u"123:5:6|500:6:6"_s);
  }

  void margemRecusada_data()
  {
    QTest::addColumn<QString>("margem");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("-1") << u"-1"_s << u"O valor da margem não pode ser menor que 0."_s;
    QTest::newRow("1000000") << u"1000000"_s << u"O valor da margem não pode ser maior que 999999,99."_s;
    QTest::newRow("999999,99") << u"999999.99"_s << QString();
  }
  void margemRecusada()
  {
    QFETCH(QString, margem);
    QFETCH(QString, mensagem);
    QCOMPARE(uGerencialTabelaPrecos::ValidarMargem(Currency::Parse(margem)), mensagem);
    if (mensagem.isEmpty())
      return;
    uGerencialTabelaPrecos::TGerencialTabelaPrecos g(f.fCon, 1, u"A"_s);
    QVERIFY_THROWS_EXCEPTION(EParamError, g.AplicarMargem(0, Currency::Parse(margem)));
    QVERIFY(f.fOp->Chamadas().isEmpty());
  }

  void importarDeixaOsQueFaltam()
  {
    QVERIFY(Executar(f.fOutra, u"INSERT INTO precos (idPreco, idTabelaPreco, idProduto, valVenda, qtde) VALUES "
                               "(1, 1, 123, 5, 0), (2, 1, 200, 4, 0), (3, 2, 123, 7.25, 0)"_s));
    QVERIFY(f.fOutra.commit());
    uGerencialTabelaPrecos::TGerencialTabelaPrecos g(f.fCon, 1, u"A"_s);
    g.ImportarDeTabela(0, 2);
    QCOMPARE(Precos(1), u"123:7.25:0|200:4:0"_s);
  }

  void conexaoPerdidaNaoGravaNada()
  {
    uGerencialTabelaPrecos::TGerencialTabelaPrecos g(f.fCon, 1, u"A"_s);
    QSqlQuery q(f.fCon);
    QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
    const QString sessao = q.value(0).toString();
    q.finish();
    f.fCon.rollback();
    QVERIFY(Executar(f.fOutra, u"KILL "_s + sessao));
    f.fOp->Responder(IDYES);
    QVERIFY_THROWS_EXCEPTION(Exception, g.Gerar(0));
    QCOMPARE(Precos(1), QString());
    // The station reconnects: the next action runs.
    if (!f.fCon.isOpen() || !QSqlQuery(f.fCon).exec(u"SELECT 1"_s))
      Reconectar(f.fCon);
    f.fOp->Responder(IDYES);
    QVERIFY(g.Gerar(2));
    QCOMPARE(Precos(1), u"500:6:0"_s);
  }
};
VZ_TEST(TestGerencialTabelaPrecos)

#include "tst_PromocaoPrecos.moc"
