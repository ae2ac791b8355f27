#pragma once
// Focus and control-kind helpers for the screens' key handlers.
#include <QString>

class QMenu;
class QWidget;

// Groups of controls for NaoEhTipoControle, combined as bits.
enum TGrupoControle {
  gcMemoComboBotao = 1, // memos, combo boxes (and the edit inside one), button editors
  gcGrade = 2,          // grids
  gcEditorTexto = 4,    // one-line text editors
};

// Gives the control the focus only when it and every parent up to the window are visible and
// enabled; otherwise does nothing. Never raises.
void SetFocusSeguro(QWidget *controle);

// True when the control belongs to none of the requested groups; false for no control when a
// group is requested; true when no group is requested.
bool NaoEhTipoControle(const QWidget *controle, int grupos);

// IndexOfCodigo over the texts of the menu's actions; -1 for no menu or an empty one.
int IndexOfCodigoMenu(const QMenu *menu, const QString &codigo, int indicePadrao, bool codigoNoFim = false);
