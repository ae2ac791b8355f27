// Sales returns: the returnable lines of a sold document, the line check, and "Gerar", which writes
// the return NF-e with the sale's item numbers, its referenced document, the commission debit, the
// customer credit and the returned quantities in one commit, or nothing at all.
#include "ApoioOperacoes.h"
#include "core/Clock.h"
#include "operations/Devolucao.h"
#include "operations/screens/UfrmDevolucao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/RegistroTelas.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace devolucao;

class TestDevolucao : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;

  // Sold movement 500 of sale 77 (seller 8, commission 10.00): items 2 (product 123, 4 at 10.00,
  // surcharge 1.00, discount 3.00) and 5 (product 200, 3 at 5.00, 1 already returned).
  void Venda(const QString &tpNota, const QString &total = u"53"_s, const QString &numNF = u"1234"_s)
  {
    const QString hoje = vz::Today().toString(u"yyyy-MM-dd"_s);
    for (const QString &s : QStringList{
             u"INSERT INTO vendas (idVenda, idVendedor, comissao) VALUES (77, 8, 10)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, tpNota, numNF, idVenda, idPessoa, nomePessoa, "
             "cpfCnpj, totalLiquido, chaveNFe, dtMovimentacao, dtEmissao, codcidade, serie) VALUES (500, 'E', 'S', '"_s +
                 tpNota + u"', "_s + numNF + u", 77, 9, 'JOANA', '12345678000190', "_s + total +
                 u", '43260112345678000190550010000012341000012345', '"_s + hoje + u"', '"_s + hoje +
                 u"', '4314902', 'x')"_s,
             u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, qtdeDevolvida, valUn, valAcrecimo, valDesconto, "
             "subTotal, idEstoque, tipo) VALUES (500, 2, 123, 4, 0, 10, 1, 3, 40, 1, 'P'), (500, 5, 200, 3, 1, 5, 0, 0, 15, 1, 'P')"_s})
      QVERIFY2(Executar(f.fOutra, s), qPrintable(s));
    QVERIFY(f.fOutra.commit());
  }
  TfrmDevolucao *Abrir()
  {
    auto *t = qobject_cast<TfrmDevolucao *>(AbrirTela(u"TfrmDevolucao"_s));
    ApoioTelas::Processar();
    return t;
  }
  // Types the returned quantity of a line into its grid cell, as an operator does.
  static void Devolver(TfrmDevolucao *t, int linha, const QString &qtde)
  {
    const QModelIndex idx = t->cdsItens->index(linha, t->cdsItens->FieldByName(u"QtdeDevolvida"_s).Index());
    t->cxGridItens->setFocus();
    t->cxGridItens->setCurrentIndex(idx);
    t->cxGridItens->edit(idx);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != t->cxGridItens);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor))
      editor = spin->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, qtde);
    QTest::keyClick(editor, Qt::Key_Return);
    ApoioTelas::Processar();
    QTest::keyClick(t->cxGridItens, Qt::Key_Down);
  }
  void Gerar(TfrmDevolucao *t)
  {
    t->cbNatOp->SetIndexByCode(903, -1);
    t->cbEstoque->SetIndexByCode(2, -1);
    t->btnGerar->click();
    ApoioTelas::Processar();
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
    for (const QString &s : QStringList{
             u"DELETE FROM notas_referenciadas"_s, u"DELETE FROM comissoes"_s, u"DELETE FROM diferenca"_s,
             u"DELETE FROM vendas WHERE idVenda = 77"_s, u"DELETE FROM pessoas WHERE idPessoa IN (8, 9)"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente) VALUES (8, 'ZE VENDEDOR', 'N'), (9, 'JOANA', 'S')"_s, u"UPDATE cfops SET idNatOp = NULL WHERE idNatOp = 903"_s,
             u"INSERT IGNORE INTO cfops (codCfop, idNatOp, descricao, estoque) VALUES ('2202', 903, 'DEV FORA', 'S'), "
             "('1202', 903, 'DEV', 'S')"_s,
             u"UPDATE cfops SET idNatOp = 903 WHERE codCfop IN ('1202', '2202')"_s})
      QVERIFY2(Executar(f.fOutra, s), qPrintable(s));
    QVERIFY(f.fOutra.commit());
  }
  void cleanup()
  {
    Executar(f.fOutra, u"DROP TRIGGER IF EXISTS teste_falha_credito"_s);
    f.fOutra.commit();
    f.Limpar();
  }

  void referencia_data()
  {
    QTest::addColumn<QString>("tpNota");
    QTest::addColumn<qint64>("numNF");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("NFe pela chave") << u"NFe"_s << qint64(1234) << u"CHAVE|1"_s;
    QTest::newRow("NFCe pela chave") << u"NFCe"_s << qint64(1234) << u"CHAVE|4"_s;
    QTest::newRow("CFe pela chave") << u"CFe"_s << qint64(1234) << u"CHAVE|5"_s;
    QTest::newRow("CF pelo COO") << u"CF"_s << qint64(88) << u"59|88|0|3"_s;
    QTest::newRow("outro com numero") << u"PED"_s << qint64(15) << u"1234567|43|2026-01-05|1|15|1|2"_s;
    QTest::newRow("outro sem numero") << u"PED"_s << qint64(0) << u"1234567|43|2026-01-05|1|500|1|2"_s;
  }
  void referencia()
  {
    QFETCH(QString, tpNota);
    QFETCH(qint64, numNF);
    TDocumentoVendido d;
    d.idMovimentacao = 500;
    d.tpNota = tpNota;
    d.numNF = numNF;
    d.chaveNFe = u"CHAVE"_s;
    d.codCidade = u"4314902"_s;
    d.cpfCnpj = u"1234567"_s;
    d.dtEmissao = QDate(2026, 1, 5);
    d.serie = u"x"_s;
    QStringList partes;
    const QVariantMap m = NotaReferenciada(d);
    for (auto it = m.cbegin(); it != m.cend(); ++it)
      partes << (it.value().metaType().id() == QMetaType::QDate ? it.value().toDate().toString(Qt::ISODate) : it.value().toString());
    QFETCH(QString, esperado);
    QCOMPARE(partes.join(u'|'), esperado);
  }

  void linhaOfereceORestanteERecusaOExcesso()
  {
    Venda(u"NFe"_s);
    auto *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->Linhas.size(), 2);
    QCOMPARE(t->Linhas.at(1).item, 5);
    QCOMPARE(t->cdsItens->FieldByName(u"Qtde"_s).AsCurrency(), Currency::FromInt(4));
    Devolver(t, 1, u"3"_s);
    QCOMPARE(f.fOp->Ultima().texto, u"A quantidade devolvida excede a quantidade vendida."_s);
    QCOMPARE(t->cdsItens->State(), TDataSetState::dsEdit);
    t->cdsItens->Cancel();
    // Nothing returned yet.
    Gerar(t);
    QCOMPARE(f.fOp->Ultima().texto, u"Informe a quantidade devolvida de pelo menos um item."_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
  }

  void gerarEscreveTudoNumCommit()
  {
    Venda(u"NFe"_s);
    auto *t = Abrir();
    QVERIFY(t);
    Devolver(t, 0, u"2"_s);
    Devolver(t, 1, u"2"_s);
    t->cbNatOp->SetIndexByCode(903, -1);
    t->cbEstoque->SetIndexByCode(2, -1);
    f.fTelas.Foto(u"devolucao"_s);
    t->btnGerar->click();
    ApoioTelas::Processar();
    QCOMPARE(f.fOp->Ultima().texto, u"Operação concluída com sucesso!"_s);
    const QString id = f.Ler(u"SELECT idMovimentacao FROM movimentacao WHERE idMovimentacao <> 500"_s);
    QCOMPARE(f.Ler(u"SELECT finNFe, stMov, tpNota, modoMov, idNatOp, docProprio, uuId <> '', infAdFisco FROM movimentacao "
                   "WHERE idMovimentacao = "_s + id),
             u"4:M:NFe:E:903:S:1:DEVOLUÇÃO REFERENTE A NFe: 1234 ITEM(S): 2, 5"_s);
    QCOMPARE(f.Ler(u"SELECT idItem, idProduto, idEstoque, codCfop, CAST(qtde AS DECIMAL(9,2)), CAST(valAcrecimo AS DECIMAL(9,2)), "
                   "CAST(valDesconto AS DECIMAL(9,2)), CAST(subTotal AS DECIMAL(9,2)) FROM itens WHERE idMovimentacao = "_s + id +
                   u" ORDER BY idItem"_s),
             u"2:123:2:1202:2:0.5:1.5:20|5:200:2:1202:2:0:0:10"_s);
    QCOMPARE(f.Ler(u"SELECT tipo, refNFe FROM notas_referenciadas WHERE idMovimentacao = "_s + id),
             u"1:43260112345678000190550010000012341000012345"_s);
    // Commission: (2 x 9.50 + 2 x 5.00) x 10 / 53; credit: 2 x (10 - 0.50) + 2 x 5.
    QCOMPARE(f.Ler(u"SELECT idVendedor, tipo, status, CAST(vValor AS DECIMAL(9,4)), historico, dtBase FROM comissoes"_s),
             u"8:D:A:5.472:Devolução Venda: 77:"_s + vz::Today().addMonths(1).toString(u"yyyy-MM-dd"_s));
    QCOMPARE(f.Ler(u"SELECT idPessoa, tipo, CAST(vValor AS DECIMAL(9,2)), historico FROM diferenca"_s),
             u"9:C:29:Devolução MOV: 500ITENS: 2|2,000, 5|2,000, "_s);
    QCOMPARE(f.Ler(u"SELECT idItem, CAST(qtdeDevolvida AS DECIMAL(9,1)) FROM itens WHERE idMovimentacao = 500 ORDER BY idItem"_s),
             u"2:2|5:3"_s);
    // Still being assembled: no stock moved into the place yet.
    QCOMPARE(f.EstoqueEm(123, 2), u"0.000"_s);
    // The lines now offer what is left; item 5 is gone.
    QCOMPARE(t->Linhas.size(), 1);
    QCOMPARE(t->Linhas.at(0).qtde, Currency::FromInt(2));
  }

  void totalZeroNaoDebitaComissao()
  {
    Venda(u"CF"_s, u"0"_s);
    auto *t = Abrir();
    QVERIFY(t);
    Devolver(t, 0, u"1"_s);
    Gerar(t);
    QCOMPARE(f.fOp->Ultima().texto, u"Operação concluída com sucesso!"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM comissoes"_s), u"0"_s);
    QCOMPARE(f.Ler(u"SELECT tipo, modelo, nECF, nCOO FROM notas_referenciadas"_s), u"3:59:0:1234"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM diferenca"_s), u"1"_s);
  }

  void falhaNaoDeixaRastro()
  {
    Venda(u"NFe"_s);
    QVERIFY(Executar(f.fOutra, u"CREATE TRIGGER teste_falha_credito BEFORE INSERT ON diferenca FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'credito recusado'"_s) &&
            f.fOutra.commit());
    auto *t = Abrir();
    QVERIFY(t);
    Devolver(t, 0, u"1"_s);
    Gerar(t);
    QVERIFY2(f.fOp->Ultima().texto.contains(u"credito recusado"_s), qPrintable(f.fOp->Ultima().texto));
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM notas_referenciadas"_s), u"0"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM comissoes"_s), u"0"_s);
    QCOMPARE(f.Ler(u"SELECT SUM(qtdeDevolvida) FROM itens"_s), u"1"_s);
  }

  void outraEstacaoDevolveuAntes()
  {
    Venda(u"NFe"_s);
    auto *t = Abrir();
    QVERIFY(t);
    Devolver(t, 1, u"2"_s);
    QVERIFY(Executar(f.fOutra, u"UPDATE itens SET qtdeDevolvida = 2 WHERE idMovimentacao = 500 AND idItem = 5"_s) &&
            f.fOutra.commit());
    Gerar(t);
    QCOMPARE(f.fOp->Ultima().texto.contains(u"A quantidade devolvida excede a quantidade vendida."_s), true);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM diferenca"_s), u"0"_s);
  }
};

VZ_TEST(TestDevolucao)
#include "tst_Devolucao.moc"
