#include "arquitetura/Camadas.h"
#include "arquitetura/ArvoreTeste.h"
#include "support/VzTest.h"

#include <QtTest>

namespace {

// A small clean tree: every include of it follows the order, the table and the split of the two
// libraries. Each case of plantaEhApontada writes one file over it.
const char *const kReadmeArvore = R"(# A tree for the layer check

| folder | holds | may use |
|---|---|---|
| `core` | vocabulary | Qt Core and Gui only |
| `platform/db` | the dataset | core |
| `platform/ui` | widgets | core, platform/db |
| `platform/devices` | printers | core |
| `sales` | the counter sale | the folders above |
| `shell` | the main window | everything |
| `apps` | the programs | everything |

```order
core
platform/db
platform/ui
platform/devices
sales
shell
apps
```
)";

const char *const kLinhaDispositivos = "| `platform/devices` | printers | core |\n";

const QList<std::pair<const char *, const char *>> &ArvoreLimpa()
{
  static const QList<std::pair<const char *, const char *>> arvore{
      {"src/README.md", kReadmeArvore},
      {"src/core/Moeda.h", "#pragma once\n#include <QString>\n"},
      {"src/platform/db/Conexao.h", "#pragma once\n#include \"core/Moeda.h\"\n"},
      {"src/platform/ui/Grade.h", "#pragma once\n#include \"platform/db/Conexao.h\"\n#include <QWidget>\n"},
      {"src/platform/devices/Impressora.h", "#pragma once\n#include \"core/Moeda.h\"\n"},
      {"src/sales/Venda.h", "#pragma once\n#include \"platform/db/Conexao.h\"\n#include \"platform/devices/Impressora.h\"\n"},
      {"src/sales/screens/UfrmVenda.h", "#pragma once\n#include \"sales/Venda.h\"\n#include \"platform/ui/Grade.h\"\n"},
      {"src/shell/screens/Janela.h", "#pragma once\n#include \"sales/screens/UfrmVenda.h\"\n"},
      {"apps/Programa/main.cpp", "#include \"shell/screens/Janela.h\"\nint main() { return 0; }\n"},
  };
  return arvore;
}

} // namespace

// The folders of src/ stand in the declared order, and the check names what runs against it.
class TestCamadas : public QObject
{
  Q_OBJECT

  static QString Fonte() { return qEnvironmentVariable("VZ_SOURCE_DIR"); }

private slots:
  void projetoSegueAOrdem()
  {
    const camadas::TRegras regras = camadas::LerRegras(Fonte() + QStringLiteral("/src/README.md"));
    const QStringList &ordem = regras.Ordem;
    QVERIFY(ordem.contains(QStringLiteral("core")));
    QCOMPARE(ordem.first(), QStringLiteral("core"));
    QCOMPARE(ordem.last(), QStringLiteral("apps"));
    // The table is read, not only the order: the device layer stands on the vocabulary alone.
    QCOMPARE(regras.PodeUsar.value(QStringLiteral("platform/devices")), QStringList{QStringLiteral("core")});
    QCOMPARE(regras.PodeUsar.value(QStringLiteral("core")), QStringList());
    const QStringList infracoes = camadas::Infracoes(Fonte(), regras);
    QVERIFY2(infracoes.isEmpty(), qPrintable(infracoes.join(u'\n')));
  }

  void inclusaoContraAOrdemEhApontada()
  {
    const QString raiz = Fonte() + QStringLiteral("/tests/fixtures/camadas");
    const camadas::TRegras regras = camadas::LerRegras(raiz + QStringLiteral("/src/README.md"));
    QCOMPARE(regras.Ordem, (QStringList{QStringLiteral("core"), QStringLiteral("platform/db"),
                                        QStringLiteral("shell"), QStringLiteral("apps")}));
    const QStringList esperadas{
        QStringLiteral("src/core/Moeda.h:4: core -> shell (shell/Janela.h)"),
        QStringLiteral("src/extra/Solto.h: folder extra is not in the order"),
        QStringLiteral("src/platform/db/Conexao.cpp:3: platform/db -> shell (shell/Janela.h)"),
    };
    QCOMPARE(camadas::Infracoes(raiz, regras), esperadas);
  }

  void plantaEhApontada_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperadas");

    const QString readme = QString::fromUtf8(kReadmeArvore);
    const QString linha = QString::fromUtf8(kLinhaDispositivos);

    QTest::newRow("aspas contra a ordem")
        << "src/core/Moeda.h" << "#pragma once\n#include \"shell/screens/Janela.h\"\n"
        << QStringList{"src/core/Moeda.h:2: core -> shell (shell/screens/Janela.h)",
                       "src/core/Moeda.h:2: vz_core -> vz_ui (shell/screens/Janela.h)"};
    QTest::newRow("colchetes contra a ordem")
        << "src/core/Moeda.h" << "#pragma once\n#include <shell/Servicos.h>\n"
        << QStringList{"src/core/Moeda.h:2: core -> shell (shell/Servicos.h)"};
    QTest::newRow("plataforma acima de si")
        << "src/platform/db/Consulta.cpp" << "#include \"platform/db/Conexao.h\"\n#include \"sales/Venda.h\"\n"
        << QStringList{"src/platform/db/Consulta.cpp:2: platform/db -> sales (sales/Venda.h)"};
    QTest::newRow("pasta fora da ordem")
        << "src/extra/Solto.h" << "#pragma once\n"
        << QStringList{"src/extra/Solto.h: folder extra is not in the order"};
    QTest::newRow("fora do may use")
        << "src/platform/devices/Serial.cpp" << "#include \"platform/db/Conexao.h\"\n"
        << QStringList{"src/platform/devices/Serial.cpp:1: platform/devices -> platform/db (platform/db/Conexao.h): "
                       "not in its \"may use\""};
    QTest::newRow("dispositivos incluem platform/ui")
        << "src/platform/devices/Impressora.cpp"
        << "#include \"platform/devices/Impressora.h\"\n#include \"platform/ui/Grade.h\"\n"
        << QStringList{"src/platform/devices/Impressora.cpp:2: platform/devices -> platform/ui (platform/ui/Grade.h): "
                       "not in its \"may use\"",
                       "src/platform/devices/Impressora.cpp:2: vz_core -> vz_ui (platform/ui/Grade.h)"};
    QTest::newRow("núcleo inclui platform/ui")
        << "src/sales/Venda.cpp" << "#include \"sales/Venda.h\"\n#include \"platform/ui/Grade.h\"\n"
        << QStringList{"src/sales/Venda.cpp:2: vz_core -> vz_ui (platform/ui/Grade.h)"};
    QTest::newRow("negócio inclui as próprias telas")
        << "src/sales/Venda.h" << "#pragma once\n#include \"sales/screens/UfrmVenda.h\"\n"
        << QStringList{"src/sales/Venda.h:2: vz_core -> vz_ui (sales/screens/UfrmVenda.h)"};
    QTest::newRow("negócio inclui a tela ao lado")
        << "src/sales/Venda.cpp" << "#include \"screens/UfrmVenda.h\"\n"
        << QStringList{"src/sales/Venda.cpp:1: vz_core -> vz_ui (screens/UfrmVenda.h)"};
    QTest::newRow("negócio inclui telas entre colchetes")
        << "src/sales/Venda.cpp" << "#include <sales/screens/UfrmVenda.h>\n"
        << QStringList{"src/sales/Venda.cpp:1: vz_core -> vz_ui (sales/screens/UfrmVenda.h)"};
    QTest::newRow("tabela sem a pasta")
        << "src/README.md" << QString(readme).remove(linha)
        << QStringList{"src/README.md: folder platform/devices has no row in the table"};
    QTest::newRow("may use com pasta que não há")
        << "src/README.md" << QString(readme).replace(linha, "| `platform/devices` | printers | core, plataform |\n")
        << QStringList{"src/README.md: the \"may use\" of platform/devices names plataform, no folder of the order"};
    // What the rules allow stays unnamed: a screen reaches its business code and the widgets, the
    // programs reach the screens.
    QTest::newRow("tela inclui o negócio e os widgets")
        << "src/sales/screens/UfrmVenda.cpp"
        << "#include \"sales/screens/UfrmVenda.h\"\n#include \"sales/Venda.h\"\n#include \"platform/ui/Grade.h\"\n"
        << QStringList();
    QTest::newRow("programa inclui telas")
        << "apps/Programa/main.cpp" << "#include \"sales/screens/UfrmVenda.h\"\nint main() { return 0; }\n"
        << QStringList();
  }

  void plantaEhApontada()
  {
    QFETCH(QString, arquivo);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperadas);
    QTemporaryDir arvore;
    QVERIFY(arvore.isValid());
    for (const auto &[caminho, conteudo] : ArvoreLimpa())
      QVERIFY(arvore::Escrever(arvore.filePath(QString::fromUtf8(caminho)), conteudo));
    const QString raiz = arvore.path();
    QCOMPARE(camadas::Infracoes(raiz, camadas::LerRegras(raiz + QStringLiteral("/src/README.md"))), QStringList());

    QVERIFY(arvore::Escrever(arvore.filePath(arquivo), texto.toUtf8()));
    QCOMPARE(camadas::Infracoes(raiz, camadas::LerRegras(raiz + QStringLiteral("/src/README.md"))), esperadas);
  }

  void semBlocoDeOrdem()
  {
    QCOMPARE(camadas::LerOrdem(Fonte() + QStringLiteral("/tests/fixtures/camadas/apps/Programa/main.cpp")),
             QStringList());
  }
};

VZ_TEST(TestCamadas)
#include "tst_Camadas.moc"
