#include "ApoioCadastros.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/CadastrosSimples.h"
#include "registers/screens/UfchPlanoVendas.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

using vztest::TestDb;
using namespace apoiocadastros;

// The sales plans register: the entry and instalment checks, the count and the schedule that
// follow each other, the entry that decides whether it is settled at once.
class TestCadastroPlanoVendas : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TlstCadastro *Lista()
  {
    auto *l = qobject_cast<TlstCadastro *>(AbrirTela(QStringLiteral("TlstPlanoVendas")));
    ApoioTelas::Processar();
    return l;
  }
  TfchPlanoVendas *Ficha() { return qobject_cast<TfchPlanoVendas *>(fTelas.Mdi().FindForm(QStringLiteral("TfchPlanoVendas"))); }
  TfchPlanoVendas *Novo()
  {
    TlstCadastro *lista = Lista();
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    return Ficha();
  }
  static void Sair(QWidget *de, QWidget *para)
  {
    de->setFocus();
    ApoioTelas::Processar();
    para->setFocus();
    ApoioTelas::Processar();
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
    Executar(fOutra, QStringLiteral("DELETE FROM plano_vendas"));
    fOutra.commit();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void entradaEParcelas_data()
  {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("intervalo"); // typed after the count; empty for none
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("100 % with count 0 saves") << "100" << 0 << "" << "" << "100::";
    QTest::newRow("100 % with an interval") << "100" << 0 << "30"
                                            << "A quantidade de parcelas deve ser igual a ZERO se a entrada for IGUAL a 100%" << "";
    QTest::newRow("30 % with count 0") << "30" << 0 << ""
                                       << "A quantidade de parcelas é obrigatória para planos com entrada INFERIOR a 100%" << "";
    QTest::newRow("30 % with count 2") << "30" << 2 << "" << "" << "30:30\\30:";
    QTest::newRow("above 100 % passes both") << "120" << 1 << "" << "" << "120:30:";
    QTest::newRow("entry 0 forces N") << "0" << 1 << "" << "" << "0:30:N";
  }
  void entradaEParcelas()
  {
    QFETCH(QString, entrada);
    QFETCH(int, parcelas);
    QFETCH(QString, intervalo);
    QFETCH(QString, mensagem);
    QFETCH(QString, gravado);
    DialogosRoteiro::Guarda op;
    TfchPlanoVendas *ficha = Novo();
    QVERIFY(ficha);
    // A new plan: active and the first payment type in both lists.
    QCOMPARE(ficha->cbAtivo->currentText(), QStringLiteral("[S] Sim"));
    QCOMPARE(ficha->cbTipoPgPar->currentIndex(), 0);
    QCOMPARE(ficha->cbTipoPgEnt->currentIndex(), 0);
    Preencher(ficha, ficha->Dados(), {QStringLiteral("DBEditEx1=plano"), QStringLiteral("DBEditEx2=") + entrada});
    Sair(ficha->Editor(QStringLiteral("entradaMin")), ficha->edtIntervalo);
    ficha->seQtdeParcelas->setValue(parcelas);
    if (!intervalo.isEmpty())
      Preencher(ficha, ficha->Dados(), {QStringLiteral("edtIntervalo=") + intervalo});
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    if (!mensagem.isEmpty()) {
      QCOMPARE(op->Ultima().texto, mensagem);
      QCOMPARE(op->Ultima().titulo, QStringLiteral("Ficha de plano de vendas"));
      QVERIFY(Ficha());
      QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM plano_vendas")), QStringLiteral("0"));
      return;
    }
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT entradaMin, COALESCE(intervalo, ''), "
                                           "IF(entradaMin > 0, '', baixarEntrada) FROM plano_vendas")),
             gravado);
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT ativo, codTipoPgPar = (SELECT MIN(codTipoPg) FROM tipo_pg) FROM plano_vendas")),
             QStringLiteral("S:1"));
  }

  void contagemEIntervaloSeguem()
  {
    DialogosRoteiro::Guarda op;
    TfchPlanoVendas *ficha = Novo();
    QVERIFY(ficha);
    // "\" only after text that does not end in "\".
    Preencher(ficha, ficha->Dados(), {QStringLiteral("edtIntervalo=\\30\\\\60\\90x\\")});
    QCOMPARE(ficha->edtIntervalo->text(), QStringLiteral("30\\60\\90\\"));
    Sair(ficha->edtIntervalo, ficha->Editor(QStringLiteral("nome")));
    // Left: the trailing "\" goes, the days stay, the count follows.
    QCOMPARE(ficha->edtIntervalo->text(), QStringLiteral("30\\60\\90"));
    QCOMPARE(ficha->seQtdeParcelas->value(), 3);
    QCOMPARE(ficha->Dados()->FieldByName(QStringLiteral("intervalo")).AsString(), QStringLiteral("30\\60\\90"));
    ficha->seQtdeParcelas->setValue(4);
    QCOMPARE(ficha->Dados()->FieldByName(QStringLiteral("intervalo")).AsString(), QStringLiteral("30\\30\\30\\30"));
    QCOMPARE(ficha->edtIntervalo->text(), QStringLiteral("30\\30\\30\\30"));
    // Entry 0: nothing to settle at once.
    QVERIFY(!ficha->rgBaixarEntrada->isEnabled());
    Preencher(ficha, ficha->Dados(), {QStringLiteral("DBEditEx2=10")});
    Sair(ficha->Editor(QStringLiteral("entradaMin")), ficha->edtIntervalo);
    QVERIFY(ficha->rgBaixarEntrada->isEnabled());
    fTelas.Foto(QStringLiteral("cadastro_TlstPlanoVendas_ficha"));
  }

  void listaAtualizaAoAtivar()
  {
    TlstCadastro *lista = Lista();
    QVERIFY(lista);
    QCOMPARE(lista->FDQMestre->RecordCount(), 0);
    Executar(fOutra, QStringLiteral("INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgPar, codTipoPgEnt, intervalo) "
                                    "VALUES (5, 'OUTRA ESTACAO', '01', '01', '30')"));
    fOutra.commit();
    lista->Atualizar();
    QCOMPARE(lista->FDQMestre->RecordCount(), 1);
    QCOMPARE(lista->FDQMestre->FieldByName(QStringLiteral("tipoPgPar")).AsString(),
             Linhas(fOutra, QStringLiteral("SELECT descricao FROM tipo_pg WHERE codTipoPg = '01'")));
    fTelas.Foto(QStringLiteral("cadastro_TlstPlanoVendas_lista"));
  }
};
VZ_TEST(TestCadastroPlanoVendas)

#include "tst_CadastroPlanoVendas.moc"
