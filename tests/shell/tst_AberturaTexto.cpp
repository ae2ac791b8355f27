#include "shell/screens/UfrmAbertura.h"
#include "support/ApoioTextos.h"
#include "support/VzTest.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The opening window's status line, however long the step it names, shows whole.
class TestAberturaTexto : public QObject
{
  Q_OBJECT

private slots:
  void statusInteiro_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::newRow("curto") << u"Inicializando..."_s;
    QTest::newRow("manutenção") << u"Manutenção extra 1 de 1(SALVANDO VERSAO DA TABELA ACESSO_OPERADORES)"_s;
  }
  void statusInteiro()
  {
    QFETCH(QString, texto);
    TfrmAbertura abertura;
    abertura.show();
    abertura.SetTexto(texto);
    QCoreApplication::processEvents();
    QCOMPARE(abertura.width(), 500);
    QCOMPARE(vztest::TextosCortados(&abertura), QStringList());
    abertura.grab().save(QDir(vztest::ArtifactDir()).filePath(u"abertura_"_s + QString::number(texto.size()) + u".png"_s));
  }
};
VZ_TEST(TestAberturaTexto)

#include "tst_AberturaTexto.moc"
