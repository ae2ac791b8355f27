// Closing a sale on the test server: the stored sale, its movement or service document, the
// postings with their cash-book entries, the loyalty points, and what the caller's rollback undoes.
#include "ApoioFinalizacao.h"
#include "fiscal/sat/SATDto.h"
#include "core/Exceptions.h"
#include "movements/BloMovimentacao.h"
#include "platform/db/Transacao.h"
#include "sales/BloVendas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

Q_DECLARE_METATYPE(vendas::TTipoEmissaoDocumento)

class TestFinalizacaoVenda : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

  // What a second station sees once the caller has committed.
  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }

  // A counter sale of customer 10 and seller 11 with the given items, paid by the lines.
  struct Venda
  {
    std::unique_ptr<TVenda> v;
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
  };
  std::unique_ptr<Venda> NovaVenda(const QList<std::shared_ptr<uDtoVenda::TItemVendaDto>> &itens)
  {
    auto s = std::make_unique<Venda>();
    s->v = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    s->v->NewVenda();
    s->v->SetCliente(10);
    s->v->SetVendedor(11);
    for (const auto &i : itens)
      s->v->AddItem(i);
    return s;
  }
  void PagarDinheiro(Venda &s, const char *valor)
  {
    ApoioFinalizacao::Linha(s.dono, s.lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, valor);
    s.v->SetPagamento(&s.lista);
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

  // Each emission: sale "F", the movement's note type and status, the account on the movement.
  void emissoes_data()
  {
    QTest::addColumn<TTipoEmissaoDocumento>("emissao");
    QTest::addColumn<QString>("tpNota");
    QTest::addColumn<QString>("stMov");
    QTest::addColumn<bool>("observacao");
    QTest::newRow("não fiscal") << TTipoEmissaoDocumento::dNaoFiscal << u"VB"_s << u"E"_s << true;
    QTest::newRow("NFC-e") << TTipoEmissaoDocumento::NFCe << u"NFCe"_s << u"M"_s << true;
    QTest::newRow("CF mantém a observação") << TTipoEmissaoDocumento::CF << u"CF"_s << u"M"_s << false;
  }
  void emissoes()
  {
    QFETCH(TTipoEmissaoDocumento, emissao);
    QFETCH(QString, tpNota);
    QFETCH(QString, stMov);
    QFETCH(bool, observacao);
    TConfigIni::GetInstance()->SetBaixaAutomatica(true);
    auto s = NovaVenda({ItemVenda(1, "2", "10"), ItemVenda(2, "1", "5")});
    s->v->GetDados()->SetObs(u"Entregar cedo"_s);
    PagarDinheiro(*s, "30");
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(emissao);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      QVERIFY(r.Value);
      t.commit();
    }
    const qint64 id = s->v->GetDados()->IdVenda();
    const qint64 mov = s->v->GetIdMovimentacao();
    QVERIFY(mov > 0);
    QCOMPARE(Outra(u"SELECT status, vTroco FROM vendas WHERE idVenda = %1"_s.arg(id)), u"F:5"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM itens_vendas WHERE idVenda = %1"_s.arg(id)), u"2"_s);
    QCOMPARE(Outra(u"SELECT tpNota, stMov, modoMov, idVenda FROM movimentacao"_s),
             u"%1:%2:S:%3"_s.arg(tpNota, stMov).arg(id));
    QCOMPARE(Outra(u"SELECT tpOrigem, idOrigem, status, valor, historico FROM contas"_s),
             u"MOV:%1:P:25:Venda %2"_s.arg(mov).arg(id));
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM livro_caixa"_s), u"1"_s);
    const QString obs = Outra(u"SELECT obs FROM vendas WHERE idVenda = %1"_s.arg(id));
    QCOMPARE(obs, observacao ? u"Entregar cedo Caixa: 1\rOperador: 8 Operadora\rVendedor: 11 João Vendedor"_s
                             : u"Entregar cedo"_s);
  }

  // A failed closing repeated does not append the observation block twice.
  void observacaoNaoDuplica()
  {
    auto s = NovaVenda({ItemVenda(1, "1", "10")});
    s->v->GetDados()->Cliente()->SetIdpessoa(0);
    s->v->GetDados()->Cliente()->SetRazaosocial(u"  Cliente Balcão "_s);
    s->v->GetDados()->Vendedor()->SetIdpessoa(0);
    PagarDinheiro(*s, "10");
    f.Config(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u""_s);
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      QVERIFY(r.HasError);
      QCOMPARE(s->v->GetDados()->Status(), svAberta);
    }
    QCOMPARE(s->v->GetDados()->IdVenda(), 0);
    f.Config(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u"1.01"_s);
    TTransacao t(f.fCon);
    const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(s->v->GetDados()->Obs(), u" Caixa: 1\rOperador: 8 Operadora\rCliente: Cliente Balcão"_s);
  }

  // Nothing to document: the message, and the caller's rollback leaves no row.
  void itensCancelados()
  {
    auto s = NovaVenda({ItemVenda(1, "1", "10")});
    s->v->CancelItem(s->v->GetDados()->Itens().GetObject(0));
    PagarDinheiro(*s, "0");
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      QVERIFY(r.HasError);
      QCOMPARE(r.Mensage, u"Nenhuma movimentação ou serviço criado."_s);
      QCOMPARE(s->v->GetDados()->Status(), svAberta);
    }
    QCOMPARE(Outra(u"SELECT (SELECT COUNT(*) FROM vendas) + (SELECT COUNT(*) FROM itens_vendas) + "
                   "(SELECT COUNT(*) FROM movimentacao) + (SELECT COUNT(*) FROM contas)"_s),
             u"0"_s);
  }

  // Goods and services: both documents, the postings on the movement, the points on the sale;
  // services alone post on the service document.
  void bensEServicos_data()
  {
    QTest::addColumn<bool>("comBens");
    QTest::newRow("bens e serviços") << true;
    QTest::newRow("só serviços") << false;
  }
  void bensEServicos()
  {
    QFETCH(bool, comBens);
    f.Config(u"CartaoFidelidade"_s, u"Ativado"_s, u"True"_s);
    QList<std::shared_ptr<uDtoVenda::TItemVendaDto>> itens{ItemVenda(3, "1", "40", u"S"_s)};
    if (comBens)
      itens << ItemVenda(1, "1", "10");
    auto s = NovaVenda(itens);
    PagarDinheiro(*s, comBens ? "50" : "40");
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    const qint64 id = s->v->GetDados()->IdVenda();
    QVERIFY(s->v->GetIdServico() > 0);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM servicos WHERE idVenda = %1"_s.arg(id)), u"1"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM movimentacao"_s), comBens ? u"1"_s : u"0"_s);
    const QString origem = comBens ? u"MOV:%1"_s.arg(s->v->GetIdMovimentacao())
                                   : u"SER:%1"_s.arg(s->v->GetIdServico());
    QCOMPARE(Outra(u"SELECT tpOrigem, idOrigem FROM contas"_s), origem);
    QCOMPARE(Outra(u"SELECT idVenda, idCliente, tipo FROM pontuacao_fidelidade"_s), u"%1:10:1"_s.arg(id));
  }

  // CF-e: the sale stays "A" after the preparation; the second step copies the coupon's numbers.
  void cfe()
  {
    auto s = NovaVenda({ItemVenda(1, "2", "10")});
    PagarDinheiro(*s, "20");
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::CFe);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    const qint64 id = s->v->GetDados()->IdVenda();
    QCOMPARE(Outra(u"SELECT status FROM vendas WHERE idVenda = %1"_s.arg(id)), u"A"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    QCOMPARE(s->v->GetSAT()->Itens.Count(), 1);
    s->v->GetSAT()->NumSerie = 900001234;
    s->v->GetSAT()->NumCFe = 4321;
    s->v->GetSAT()->Chave = u"CFe35240511222333000181590009000012340043215678"_s;
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 31, 5)));
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->Finalizar(TTipoEmissaoDocumento::CFe);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    QCOMPARE(Outra(u"SELECT status, hrVenda FROM vendas WHERE idVenda = %1"_s.arg(id)), u"F:10:31:05"_s);
    QCOMPARE(Outra(u"SELECT tpNota, stMov, numFabricacao, numNF, chaveNFe FROM movimentacao"_s),
             u"CFe:E:900001234:4321:35240511222333000181590009000012340043215678"_s);
  }

  // Change that no single line covers comes off the cash lines first, then the others: the
  // cash book holds what the drawer holds, and the accounts what each payment type took.
  void trocoNoCaixa_data()
  {
    QTest::addColumn<QString>("linhas"); // codTipoPg:value, 01 cash, 03 card
    QTest::addColumn<QString>("contas");
    QTest::newRow("uma linha cobre") << u"01:10"_s << u"01:1"_s;
    QTest::newRow("duas em dinheiro") << u"01:5;01:5"_s << u"01:1"_s;
    QTest::newRow("três em dinheiro") << u"01:2;01:2;01:2"_s << u"01:1"_s;
    QTest::newRow("cartão e dinheiro que cobre") << u"03:0.5;01:10"_s << u"01:0.5|03:0.5"_s;
    QTest::newRow("cartão e duas em dinheiro") << u"03:0.5;01:5;01:5"_s << u"01:0.5|03:0.5"_s;
    QTest::newRow("dinheiro antes e depois do cartão") << u"01:0.6;03:0.3;01:9.6"_s << u"01:0.7|03:0.3"_s;
  }
  void trocoNoCaixa()
  {
    QFETCH(QString, linhas);
    QFETCH(QString, contas);
    TConfigIni::GetInstance()->SetBaixaAutomatica(true);
    auto s = NovaVenda({ItemVenda(1, "1", "1")});
    Currency dinheiro;
    Currency entregue;
    for (const QString &l : linhas.split(u';')) {
      const QStringList p = l.split(u':');
      const bool emDinheiro = p[0] == u"01";
      ApoioFinalizacao::Linha(s->dono, s->lista, p[0], emDinheiro ? TTipoNFCe::Dinheiro : TTipoNFCe::CartaoCredito,
                              TTipoFormaPgto::Entrada, qPrintable(p[1]));
      entregue += Currency::Parse(p[1]);
      if (emDinheiro)
        dinheiro += Currency::Parse(p[1]);
    }
    s->v->SetPagamento(&s->lista);
    const Currency troco = s->v->GetTroco();
    QCOMPARE(troco, entregue - Moeda("1"));
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    const auto semZeros = [](const QString &coluna) {
      return u"TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM %1))"_s.arg(coluna);
    };
    // The drawer keeps the cash handed over less the change handed back.
    QCOMPARE(Outra(u"SELECT "_s + semZeros(u"SUM(IF(tipo = 'D', -valor, valor))"_s) +
                   u" FROM livro_caixa WHERE codTipoPg = '01'"_s),
             (dinheiro - troco).ToString());
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM livro_caixa WHERE codTipoPg <> '01'"_s), u"0"_s);
    QCOMPARE(Outra(u"SELECT codTipoPg, "_s + semZeros(u"SUM(valor)"_s) +
                   u" FROM contas WHERE valor <> 0 GROUP BY codTipoPg ORDER BY codTipoPg"_s),
             contas);
  }

  // A posting that the server refuses after the movement was written: the caller rolls back and
  // no row of the sale is left.
  void falhaNoLancamento()
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"CREATE TRIGGER tst_falha_contas BEFORE INSERT ON contas FOR EACH ROW "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'contas recusadas'"_s);
    FecharConexao(outra);
    auto s = NovaVenda({ItemVenda(1, "1", "10")});
    PagarDinheiro(*s, "10");
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      QVERIFY(r.HasError);
      QVERIFY2(r.Mensage.contains(u"contas recusadas"_s), qPrintable(r.Mensage));
      // The movement had been written; the ids of the rows the rollback removes are let go.
      QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
      QCOMPARE(s->v->GetIdMovimentacao(), 0);
      QCOMPARE(s->v->GetDados()->IdVenda(), 0);
    }
    Executar(f.fCon, u"DROP TRIGGER tst_falha_contas"_s);
    QCOMPARE(Outra(u"SELECT (SELECT COUNT(*) FROM vendas) + (SELECT COUNT(*) FROM movimentacao) + "
                   "(SELECT COUNT(*) FROM itens) + (SELECT COUNT(*) FROM contas)"_s),
             u"0"_s);
  }

  // The session lost in the middle of the closing: an error, and nothing stored.
  void conexaoPerdida()
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      TVenda v(outra, TModoVenda::VendaBalcao);
      v.NewVenda();
      v.AddItem(ItemVenda(1, "1", "10"));
      TLinhasFormaPgto dono;
      TListaFormaPgto lista;
      ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, "10");
      v.SetPagamento(&lista);
      QSqlQuery q(outra);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      q.finish();
      Executar(f.fCon, u"KILL CONNECTION "_s + sessao);
      TReturnBoolean r;
      try {
        r = v.PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      } catch (const EConexaoPerdida &) {
        r.HasError = true;
      }
      QVERIFY(r.HasError);
    }
    FecharConexao(outra);
    QCOMPARE(f.Valor(u"SELECT (SELECT COUNT(*) FROM vendas) + (SELECT COUNT(*) FROM contas)"_s), u"0"_s);
  }

  // A partial payment posts on the sale; the later closing moves those accounts onto the movement.
  void pagamentoParcial()
  {
    auto s = NovaVenda({ItemVenda(1, "2", "10")});
    s->v->GetDados()->SetStatus(svAberta); // as the counter screen keeps it
    {
      TTransacao t(f.fCon);
      QVERIFY(!s->v->Gravar().HasError);
      t.commit();
    }
    const qint64 id = s->v->GetDados()->IdVenda();
    s->v->SetPagamentoParcial(true);
    PagarDinheiro(*s, "5");
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    QCOMPARE(Outra(u"SELECT tpOrigem, idOrigem, valor, historico FROM contas"_s),
             u"VEN:%1:5:Pgto Parcial Venda %1"_s.arg(id));
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"A"_s);

    // The rest, on a sale loaded again as another station would.
    auto d = std::make_unique<Venda>();
    d->v = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    QVERIFY(d->v->SelectVenda(id));
    QCOMPARE(d->v->GetDados()->LstPgtoParcial().Count(), qsizetype(1));
    PagarDinheiro(*d, "15");
    {
      TTransacao t(f.fCon);
      const TReturnBoolean r = d->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
      t.commit();
    }
    const qint64 mov = d->v->GetIdMovimentacao();
    QCOMPARE(Outra(u"SELECT tpOrigem, idOrigem, valor FROM contas ORDER BY idConta"_s),
             u"MOV:%1:5|MOV:%1:15"_s.arg(mov));
  }

  // An advance payment another station removed meanwhile stops the closing; nothing is kept.
  void adiantamentoRemovido()
  {
    auto s = NovaVenda({ItemVenda(1, "2", "10")});
    s->v->GetDados()->SetStatus(svAberta);
    s->v->SetPagamentoParcial(true);
    PagarDinheiro(*s, "5");
    {
      TTransacao t(f.fCon);
      QVERIFY(!s->v->Gravar().HasError);
      QVERIFY(!s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal).HasError);
      t.commit();
    }
    const qint64 id = s->v->GetDados()->IdVenda();
    auto d = std::make_unique<Venda>();
    d->v = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    QVERIFY(d->v->SelectVenda(id));
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"DELETE FROM livro_caixa"_s);
    Executar(outra, u"DELETE FROM contas"_s);
    Confirmar(outra);
    FecharConexao(outra);
    PagarDinheiro(*d, "15");
    {
      TTransacao t(f.fCon);
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, d->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal));
    }
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"A"_s);
    QCOMPARE(Outra(u"SELECT (SELECT COUNT(*) FROM movimentacao) + (SELECT COUNT(*) FROM contas)"_s), u"0"_s);
  }

  // Cancelling a closed sale cancels the sale, its movement and the movement's accounts.
  void cancelarVenda()
  {
    auto s = NovaVenda({ItemVenda(1, "1", "10")});
    PagarDinheiro(*s, "10");
    {
      TTransacao t(f.fCon);
      QVERIFY(!s->v->PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal).HasError);
      t.commit();
    }
    const qint64 id = s->v->GetDados()->IdVenda();
    {
      TTransacao t(f.fCon);
      s->v->CancelarVenda();
      t.commit();
    }
    QCOMPARE(Outra(u"SELECT status FROM vendas WHERE idVenda = %1"_s.arg(id)), u"C"_s);
    QCOMPARE(Outra(u"SELECT stMov FROM movimentacao"_s), u"C"_s);
    QCOMPARE(Outra(u"SELECT status FROM contas"_s), u"C"_s);
  }

  // Mode Pedidos: the plan's lines; a plan payment type with no template is refused.
  void linhasDoPlano()
  {
    uDtoVenda::TPlanoVendasDto plano;
    plano.SetCodTipoPgEnt(u"01"_s);
    plano.SetCodTipoPgPar(u"77"_s);
    TVenda v(f.fCon, TModoVenda::Pedidos);
    v.NewVenda();
    v.GetDados()->SetPlanoVenda(&plano);
    v.GetDados()->SetVEntrada(Moeda("10"));
    v.GetDados()->SetVParcela(Moeda("20"));
    v.GetDados()->SetQtdeParcelas(3);
    TReturnBoolean r = v.GerarLstFormaPgto();
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, u"Tipo de pagamento 77 do plano de vendas não cadastrado."_s);
    plano.SetCodTipoPgPar(u"20"_s);
    r = v.GerarLstFormaPgto();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const TListaFormaPgto *l = v.GetListaFormaPgto();
    QCOMPARE(l->Count(), 2);
    QCOMPARE(l->GetObject(0)->Tipo(), TTipoFormaPgto::Entrada);
    QCOMPARE(l->GetObject(0)->Valor(), Moeda("10"));
    QCOMPARE(l->GetObject(1)->Tipo(), TTipoFormaPgto::Parcela);
    QCOMPARE(l->GetObject(1)->QtdeParcelas(), 3);
    QCOMPARE(l->GetObject(1)->Vencimento(), QDate(2024, 5, 20));
  }
};

VZ_TEST(TestFinalizacaoVenda)
#include "tst_FinalizacaoVenda.moc"
