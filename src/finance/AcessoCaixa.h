#pragma once
// The operators a cash box is linked to (`operador_caixa`), as the access dialog of the cash-box
// register keeps them.
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TAcessoCaixa
{
  int IdOperador = 0;
  QString Login;
  bool Marcado = false;
};

// Every active user operator (tipo "U", status 0) by id, marked when linked to the box.
QList<TAcessoCaixa> GetAcessosCaixa(int idCaixa, const QSqlDatabase &conexao);

// Links each marked operator to the box and unlinks each unmarked one, each statement committed on
// its own: a link that already exists (or a statement the server refuses) is passed over and the
// next one follows. A lost connection stops the loop with its error; what was done stays.
void SalvarAcessosCaixa(int idCaixa, const QList<TAcessoCaixa> &acessos, const QSqlDatabase &conexao);
