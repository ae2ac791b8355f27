/*
 * Feeds error lines of the accounting export to AbrirTelaCorrecao and checks which screen opens,
 * on which row and with which control focused. A link has the form http:screen/field?key1_key2 and
 * sits between the line code and the message text. The rows are inserted once for the whole class,
 * while the main window is opened before each test and closed after it, so the count of open
 * screens starts from zero. Lines that cannot be resolved must return null and leave no screen
 * behind.
 */
#include "books/accounting/Correcao.h"
#include "books/screens/AbrirCorrecao.h"
#include "foundation/CodigoSuporte.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fortes;

// The correction links of the accounting export open the register screen of the faulty row.
class TestCorrecaoTelas : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  // Declared after fDb, which Criar receives, so that it is destroyed before the database it uses.
  ApoioTelas fTelas;

  // Valid only after Criar has run, since the connection belongs to the data module of the
  // screens.
  QSqlDatabase &Con() { return fTelas.DM().FDConnection(); }
  int Telas() const { return fTelas.Area()->subWindowList().size(); }
  // Pending events are processed first because focus may be set by a queued event. It asks the
  // screen for its own focus widget, which works even when the window is not active. A null screen
  // or no focus gives an empty name, so the comparison fails instead of crashing.
  static QString Foco(QWidget *tela)
  {
    ApoioTelas::Processar();
    QWidget *f = tela ? tela->focusWidget() : nullptr;
    return f ? f->objectName() : QString();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    Executar(Con(), u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('2304400', 'Fortaleza', 'CE')"_s);
    // Person 11 is there so that landing on 12 proves a search by key and not just the first row
    // of the table.
    Executar(Con(), u"INSERT INTO pessoas (idPessoa, razaoSocial, tipo, codCidade) VALUES (11, 'Outra', 'F', '2304400'), "
                    "(12, 'Sem CEP', 'F', '2304400')"_s);
    Executar(Con(), u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (101, 'G', 'P', '00')"_s);
    Executar(Con(), u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un) VALUES (5, 101, 'Sem NCM', 'UN')"_s);
    Executar(Con(), u"INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, dtMovimentacao, dtEmissao) "
                    "VALUES (7, 'NFe', 'E', 'S', '2024-03-10', '2024-03-10')"_s);
    // Two items of the same product in one note. Their row keys are 701 and 702, but a link names
    // the item by idItem, here 1 or 2.
    Executar(Con(), u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal) "
                    "VALUES (701, 7, 1, 5, 1, 10, 10), (702, 7, 2, 5, 2, 10, 20)"_s);
    Executar(Con(), u"INSERT INTO empresa (razaoSocial, nomeFantasia, cnpj, CRT) VALUES ('Bar do Zé', 'Bar', '11222333000181', 3)"_s);
    Confirmar(Con());
  }
  void cleanupTestCase() { fTelas.Destruir(); }
  void init() { fTelas.AbrirJanela(); }
  void cleanup() { fTelas.FecharJanela(); }

  void pessoaNaLinhaDoCep()
  {
    // Built by GetMsg, the same function the exporters use, so this test also fails if the writer
    // and the reader of the link stop agreeing. The tests below with literal lines pin the text
    // format itself.
    const QString linha = TCorrecao::GetMsg(u"PAR"_s, u"Informar o CEP"_s, TTelas::pessoas, TCampos::cep, u"12"_s, QString());
    QWidget *tela = AbrirTelaCorrecao(linha);
    QVERIFY(tela);
    QCOMPARE(QString::fromLatin1(tela->metaObject()->className()), u"TfchPessoas"_s);
    TDataSet *p = fTelas.DM().zqPessoas;
    // The screen opens with the row already in edit, ready for the missing value to be typed.
    QCOMPARE(p->State(), TDataSetState::dsEdit);
    QCOMPARE(p->FieldByName(u"idPessoa"_s).AsInteger(), 12);
    QCOMPARE(Foco(tela), u"dbeCEP"_s);
    fTelas.Foto(u"correcao-pessoa-cep"_s);
  }

  void produtoNaAbaGeral()
  {
    // The link is padded to 45 characters before the message. Other tests put a single space
    // there, so the reader must not depend on the column where the text starts.
    QWidget *tela = AbrirTelaCorrecao(u"PRO: http:produtos/ncm?5_"_s.leftJustified(45, u' ') + u"Selecione o NCM"_s);
    QVERIFY(tela);
    QCOMPARE(QString::fromLatin1(tela->metaObject()->className()), u"TfchProdutos"_s);
    TDataSet *p = fTelas.DM().zqProdutos;
    QCOMPARE(p->State(), TDataSetState::dsEdit);
    QCOMPARE(p->FieldByName(u"idProduto"_s).AsInteger(), 5);
    auto *abas = tela->findChild<QTabWidget *>();
    QVERIFY(abas);
    // The ampersand marks the shortcut letter of a tab and is removed before comparing.
    QCOMPARE(abas->tabText(abas->currentIndex()).remove(u'&'), u"Geral"_s);
    QCOMPARE(Foco(tela), u"edtNcm"_s);
    fTelas.Foto(u"correcao-produto-ncm"_s);
  }

  void produtoNaAbaDeSaida()
  {
    // Same screen and product as the test above but a field on another page: the tab has to change
    // before the control can take focus.
    QWidget *tela = AbrirTelaCorrecao(u"PRO: http:produtos/cstPIS?5_ Selecione o CST PIS de saída"_s);
    QVERIFY(tela);
    auto *abas = tela->findChild<QTabWidget *>();
    QCOMPARE(abas->tabText(abas->currentIndex()).remove(u'&'), u"Imp. Saída"_s);
    QCOMPARE(Foco(tela), u"cbCstPisSaida"_s);
  }

  void notaNaSerie()
  {
    // A link with one key still ends in an underscore, with nothing after it for the second key.
    QWidget *tela = AbrirTelaCorrecao(u"NVC: http:movimentacao/serie?7_"_s.leftJustified(45, u' ') + u"Sem série"_s);
    QVERIFY(tela);
    QCOMPARE(QString::fromLatin1(tela->metaObject()->className()), u"TfmdMovimentacaoNFe"_s);
    QCOMPARE(fTelas.DM().zqMovimentacao->FieldByName(u"idMovimentacao"_s).AsInteger(), 7);
    QCOMPARE(Foco(tela), u"dbeSerie"_s);
  }

  // The item screen of the movement, on the linked item.
  void itemDaNota()
  {
    // Both keys are used: 7 finds the movement and 2 the item inside it. The item opens in a
    // screen of its own class, different from that of the note.
    QWidget *ficha = AbrirTelaCorrecao(u"PNC: http:movimentacaoItens/cstICMS?7_2"_s.leftJustified(45, u' ') + u"CST"_s);
    QVERIFY(ficha);
    QCOMPARE(QString::fromLatin1(ficha->metaObject()->className()), u"TfchMovimentacaoNFe"_s);
    QCOMPARE(fTelas.DM().zqItens->FieldByName(u"idItem"_s).AsInteger(), 2);
    QCOMPARE(Foco(ficha), u"cbCST_ICMS"_s);
  }

  // Regime 3, the only one whose profit regime is asked: its box is enabled.
  void configuracoesComCodigoDoDia()
  {
    DialogosRoteiro::Guarda op;
    // The answer has to be queued before the call, because the code is asked for inside
    // AbrirTelaCorrecao.
    op->Responder(GerarSenhaSuporte());
    QWidget *tela = AbrirTelaCorrecao(u"PRO: http:configuracoes/lucro?5_ Selecione o tipo de lucro da emprea"_s);
    QVERIFY(tela);
    QCOMPARE(QString::fromLatin1(tela->metaObject()->className()), u"TfrmConfiguracoes"_s);
    auto *abas = tela->findChild<QTabWidget *>(u"pgcConfiguracoes"_s);
    QVERIFY(abas);
    QCOMPARE(abas->tabText(abas->currentIndex()), u"Cadastro da Empresa"_s);
    QCOMPARE(Foco(tela), u"cbLucro"_s);
  }

  void nadaAbre_data()
  {
    // Each row breaks one thing. Person 12 exists, so the unknown field alone must stop that link,
    // and "12 OR 1=1" must be refused whole instead of being read as 12. Person 999 passes every
    // check on the text and fails only when the row is looked up.
    QTest::addColumn<QString>("linha");
    QTest::newRow("sem link") << u"PAR: erro de conexão"_s;
    QTest::newRow("transporte") << u"CTC: http:conhecimentoTransportes/valorTotal?3_ Valor"_s;
    QTest::newRow("servicos") << u"ESI: http:servicos/cep?3_ x"_s;
    QTest::newRow("nome da enumeracao") << u"ESI: http:sevicos/cep?3_ x"_s;
    QTest::newRow("campo desconhecido") << u"PAR: http:pessoas/telefone?12_ x"_s;
    QTest::newRow("chave nao numerica") << u"PAR: http:pessoas/cep?12 OR 1=1_ x"_s;
    QTest::newRow("pessoa inexistente") << u"PAR: http:pessoas/cep?999_ x"_s;
  }
  void nadaAbre()
  {
    QFETCH(QString, linha);
    QVERIFY(!AbrirTelaCorrecao(linha));
    // A null result is not enough: a screen created and then given up would still be counted here.
    QCOMPARE(Telas(), 0);
  }

  // The settings behind the support code: a wrong code opens nothing.
  void configuracoesComCodigoErrado()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(u"0"_s);
    const QString linha = TCorrecao::GetMsg(u"PRO"_s, u"Selecione o tipo de lucro da emprea"_s, TTelas::configuracoes,
                                            TCampos::lucro, u"5"_s, QString());
    QVERIFY(!AbrirTelaCorrecao(linha));
    QCOMPARE(Telas(), 0);
    // Asked exactly once: a wrong code ends the attempt with a message and no second prompt.
    QCOMPARE(op->Textos({u"InputSenha"_s}).size(), 1);
    QVERIFY(op->Textos({u"Mensagem"_s}).contains(u"Somente o suporte técnico tem acesso."_s));
  }
};
VZ_TEST(TestCorrecaoTelas)

#include "tst_CorrecaoTelas.moc"
