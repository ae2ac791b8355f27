#pragma once
#include <QString>

// Version information of a program file. Our programs carry "FileVersion" (dotted version) and
// "COD" (product code); any other name, or a file that is not one of ours, gives an empty text.
QString GetInfoVersao(const QString &nome, const QString &arquivo);
QString GetVersaoArquivo(const QString &arquivo);
QString GetCOD(const QString &arquivo);
// The running program's own values.
QString VersaoPrograma();
QString CodigoProduto();
