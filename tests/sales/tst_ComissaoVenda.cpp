// Commissions of a sale and the accounts of its payment lines, on the test server.
#include "ApoioFinalizacao.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "sales/BloComissao.h"
#include "sales/DtoComissao.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

Q_DECLARE_METATYPE(TTipoComissao)

namespace {

QString DuasCasas(Currency c) { return FormatarValor(c, ffFixed, 2); }

} // namespace

// The accounts each kind of payment line becomes, and the settings they need.
class TestLancamentosVenda : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }
  void init() { f.LimparFinalizacao(); }
  void cleanup() { f.fCon.rollback(); }

  void linhas_data()
  {
    QTest::addColumn<int>("tipoNFCe");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<bool>("baixa");
    QTest::addColumn<int>("vale");
    QTest::addColumn<QString>("contas");
    QTest::addColumn<int>("livroCaixa");
    const int e = int(TTipoFormaPgto::Entrada), c = int(TTipoFormaPgto::Credito), p = int(TTipoFormaPgto::Parcela);
    QTest::newRow("dinheiro de entrada, sem baixa automática")
        << int(TTipoNFCe::Dinheiro) << e << u"10"_s << 0 << false << 0 << u"A:10:2024-05-20:Venda 0"_s << 0;
    QTest::newRow("dinheiro do crédito, baixado do crédito")
        << int(TTipoNFCe::Dinheiro) << c << u"10"_s << 0 << false << 0 << u"P:10:2024-05-20:[PgCred] Venda 0"_s
        << 2;
    QTest::newRow("dinheiro com baixa automática")
        << int(TTipoNFCe::Dinheiro) << e << u"10"_s << 0 << true << 0 << u"P:10:2024-05-20:Venda 0"_s << 1;
    QTest::newRow("cheque em aberto")
        << int(TTipoNFCe::Cheque) << e << u"10"_s << 0 << true << 0 << u"A:10:2024-05-20:Venda 0"_s << 0;
    QTest::newRow("cartão de crédito vence em um mês")
        << int(TTipoNFCe::CartaoCredito) << e << u"10"_s << 0 << true << 0 << u"A:10:2024-06-20:Venda 0"_s << 0;
    QTest::newRow("crediário em 3 parcelas")
        << int(TTipoNFCe::CreditoLoja) << p << u"300"_s << 3 << false << 0
        << u"A:100:2024-06-10:Venda 0|A:100:2024-07-10:Venda 0|A:100:2024-08-10:Venda 0"_s << 0;
    QTest::newRow("vale no histórico")
        << int(TTipoNFCe::Dinheiro) << e << u"10"_s << 0 << true << 15 << u"P:10:2024-05-20:Venda 0 Vale: 15"_s
        << 1;
    QTest::newRow("código sem nome não lança")
        << 7 << e << u"10"_s << 0 << true << 0 << QString() << 0;
  }
  void linhas()
  {
    QFETCH(int, tipoNFCe);
    QFETCH(int, tipo);
    QFETCH(QString, valor);
    QFETCH(int, parcelas);
    QFETCH(bool, baixa);
    QFETCH(int, vale);
    QFETCH(QString, contas);
    QFETCH(int, livroCaixa);
    TConfigIni::GetInstance()->SetBaixaAutomatica(baixa);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.SetCliente(10);
    v.AddItem(ItemVenda(1, "1", qPrintable(valor)));
    v.GetDados()->SetVale(vale);
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    ApoioFinalizacao::Linha(dono, lista, u"20"_s, TTipoNFCe(tipoNFCe), TTipoFormaPgto(tipo), qPrintable(valor),
                            parcelas, QDate(2024, 6, 10));
    v.SetPagamento(&lista);
    {
      TTransacao t(f.fCon);
      const TReturnInt64 r = v.LancarContas(financeiro::TTipoOrigem::toMovimentacao, 77);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    QCOMPARE(Outra(u"SELECT status, valor, dtVencimento, historico FROM contas ORDER BY idConta"_s), contas);
    if (!contas.isEmpty())
      QCOMPARE(Outra(u"SELECT DISTINCT tpOrigem, idOrigem, idPessoa, idCaixa, caixaLancamento FROM contas"_s),
               u"MOV:77:10:1:8"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM livro_caixa"_s), QString::number(livroCaixa));
  }

  // Each missing setting stops the posting with its message before anything is written.
  void configuracoesFaltando_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("caixa");
    QTest::addColumn<int>("rotina");
    QTest::addColumn<QString>("mensagem");
    const QString semCaixa = u"Selecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão."_s;
    QTest::newRow("conta das vendas") << u"codContasCaixaVenda"_s << 1 << 0
                                      << u"Selecione um plano de contas do caixa em Manutenção >> Configurações "
                                         "livres >> Vendas >> Conta Caixa padrão."_s;
    QTest::newRow("caixa das vendas") << QString() << 0 << 0 << semCaixa;
    QTest::newRow("conta da comissão de terceiros")
        << u"codContaCaixaComissaoTerceiros"_s << 1 << 1
        << u"Selecione um plano de contas do caixa em Manutenção >> Configurações livres >> Vendas >> Conta Caixa "
           "Comissão Terceiros."_s;
    QTest::newRow("caixa da comissão de terceiros") << QString() << 0 << 1 << semCaixa;
    QTest::newRow("conta do RT") << u"codContasCaixaRT"_s << 1 << 2
                                 << u"Selecione um plano de contas do caixa em Manutenção >> Configurações livres >> "
                                    "Vendas >> Conta Caixa RT."_s;
  }
  void configuracoesFaltando()
  {
    QFETCH(QString, chave);
    QFETCH(int, caixa);
    QFETCH(int, rotina);
    QFETCH(QString, mensagem);
    if (!chave.isEmpty())
      f.Config(u"InfoGeral"_s, chave, QString());
    IdCaixaEstacao = caixa;
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.AddItem(ItemVenda(1, "1", "10"));
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, "10");
    v.SetPagamento(&lista);
    QString texto;
    if (rotina == 0) {
      const TReturnInt64 r = v.LancarContas(financeiro::TTipoOrigem::toMovimentacao, 1);
      QVERIFY(r.HasError);
      texto = r.Mensage;
    } else {
      const TReturnBoolean r = rotina == 1 ? v.LancarComissaoTerceiros(financeiro::TTipoOrigem::toMovimentacao, 1)
                                           : v.LancarRT(financeiro::TTipoOrigem::toMovimentacao, 1);
      QVERIFY(r.HasError);
      texto = r.Mensage;
    }
    QCOMPARE(texto, mensagem);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
  }

  // The payables of the third parties' commission and of the RT amount.
  void terceirosERT()
  {
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.SetVendedor(11);
    v.GetDados()->SetIdVenda(900);
    v.GetDados()->SetDtVenda(QDate(2024, 5, 20));
    v.GetDados()->SetIdPessoaRT(13);
    v.GetDados()->SetVRT(Moeda("7.5"));
    auto i = ItemVenda(1, "1", "10");
    i->SetVComissao3(Moeda("2"));
    v.AddItem(i);
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, "12");
    v.SetPagamento(&lista);
    {
      TTransacao t(f.fCon);
      QVERIFY(!v.LancarComissaoTerceiros(financeiro::TTipoOrigem::toMovimentacao, 5).HasError);
      QVERIFY(!v.LancarRT(financeiro::TTipoOrigem::toMovimentacao, 5).HasError);
      t.commit();
    }
    QCOMPARE(Outra(u"SELECT tipo, status, valor, dtVencimento, codContasCaixa, IFNULL(idPessoa, 0), historico "
                   "FROM contas ORDER BY idConta"_s),
             u"D:A:2:2024-05-20:2.01:0:Comissão Terceiros Venda 900|"
             "D:A:7.5:2024-06-20:2.02:13:RT Venda 900 Dt. Venda: 20/05/2024 - Cód. Vendedor: 11"_s);
  }
};

// The sale's commission amounts and their spreading over the payment lines.
class TestComissaoVenda : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }
  void init() { f.LimparFinalizacao(); }
  void cleanup() { f.fCon.rollback(); }

  // Seller 11 earns 5% and his manager 10% of that.
  void calcularComissao()
  {
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.SetVendedor(11);
    v.AddItem(ItemVenda(1, "2", "100"));
    v.CalcularComissao();
    QCOMPARE(DuasCasas(v.GetDados()->Comissao()), u"10,00"_s);
    QCOMPARE(DuasCasas(v.GetDados()->ComissaoGerente()), u"1,00"_s);
  }

  void ratear_data()
  {
    QTest::addColumn<TTipoComissao>("modo");
    QTest::addColumn<QString>("comissao");
    QTest::addColumn<QString>("gerente");
    QTest::addColumn<QStringList>("linhas"); // value, then "*" when flagged
    QTest::addColumn<QString>("esperado");
    QTest::newRow("150 e 50") << TTipoComissao::Normal << u"10"_s << u"1"_s << QStringList{u"150*"_s, u"50*"_s}
                              << u"7,50/0,75 2,50/0,25"_s;
    QTest::newRow("três linhas de 10, o centavo na primeira")
        << TTipoComissao::Normal << u"10"_s << u"0"_s << QStringList{u"10*"_s, u"10*"_s, u"10*"_s}
        << u"3,34/0,00 3,33/0,00 3,33/0,00"_s;
    QTest::newRow("parcela única na primeira marcada")
        << TTipoComissao::ParcelaUnica << u"10"_s << u"1"_s << QStringList{u"150"_s, u"50*"_s}
        << u"0,00/0,00 10,00/1,00"_s;
    QTest::newRow("linha sem marca fica sem comissão")
        << TTipoComissao::Normal << u"10"_s << u"1"_s << QStringList{u"100*"_s, u"100"_s}
        << u"10,00/1,00 0,00/0,00"_s;
    QTest::newRow("nenhuma marcada: a primeira com valor")
        << TTipoComissao::Normal << u"10"_s << u"1"_s << QStringList{u"0"_s, u"60"_s, u"40"_s}
        << u"0,00/0,00 10,00/1,00 0,00/0,00"_s;
  }
  void ratear()
  {
    QFETCH(TTipoComissao, modo);
    QFETCH(QString, comissao);
    QFETCH(QString, gerente);
    QFETCH(QStringList, linhas);
    QFETCH(QString, esperado);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.SetTipoComissao(modo);
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    Currency total;
    for (const QString &l : linhas) {
      TFormaPgtoDto *d = ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada,
                                                 qPrintable(QString(l).remove(u'*')));
      d->SetRatearComissao(l.endsWith(u'*'));
      total += d->Valor();
    }
    v.AddItem(ItemVenda(1, "1", qPrintable(total.ToString())));
    v.SetPagamento(&lista);
    v.GetDados()->SetComissao(Currency::Parse(comissao));
    v.GetDados()->SetComissaoGerente(Currency::Parse(gerente));
    v.RatearComissao();
    QStringList r;
    for (const TFormaPgtoDto *d : lista)
      r << DuasCasas(d->Comissao()) + u'/' + DuasCasas(d->ComissaoGerente());
    QCOMPARE(r.join(u' '), esperado);
  }

  // The commission rows of the table, item and shared modes.
  void linhasComissao_data()
  {
    QTest::addColumn<TTipoComissao>("modo");
    QTest::addColumn<int>("entregador");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("mesa com entregador: a taxa inteira") << TTipoComissao::Mesa << 13 << u"13:3"_s;
    QTest::newRow("mesa: o vendedor sobre os itens com taxa") << TTipoComissao::Mesa << 0 << u"11:6.5"_s;
    QTest::newRow("item: uma linha por vendedor") << TTipoComissao::Item << 0 << u"14:5|11:3"_s;
    QTest::newRow("compartilhada: partes iguais") << TTipoComissao::Compartilhada << 0 << u"14:4|11:4"_s;
  }
  void linhasComissao()
  {
    QFETCH(TTipoComissao, modo);
    QFETCH(int, entregador);
    QFETCH(QString, esperado);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.SetVendedor(11);
    v.GetDados()->SetIdVenda(321);
    v.SetTipoComissao(modo);
    // Seller 14 on 40 + 60 at the sale seller's 5%; seller 11 on 30 at his own 10%; a fee-free item.
    auto a = ItemVenda(1, "1", "40");
    a->SetIdVendedor(14);
    auto b = ItemVenda(1, "1", "60");
    b->SetIdVendedor(14);
    auto c = ItemVenda(2, "1", "30");
    c->SetIdVendedor(11);
    c->SetPComissaoVendedor(Moeda("10"));
    auto semTaxa = ItemVenda(2, "1", "500");
    semTaxa->SetIdVendedor(11);
    semTaxa->SetCobrarTaxaServico(false);
    for (const auto &i : {a, b, c, semTaxa})
      v.AddItem(i);
    if (entregador) {
      v.SetTaxaServico(true);
      v.SetEntregador(entregador);
      v.SetComissaoTaxa(Moeda("3"));
    }
    {
      TTransacao t(f.fCon);
      TReturnBoolean r;
      if (modo == TTipoComissao::Mesa)
        r = v.GravarComissaoMesa(555);
      else if (modo == TTipoComissao::Item)
        r = v.GravarComissaoItem(555);
      else
        r = v.GravarComissaoCompartilhada(555);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    QCOMPARE(Outra(u"SELECT idVendedor, vValor FROM comissoes ORDER BY idComissao"_s), esperado);
    QCOMPARE(Outra(u"SELECT DISTINCT idConta, dtBase, historico, status, tipo, dtFechamento FROM comissoes"_s),
             u"555:2024-05-20:Venda 321:A:C:NULL"_s);
  }

  // A row another station removed, and a lost session: clear errors, nothing written.
  void gravarComissaoFalhas()
  {
    TComissaoDto c;
    c.SetIdComissao(4242);
    c.SetIdVendedor(11);
    c.SetValor(Moeda("1"));
    TComissaoBlo blo(f.fCon);
    blo.SetComissao(&c);
    try {
      blo.Gravar();
      QFAIL("sem erro");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"TComissaoBlo.Gravar: Erro ao Gravar Comissão.\r"_s), qPrintable(e.Message()));
    }
    QCOMPARE(c.IdComissao(), 0);

    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      QSqlQuery q(outra);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      q.finish();
      Executar(f.fCon, u"KILL CONNECTION "_s + sessao);
      TComissaoBlo b2(outra);
      b2.SetComissao(&c);
      QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, b2.Gravar());
    }
    FecharConexao(outra);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM comissoes"_s), u"0"_s);
  }
};

VZ_TEST(TestLancamentosVenda)
VZ_TEST(TestComissaoVenda)
#include "tst_ComissaoVenda.moc"
