#pragma once
// The question of the TEF receipt retry ("Deseja continuar a impressão do Comprovante?"): the
// program installs its window; without one the dialog service asks Yes/No.
#include <QString>
#include <functional>

namespace vendas {

// True for "Sim" (print again), false for "Não" (give up).
using TPerguntaReimprimir = std::function<bool(const QString &pergunta)>;
void DefinirPerguntaReimprimir(TPerguntaReimprimir pergunta);
bool PerguntarReimprimir(const QString &pergunta);

} // namespace vendas
