#pragma once
// The blind count at closing: the system balance per payment type against what the operator
// counted in the drawer, each difference posted to the cash book as a surplus or a shortage.
#include <QDateTime>

class TControleCaixa;

// The count of the box on the cash register's screens; true when confirmed, its rows posted in the
// closing's unit of work (not committed). False when a count account is not set or the count was
// cancelled. Errors come back as "TControleCaixa.BatimentoCaixa" + carriage return + the message.
bool BatimentoCaixa(TControleCaixa &controle, int Caixa, int Operador, const QDateTime &T, const QDateTime &abertura);
