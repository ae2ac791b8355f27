#include "monitor/ImpressoraRede.h"
#include "platform/devices/TransporteImpressora.h"
#include "support/VzTest.h"

#include <QtTest>

using TModo = TImpressoraTcp::TModo;

// A network printer that drops the connection between two parts of one job never gets the rest
// on a new connection, and the job is not confirmed; the next job starts afresh.
class TransporteRede : public QObject
{
  Q_OBJECT

private slots:
  void cleanupTestCase() { DefinirEsperaConfirmacaoRede(15000); }

  void conexaoPerdidaNoMeioDoTrabalho()
  {
    DefinirEsperaConfirmacaoRede(5000);
    const QByteArray inicio(20, 'a');
    const QByteArray resto(30, 'b');
    TImpressoraTcp impressora;
    impressora.Roteiro({{TModo::ResetaApos, int(inicio.size())}});
    const auto transporte = CriarTransportePorta(impressora.Endereco(), {});
    transporte->SetConfirmarRecebimento(true);
    transporte->Enviar(inicio);
    QTRY_COMPARE(impressora.Fechadas(), 1);
    // Let the socket see the reset, as a driver's pause between two parts of a ticket does.
    for (int i = 0; i < 50; ++i)
      QCoreApplication::processEvents();
    bool falhou = false;
    try {
      transporte->Enviar(resto);
      transporte->Concluir();
    } catch (const std::exception &) {
      falhou = true;
    }
    QVERIFY(falhou);
    QVERIFY(transporte->TrabalhoIniciado());
    QCOMPARE(impressora.Conexoes(), 1);
    QVERIFY(!impressora.Dados().contains('b'));

    // The job again, whole, on a new connection.
    transporte->Enviar(inicio + resto);
    transporte->Concluir();
    QCOMPARE(impressora.Conexoes(), 2);
    QTRY_COMPARE(impressora.Trabalhos().size(), 1);
    QCOMPARE(impressora.Trabalhos().first(), QByteArray(inicio + resto + QByteArray("\x10\x04\x01", 3)));
  }
};

VZ_TEST(TransporteRede)
#include "tst_TransporteRede.moc"
