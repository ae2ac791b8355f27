/*
 * Edits one text in a small dialog and hands it back through fObs. SetObs stores the text,
 * showEvent copies it into the memo, and BtnOkClick copies the memo back before accepting. Leaving
 * by Cancelar skips that last copy, so fObs keeps its earlier value.
 */
#include "qmc/screens/UfrmObservacao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmObservacao::TfrmObservacao(QWidget *parent) : QDialog(parent)
{
  setObjectName(u"frmObservacao"_s);
  setWindowTitle(u"Endereço Alternativo"_s);
  mmObs = new QPlainTextEdit(this);
  mmObs->setObjectName(u"mmObs"_s);
  mmObs->installEventFilter(this);
  // The memo keeps its text in upper case as it is typed.
  connect(mmObs, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = mmObs->toPlainText();
    if (t != t.toUpper()) {
      QTextCursor c = mmObs->textCursor();
      const int pos = c.position();
      // setPlainText would emit textChanged again from inside its own handler; the blocker
      // prevents that. The call also moves the cursor to the start, hence the saved position.
      const QSignalBlocker b(mmObs);
      mmObs->setPlainText(t.toUpper());
      c = mmObs->textCursor();
      c.setPosition(qMin(pos, int(t.size())));
      mmObs->setTextCursor(c);
    }
  });
  BtnOk = new QPushButton(u"Ok"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnOk->setToolTip(u"Salvar e Sair"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  BtnCancel->setToolTip(u"Cancelar e Sair"_s);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmObservacao::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  auto *l = new QVBoxLayout(this);
  l->addWidget(mmObs);
  l->addLayout(botoes);
  resize(420, 200);
}

void TfrmObservacao::SetObs(const QString &v) { fObs = v; }

void TfrmObservacao::showEvent(QShowEvent *e)
{
  mmObs->setPlainText(fObs);
  mmObs->setFocus();
  QDialog::showEvent(e);
}

bool TfrmObservacao::eventFilter(QObject *o, QEvent *e)
{
  // Enter is taken before the memo sees it, so it confirms the dialog instead of starting a new
  // line.
  if (o == mmObs && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent *>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      BtnOk->click();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmObservacao::BtnOkClick()
{
  fObs = mmObs->toPlainText();
  accept();
}
