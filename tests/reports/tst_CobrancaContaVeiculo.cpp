#include "ApoioRelatoriosVendasFinancas.h"
#include "reports/screens/UrptCobranca.h"
#include "reports/screens/UrptCustoVeiculo.h"
#include "reports/screens/UrptDetalhesDaConta.h"

using namespace Qt::StringLiterals;

namespace {

// Open receivables: MARIA (2, Fortaleza, route 5) with account 1 (100,00 less two extra-expense
// lines of 10,00, due in March 2026) and account 2 (50,00, due 2020, overdue); JOSE (3) with
// account 3 (40,00 due 2099, type 91); a settled account and a payable one that never show.
QStringList BaseCobranca()
{
  // To receive is value less discount plus fine and interest: account 1 gives 100 + 1 + 2 =
  // 103,00, account 2 gives 50 - 5 = 45,00 and account 3 gives 40,00. Item 0 of descriminacao is
  // the products line and no extra expense; items 1 and 2 are.
  return relvf::Limpar() +
         QStringList{
             u"DELETE FROM rotas WHERE idRota = 5"_s,
             u"INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES ('2304400', 'CE', 'FORTALEZA')"_s,
             u"INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (5, 'CENTRO', 0)"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('90', 'BOLETO'), ('91', 'CARNE')"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, codCidade, idRota, logradouro, numero, bairro, cep, tel) VALUES "
             "(2, 'MARIA', 'S', '2304400', 5, 'RUA A', '10', 'CENTRO', '60000000', '8533330000'), "
             "(3, 'JOSE', 'S', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s,
             u"INSERT INTO contas (idConta, idPessoa, tipo, status, codTipoPg, parcela, qtdeParcelas, valor, valDesconto, valMulta, "
             "valJuros, dtLancamento, dtVencimento, historico) VALUES "
             "(1, 2, 'C', 'A', '90', 1, 2, 100, 0, 1, 2, '2026-03-01 10:00', '2026-03-10', 'VENDA 1'), "
             "(2, 2, 'C', 'A', '90', 2, 2, 50, 5, 0, 0, '2020-01-01 10:00', '2020-02-10', 'VENDA 2'), "
             "(3, 3, 'C', 'A', '91', 1, 1, 40, 0, 0, 0, '2026-03-01 10:00', '2099-03-10', 'VENDA 3'), "
             "(4, 3, 'C', 'P', '91', 1, 1, 40, 0, 0, 0, '2026-03-01 10:00', '2026-03-10', 'PAGA'), "
             "(5, 3, 'D', 'A', '91', 1, 1, 40, 0, 0, 0, '2026-03-01 10:00', '2026-03-10', 'PAGAR')"_s,
             u"INSERT INTO descriminacao (idConta, idItem, nome, qtde, valUn, vTotal) VALUES (1, 0, 'PRODUTOS', 1, 100, 100), "
             "(1, 1, 'FRETE', 1, 10, 10), (1, 2, 'TAXA', 1, 10, 10)"_s};
}

} // namespace

// The collection list: gross value less extra expenses, counts per customer and of customers,
// the overdue view with its filter line, the other filters, and reopening with no choice left.
class TestCobranca : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptCobranca *Abrir() { return f.Tela<TrptCobranca>(u"TrptCobranca"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Abrir();
    QVERIFY(f.Gravar(BaseCobranca()));
  }
  void cleanup() { f.Fechar(); }

  void periodo()
  {
    DialogosRoteiro::Guarda op;
    TrptCobranca *t = Abrir();
    QCOMPARE(t->dtpInicio->Date().date(), QDate(2026, 3, 1));
    QCOMPARE(t->edtUF->text(), u"****"_s);
    f.fTelas.Foto(u"cobranca_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_cobranca"_s);
    // An empty list means that nothing was printed, and the last dialog then tells why. The dialog
    // list may be empty too, so that is checked before its last entry is read.
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    // Number, issue, due date, gross value, extra expenses, to receive.
    const qsizetype i = textos.indexOf(u"000000000001"_s);
    QVERIFY(i >= 0);
    // The slice skips number, issue and due date. Gross is 100 - 20 = 80, the extras are 10 + 10 =
    // 20, and 80 + 20 + 1 + 2 gives the 103 to receive; the installment comes last.
    QCOMPARE(textos.mid(i + 3, 4), (QStringList{u"R$80,00"_s, u"R$20,00"_s, u"R$103,00"_s, u"1/2"_s}));
    QVERIFY(!textos.contains(u"000000000002"_s));
    QVERIFY(!textos.contains(u"000000000003"_s));
    QVERIFY(textos.contains(u"00000002 MARIA"_s));
    QVERIFY(textos.contains(u"RUA A,10"_s));
    // Accounts 4 (settled) and 5 (payable) also fall due on 2026-03-10, so letting either through
    // would raise these counts and the total.
    QCOMPARE(relvf::Apos(textos, u"Quantidade:"_s), u"1"_s);
    QCOMPARE(relvf::Apos(textos, u"Quantidade Clientes:"_s), u"1"_s);
    QCOMPARE(relvf::Apos(textos, u"Total:"_s), u"R$103,00"_s);
    QVERIFY(textos.contains(u"Período 01/03/2026 à 31/03/2026"_s));
  }

  // Overdue accounts of any period; the dates disabled; each customer counts its own accounts.
  void vencidas()
  {
    // Moves accounts 1 and 3 into the past, where account 2 already is. JOSE then has one overdue
    // account and MARIA two.
    QVERIFY(f.Gravar({u"UPDATE contas SET dtVencimento = '2020-03-10' WHERE idConta IN (1, 3)"_s}));
    DialogosRoteiro::Guarda op;
    TrptCobranca *t = Abrir();
    t->cbMostrarVencidas->click();
    QVERIFY(!t->dtpInicio->isEnabled());
    QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QVERIFY(textos.contains(u"; Apenas Contas Vencídas"_s));
    // JOSE's count comes before MARIA's. A count that ran on from one customer to the next would
    // give 1 and 3.
    QCOMPARE(relvf::TodosApos(textos, u"Quantidade:"_s), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(relvf::Apos(textos, u"Quantidade Clientes:"_s), u"2"_s);
    // Accounts 1, 2 and 3: 103 + 45 + 40.
    QCOMPARE(relvf::Apos(textos, u"Total:"_s), u"R$188,00"_s);
    // The customer follows, the filter line then begins with "; ".
    ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"ID"_s, u"2"_s);
    QCOMPARE(t->edtPessoas->text(), u"MARIA"_s);
    textos = relvf::Imprimir(f, t->BtnPrint);
    QVERIFY(textos.contains(u"; Cliente: MARIA; Apenas Contas Vencídas"_s));
    QCOMPARE(relvf::Apos(textos, u"Quantidade Clientes:"_s), u"1"_s);
    t->cbMostrarVencidas->click();
    QVERIFY(t->dtpInicio->isEnabled());
  }

  // City, route and payment type narrow the list; a reopened screen has forgotten them.
  void filtrosEReabrir()
  {
    DialogosRoteiro::Guarda op;
    TrptCobranca *t = Abrir();
    // Account 3 falls due on 2099-03-10. With the period stretched past that day, it is the
    // filters and not the dates that keep it out.
    t->dtpFim->SetDate(QDateTime(QDate(2099, 12, 31), QTime(0, 0)));
    ApoioRelatoriosVendas::Escolher(t->BitBtn2, u"Cod. Cidade"_s, u"2304400"_s);
    QCOMPARE(t->edtUF->text(), u"CE"_s);
    QCOMPARE(t->edtCidade->text(), u"FORTALEZA"_s);
    ApoioRelatoriosVendas::Escolher(t->btnRota, u"ID"_s, u"5"_s);
    QCOMPARE(t->edtRota->text(), u"[5] CENTRO"_s);
    // The entry is found by its ending, so the text in front of the description does not matter.
    t->cbFormaPgto->SetItemIndex(t->cbFormaPgto->findText(u"BOLETO"_s, Qt::MatchEndsWith));
    QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QVERIFY(textos.contains(u"Período 01/03/2026 à 31/12/2099; Cidade: FORTALEZA - CE; Rota: [5] CENTRO; Tipo Pg: BOLETO"_s));
    QVERIFY(textos.contains(u"000000000001"_s));
    QVERIFY(!textos.contains(u"000000000003"_s));
    // CARNE occurs just on JOSE's accounts, and he has neither city nor route. With both of those
    // filters still set, no account is left to print.
    t->cbFormaPgto->SetItemIndex(t->cbFormaPgto->findText(u"CARNE"_s, Qt::MatchEndsWith));
    const qsizetype antes = f.fVis->chamadas.size();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), antes);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    t->close();
    // Works off the events left by closing, before the same screen is opened again.
    ApoioTelas::Processar();
    t = Abrir();
    QVERIFY(t->fCodCidade.isEmpty() && t->fIdRota.isEmpty() && t->fIdPessoa.isEmpty());
    QCOMPARE(t->edtCidade->text(), u"TODOS"_s);
    // The end date is widened again to reach account 3. JOSE has no city and no route, so his
    // account shows up just if those two filters are really gone.
    t->dtpFim->SetDate(QDateTime(QDate(2099, 12, 31), QTime(0, 0)));
    textos = relvf::Imprimir(f, t->BtnPrint);
    QVERIFY(textos.contains(u"000000000003"_s));
  }
};
VZ_TEST(TestCobranca)

// The account detail: settled accounts of the period with their movement's items, an account
// without items, the totals and the filter line.
class TestDetalhesDaConta : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void contasEItens()
  {
    // The settlement date decides, not the due date: accounts 1 and 2 were settled in March,
    // account 3 is open, and account 4 was due in March but settled in April. Movement 30 has
    // items worth 10 + 3 = 13, movement 31 has none.
    QVERIFY(f.Gravar(
        relvf::Limpar() +
        QStringList{u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente) VALUES (2, 'MARIA', 'S')"_s,
                    u"INSERT INTO produtos (idProduto, nome, un, status) VALUES (1, 'AGUA', 'UN', 'A'), (2, 'PAO', 'UN', 'A')"_s,
                    u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, dtMovimentacao, dtEmissao) VALUES "
                    "(30, 'NFC', 'E', 'S', '2026-03-02', '2026-03-02'), (31, 'NFC', 'E', 'S', '2026-03-02', '2026-03-02')"_s,
                    u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal) VALUES "
                    "(30, 1, 1, 2, 5, 10), (30, 2, 2, 1, 3, 3)"_s,
                    u"INSERT INTO contas (idConta, idPessoa, tipo, status, idOrigem, tpOrigem, valor, dtVencimento, dtBaixa, codTipoPg) VALUES "
                    "(1, 2, 'C', 'P', 30, 'MOV', 13, '2026-03-02', '2026-03-03 10:00', '01'), "
                    "(2, 2, 'C', 'P', 31, 'MOV', 9, '2026-03-02', '2026-03-04 10:00', '01'), "
                    "(3, 2, 'C', 'A', 30, 'MOV', 13, '2026-03-02', NULL, '01'), "
                    "(4, 2, 'C', 'P', 30, 'MOV', 13, '2026-03-02', '2026-04-04 10:00', '01')"_s}));
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptDetalhesdaConta>(u"TrptDetalhesdaConta"_s);
    QVERIFY(t);
    QCOMPARE(t->dpFim->Date().date(), QDate(2026, 3, 31));
    f.fTelas.Foto(u"detalhes_conta_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_detalhes_conta"_s);
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    QVERIFY(textos.contains(u"1 - AGUA"_s));
    QVERIFY(textos.contains(u"2 - PAO"_s));
    QCOMPARE(textos.count(u"MARIA"_s), 2);
    // Account 1 with two items, account 2 without any.
    QCOMPARE(textos.filter(u"Qtde.: "_s), (QStringList{u"Qtde.: 2"_s, u"Qtde.: 0"_s}));
    // The total comes from the items and not from contas.valor: account 2 holds a value of 9 but
    // prints R$ 0,00. The grand total is therefore 13,00 and not 22,00.
    QCOMPARE(relvf::TodosApos(textos, u"Total da Conta:"_s), (QStringList{u"R$ 13,00"_s, u"R$ 0,00"_s}));
    QCOMPARE(relvf::Apos(textos, u"TOTAL GERAL:"_s), u"R$ 13,00"_s);
    QVERIFY(textos.contains(u"Detalhes das Contas do período de 01/03/2026 00:00:00 a 31/03/2026 23:59:59"_s));
  }
};
VZ_TEST(TestDetalhesDaConta)

// The vehicle cost: kilometres, cost and cost per km, one entry, the code matched inside longer
// codes, and the refusal without an account.
class TestCustoVeiculo : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Abrir();
    // Codes under 9. are deleted first, so the inserts cannot collide with rows already there.
    // Entry 5 lies in April with a reading of 9000 and a value of 999, which would upset both
    // distance and cost if the period were ignored.
    QVERIFY(f.Gravar(relvf::Limpar() +
                     QStringList{u"DELETE FROM contas_caixa WHERE codContasCaixa LIKE '9.%'"_s,
                                 u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento) VALUES "
                                 "('9.1', 'CARRO', 'A', 'D'), ('9.10', 'MOTO', 'A', 'D'), ('9.2', 'CAMINHAO', 'A', 'D'), "
                                 "('9.3', 'RECEITA', 'A', 'C')"_s,
                                 u"INSERT INTO livro_caixa (idLivroCaixa, codContasCaixa, dtLancamento, historico, leitura, valor, tipo) "
                                 "VALUES (1, '9.1', '2026-03-02 08:00', 'GASOLINA', 1000, 100, 'D'), "
                                 "(2, '9.1', '2026-03-10 08:00', 'GASOLINA', 1250.5, 150, 'D'), "
                                 "(3, '9.10', '2026-03-11 08:00', 'OLEO', 1100, 50, 'D'), "
                                 "(4, '9.2', '2026-03-11 08:00', 'PNEU', 500, 800, 'D'), "
                                 "(5, '9.1', '2026-04-11 08:00', 'GASOLINA', 9000, 999, 'D')"_s}));
  }
  void cleanup() { f.Fechar(); }

  void custoPorKm()
  {
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptCustoVeiculo>(u"TrptCustoVeiculo"_s);
    QVERIFY(t);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Selecione o Plano de Contas do Veículo"_s);
    // The mask 0xF0 picks the icon bits out of the message box style, so the choice of buttons
    // does not matter here.
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    QVERIFY(f.fVis->chamadas.isEmpty());
    // Escolher also gives back what the list offered. Account 9.3 has tipoLancamento C where the
    // others have D, so it must not be on offer.
    const QStringList ofertas = ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"Cod. Contas Caixa"_s, u"9.1"_s);
    QVERIFY(ofertas.contains(u"9.2"_s));
    QVERIFY(!ofertas.contains(u"9.3"_s));
    QCOMPARE(t->edtContas->text(), u"[9.1] CARRO"_s);
    f.fTelas.Foto(u"custo_veiculo_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_custo_veiculo"_s);
    // 9.10 holds 9.1: its entry counts too (1000 to 1250,5 km, 300,00).
    QVERIFY(textos.contains(u"OLEO"_s));
    QVERIFY(!textos.contains(u"PNEU"_s));
    // Largest reading less smallest: 1250,5 - 1000. The latest entry by date, OLEO with 1100, lies
    // between the two and must not shorten the distance.
    QCOMPARE(relvf::Apos(textos, u"Total KM"_s), u"250,500"_s);
    QCOMPARE(relvf::Apos(textos, u"Total Custo"_s), u"R$ 300,00"_s);
    // Cost is 100 + 150 + 50 = 300, and 300 / 250,5 gives 1,1976 with four decimals.
    QCOMPARE(relvf::Apos(textos, u"Custo/KM"_s), u"R$ 1,1976"_s);
    QVERIFY(textos.contains(u"Custo por Veículo do período de 01/03/2026 00:00:00 a 31/03/2026 23:59:59 - [9.1] CARRO"_s));
  }

  // One entry: no kilometres, and a cost per km of 0.
  void umaEntrada()
  {
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptCustoVeiculo>(u"TrptCustoVeiculo"_s);
    // Nothing is picked from the list here, so the screen has to take the code 9.2 out of this
    // text.
    t->edtContas->setText(u"[9.2] CAMINHAO"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QCOMPARE(relvf::Apos(textos, u"Total KM"_s), u"0,000"_s);
    QCOMPARE(relvf::Apos(textos, u"Total Custo"_s), u"R$ 800,00"_s);
    // The reading of 500 is both smallest and largest, so the distance is 0 and 800 must not be
    // divided by it.
    QCOMPARE(relvf::Apos(textos, u"Custo/KM"_s), u"R$ 0,00"_s);
  }
};
VZ_TEST(TestCustoVeiculo)

#include "tst_CobrancaContaVeiculo.moc"
