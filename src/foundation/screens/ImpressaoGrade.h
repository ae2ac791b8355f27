#pragma once
// The printout of a list grid through the report layer: A4 landscape, the caption centred in the
// page header of every page, the visible columns in their order on screen.
#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

// Shows the preview and returns when it closes.
void ImprimirGrade(QTableView *grade, const QString &titulo, QWidget *pai);
// The same with the texts of modelo (a model over the grid's own, as its delegate shows them).
void ImprimirGrade(QTableView *grade, const QAbstractItemModel &modelo, const QString &titulo);
