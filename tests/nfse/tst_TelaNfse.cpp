// The RPS pool given to the items, alone and from two stations at once, and the "NFSe" screen
// pressed as the operator does.
#include "ApoioNfse.h"
#include "fiscal/nfse/ControleNfse.h"
#include "fiscal/nfse/screens/UfrmNfse.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioErros.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QLabel>
#include <QTest>
#include <atomic>
#include <thread>

using namespace nfse;

class TestTelaNfse : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  ApoioNfse f;

  TfrmNfse *Abrir()
  {
    auto *t = qobject_cast<TfrmNfse *>(fTelas.Mdi().CriaForm<TfrmNfse>());
    ApoioTelas::Processar();
    return t;
  }
  QString Itens() { return f.Valor(u"SELECT idServico, idItem, numRps, codVerRps FROM servicos_itens ORDER BY 1, 2"_s); }
  QString Pool() { return f.Valor(u"SELECT numero, disponivel FROM rps ORDER BY numero"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    f.fCon = fTelas.DM().FDConnection();
  }
  void cleanupTestCase() { fTelas.Destruir(); }
  void init()
  {
    f.Limpar();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    f.fCon.rollback();
  }

  void registrada() { QVERIFY(TelaRegistrada(u"TfrmNfse"_s)); }

  void atribuicao_data()
  {
    QTest::addColumn<int>("livres");
    QTest::addColumn<QString>("servico");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("itens");
    QTest::addColumn<QString>("pool");
    QTest::newRow("insuficiente") << 2 << QString() << 0 << u"Quantidade insuficiente de RPS"_s
                                  << u"1:1:NULL:NULL|1:2:NULL:NULL|2:1:NULL:NULL"_s << u"100:S|101:S"_s;
    QTest::newRow("todos") << 4 << QString() << 0 << u"Atribuição concluída"_s
                           << u"1:1:100:PV000100|1:2:101:PV000101|2:1:102:PV000102"_s << u"100:N|101:N|102:N|103:S"_s;
    QTest::newRow("servico nao") << 4 << u"1"_s << int(IDNO) << u"Iniciando processo de atribuição de RPS..."_s
                                 << u"1:1:NULL:NULL|1:2:NULL:NULL|2:1:NULL:NULL"_s << u"100:S|101:S|102:S|103:S"_s;
    QTest::newRow("servico sim") << 4 << u"2"_s << int(IDYES) << u"Atribuição concluída"_s
                                 << u"1:1:NULL:NULL|1:2:NULL:NULL|2:1:100:PV000100"_s << u"100:N|101:S|102:S|103:S"_s;
  }
  void atribuicao()
  {
    QFETCH(int, livres);
    QFETCH(QString, servico);
    QFETCH(int, resposta);
    QFETCH(QString, status);
    QFETCH(QString, itens);
    QFETCH(QString, pool);
    f.Servico(1, QDate(2021, 12, 1));
    f.Itens(1, 2, 0);
    f.Servico(2, QDate(2021, 12, 2));
    f.Itens(2, 1, 0);
    f.Pool(100, livres);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    if (resposta)
      op->Responder(resposta);
    QLabel label;
    TControleNfse c(f.fCon);
    c.SetDisplayLabel(&label);
    c.AtribuirRPS(servico);
    QCOMPARE(label.text(), status);
    QCOMPARE(op->Textos({u"Mensagem"_s}).size(), resposta ? 1 : 0);
    f.fCon.rollback();
    QCOMPARE(Itens(), itens);
    QCOMPARE(Pool(), pool);
  }

  // Another station holds the first free number: this one waits for it, then passes over it.
  void duasEstacoes()
  {
    f.Servico(1, QDate(2021, 12, 1));
    f.Itens(1, 2, 0);
    f.Servico(2, QDate(2021, 12, 2));
    f.Itens(2, 1, 0);
    f.Pool(100, 4);
    Confirmar(f.fCon);
    const qint64 sessao = IdSessaoServidor(f.fCon);
    f.fCon.rollback();
    std::atomic<bool> segura{false};
    QString erroOutra;
    // The other station claims number 100 for its item and holds it until this one waits on it.
    std::thread t([&] {
      QSqlDatabase outra = AbrirConexao(fDb.Parametros());
      QSqlQuery q(outra);
      if (!q.exec(u"UPDATE rps SET disponivel = 'N' WHERE numero = 100 AND disponivel = 'S'"_s) ||
          !q.exec(u"UPDATE servicos_itens SET numRps = 100, codVerRps = 'PV000100' WHERE idServico = 2"_s))
        erroOutra = q.lastError().text();
      segura = true;
      QSqlDatabase observador = AbrirConexao(fDb.Parametros());
      while (!SessaoEsperando(observador, sessao))
        QTest::qSleep(20);
      outra.commit();
      FecharConexao(observador);
      FecharConexao(outra);
    });
    while (!segura)
      QTest::qSleep(10);
    TControleNfse c(f.fCon);
    const QString erro = Erro([&] { c.AtribuirRPS(QString()); });
    t.join();
    QCOMPARE(erroOutra, QString());
    QCOMPARE(erro, QString());
    f.fCon.rollback();
    QCOMPARE(Itens(), u"1:1:101:PV000101|1:2:102:PV000102|2:1:100:PV000100"_s);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) - COUNT(DISTINCT numRps) FROM servicos_itens"_s), u"0"_s);
    QCOMPARE(Pool(), u"100:N|101:N|102:N|103:S"_s);
  }

  void abas()
  {
    TfrmNfse *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->pgcNfse->currentWidget(), t->tsGravar);
    QCOMPARE(t->labelProgresso->text(), u"Aguardando"_s);
    QVERIFY(t->BitBtn1->isHidden());
    for (QWidget *aba : {t->tsObter, t->tsGravar, t->tsConciliar}) {
      t->pgcNfse->setCurrentWidget(aba);
      ApoioTelas::Processar();
      fTelas.Foto(u"nfse_"_s + aba->objectName());
    }
    DialogosRoteiro::Guarda op;
    t->pgcNfse->setCurrentWidget(t->tsGravar);
    t->edtPastaLote->clear();
    QTest::mouseClick(t->btnGravar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Selecione uma pasta"_s);
    QCOMPARE(t->lGravados->text(), u"0000"_s);
    t->pgcNfse->setCurrentWidget(t->tsObter);
    QTest::mouseClick(t->btnObter, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Selecione um arquivo"_s);
    QTest::keyClick(t, Qt::Key_Escape);
    ApoioTelas::Processar();
    QVERIFY(!fTelas.Mdi().FindForm(u"TfrmNfse"_s));
  }

  void obter()
  {
    f.Pool(1, 3);
    Confirmar(f.fCon);
    const QString arquivo = f.Arquivo(u"aut.txt"_s, "A|1.0|PROT0001|2021-12-01|3|3\r\nR|3|AB000003\r\nR|4|AB000004\r\nR|5|AB000005\r\n");
    TfrmNfse *t = Abrir();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    op->Responder(arquivo);
    t->pgcNfse->setCurrentWidget(t->tsObter);
    QTest::mouseClick(t->btnArquivoRps, Qt::LeftButton);
    QCOMPARE(t->edtArquivoRps->text(), arquivo);
    QTest::mouseClick(t->btnObter, Qt::LeftButton);
    QCOMPARE(t->lAtual->text(), u"0003"_s);
    QCOMPARE(t->lImportada->text(), u"0002"_s);
    QCOMPARE(t->labelProgresso->text(), u"Gravação concluída."_s);
  }

  void conciliar()
  {
    f.Servico(1, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(1, 10, 15);
    f.Servico(2, QDate(2021, 12, 1), u"N"_s, u"E"_s);
    f.Itens(2, 3, 40);
    Confirmar(f.fCon);
    QByteArray arquivo = "A|1.0|501|12\r\n";
    for (int i = 0; i < 12; ++i) // 10 match an item; 2 name RPS no item waits for
      arquivo += ApoioNfse::LinhaNfse(501 + i, i < 10 ? 15 + i : 90 + i).toUtf8() + "\r\n";
    const QString caminho = f.Arquivo(u"ret.txt"_s, arquivo);
    TfrmNfse *t = Abrir();
    QVERIFY(t);
    t->pgcNfse->setCurrentWidget(t->tsConciliar);
    ApoioTelas::Processar();
    QCOMPARE(t->lPendente->text(), u"0013"_s);
    DialogosRoteiro::Guarda op;
    op->Responder(caminho);
    QTest::mouseClick(t->btnArquivoNfse, Qt::LeftButton);
    QTest::mouseClick(t->btnConciliar, Qt::LeftButton);
    QCOMPARE(t->lConciliada->text(), u"0010"_s);
    QCOMPARE(t->lPendente->text(), u"0003"_s);
    fTelas.Foto(u"nfse_conciliado"_s);
  }
};

VZ_TEST(TestTelaNfse)
#include "tst_TelaNfse.moc"
