/*
 * Runs the company selection dialog against a temporary home folder of empty configuration files
 * and checks which file it offers, which it chooses and what it keeps in empresa.ini. VZ_HOME
 * tells the code under test where that folder is, and it is replaced before each test. The tests
 * create their files first and construct the dialog after, then read back its widgets, its result
 * and the files on disk.
 */
#include "core/IniFile.h"
#include "foundation/screens/UfrmSelecaoEmpresa.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

void Criar(const QString &pasta, const QString &nome)
{
  QFile f(QDir(pasta).filePath(nome));
  f.open(QIODevice::WriteOnly);
}

} // namespace

class TestSelecaoEmpresa : public QObject
{
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> fHome;

  QString Caminho(const QString &nome) const { return QDir(fHome->path()).filePath(nome); }
  // Builds a new TIniFile on each call, so the value comes from what the dialog saved to disk and
  // not from an object the test still holds.
  QString Lembrado() const
  {
    return TIniFile(Caminho(QStringLiteral("empresa.ini"))).ReadString(QStringLiteral("VRZM"), QStringLiteral("arquivo"), QString());
  }

private slots:
  void init()
  {
    // Assigning the new folder destroys the previous QTemporaryDir and deletes its content, so no
    // configuration file or remembered choice reaches the next test.
    fHome = std::make_unique<QTemporaryDir>();
    qputenv("VZ_HOME", fHome->path().toUtf8());
  }

  void umArquivoFechaSozinho()
  {
    Criar(fHome->path(), QStringLiteral("VRZM.cfg"));
    Criar(fHome->path(), QStringLiteral("Loja.cfg"));
    TfrmSelecaoEmpresa janela;
    // Nobody clicks here, so exec() returns only if the dialog accepts by itself; a dialog that
    // stayed open would hang the test.
    QCOMPARE(janela.exec(), int(QDialog::Accepted));
    QCOMPARE(janela.cbEmpresas->count(), 1); // Loja.cfg lacks the product code
    QCOMPARE(janela.Escolha(), Caminho(QStringLiteral("VRZM.cfg")));
    QVERIFY(!QFile::exists(Caminho(QStringLiteral("empresa.ini"))));
  }

  void nenhumArquivoEscolhaVazia()
  {
    TfrmSelecaoEmpresa janela;
    // An empty folder also ends in Accepted, so a caller has to look at Escolha() to learn that
    // there is no file.
    QCOMPARE(janela.exec(), int(QDialog::Accepted));
    QVERIFY(janela.Escolha().isEmpty());
  }

  void doisArquivosComLembranca()
  {
    Criar(fHome->path(), QStringLiteral("VRZM.cfg"));
    Criar(fHome->path(), QStringLiteral("VRZM_Loja2.cfgx"));
    TIniFile ini(Caminho(QStringLiteral("empresa.ini")));
    ini.WriteString(QStringLiteral("VRZM"), QStringLiteral("arquivo"), Caminho(QStringLiteral("VRZM_Loja2.cfgx")));
    ini.Gravar();
    TfrmSelecaoEmpresa janela;
    janela.show();
    QVERIFY(janela.cbEmpresas->isEnabled());
    QVERIFY(!janela.TimerFechaForm->isActive());
    QCOMPARE(janela.cbEmpresas->currentText(), Caminho(QStringLiteral("VRZM_Loja2.cfgx")));
    // Index 0 is VRZM.cfg, not the remembered file, so the last check proves that the click
    // replaced the old value.
    janela.cbEmpresas->setCurrentIndex(0);
    janela.btnGerar->click();
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QCOMPARE(Lembrado(), Caminho(QStringLiteral("VRZM.cfg")));
  }

  void doisArquivosSemEscolha()
  {
    Criar(fHome->path(), QStringLiteral("VRZM.cfg"));
    Criar(fHome->path(), QStringLiteral("VRZM2.cfg"));
    DialogosRoteiro::Guarda op;
    TfrmSelecaoEmpresa janela;
    janela.show();
    QCOMPARE(janela.cbEmpresas->currentIndex(), -1);
    janela.btnGerar->click();
    QVERIFY(janela.isVisible());
    QCOMPARE(op->Ultima().texto, QStringLiteral("Selecione um arquivo."));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Seleção de Empresa"));
    QCOMPARE(op->Ultima().estilo, 64);
    janela.btnSair->click();
    QCOMPARE(janela.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(Caminho(QStringLiteral("empresa.ini"))));
  }

  // A remembered choice that cannot be read or written is shown and logged by the handler that
  // met it; nothing leaves the event handler and the window stays open.
  void empresaIniIlegivel()
  {
    Criar(fHome->path(), QStringLiteral("VRZM.cfg"));
    Criar(fHome->path(), QStringLiteral("VRZM2.cfg"));
    // A folder with the file's name makes both reading and writing empresa.ini fail.
    QVERIFY(QDir(fHome->path()).mkdir(QStringLiteral("empresa.ini")));
    DialogosRoteiro::Guarda op;
    TfrmSelecaoEmpresa janela;
    janela.show();
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).size(), 1);
    QCOMPARE(op->Ultima().estilo, 16);
    QVERIFY(op->Ultima().texto.contains(QStringLiteral("empresa.ini")));
    // With an entry selected the click gets past the "Selecione um arquivo." check and reaches the
    // save, which fails and gives the second message.
    janela.cbEmpresas->setCurrentIndex(0);
    janela.btnGerar->click();
    QVERIFY(janela.isVisible());
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).size(), 2);
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Seleção de Empresa"));
    QDir log(fHome->path() + QStringLiteral("/Log"));
    const QStringList arquivos = log.entryList(QDir::Files);
    QCOMPARE(arquivos.size(), 1);
    QFile f(log.filePath(arquivos.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    QVERIFY(texto.contains(QStringLiteral("TfrmSelecaoEmpresa.FormShow: ")));
    QVERIFY(texto.contains(QStringLiteral("TfrmSelecaoEmpresa.btnGerarClick: ")));
    janela.btnSair->click();
    QCOMPARE(janela.result(), int(QDialog::Rejected));
  }
};
VZ_TEST(TestSelecaoEmpresa)

#include "tst_SelecaoEmpresa.moc"
