#include "ApoioQmc.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

std::shared_ptr<TItemDto> ItemVendido(int64_t produto, const QString &nome, const QString &qtde, const QString &valor)
{
  auto i = std::make_shared<TItemDto>();
  i->SetIdProduto(produto);
  i->SetNome(nome);
  i->SetQuantidade(Currency::Parse(qtde));
  i->SetValorUn(Currency::Parse(valor));
  i->SetUn(u"UN"_s);
  i->SetIdVendedor(30);
  i->SetPComissaoVendedor(Currency::Parse(u"10"_s));
  return i;
}

std::shared_ptr<TOpcionalDto> OpcaoVendida(int64_t produto, const QString &nome, int qtde, const QString &valor)
{
  auto o = std::make_shared<TOpcionalDto>();
  o->SetIdProduto(produto);
  o->SetNome(nome);
  o->SetQtde(qtde);
  o->SetValor(Currency::Parse(valor));
  o->SetChecked(true);
  return o;
}

// Pizza of size 2: flavour 20 (4 slices at 5.00) and flavour 21 (4 slices at 6.00) with two
// options 22 and 8 on the second flavour; surcharge 2.00 and discount 1.00 on the item.
std::shared_ptr<TItemDto> PizzaVendida()
{
  auto p = ItemVendido(20, u"PIZZA GRANDE"_s, u"1"_s, u"44"_s); // the first flavour's product
  p->SetIdTamanho(2);
  p->SetValAcrescimo(Currency::Parse(u"2"_s));
  p->SetValDesconto(Currency::Parse(u"1"_s));
  auto s1 = std::make_shared<TSaborDto>();
  s1->SetID(20);
  s1->SetNome(u"Calabresa"_s);
  s1->SetQtdeFatias(4);
  s1->SetValor(Currency::Parse(u"5"_s));
  auto s2 = std::make_shared<TSaborDto>();
  s2->SetID(21);
  s2->SetNome(u"Mussarela"_s);
  s2->SetQtdeFatias(4);
  s2->SetValor(Currency::Parse(u"6"_s));
  s2->SetObs(u"pouco sal"_s);
  s2->Opcionais().Add(OpcaoVendida(22, u"Borda"_s, 1, u"3"_s));
  s2->Opcionais().Add(OpcaoVendida(8, u"Bacon"_s, 2, u"2.5"_s));
  p->Sabores().Add(s1);
  p->Sabores().Add(s2);
  return p;
}

} // namespace

// Selling items to an open order: the sale row opened once, pizzas and options written as rows of
// their own, the kitchen tickets queued, nothing committed.
class TestVenderQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }

  void Configurar(const QString &chave, const QString &valor)
  {
    SetConfig(u"VRZM"_s, chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }

  std::unique_ptr<TMesaDto> Mesa(int id)
  {
    auto m = std::make_unique<TMesaDto>(fCon);
    m->SetId(id);
    m->SetCodigo(QString::number(id));
    m->SetTipo(tpMesa);
    m->Atendente().ForceId(30);
    m->Atendente().SetRazaosocial(u"Rui"_s);
    return m;
  }

  // Sells on fCon in one unit of work, as the sale screen does.
  bool Vender(TQmcDto &qmc, TListaItensDto &itens, bool imprimir = false)
  {
    auto blo = TQmcBloFactory::GetTQmcBlo(&qmc);
    blo->SetConnector(fCon);
    blo->SetQmc(&qmc);
    TTransacao t(fCon);
    const bool r = blo->Vender(&itens, imprimir);
    t.commit();
    return r;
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
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Executar(fOutra, u"UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9' WHERE idgrupoProduto = 900"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(fOutra.commit());
  }
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Limpar(fOutra));
    QVERIFY(Qmc(fOutra, 5, 0) && Qmc(fOutra, 6, 0) && Qmc(fOutra, 60, 3));
    QVERIFY(fOutra.commit());
    Configurar(u"PlanoVendasPadrao"_s, u"1"_s);
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
  }
  void cleanup() { vz::ClearFixedNow(); }
  void cleanupTestCase()
  {
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void fabricaEPropriedades()
  {
    QCOMPARE(Erro([] { TQmcBloFactory::GetTQmcBlo(nullptr); }), u"Informe QMC"_s);
    TMesaCartaoBlo blo;
    QCOMPARE(Erro([&] { blo.SetConnector(QSqlDatabase()); }), u"Informe um conector"_s);
    QCOMPARE(Erro([&] { blo.SetQmc(nullptr); }), u"Informe o QMC base."_s);
    TQmcDto semTipo(fCon);
    QCOMPARE(Erro([&] { blo.SetQmc(&semTipo); }), u"Informe um qmc do tipo Mesa ou Cartão."_s);
    TListaItensDto itens;
    QCOMPARE(Erro([&] { blo.Vender(&itens, false); }), u"TQmcBlo.Vender: Informe um conector."_s);
    blo.SetConnector(fCon);
    QCOMPARE(Erro([&] { blo.Vender(&itens, false); }), u"TQmcBlo.Vender: Informe o QMC base."_s);
    auto mesa = Mesa(5);
    blo.SetQmc(mesa.get());
    QCOMPARE(Erro([&] { blo.Vender(nullptr, false); }), u"TQmcBlo.Vender: Informe os itens da venda"_s);
  }

  void listaVaziaNaoGravaNada()
  {
    DialogosRoteiro::Guarda op;
    auto mesa = Mesa(5);
    TListaItensDto itens;
    QVERIFY(!Vender(*mesa, itens, true));
    QCOMPARE(op->Ultima().texto, u"A lista de itens deve conter no mínimo um item."_s);
    QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
    QCOMPARE(op->Ultima().estilo, 16);
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
    QCOMPARE(mesa->IdVenda(), int64_t(-1));
  }

  void semPlanoDeVendas_data()
  {
    QTest::addColumn<QString>("plano"); // "-": no setting
    QTest::newRow("sem configuração") << u"-"_s;
    QTest::newRow("negativo") << u"-1"_s;
    QTest::newRow("não numérico") << u"abc"_s;
  }
  void semPlanoDeVendas()
  {
    QFETCH(QString, plano);
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'VRZM'"_s));
    QVERIFY(fOutra.commit());
    if (plano != u"-")
      Configurar(u"PlanoVendasPadrao"_s, plano);
    DialogosRoteiro::Guarda op;
    auto mesa = Mesa(5);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    QVERIFY(!Vender(*mesa, itens));
    QCOMPARE(op->Ultima().texto, u"Informe o plano de vendas para restaurantes.\rEscolha o \"Plano de Vendas Padrão\" em "
                                 "Manutenção > Configurações Livres, aba Restaurante."_s);
    QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
    QCOMPARE(op->Ultima().estilo, 16);
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);

    // an order that already has a sale sells normally
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && fOutra.commit());
    QVERIFY(Vender(*mesa, itens));
    QCOMPARE(mesa->IdVenda(), int64_t(700));
    QCOMPARE(L(u"SELECT idVenda, idItem, nome FROM itens_vendas"_s), u"700:1:Refrigerante"_s);
  }

  // The table's first sale: one row "A" with the order's data, bound to the table by the triggers.
  void abreAVendaDaMesa()
  {
    auto mesa = Mesa(5);
    mesa->Cliente().SetRazaosocial(u"Ana sem cadastro"_s);
    mesa->SetObs(u"aniversário"_s);
    TListaItensDto itens;
    auto refri = ItemVendido(7, u"Refrigerante de laranja da casa com gelo e limão siciliano"_s, u"2"_s, u"6"_s);
    itens.Add(refri);
    QVERIFY(Vender(*mesa, itens));
    QVERIFY(mesa->IdVenda() > 0);
    const QString v = QString::number(mesa->IdVenda());
    QCOMPARE(L(u"SELECT status, dtVenda, hrVenda, dtAbertura, hrAbertura, idQmc, COALESCE(seqDelivery, 'NULL'),"
               " idPlanoVenda, idVendedor, COALESCE(idCliente, 'NULL'), razaoSocial, COALESCE(cpfCnpj, 'NULL'),"
               " tpDelivery, obs, COALESCE(codTipoPg, 'NULL') FROM vendas"_s),
             u"A:2026-03-01:20:15:00:2026-03-01:20:15:00:5:NULL:1:30:NULL:Ana sem cadastro:NULL:0:aniversário:NULL"_s);
    QCOMPARE(L(u"SELECT idVenda FROM qmc WHERE idQmc = 5"_s), v);
    // a name of 57 characters is stored cut to its first 50
    QCOMPARE(L(u"SELECT idItem, nome, qtde, valUn, vSubTotal, vTotal, idVendedor, pComissaoVendedor, tipo, cancelado,"
               " cobrarTaxaServico, COALESCE(idVendaOrigem, 'NULL') FROM itens_vendas"_s),
             u"1:Refrigerante de laranja da casa com gelo e limão s:2:6:12:12:30:10:P:N:S:NULL"_s);
    QCOMPARE(mesa->Itens().Count(), qsizetype(1));
    QCOMPARE(refri->IdQmc(), 5);
    QCOMPARE(refri->Ordem(), 0);
  }

  // Two flavours with two options on the second: four rows of one pizza number, the first
  // carrying the item's surcharge and discount; every row joins the order's list.
  void pizzaDeDoisSabores()
  {
    auto mesa = Mesa(5);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    itens.Add(PizzaVendida());
    itens.Add(PizzaVendida());
    QVERIFY(Vender(*mesa, itens));
    QCOMPARE(L(u"SELECT idItem, idPizza, COALESCE(idTamanho, 'NULL'), idProduto, nome, qtde, valUn, vAcrescimo,"
               " vDesconto, COALESCE(obs, '') FROM itens_vendas ORDER BY idItem"_s),
             u"1:0:NULL:7:Refrigerante:1:6:0:0:|"
             "2:1:2:20:Calabresa:4:5:2:1:|"
             "3:1:2:21:Mussarela:4:6:0:0:pouco sal|"
             "4:1:2:22:Borda:1:3:0:0:|"
             "5:1:2:8:Bacon:2:2.5:0:0:|"
             "6:2:2:20:Calabresa:4:5:2:1:|"
             "7:2:2:21:Mussarela:4:6:0:0:pouco sal|"
             "8:2:2:22:Borda:1:3:0:0:|"
             "9:2:2:8:Bacon:2:2.5:0:0:"_s);
    QCOMPARE(mesa->Itens().Count(), qsizetype(9));
    // the next sale goes on from the stored numbers
    TListaItensDto mais;
    mais.Add(PizzaVendida());
    auto mesaDeNovo = Mesa(5);
    QVERIFY(Vender(*mesaDeNovo, mais));
    QCOMPARE(mesaDeNovo->IdVenda(), mesa->IdVenda());
    QCOMPARE(L(u"SELECT MIN(idItem), MAX(idItem), MIN(idPizza) FROM itens_vendas WHERE idItem > 9"_s), u"10:13:3"_s);
    // the reloaded order rebuilds the pizza
    const auto relida = GerencialQmc::GetItensQmc(*mesa);
    QCOMPARE(relida->Count(), qsizetype(4));
    QCOMPARE(relida->GetObject(1)->Sabores().Count(), qsizetype(2));
    QCOMPARE(relida->GetObject(1)->Sabores().GetObject(1)->Opcionais().Count(), qsizetype(2));
  }

  // A plain item with two options: three consecutive item numbers, the options carrying their own
  // surcharge and discount; only the item joins the order's list.
  void itemComDoisOpcionais()
  {
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 21, u"1"_s, u"9"_s) && fOutra.commit());
    auto mesa = Mesa(5);
    mesa->SetIdVenda(700);
    TListaItensDto itens;
    auto lanche = ItemVendido(20, u"Calabresa"_s, u"1"_s, u"20"_s);
    lanche->SetVinculo(4);
    auto bacon = OpcaoVendida(8, u"Bacon"_s, 2, u"3"_s);
    bacon->SetAcrescimo(Currency::Parse(u"0.5"_s));
    bacon->SetDesconto(Currency::Parse(u"0.25"_s));
    lanche->Opcionais().Add(bacon);
    lanche->Opcionais().Add(OpcaoVendida(22, u"Borda"_s, 1, u"4"_s));
    itens.Add(lanche);
    QVERIFY(Vender(*mesa, itens));
    QCOMPARE(L(u"SELECT idItem, vinculo, idProduto, qtde, valUn, vAcrescimo, vDesconto, vTotal FROM itens_vendas"
               " WHERE idItem > 1 ORDER BY idItem"_s),
             u"2:4:20:1:20:0:0:20|3:4:8:2:3:0.5:0.25:6.25|4:4:22:1:4:0:0:4"_s);
    QCOMPARE(mesa->Itens().Count(), qsizetype(1));
    QCOMPARE(mesa->Itens().GetObject(0), lanche.get());
  }

  // Another station opened the table's sale after this order was loaded: the items go into that
  // sale and no second sale is opened.
  void adotaAVendaDeOutraEstacao()
  {
    auto mesa = Mesa(5);
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && fOutra.commit());
    QCOMPARE(L(u"SELECT idVenda FROM qmc WHERE idQmc = 5"_s), u"700"_s);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    QVERIFY(Vender(*mesa, itens));
    QCOMPARE(mesa->IdVenda(), int64_t(700));
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"1"_s);
    QCOMPARE(L(u"SELECT idVenda, idItem FROM itens_vendas"_s), u"700:1"_s);
  }

  // The order still holds a sale that another station closed: the items open a new sale instead
  // of landing in the finalised one.
  void vendaFechadaNoMeioAbreOutra()
  {
    auto mesa = Mesa(5);
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && fOutra.commit());
    mesa->SetIdVenda(700);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F' WHERE idVenda = 700"_s) && fOutra.commit());
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    QVERIFY(Vender(*mesa, itens));
    QVERIFY(mesa->IdVenda() != 700);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas WHERE idVenda = 700"_s), u"0"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = "_s + QString::number(mesa->IdVenda())), u"A"_s);
  }

  // A new delivery to be delivered: its own sale with the delivery number, the customer's address,
  // change and note; the delivery slot's row is left alone.
  void novoDelivery()
  {
    Configurar(u"data_movimento"_s, u"01/03/2026"_s);
    Configurar(u"seg_delivery"_s, u"7"_s);
    TDeliveryDto d(fCon);
    d.SetId(60);
    d.SetTipo(tpDelivery);
    d.SetTipoDelivery(TipoDeliveryQmc::Entregar);
    d.Atendente().ForceId(30);
    d.Cliente().SetIdpessoa(31);
    d.Cliente().SetLogradouro(u"Rua XV"_s);
    d.Cliente().SetNumero(u"10"_s);
    d.SetTroco(Currency::Parse(u"50"_s));
    d.SetObs(u"troco para 100"_s);
    d.SetCodFormaPg(u"DI"_s);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    auto blo = TQmcBloFactory::GetTQmcBlo(&d);
    blo->SetConnector(fCon);
    blo->SetQmc(&d);
    {
      TTransacao t(fCon);
      QVERIFY(blo->Vender(&itens, false, QDate(2026, 3, 2), QTime(19, 0)));
      t.commit();
    }
    QCOMPARE(d.SeqDelivery(), 8);
    QCOMPARE(L(u"SELECT idQmc, seqDelivery, dtVenda, hrVenda, idCliente, razaoSocial, logradouro, numero, idRota,"
               " tpDelivery, vTroco, obs, codTipoPg FROM vendas"_s),
             u"60:8:2026-03-02:19:00:00:31:Ana:Rua XV:10:5:2:50:troco para 100:DI"_s);
    QCOMPARE(L(u"SELECT COALESCE(idVenda, 'NULL') FROM qmc WHERE idQmc = 60"_s), u"NULL"_s);
    // the next sale on it stores change and note again
    d.SetTroco(Currency::Parse(u"20"_s));
    d.SetObs(u"troco para 50"_s);
    {
      TTransacao t(fCon);
      QVERIFY(blo->Vender(&itens, false));
      t.commit();
    }
    QCOMPARE(L(u"SELECT COUNT(*), MAX(vTroco), MAX(obs) FROM vendas"_s), u"1:20:troco para 50"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas"_s), u"2"_s);
  }

  void viasDaCozinha_data()
  {
    QTest::addColumn<QString>("vias");
    QTest::addColumn<bool>("imprimir");
    QTest::addColumn<int>("linhas");
    QTest::newRow("padrão: uma") << u"-"_s << true << 1;
    QTest::newRow("zero: nenhuma") << u"0"_s << true << 0;
    QTest::newRow("negativo: nenhuma") << u"-2"_s << true << 0;
    QTest::newRow("duas") << u"2"_s << true << 2;
    QTest::newRow("sem imprimir") << u"2"_s << false << 0;
  }
  void viasDaCozinha()
  {
    QFETCH(QString, vias);
    QFETCH(bool, imprimir);
    QFETCH(int, linhas);
    if (vias != u"-")
      Configurar(u"QtdeViasCozinha"_s, vias);
    auto mesa = Mesa(5);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    itens.Add(PizzaVendida());
    QVERIFY(Vender(*mesa, itens, imprimir));
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas WHERE idVenda = "_s + QString::number(mesa->IdVenda()) +
               u" AND fabricante = 4 AND ip = '10.0.0.9'"_s),
             QString::number(linhas));
    if (linhas > 0) {
      const QString conteudo = L(u"SELECT conteudo FROM impressao_cozinhas LIMIT 1"_s);
      QVERIFY(conteudo.contains(u" 1,00  7-Refrigerante\r\n"_s));
      QVERIFY(conteudo.contains(u"  4 Mussarela\r\n   Borda\r\n   Bacon\r\n   OBS: pouco sal\r\n"_s));
    }
  }

  // "SempreReimprimirItens": the ticket lists the whole order as stored, not only what was sold now.
  void sempreReimprimirItens()
  {
    Configurar(u"SempreReimprimirItens"_s, u"True"_s);
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 21, u"1"_s, u"9"_s) && fOutra.commit());
    auto mesa = Mesa(5);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    QVERIFY(Vender(*mesa, itens, true));
    const QString conteudo = L(u"SELECT conteudo FROM impressao_cozinhas"_s);
    QVERIFY(conteudo.contains(u"21-Mussarela"_s));
    QVERIFY(conteudo.contains(u"7-Refrigerante"_s));
  }

  // A failing row: the error comes with both prefixes and the caller's rollback leaves nothing.
  void falhaDeItemEncadeiaPrefixos()
  {
    auto mesa = Mesa(5);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    itens.Add(ItemVendido(0, u"Sem produto"_s, u"1"_s, u"6"_s));
    auto blo = TQmcBloFactory::GetTQmcBlo(mesa.get());
    blo->SetConnector(fCon);
    blo->SetQmc(mesa.get());
    {
      TTransacao t(fCon);
      const QString erro = Erro([&] { blo->Vender(&itens, true); });
      QVERIFY2(erro.startsWith(u"TQmcBlo.Vender: TQmcBlo.AdicionarItem: "_s), qPrintable(erro));
      QVERIFY2(erro.contains(u"idProduto"_s), qPrintable(erro));
    }
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas"_s), u"0"_s);
    QCOMPARE(L(u"SELECT COALESCE(idVenda, 'NULL') FROM qmc WHERE idQmc = 5"_s), u"NULL"_s);
  }

  // The session lost halfway: the error keeps its kind, nothing of the sale stays, and the sale
  // done again is written once.
  void conexaoPerdida()
  {
    auto mesa = Mesa(5);
    TListaItensDto itens;
    itens.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    auto blo = TQmcBloFactory::GetTQmcBlo(mesa.get());
    blo->SetConnector(fCon);
    blo->SetQmc(mesa.get());
    {
      TTransacao t(fCon);
      QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, blo->Vender(&itens, true));
    }
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
    auto deNovo = Mesa(5);
    TListaItensDto denovo;
    denovo.Add(ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s));
    QVERIFY(Vender(*deNovo, denovo, true));
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"1"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas"_s), u"1"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"1"_s);
  }
};

VZ_TEST(TestVenderQmc)

// Two stations selling to one free table at the same moment: the second waits for the first one's
// commit on the table's row, then finds its sale; one sale, item numbers one after the other.
class TestVenderDuasEstacoes : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }

  // One station's sale of n items to table id on its own connection, committed.
  static QString VenderNaEstacao(const TParametrosConexao &parametros, QMutex &registro, int id, int n,
                                 const std::function<void()> &antesDoCommit = {},
                                 const QString &antesDeVender = {})
  {
    QSqlDatabase db;
    {
      QMutexLocker l(&registro);
      db = AbrirConexao(parametros);
    }
    QString erro;
    try {
      if (!antesDeVender.isEmpty())
        QSqlQuery(db).exec(antesDeVender);
      TMesaDto mesa(db);
      mesa.SetId(id);
      mesa.SetTipo(tpMesa);
      TListaItensDto itens;
      // The screen numbers its links from what the table held when it opened: every station
      // starts at 1, two lines a link.
      for (int i = 0; i < n; ++i) {
        auto item = ItemVendido(7, u"Refrigerante"_s, u"1"_s, u"6"_s);
        item->SetVinculo(int16_t(i / 2 + 1));
        itens.Add(item);
      }
      TMesaCartaoBlo blo;
      blo.SetConnector(db);
      blo.SetQmc(&mesa);
      // The guard's registry of open units is the main thread's: the stations commit by hand.
      blo.Vender(&itens, false);
      if (antesDoCommit)
        antesDoCommit();
      if (!db.commit())
        erro = db.lastError().text();
    } catch (const std::exception &e) {
      erro = ExceptionMessage(e);
      db.rollback();
    }
    QMutexLocker l(&registro);
    FecharConexao(db);
    return erro;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(fOutra.commit());
    SetConfig(u"VRZM"_s, u"PlanoVendasPadrao"_s, u"1"_s, fOutra, false);
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }

  // The second station starts while the first one holds its sale uncommitted.
  void segundaEsperaAPrimeira()
  {
    QVERIFY(Qmc(fOutra, 5, 0) && fOutra.commit());
    const TParametrosConexao parametros = fDb.Parametros();
    QMutex registro;
    QString erros[2];
    QThread *segunda = nullptr;
    std::atomic<bool> primeiraVendeu{false};
    std::atomic<bool> segundaTerminou{false};
    QThread *primeira = QThread::create([&] {
      erros[0] = VenderNaEstacao(parametros, registro, 5, 3, [&] {
        primeiraVendeu = true;
        // hold the sale until the server shows the second station waiting on the table's row
        QSqlDatabase olho;
        {
          QMutexLocker l(&registro);
          olho = AbrirConexao(parametros);
        }
        while (!segundaTerminou) {
          QSqlQuery q(olho);
          // the second station's statement on the table's row, still running
          q.exec(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                 " WHERE INFO LIKE 'SELECT idVenda FROM qmc WHERE idQmc = ? FOR UPDATE'"_s);
          if (q.next() && q.value(0).toInt() > 0)
            break;

          olho.rollback();
          QThread::msleep(20);
        }
        QMutexLocker l(&registro);
        FecharConexao(olho);
      });
    });
    primeira->start();
    while (!primeiraVendeu && !primeira->isFinished())
      QThread::msleep(5);
    segunda = QThread::create([&] {
      erros[1] = VenderNaEstacao(parametros, registro, 5, 2);
      segundaTerminou = true;
    });
    segunda->start();
    primeira->wait();
    segunda->wait();
    delete primeira;
    delete segunda;
    QCOMPARE(erros[0], QString());
    QCOMPARE(erros[1], QString());
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas WHERE idQmc = 5"_s), u"1"_s);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(idItem ORDER BY idItem) FROM itens_vendas i JOIN vendas v ON v.idVenda = i.idVenda"
               " WHERE v.idQmc = 5"_s),
             u"1,2,3,4,5"_s);
    // The second station's links moved past the first one's, still grouped as it chose them.
    QCOMPARE(L(u"SELECT GROUP_CONCAT(vinculo ORDER BY idItem) FROM itens_vendas i JOIN vendas v ON v.idVenda = i.idVenda"
               " WHERE v.idQmc = 5"_s),
             u"1,1,2,3,3"_s);
  }

  // A sale key already taken (a server function that hands one out twice) is drawn again instead
  // of failing the sale.
  void chaveDaVendaTiradaPorOutraEstacao()
  {
    QVERIFY(Qmc(fOutra, 31, 0) && Qmc(fOutra, 32, 0) && fOutra.commit());
    const TParametrosConexao parametros = fDb.Parametros();
    QMutex registro;
    QCOMPARE(VenderNaEstacao(parametros, registro, 31, 1), QString());
    QSqlQuery q(fOutra);
    QVERIFY(q.exec(u"SHOW CREATE FUNCTION getId"_s) && q.next());
    const QString original = q.value(u"Create Function"_s).toString();
    QVERIFY(!original.isEmpty());
    // On the session that asks for it, the first call answers the key of the sale just made.
    QVERIFY(Executar(fOutra, u"DROP FUNCTION getId"_s));
    QVERIFY(Executar(fOutra, u"CREATE FUNCTION getId(_tabela varchar(100)) RETURNS bigint(20) BEGIN"
                             " IF @chaveRepetida = 1 THEN SET @chaveRepetida = 0;"
                             " RETURN (SELECT MAX(idVenda) FROM vendas); END IF;"
                             " RETURN (SELECT MAX(idVenda) + 1 FROM vendas); END"_s));
    const QString erro = VenderNaEstacao(parametros, registro, 32, 1, {}, u"SET @chaveRepetida = 1"_s);
    QVERIFY(Executar(fOutra, u"DROP FUNCTION getId"_s));
    QVERIFY(Executar(fOutra, original));
    QCOMPARE(erro, QString());
    QCOMPARE(L(u"SELECT COUNT(*), COUNT(DISTINCT idVenda) FROM vendas WHERE idQmc IN (31, 32)"_s), u"2:2"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas i JOIN vendas v ON v.idVenda = i.idVenda"
               " WHERE v.idQmc IN (31, 32)"_s),
             u"2"_s);
  }

  // Two stations each selling to the same twenty free tables at once.
  void vinteMesasAoMesmoTempo()
  {
    for (int id = 101; id <= 120; ++id)
      QVERIFY(Qmc(fOutra, id, 0));
    QVERIFY(fOutra.commit());
    const TParametrosConexao parametros = fDb.Parametros();
    QMutex registro;
    QStringList erros[2];
    QThread *estacoes[2];
    for (int e = 0; e < 2; ++e) {
      estacoes[e] = QThread::create([&, e] {
        for (int id = 101; id <= 120; ++id) {
          const QString erro = VenderNaEstacao(parametros, registro, id, 2);
          if (!erro.isEmpty())
            erros[e] << erro;
        }
      });
      estacoes[e]->start();
    }
    for (QThread *t : estacoes) {
      t->wait();
      delete t;
    }
    QCOMPARE(erros[0].join(u'\n'), QString());
    QCOMPARE(erros[1].join(u'\n'), QString());
    QCOMPARE(L(u"SELECT COUNT(*), COUNT(DISTINCT idQmc) FROM vendas WHERE idQmc BETWEEN 101 AND 120"_s), u"20:20"_s);
    QCOMPARE(L(u"SELECT COUNT(*), COUNT(DISTINCT i.idVenda, i.idItem), MAX(i.idItem) FROM itens_vendas i"
               " JOIN vendas v ON v.idVenda = i.idVenda WHERE v.idQmc BETWEEN 101 AND 120"_s),
             u"80:80:4"_s);
  }
};

VZ_TEST(TestVenderDuasEstacoes)

#include "tst_QmcBlo.moc"
