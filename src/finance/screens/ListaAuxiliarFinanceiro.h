#pragma once
// The lookup list of the finance routines (PesquisarContaCaixa) on screen: the auxiliary list over
// the statement and its parameters; on OK the chosen row's fields by name. The core asks through
// DefinirListaAuxiliarFinanceiro; this library installs it there when it is loaded.
#include <QString>
#include <QVariantMap>

bool EscolherListaAuxiliarFinanceiro(const QString &titulo, const QString &sql, const QVariantMap &parametros,
                                     QVariantMap &escolhido);
