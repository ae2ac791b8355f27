#include "ApoioCadastros.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/CadastrosSimples.h"
#include "registers/screens/UfchTipoPg.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

using vztest::TestDb;
using namespace apoiocadastros;

// The payment types register: the code's duplicate check (bound, its own row excluded), the fiscal
// payment code read as two digits, the PIX group and the receiving key as it is stored.
class TestTiposPagamento : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TlstCadastro *Lista()
  {
    auto *l = qobject_cast<TlstCadastro *>(AbrirTela(QStringLiteral("TlstTipoPg")));
    ApoioTelas::Processar();
    return l;
  }
  TfchTipoPg *Ficha() { return qobject_cast<TfchTipoPg *>(fTelas.Mdi().FindForm(QStringLiteral("TfchTipoPg"))); }
  // Opens the row of that code for editing.
  TfchTipoPg *Editar(TlstCadastro *lista, const QString &codigo)
  {
    lista->FDQMestre->Refresh();
    if (!lista->FDQMestre->Locate(QStringLiteral("codTipoPg"), codigo, {}))
      return nullptr;
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    return Ficha();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM tipo_pg WHERE codTipoPg IN ('T1', 'T2', '77', 'P1')"));
    fOutra.commit();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void codigoDuplicado_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("a second 01") << "01" << "Já existe um tipo de pagamento com esse código.";
    QTest::newRow("quotes are a value") << "'1" << "";
    QTest::newRow("empty code") << "" << "Informe o Cód. Pgto.";
  }
  void codigoDuplicado()
  {
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista();
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchTipoPg *ficha = Ficha();
    QVERIFY(ficha);
    Preencher(ficha, ficha->Dados(), {QStringLiteral("DBENumReg=") + codigo, QStringLiteral("dbeDescricao=outro")});
    const QString antes = Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM tipo_pg"));
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    if (mensagem.isEmpty()) {
      // Saved as typed: nothing of it reached the statement as SQL.
      QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM tipo_pg WHERE codTipoPg = '\\'1'")), QStringLiteral("OUTRO"));
      Executar(fOutra, QStringLiteral("DELETE FROM tipo_pg WHERE codTipoPg = '\\'1'"));
      fOutra.commit();
      return;
    }
    QCOMPARE(op->Textos({QStringLiteral("Mensagem")}).value(0), mensagem);
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).value(0).titulo, QStringLiteral("Ficha de Formas de Pgto."));
    QVERIFY(Ficha());
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM tipo_pg")), antes);
  }

  void salvarOProprioPassa()
  {
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista();
    TfchTipoPg *ficha = Editar(lista, QStringLiteral("01"));
    QVERIFY(ficha);
    Preencher(ficha, ficha->Dados(), {QStringLiteral("dbeDescricao=dinheiro vivo")});
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QVERIFY(!Ficha());
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM tipo_pg WHERE codTipoPg = '01'")), QStringLiteral("DINHEIRO VIVO"));
  }

  // Another station takes the new code while the form is open: the check sees it.
  void codigoTomadoPorOutraEstacao()
  {
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista();
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    TfchTipoPg *ficha = Ficha();
    Preencher(ficha, ficha->Dados(), {QStringLiteral("DBENumReg=77"), QStringLiteral("dbeDescricao=minha")});
    Executar(fOutra, QStringLiteral("INSERT INTO tipo_pg (idTipoPg, codTipoPg, descricao, tPag) VALUES (900, '77', 'DA OUTRA', 1)"));
    fOutra.commit();
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Já existe um tipo de pagamento com esse código."));
    QCOMPARE(op->Ultima().estilo, MB_ICONINFORMATION);
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM tipo_pg WHERE codTipoPg = '77'")), QStringLiteral("DA OUTRA"));
  }

  void codigoFiscal_data()
  {
    QTest::addColumn<int>("tPag");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("pix");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("3") << 3 << "[03] Cartão de Crédito" << false << "3";
    QTest::newRow("14 unknown") << 14 << "[01] Dinheiro" << false << "1";
    QTest::newRow("17 PIX") << 17 << "[17] Pagamento Instantâneo (PIX)" << true << "17";
  }
  void codigoFiscal()
  {
    QFETCH(int, tPag);
    QFETCH(QString, item);
    QFETCH(bool, pix);
    QFETCH(QString, gravado);
    Executar(fOutra, QStringLiteral("INSERT INTO tipo_pg (idTipoPg, codTipoPg, descricao, tPag) VALUES (901, 'T1', 'TESTE', ") +
                         QString::number(tPag) + u')');
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TfchTipoPg *ficha = Editar(Lista(), QStringLiteral("T1"));
    QVERIFY(ficha);
    QCOMPARE(ficha->cbPagNFCe->currentText(), item);
    QCOMPARE(ficha->gbPix->isVisibleTo(ficha), pix);
    QCOMPARE(ficha->cbTpPix->currentText(), QStringLiteral("[E] Estático"));
    QVERIFY(!ficha->cbTpPix->isEnabled());
    if (pix)
      fTelas.Foto(QStringLiteral("cadastro_TlstTipoPg_ficha_pix"));
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT tPag, tpPix FROM tipo_pg WHERE codTipoPg = 'T1'")), gravado + QStringLiteral(":E"));
  }

  void chaveGuardada_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("guardada");
    QTest::newRow("phone") << "T" << "11987654321" << "+5511987654321";
    QTest::newRow("phone with +55 and marks") << "T" << "+55(11)98765-4321" << "+5511987654321";
    QTest::newRow("CPF") << "C" << "123.456.789-09" << "12345678909";
    QTest::newRow("e-mail keeps its case") << "E" << "Caixa.Loja@Exemplo.com" << "Caixa.Loja@Exemplo.com";
  }
  void chaveGuardada()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, chave);
    QFETCH(QString, guardada);
    QSqlQuery q(fOutra);
    q.prepare(QStringLiteral("INSERT INTO tipo_pg (idTipoPg, codTipoPg, descricao, tPag, tpPix, tpChave, chavePix) "
                             "VALUES (902, 'P1', 'PIX', 17, 'E', ?, ?)"));
    q.addBindValue(tipo);
    q.addBindValue(chave);
    QVERIFY(q.exec());
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TfchTipoPg *ficha = Editar(Lista(), QStringLiteral("P1"));
    QVERIFY(ficha);
    QCOMPARE(ficha->cbTipoChave->GetCode().toString(), tipo);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT chavePix FROM tipo_pg WHERE codTipoPg = 'P1'")), guardada);
  }

  void buscarLocalizaOCodigo()
  {
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista();
    lista->FDQMestre->First();
    const int linhas = ResponderBusca(QStringLiteral("cheq"), true, [&] { lista->BtnLocalizar->click(); });
    QCOMPARE(linhas, 1);
    QCOMPARE(lista->FDQMestre->FieldByName(QStringLiteral("codTipoPg")).AsString(), QStringLiteral("02"));
    fTelas.Foto(QStringLiteral("cadastro_TlstTipoPg_lista"));
  }
};
VZ_TEST(TestTiposPagamento)

#include "tst_TiposPagamento.moc"
