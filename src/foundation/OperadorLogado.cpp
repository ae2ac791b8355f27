#include "foundation/OperadorLogado.h"

QString IdOperadorLogado;
QString NomeOperadorLogado;
QString TipoContaAtual = QStringLiteral("C");
bool RelatorioContasPagas = false;
