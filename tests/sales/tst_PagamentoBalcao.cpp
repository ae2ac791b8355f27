// The counter sale's payment dialog without its window: slots, amounts, the pay action's refusals,
// the lines it builds, releases, card, POS and PIX lines and cancelling with card payments done.
#include "ApoioPagamento.h"
#include "data/EmpresaAtual.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/PagamentoBalcao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;
using R = TPagamentoBalcao::TResultado;

Q_DECLARE_METATYPE(vendas::TPagamentoBalcao::TResultado)

class TestPagamentoBalcao : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  DialogosRoteiro *fOp = nullptr;

  // A counter sale of 100,00 (one item), with or without customer 10.
  std::unique_ptr<TVenda> Venda(bool cliente, const char *valor = "100")
  {
    auto v = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    v->NewVenda();
    if (cliente)
      v->SetCliente(10);
    v->SetVendedor(11);
    v->AddItem(ItemVenda(1, "1", valor));
    return v;
  }
  std::unique_ptr<TPagamentoBalcao> Dialogo(TVenda &v, Currency taxa = {})
  {
    auto p = std::make_unique<TPagamentoBalcao>(f.fCon, u"Fechar Venda"_s);
    p->ValorTaxa = taxa;
    p->TaxaServico = taxa > Currency();
    p->SetVenda(&v);
    return p;
  }
  // The slots' amounts: every one empty but those given (slot number, text).
  static void Slots(TPagamentoBalcao &p, const QList<std::pair<int, QString>> &valores)
  {
    for (int n = 0; n < p.QtdeTipos() && n < TPagamentoBalcao::kSlots; ++n)
      p.ValRec[n] = u"0,00"_s;
    for (const auto &[n, t] : valores)
      p.ValRec[n - 1] = t;
  }
  QString Token(const QString &chave, const QString &valor)
  {
    SetConfig(u"InfoGeral"_s, chave, Criptografar(valor, ChaveCifra(), 2), f.fCon, true);
    return valor;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase()
  {
    f.DesligarTEF();
    f.EncerrarFinalizacao();
  }
  void init()
  {
    f.LimparPagamento();
    fOp = &DialogosRoteiro::Instalar();
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    f.DesligarTEF();
  }

  // Twelve payment types: ten slots; voucher kinds never among the instalment types.
  void dezSlots()
  {
    Executar(f.fCon, u"INSERT INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES ('30', 'Vale refeição', 'N', "
                     "11), ('31', 'Vale presente', 'N', 12), ('40', 'Boleto', 'S', 15), ('41', 'Depósito', 'N', 16), "
                     "('42', 'Transferência', 'N', 18)"_s);
    Confirmar(f.fCon);
    auto v = Venda(false);
    auto p = Dialogo(*v);
    QCOMPARE(p->QtdeTipos(), 12);
    QCOMPARE(p->LegendaSlot[0], u"F1:  Dinheiro"_s);
    QCOMPARE(p->LegendaSlot[9], u"F10: Boleto"_s);
    QCOMPARE(p->ValRec[9], u"0,00"_s);
    QVERIFY(!p->TiposParcelaTexto.contains(u"[30] Vale refeição"_s));
    QVERIFY(!p->TiposParcelaTexto.contains(u"[31] Vale presente"_s));
    QVERIFY(!p->TiposParcelaTexto.contains(u"[41] Depósito"_s)); // eleventh type: no slot, no instalment
    QCOMPARE(p->TiposParcelaTexto.size(), 8);
    QCOMPARE(p->Parcela[0].Valor, u"0,00"_s);
    QCOMPARE(p->Parcela[1].Valor, u"*"_s);
    Executar(f.fCon, u"DELETE FROM tipo_pg WHERE codTipoPg >= '30'"_s);
    Confirmar(f.fCon);
  }

  // 100,00 plus a fee of 10,00 goes into the first slot; once emptied, it takes the remainder.
  void restante()
  {
    auto v = Venda(false);
    auto p = Dialogo(*v, Currency::FromInt(10));
    QCOMPARE(p->ValRec[0], u"110,00"_s);
    QCOMPARE(p->TextoTroco, u"R$ 0,00"_s);
    p->ValRec[1] = u"30"_s;
    p->ValRecAlterado(1);
    QCOMPARE(p->ValRec[0], u"110,00"_s); // still the operator's amount
    p->ValRec[0] = QString();
    p->ValRec1Digitado();
    QVERIFY(!p->bValRec1Informado);
    p->ValRecAlterado(1);
    QCOMPARE(p->ValRec[0], u"80,00"_s);
    QCOMPARE(p->Troco, Currency());
    QVERIFY(p->EnterPaga());
    p->ValRec[0] = u"79,99"_s;
    p->CalcularTotais();
    QVERIFY(p->EnterPaga()); // within 0,01
    QCOMPARE(p->Troco, -Moeda("0.01"));
    p->ValRec[0] = u"79,98"_s;
    p->CalcularTotais();
    QVERIFY(!p->EnterPaga());
  }

  // The refusals of the pay action and the change limit.
  void pagar_data()
  {
    QTest::addColumn<QStringList>("valores"); // "slot=texto"
    QTest::addColumn<QString>("prazo");
    QTest::addColumn<bool>("parcial");
    QTest::addColumn<QVariantList>("respostas");
    QTest::addColumn<R>("resultado");
    QTest::addColumn<QString>("mensagem");
    const QVariantList sim{IDYES, IDYES};
    QTest::newRow("falta") << QStringList{u"1=90"_s} << u"0"_s << false << sim << R::Aberto
                           << u"Ainda falta R$ 10,00."_s;
    QTest::newRow("parcial perguntado") << QStringList{u"1=90"_s} << u"0"_s << true << QVariantList{IDYES, IDNO}
                                        << R::Aberto
                                        << u"Ainda falta R$ 10,00\nDeseja realizar um pagamento parcial da conta?"_s;
    QTest::newRow("parcial a prazo") << QStringList{u"1=60"_s} << u"10"_s << true << sim << R::Aberto
                                     << u"Pagamento parcial só é permitido à vista."_s;
    QTest::newRow("cartão acima do total")
        << QStringList{u"1=0"_s, u"3=150"_s} << u"0"_s << false << sim << R::Aberto
        << u"Pagamento no cartão não pode ultrapassar o valor total da venda."_s;
    QTest::newRow("troco 999.999,99") << QStringList{u"1=1000099,99"_s} << u"0"_s << false << sim << R::OK
                                      << QString();
    QTest::newRow("troco 1.000.000,00")
        << QStringList{u"1=1000100"_s} << u"0"_s << false << sim << R::Aberto
        << u"O troco deve ser menor que 1.000.000,00.\nPor favor reduza o valor do(s) pagamento(s)."_s;
    QTest::newRow("não paga") << QStringList{u"1=100"_s} << u"0"_s << false << QVariantList{IDNO} << R::Aberto
                              << u"Deseja pagar?"_s;
  }
  void pagar()
  {
    QFETCH(QStringList, valores);
    QFETCH(QString, prazo);
    QFETCH(bool, parcial);
    QFETCH(QVariantList, respostas);
    QFETCH(R, resultado);
    QFETCH(QString, mensagem);
    auto v = Venda(true);
    v->SetPagamentoParcial(parcial);
    auto p = Dialogo(*v);
    QList<std::pair<int, QString>> s;
    for (const QString &x : valores)
      s << std::pair{x.section(u'=', 0, 0).toInt(), x.section(u'=', 1)};
    Slots(*p, s);
    p->Parcela[0].Valor = prazo;
    for (const QVariant &r : respostas)
      fOp->Responder(r);
    QCOMPARE(p->Pagar(), resultado);
    if (!mensagem.isEmpty())
      QCOMPARE(fOp->Ultima().texto, mensagem);
    if (resultado == R::OK) {
      QCOMPARE(v->GetListaFormaPgto(), p->ListaFormaPgto());
      QCOMPARE(v->GetTroco(), Moeda("999999.99"));
    }
    // Nothing the dialog did stays open on the connection.
    QCOMPARE(TrabalhoAberto(f.fCon), u"0"_s);
  }

  // Refused once (credit above the balance), paid on the second press: one instalment line (row 1
  // always counts, here with 0) and one credit line, never two.
  void pagarDuasVezes()
  {
    Executar(f.fCon, u"INSERT INTO diferenca (idPessoa, tipo, vValor) VALUES (10, 'C', 50.00)"_s);
    Confirmar(f.fCon);
    auto v = Venda(true);
    auto p = Dialogo(*v);
    QVERIFY(p->CreditoVisivel);
    QCOMPARE(p->MsgCredito, u"Crédito disponível R$ 50,00"_s);
    Slots(*p, {{1, u"40"_s}});
    p->ValCredito = u"60"_s;
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), R::Aberto);
    QCOMPARE(fOp->Ultima().texto, u"Crédito informado não pode ultrapassar o crédito disponível."_s);
    Slots(*p, {{1, u"60"_s}});
    p->ValCredito = u"40"_s;
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), R::OK);
    const TListaFormaPgto &l = *p->ListaFormaPgto();
    QCOMPARE(l.Count(), p->QtdeTipos() + 2);
    QCOMPARE(l.GetObject(p->QtdeTipos())->Tipo(), TTipoFormaPgto::Parcela);
    QCOMPARE(l.GetObject(p->QtdeTipos())->Valor(), Currency());
    QCOMPARE(l.GetObject(p->QtdeTipos() + 1)->Tipo(), TTipoFormaPgto::Credito);
    QCOMPARE(l.GetObject(p->QtdeTipos() + 1)->Valor(), Currency::FromInt(40));
    QCOMPARE(l.GetObject(0)->Valor(), Currency::FromInt(60));
  }

  // Sale-level surcharge and discount: only with some item not promotional; a refused release
  // brings the amount back to 0; without a stored token it is granted without a prompt.
  void ajustes()
  {
    auto v = Venda(false);
    v->GetDados()->Itens().GetObject(0)->SetPromocional(u"S"_s);
    QVERIFY(!Dialogo(*v)->AjustesEditaveis);
    v->AddItem(ItemVenda(1, "1", "0.00"));
    auto p = Dialogo(*v);
    QVERIFY(p->AjustesEditaveis);

    p->pDesconto = u"10"_s;
    p->SairAjuste(TPagamentoBalcao::TAjuste::pDesconto);
    QVERIFY(fOp->Chamadas(u"InputSenha"_s).isEmpty());
    QCOMPARE(p->vDesconto, u"10,00"_s);
    QCOMPARE(p->Total, Currency::FromInt(90));
    // A surcharge zeroes the discount.
    p->vAcrescimo = u"5"_s;
    p->SairAjuste(TPagamentoBalcao::TAjuste::vAcrescimo);
    QCOMPARE(p->vDesconto, u"0,00"_s);
    QCOMPARE(p->pAcrescimo, u"5,00"_s);

    Token(u"SenhaDesconto"_s, u"4321"_s);
    fOp->Responder(u"9999"_s);
    p->pDesconto = u"10"_s;
    p->SairAjuste(TPagamentoBalcao::TAjuste::pDesconto);
    QCOMPARE(fOp->Chamadas(u"InputSenha"_s).last().texto, u"Digite a senha para liberar a operação."_s);
    QCOMPARE(fOp->Ultima().texto, u"Senha errada."_s);
    QCOMPARE(p->pDesconto, u"0,00"_s);
    QCOMPARE(p->vDesconto, u"0,00"_s);
  }

  // A failure inside paying (the sale refuses the lines) cancels the dialog with the dialog's prefix.
  void excecaoCancela()
  {
    auto v = Venda(true);
    auto p = Dialogo(*v);
    Slots(*p, {{1, u"0"_s}});
    p->Parcela[0].Valor = u"150"_s;
    fOp->Responder(IDYES);
    try {
      p->Pagar();
      QFAIL("no exception");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"frmPagamento.\nO valor do troco é maior que o valor da entrada, por favor reduza o valor "
                            "do parcelamento."_s);
    }
    QCOMPARE(p->Resultado(), R::Cancelar);
  }

  // Card lines through TEF: the card sum first, then each line; a refused one retried alone; a
  // network discount lowers its line and raises the sale's discount.
  void cartaoTEF()
  {
    f.LigarTEF();
    auto v = Venda(false);
    auto p = Dialogo(*v);
    Slots(*p, {{1, u"20"_s}, {3, u"50"_s}, {4, u"30"_s}});
    QList<bool> aprovar{true, false, true};
    p->DialogoTEF = [&](const TPedidoTEF &pd) {
      return f.fTef->Transacao(pd, aprovar.takeFirst(), pd.Valor == Currency::FromInt(50) ? Moeda("2") : Currency());
    };
    fOp->Responder(IDYES);
    fOp->Responder(IDYES); // try again
    QCOMPARE(p->Pagar(), R::Aberto);
    QCOMPARE(fOp->Ultima().texto, u"Deseja tentar Novamente?"_s);
    QCOMPARE(f.fTef->ValorTotal(), Currency::FromInt(80));
    QVERIFY(p->ValRecSomenteLeitura[2]);
    QVERIFY(!p->ValRecSomenteLeitura[3]);
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), R::OK);
    QCOMPARE(f.fTef->Registro, (QStringList{u"Transacao 50,00"_s, u"Transacao 30,00"_s, u"Transacao 30,00"_s}));
    const TFormaPgtoDto *credito = p->ListaFormaPgto()->GetObject(2);
    QCOMPARE(credito->Valor(), Currency::FromInt(48));
    QVERIFY(credito->TrasacaoEfetuada());
    QCOMPARE(credito->TipoIntegracao(), 1);
    QCOMPARE(credito->NumeroControle(), u"900001"_s);
    QCOMPARE(credito->IdBandeira(), 7); // outside Ceará the brand stays
    QCOMPARE(p->Desconto, Moeda("2"));
    QCOMPARE(v->GetDados()->GetVDescontoTotal(), Moeda("2"));
    QCOMPARE(f.fTef->GetTransacoesEfetuadas().Count(), 2);
  }

  // In Ceará, with NFC-e on and the first NF-e layout, a card brand beyond the four listed ones is
  // stored as 99; anywhere else, or with NFC-e off, the network's brand stays.
  void bandeiraCeara_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("nfce");
    QTest::addColumn<int>("bandeira");
    QTest::newRow("Ceará com NFC-e") << u"ce"_s << u"True"_s << 99;
    QTest::newRow("Ceará sem NFC-e") << u"CE"_s << u"False"_s << 7;
    QTest::newRow("outro estado") << u"RN"_s << u"True"_s << 7;
  }
  void bandeiraCeara()
  {
    QFETCH(QString, uf);
    QFETCH(QString, nfce);
    QFETCH(int, bandeira);
    const QString ufAntes = Empresa().UF;
    Empresa().UF = uf;
    SetConfig(u"NFe"_s, u"VersaoNFe"_s, u"0"_s, f.fCon, true);
    SetConfig(u"NFCe"_s, u"ativado"_s, nfce, f.fCon, true);
    f.LigarTEF();
    auto v = Venda(false);
    auto p = Dialogo(*v);
    Slots(*p, {{3, u"100"_s}});
    p->DialogoTEF = [&](const TPedidoTEF &pd) { return f.fTef->Transacao(pd, true, Currency()); };
    fOp->Responder(IDYES);
    const R r = p->Pagar();
    Empresa().UF = ufAntes;
    SetConfig(u"NFCe"_s, u"ativado"_s, u"False"_s, f.fCon, true);
    SetConfig(u"NFe"_s, u"VersaoNFe"_s, u"1"_s, f.fCon, true);
    QVERIFY2(r == R::OK, qPrintable(fOp->Textos({}).join(u" | "_s)));
    QCOMPARE(p->ListaFormaPgto()->GetObject(2)->IdBandeira(), bandeira);
  }

  // Cancelling with approved card payments: asked; yes undoes them, no leaves them pending.
  void cancelarComTEF_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("pendentes");
    QTest::newRow("desfaz") << int(IDYES) << 0;
    QTest::newRow("mantém") << int(IDNO) << 1;
  }
  void cancelarComTEF()
  {
    QFETCH(int, resposta);
    QFETCH(int, pendentes);
    f.LigarTEF();
    auto v = Venda(false);
    auto p = Dialogo(*v);
    Slots(*p, {{3, u"50"_s}, {4, u"50"_s}});
    QList<bool> aprovar{true, false};
    p->DialogoTEF = [&](const TPedidoTEF &pd) { return f.fTef->Transacao(pd, aprovar.takeFirst()); };
    fOp->Responder(IDYES);
    fOp->Responder(IDNO); // no retry: the window stays usable, the card already charged locked
    QCOMPARE(p->Pagar(), R::Aberto);
    QVERIFY(p->PaineisHabilitados);
    QVERIFY(p->ValRecSomenteLeitura[2]);
    QVERIFY(!p->ValRecSomenteLeitura[3]);
    fOp->Responder(resposta);
    p->Cancelar();
    QCOMPARE(p->Resultado(), R::Cancelar);
    QCOMPARE(fOp->Ultima().texto, u"Deseja cancelar a finalização?\nSe sim, o sistema irá cancelar qualquer "
                                  "operação TEF já realizada."_s);
    QCOMPARE(f.fTef->GetTransacoesEfetuadas().Count(), pendentes);
    if (pendentes == 0) {
      QCOMPARE(f.fTef->Registro.last(), u"FinalizaTransacao desfeitas=1"_s);
      QVERIFY(p->PaineisHabilitados);
    }
  }

  // A card line by POS that was not paid and is not retried: with or without a POS machine
  // registered the panels stay usable, to pay otherwise.
  void cartaoPOSSemRepetir_data()
  {
    QTest::addColumn<bool>("maquineta");
    QTest::addColumn<bool>("paineis");
    QTest::newRow("sem maquineta") << false << true;
    QTest::newRow("com maquineta") << true << true;
  }
  void cartaoPOSSemRepetir()
  {
    QFETCH(bool, maquineta);
    QFETCH(bool, paineis);
    Executar(f.fCon, u"DELETE FROM maquineta_pos"_s);
    if (maquineta)
      Executar(f.fCon, u"INSERT INTO maquineta_pos (idMaquinetaPOS, descricao, adquirente, serial, codigoEstabelecimento) "
                       "VALUES (1, 'Stone', 'Stone', 'S1', '1')"_s);
    Confirmar(f.fCon);
    auto v = Venda(false);
    auto p = Dialogo(*v);
    Slots(*p, {{4, u"100"_s}});
    p->DialogoPOS = [](const TPedidoPOS &) -> std::optional<TRespostaPOS> { return std::nullopt; };
    fOp->Responder(IDYES);
    fOp->Responder(IDNO); // "Deseja tentar Novamente?"
    QCOMPARE(p->Pagar(), R::Aberto);
    QCOMPARE(fOp->Ultima().texto, u"Deseja tentar Novamente?"_s);
    QCOMPARE(p->PaineisHabilitados, paineis);
    Executar(f.fCon, u"DELETE FROM maquineta_pos"_s);
    Confirmar(f.fCon);
  }

  // With two POS machines the operator may choose the POS dialog; its data fill the line.
  void cartaoPOS()
  {
    f.LigarTEF();
    Executar(f.fCon, u"INSERT INTO maquineta_pos (idMaquinetaPOS, descricao, adquirente, serial, codigoEstabelecimento) VALUES (1, 'Stone', 'Stone', 'S1', '1'), (2, 'Cielo', 'Cielo', 'S2', '2')"_s);
    Confirmar(f.fCon);
    auto v = Venda(false);
    auto p = Dialogo(*v);
    Slots(*p, {{4, u"100"_s}});
    p->DialogoPOS = [](const TPedidoPOS &pd) -> std::optional<TRespostaPOS> {
      if (pd.Valor != Currency::FromInt(100))
        return std::nullopt;
      TRespostaPOS r;
      r.IdMaquineta = 2;
      r.Bandeira = 3;
      r.NSU = u"555"_s;
      r.CodigoAutorizacao = u"A1"_s;
      r.Adquirente = u"Cielo"_s;
      return r;
    };
    fOp->Responder(IDYES);
    fOp->Responder(IDNO); // not through TEF
    QCOMPARE(p->Pagar(), R::OK);
    QVERIFY(fOp->Textos({u"Mensagem"_s}).contains(u"Deseja fazer a transação via TEF?"_s));
    const TFormaPgtoDto *l = p->ListaFormaPgto()->GetObject(3);
    QCOMPARE(l->TipoIntegracao(), 2);
    QCOMPARE(l->NumeroControle(), u"555"_s);
    QCOMPARE(l->IdMaquineta(), 2);
    QCOMPARE(l->InstituicaoFinanceira(), u"Cielo"_s);
    QVERIFY(f.fTef->Registro.isEmpty());
    QCOMPARE(f.fTef->ValorTotal(), Currency());
  }

  // The POS payments an earlier dialog of the same sale received (its closing then failed) come
  // back locked, in their slot and instalment row, and paying again asks the POS for nothing.
  void cobrancasAnteriores()
  {
    auto v = Venda(false);
    int chamadas = 0;
    const auto pos = [&chamadas](const TPedidoPOS &) -> std::optional<TRespostaPOS> {
      TRespostaPOS r;
      r.NSU = u"NSU-%1"_s.arg(++chamadas);
      return r;
    };
    auto p1 = Dialogo(*v);
    p1->DialogoPOS = pos;
    Slots(*p1, {{4, u"60"_s}});
    const qsizetype cartao = std::find_if(p1->TiposParcela.cbegin(), p1->TiposParcela.cend(),
                                          [](const TFormaPgtoDto *t) { return t->TEF(); })
                             - p1->TiposParcela.cbegin();
    QVERIFY(cartao < p1->TiposParcela.size());
    p1->Parcela[0].Tipo = int(cartao);
    p1->Parcela[0].Qtde = 2;
    p1->Parcela[0].Valor = u"40"_s;
    fOp->Responder(IDYES);
    QCOMPARE(p1->Pagar(), R::OK);
    QCOMPARE(chamadas, 2);

    auto p2 = std::make_unique<TPagamentoBalcao>(f.fCon, u"Fechar Venda"_s);
    p2->CobrancasAnteriores = v->GetListaFormaPgto();
    p2->SetVenda(v.get());
    p2->DialogoPOS = pos;
    QCOMPARE(p2->ValRec[3], u"60,00"_s);
    QVERIFY(p2->ValRecSomenteLeitura[3]);
    QCOMPARE(p2->ValRec[0], u"0,00"_s);
    QCOMPARE(p2->Parcela[0].Valor, u"40,00"_s);
    QVERIFY(p2->Parcela[0].Travada);
    QCOMPARE(p2->Parcela[0].Qtde, 2);
    fOp->Responder(IDYES);
    QCOMPARE(p2->Pagar(), R::OK);
    QCOMPARE(chamadas, 2);
    QStringList nsu;
    for (const TFormaPgtoDto *l : *v->GetListaFormaPgto())
      if (l->Valor() > Currency())
        nsu << l->NumeroControle() + u":"_s + l->Valor().ToString();
    QCOMPARE(nsu.join(u' '), u"NSU-1:60 NSU-2:40"_s);
  }

  // A static PIX line refused with Esc stops paying.
  void pixRecusado()
  {
    auto v = Venda(false);
    auto p = Dialogo(*v);
    Slots(*p, {{6, u"100"_s}});
    int chamadas = 0;
    bool pago = false;
    p->DialogoPIX = [&](const TFormaPgtoDto &l) {
      ++chamadas;
      return l.ChavePix() == u"chave@pix" && pago;
    };
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), R::Aberto);
    QCOMPARE(chamadas, 1);
    pago = true;
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), R::OK);
    QCOMPARE(chamadas, 2);
  }

  // A customer in arrears: released without a prompt when no customer token is stored, asked when
  // one is (and the token renewed and committed); a customer without limit never gets a limit prompt.
  void clienteEmDebito_data()
  {
    QTest::addColumn<bool>("token");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<R>("resultado");
    QTest::newRow("sem senha guardada") << false << QString() << R::OK;
    QTest::newRow("senha certa") << true << u"2468"_s << R::OK;
    QTest::newRow("senha errada") << true << u"1111"_s << R::Aberto;
  }
  void clienteEmDebito()
  {
    QFETCH(bool, token);
    QFETCH(QString, digitado);
    QFETCH(R, resultado);
    Executar(f.fCon, u"INSERT INTO contas (tpOrigem, tipo, status, idOrigem, idCaixa, codTipoPg, valor, dtVencimento, "
                     "idPessoa, codContasCaixa) VALUES (0, 'R', 'A', 0, 1, '01', 30.00, '2024-01-10', 10, '1.01')"_s);
    Confirmar(f.fCon);
    if (token)
      Token(u"SenhaCliente"_s, u"2468"_s);
    auto v = Venda(true);
    auto p = Dialogo(*v);
    Slots(*p, {{1, u"100"_s}});
    fOp->Responder(IDYES);
    if (token)
      fOp->Responder(digitado);
    QCOMPARE(p->Pagar(), resultado);
    const auto senhas = fOp->Chamadas(u"InputSenha"_s);
    QCOMPARE(senhas.size(), token ? 1 : 0);
    if (token)
      QCOMPARE(senhas.first().texto,
               u"O cliente está em débito. Por favor informe a senha para liberar a venda."_s);
    QVERIFY(!fOp->Textos({u"InputSenha"_s}).join(u' ').contains(u"limite"_s));
    if (token && resultado == R::OK) {
      // Renewed and visible to another station at once.
      QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
      const QString guardado = GetConfig(u"InfoGeral"_s, u"SenhaCliente"_s, QString(), outra).toString();
      FecharConexao(outra);
      QVERIFY(Descriptografar(guardado, ChaveCifra(), 2) != u"2468");
    }
    Executar(f.fCon, u"DELETE FROM contas"_s);
    Confirmar(f.fCon);
  }

  // Over the limit the prompt names the difference to the sale total.
  void limiteCliente()
  {
    Executar(f.fCon, u"UPDATE pessoas SET limiteCredito = 30 WHERE idPessoa = 10"_s);
    Confirmar(f.fCon);
    Token(u"SenhaCliente"_s, u"2468"_s);
    auto v = Venda(true);
    auto p = Dialogo(*v);
    Slots(*p, {{1, u"50"_s}, {5, u"50"_s}}); // 50,00 on store credit
    fOp->Responder(IDYES);
    fOp->Responder(u"0000"_s);
    QCOMPARE(p->Pagar(), R::Aberto);
    QCOMPARE(fOp->Chamadas(u"InputSenha"_s).first().texto,
             u"O limite do cliente foi ultrapassado em R$ 70,00 Reais. Por favor informe a senha para liberar a "
             "venda."_s);
  }

  // Paying meets a lost connection: a clear error, the dialog cancelled, nothing committed.
  void conexaoPerdida()
  {
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    auto v = std::make_unique<TVenda>(perdida, TModoVenda::VendaBalcao);
    v->NewVenda();
    v->SetCliente(10);
    v->AddItem(ItemVenda(1, "1", "100"));
    TPagamentoBalcao p(perdida, u"Fechar Venda"_s);
    p.SetVenda(v.get());
    Slots(p, {{1, u"100"_s}});
    {
      QSqlQuery q(perdida);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      Executar(f.fCon, u"KILL "_s + q.value(0).toString());
    }
    fOp->Responder(IDYES);
    bool erro = false;
    try {
      p.Pagar();
    } catch (const Exception &e) {
      erro = e.Message().startsWith(u"frmPagamento.\n"_s);
    }
    QVERIFY(erro);
    QCOMPARE(p.Resultado(), R::Cancelar);
    FecharConexao(perdida);
  }
};

VZ_TEST(TestPagamentoBalcao)
#include "tst_PagamentoBalcao.moc"
