// A shop's day from a new installation to the evening's reports, and the same day with faults:
// each stage is a step of the operator's script (DiaLoja.h), run in order on one installation.
#include "DiaLoja.h"

#include "qmc/AberturaVendaBalcao.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "platform/ui/MDI.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace jornada;

void jornada::TDiaLoja::Foto(QWidget *w, const QString &nome)
{
  QCoreApplication::processEvents();
  static int passo = 0;
  const QString arquivo =
      QDir(vztest::ArtifactDir()).filePath(u"%1-%2-%3.png"_s.arg(prefixoFotos).arg(++passo, 3, 10, QChar(u'0')).arg(nome));
  QVERIFY(w && w->grab().save(arquivo));
}

namespace {

// One installation and one program window for the stages of a class; a stage that failed stops
// the ones after it, which would only fail on its leftovers.
class TRoteiroDia : public QObject
{
  Q_OBJECT
protected:
  QTemporaryDir fHome;
  TDiaLoja fDia;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  std::unique_ptr<TDM1> fDm;
  std::unique_ptr<TfrmPrincipal> fPrincipal;
  bool fParou = false;

  void Etapa(void (*etapa)(TDiaLoja &))
  {
    if (fParou)
      QSKIP("an earlier stage of the day failed");
    fParou = true;
    etapa(fDia);
    if (QTest::currentTestFailed())
      return;
    // The operator closes the screens of a stage before the next one opens its own.
    if (QMdiArea *area = MDI()->Area()) {
      area->closeAllSubWindows();
      QTRY_VERIFY2(area->subWindowList().isEmpty(),
                   qPrintable(area->subWindowList().value(0) ? area->subWindowList().value(0)->widget()->metaObject()->className()
                                                              : QString()));
    }
    fParou = false;
  }
  // On the suite's shared server unless the class brings one of its own.
  void Iniciar(const QString &razao, const QString &fantasia, TServidorProprio *servidor = nullptr)
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fHome.isValid());
    fDia.home = fHome.path();
    // The day and the day with faults run side by side: each its own pictures.
    fDia.prefixoFotos = servidor ? u"dia-falhas"_s : u"dia"_s;
    fDia.servidor = servidor;
    fDia.banco = PrepararInstalacao(fDia.home, razao, fantasia, fDia.Servidor());
    // As the program's main does: orders closed on the map and the deliverer's closing open in the
    // counter sale.
    InstalarAbridorVendaBalcaoQt();
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
    fDia.op = &**fOp;
    fDm = std::make_unique<TDM1>();
    fDia.dm = fDm.get();
    fPrincipal = AbrirPrograma(*fDm);
    QVERIFY2(fPrincipal, qPrintable(fDia.op->Ultima().texto));
    fDia.principal = fPrincipal.get();
  }
  void Encerrar()
  {
    while (!fDia.aoEncerrar.empty()) {
      auto f = std::move(fDia.aoEncerrar.back());
      fDia.aoEncerrar.pop_back();
      f();
    }
    fPrincipal.reset();
    fDm.reset();
    fOp.reset();
    InstalarAbridorVendaBalcao(nullptr);
    // A day that failed with its own server down has nothing left there to drop.
    if (!fDia.banco.isEmpty() && (!fDia.servidor || fDia.servidor->Rodando()))
      EncerrarInstalacao(fDia.banco, fDia.Servidor());
  }
};

} // namespace

class TestDiaNaLoja : public TRoteiroDia
{
  Q_OBJECT
private slots:
  void initTestCase() { Iniciar(u"PIZZARIA BOM DIA LTDA"_s, u"PIZZARIA BOM DIA"_s); }
  void cleanupTestCase() { Encerrar(); }

  void abertura() { Etapa(EtapaAbertura); }
  void balcao() { Etapa(EtapaBalcao); }
  void mesa() { Etapa(EtapaMesa); }
  void delivery() { Etapa(EtapaDelivery); }
  void crediario() { Etapa(EtapaCrediario); }
  void compra() { Etapa(EtapaCompra); }
  void fechamento() { Etapa(EtapaFechamento); }
  void diaSeguinte() { Etapa(EtapaDiaSeguinte); }
};

VZ_TEST(TestDiaNaLoja)

// The morning's opening, then each fault as the day meets it. The day restarts its server: one of
// its own, so that the tests running beside it keep theirs.
class TestDiaComFalhas : public TRoteiroDia
{
  Q_OBJECT
  TServidorProprio fServidor{u"dia-com-falhas-mariadb"_s};

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY2(fServidor.Iniciar(), qPrintable(fServidor.Erro()));
    Iniciar(u"LANCHONETE TROPECO LTDA"_s, u"LANCHONETE TROPECO"_s, &fServidor);
  }
  void cleanupTestCase()
  {
    Encerrar();
    fServidor.Apagar();
  }

  void abertura() { Etapa(EtapaAbertura); }
  void servidorReiniciado() { Etapa(FalhaServidorReiniciado); }
  void impressoraDesligada() { Etapa(FalhaImpressoraDesligada); }
  void autorizadorFora() { Etapa(FalhaAutorizadorFora); }
};

VZ_TEST(TestDiaComFalhas)
#include "tst_DiaNaLoja.moc"
