#pragma once
// The record form of a register by class name, for the lists that open it.
#include <QString>
#include <QWidget>

QWidget *NovaFichaCadastro(const QString &classe, QWidget *pai);
