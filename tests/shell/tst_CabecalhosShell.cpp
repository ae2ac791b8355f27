// Each class's code where its header is: every source file of the shell has a header of its own
// beside it, and the methods it defines belong to classes that header (or the file itself, for a
// file-local helper) declares.
#include "support/VzTest.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString PastaShell() { return qEnvironmentVariable("VZ_SOURCE_DIR") + u"/src/shell"_s; }

QString Ler(const QString &caminho)
{
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return QString();
  return QString::fromUtf8(f.readAll());
}

// The classes whose methods a definition at the start of a line names ("X::Metodo(").
QStringList ClassesDefinidas(const QString &fonte)
{
  static const QRegularExpression definicao(uR"(^(?:[\w:<>,&*]+[ \t]+[&*]*)*(\w+)::~?\w+[ \t]*\()"_s,
                                            QRegularExpression::MultilineOption);
  QStringList classes;
  for (auto m = definicao.globalMatch(fonte); m.hasNext();) {
    const QString classe = m.next().captured(1);
    if (!classes.contains(classe))
      classes.append(classe);
  }
  return classes;
}

bool Declara(const QString &texto, const QString &classe)
{
  const QRegularExpression declaracao(uR"(\b(?:class|struct)\s+(?:\w+\s+)?)"_s + QRegularExpression::escape(classe) +
                                      uR"(\b\s*(?:final\b\s*)?[:{])"_s);
  return declaracao.match(texto).hasMatch();
}

} // namespace

class TestCabecalhosShell : public QObject
{
  Q_OBJECT

private slots:
  void cadaFonteComSeuCabecalho_data()
  {
    QTest::addColumn<QString>("fonte");
    const QString raiz = PastaShell();
    QVERIFY2(QFileInfo(raiz + u"/screens/UPrincipal.cpp"_s).exists(), qPrintable(raiz + u": VZ_SOURCE_DIR?"_s));
    QStringList fontes;
    for (QDirIterator it(raiz, {u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      fontes.append(it.next());
    fontes.sort();
    for (const QString &f : fontes)
      QTest::newRow(qPrintable(QDir(raiz).relativeFilePath(f))) << f;
  }

  void cadaFonteComSeuCabecalho()
  {
    QFETCH(QString, fonte);
    const QFileInfo info(fonte);
    const QString cabecalho = info.path() + u'/' + info.completeBaseName() + u".h"_s;
    QVERIFY2(QFileInfo::exists(cabecalho), qPrintable(info.fileName() + u" has no header of its own"_s));
    const QString texto = Ler(fonte);
    const QString declarado = Ler(cabecalho);
    for (const QString &classe : ClassesDefinidas(texto))
      QVERIFY2(Declara(declarado, classe) || Declara(texto, classe),
               qPrintable(info.fileName() + u" defines methods of "_s + classe + u", declared in another header"_s));
  }

  // The check itself: it names a method of a class declared elsewhere, and passes a file-local
  // helper class and the free functions of the file's own header.
  void classesDefinidas_data()
  {
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<QStringList>("classes");
    QTest::newRow("metodos") << u"void TfrmX::Abrir()\n{\n}\nQString TfrmX::Nome() const { return {}; }\n"_s
                             << QStringList{u"TfrmX"_s};
    QTest::newRow("construtor e ponteiro") << u"TA::TA(int a) : f(a) {}\nconst TB *TA::B() const;\n"_s
                                           << QStringList{u"TA"_s};
    QTest::newRow("livres") << u"std::function<void()> &Reiniciar()\n{\n}\nsat::config::TSat &Sat() { }\n"_s
                            << QStringList{};
    QTest::newRow("chamadas dentro") << u"void F()\n{\n  TDM1::Instancia();\n  x = TA::B(1);\n}\n"_s << QStringList{};
  }

  void classesDefinidas()
  {
    QFETCH(QString, fonte);
    QFETCH(QStringList, classes);
    QCOMPARE(ClassesDefinidas(fonte), classes);
  }

  void declara_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("declara");
    QTest::newRow("classe") << u"class TfrmX : public QWidget\n{"_s << true;
    QTest::newRow("struct") << u"struct TfrmX\n{"_s << true;
    QTest::newRow("só adiantada") << u"class TfrmX;\n"_s << false;
    QTest::newRow("outro nome") << u"class TfrmXY\n{"_s << false;
  }

  void declara()
  {
    QFETCH(QString, texto);
    QFETCH(bool, declara);
    QCOMPARE(Declara(texto, u"TfrmX"_s), declara);
  }
};

VZ_TEST(TestCabecalhosShell)
#include "tst_CabecalhosShell.moc"
