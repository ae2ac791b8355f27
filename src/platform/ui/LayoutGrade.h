#pragma once
// The arrangement of a grid's columns as a text of our own: for each column, known by its field
// name, its position, width and visibility, and the grid's sort order. The text is INI-like:
//
//   [Grade]
//   Formato=VZGrade1
//   Ordem=descricao:D
//   [Coluna descricao]
//   Posicao=1
//   Largura=180
//   Visivel=True
#include <QString>

class QTableView;

// The current arrangement of the grid's columns.
QString LayoutDaGrade(const QTableView *grade);
// Puts the arrangement back: named columns take their position, width and visibility; columns the
// text does not name stay as they are, and names the grid no longer has are passed over. A text
// that is not of this form changes nothing and gives false.
bool AplicarLayoutGrade(QTableView *grade, const QString &texto);
