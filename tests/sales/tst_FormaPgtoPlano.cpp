// Payment lines and payment types, and sales plans on the test server.
#include "ApoioVendas.h"
#include "core/Exceptions.h"
#include "sales/BloFormaPgto.h"
#include "sales/BloPlanoVendas.h"
#include "sales/BloVendas.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

// Payment lines: their date checks, copies and look-ups.
class TestFormaPgto : public QObject
{
  Q_OBJECT

private slots:
  // The clock stands at 20 May 2024, 10:30, so 120 months back falls on 20 May 2014, the boundary
  // the rows of datas are built on. Moving this date means moving theirs.
  void init() { vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 30))); }
  // Runs once after the last test, while init sets the clock again before each row, so the fixed
  // time doesn't outlast this class.
  void cleanupTestCase() { vz::ClearFixedNow(); }

  // Each field gets the boundary day and the day before: 2014-05-20 is still accepted and
  // 2014-05-19 is refused with the field's own message. An empty erro means the date must be
  // taken.
  void datas_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("erro");
    const int entrada = int(TTipoFormaPgto::Entrada);
    const int parcela = int(TTipoFormaPgto::Parcela);
    QTest::newRow("lançamento 120 meses atrás") << u"Lancamento"_s << entrada << QDate(2014, 5, 20) << QString();
    QTest::newRow("lançamento um dia antes") << u"Lancamento"_s << entrada << QDate(2014, 5, 19)
                                             << u"A data de lançamento é muito antiga."_s;
    QTest::newRow("pagamento 120 meses atrás") << u"Pagamento"_s << entrada << QDate(2014, 5, 20) << QString();
    QTest::newRow("pagamento um dia antes") << u"Pagamento"_s << entrada << QDate(2014, 5, 19)
                                            << u"A data de pagamento é muito antiga."_s;
    // The due date's limit depends on the line's type: 2014-05-19 passes on an Entrada line here,
    // while the same day on a Parcela line is refused below.
    QTest::newRow("vencimento antigo de entrada") << u"Vencimento"_s << entrada << QDate(2014, 5, 19) << QString();
    QTest::newRow("vencimento 120 meses de parcela") << u"Vencimento"_s << parcela << QDate(2014, 5, 20) << QString();
    QTest::newRow("vencimento antigo de parcela") << u"Vencimento"_s << parcela << QDate(2014, 5, 19)
                                                  << u"A data de vencimento é muito antiga."_s;
  }
  void datas()
  {
    QFETCH(QString, campo);
    QFETCH(int, tipo);
    QFETCH(QDate, data);
    QFETCH(QString, erro);
    TFormaPgtoDto l;
    // The type has to be set before the date, because SetVencimento judges the date by the type
    // the line has at that moment.
    l.SetTipo(TTipoFormaPgto(tipo));
    // 08:15 is earlier than the clock's 10:30, so on 2014-05-20 this moment lies slightly more
    // than 120 months back. The row still expects it to be accepted: the limit goes by day, not by
    // hour.
    const QDateTime momento(data, QTime(8, 15));
    try {
      if (campo == u"Lancamento")
        l.SetLancamento(momento);
      else if (campo == u"Pagamento")
        l.SetPagamento(data);
      else
        l.SetVencimento(data);
      // Reached when the setter didn't throw, so a row that names an error fails here.
      QVERIFY2(erro.isEmpty(), "aceitou data antiga");
    } catch (const EParamError &e) {
      // Also catches an unwanted refusal: in a row with an empty erro the message differs from it
      // and the comparison fails.
      QCOMPARE(e.Message(), erro);
    }
    // A refused date leaves the old value (day 0).
    const QDateTime lido = campo == u"Lancamento"  ? l.Lancamento()
                           : campo == u"Pagamento" ? QDateTime(l.Pagamento(), QTime(8, 15))
                                                   : QDateTime(l.Vencimento(), QTime(8, 15));
    // Pagamento and Vencimento hold a day without a time, so 08:15 is joined to both sides to
    // compare them as QDateTime. Lancamento keeps its own time, and after a refusal it is compared
    // with DataHoraZero as it stands.
    QCOMPARE(lido, erro.isEmpty() ? momento : (campo == u"Lancamento" ? DataHoraZero() : QDateTime(DataZero(), QTime(8, 15))));
  }

  // Copying has to carry over dates that the setters would refuse, and the copy must check dates
  // again once it is made.
  void clone()
  {
    TFormaPgtoDto l; // day-0 dates, far older than ten years
    // With Parcela the due date falls under the age limit. An Entrada line accepts old due dates,
    // so it would prove nothing about the copy or about the refusal at the end.
    l.SetTipo(TTipoFormaPgto::Parcela);
    l.SetCodTipoPg(u"20"_s);
    l.SetValor(Moeda("12.5"));
    l.SetTipoNFCe(TTipoNFCe::CreditoLoja);
    l.SetRatearComissao(false);
    l.SetPosIntegrado(true);
    l.SetUltimosQuatroDigitos(u"1234"_s);
    const std::unique_ptr<TFormaPgtoDto> c = l.Clone();
    // The copy must come out with this mode off. The last check of the test shows the effect: a
    // due date in 2001 is refused on it.
    QVERIFY(!c->CloneMode());
    QCOMPARE(c->Vencimento(), DataZero());
    QCOMPARE(c->CodTipoPg(), u"20"_s);
    QCOMPARE(c->Valor(), Moeda("12.5"));
    QCOMPARE(c->TipoNFCe(), TTipoNFCe::CreditoLoja);
    QVERIFY(!c->RatearComissao());
    QVERIFY(c->PosIntegrado());
    QCOMPARE(c->UltimosQuatroDigitos(), u"1234"_s);
    QVERIFY_THROWS_EXCEPTION(EParamError, c->SetVencimento(QDate(2001, 1, 1)));
  }

  // TLinhasFormaPgto owns the lines and TListaFormaPgto just points to them, so a list can be
  // emptied without ending the life of its lines.
  void listaNaoDonaDasLinhas()
  {
    TListaFormaPgto vazia;
    QCOMPARE(vazia.Find(u"DI"_s), nullptr);
    // Declared before lista, so it is destroyed after it and the list's pointers stay valid for as
    // long as the list exists.
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    TFormaPgtoDto *a = dono.Nova();
    a->SetCodTipoPg(u"DI"_s);
    TFormaPgtoDto *b = dono.Nova();
    b->SetCodTipoPg(u"DI"_s);
    QCOMPARE(lista.Add(a), 0);
    QCOMPARE(lista.Add(b), 1);
    // Both lines have the code DI. Add accepts the duplicate, and Find returns the one added
    // first.
    QCOMPARE(lista.Find(u"DI"_s), a);
    // The look-up is case-sensitive, and a code that isn't there gives nullptr, as in the empty
    // list above.
    QCOMPARE(lista.Find(u"di"_s), nullptr);
    // FindIndex tells whether a position exists: with two lines, 1 is the last valid one and 2 is
    // already outside.
    QVERIFY(lista.FindIndex(1));
    QVERIFY(!lista.FindIndex(2));
    lista.Clear();
    QCOMPARE(dono.Count(), 2);
    QCOMPARE(b->CodTipoPg(), u"DI"_s); // still alive
  }

  // The code may come as text or as a number, hence the QVariant column. Empty text and NULL both
  // fall back to Dinheiro, with neither TEF nor PIX.
  void codigoTPag_data()
  {
    QTest::addColumn<QVariant>("tPag");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("tef");
    QTest::addColumn<bool>("pix");
    QTest::newRow("04 débito") << QVariant(u"04"_s) << int(TTipoNFCe::CartaoDebito) << true << false;
    QTest::newRow("17 PIX") << QVariant(u"17"_s) << int(TTipoNFCe::PagamentoInstantaneo) << false << true;
    QTest::newRow("vazio") << QVariant(u""_s) << int(TTipoNFCe::Dinheiro) << false << false;
    // Passed as an int, unlike the text codes above, and TEF is expected for this voucher as well
    // as for the debit card.
    QTest::newRow("13 vale combustível") << QVariant(13) << int(TTipoNFCe::ValeCombustivel) << true << false;
    QTest::newRow("NULL") << QVariant() << int(TTipoNFCe::Dinheiro) << false << false;
  }
  void codigoTPag()
  {
    QFETCH(QVariant, tPag);
    QFETCH(int, tipo);
    QFETCH(bool, tef);
    QFETCH(bool, pix);
    QCOMPARE(int(TFormaPgtoBlo::TipoNFCeDoTPag(tPag)), tipo);
    QCOMPARE(TFormaPgtoBlo::TEFDoTPag(tPag), tef);
    QCOMPARE(TFormaPgtoBlo::PIXDoTPag(tPag), pix);
  }
};
VZ_TEST(TestFormaPgto)

// Payment types and sales plans read from and written to the server.
class TestPlanoVendas : public QObject
{
  Q_OBJECT
  ApoioVendas f;

  // Fills the plan held by b and leaves the saving to the caller. The intervalo lists days parted
  // by backslashes, one per instalment: 30\60\90 gives three. The entrada argument lets
  // gravarRecusado put in a payment type that doesn't exist.
  void Plano(TplanoVendasBlo &b, const QString &intervalo, const QString &entrada = u"20"_s)
  {
    b.NewPlanoVenda(nullptr);
    auto &p = *b.Registro();
    p.SetNome(u"Plano"_s);
    p.SetAtivo(u"S"_s);
    p.SetEntradaMin(Moeda("10"));
    p.SetJuros(Moeda("2.5"));
    p.SetIntervalo(intervalo);
    p.SetCodTipoPgEnt(entrada);
    p.SetCodTipoPgPar(u"20"_s);
    p.SetBaixarEntrada(u"N"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }
  // Drops whatever a test left uncommitted on the shared connection, so that a failed test can't
  // leave its transaction open for the next one.
  void cleanup() { f.fCon.rollback(); }

  void tiposDePagamento()
  {
    TLinhasFormaPgto dono;
    TFormaPgtoBlo b(f.fCon);
    const std::unique_ptr<TListaFormaPgto> l = b.GetListaFormaPgto(dono);
    QCOMPARE(l->Count(), 4);
    QCOMPARE(dono.Count(), 4);
    QStringList codigos;
    for (const TFormaPgtoDto *x : *l)
      codigos << x->CodTipoPg();
    // Pins both the set of codes and their order. It also guards the look-ups below, which use the
    // result of Find without testing for nullptr.
    QCOMPARE(codigos.join(u','), u"01,04,17,20"_s);
    const TFormaPgtoDto *debito = l->Find(u"04"_s);
    QVERIFY(debito->TEF());
    QCOMPARE(debito->TipoNFCe(), TTipoNFCe::CartaoDebito);
    QCOMPARE(debito->CodTipoPgLanc(), u"04"_s);
    // A type read from the server is not yet part of a payment, so it comes as Sem and not as
    // Entrada or Parcela.
    QCOMPARE(debito->Tipo(), TTipoFormaPgto::Sem);
    QVERIFY(debito->RatearComissao());
    const TFormaPgtoDto *pix = l->Find(u"17"_s);
    QVERIFY(pix->PIX());
    QVERIFY(!pix->TEF());
    QCOMPARE(pix->TipoPix(), u"E"_s);
    QCOMPARE(pix->ChavePix(), u"chave@pix"_s);
    QVERIFY(l->Find(u"20"_s)->Parcelado());
    QCOMPARE(l->Find(u"01"_s)->TipoNFCe(), TTipoNFCe::Dinheiro);
  }

  // Gravar inserts a new row on each call, even for a plan that already has an id. The second call
  // gives the held plan another id and leaves the first row in place.
  void gravarDuasVezes()
  {
    TplanoVendasBlo b(f.fCon);
    Plano(b, u"30\\60\\90"_s);
    b.Gravar();
    const int primeiro = b.Registro()->IdPlanoVenda();
    b.Gravar();
    QVERIFY(b.Registro()->IdPlanoVenda() != primeiro);
    // Two rows and two distinct ids, joined by a colon by Valor.
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idPlanoVenda) FROM plano_vendas"_s), u"2:2"_s);
    const auto lido = b.SelectPlanoVenda(primeiro, true);
    QCOMPARE(lido->GetQtdeParcelas(), 3);
    QCOMPARE(lido->Juros(), Moeda("2.5"));
    QCOMPARE(lido->CodTipoPgEnt(), u"20"_s);
  }

  void novoEntregaObjetoDoChamador()
  {
    TplanoVendasBlo b(f.fCon);
    Plano(b, u"30"_s);
    b.Gravar();
    const int id = b.Registro()->IdPlanoVenda();
    const auto retido = b.Registro();
    // Changed in memory and not saved. The server still has Plano, so the name shows whether a
    // later read has touched the held object.
    retido->SetNome(u"Retido"_s);
    const auto um = b.SelectPlanoVenda(id, true);
    const auto dois = b.SelectPlanoVenda(id, true);
    QVERIFY(um != dois);
    QCOMPARE(um.use_count(), 1); // the caller's alone
    QCOMPARE(um->GetQtdeParcelas(), 1);
    // The two reads with true must leave the held plan alone, both the object itself and its
    // unsaved name.
    QCOMPARE(b.Registro(), retido);
    QCOMPARE(retido->Nome(), u"Retido"_s);
    // Novo false loads into the held plan.
    QCOMPARE(b.SelectPlanoVenda(id, false), retido);
    QCOMPARE(retido->Nome(), u"Plano"_s);
  }

  void planoInexistente_data()
  {
    QTest::addColumn<int>("id");
    QTest::newRow("zero") << 0;
    QTest::newRow("inexistente") << 777;
  }
  void planoInexistente()
  {
    QFETCH(int, id);
    TplanoVendasBlo b(f.fCon);
    // Puts something in the held plan first: a read that finds nothing has to clear the old
    // values, not leave them there looking like a result.
    b.Registro()->SetNome(u"antes"_s);
    const auto p = b.SelectPlanoVenda(id, false);
    QCOMPARE(p->IdPlanoVenda(), 0);
    QCOMPARE(p->Nome(), QString());
    QCOMPARE(p->GetQtdeParcelas(), 0);
  }

  // A refused row: the plan's id goes back to 0, the caller's rollback leaves nothing.
  void gravarRecusado()
  {
    TplanoVendasBlo b(f.fCon);
    Plano(b, u"30"_s, u"XX"_s); // no such payment type
    try {
      b.Gravar();
      QFAIL("gravou plano inválido");
    } catch (const Exception &e) {
      // Just the start is compared, since the text after the carriage return is the cause of the
      // failure and may vary.
      QVERIFY2(e.Message().startsWith(u"TplanoVendasBlo.Gravar: Erro ao Gravar plano de venda.\r"_s),
               qPrintable(e.Message()));
    }
    QCOMPARE(b.Registro()->IdPlanoVenda(), 0);
    f.fCon.rollback();
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM plano_vendas"_s), u"0"_s);
  }

  void conexaoPerdida()
  {
    // A separate connection is the one to be killed, so f.fCon stays usable for the KILL and for
    // the count at the end.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      // The inner block destroys b and the query before FecharConexao, because Qt wants no query
      // left in use when a connection is removed.
      TplanoVendasBlo b(outra);
      Plano(b, u"30"_s);
      QSqlQuery q(outra);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      // Frees the result set before the session is killed, so that Gravar is the first to meet the
      // broken connection.
      q.finish();
      Executar(f.fCon, u"KILL CONNECTION "_s + sessao);
      try {
        b.Gravar();
        QFAIL("gravou sem conexão");
      } catch (const EConexaoPerdida &e) {
        // The text starts as it does for a refused row. What tells a caller that the connection is
        // gone is the exception's type.
        QVERIFY2(e.Message().startsWith(u"TplanoVendasBlo.Gravar: Erro ao Gravar plano de venda.\r"_s),
                 qPrintable(e.Message()));
      }
      QCOMPARE(b.Registro()->IdPlanoVenda(), 0);
    }
    FecharConexao(outra);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM plano_vendas"_s), u"0"_s);
  }

  // A stored sale brings its plan back.
  void vendaComPlano()
  {
    TplanoVendasBlo p(f.fCon);
    Plano(p, u"30\\60"_s);
    p.Gravar();
    TVendaBlo b(f.fCon);
    // SetPlanoVenda gets a raw pointer to the plan held by p. As p is declared first, it outlives
    // b.
    b.Registro().SetPlanoVenda(p.Registro().get());
    QVERIFY(!b.Gravar().HasError);
    // A second object does the reading, so the plan comes from the stored rows and not from what b
    // still has in memory.
    TVendaBlo l(f.fCon);
    const uDtoVenda::TVendaDto *d = l.SelectVenda(b.Registro().IdVenda());
    QCOMPARE(d->PlanoVenda()->IdPlanoVenda(), p.Registro()->IdPlanoVenda());
    QCOMPARE(d->PlanoVenda()->GetQtdeParcelas(), 2);
  }
};
VZ_TEST(TestPlanoVendas)

#include "tst_FormaPgtoPlano.moc"
