// The paper consumer note: items typed as at a counter, item cancelling, the checks of a save, the
// number of the series and a second station saving the same number meanwhile.
#include "ApoioOperacoes.h"
#include "core/Clock.h"
#include "foundation/ValoresProcesso.h"
#include "operations/screens/UfrmNfvc.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioEstacoes.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

class TestNfvc : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;
  std::unique_ptr<TfrmNfvc> fForm;

  bool Sql(const QString &s) { return Executar(f.fOutra, s) && f.fOutra.commit(); }
  TfrmNfvc *Abrir()
  {
    fForm = std::make_unique<TfrmNfvc>();
    fForm->fConector = f.fTelas.DM().FDConnection();
    fForm->Execute();
    fForm->show();
    return fForm.get();
  }
  void Digitar(const QString &texto)
  {
    fForm->edtLancamento->setFocus();
    QTest::keyClicks(fForm->edtLancamento, texto);
    QTest::keyClick(fForm->edtLancamento, Qt::Key_Return);
  }
  QString Itens() const
  {
    QStringList r;
    TDataSet *ds = fForm->cdsItens;
    for (int i = 0; i < ds->RecordCount(); ++i)
      r << ds->ValueAt(i, 0).toString() + u':' + ds->ValueAt(i, 1).toString() + u':' + ds->ValueAt(i, 3).toString() + u':' +
               ds->ValueAt(i, 7).toString();
    return r.join(u'|');
  }
  QString Ultima() const
  {
    const QStringList t = f.fOp->Textos({u"Mensagem"_s, u"MensagemDoLog"_s});
    return t.isEmpty() ? QString() : t.last();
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
    for (const QString &s :
         {u"UPDATE estoque SET status = 'I' WHERE idEstoque = 2"_s,
          u"UPDATE produtos SET cstPIS = '49', cstCOFINS = '49', cstIPI = '99', codCfop = '5102' WHERE idProduto IN (200, 300)"_s,
          u"DELETE FROM aidfs"_s, u"DELETE FROM configuracoes WHERE grupo = 'NFVC'"_s,
          u"INSERT INTO aidfs (idAidf, especie, serie, aidf, numInicial, numFinal, ultimoNumero, dtInicio, dtFim) VALUES "
          "(31, 'NFVC', 'D1', 'NFVC-1', 1, 999, 20, '2000-01-01', '2099-12-31')"_s,
          u"REPLACE INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('5102', 'Venda de mercadoria', 901, 0)"_s})
      QVERIFY2(Executar(f.fOutra, s), qPrintable(s));
    QVERIFY(f.fOutra.commit());
  }
  void cleanup()
  {
    fForm.reset();
    f.Limpar();
  }

  void lancamentos_data()
  {
    QTest::addColumn<QString>("entradas");
    QTest::addColumn<QString>("itens");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("vírgula decimal") << "2,5*300" << "001:300:2.5:false" << "";
    QTest::newRow("código sozinho") << "300" << "001:300:1:false" << "";
    QTest::newRow("sem quantidade") << "*300" << "" << "O quantidade do produto 300 - AGUA deve ser maior que zero.";
    QTest::newRow("código desconhecido") << "987654" << "" << "ID ou código de barras inexistente!";
    QTest::newRow("dois itens") << "300 2*200" << "001:300:1:false|002:200:2:false" << "";
  }
  void lancamentos()
  {
    QFETCH(QString, entradas);
    QFETCH(QString, itens);
    QFETCH(QString, mensagem);
    Abrir();
    for (const QString &e : entradas.split(u' '))
      Digitar(e);
    QCOMPARE(Itens(), itens);
    QCOMPARE(Ultima(), mensagem);
    if (itens.contains(u'|'))
      QCOMPARE(fForm->labelTotal->text(), u"10,00"_s);
  }

  void cancelarItem_data()
  {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("total");
    QTest::newRow("item 2") << "2" << "" << "4,00";
    QTest::newRow("item 9 de três") << "9" << "O item 009 não foi encontrado" << "12,00";
  }
  void cancelarItem()
  {
    QFETCH(QString, numero);
    QFETCH(QString, mensagem);
    QFETCH(QString, total);
    Abrir();
    for (const QString &e : {u"300"_s, u"2*200"_s, u"300"_s})
      Digitar(e);
    f.fOp->Responder(numero);
    Digitar(u"i"_s);
    QCOMPARE(Ultima(), mensagem);
    QCOMPARE(fForm->labelTotal->text(), total);
    if (mensagem.isEmpty())
      QCOMPARE(Itens().split(u'|').at(1), u"002:200:2:true"_s);
    fTelasFoto();
  }

  void salvar_data()
  {
    QTest::addColumn<int>("mesesAtras");
    QTest::addColumn<bool>("cancelada");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("gravada");
    QTest::newRow("13 meses atrás") << 13 << false << "A data está fora do período aceitável" << "";
    QTest::newRow("só item cancelado") << 0 << false << "Você deve adicionar pelo menos um item." << "";
    QTest::newRow("cancelada sem itens") << 0 << true << "Deseja limpar as informações atuais?" << "NVC:C:S:21:31:D1:0";
  }
  void salvar()
  {
    QFETCH(int, mesesAtras);
    QFETCH(bool, cancelada);
    QFETCH(QString, mensagem);
    QFETCH(QString, gravada);
    Abrir();
    QCOMPARE(fForm->edtNumero->text(), u"21"_s);
    if (!cancelada) {
      Digitar(u"300"_s);
      f.fOp->Responder(u"1"_s);
      Digitar(u"I"_s);
    }
    fForm->cbCancelado->SetItemIndex(cancelada ? 1 : 0);
    fForm->dtpEmissao->SetDate(QDateTime(vz::Today().addMonths(-mesesAtras).addDays(-1), QTime()));
    if (mesesAtras == 0)
      fForm->dtpEmissao->SetDate(QDateTime(vz::Today(), QTime()));
    f.fOp->Responder(IDYES); // emit
    f.fOp->Responder(IDNO);  // keep the screen as it is
    Digitar(u"F"_s);
    QCOMPARE(Ultima(), mensagem);
    QCOMPARE(f.Ler(u"SELECT tpNota, stMov, modoMov, numNF, idAidf, serie, COUNT(i.idMovimentacaoItem) FROM movimentacao m "
                   "LEFT JOIN itens i ON i.idMovimentacao = m.idMovimentacao GROUP BY m.idMovimentacao"_s),
             gravada);
    QCOMPARE(fForm->edtNumero->text(), gravada.isEmpty() ? u"21"_s : u"22"_s);
    QCOMPARE(f.Ler(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = 31"_s), gravada.isEmpty() ? u"20"_s : u"21"_s);
  }

  // An issued note with its item; then a second station takes the next number while this one is
  // being saved: this one waits for it and is refused.
  void segundaEstacao()
  {
    Abrir();
    Digitar(u"2*300"_s);
    f.fOp->Responder(IDYES);
    f.fOp->Responder(IDYES); // start over
    Digitar(u"F"_s);
    QCOMPARE(f.Ler(u"SELECT numNF, stMov, (SELECT SUM(qtde) FROM itens) FROM movimentacao"_s), u"21:E:2"_s);
    QCOMPARE(fForm->edtNumero->text(), u"22"_s);
    Digitar(u"300"_s);
    const qint64 minha = IdSessaoServidor(f.fTelas.DM().FDConnection());
    std::atomic<bool> travou{false};
    QString erro;
    std::thread outra([&] {
      QSqlDatabase c = AbrirConexao(f.fDb.Parametros());
      QSqlDatabase obs = AbrirConexao(f.fDb.Parametros());
      QSqlQuery q(c);
      if (!q.exec(u"SELECT ultimoNumero FROM aidfs WHERE idAidf = 31 FOR UPDATE"_s) ||
          !q.exec(u"INSERT INTO movimentacao (tpNota, stMov, modoMov, idAidf, numNF) VALUES ('NVC', 'E', 'S', 31, 22)"_s))
        erro = q.lastError().text();
      travou = true;
      while (!SessaoEsperando(obs, minha))
        std::this_thread::yield();
      c.commit();
      FecharConexao(obs);
      FecharConexao(c);
    });
    while (!travou)
      std::this_thread::yield();
    f.fOp->Responder(IDYES);
    Digitar(u"F"_s);
    outra.join();
    QCOMPARE(erro, QString());
    QCOMPARE(Ultima(), u"Já existe uma movimentação com o número 22 no AIDF NFVC-1 série D1"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao WHERE numNF = 22"_s), u"1"_s);
    QCOMPARE(Itens(), u"001:300:1:false"_s);
  }

  void registrada() { QVERIFY(TelasModaisRegistradas().contains(u"TfrmNfvc"_s)); }

private:
  void fTelasFoto()
  {
    fForm->grab().save(QDir(vztest::ArtifactDir()).filePath(u"nfvc.png"_s));
  }
};

VZ_TEST(TestNfvc)
#include "tst_Nfvc.moc"
