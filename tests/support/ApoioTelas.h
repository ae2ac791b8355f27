#pragma once
// The fixture of the screen tests: the whole schema built into the test class's database, a data
// module connected to it (with its shared datasets), and a main window whose MDI area the form
// registry fills.
#include "foundation/DM1.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "support/ApoioDM1.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

class ApoioTelas
{
public:
  // Once per class: the schema and the data module on the test database.
  void Criar(vztest::TestDb &db)
  {
    // Logs and files beside "the program" go to a folder of the test's own.
    qputenv("VZ_HOME", fHome.path().toUtf8());
    db.Criar();
    ConstruirSchema(db.Nome(), false);
    fDM = DM1NoBanco(db.Parametros());
  }
  void Destruir()
  {
    FecharJanela();
    fDM.reset();
  }

  // Per test: a main window, active, with the form registry on its MDI area.
  void AbrirJanela()
  {
    fJanela = new QMainWindow;
    fArea = new QMdiArea(fJanela);
    fJanela->setCentralWidget(fArea);
    fJanela->resize(1024, 640);
    fMDI = std::make_unique<TMDI>();
    fMDI->SetFormPai(fJanela);
    SetMDI(fMDI.get());
    fJanela->show();
    fJanela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fJanela));
  }
  void FecharJanela()
  {
    for (QMdiSubWindow *s : fArea ? fArea->subWindowList() : QList<QMdiSubWindow *>())
      s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete fJanela;
    fJanela = nullptr;
    fArea = nullptr;
    SetMDI(nullptr);
    fMDI.reset();
  }

  // Lets posted deletions and timers run.
  static void Processar()
  {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // A picture of the main window for a person to look at, under the build folder.
  void Foto(const QString &nome) const
  {
    fJanela->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + QStringLiteral(".png")));
  }

  TDM1 &DM() { return *fDM; }
  TMDI &Mdi() { return *fMDI; }
  QMdiArea *Area() const { return fArea; }

private:
  QTemporaryDir fHome;
  std::unique_ptr<TDM1> fDM;
  QMainWindow *fJanela = nullptr;
  QMdiArea *fArea = nullptr;
  std::unique_ptr<TMDI> fMDI;
};
