/*
 * Exercises the header, totals, instalments and checks of a note against a real database. Movement
 * 500 is inserted and committed through a second connection, reopened in the shared datasets, and
 * handed to TTotaisNFe, TCabecalhoNFe or TValidacaoNFe, whose effects are read from the fields or
 * back through the second connection. The clock is fixed, so due dates, age limits and messages
 * can be compared literally. Company data, clock and working tables are reset before each test,
 * while people, natures and CFOPs are written once for the class. The last test needs no tables,
 * as it builds its datasets in memory.
 */
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "movements/MovimentacaoNFeCabecalho.h"
#include "movements/MovimentacaoNFeReferenciada.h"
#include "movements/MovimentacaoNFeTotais.h"
#include "movements/MovimentacaoNFeValidacao.h"
#include "movements/MovimentacaoNFeValores.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/nfe/ChaveNFe.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace movimentos;

namespace {

// The day the tests take as today. Due dates, date limits and the 70 days of emissaoAntigaPergunta
// are worked out from it, so changing it means recalculating them.
const QDate kHoje(2024, 5, 20);

// A key of model 55, series 001, number 1234 of the supplier 11.222.333/0001-81.
QString Chave()
{
  // The first 43 digits are fixed and the last is computed, so the key passes the check-digit
  // test. They begin with 35 for São Paulo and 2405 for May 2024, in line with the issue date used
  // in validarNota.
  const QString d = u"35240511222333000181550010000012341123456780"_s.left(43);
  return d + TValidaChaveNFe::DigitoVerificador(d);
}

} // namespace

// The NF-e movement's header, totals, instalments and checks over the shared datasets.
class TestNotaNFe : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  // Stands for another station. Its rows must be committed to reach the datasets, and it sees the
  // form's changes only after those are committed too.
  QSqlDatabase fOutra;

  TDataSet &Mov() { return *fTelas.DM().zqMovimentacao; }
  TDataSet &Itens() { return *fTelas.DM().zqItens; }
  // The connection the classes under test work on. It is distinct from fOutra, which lets
  // parcelasComConexaoPerdida end one session from the other.
  QSqlDatabase &Con() { return fTelas.DM().FDConnection(); }
  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    // Ends the transaction opened by the read, so that a later Ler is not held to an old snapshot.
    fOutra.rollback();
    return r;
  }
  // The commit runs only if the statement succeeded, and a failure of either makes the result
  // false.
  bool Sql(const QString &s) { return Executar(fOutra, s) && fOutra.commit(); }
  // The movement 500 positioned, with its items.
  void Abrir(const QString &modo, const QString &colunas = QString(), const QString &valores = QString())
  {
    ModoMovTela = modo;
    // The extra columns and values are spliced in after the last fixed one, so both strings have
    // to start with a comma and list their entries in the same order.
    QVERIFY(Sql(u"INSERT INTO movimentacao (idMovimentacao, modoMov, stMov, tpNota, especie, idNatOp%1) VALUES "
                "(500, '%2', 'M', 'NFe', 'NFE', 901%3)"_s.arg(colunas, modo, valores)));
    Mov().Close();
    Mov().Open();
    QVERIFY(Mov().Locate(u"idMovimentacao"_s, 500));
  }
  void Item(int id, const QString &colunas, const QString &valores)
  {
    // Item n is stored as 9000 + n, with product 1, quantity 1 and price 1 unless the caller adds
    // columns, which again start with a comma. Itens() does not show it until it is refreshed.
    QVERIFY(Sql(u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn%1) VALUES "
                "(%2, 500, %3, 1, 1, 1%4)"_s.arg(colunas).arg(9000 + id).arg(id).arg(valores)));
  }

  // The entry 500 of 100,00 by supplier 10 with its account 1 of 100,00, settled or open, and a
  // request for that many instalments.
  TPedidoParcelas NotaComConta(bool baixada, int parcelas)
  {
    Abrir(u"E"_s, u", idPessoa, numNF, modFrete, totalBruto"_s, u", 10, 77, 9, 100"_s);
    // QVERIFY leaves through a plain return, which a function returning a value does not allow.
    // The lambda gives it a void function to return from.
    [&] {
      QVERIFY(Sql(u"INSERT INTO contas (idConta, codTipoPg, codContasCaixa, tpOrigem, idOrigem, tipo, valor, dtBaixa, "
                  "valBaixa, historico, status) VALUES (1, '01', '2.01', 'MOV', 500, 'D', 100, %1, 'NFe: 77', %2)"_s
                      .arg(baixada ? u"'2024-05-01', 100"_s : u"NULL, NULL"_s, baixada ? u"'P'"_s : u"'A'"_s)));
    }();
    TPedidoParcelas p;
    p.Parcelas = parcelas;
    p.CodTipoPg = u"01"_s;
    p.IdCaixa = 1;
    p.CodContaCaixa = u"2.01"_s;
    return p;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
    // Some of these tables may already hold the same keys, hence INSERT IGNORE, REPLACE and ON
    // DUPLICATE KEY. Nature 901 has one CFOP for inside the state (1102) and one for outside
    // (2102), and person 10 has due day 10, which the instalments of an exit follow.
    for (const QString &s : {
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (101, 'Mercadorias', 'P')"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, pImpCompra) VALUES "
             "(1, 101, 'Arroz', 'UN', 'T', 3)"_s,
             u"INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo, obs) VALUES (901, 'COMPRA', 'E', 'Pedido @dataAtual'), "
             "(902, 'VENDA', 'S', '')"_s,
             u"REPLACE INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('1102', 'Compra', 901, 0), "
             "('2102', 'Compra fora', 901, 0), ('5102', 'Venda', 902, 0)"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1) "
             "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) VALUES "
             "('2.01', 'Compras', 'L', 'D', 0)"_s,
             u"INSERT INTO pessoas (idPessoa, tpFornecedor, tpCliente, tpTransportador, razaoSocial, cpfCnpj, diaVencimento) "
             "VALUES (10, 'S', 'S', 'N', 'Fornecedor', '11222333000181', 10), (11, 'N', 'N', 'S', 'Transportes', '', 0)"_s,
         })
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
    // Stands in for the cash register check and accepts whatever number it gets, so the instalment
    // tests don't depend on an open register. cleanupTestCase removes it again.
    VerificarCaixaNFe = [](int) { return true; };
  }
  void cleanupTestCase()
  {
    VerificarCaixaNFe = nullptr;
    // The fixed clock is global, so leaving it set would carry this date into whatever runs next
    // in the same process.
    vz::ClearFixedNow();
    Empresa() = TEmpresa();
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    vz::SetFixedNow(QDateTime(kHoje, QTime(10, 30)));
    // Starts from an empty company before setting the fields needed, so that a change such as the
    // CRT 1 of textoComplementarSimples does not last.
    Empresa() = TEmpresa();
    Empresa().UF = u"SP"_s;
    Empresa().CRT = 3;
    Empresa().CEP = u"01001000"_s;
    DialogosRoteiro::Instalar();
    // Pending edits are dropped before the rows beneath them are deleted.
    Itens().Cancel();
    Mov().Cancel();
    for (const QString &t : {u"contas"_s, u"notas_referenciadas"_s, u"itens"_s, u"movimentacao"_s, u"aidfs"_s})
      QVERIFY(Executar(fOutra, u"DELETE FROM "_s + t));
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo IN ('NFE', 'INFOGERAL')"_s));
    QVERIFY(fOutra.commit());
  }
  void cleanup()
  {
    Itens().Cancel();
    Mov().Cancel();
    DialogosRoteiro::Desinstalar();
  }

  // Item 1 is worth 600 - 100 + 50 + 30 = 580 and item 2 adds 400, which makes 980. When the note
  // adds the ICMS ST, its 20 brings the total to 1000.
  void totais_data()
  {
    QTest::addColumn<QString>("soma");
    QTest::addColumn<QString>("total");
    QTest::newRow("sem ICMS ST") << u"N"_s << u"980.00"_s;
    QTest::newRow("com ICMS ST") << u"S"_s << u"1000.00"_s;
  }
  void totais()
  {
    QFETCH(QString, soma);
    QFETCH(QString, total);
    Abrir(u"E"_s, u", somaICMSST"_s, u", '%1'"_s.arg(soma));
    Item(1, u", subTotal, valDesconto, valFrete, vIPI, vICMSST, cstICMS, bcICMS, vICMS"_s,
         u", 600, 100, 50, 30, 20, '000', 600, 60"_s);
    // Item 2 counts in the gross total, 600 + 400, even though it is marked as cancelled. Its CST
    // 101 is there for the ICMS sums checked below.
    Item(2, u", subTotal, cstICMS, bcICMS, vICMS, cancelado"_s, u", 400, '101', 400, 40, 'S'"_s);
    TTotaisNFe t(Mov(), Con());
    t.AtualizarTotais();
    QCOMPARE(Mov().FieldByName(u"totalLiquido"_s).AsCurrency().ToFixed(2), total);
    QCOMPARE(Mov().FieldByName(u"totalBruto"_s).AsCurrency().ToFixed(2), u"1000.00"_s);
    // CST 101 adds its base, not its value.
    QCOMPARE(Mov().FieldByName(u"bcICMS"_s).AsCurrency().ToFixed(2), u"1000.00"_s);
    // 60 comes from item 1 alone, while the base above took in both items, 600 + 400.
    QCOMPARE(Mov().FieldByName(u"valICMS"_s).AsCurrency().ToFixed(2), u"60.00"_s);
  }

  // On an exit the volumes follow the quantity, 4, and the gross weight is 4 x 2.5 = 10.
  void volumesDaSaida()
  {
    Abrir(u"S"_s, u", especieVolumes"_s, u", 'CAIXA'"_s);
    QVERIFY(Sql(u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, pesoBruto, "
                "pesoLiquido) VALUES (9001, 500, 1, 1, 4, 1, 2.5, 2)"_s));
    TTotaisNFe t(Mov(), Con());
    t.AtualizarTotais();
    QCOMPARE(Mov().FieldByName(u"qtdeVolumes"_s).AsInteger(), 4);
    QCOMPARE(Mov().FieldByName(u"pesoB"_s).AsCurrency(), Currency::FromInt(10));
  }

  // Accounts of the note: amounts, due dates, freight, refusals.
  void parcelas_data()
  {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<int>("frete");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("contas");
    QTest::addColumn<QString>("mensagem");
    // The down payment counts as a share: 1000 / 4 = 250. It is number 0 and due today, and the
    // others fall on the same day of the following months.
    QTest::newRow("entrada e 3 parcelas") << u"E"_s << 3 << true << 30 << 9 << u"1000"_s
                                          << u"0:250:2024-05-20|1:250:2024-06-20|2:250:2024-07-20|3:250:2024-08-20"_s
                                          << QString();
    // 100 / 3 is cut to 33.33, and the last instalment takes the missing cent, 33.34, so that the
    // sum is exactly 100.
    QTest::newRow("resto na última") << u"E"_s << 3 << false << 30 << 9 << u"100"_s
                                     << u"1:33.33:2024-06-20|2:33.33:2024-07-20|3:33.34:2024-08-20"_s << QString();
    // Thirty days count as a calendar month and the rest as days. 45 is one month and 15 days, 20
    // June and then 5 July, where 45 plain days would give 4 July. The second instalment is at 90,
    // three months, on 20 August.
    QTest::newRow("intervalo 45") << u"E"_s << 2 << false << 45 << 9 << u"100"_s
                                  << u"1:50:2024-07-05|2:50:2024-08-20"_s << QString();
    // The person's due day, 10, replaces the day of the month on an exit, so 20 June becomes 10
    // June. The entries above belong to the same person and ignore it.
    QTest::newRow("dia de vencimento do cliente") << u"S"_s << 2 << false << 30 << 9 << u"100"_s
                                                  << u"1:50:2024-06-10|2:50:2024-07-10"_s << QString();
    // With no instalments the freight can still make an account: mode 1 gives one of 80, due
    // today. In the next row mode 0 gives none, so there is nothing to generate and the request is
    // refused.
    QTest::newRow("só o frete FOB") << u"E"_s << 0 << false << 30 << 1 << u"100"_s << u"0:80:2024-05-20"_s << QString();
    QTest::newRow("frete CIF sem parcelas") << u"E"_s << 0 << false << 30 << 0 << u"100"_s << QString()
                                            << u"Deve existir pelo menos a entrada, uma parcela ou frete FOB."_s;
  }
  void parcelas()
  {
    QFETCH(QString, modo);
    QFETCH(int, parcelas);
    QFETCH(bool, entrada);
    QFETCH(int, intervalo);
    QFETCH(int, frete);
    QFETCH(QString, total);
    QFETCH(QString, contas);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    // The freight value and the carrier are present in each case, so it is modFrete that decides
    // whether a freight account appears.
    Abrir(modo, u", idPessoa, numNF, modFrete, valFrete, IdTransportador, totalBruto"_s,
          u", 10, 77, %1, 80, 11, %2"_s.arg(frete).arg(total));
    TTotaisNFe t(Mov(), Con());
    TPedidoParcelas p;
    p.Parcelas = parcelas;
    p.Entrada = entrada;
    p.Intervalo = intervalo;
    p.CodTipoPg = u"01"_s;
    p.IdCaixa = 1;
    p.CodContaCaixa = u"2.01"_s;
    // The second argument is called by GerarParcelas itself, and returning true lets it go on.
    // Success is expected exactly in the rows that have no message.
    QCOMPARE(t.GerarParcelas(p, [] { return true; }), mensagem.isEmpty());
    // Ordered by instalment and then by id, so that accounts sharing a number would still be
    // listed in a fixed order.
    QCOMPARE(Ler(u"SELECT parcela, valor, dtVencimento FROM contas WHERE idOrigem = 500 ORDER BY parcela, idConta"_s),
             contas);
    if (!mensagem.isEmpty())
      QCOMPARE(op->Ultima().texto, mensagem);
  }

  // A settled account blocks a new generation, and nothing is deleted.
  void contaBaixadaBloqueia()
  {
    DialogosRoteiro::Guarda op;
    const TPedidoParcelas p = NotaComConta(true, 1);
    TTotaisNFe t(Mov(), Con());
    QVERIFY(!t.GerarParcelas(p, [] { return true; }));
    QCOMPARE(op->Ultima().texto, u"Existem contas baixadas para esta nota; estorne-as antes de gerar novas parcelas."_s);
    // The old account must still be there with its 100. Deleting it before finding out that it is
    // settled would lose a payment already made.
    QCOMPARE(Ler(u"SELECT idConta, valor FROM contas"_s), u"1:100"_s);
  }

  // The session ends as the generation starts: the accounts already there stay, none is added, and
  // the next run on the new session replaces them once.
  void parcelasComConexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    const TPedidoParcelas p = NotaComConta(false, 2);
    TTotaisNFe t(Mov(), Con());
    // Passed as the callback, this cuts the form's session from the other connection while
    // GerarParcelas is already running, which a loss before the call would not test.
    const auto matar = [this] {
      return Executar(fOutra, u"KILL "_s + QString::number(IdSessaoServidor(Con())));
    };
    op->Responder(IDRETRY); // the reconnect question
    // The loss comes out as an exception and not as false, so the caller can tell it from a
    // refusal.
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, t.GerarParcelas(p, matar));
    QCOMPARE(Ler(u"SELECT idConta, valor FROM contas"_s), u"1:100"_s);
    // Clears the first run's script, so that the answer that follows belongs to the second run.
    op->Limpar();
    op->Responder(IDYES);
    QVERIFY(t.GerarParcelas(p, [] { return true; }));
    // 100 / 2 = 50 each, and the old account of 100 is gone. Had the first run left anything
    // behind, more than two rows would appear.
    QCOMPARE(Ler(u"SELECT parcela, valor FROM contas ORDER BY parcela"_s), u"1:50|2:50"_s);
  }

  // Works on a row that is only appended, without Abrir, because the defaults are meant for a
  // movement not saved yet.
  void novoCabecalho()
  {
    ModoMovTela = u"E"_s;
    QVERIFY(Sql(u"INSERT INTO aidfs (idAidf, especie, serie, aidf, numInicial, numFinal) VALUES (7, 'NFe', '1', 'A1', 1, 9)"_s));
    Mov().Close();
    Mov().Open();
    Mov().Append();
    TCabecalhoNFe c(Mov(), Itens(), Con());
    c.NovoCabecalho();
    QVERIFY(c.AidfPadrao(false));
    QCOMPARE(Mov().FieldByName(u"dtEmissao"_s).AsDateTime().date(), kHoje);
    // The clock stands at 10:30 and the default movement time is one hour later.
    QCOMPARE(Mov().FieldByName(u"hrMovimentacao"_s).Value().toTime(), QTime(11, 30));
    QCOMPARE(Mov().FieldByName(u"tpNota"_s).AsString(), u"NFe"_s);
    QCOMPARE(Mov().FieldByName(u"somaICMSST"_s).AsString(), u"S"_s);
    QCOMPARE(Mov().FieldByName(u"idAidf"_s).AsInteger(), 7);
    // Choosing AIDF 7 does not bring its series along, although that record has series 1.
    QVERIFY(Mov().FieldByName(u"serie"_s).IsNull());
    // No default nature is configured, as init removes the settings, and the answer is then the
    // text 0. With no items the next item number is also 0.
    QCOMPARE(c.NaturezaPadrao(), u"0"_s);
    QCOMPARE(c.ProximoItemTela(), 0);
  }

  // Both an exit and the status E are required. The second and third rows each lack one of them
  // and give false.
  void emitida_data()
  {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("st");
    QTest::addColumn<QString>("especie");
    QTest::addColumn<bool>("emitida");
    QTest::newRow("NFC-e de saída normal") << u"S"_s << u"E"_s << u"NFCe"_s << true;
    QTest::newRow("saída montando") << u"S"_s << u"M"_s << u"NFE"_s << false;
    QTest::newRow("entrada normal") << u"E"_s << u"E"_s << u"NFE"_s << false;
  }
  void emitida()
  {
    QFETCH(QString, modo);
    QFETCH(QString, st);
    QFETCH(QString, especie);
    QFETCH(bool, emitida);
    Abrir(modo);
    // The status and kind are changed in the dataset and not posted, so Emitida has to answer from
    // the current row and not from the table.
    Mov().Edit();
    Mov().FieldByName(u"stMov"_s).SetAsString(st);
    Mov().FieldByName(u"especie"_s).SetAsString(especie);
    QCOMPARE(TCabecalhoNFe(Mov(), Itens(), Con()).Emitida(), emitida);
  }

  // The nature's CFOP by the person's state, for every item.
  void naturezaPorEstado_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("cfop");
    QTest::newRow("mesmo estado") << u"SP"_s << u"1102"_s;
    QTest::newRow("outro estado") << u"RJ"_s << u"2102"_s;
    QTest::newRow("exterior") << u"EX"_s << QString();
  }
  // The company is in SP, so that state takes 1102 and RJ takes 2102. For EX the nature has no
  // CFOP and the items are left without one.
  void naturezaPorEstado()
  {
    QFETCH(QString, uf);
    QFETCH(QString, cfop);
    Abrir(u"E"_s, u", uf, modFrete"_s, u", '%1', 9"_s.arg(uf));
    Item(1, QString(), QString());
    Item(2, QString(), QString());
    // The items were inserted through the other connection, so the dataset has to be refreshed to
    // include them.
    Itens().Refresh();
    TCabecalhoNFe c(Mov(), Itens(), Con());
    QVERIFY(c.NaturezaMudou(u"901"_s));
    // Read through the other connection, which proves that the CFOP was saved for both items and
    // not just changed on screen.
    QCOMPARE(Ler(u"SELECT COALESCE(codCfop, '-') FROM itens ORDER BY idItem"_s),
             (cfop.isEmpty() ? u"-|-"_s : cfop + u'|' + cfop));
    // Items 1 and 2 exist, so the next one is 3.
    QCOMPARE(c.ProximoItemTela(), 3);
    // The import tab needs an entry with a person abroad and the export tab an exit with one. The
    // mode comes from the argument, so both are asked of the same entry movement.
    QCOMPARE(c.AbaImportacao(u"E"_s), uf == u"EX");
    QCOMPARE(c.AbaExportacao(u"S"_s), uf == u"EX");
    QCOMPARE(c.AbaExportacao(u"E"_s), false);
  }

  // With regime 1 the legal sentences come first and the nature's own note follows, its @dataAtual
  // replaced by the fixed date. The line breaks are part of the comparison: \r\n after the first
  // sentence but a lone \r before the note.
  void textoComplementarSimples()
  {
    Empresa().CRT = 1;
    Abrir(u"E"_s);
    TCabecalhoNFe c(Mov(), Itens(), Con());
    c.NaturezaSaiu(u"901"_s);
    QCOMPARE(Mov().FieldByName(u"infCpl"_s).AsString(),
             u"EMPRESA OPTANTE PELO SIMPLES NACIONAL.\r\nDOCUMENTO FISCAL NÃO GERA DIREITO A CRÉDITO FISCAL DE ICMS.\r"
             "Pedido 20/05/2024"_s);
  }

  // The key alone fills in the supplier's CNPJ, the series and the number. The series keeps its
  // zeros, 001, while the number becomes the integer 1234.
  void chaveDoFornecedor()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(Sql(u"INSERT INTO aidfs (idAidf, especie, serie, aidf) VALUES (8, 'NFe', '1', 'nfe')"_s));
    Abrir(u"E"_s, u", chaveNFe"_s, u", '%1'"_s.arg(Chave()));
    TCabecalhoNFe c(Mov(), Itens(), Con());
    // Starts false so that the true checked below can only have come from ChaveSaiu.
    bool pedir = false;
    QVERIFY2(c.ChaveSaiu(false, pedir), qPrintable(op->Ultima().texto));
    QVERIFY(pedir);
    QCOMPARE(Mov().FieldByName(u"cpfCnpj"_s).AsString(), u"11222333000181"_s);
    QCOMPARE(Mov().FieldByName(u"serie"_s).AsString(), u"001"_s);
    QCOMPARE(Mov().FieldByName(u"numNF"_s).AsInteger(), 1234);
    // The record holds nfe in small letters and the movement receives it in capitals.
    QCOMPARE(Mov().FieldByName(u"aidf"_s).AsString(), u"NFE"_s);
  }

  // The header checks of a supplier's NF-e entry, one failure per row.
  void validarNota_data()
  {
    QTest::addColumn<QVariantMap>("mudancas");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("tudo certo: série 1 confere com 001") << QVariantMap() << QString();
    QTest::newRow("chave curta") << QVariantMap{{u"chaveNFe"_s, u"123"_s}}
                                 << u"A chave da NFe deve possuir exatamente 44 caracteres.."_s;
    QTest::newRow("série diverge") << QVariantMap{{u"serie"_s, u"2"_s}} << u"A série não confere com a Chave da NFe"_s;
    // The limit is 1 January of the year before today's, so this date misses it by one day.
    QTest::newRow("emissão no ano retrasado") << QVariantMap{{u"dtEmissao"_s, QDate(2022, 12, 31)}}
                                              << u"A data de emissão não pode ser inferior a 01/01/2023"_s;
    // An entry may not be dated even one day ahead. Exits have seven days of tolerance, as
    // emissaoAntigaPergunta shows.
    QTest::newRow("entrada no futuro") << QVariantMap{{u"dtMovimentacao"_s, kHoje.addDays(1)}}
                                       << u"A Dt. Entrada não pode ser superior a data atual."_s;
    QTest::newRow("número com letras") << QVariantMap{{u"numero"_s, u"12A"_s}}
                                       << u"O campo número NÃO deve conter letras."_s;
    QTest::newRow("IE inválida") << QVariantMap{{u"rgIe"_s, u"ABC"_s}} << u"IE do Remetente/Destinatario Inválida."_s;
    QTest::newRow("sem CEP") << QVariantMap{{u"cep"_s, QString()}} << u"Informe o CEP Remetente/Destinatario."_s;
    // Abroad: no registration, address or postal code is asked.
    QTest::newRow("fornecedor estrangeiro") << QVariantMap{{u"codcidade"_s, u"9999999"_s}, {u"rgIe"_s, u"ABC"_s},
                                                           {u"cep"_s, QString()}, {u"bairro"_s, QString()},
                                                           {u"logradouro"_s, QString()}, {u"numero"_s, u"S/N"_s},
                                                           {u"emial"_s, u"sem arroba"_s}}
                                            << QString();
  }
  void validarNota()
  {
    QFETCH(QVariantMap, mudancas);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    // The stored note passes each check, so a row's single change is what causes its message. A
    // new required field has to be filled in here, or the other rows would stop at it.
    Abrir(u"E"_s,
          u", idAidf, aidf, serie, numNF, docProprio, finNFe, modFrete, chaveNFe, idPessoa, cpfCnpj, codcidade, uf, cep, "
          "bairro, logradouro, numero, dtEmissao, dtMovimentacao"_s,
          u", 8, 'NFE', '1', 1234, 'N', 1, 9, '%1', 10, '11222333000181', '3550308', 'SP', '01001000', 'Centro', 'Rua', "
          "'10', '2024-05-20', '2024-05-20'"_s.arg(Chave()));
    Mov().Edit();
    for (auto m = mudancas.cbegin(); m != mudancas.cend(); ++m)
      if (m.value().isNull())
        Mov().FieldByName(m.key()).Clear();
      else
        Mov().FieldByName(m.key()).SetValue(m.value());
    TValidacaoNFe v(Mov(), Itens(), Con());
    TEscolhasNota e;
    e.IdNatOp = u"901"_s;
    e.NatOp = u"COMPRA"_s;
    e.DocProprio = u"N"_s;
    e.FinNFe = u"1"_s;
    e.StMov = u"M"_s;
    e.ModFrete = u"9"_s;
    QCOMPARE(v.ValidarNota(e).Mensagem, mensagem);
    // An empty default nature of entries takes the chosen one, saved with the header.
    QCOMPARE(Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave = 'NATOPENT'"_s), u"901"_s);
  }

  // The movement's own row carries the key and must not count as a repetition. Movement 501 with
  // the same key does.
  void chaveRepetida()
  {
    Abrir(u"E"_s, u", chaveNFe"_s, u", '%1'"_s.arg(Chave()));
    TValidacaoNFe v(Mov(), Itens(), Con());
    QVERIFY(!v.ChaveNFeRepetida());
    QVERIFY(Sql(u"INSERT INTO movimentacao (idMovimentacao, modoMov, chaveNFe) VALUES (501, 'E', '%1')"_s.arg(Chave())));
    QVERIFY(v.ChaveNFeRepetida());
  }

  // From 11 March to 20 May there are 70 days. An old issue date is asked about and not refused
  // outright, and the IDNO answer is what stops the note here.
  void emissaoAntigaPergunta()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO);
    Abrir(u"S"_s, u", idAidf, docProprio, finNFe, modFrete, dtEmissao, dtMovimentacao"_s,
          u", 8, 'S', 1, 9, '2024-03-11', '2024-05-27'"_s);
    Mov().Edit();
    Mov().FieldByName(u"especie"_s).SetAsString(u"NFVC"_s);
    TValidacaoNFe v(Mov(), Itens(), Con());
    TEscolhasNota e;
    e.IdNatOp = u"902"_s;
    e.NatOp = u"VENDA"_s;
    e.DocProprio = u"S"_s;
    e.FinNFe = u"1"_s;
    e.StMov = u"M"_s;
    e.ModFrete = u"9"_s;
    e.RotuloData = u"Dt. Saída"_s;
    // The result carries just the closing question, while the dialog shows the whole text with the
    // number of days.
    QCOMPARE(v.ValidarNota(e).Mensagem, u"Deseja continuar?"_s);
    QCOMPARE(op->Ultima().texto, u"A data de emissão é 70 Dia(s) inferior a data atual.Deseja continuar?"_s);
    // Seven days ahead pass on exits, eight do not.
    Mov().FieldByName(u"dtEmissao"_s).SetValue(kHoje);
    QVERIFY(v.ValidarNota(e).Ok());
    // 28 May is one day past the limit of 27 May, the date that was accepted just before. The
    // label in the message comes from RotuloData.
    Mov().FieldByName(u"dtMovimentacao"_s).SetValue(kHoje.addDays(8));
    QCOMPARE(v.ValidarNota(e).Mensagem, u"A Dt. Saída não pode ser superior a 27/05/2024"_s);
  }

  // CFOP 5102 is for sales inside the state, so a buyer in RJ makes it invalid. Tank numbers are
  // tested at the edges: 1000 passes, 0 and 1001 do not.
  void itensNaSaida_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("tanque");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("5102 para outro estado") << u"RJ"_s << u"P"_s << 0 << u"CFOP inválido para operação fora do estado."_s;
    QTest::newRow("tanque 1000") << u"SP"_s << u"C"_s << 1000 << QString();
    QTest::newRow("tanque 0") << u"SP"_s << u"C"_s << 0 << u"Selecione o Tanque do item 1"_s;
    QTest::newRow("tanque 1001") << u"SP"_s << u"C"_s << 1001 << u"Selecione o Tanque do item 1"_s;
  }
  void itensNaSaida()
  {
    QFETCH(QString, uf);
    QFETCH(QString, tipo);
    QFETCH(int, tanque);
    QFETCH(QString, mensagem);
    Abrir(u"S"_s, u", uf"_s, u", '%1'"_s.arg(uf));
    Item(1, u", codCfop, tipo, idTanque"_s, u", '5102', '%1', %2"_s.arg(tipo).arg(tanque));
    Itens().Refresh();
    TValidacaoNFe v(Mov(), Itens(), Con());
    QCOMPARE(v.ValidarItens().Mensagem, mensagem);
  }

  // Product prices change here because the nature allows it, the setting asks for it and the
  // movement has status E.
  void precosDaEntrada()
  {
    Abrir(u"E"_s);
    QVERIFY(Sql(u"UPDATE nat_op SET alteraProduto = 'S' WHERE idNatOp = 901"_s));
    QVERIFY(Sql(u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'RECALCPRECOVENDA', 'True')"_s));
    Item(1, u", subTotal, valDesconto"_s, u", 200, 7.5"_s);
    // Abrir had loaded the movement before its nature was changed, so it is read again. Edit comes
    // afterwards because closing the dataset would drop the pending status.
    Mov().Close();
    Mov().Open();
    QVERIFY(Mov().Locate(u"idMovimentacao"_s, 500));
    Mov().Edit();
    Mov().FieldByName(u"stMov"_s).SetAsString(u"E"_s);
    Itens().Refresh();
    TValidacaoNFe v(Mov(), Itens(), Con());
    // The update runs inside the caller's transaction, and the commit has to come before Ler,
    // which reads through the other connection.
    TTransacao t(Con());
    v.AtualizarPrecos();
    t.commit();
    // 7.50 of 200.00 is 0.0375, 0.04 at two places: 4 %.
    QCOMPARE(Ler(u"SELECT pDescontoComp, valCompra FROM produtos WHERE idProduto = 1"_s), u"4:1"_s);
  }

  // An electronic reference is identified by its key alone, so choosing that type must empty the
  // paper note's fields and keep refNFe.
  void referenciaDeNfParaNfe()
  {
    TDataSet ref;
    for (const char *c : {"idMovimentacao", "refNFe", "cUF", "dtEmissao", "CNPJ", "modelo", "serie", "nNF", "nECF", "nCOO"})
      ref.AddField(QString::fromLatin1(c), QMetaType::QString);
    ref.AddField(u"tipo"_s, QMetaType::Int);
    ref.CreateDataSet();
    ref.Append();
    // Filled first, so that a null found afterwards shows that the field was cleared. cUF is left
    // empty, and the 35 passed below must not be written into it for this type.
    for (const char *c : {"refNFe", "dtEmissao", "CNPJ", "modelo", "serie", "nNF"})
      ref.FieldByName(QString::fromLatin1(c)).SetAsString(u"1"_s);
    ref.FieldByName(u"idMovimentacao"_s).SetAsString(u"9"_s);
    TDataSet mov;
    mov.AddField(u"idMovimentacao"_s, QMetaType::QString);
    mov.CreateDataSet();
    PrepararReferencia(ref, mov, TipoDaReferencia(u"[1] NF-e"_s), u"35"_s);
    QCOMPARE(ref.FieldByName(u"refNFe"_s).AsString(), u"1"_s);
    for (const char *c : {"cUF", "dtEmissao", "CNPJ", "modelo", "serie", "nNF"})
      QVERIFY2(ref.FieldByName(QString::fromLatin1(c)).IsNull(), c);
    // The type is taken from the item's text in the list, here [4] NFC-e, and decides the label
    // shown beside the key.
    QCOMPARE(RotuloChave(TipoDaReferencia(u"[4] NFC-e"_s)), u"NFC-e"_s);
  }
};

// The .moc include after this line has to stay in this file, because the Q_OBJECT class is
// declared here and not in a header.
VZ_TEST(TestNotaNFe)

#include "tst_MovimentacaoNFeNota.moc"
