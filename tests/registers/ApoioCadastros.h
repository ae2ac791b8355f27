#pragma once
// What the register screen tests share: opening a screen through the menu's registry, filling a
// record form the way the operator does, and answering the modal lookup list.
#include "foundation/screens/UlstAuxiliar.h"
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioTelas.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace apoiocadastros {

inline void Digitar(QLineEdit *ed, const QString &texto)
{
  ed->setFocus();
  ed->selectAll();
  QTest::keyClick(ed, Qt::Key_Backspace);
  QTest::keyClicks(ed, texto);
}

// Each item "name=value": a combo box (the item whose text starts with the value), a radio group
// (by value), an edit (typed) of that object name, else the column of the form's dataset.
inline void Preencher(QWidget *ficha, TDataSet *ds, const QStringList &itens)
{
  for (const QString &item : itens) {
    const qsizetype i = item.indexOf(u'=');
    const QString nome = item.left(i);
    const QString valor = item.mid(i + 1);
    if (auto *cb = ficha->findChild<QComboBox *>(nome)) {
      for (int k = 0; k < cb->count(); ++k)
        if (cb->itemText(k) == valor || cb->itemText(k).startsWith(u'[' + valor + u']')) {
          cb->setCurrentIndex(k);
          break;
        }
    } else if (auto *rg = ficha->findChild<TRadioGroupEx *>(nome)) {
      rg->SetIndexByValue(valor);
    } else if (auto *ed = ficha->findChild<QLineEdit *>(nome)) {
      Digitar(ed, valor);
    } else {
      ds->FieldByName(nome).SetValue(valor);
    }
  }
  ApoioTelas::Processar();
}

// Runs acao (which shows the lookup modally) and answers the lookup: types the text, reads how
// many rows it lists and picks the first one when aceitar (and there is one).
inline int ResponderBusca(const QString &digitado, bool aceitar, const std::function<void()> &acao)
{
  int linhas = -1;
  QTimer vez;
  vez.setInterval(10);
  QObject::connect(&vez, &QTimer::timeout, [&] {
    auto *busca = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
    if (!busca || !busca->isVisible())
      return;
    vez.stop();
    busca->SetFiltro(digitado, false);
    linhas = busca->zrqAuxiliar->RecordCount();
    busca->done(aceitar && linhas > 0 ? QDialog::Accepted : QDialog::Rejected);
  });
  vez.start();
  acao();
  return linhas;
}

} // namespace apoiocadastros
