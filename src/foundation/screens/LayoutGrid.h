#pragma once
// Grid layouts per operator, kept in table config_form: restored when a list is shown, stored
// when it closes. Neither routine raises: the result record tells.
#include "core/Retornos.h"

#include <QSqlDatabase>
#include <QString>

class QTableView;

// Applies the operator's stored layout of the grid (named by its objectName) on screen form. No
// stored row, or a row in a form this program does not write, changes nothing and succeeds; on a
// failure the grid keeps the layout it had.
void RestaurarLayoutGrid(int aIdOperador, const QString &aForm, QTableView *aGrid, TReturnBoolean &aResult,
                         const QSqlDatabase &aConector);
// Stores the grid's current layout, updating the operator's row or inserting it. The caller commits
// when the result has no error and rolls back otherwise.
void SalvarLayoutGrid(int aIdOperador, const QString &aForm, QTableView *aGrid, TReturnBoolean &aResult,
                      const QSqlDatabase &aConector);
