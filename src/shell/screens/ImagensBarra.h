#pragma once
#include <QIcon>

// The pictures of the button bar (32 x 32), drawn here: a coloured tile with a short sign, one
// per index of the window's picture list.
QIcon ImagemBarra(int indice);
