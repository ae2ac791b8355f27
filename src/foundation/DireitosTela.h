#pragma once
// The screens ask here, when they are created, which of their components the logged operator may
// not use; the access control answers. Nothing is blocked while no one answers.
#include <QString>
#include <QStringList>
#include <functional>

// nomeForm: the form name (the class name without its leading "T", as "lstPessoas").
using TComponentesBloqueados = std::function<QStringList(const QString &nomeForm)>;
void DefinirComponentesBloqueados(TComponentesBloqueados consulta);
QStringList ComponentesBloqueados(const QString &nomeForm);
// The form name of a class name: "TlstPessoas" gives "lstPessoas".
QString NomeFormDaClasse(const QString &classe);
