#include "ApoioTelasOcupacao.h"
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "monitor/ImpressoraRede.h"
#include "payments/ControleCaixa.h"
#include "printing/ApoioImpressoras.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

// The bill of a table asked at the occupation map (the bill check, or the pre-bill alone) on a
// network receipt printer that drops the connection in the middle of it: the operator is told, the
// table stays as it was, the rest never goes out on a new connection, and asked again on a sound
// printer the bill comes out whole.
class TestContaRedeOcupacao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(AbrirTelasComOutra(fDb, fTelas, fOutra));
  }
  void cleanupTestCase() { FecharTelasComOutra(fTelas, fOutra); }
  void init()
  {
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(21, 35)));
    // Table 1 with two soft drinks (9,00).
    QVERIFY(Limpar(fOutra) && Qmc(fOutra, 1, 0) && Venda(fOutra, 201, 1, u"A"_s) &&
            ItemVenda(fOutra, 201, 1, 7, u"2"_s, u"4.5"_s) && fOutra.commit());
    fTelas.AbrirJanela();
    // The printer driver's pauses between parts of a bill let the event loop see the printer go.
    vz::SetWaitScale(0.1);
  }
  void cleanup()
  {
    vz::SetWaitScale(0);
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void impressoraCaiNoMeio_data()
  {
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("modo");
    const QList<QPair<const char *, TImpressoraTcp::TModo>> falhas{{"reseta", TImpressoraTcp::TModo::ResetaApos},
                                                                   {"fecha", TImpressoraTcp::TModo::FechaApos}};
    for (const auto &[nome, modo] : falhas) {
      QTest::addRow("conferência, impressora %s após 16 bytes", nome) << u"actConferenciaMesa"_s << int(modo);
      QTest::addRow("prévia, impressora %s após 16 bytes", nome) << u"actPreviaMesa"_s << int(modo);
    }
  }
  void impressoraCaiNoMeio()
  {
    QFETCH(QString, acao);
    QFETCH(int, modo);
    TImpressoraTcp impressora;
    QVERIFY(impressora.Porta() > 0);
    impressora.Roteiro({{TImpressoraTcp::TModo(modo), 16}});
    AmbienteImpressoras ambiente;
    ambiente.Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, impressora.Endereco()}});
    DialogosRoteiro::Guarda op;
    auto *f = qobject_cast<TfrmOcupacao *>(fTelas.Mdi().CriaForm<TfrmOcupacao>());
    ApoioTelas::Processar();
    QVERIFY(f);
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"1"_s);

    f->Acao(acao)->trigger();
    ApoioTelas::Processar();
    // Told, in a box the operator closes.
    const QStringList avisos = op->Textos({u"Mensagem"_s});
    QVERIFY2(avisos.size() == 1 && avisos.first().contains(u"TCartaoBlo.ImpPreviaMesaCartao: "_s),
             qPrintable(avisos.join(u" | "_s)));
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 201"_s), u"A"_s);
    QCOMPARE(impressora.Conexoes(), 1);
    QTRY_COMPARE(impressora.Fechadas(), 1);
    QCOMPARE(impressora.Trabalhos().size(), 0);
    fTelas.Foto(u"ocupacao_conta_impressora_caiu"_s);

    // The printer sound again: the whole bill, and the bill check when it was asked.
    op->Limpar();
    f->Acao(acao)->trigger();
    ApoioTelas::Processar();
    QVERIFY2(op->Textos({u"Mensagem"_s}).isEmpty(), qPrintable(op->Textos({u"Mensagem"_s}).join(u" | "_s)));
    QCOMPARE(impressora.Conexoes(), 2);
    QTRY_COMPARE(impressora.Trabalhos().size(), 1);
    const QStringList conta = impressora.TextosTrabalhos().constFirst();
    QCOMPARE(conta.filter(u"CONFERENCIA DE MESA"_s).size(), 1);
    QCOMPARE(conta.filter(QRegularExpression(u"^TOTAL +9,00"_s)).size(), 1);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 201"_s), acao == u"actConferenciaMesa" ? u"V"_s : u"A"_s);
  }
};

VZ_TEST(TestContaRedeOcupacao)
#include "tst_ContaRedeOcupacao.moc"
