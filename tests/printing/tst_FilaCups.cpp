#include "core/Clock.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "printing/MiniImpressoraFactory.h"
#include "printing/PosPrinter.h"
#include "printing/ServidorIppFalso.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Makers 2 and 6 print to raw CUPS queues: the queue list comes from the print server, and a
// receipt reaches the queue as one raw job with the printer's own bytes.
class TestFilaCups : public QObject
{
  Q_OBJECT
  std::unique_ptr<ServidorIppFalso> fServidor;
  std::unique_ptr<AmbienteImpressoras> fAmbiente;

private slots:
  void initTestCase()
  {
    vz::SetWaitScale(0);
    fServidor = std::make_unique<ServidorIppFalso>(QStringList{u"Caixa"_s, u"Cozinha_1"_s});
    // Read by the CUPS client on its first call in this process.
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(fServidor->Porta()));
  }
  void cleanupTestCase() { fServidor.reset(); }
  void init() { fAmbiente = std::make_unique<AmbienteImpressoras>(); }
  void cleanup() { fAmbiente.reset(); }

  void listaDeFilas_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::newRow("2 spooler") << int(impSpooler);
    QTest::newRow("6 Elgin spooler") << int(impElginSpooler);
  }
  void listaDeFilas()
  {
    QFETCH(int, modelo);
    QCOMPARE(AMiniImpressora::GetImpressoras(modelo), std::optional<QStringList>(QStringList({u"Caixa"_s, u"Cozinha_1"_s})));
  }

  void trabalhoBruto()
  {
    fAmbiente->Configurar({{u"fabricante"_s, u"6"_s}, {u"impressora"_s, u"Cozinha_1"_s}});
    try {
      auto driver = TMiniImpressoraFactory::GetAMiniImpressora();
      driver->AddTexto(u"MESA 4"_s);
      driver->AddTexto(u"1 Feijoada"_s);
      QVERIFY(driver->Imprimir(true));
    } catch (const Exception &e) {
      QFAIL(qPrintable(e.Message()));
    }
    const auto documentos = fServidor->Documentos();
    QCOMPARE(documentos.size(), 1); // the whole receipt, cut included, is one job
    QCOMPARE(documentos.constFirst().first, u"Cozinha_1"_s);
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(documentos.constFirst().second);
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    QCOMPARE(folha.Textos().mid(0, 2), QStringList({u"MESA 4"_s, u"1 Feijoada"_s}));
    QCOMPARE(folha.cortes, 1);
  }
};
VZ_TEST(TestFilaCups)

#include "tst_FilaCups.moc"
