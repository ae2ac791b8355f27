#include "ApoioCadastros.h"
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/UfchNCM.h"
#include "registers/screens/UfrmAjustePorNCM.h"
#include "registers/screens/UlstNCM.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

#include <QDir>

using vztest::TestDb;
using namespace apoiocadastros;

// The NCM register with its entry and exit rules, and the bulk adjustment of the products of an
// NCM position.
class TestCadastroNCM : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TlstNCM *Lista()
  {
    auto *l = qobject_cast<TlstNCM *>(AbrirTela(QStringLiteral("TlstNCM")));
    ApoioTelas::Processar();
    return l;
  }
  TfchNCM *Ficha() { return qobject_cast<TfchNCM *>(fTelas.Mdi().FindForm(QStringLiteral("TfchNCM"))); }
  TfchNCM *Novo()
  {
    Lista()->BtnAdd->click();
    ApoioTelas::Processar();
    return Ficha();
  }
  TfchNCM *Abrir(const QString &codigo)
  {
    TlstNCM *l = Lista();
    l->FDQMestre->Refresh();
    if (!l->FDQMestre->Locate(QStringLiteral("codNcm"), codigo))
      return nullptr;
    l->BtnEdit->click();
    ApoioTelas::Processar();
    return Ficha();
  }
  void Sql(const QString &s)
  {
    QVERIFY2(Executar(fOutra, s), qPrintable(s));
    fOutra.commit();
  }
  QString Ler(const QString &s)
  {
    const QString r = Linhas(fOutra, s);
    fOutra.rollback();
    return r;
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
    Empresa().CRT = 3;
    Sql(QStringLiteral("DELETE FROM impostos"));
    Sql(QStringLiteral("DELETE FROM ncm"));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
    vz::ClearFixedNow();
  }

  void tresRegrasAbaVazia()
  {
    Sql(QStringLiteral("INSERT INTO ncm (codNcm, descricao) VALUES ('22030000', 'CERVEJA')"));
    Sql(QStringLiteral("INSERT INTO impostos (codNcm, operacao, origem, cstICMS) VALUES ('22030000', 'E', '0', '000'), "
                       "('22030000', 'S', '0', '060'), ('22030000', 'S', '0', '010')"));
    DialogosRoteiro::Guarda op;
    TfchNCM *f = Abrir(QStringLiteral("22030000"));
    QVERIFY(f);
    QCOMPARE(op->Ultima().texto, QStringLiteral("A quantidade de registros de impostos encontrada diverge de dois."));
    QCOMPARE(op->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    QCOMPARE(f->lgImpEnt->cbCstIcms->currentIndex(), -1);
    QCOMPARE(f->lgImpSai->cbCstIcms->currentIndex(), -1);
  }

  void entradaGravadaEReaberta()
  {
    DialogosRoteiro::Guarda op;
    TfchNCM *f = Novo();
    QVERIFY(f);
    QVERIFY(!f->lgImpostos->isTabVisible(1));
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=22030000"), QStringLiteral("edtDescricao=cerveja"),
                              QStringLiteral("cbOrigemEntrada=0"), QStringLiteral("cbCstIcmsEntrada=60")});
    fTelas.Foto(QStringLiteral("ncm_ficha"));
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    QCOMPARE(Ler(QStringLiteral("SELECT operacao, origem, cstICMS FROM impostos WHERE codNcm = '22030000'")), QStringLiteral("E:0:060"));
    f = Abrir(QStringLiteral("22030000"));
    QVERIFY(f);
    QVERIFY2(f->lgImpEnt->cbCstIcms->currentText().startsWith(QStringLiteral("[60]")), qPrintable(f->lgImpEnt->cbCstIcms->currentText()));
  }

  void origemFaltando()
  {
    DialogosRoteiro::Guarda op;
    TfchNCM *f = Novo();
    Preencher(f, f->Dados(), {QStringLiteral("edtCodigo=22030000"), QStringLiteral("edtDescricao=cerveja"),
                              QStringLiteral("cbCstIcmsEntrada=60")});
    f->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Informe a Origem de Entrada do Produto."));
    QCOMPARE(Ler(QStringLiteral("SELECT (SELECT COUNT(*) FROM ncm), (SELECT COUNT(*) FROM impostos)")), QStringLiteral("0:0"));
  }

  // Without an entry CST the entry rule is not written, but the loaded exit rule is, with the
  // shared natures.
  void semEntradaSoSaidaCarregada()
  {
    Sql(QStringLiteral("INSERT INTO ncm (codNcm, descricao) VALUES ('22030000', 'CERVEJA')"));
    Sql(QStringLiteral("INSERT INTO impostos (codNcm, operacao, origem, cstICMS, pICMS) VALUES ('22030000', 'S', '0', '000', 12)"));
    DialogosRoteiro::Guarda op;
    TfchNCM *f = Abrir(QStringLiteral("22030000"));
    QVERIFY(f);
    Preencher(f, f->Dados(), {QStringLiteral("cbNatContribuicaoEstPIS=01")});
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Ultima().texto));
    QCOMPARE(Ler(QStringLiteral("SELECT operacao, cstICMS, pICMS, natComtribuicaoEstPIS FROM impostos")),
             QStringLiteral("S:000:12:01"));
  }

  void ajuste_data()
  {
    QTest::addColumn<QString>("posicao");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("esperado");
    // Products: 1 ncm 10001234, 2 ncm 22030000, 3 ncm 22030001, 4 ncm 04011010; all start cstPIS '01', codCfop '5102'.
    QTest::newRow("999 refused") << "999" << "cstPIS" << 0 << "Informe a posição do NCM com 4 casas decimais ou mais"
                                 << "1:01|2:01|3:01|4:01";
    QTest::newRow("1000 passes, nothing chosen is empty text") << "1000" << "cstPIS" << int(IDYES) << "" << "1:|2:01|3:01|4:01";
    QTest::newRow("eight digits: that NCM only") << "22030000" << "cstPIS" << int(IDYES) << "" << "1:01|2:|3:01|4:01";
    QTest::newRow("four digits: the position") << "2203" << "cstPIS" << int(IDYES) << "" << "1:01|2:|3:|4:01";
    QTest::newRow("No changes nothing") << "2203" << "cstPIS" << int(IDNO) << "" << "1:01|2:01|3:01|4:01";
    // The position is a whole number: chapters 01 to 09 lose their leading zero and match nothing.
    QTest::newRow("chapter 04 cannot be reached") << "04011010" << "cstPIS" << int(IDYES) << "" << "1:01|2:01|3:01|4:01";
    QTest::newRow("CFOP never chosen sets 0") << "2203" << "codCfop" << int(IDYES) << "" << "1:5102|2:0|3:0|4:5102";
  }
  void ajuste()
  {
    QFETCH(QString, posicao);
    QFETCH(QString, coluna);
    QFETCH(int, resposta);
    QFETCH(QString, mensagem);
    QFETCH(QString, esperado);
    Sql(QStringLiteral("DELETE FROM produtos"));
    Sql(QStringLiteral("INSERT INTO produtos (idProduto, nome, ncm, cstPIS, codCfop) VALUES (1, 'A', '10001234', '01', '5102'), "
                       "(2, 'B', '22030000', '01', '5102'), (3, 'C', '22030001', '01', '5102'), (4, 'D', '04011010', '01', '5102')"));
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    DialogosRoteiro::Guarda op;
    TfrmAjustePorNCM d(fTelas.DM().FDConnection(), fTelas.Area());
    d.show();
    ApoioTelas::Processar();
    Digitar(d.edtPosicao, posicao);
    const TfrmAjustePorNCM::TLinha *l = d.Linha(coluna);
    QVERIFY(l);
    if (resposta)
      op->Responder(resposta);
    d.pcImpostos->setCurrentIndex(l->Entrada ? 0 : 1);
    QTest::mouseClick(l->Aplicar, Qt::LeftButton);
    ApoioTelas::Processar();
    if (!mensagem.isEmpty()) {
      QCOMPARE(op->Ultima().texto, mensagem);
    } else {
      QVERIFY2(op->Ultima().texto.startsWith(QStringLiteral("Esta opção irá alterar PERMANENTEMENTE ") + l->Texto),
               qPrintable(op->Ultima().texto));
    }
    QCOMPARE(Ler(QStringLiteral("SELECT idProduto, ") + coluna + QStringLiteral(" FROM produtos ORDER BY idProduto")),
             esperado);
    if (resposta == IDYES && posicao == QLatin1String("2203"))
      QCOMPARE(Ler(QStringLiteral("SELECT DISTINCT dtAtualizacao FROM produtos WHERE ncm LIKE '2203%'")), QStringLiteral("2026-03-09"));
    // Nothing left open on the connection after the button.
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), QStringLiteral("0"));
    // The dialog is a window of its own.
    d.grab().save(QDir(vztest::ArtifactDir()).filePath(QStringLiteral("ncm_ajuste.png")));
  }

  void ajusteAbreDaLista()
  {
    DialogosRoteiro::Guarda op;
    TlstNCM *l = Lista();
    QVERIFY(l);
    bool visto = false;
    QTimer vez;
    vez.setInterval(10);
    QObject::connect(&vez, &QTimer::timeout, [&] {
      auto *d = qobject_cast<TfrmAjustePorNCM *>(QApplication::activeModalWidget());
      if (!d || !d->isVisible())
        return;
      vez.stop();
      visto = true;
      QCOMPARE(d->Linhas().size(), 33);
      d->btnSair->click();
    });
    vez.start();
    l->btnAjuste->click();
    QVERIFY(visto);
  }
};
VZ_TEST(TestCadastroNCM)

#include "tst_CadastroNCM.moc"
