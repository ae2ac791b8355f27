#pragma once
// The printout of a list grid through the report layer: A4 landscape, the caption centred in the
// page header of every page, the visible columns in their order on screen.
#include <QString>

class QTableView;
class QWidget;

// Shows the preview and returns when it closes.
void ImprimirGrade(QTableView *grade, const QString &titulo, QWidget *pai);
