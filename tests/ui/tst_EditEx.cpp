/*
 * Drives the edit, combo, date, spin, radio and check-list controls through the input they would
 * get from an operator, then reads back text, selection, palette and signal counts. Where entering
 * or leaving a control matters, it sits in a shown window beside a plain line edit, so focus
 * really moves; other tests use bare controls on the stack. Data-driven tests take their rows from
 * the matching _data function. The date tests that need a known moment pin the application clock
 * first, and the cleanup slot releases it.
 */
#include "core/Clock.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"
#include "support/VzTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Types text character by character, accents included (QTest::keyClicks covers ASCII only).
void DigitarNoEditor(QWidget *w, const QString &texto)
{
  // The key code is 0 and the character travels only in the event's text, which is what a line
  // edit inserts. sendEvent delivers synchronously, so the events can live on the stack.
  for (QChar c : texto) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// Reads the palette's Base role, not painted pixels, so the colour tests see only backgrounds set
// through the palette.
QColor Fundo(const QWidget *w) { return w->palette().color(QPalette::Base); }

// A shown, active window holding the controls, so that focus moves for real.
struct Janela
{
  // Owns the controls: the layout reparents them to this widget, which deletes them when the
  // Janela goes out of scope. Controls passed in must therefore come from new, not from the stack.
  QWidget w;
  QLineEdit *outro;
  explicit Janela(std::initializer_list<QWidget *> controles)
  {
    auto *l = new QVBoxLayout(&w);
    for (QWidget *c : controles)
      l->addWidget(c);
    outro = new QLineEdit(&w);
    outro->setObjectName(QStringLiteral("outro"));
    l->addWidget(outro);
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Activation focuses the first control: start from outside the controls under test.
    outro->setFocus(Qt::TabFocusReason);
  }
  // Gives the control under test a real focus-out, the moment when its resting colour returns and
  // its change check is settled.
  void Sair() { outro->setFocus(Qt::TabFocusReason); }
};

} // namespace

class TestEditEx : public QObject
{
  Q_OBJECT
private slots:
  void coresDeEdicaoESomenteLeitura()
  {
    auto *e = new TEditEx;
    auto *ro = new TEditEx;
    Janela j{e, ro};
    // Sampled while the extra line edit has the focus, so this is the resting colour that later
    // steps compare with.
    const QColor normal = Fundo(e);
    e->setFocus(Qt::TabFocusReason);
    QVERIFY(e->hasFocus());
    QCOMPARE(Fundo(e), TEditEx::CorSelecaoPadrao());
    j.Sair();
    QCOMPARE(Fundo(e), normal);

    // The read-only colour wins over the selection colour: gaining and losing focus must not alter
    // it, and only lifting read-only brings the resting colour back.
    ro->SetReadOnlyEx(true);
    QCOMPARE(Fundo(ro), TEditEx::CorSomenteLeituraPadrao());
    ro->setFocus(Qt::TabFocusReason);
    QCOMPARE(Fundo(ro), TEditEx::CorSomenteLeituraPadrao());
    j.Sair();
    QCOMPARE(Fundo(ro), TEditEx::CorSomenteLeituraPadrao());
    ro->SetReadOnlyEx(false);
    QCOMPARE(Fundo(ro), normal);

    // An invalid selection colour leaves the background alone.
    e->SetColorSelection(QColor());
    e->setFocus(Qt::TabFocusReason);
    QCOMPARE(Fundo(e), normal);
  }

  void alteradoEMaiusculas()
  {
    auto *e = new TEditEx;
    Janela j{e};
    e->setText(QStringLiteral("ABC"));
    e->setFocus(Qt::TabFocusReason);
    QCOMPARE(e->OldText(), QStringLiteral("ABC"));
    QCOMPARE(e->selectedText(), QStringLiteral("ABC"));
    // Entering selected the whole text, so End is needed to drop the selection; without it the
    // typed letters would replace ABC instead of following it.
    QTest::keyClick(e, Qt::Key_End);
    DigitarNoEditor(e, QStringLiteral("dç"));
    QCOMPARE(e->text(), QStringLiteral("ABCDÇ"));
    // Two backspaces take ABCDÇ back to ABC, the text held on entry. Alterado must then be false
    // although keys were pressed: it reflects the difference in text, not the typing.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    j.Sair();
    QVERIFY(!e->Alterado());
    e->setFocus(Qt::TabFocusReason);
    // Re-entry by Tab selects everything again, so the single x replaces ABC and is stored as X.
    QTest::keyClicks(e, QStringLiteral("x"));
    j.Sair();
    QVERIFY(e->Alterado());
    QCOMPARE(e->text(), QStringLiteral("X"));
  }

  void filtros_data()
  {
    QTest::addColumn<bool>("soNumeros");
    QTest::addColumn<bool>("semEspeciais");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("só números") << true << false << "a1-2,3 " << "123";
    // Accented letters, digits and spaces survive, while the apostrophe, at sign, dot, slash,
    // hyphen and ordinal marks are dropped. What remains is upper-cased.
    QTest::newRow("sem especiais") << false << true << "Sá o'k@ 1.2/ª-º" << "SÁ OK 12";
    QTest::newRow("sem especiais sinais") << false << true << "a¨b´c\"d" << "ABCD";
    // With both filters off the hyphen stays, but upper-casing still applies.
    QTest::newRow("livre") << false << false << "a-b" << "A-B";
  }
  void filtros()
  {
    QFETCH(bool, soNumeros);
    QFETCH(bool, semEspeciais);
    QFETCH(QString, digitado);
    QFETCH(QString, esperado);
    TEditEx e;
    e.SetNumbersOnly(soNumeros);
    e.SetNoEspecialChar(semEspeciais);
    DigitarNoEditor(&e, digitado);
    QCOMPARE(e.text(), esperado);
  }
};
VZ_TEST(TestEditEx)

class TestComboBoxEx2 : public QObject
{
  Q_OBJECT
private slots:
  void codigos()
  {
    TComboBoxEx2 c;
    // An item's code is the part in brackets and its text is what follows. The item led by a dash
    // has no code: it reports -1 and the text NENHUM.
    c.SetItems({QStringLiteral("[1] A"), QStringLiteral("[3] C"), QStringLiteral("- NENHUM")});
    QSignalSpy mudou(&c, &TComboBoxEx2::Change);
    c.SetIndexByCode(3, 0);
    QCOMPARE(c.ItemIndex(), 1);
    QCOMPARE(mudou.count(), 0);
    QCOMPARE(c.GetCode(), QVariant(QStringLiteral("3")));
    QCOMPARE(c.GetText(), QStringLiteral("C"));
    // No item has code 9, so the second argument serves as the fallback index and the selection
    // moves from 1 to 0.
    c.SetIndexByCode(QStringLiteral("9"), 0);
    QCOMPARE(c.ItemIndex(), 0);
    c.SetItemIndex(2);
    QCOMPARE(c.GetCode(), QVariant(-1));
    QCOMPARE(c.GetText(), QStringLiteral("NENHUM"));
    QCOMPARE(mudou.count(), 0);

    // Until this switch is on, selections made from code emit no Change. Afterwards the move from
    // index 2 to 0 emits one, yet Clear, which takes the index to -1, still adds none.
    c.SetActiveChangeIndex(true);
    c.SetIndexByCode(1, 0);
    QCOMPARE(mudou.count(), 1);
    c.Clear();
    QCOMPARE(c.ItemIndex(), -1);
    QCOMPARE(c.count(), 0);
    QCOMPARE(mudou.count(), 1);
    c.SetIndexByCode(1, 0); // empty list: nothing
    QCOMPARE(c.ItemIndex(), -1);
  }

  void listaAbertaSemEscolhaVolta()
  {
    TComboBoxEx2 c;
    c.SetItems({QStringLiteral("[1] A"), QStringLiteral("[2] B")});
    c.SetItemIndex(1);
    QSignalSpy mudou(&c, &TComboBoxEx2::Change);
    // Opening the list empties the selection, and closing it without a choice must put index 1
    // back. Neither step may reach listeners as a Change.
    c.showPopup();
    QCOMPARE(c.ItemIndex(), -1);
    c.hidePopup();
    QCOMPARE(c.ItemIndex(), 1);
    QCOMPARE(mudou.count(), 0);
  }

  // An editable box holding a typed text (a printer's address): entered from the keyboard, its list
  // drops open, and leaving it without a choice keeps what was typed.
  void editavelGuardaTextoDigitado()
  {
    QWidget janela;
    auto *antes = new QLineEdit(&janela);
    auto *c = new TComboBoxEx2(&janela);
    auto *layout = new QVBoxLayout(&janela);
    layout->addWidget(antes);
    layout->addWidget(c);
    c->setEditable(true);
    c->SetItems({QStringLiteral("COM1"), QStringLiteral("LPT1")});
    c->setEditText(QStringLiteral("192.168.0.50:9100"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Focus starts on the field before the combo, so the Tab key below enters the combo as an
    // operator would.
    antes->setFocus();
    QTRY_VERIFY(antes->hasFocus());
    QTest::keyClick(antes, Qt::Key_Tab);
    // Polls while events are processed, so a list that opens only after the key event has returned
    // is still seen.
    QTRY_VERIFY(c->view()->isVisible());
    c->hidePopup();
    QCOMPARE(c->currentText(), QStringLiteral("192.168.0.50:9100"));
    c->showPopup();
    // A choice made while the list is open must win over the remembered text when the list closes.
    c->setCurrentIndex(1);
    c->hidePopup();
    QCOMPARE(c->currentText(), QStringLiteral("LPT1"));
  }
};
VZ_TEST(TestComboBoxEx2)

class TestDateEditEx : public QObject
{
  Q_OBJECT
private slots:
  void navegacao()
  {
    auto *d = new TDateEditEx;
    Janela j{d};
    d->SetDate(QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    d->setFocus(Qt::TabFocusReason);
    QCOMPARE(d->selectedText(), QStringLiteral("31"));
    QTest::keyClick(d, Qt::Key_Right);
    QCOMPARE(d->selectedText(), QStringLiteral("01"));
    QTest::keyClick(d, Qt::Key_Right);
    QCOMPARE(d->selectedText(), QStringLiteral("2024"));
    QTest::keyClick(d, Qt::Key_Left);
    QCOMPARE(d->selectedText(), QStringLiteral("01"));
    QTest::keyClick(d, Qt::Key_Left);
    QCOMPARE(d->selectedText(), QStringLiteral("31"));

    // Caret inside the month: Up adds one month and keeps the last part selected.
    d->setCursorPosition(4);
    // The caret sits between the two month digits. One month after 31/01/2024 has no day 31, so
    // the day is clamped to 29, 2024 being a leap year; Down on the day then gives 28.
    QTest::keyClick(d, Qt::Key_Up);
    QCOMPARE(d->text(), QStringLiteral("29/02/2024"));
    d->setCursorPosition(0);
    QTest::keyClick(d, Qt::Key_Down);
    QCOMPARE(d->text(), QStringLiteral("28/02/2024"));

    // A click past the date of a box without time selects the year.
    d->setCursorPosition(10);
    // Only the release is sent, with no press to move the caret, so position 10, the end of the
    // ten-character date, is set by hand.
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(1, 1), d->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    d->setCursorPosition(10);
    QApplication::sendEvent(d, &solta);
    QCOMPARE(d->selectedText(), QStringLiteral("2024"));
  }

  // A tecla of 0 means a mouse release, otherwise it is the key to press. In 05/03/2024 13:45:59
  // the year spans carets 6 to 10, the hour 11 to 13, the minutes 14 to 16 and the seconds 17 to
  // 19.
  void partesComHora_data()
  {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("parte");
    QTest::newRow("clique 12") << 12 << 0 << "13";
    QTest::newRow("clique 14") << 14 << 0 << "45";
    QTest::newRow("clique 18") << 18 << 0 << "59";
    QTest::newRow("direita 10 ano") << 9 << int(Qt::Key_Right) << "2024";
    // From caret 11, just before the hour, Right goes on to the minutes, 45. From caret 1, inside
    // the day, it selects nothing.
    QTest::newRow("direita 12 minutos") << 11 << int(Qt::Key_Right) << "45";
    QTest::newRow("direita 2 nada") << 1 << int(Qt::Key_Right) << "";
    QTest::newRow("direita 16 segundos") << 16 << int(Qt::Key_Right) << "59";
    QTest::newRow("esquerda 14 hora") << 15 << int(Qt::Key_Left) << "13";
    QTest::newRow("esquerda 11 ano") << 12 << int(Qt::Key_Left) << "2024";
  }
  void partesComHora()
  {
    QFETCH(int, caret);
    QFETCH(int, tecla);
    QFETCH(QString, parte);
    auto *d = new TDateEditEx;
    Janela j{d};
    d->SetExibirHora(true);
    d->SetDate(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 59)));
    QCOMPARE(d->text(), QStringLiteral("05/03/2024 13:45:59"));
    d->setFocus(Qt::TabFocusReason);
    // Setting the caret also clears the selection made on entry, so the key acts from a bare
    // caret, unlike in navegacao, where it starts from a selected part.
    d->setCursorPosition(caret);
    if (tecla) {
      QTest::keyClick(d, Qt::Key(tecla));
    } else {
      QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(1, 1), d->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
      // The release handler reads the caret the click left.
      d->setCursorPosition(caret);
      QApplication::sendEvent(d, &solta);
    }
    QCOMPARE(d->selectedText(), parte);
  }

  // A row squeezed by its neighbours still shows the whole date (a period's first box showed only
  // its last characters).
  void larguraMinimaMostraAData()
  {
    for (const bool hora : {false, true}) {
      TDateEditEx e;
      e.SetExibirHora(hora);
      e.SetDate(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
      QVERIFY(e.minimumSizeHint().width() > e.fontMetrics().horizontalAdvance(e.text()));
      // With both buttons on, the minimum width must exceed the text by more than 2 * 16 = 32
      // pixels, so the buttons do not eat into the date.
      e.SetBotaoHoje(true);
      e.SetBotaoAgora(true);
      QVERIFY(e.minimumSizeHint().width() > e.fontMetrics().horizontalAdvance(e.text()) + 2 * 16);
    }
  }

  void setDateSemEvento()
  {
    TDateEditEx d;
    QSignalSpy mudou(&d, &TDateEditEx::Change);
    QCOMPARE(d.Date().date(), vz::Today());
    d.SetDate(QDateTime(QDate(2023, 5, 1), QTime()));
    QCOMPARE(mudou.count(), 0);
    d.SetActiveChangeValue(true);
    d.SetDate(QDateTime(QDate(2023, 5, 2), QTime()));
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(d.Date().date(), QDate(2023, 5, 2));
  }

  // Qt Test runs this after each test function and data row, even when a check has ended it early,
  // so a pinned clock cannot leak into the next test.
  void cleanup() { vz::ClearFixedNow(); }

  void botoesHojeEAgora_data()
  {
    QTest::addColumn<bool>("hora");
    QTest::addColumn<bool>("agora");
    QTest::addColumn<QTime>("horaHoje");
    QTest::addColumn<QString>("texto");
    QTest::newRow("hoje, só data") << false << false << QTime(0, 0) << "15/03/2026";
    QTest::newRow("agora, só data") << false << true << QTime(0, 0) << "15/03/2026";
    QTest::newRow("hoje com hora") << true << false << QTime(0, 0) << "15/03/2026 00:00:00";
    QTest::newRow("hoje, fim do dia") << true << false << QTime(23, 59, 59) << "15/03/2026 23:59:59";
    // The time set by SetHoraHoje belongs to the Hoje button alone: Agora ignores 23:59:59 and
    // writes the pinned 14:30:45.
    QTest::newRow("agora com hora") << true << true << QTime(23, 59, 59) << "15/03/2026 14:30:45";
  }
  void botoesHojeEAgora()
  {
    QFETCH(bool, hora);
    QFETCH(bool, agora);
    QFETCH(QTime, horaHoje);
    QFETCH(QString, texto);
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 15), QTime(14, 30, 45, 120)));
    auto *d = new TDateEditEx;
    d->SetExibirHora(hora);
    d->SetHoraHoje(horaHoje);
    d->SetBotaoHoje(true);
    d->SetBotaoAgora(true);
    Janela j{d};
    QCOMPARE(d->AcaoHoje()->toolTip(), QStringLiteral("Hoje"));
    QCOMPARE(d->AcaoAgora()->toolTip(), QStringLiteral("Agora"));
    QToolButton *botao = nullptr;
    // Both buttons are tool buttons inside the box, so the wanted one is recognised by the action
    // it carries.
    for (QToolButton *b : d->findChildren<QToolButton *>())
      if (b->defaultAction() == (agora ? d->AcaoAgora() : d->AcaoHoje()))
        botao = b;
    QVERIFY(botao && botao->isVisible());

    const QDateTime antes(QDate(2020, 1, 2), QTime(1, 2, 3));
    d->SetDate(antes);
    const QString textoAntes = d->text();
    QSignalSpy mudou(d, &TDateEditEx::Change);
    QSignalSpy terminou(d, &QLineEdit::editingFinished);
    // A click counts as an operator's edit: it emits Change and editingFinished once each,
    // although SetActiveChangeValue was never turned on.
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(d->text(), texto);
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(terminou.count(), 1);

    // On a read-only box the click must leave the text alone. The unchanged counts also show that
    // the SetDate before it stays silent.
    d->SetReadOnlyEx(true);
    d->SetDate(antes);
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(d->text(), textoAntes);
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(terminou.count(), 1);
  }

  // Leaving the box or Enter turns a text that is no date into today, through Change.
  void invalidaViraHoje()
  {
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 15), QTime(14, 30, 45)));
    auto *d = new TDateEditEx;
    d->SetExibirHora(true);
    d->SetHojeSeInvalida(true);
    Janela j{d};
    QSignalSpy mudou(d, &TDateEditEx::Change);
    for (bool enter : {false, true}) {
      d->setFocus(Qt::TabFocusReason);
      // February has no day 31, so the text is no date. The replacement takes its day from the
      // pinned clock but its time is 00:00:00, not 14:30:45.
      d->setText(QStringLiteral("31/02/2026 10:00:00"));
      if (enter)
        QTest::keyClick(d, Qt::Key_Return);
      else
        j.Sair();
      QCOMPARE(d->text(), QStringLiteral("15/03/2026 00:00:00"));
    }
    // One Change per pass, first by leaving and then by Enter; putting the bad text in with
    // setText adds none.
    QCOMPARE(mudou.count(), 2);
  }
};
VZ_TEST(TestDateEditEx)

class TestOutrosControles : public QObject
{
  Q_OBJECT
private slots:
  void spinSomenteLeitura()
  {
    TSpinEditEx s;
    s.SetReadOnlyEx(true);
    QCOMPARE(s.buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(Fundo(&s), TEditEx::CorSomenteLeituraPadrao());
    s.SetReadOnlyEx(false);
    QCOMPARE(s.buttonSymbols(), QAbstractSpinBox::UpDownArrows);
  }

  void radioPorValor()
  {
    TRadioGroupEx r;
    r.AddItem(QStringLiteral("Dinheiro"), 1);
    r.AddItem(QStringLiteral("Cartão"), QStringLiteral("2"));
    // IndexByValue returns the selected item's value, not its position, and -1 while nothing is
    // selected.
    QCOMPARE(r.IndexByValue(), QVariant(-1));
    r.SetIndexByValue(QStringLiteral("2"));
    QCOMPARE(r.ItemIndex(), 1);
    // An unknown value leaves the current selection as it was, here index 1.
    r.SetIndexByValue(7);
    QCOMPARE(r.ItemIndex(), 1);
    r.SetIndexByValue(1);
    QCOMPARE(r.IndexByValue(), QVariant(1));
    QCOMPARE(r.GetItems(), (QStringList{QStringLiteral("Dinheiro"), QStringLiteral("Cartão")}));
  }

  void checkList()
  {
    TCheckListBoxEx c;
    c.SetItems({QStringLiteral("A"), QStringLiteral("B")});
    // With nothing chosen the result is an invalid QVariant, unlike the radio group's -1. Here an
    // item's own text serves as its value.
    QVERIFY(!c.IndexByValue().isValid());
    c.SetIndexByValue(QStringLiteral("B"));
    QCOMPARE(c.IndexByValue(), QVariant(QStringLiteral("B")));
    // A second SetItems replaces the list instead of adding to it.
    c.SetItems({QStringLiteral("C")});
    QCOMPARE(c.GetItems(), QStringList{QStringLiteral("C")});
  }
};
VZ_TEST(TestOutrosControles)

#include "tst_EditEx.moc"
