#include "core/ItensCodigo.h"
#include "platform/ui/UtilControles.h"
#include "support/VzTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Stands for the button editor of the extended edit controls, recognised by its class name.
class TButtonEditEx : public QLineEdit
{
  Q_OBJECT
};

} // namespace

class TestControles : public QObject
{
  Q_OBJECT
private slots:
  void focoSeguro()
  {
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *inicial = new QLineEdit(&janela);
    auto *painelOculto = new QWidget(&janela);
    auto *oculto = new QLineEdit(painelOculto);
    auto *painelDesabilitado = new QWidget(&janela);
    auto *desabilitado = new QLineEdit(painelDesabilitado);
    auto *livre = new QLineEdit(&janela);
    for (QWidget *w : {static_cast<QWidget *>(inicial), painelOculto, painelDesabilitado, static_cast<QWidget *>(livre)})
      layout->addWidget(w);
    janela.show();
    painelOculto->hide();
    painelDesabilitado->setEnabled(false);
    inicial->setFocus();
    QCOMPARE(janela.focusWidget(), inicial);

    SetFocusSeguro(oculto);
    QCOMPARE(janela.focusWidget(), inicial);
    SetFocusSeguro(desabilitado);
    QCOMPARE(janela.focusWidget(), inicial);
    SetFocusSeguro(nullptr);
    QCOMPARE(janela.focusWidget(), inicial);
    SetFocusSeguro(livre);
    QCOMPARE(janela.focusWidget(), livre);

    // A control of a window that is not shown is not visible either.
    QWidget fechada;
    auto *dentro = new QLineEdit(&fechada);
    SetFocusSeguro(dentro);
    QVERIFY(!dentro->hasFocus());
  }

  void tipoControle()
  {
    QWidget janela;
    QLineEdit linha(&janela);
    QTextEdit memo(&janela);
    QPlainTextEdit memoSimples(&janela);
    QComboBox combo(&janela);
    QComboBox comboEditavel(&janela);
    comboEditavel.setEditable(true);
    QTableView grade(&janela);
    QPushButton botao(&janela);
    TButtonEditEx botaoEdit;

    struct Caso
    {
      const QWidget *controle;
      int grupos;
      bool esperado;
      const char *nome;
    };
    const Caso casos[] = {
        {&linha, 1, true, "line edit is not in group 1"},
        {&linha, 4, false, "line edit is a text editor"},
        {&memo, 1, false, "memo"},
        {&memoSimples, 1 | 2, false, "plain memo"},
        {&combo, 1, false, "combo"},
        {comboEditavel.lineEdit(), 1, false, "edit inside a combo"},
        {comboEditavel.lineEdit(), 4, true, "edit inside a combo is not a text editor"},
        {&grade, 1, true, "grid not in group 1"},
        {&grade, 2, false, "grid"},
        {&grade, 1 | 2, false, "grid with both groups"},
        {&botao, 1 | 2 | 4, true, "button in no group"},
        {&botaoEdit, 1, false, "button editor"},
        {&botaoEdit, 4, false, "button editor is also a text editor"},
        {&botao, 0, true, "no group requested"},
        {nullptr, 0, true, "no control, no group"},
        {nullptr, 2, false, "no control"},
    };
    for (const Caso &c : casos)
      QVERIFY2(NaoEhTipoControle(c.controle, c.grupos) == c.esperado, c.nome);
  }

  void codigoMenu()
  {
    QMenu menu;
    menu.addAction(QStringLiteral("- Todos"));
    menu.addAction(QStringLiteral("[1]  DINHEIRO"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("[3]  CARTAO"));
    QCOMPARE(IndexOfCodigoMenu(&menu, QStringLiteral("3"), 0), 3);
    QCOMPARE(IndexOfCodigoMenu(&menu, QStringLiteral("9"), 0), 0);
    QCOMPARE(IndexOfCodigoMenu(nullptr, QStringLiteral("1"), 0), -1);
    QMenu vazio;
    QCOMPARE(IndexOfCodigoMenu(&vazio, QStringLiteral("1"), 0), -1);
  }
};
VZ_TEST(TestControles)

#include "tst_Controles.moc"
