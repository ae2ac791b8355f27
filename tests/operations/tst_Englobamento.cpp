// Grouping issued coupons into one NF-e being assembled: one line per product and price, the
// references and texts, the fields the tax codes leave off, the layout's limits, and a coupon that
// another station grouped meanwhile.
#include "ApoioOperacoes.h"
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "operations/Englobamento.h"
#include "operations/screens/UfrmEnglobamento.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/RegistroTelas.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The clock init() fixes and the moment Pedido() puts in each order. Its date is also the end of
// the period Pedido() asks for, so changing it shifts the dates expected in the note's texts.
const QDateTime kAgoraEnglobamento(QDate(2026, 3, 10), QTime(10, 0));

} // namespace

// Test rows are written through the second connection, f.fOutra, while the grouping mostly runs on
// the screens' own connection, so nothing set up here counts until it is committed. Each test
// starts from the state init() restores, inserts coupons and items, groups them through Gerar() or
// the screen, and compares the rows left in the database.
class TestEnglobamento : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;

  // Commits only when the statement worked; without the commit the other connection would not see
  // the row.
  bool Sql(const QString &s) { return Executar(f.fOutra, s) && f.fOutra.commit(); }
  // An issued exit coupon without customer, of 1 March.
  bool Cupom(qint64 id, const QString &tipo, int numero)
  {
    // The day comes from the id, id % 9 + 1, which stays a single digit: coupon 11 is of 3 March,
    // 12 of the 4th, 13 of the 5th. The 25 fixed digits and the id padded to 19 make a 44-digit
    // key, unique per coupon. The key carries the same digits whatever the type.
    return Sql(u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, englobamento, dtMovimentacao, numNF, "
               "chaveNFe, numFabricacao) VALUES (%1, '%2', 'E', 'S', 'N', '2026-03-0%4', %3, "
               "'3526031122233300018165001%5', 'BE0910')"_s.arg(id)
                   .arg(tipo)
                   .arg(numero)
                   .arg(id % 9 + 1)
                   .arg(id, 19, 10, QLatin1Char('0')));
  }
  bool Item(qint64 mov, int item, int produto, const QString &qtde, const QString &valUn, const QString &devolvida = u"0"_s,
            const QString &acrescimo = u"0"_s)
  {
    // Quantities and prices go into the SQL as text, so they need a decimal point. The server
    // computes subTotal as qtde times valUn, leaving out the returned quantity and the surcharge.
    return Sql(u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, qtdeDevolvida, valUn, valAcrecimo, subTotal, "
               "cancelado, tipo) VALUES (%1, %2, %3, %4, %5, %6, %7, %4 * %6, 'N', 'P')"_s.arg(mov)
                   .arg(item)
                   .arg(produto)
                   .arg(qtde, devolvida, valUn, acrescimo));
  }
  englobamento::TPedido Pedido(const QList<qint64> &cupons)
  {
    // Nature 901 is the one init() ties to the CFOPs. The period asked for, 10 February to 10
    // March, is wider than the coupons' own dates, so a text using one cannot pass for the other.
    englobamento::TPedido p;
    p.cupons = cupons;
    p.idNatOp = 901;
    p.inicio = QDate(2026, 2, 10);
    p.fim = QDate(2026, 3, 10);
    p.agora = kAgoraEnglobamento;
    return p;
  }
  QString Gerar(QSqlDatabase &c, const QList<qint64> &cupons, qint64 *id = nullptr)
  {
    // Returns an empty string on success and the error text on failure. An exception leaves the
    // block before commit(), and the transaction object is destroyed before the message is read.
    // The id is handed out only after the commit, so a caller never gets the number of a note that
    // was not kept.
    try {
      TTransacao t(c);
      const qint64 n = englobamento::GerarNota(c, Pedido(cupons));
      t.commit();
      if (id)
        *id = n;
      return QString();
    } catch (const std::exception &e) {
      return QString::fromUtf8(e.what());
    }
  }
  // Counts the notes written, as text. The test coupons are CFe, NFCe or CF, so they do not add to
  // it.
  QString Nada() { return f.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE tpNota = 'NFe'"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    vz::SetFixedNow(kAgoraEnglobamento);
    QVERIFY(f.Preparar());
    // The company data is global to the process; resetting it keeps values set by another test out
    // of the computed taxes.
    Empresa() = TEmpresa();
    // Product 200 keeps nonzero rates under codes 40 and 07, so the zeros expected in
    // camposDoCst() must come from the tax codes and not from an empty registration.
    for (const QString &s : {u"DELETE FROM notas_referenciadas"_s,
                             u"REPLACE INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('5405', 'Venda ST', 901, 0), "
                             "('5102', 'Venda de mercadoria', 901, 0)"_s,
                             u"UPDATE produtos SET cstICMS = '00', pICMS = 18, pRedICMS = 0, cstPIS = '01', pPIS = 1.65, "
                             "cstCOFINS = '01', pCOFINS = 7.6 WHERE idProduto = 123"_s,
                             u"UPDATE produtos SET cstICMS = '40', pICMS = 18, pRedICMS = 10, cstPIS = '07', pPIS = 1.65, "
                             "cstCOFINS = '07', pCOFINS = 7.6 WHERE idProduto = 200"_s})
      QVERIFY2(Executar(f.fOutra, s), qPrintable(s));
    QVERIFY(f.fOutra.commit());
  }
  void cleanup()
  {
    f.Limpar();
    vz::ClearFixedNow();
  }

  // Tokens mark whole ids.
  void selecao_data()
  {
    QTest::addColumn<QString>("passos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("marca12");
    QTest::newRow("12 e 15") << "+12 +15" << " 12, 15," << true;
    QTest::newRow("112 não é 12") << "+112" << " 112," << false;
    QTest::newRow("incluir duas vezes") << "+12 +12" << " 12," << true;
    QTest::newRow("incluir e remover") << "+12 +112 -12" << " 112," << false;
  }
  void selecao()
  {
    QFETCH(QString, passos);
    QFETCH(QString, texto);
    QFETCH(bool, marca12);
    QString s;
    // Each id is kept as a space, the number and a comma, which is why 12 is not found inside "
    // 112,". The last row goes from " 12," to " 12, 112," and ends as " 112,".
    for (const QString &p : passos.split(u' '))
      s = p.startsWith(u'+') ? englobamento::Incluir(s, p.mid(1).toLongLong()) : englobamento::Remover(s, p.mid(1).toLongLong());
    QCOMPARE(s, texto);
    QCOMPARE(englobamento::Selecionado(s, 12), marca12);
  }

  // Lines per product and price, the return taken off, and the sentence about several prices.
  void linhas_data()
  {
    QTest::addColumn<QString>("segundoPreco");
    QTest::addColumn<QString>("devolvida");
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<bool>("frase");
    // Expected lines read item:product:quantity:price. Two at 5.00 and one at 5.50 stay apart; at
    // the same price they add up to 3. When the one at 5.50 is fully returned, 1 - 1 leaves no
    // line, and with a single price left the sentence goes too.
    QTest::newRow("dois preços") << "5.50" << "0" << "1:123:2:5|2:123:1:5.5" << true;
    QTest::newRow("mesmo preço") << "5.00" << "0" << "1:123:3:5" << false;
    QTest::newRow("devolvido por inteiro") << "5.50" << "1" << "1:123:2:5" << false;
  }
  void linhas()
  {
    QFETCH(QString, segundoPreco);
    QFETCH(QString, devolvida);
    QFETCH(QString, linhas);
    QFETCH(bool, frase);
    QVERIFY(Cupom(11, u"CFe"_s, 501) && Cupom(12, u"NFCe"_s, 77));
    QVERIFY(Item(11, 1, 123, u"2"_s, u"5.00"_s));
    QVERIFY(Item(12, 1, 123, u"1"_s, segundoPreco, devolvida));
    qint64 id = 0;
    QCOMPARE(Gerar(f.fTelas.DM().FDConnection(), {11, 12}, &id), QString());
    QCOMPARE(f.Ler(u"SELECT idItem, idProduto, qtde, valUn FROM itens WHERE idMovimentacao = %1 "
                   "ORDER BY idItem"_s.arg(id)),
             linhas);
    const QString fisco = f.Ler(u"SELECT infAdFisco FROM movimentacao WHERE idMovimentacao = %1"_s.arg(id));
    // This period runs from the first to the last coupon date, 3 and 4 March for ids 11 and 12,
    // while the sentence about prices below quotes the period of the order.
    QVERIFY2(fisco.startsWith(u"NFe referente ao período de 03/03/2026 a 04/03/2026:\r com os CFes: 501\r com os NFCes: 77"_s),
             qPrintable(fisco));
    QCOMPARE(fisco.contains(u" O PRODUTO COCA-COLA 2L DE CÓDIGO 123, APRESENTA 2 PREÇOS DIFERENTES, DEVIDO A REAJUSTES "
                            "SOFRIDOS NO PERÍODO DE 10/02/2026 À 10/03/2026."_s),
             frase);
    // Both keys hold the same model digits, so the expected 65 for the NFCe and 59 for the CFe
    // have to follow the coupon's type.
    QCOMPARE(f.Ler(u"SELECT tipo, modelo, refNFe FROM notas_referenciadas WHERE idMovimentacao = %1 ORDER BY tipo"_s.arg(id)),
             u"4:65:35260311222333000181650010000000000000000012|5:59:35260311222333000181650010000000000000000011"_s);
    QCOMPARE(f.Ler(u"SELECT tpNota, modoMov, stMov, idNatOp FROM movimentacao WHERE idMovimentacao = %1"_s.arg(id)),
             u"NFe:S:M:901"_s);
    QCOMPARE(f.Ler(u"SELECT GROUP_CONCAT(englobamento) FROM movimentacao WHERE idMovimentacao IN (11, 12)"_s), u"S,S"_s);
  }

  // What the tax codes leave off is zero; what they take is computed.
  void camposDoCst()
  {
    QVERIFY(Cupom(11, u"CF"_s, 3001));
    QVERIFY(Item(11, 1, 123, u"2"_s, u"5.00"_s));
    QVERIFY(Item(11, 2, 200, u"1"_s, u"10.00"_s));
    qint64 id = 0;
    QCOMPARE(Gerar(f.fTelas.DM().FDConnection(), {11}, &id), QString());
    // Product 123 has a base of 2 x 5.00 = 10: ICMS at 18% is 1.80, COFINS at 7.6% is 0.76, and
    // PIS at 1.65% is 0.165, expected as 0.16 and not 0.17.
    QCOMPARE(f.Ler(u"SELECT idProduto, codCfop, cstICMS, bcICMS, pICMS, vICMS, pRedICMS, cstPIS, bcPIS, vPIS, bcCOFINS, vCOFINS "
                   "FROM itens WHERE idMovimentacao = %1 ORDER BY idItem"_s.arg(id)),
             u"123:5102:00:10:18:1.8:0:01:10:0.16:10:0.76|200:5102:40:0:0:0:0:07:0:0:0:0"_s);
    // A CF is referenced by its number, here 3001 in nCOO.
    QCOMPARE(f.Ler(u"SELECT tipo, modelo, nCOO, nECF FROM notas_referenciadas WHERE idMovimentacao = %1"_s.arg(id)),
             u"3:2:3001:NULL"_s);
  }

  // Beyond the layout's limits nothing is written.
  void limites()
  {
    QList<qint64> mil;
    for (int i = 1; i <= 1000; ++i)
      mil << i;
    // No coupon has been inserted yet, so the message must come from the length of the list alone.
    QCOMPARE(Gerar(f.fTelas.DM().FDConnection(), mil), u"Selecione no máximo 999 cupons para gerar a nota."_s);
    QVERIFY(Cupom(11, u"CFe"_s, 1));
    QStringList itens;
    // Prices run from 1.01 to 10.91 without repeating. Equal prices would merge into one line, and
    // the note would no longer reach 991 lines, one above the limit.
    for (int i = 1; i <= 991; ++i)
      itens << u"(11, %1, 123, 1, 0, %2, 0, %2, 'N', 'P')"_s.arg(i).arg(1 + i / 100.0, 0, 'f', 2);
    QVERIFY(Sql(u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, qtdeDevolvida, valUn, valAcrecimo, subTotal, "
                "cancelado, tipo) VALUES "_s + itens.join(u", "_s)));
    QCOMPARE(Gerar(f.fTelas.DM().FDConnection(), {11}), u"A nota excede o limite de 990 itens."_s);
    QCOMPARE(Nada(), u"0"_s);
    QCOMPARE(f.Ler(u"SELECT englobamento FROM movimentacao WHERE idMovimentacao = 11"_s), u"N"_s);
  }

  // A station grouping a coupon another one has just grouped is refused and writes nothing.
  void segundaEstacao()
  {
    QVERIFY(Cupom(11, u"CFe"_s, 1) && Cupom(12, u"CFe"_s, 2) && Cupom(13, u"CFe"_s, 3));
    for (qint64 c : {11, 12, 13})
      QVERIFY(Item(c, 1, 123, u"1"_s, u"5.00"_s));
    QCOMPARE(Gerar(f.fTelas.DM().FDConnection(), {11, 12}), QString());
    // Coupon 13 is free and only 12 is taken, yet the whole order must fail: 13 stays "N" and the
    // one note counted is the first station's.
    QCOMPARE(Gerar(f.fOutra, {12, 13}), u"O cupom 12 já foi englobado em outra nota."_s);
    QCOMPARE(Nada(), u"1"_s);
    QCOMPARE(f.Ler(u"SELECT englobamento FROM movimentacao WHERE idMovimentacao = 13"_s), u"N"_s);
  }

  // A session lost half-way leaves nothing.
  void conexaoPerdida()
  {
    QVERIFY(Cupom(11, u"CFe"_s, 1));
    QVERIFY(Item(11, 1, 123, u"1"_s, u"5.00"_s));
    QSqlDatabase c = AbrirConexao(f.fDb.Parametros());
    // The session is ended from another connection, so c still looks open here and the failure
    // appears only when Gerar() uses it.
    QVERIFY(Executar(f.fOutra, u"KILL "_s + QString::number(IdSessaoServidor(c))));
    // Set before the call because the answer has to be ready if a question comes up while Gerar()
    // runs.
    f.fOp->Responder(IDCANCEL);
    // Only the presence of an error is checked, not its wording.
    QVERIFY(!Gerar(c, {11}).isEmpty());
    FecharConexao(c);
    QCOMPARE(Nada(), u"0"_s);
    QCOMPARE(f.Ler(u"SELECT englobamento FROM movimentacao WHERE idMovimentacao = 11"_s), u"N"_s);
  }

  // On screen: coupons with a customer stay out while "Sem Cliente" is shown; double clicks mark
  // and unmark; "Gerar Nota" asks, writes and starts over.
  void tela()
  {
    QVERIFY(TelaRegistrada(u"TfrmEmglobamento"_s));
    QVERIFY(Cupom(11, u"CFe"_s, 501) && Cupom(12, u"NFCe"_s, 77) && Cupom(13, u"CFe"_s, 502));
    // With a customer, coupon 13 drops out of the list, which leaves two records.
    QVERIFY(Sql(u"UPDATE movimentacao SET idPessoa = 9 WHERE idMovimentacao = 13"_s));
    for (qint64 c : {11, 12, 13})
      QVERIFY(Item(c, 1, 123, u"1"_s, u"5.00"_s));
    auto *t = qobject_cast<TfrmEmglobamento *>(AbrirTela(u"TfrmEmglobamento"_s));
    ApoioTelas::Processar();
    QVERIFY(t);
    QCOMPARE(t->zqCupons->RecordCount(), 2);
    // Marks the first row, then marks, unmarks and marks the second again, so the second one's
    // token must end up last.
    t->Alternar();
    t->zqCupons->Next();
    t->Alternar();
    t->Alternar();
    t->Alternar();
    // The order of the rows is not assumed: the cursor is on the row marked last, so the other id
    // is expected first. With the cursor on 12 the text is " 11, 12,".
    QCOMPARE(t->edtMovimentacao->text(), englobamento::Token(t->zqCupons->FieldByName(u"ID"_s).AsInteger() == 11 ? 12 : 11) +
                                             englobamento::Token(t->zqCupons->FieldByName(u"ID"_s).AsInteger()));
    // Refused for lack of a nature of operation. The marks must survive this, since the second
    // click generates the note without marking again.
    t->btnGerarNota->click();
    QCOMPARE(f.fOp->Chamadas(u"Mensagem"_s).last().texto, u"Selecione uma Natureza de Operação"_s);
    t->cbNatop->SetIndexByCode(901, -1);
    f.fTelas.Foto(u"englobamento"_s);
    f.fOp->Responder(IDYES);
    t->btnGerarNota->click();
    QCOMPARE(f.fOp->Chamadas(u"Mensagem"_s).last().texto, u"Movimentação de englobamento montada"_s);
    QCOMPARE(t->edtMovimentacao->text(), QString());
    // Coupons 11 and 12 are now grouped and 13 has a customer, so nothing is left to list.
    QCOMPARE(t->zqCupons->RecordCount(), 0);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM notas_referenciadas"_s), u"2"_s);
    QCOMPARE(f.Ler(u"SELECT englobamento FROM movimentacao WHERE idMovimentacao = 13"_s), u"N"_s);
  }
};

VZ_TEST(TestEnglobamento)
#include "tst_Englobamento.moc"
