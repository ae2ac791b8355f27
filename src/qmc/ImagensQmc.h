#pragma once
// The state pictures of tables, cards and deliveries (74 x 74 on white), drawn in code and shared by
// the occupation map and the order dialogs. The position in each list is the order's state.
#include <QImage>
#include <QList>

namespace ocupacao {

constexpr int kLadoImagemQmc = 74;

// 7 pictures: free, open, 2 to 5 grey, pre-billed.
const QList<QImage> &ImgLstMesas();
// 7 pictures, the same states.
const QList<QImage> &ImgLstCartoes();
// 8 pictures: the same states and a globe with "WWW" for a web order waiting (7).
const QList<QImage> &ImgLstDeliverys();

} // namespace ocupacao
