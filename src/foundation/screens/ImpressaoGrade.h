#pragma once
// The print preview of a list grid: A4 paper, the caption centred in the page header, then the
// visible columns in their order.
#include <QString>

class QTableView;
class QWidget;

// Opens the preview without waiting for it (it frees itself when closed).
void ImprimirGrade(QTableView *grade, const QString &titulo, QWidget *pai);
