// The coupon pickers over fixture movements under a fixed clock: which documents each lists, the
// reprint period's ends, the list read again when the period changes, OK on an empty list, the
// keys, and a picture of each window.
#include "ApoioVendas.h"
#include "platform/db/DataSet.h"
#include "sales/screens/UfrmCancelamentoCFe.h"
#include "sales/screens/UfrmReimprimirCFe.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

using namespace vendas;

namespace {
const QDateTime kAgora(QDate(2024, 5, 20), QTime(10, 30, 0));

QStringList Chaves(TfrmSelecaoCupomBase &dlg)
{
  QStringList r;
  TDataSet *q = dlg.Consulta();
  for (int i = 0; q && i < q->RecordCount(); ++i) {
    q->SetRecNo(i + 1);
    r << q->FieldByName(u"Chave"_s).AsString();
  }
  return r;
}
} // namespace

class TestSelecaoCupons : public QObject
{
  Q_OBJECT
  ApoioVendas f;
  QSqlDatabase fOutra;

  // A movement whose key names it.
  void Mov(const QString &chave, const QString &tpNota, const QString &stMov, const QDateTime &emissao,
           QSqlDatabase *con = nullptr)
  {
    QSqlDatabase &db = con ? *con : f.fCon;
    QSqlQuery q(db);
    q.prepare(u"INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, hrEmissao, numNF, "
              "chaveNFe, totalLiquido, idPessoa, nomePessoa) VALUES (?, ?, 'S', ?, ?, ?, 7, ?, 12.5, 10, "
              "'Maria Cliente')"_s);
    for (const QVariant &v : QVariantList{tpNota, stMov, emissao.date(), emissao.date(),
                                          emissao.time().toString(u"HH:mm:ss"_s), chave})
      q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(db.commit());
  }
  void Foto(QWidget *w, const QString &nome) { w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s)); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    fOutra = AbrirConexao(f.fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
    f.Encerrar();
  }
  void init()
  {
    Executar(f.fCon, u"DELETE FROM movimentacao"_s);
    Confirmar(f.fCon);
    vz::SetFixedNow(kAgora);
  }

  // What the cancellation picker lists for each kind.
  void cancelamento_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("tpNota");
    QTest::addColumn<QString>("stMov");
    QTest::addColumn<int>("segundos"); // before now
    QTest::addColumn<bool>("listada");
    const int nfce = int(TTipoEmissaoDocumento::NFCe), cfe = int(TTipoEmissaoDocumento::CFe);
    QTest::newRow("NFC-e de 23 horas") << nfce << u"NFCe"_s << u"E"_s << 23 * 3600 << true;
    QTest::newRow("NFC-e de 25 horas") << nfce << u"NFCe"_s << u"E"_s << 25 * 3600 << false;
    QTest::newRow("NFC-e de 24 horas em ponto") << nfce << u"NFCe"_s << u"E"_s << 24 * 3600 << true;
    QTest::newRow("NFC-e cancelada") << nfce << u"NFCe"_s << u"C"_s << 3600 << false;
    QTest::newRow("NF-e") << nfce << u"NFe"_s << u"E"_s << 3600 << false;
    QTest::newRow("CF-e na lista de NFC-e") << nfce << u"CFe"_s << u"E"_s << 60 << false;
    QTest::newRow("CF-e de 29 minutos") << cfe << u"CFe"_s << u"E"_s << 29 * 60 << true;
    QTest::newRow("CF-e de 31 minutos") << cfe << u"CFe"_s << u"E"_s << 31 * 60 << false;
    QTest::newRow("CF-e cancelado") << cfe << u"CFe"_s << u"C"_s << 60 << false;
    QTest::newRow("emitida depois de agora") << cfe << u"CFe"_s << u"E"_s << -60 << false;
  }
  void cancelamento()
  {
    QFETCH(int, tipo);
    QFETCH(QString, tpNota);
    QFETCH(QString, stMov);
    QFETCH(int, segundos);
    QFETCH(bool, listada);
    Mov(u"35240511222333000181650010000000071000000071"_s, tpNota, stMov, kAgora.addSecs(-segundos));
    TfrmCancelamentoCFe dlg;
    dlg.SetConector(f.fCon);
    dlg.SetTipoEmissao(TTipoEmissaoDocumento(tipo));
    dlg.show();
    QCOMPARE(Chaves(dlg).size(), listada ? 1 : 0);
    // The list was only read: another station's schema work is not held up.
    QCOMPARE(Linhas(f.fCon, u"SELECT @@in_transaction"_s), u"0"_s);
  }

  // Captions, the date column, Enter takes the current row with its month; Esc gives up.
  void escolha_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("colunaData");
    QTest::newRow("NFC-e") << int(TTipoEmissaoDocumento::NFCe)
                           << u"Cancelamento NFC-e - Ultímos cupons emitidos em 24 Horas"_s << true;
    QTest::newRow("CF-e") << int(TTipoEmissaoDocumento::CFe)
                          << u"Cancelamento CF-e - Ultímos cupons emitidos em 30 Minutos"_s << false;
  }
  void escolha()
  {
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    QFETCH(bool, colunaData);
    const QString tp = tipo == int(TTipoEmissaoDocumento::CFe) ? u"CFe"_s : u"NFCe"_s;
    Mov(u"35240511222333000181650010000000071000000001"_s, tp, u"E"_s, kAgora.addSecs(-20 * 60));
    Mov(u"35240511222333000181650010000000071000000002"_s, tp, u"E"_s, kAgora.addSecs(-10 * 60));
    TfrmCancelamentoCFe dlg;
    dlg.SetConector(f.fCon);
    dlg.SetTipoEmissao(TTipoEmissaoDocumento(tipo));
    dlg.show();
    QCOMPARE(dlg.windowTitle(), titulo);
    QCOMPARE(!dlg.Grade()->isColumnHidden(0), colunaData);
    Foto(&dlg, u"cancelamento-"_s + tp);
    dlg.Grade()->selectRow(1);
    dlg.Grade()->setCurrentIndex(dlg.Consulta()->index(1, 2));
    const QString esperada = Chaves(dlg).at(1);
    QTest::keyClick(&dlg, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Chave(), esperada);
    QCOMPARE(dlg.Data(), u"202405"_s);
    TfrmCancelamentoCFe outro;
    outro.SetConector(f.fCon);
    outro.SetTipoEmissao(TTipoEmissaoDocumento(tipo));
    outro.show();
    QTest::keyClick(&outro, Qt::Key_Escape);
    QCOMPARE(outro.result(), int(QDialog::Rejected));
    QVERIFY(outro.Chave().isEmpty());
  }

  // OK on an empty list: the kind's notice with the window's caption, and the window stays.
  void vazio_data()
  {
    QTest::addColumn<bool>("reimpressao");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cancelamento NFC-e") << false << int(TTipoEmissaoDocumento::NFCe)
                                        << u"Não há Nota Fiscal de Consumidor Eletrônico no período de cancelamento."_s;
    QTest::newRow("cancelamento CF-e") << false << int(TTipoEmissaoDocumento::CFe)
                                       << u"Não há Cupom Fiscal Eletrônico no período de cancelamento."_s;
    QTest::newRow("reimpressão NFC-e") << true << int(TTipoEmissaoDocumento::NFCe)
                                       << u"Não há Nota Fiscal de Consumidor Eletrônico para Reimpressão."_s;
    QTest::newRow("reimpressão CF-e") << true << int(TTipoEmissaoDocumento::CFe)
                                      << u"Não há Cupom Fiscal Eletrônico para Reimpressão."_s;
  }
  void vazio()
  {
    QFETCH(bool, reimpressao);
    QFETCH(int, tipo);
    QFETCH(QString, mensagem);
    std::unique_ptr<TfrmSelecaoCupomBase> dlg;
    if (reimpressao)
      dlg = std::make_unique<TfrmReimprimirCFe>();
    else
      dlg = std::make_unique<TfrmCancelamentoCFe>();
    dlg->SetConector(f.fCon);
    dlg->SetTipoEmissao(TTipoEmissaoDocumento(tipo));
    dlg->show();
    DialogosRoteiro::Guarda op;
    dlg->findChild<QPushButton *>(u"BtnOk"_s)->click();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{mensagem});
    QCOMPARE(op->Ultima().titulo, dlg->windowTitle());
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONINFORMATION));
    QVERIFY(dlg->isVisible());
    QVERIFY(dlg->Chave().isEmpty());
  }

  // The reprint period: from the first of the month 00:00 to today 23:59:59, both ends included,
  // in issue order; any change of a picker reads the list again.
  void reimpressao()
  {
    Mov(u"35240511222333000181650010000000071000000020"_s, u"NFCe"_s, u"E"_s, QDateTime(QDate(2024, 5, 20), QTime(23, 59, 59)));
    Mov(u"35240511222333000181650010000000071000000001"_s, u"NFCe"_s, u"E"_s, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    Mov(u"35240511222333000181650010000000071000000430"_s, u"NFCe"_s, u"E"_s, QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59)));
    Mov(u"35240511222333000181650010000000071000000010"_s, u"NFCe"_s, u"E"_s, QDateTime(QDate(2024, 5, 10), QTime(8, 0)));
    Mov(u"35240511222333000181650010000000071000000011"_s, u"NFCe"_s, u"C"_s, QDateTime(QDate(2024, 5, 11), QTime(8, 0)));
    Mov(u"35240511222333000181650010000000071000000012"_s, u"CFe"_s, u"E"_s, QDateTime(QDate(2024, 5, 12), QTime(8, 0)));
    TfrmReimprimirCFe dlg;
    dlg.SetConector(f.fCon);
    dlg.SetTipoEmissao(TTipoEmissaoDocumento::NFCe);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), u"Reimpressão de NFC-e"_s);
    QCOMPARE(dlg.dpInicio->date(), QDate(2024, 5, 1));
    QCOMPARE(dlg.tpInicio->time(), QTime(0, 0));
    QCOMPARE(dlg.dpFim->date(), QDate(2024, 5, 20));
    QCOMPARE(dlg.tpFim->time(), QTime(23, 59, 59));
    QCOMPARE(Chaves(dlg), (QStringList{u"35240511222333000181650010000000071000000001"_s,
                                       u"35240511222333000181650010000000071000000010"_s,
                                       u"35240511222333000181650010000000071000000020"_s}));
    Foto(&dlg, u"reimpressao-NFCe"_s);
    // Another station issues a note; moving the end a day back reads again at once.
    Mov(u"35240511222333000181650010000000071000000019"_s, u"NFCe"_s, u"E"_s, QDateTime(QDate(2024, 5, 19), QTime(9, 0)),
        &fOutra);
    dlg.dpFim->setDate(QDate(2024, 5, 19));
    QCOMPARE(Chaves(dlg), (QStringList{u"35240511222333000181650010000000071000000001"_s,
                                       u"35240511222333000181650010000000071000000010"_s,
                                       u"35240511222333000181650010000000071000000019"_s}));
    dlg.tpFim->setTime(QTime(8, 59, 59));
    QCOMPARE(Chaves(dlg).size(), 2);
    dlg.dpInicio->setDate(QDate(2024, 4, 30));
    dlg.tpInicio->setTime(QTime(23, 59, 59));
    QCOMPARE(Chaves(dlg).first(), u"35240511222333000181650010000000071000000430"_s);
    // The CF-e kind lists only the coupon.
    TfrmReimprimirCFe cfe;
    cfe.SetConector(f.fCon);
    cfe.SetTipoEmissao(TTipoEmissaoDocumento::CFe);
    cfe.show();
    QCOMPARE(cfe.windowTitle(), u"Reimpressão de CF-e"_s);
    QCOMPARE(Chaves(cfe), QStringList{u"35240511222333000181650010000000071000000012"_s});
    Foto(&cfe, u"reimpressao-CFe"_s);
  }
};

VZ_TEST(TestSelecaoCupons)
#include "tst_SelecaoCupons.moc"
