#include "arquitetura/Camadas.h"
#include "support/VzTest.h"

#include <QtTest>

// The folders of src/ stand in the declared order, and the check names what runs against it.
class TestCamadas : public QObject
{
  Q_OBJECT

  static QString Fonte() { return qEnvironmentVariable("VZ_SOURCE_DIR"); }

private slots:
  void projetoSegueAOrdem()
  {
    const QStringList ordem = camadas::LerOrdem(Fonte() + QStringLiteral("/src/README.md"));
    QVERIFY(ordem.contains(QStringLiteral("core")));
    QCOMPARE(ordem.first(), QStringLiteral("core"));
    QCOMPARE(ordem.last(), QStringLiteral("apps"));
    const QStringList infracoes = camadas::Infracoes(Fonte(), ordem);
    QVERIFY2(infracoes.isEmpty(), qPrintable(infracoes.join(u'\n')));
  }

  void inclusaoContraAOrdemEhApontada()
  {
    const QString raiz = Fonte() + QStringLiteral("/tests/fixtures/camadas");
    const QStringList ordem = camadas::LerOrdem(raiz + QStringLiteral("/src/README.md"));
    QCOMPARE(ordem, (QStringList{QStringLiteral("core"), QStringLiteral("platform/db"), QStringLiteral("shell"),
                                 QStringLiteral("apps")}));
    const QStringList esperadas{
        QStringLiteral("src/core/Moeda.h:4: core -> shell (shell/Janela.h)"),
        QStringLiteral("src/extra/Solto.h: folder extra is not in the order"),
        QStringLiteral("src/platform/db/Conexao.cpp:3: platform/db -> shell (shell/Janela.h)"),
    };
    QCOMPARE(camadas::Infracoes(raiz, ordem), esperadas);
  }

  void semBlocoDeOrdem()
  {
    QCOMPARE(camadas::LerOrdem(Fonte() + QStringLiteral("/tests/fixtures/camadas/apps/Programa/main.cpp")),
             QStringList());
  }
};

VZ_TEST(TestCamadas)
#include "tst_Camadas.moc"
