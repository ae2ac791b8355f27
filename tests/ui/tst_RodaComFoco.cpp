#include "platform/ui/ComboBoxEx2.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

// The application's own delivery of a window-system event, as a mouse wheel turned over the window
// arrives (the focus it may give included).
bool qt_sendSpontaneousEvent(QObject *receptor, QEvent *evento)
{
  return QCoreApplication::sendSpontaneousEvent(receptor, evento);
}

namespace {

// One notch of the wheel, turned towards the operator, over the point of the widget.
void GirarRoda(QWidget *alvo, const QPoint &ponto, int graus = -120)
{
  QWidget *janela = alvo->window();
  const QPoint local = alvo->mapTo(janela, ponto);
  const QPoint global = alvo->mapToGlobal(ponto);
  QWheelEvent roda(local, global, QPoint(), QPoint(0, graus), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  qt_sendSpontaneousEvent(janela->windowHandle(), &roda);
}

} // namespace

// A long form in a scroll area, an editor of each kind half way down: the wheel over an editor
// without the focus scrolls the form and leaves the value alone; once the operator has clicked the
// editor, the wheel changes it and the form stays put.
class TestRodaComFoco : public QObject
{
  Q_OBJECT

  QWidget *m_janela = nullptr;
  QScrollArea *m_rolagem = nullptr;
  QWidget *m_editor = nullptr;
  std::function<QString()> m_valor;

private slots:
  void cleanup()
  {
    delete m_janela;
    m_janela = nullptr;
  }

  void rodaSoComFoco_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("número inteiro") << "QSpinBox";
    QTest::newRow("número decimal") << "QDoubleSpinBox";
    QTest::newRow("data") << "QDateEdit";
    QTest::newRow("lista") << "QComboBox";
    QTest::newRow("lista da casa") << "TComboBoxEx2";
  }
  void rodaSoComFoco()
  {
    QFETCH(QString, tipo);
    m_janela = new QWidget;
    m_janela->resize(400, 300);
    auto *layout = new QVBoxLayout(m_janela);
    m_rolagem = new QScrollArea(m_janela);
    layout->addWidget(m_rolagem);
    auto *pagina = new QWidget;
    auto *campos = new QVBoxLayout(pagina);
    campos->addSpacing(250);
    auto *antes = new QSpinBox(pagina);
    antes->setObjectName(QStringLiteral("antes"));
    campos->addWidget(antes);
    if (tipo == QLatin1String("QSpinBox")) {
      auto *e = new QSpinBox(pagina);
      e->setRange(0, 100);
      e->setValue(50);
      m_valor = [e] { return QString::number(e->value()); };
      m_editor = e;
    } else if (tipo == QLatin1String("QDoubleSpinBox")) {
      auto *e = new QDoubleSpinBox(pagina);
      e->setRange(0, 100);
      e->setValue(50);
      m_valor = [e] { return QString::number(e->value()); };
      m_editor = e;
    } else if (tipo == QLatin1String("QDateEdit")) {
      auto *e = new QDateEdit(QDate(2024, 5, 15), pagina);
      m_valor = [e] { return e->date().toString(Qt::ISODate); };
      m_editor = e;
    } else {
      QComboBox *e = tipo == QLatin1String("QComboBox") ? new QComboBox(pagina) : new TComboBoxEx2(pagina);
      e->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
      e->setCurrentIndex(1);
      m_valor = [e] { return e->currentText(); };
      m_editor = e;
    }
    m_editor->setObjectName(QStringLiteral("editor"));
    campos->addWidget(m_editor);
    campos->addSpacing(900);
    m_rolagem->setWidget(pagina);
    m_rolagem->setWidgetResizable(true);
    m_janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_janela));
    QScrollBar *barra = m_rolagem->verticalScrollBar();
    barra->setValue(200);
    antes->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_janela));
    const QString valor = m_valor();

    GirarRoda(m_editor, m_editor->rect().center());
    QCOMPARE(m_valor(), valor);
    QVERIFY(!m_editor->hasFocus());
    QVERIFY2(barra->value() > 200, "a página não rolou");
    m_janela->grab().save(QDir(vztest::ArtifactDir()).filePath(QStringLiteral("roda-sem-foco.png")));

    // Chosen by the operator: now the wheel is the editor's.
    m_rolagem->ensureWidgetVisible(m_editor);
    QTest::mouseClick(m_editor, Qt::LeftButton, {}, QPoint(5, m_editor->height() / 2));
    if (QWidget *lista = QApplication::activePopupWidget())
      lista->close();
    QTRY_VERIFY(m_editor->hasFocus());
    const int posicao = barra->value();
    const QString antesDaRoda = m_valor();
    GirarRoda(m_editor, m_editor->rect().center());
    QVERIFY2(m_valor() != antesDaRoda, qPrintable(m_valor()));
    QCOMPARE(barra->value(), posicao);
  }
};
VZ_TEST(TestRodaComFoco)

#include "tst_RodaComFoco.moc"
