#pragma once
// Items of combo boxes, menus and pick lists written as "[code] description" (or description first),
// optionally after a none entry "- text".
#include <QString>
#include <QStringList>
#include <QVariant>

// The text between the first "[" and the first "]"; empty when there is no "]".
QString GetCodigo(const QString &item);
// modo 0: the text after the first "]"; modo 1: the text before the first "[" (only when the item
// has a "]"); trimmed; empty otherwise.
QString GetTextoItem(const QString &item, int modo);
// The code as text when the item has a "]", else the whole number -1.
QVariant ExtrairCodigo(const QString &item);
// The item without its code part (or without the hyphen of a none entry), trimmed.
QString RemoverCodigo(const QString &item);

// Index of the first item whose "[code]" part equals "[" + codigo + "]" (codigoNoFim: items written
// description first); -1 for an empty list; indicePadrao when nothing matches.
int IndexOfCodigo(const QStringList &lista, const QString &codigo, int indicePadrao, bool codigoNoFim = false);
