// Every tPag code, named, unnamed or out of range, through each place that decides what a payment
// of that kind is: the payment types read for the dialog (TEF, PIX), the counter dialog's
// instalment types and the kind of card it asks for, the card fee, the accounts a sale's lines
// become, the VFP-e lists and the NF-e payment group. The expected answers are the rules of the
// payment layouts and of the postings.
#include "ApoioPagamento.h"
#include "data/dto/BandeirasTaxas.h"
#include "fiscal/nfe/ContasNFe.h"
#include "fiscal/nfe/RaizXMLTotais.h"
#include "fiscal/sat/EnvioVFPe.h"
#include "payments/tef/TEF.h"
#include "platform/db/Transacao.h"
#include "sales/BloFormaPgto.h"
#include "sales/PagamentoBalcao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QSqlField>
#include <QTest>

using namespace vendas;

namespace naturezas {

// Codes beyond the layout's two digits.
const QList<int> kForaDoLeiaute{-1, 100, 255, 1000};

// The payment type of a code in the test's database ("K0" to "Z9").
QString TipoDoCodigo(int codigo)
{
  const int i = codigo < 0 ? 100 : codigo < 100 ? codigo : 101 + int(kForaDoLeiaute.indexOf(codigo));
  return QString(QChar(u'K' + i / 10)) + QChar(u'0' + i % 10);
}

QList<int> CodigosGravaveis()
{
  QList<int> r;
  for (int c = 0; c < 100; ++c)
    r << c;
  for (int c : kForaDoLeiaute)
    if (c >= 0)
      r << c;
  return r;
}

QSqlRecord Registro(const QVariantMap &campos)
{
  QSqlRecord r;
  for (auto c = campos.cbegin(); c != campos.cend(); ++c) {
    r.append(QSqlField(c.key(), c.value().metaType()));
    r.setValue(c.key(), c.value());
  }
  return r;
}

// The NF-e payment line of one open account of 10.00 of that code, paid through TEF in one
// instalment.
nfe::TDetPag PagamentoNFe(int codigo, bool nfce)
{
  emissaonfe::raiz::TDadosRaiz dados;
  dados.Modelo = nfce ? 1 : 0;
  dados.Contas << Registro({{u"codTipoPg"_s, u"K0"_s},
                            {u"NumeroControle"_s, u"000123"_s},
                            {u"parcelas"_s, u"1"_s},
                            {u"dtVencimento"_s, QDateTime(QDate(2024, 5, 20), QTime(10, 30))},
                            {u"valor"_s, u"10.00"_s},
                            {u"AVista"_s, u"1"_s},
                            {u"tPag"_s, QString::number(codigo)},
                            {u"TipoIntegracao"_s, u"1"_s},
                            {u"CNPJRedeAdquirente"_s, u"01027058000191"_s},
                            {u"CodigoBandeira"_s, u"2"_s},
                            {u"NumeroAutorizacaoRede"_s, u"A1B2"_s}});
  nfe::TNFe n;
  n.total.vNF = Currency::FromInt(10);
  emissaonfe::TLstContas contas;
  emissaonfe::TTotaisRaizXML(dados, 1, QSqlDatabase()).Pagamentos(n, contas);
  return n.pag.detPag.value(0);
}

} // namespace naturezas

using namespace naturezas;

class TestNaturezasPagamento : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  // The accounts each code's lines became: the entry line of 1.00 and the instalment line of
  // 4.00 in two instalments due from fVencimento ("status:instalments:due date", in order).
  QHash<QString, QString> fEntrada, fParcelas;
  // The codes whose coupon the VFP-e lists, and whose account the coupon's groups hold.
  QSet<QString> fCuponsVFPe, fContasVFPe;
  QDate fHoje, fVencimento;

  void GravarTipos()
  {
    QStringList linhas{u"('00', 'Tipo em prova', 'S', 1)"_s};
    for (int c : CodigosGravaveis())
      linhas << u"('%1', 'Código %2', 'S', %2)"_s.arg(TipoDoCodigo(c)).arg(c);
    Executar(f.fCon, u"INSERT INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES "_s + linhas.join(u", "));
    Confirmar(f.fCon);
  }

  // One sale paid by an entry line and an instalment line of every code, posted at once with
  // automatic settlement.
  void LancarTodos()
  {
    TConfigIni::GetInstance()->SetBaixaAutomatica(true);
    const QList<int> codigos = CodigosGravaveis();
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.SetCliente(10);
    v.AddItem(ItemVenda(1, "1", qPrintable(QString::number(5 * codigos.size()))));
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    for (int c : codigos) {
      ApoioFinalizacao::Linha(dono, lista, TipoDoCodigo(c), TTipoNFCe(c), TTipoFormaPgto::Entrada, "1");
      ApoioFinalizacao::Linha(dono, lista, TipoDoCodigo(c), TTipoNFCe(c), TTipoFormaPgto::Parcela, "4", 2, fVencimento);
    }
    v.SetPagamento(&lista);
    TTransacao t(f.fCon);
    const TReturnInt64 r = v.LancarContas(financeiro::TTipoOrigem::toVenda, 77);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    t.commit();
    QSqlQuery q(f.fCon);
    QVERIFY(q.exec(u"SELECT codTipoPg, valor, status, qtdeParcelas, dtVencimento FROM contas WHERE tpOrigem = 'VEN' "
                   "ORDER BY idConta"_s));
    while (q.next()) {
      QString &contas = (LerMoedaSql(q.value(1)) == Currency::FromInt(1) ? fEntrada : fParcelas)[q.value(0).toString()];
      contas += (contas.isEmpty() ? u""_s : u"|"_s) + q.value(2).toString() + u':' + q.value(3).toString() + u':' +
                q.value(4).toDate().toString(Qt::ISODate);
    }
    TConfigIni::GetInstance()->SetBaixaAutomatica(false);
  }

  // One issued NFC-e per code with one card account of that code; what the VFP-e lists read.
  void ListarVFPe()
  {
    const QList<int> codigos = CodigosGravaveis();
    QStringList cupons, contas;
    for (int i = 0; i < codigos.size(); ++i) {
      cupons << u"(%1, 'E', 'NFCe', '2024-05-20', '10:00:00', %1, 10, 'NFCe%1', 1, 'CONSUMIDOR')"_s.arg(5000 + i);
      contas << u"(%1, 'MOV', 'C', %2, '%3', 10, 1, 1, '%4', 'AUT%1', NULL)"_s.arg(90000 + i)
                    .arg(5000 + i)
                    .arg(TipoDoCodigo(codigos[i]))
                    .arg(i, 6, 10, QChar(u'0'));
    }
    Executar(f.fCon, u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, dtEmissao, hrEmissao, numNF, "
                     "totalLiquido, chaveNFe, idPessoa, nomePessoa) VALUES "_s + cupons.join(u", "));
    Executar(f.fCon, u"INSERT INTO contas (idConta, tpOrigem, tipo, idOrigem, codTipoPg, valor, parcela, qtdeParcelas, "
                     "NumeroControle, NumeroAutorizacaoRede, codContasCaixa) VALUES "_s + contas.join(u", "));
    Confirmar(f.fCon);
    const QList<sat::TCupomVFPe> listados = sat::ListarCuponsVFPe(
        f.fCon, QDateTime(QDate(2024, 5, 20), QTime(0, 0)), QDateTime(QDate(2024, 5, 20), QTime(23, 59, 59)));
    for (const sat::TCupomVFPe &c : listados) {
      fCuponsVFPe << TipoDoCodigo(codigos.value(int(c.IdMovimentacao) - 5000, -2));
      for (const sat::TContaVFPe &g : sat::ContasVFPe(f.fCon, c.IdMovimentacao, true))
        fContasVFPe << g.CodTipoPg;
    }
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
    f.LimparPagamento();
    fHoje = vz::Now().date();
    fVencimento = fHoje.addDays(21);
    GravarTipos();
    LancarTodos();
    ListarVFPe();
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }

  void cadaCodigo_data()
  {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("cartao");     // "", "crédito", "débito", "vale"
    QTest::addColumn<bool>("pix");
    QTest::addColumn<QString>("lancamento"); // "", "à vista", "aberto", "cartão de crédito", "uma parcela"
    QTest::addColumn<QString>("tPagNFe");
    QTest::addColumn<bool>("grupoCartao");
    const QString c = u"crédito"_s, d = u"débito"_s, v = u"vale"_s, av = u"à vista"_s, ab = u"aberto"_s,
                  cc = u"cartão de crédito"_s, up = u"uma parcela"_s;
    QSet<int> nomeados;
    const auto linha = [&](int codigo, const char *nome, const QString &cartao, bool pix, const QString &lancamento,
                           bool noLeiaute, bool grupoCartao) {
      nomeados << codigo;
      QTest::addRow("%02d %s", codigo, nome) << codigo << cartao << pix << lancamento
                                             << (noLeiaute ? QString::number(codigo).rightJustified(2, u'0') : u"99"_s)
                                             << grupoCartao;
    };
    linha(0, "sem", {}, false, {}, false, false);
    linha(1, "dinheiro", {}, false, av, true, false);
    linha(2, "cheque", {}, false, ab, true, false);
    linha(3, "cartão de crédito", c, false, cc, true, true);
    linha(4, "cartão de débito", d, false, up, true, true);
    linha(5, "crédito loja", {}, false, up, true, false);
    linha(10, "vale alimentação", v, false, up, true, false);
    linha(11, "vale refeição", v, false, up, true, false);
    linha(12, "vale presente", v, false, up, true, false);
    linha(13, "vale combustível", v, false, up, true, false);
    linha(14, "duplicata mercantil", {}, false, {}, true, false);
    linha(15, "boleto", {}, false, ab, true, false);
    linha(16, "depósito", {}, false, ab, true, false);
    linha(17, "PIX", {}, true, av, true, false);
    linha(18, "transferência", {}, false, av, true, false);
    linha(19, "fidelidade", {}, false, up, true, false);
    linha(90, "sem pagamento", {}, false, av, true, false);
    linha(91, "pagamento posterior", {}, false, {}, true, false);
    linha(99, "outros", {}, false, av, true, false);
    for (int codigo = 0; codigo < 100; ++codigo)
      if (!nomeados.contains(codigo))
        linha(codigo, "sem nome", {}, false, {}, false, false);
    for (int codigo : kForaDoLeiaute)
      QTest::addRow("%d fora do leiaute", codigo) << codigo << QString() << false << QString() << u"99"_s << false;
  }
  void cadaCodigo()
  {
    QFETCH(int, codigo);
    QFETCH(QString, cartao);
    QFETCH(bool, pix);
    QFETCH(QString, lancamento);
    QFETCH(QString, tPagNFe);
    QFETCH(bool, grupoCartao);
    const bool ehCartao = !cartao.isEmpty();
    const QString tipo = TipoDoCodigo(codigo);

    // The payment types of the dialog: card kinds through TEF, the PIX kind through PIX.
    QCOMPARE(TFormaPgtoBlo::TEFDoTPag(codigo), ehCartao);
    QCOMPARE(TFormaPgtoBlo::TEFDoTPag(QString::number(codigo)), ehCartao);
    QCOMPARE(TFormaPgtoBlo::PIXDoTPag(codigo), pix);

    // The fee of a brand's row, in two instalments.
    TBandeirasTaxasDto taxa;
    taxa.Debito.SetValue(Currency::Parse("1.10"));
    taxa.Vale.SetValue(Currency::Parse("2.20"));
    taxa.Cred02.SetValue(Currency::Parse("3.02"));
    taxa.Cred13.SetValue(Currency::Parse("3.13"));
    const char *esperada = cartao == u"crédito"  ? "3.02"
                           : cartao == u"débito" ? "1.10"
                           : cartao == u"vale"   ? "2.20"
                                                 : "0";
    QCOMPARE(taxa.GetTaxa(TTipoNFCe(codigo), 2), Currency::Parse(esperada));

    // The VFP-e: card payments are the ones the validator is told about.
    QCOMPARE(sat::TPagCartaoVFPe(codigo), ehCartao);

    // The NF-e and NFC-e payment line of an open account paid in one instalment through TEF: a card
    // is paid at once (its account is owed by the card company); the card group only for credit
    // and debit cards.
    for (const bool nfce : {true, false}) {
      const nfe::TDetPag p = PagamentoNFe(codigo, nfce);
      QCOMPARE(p.tPag, tPagNFe);
      QCOMPARE(p.indPag.value_or(-1), ehCartao ? 0 : 1);
      QCOMPARE(p.tpIntegra.has_value(), grupoCartao);
      QCOMPARE(p.CNPJ, grupoCartao ? u"01027058000191"_s : QString());
      QCOMPARE(p.tBand, grupoCartao ? u"02"_s : QString());
    }

    if (codigo < 0)
      return; // a type's code is stored unsigned
    QCOMPARE(fCuponsVFPe.contains(tipo), ehCartao);
    QCOMPARE(fContasVFPe.contains(tipo), ehCartao);

    // The counter dialog: voucher types are paid at once, never in instalments.
    Executar(f.fCon, u"UPDATE tipo_pg SET tPag = %1 WHERE codTipoPg = '00'"_s.arg(codigo));
    Confirmar(f.fCon);
    auto venda = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    venda->NewVenda();
    venda->AddItem(ItemVenda(1, "1", "100"));
    TPagamentoBalcao dialogo(f.fCon, u"Fechar Venda"_s);
    dialogo.SetVenda(venda.get());
    QCOMPARE(dialogo.TiposParcelaTexto.contains(u"[00] Tipo em prova"_s), cartao != u"vale");
    // A card line asks the POS machine for its kind of card (the machine refuses here).
    if (ehCartao) {
      DialogosRoteiro::Guarda op;
      for (int n = 0; n < dialogo.QtdeTipos() && n < TPagamentoBalcao::kSlots; ++n)
        dialogo.ValRec[n] = u"0,00"_s;
      dialogo.ValRec[0] = u"100"_s;
      QList<int> pedidos;
      dialogo.DialogoPOS = [&](const TPedidoPOS &p) -> std::optional<TRespostaPOS> {
        pedidos << p.TipoCartao;
        return std::nullopt;
      };
      op->Responder(IDYES); // "Deseja pagar?"
      op->Responder(IDNO);  // "Deseja tentar Novamente?"
      QCOMPARE(dialogo.Pagar(), TPagamentoBalcao::TResultado::Aberto);
      const int tipoCartao = cartao == u"débito" ? tef::ttDebito : cartao == u"vale" ? tef::ttVoucher : tef::ttCredito;
      QCOMPARE(pedidos, QList<int>{tipoCartao});
    }

    // The accounts of the sale's lines.
    const auto dia = [](QDate d) { return d.toString(Qt::ISODate); };
    QString entrada, parcelas;
    if (lancamento == u"à vista")
      entrada = u"P:0:"_s + dia(fHoje);
    else if (lancamento == u"aberto")
      entrada = u"A:0:"_s + dia(fHoje);
    else if (lancamento == u"cartão de crédito")
      entrada = u"A:1:"_s + dia(fHoje.addMonths(1));
    else if (lancamento == u"uma parcela")
      entrada = u"A:1:"_s + dia(fHoje);
    if (lancamento == u"cartão de crédito")
      parcelas = u"A:2:"_s + dia(fHoje.addMonths(1)) + u"|A:2:"_s + dia(fHoje.addMonths(2));
    else if (!lancamento.isEmpty())
      parcelas = u"A:2:"_s + dia(fVencimento) + u"|A:2:"_s + dia(fVencimento.addMonths(1));
    QCOMPARE(fEntrada.value(tipo), entrada);
    QCOMPARE(fParcelas.value(tipo), parcelas);
  }
};

VZ_TEST(TestNaturezasPagamento)

#include "tst_NaturezasPagamento.moc"
