/*
 * Makes a QString of the VZ_ENDERECO_WEB string literal at compile time.
 */
#include "payments/cash/EnderecoWeb.h"

QString EnderecoWebSistema() { return QStringLiteral(VZ_ENDERECO_WEB); }
