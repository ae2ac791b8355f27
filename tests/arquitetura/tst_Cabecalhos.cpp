#include "arquitetura/CodigoNoCabecalho.h"
#include "arquitetura/ArvoreTeste.h"
#include "support/VzTest.h"

#include <QtTest>

namespace {

// A registration file: the screens are put in the registry from its anonymous namespace.
const char *const kRegistro = R"(// The screens, registered for the menu.
#include "platform/ui/RegistroTelas.h"
namespace {
[[maybe_unused]] const bool Registradas = [] {
  RegistrarTela(QStringLiteral("TfrmVenda"), [](QWidget *pai) -> QWidget * { return new TfrmVenda(pai); });
  return true;
}();
} // namespace
)";

} // namespace

// Each class's code where its header is.
class TestCabecalhos : public QObject
{
  Q_OBJECT

private slots:
  void projetoTemCadaCodigoNoSeuCabecalho()
  {
    const QStringList fora = cabecalhos::ForaDoCabecalho(qEnvironmentVariable("VZ_SOURCE_DIR"));
    // The whole list, which QVERIFY2 would cut short.
    for (const QString &linha : fora)
      qWarning().noquote() << linha;
    QVERIFY2(fora.isEmpty(), "code out of its header's place, listed above");
  }

  void definicoesExternas_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperadas");

    QTest::newRow("registro de telas") << kRegistro << QStringList();
    QTest::newRow("método de outra classe")
        << "#include \"sales/Venda.h\"\n\nvoid TVenda::Fechar(int n)\n{\n  if (n) { return; }\n}\n"
        << QStringList{"3: TVenda::Fechar"};
    QTest::newRow("construtor com iniciadores")
        << "TCaixa::TCaixa(TConexao &c)\n  : fConexao{c}, fTotal(0), fLista{1, 2}\n{\n  Abrir();\n}\n"
           "int TCaixa::Total() const { return fTotal; }\n"
        << QStringList{"1: TCaixa::TCaixa", "6: TCaixa::Total"};
    QTest::newRow("função livre de outro cabeçalho")
        << "namespace vendas {\nQString Nome(const QString &s) noexcept\n{\n  return s;\n}\n} // namespace vendas\n"
        << QStringList{"2: Nome"};
    QTest::newRow("operador")
        << "bool operator==(const TItem &a, const TItem &b) { return a.Id == b.Id; }\n"
        << QStringList{"1: operator=="};
    QTest::newRow("ajudantes do próprio arquivo")
        << "namespace {\nint Dobro(int n) { return 2 * n; }\nstruct TPar { int a; int b() const { return a; } };\n}\n"
           "static int Triplo(int n) { return 3 * n; }\n"
           "const QStringList kNomes{QStringLiteral(\"a\"), QStringLiteral(\"b\")};\n"
           "const auto kSoma = [](int a, int b) { return a + b; };\n"
        << QStringList();
    // What looks like code inside comments, texts and directives defines nothing.
    QTest::newRow("comentários e textos")
        << "// void TVenda::Fechar() {\n/* int f() { } */\n#define CORPO(x) void x() { }\n"
           "const char *kSql = \"void TVenda::Abrir() {\";\nconst char *kBruto = R\"(int g() { })\";\n"
        << QStringList();
  }

  void definicoesExternas()
  {
    QFETCH(QString, texto);
    QFETCH(QStringList, esperadas);
    QCOMPARE(cabecalhos::DefinicoesExternas(texto), esperadas);
  }

  // A file with its own header holds the methods of the classes it or its header declares; one
  // without holds none, nor a function another header declares.
  void arvoreApontaOCodigoForaDoLugar_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperadas");

    QTest::newRow("métodos em arquivo sem cabeçalho")
        << "src/sales/FechamentoVenda.cpp" << "#include \"sales/Venda.h\"\nvoid TVenda::Fechar()\n{\n}\n"
        << QStringList{"src/sales/FechamentoVenda.cpp:2: TVenda::Fechar is defined in a file without its own header"};
    QTest::newRow("função livre em arquivo sem cabeçalho")
        << "src/sales/Regras.cpp" << "#include \"sales/Venda.h\"\nbool PodeFechar(int n) { return n > 0; }\n"
        << QStringList{"src/sales/Regras.cpp:2: PodeFechar is defined in a file without its own header"};
    QTest::newRow("métodos de outra classe ao lado do próprio cabeçalho")
        << "src/sales/Caixa.cpp" << "#include \"sales/Caixa.h\"\nint TCaixa::Total() { return 0; }\nvoid TVenda::Abrir() { }\n"
        << QStringList{"src/sales/Caixa.cpp:3: TVenda::Abrir belongs to a class its header does not declare"};
    QTest::newRow("classe do próprio arquivo")
        << "src/sales/Registro.cpp"
        << "namespace {\nclass TAjudante { public: void Rodar(); };\n}\nvoid TAjudante::Rodar() { }\n"
        << QStringList();
    QTest::newRow("namespace qualificado do cabeçalho")
        << "src/sales/Caixa.cpp" << "#include \"sales/Caixa.h\"\nint caixa::Contar() { return 1; }\n"
        << QStringList();
  }

  void arvoreApontaOCodigoForaDoLugar()
  {
    QFETCH(QString, arquivo);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperadas);
    QTemporaryDir arvore;
    QVERIFY(arvore.isValid());
    QVERIFY(arvore::Escrever(arvore.filePath("src/sales/Venda.h"), "#pragma once\nclass TVenda { void Fechar(); void Abrir(); };\n"));
    QVERIFY(arvore::Escrever(arvore.filePath("src/sales/Venda.cpp"), "#include \"sales/Venda.h\"\nvoid TVenda::Fechar()\n{\n}\n"));
    QVERIFY(arvore::Escrever(arvore.filePath("src/sales/Caixa.h"),
                             "#pragma once\nnamespace caixa { int Contar(); }\nclass TCaixa\n{\n  int Total();\n};\n"));
    QVERIFY(arvore::Escrever(arvore.filePath("src/sales/Caixa.cpp"), "#include \"sales/Caixa.h\"\nint TCaixa::Total() { return 0; }\n"));
    QVERIFY(arvore::Escrever(arvore.filePath("src/sales/screens/TelasVendas.cpp"), kRegistro));
    QCOMPARE(cabecalhos::ForaDoCabecalho(arvore.path()), QStringList());

    QVERIFY(arvore::Escrever(arvore.filePath(arquivo), texto.toUtf8()));
    QCOMPARE(cabecalhos::ForaDoCabecalho(arvore.path()), esperadas);
  }
};

VZ_TEST(TestCabecalhos)
#include "tst_Cabecalhos.moc"
