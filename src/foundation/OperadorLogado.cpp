#include "foundation/OperadorLogado.h"

QString IdOperadorLogado;
QString TipoContaAtual = QStringLiteral("C");
bool RelatorioContasPagas = false;
