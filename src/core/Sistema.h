#pragma once
#include <QString>

// Version information of a program file. Our programs carry "FileVersion" (dotted version) and
// "COD" (product code); any other name, or a file that is not one of ours, gives an empty text.
QString GetInfoVersao(const QString &nome, const QString &arquivo);
QString GetVersaoArquivo(const QString &arquivo);
QString GetCOD(const QString &arquivo);
// The running program's own values.
QString VersaoPrograma();
// Tests only: the program version to report (empty: the build's).
void SetVersaoProgramaParaTestes(const QString &versao);
QString CodigoProduto();

// Compares two dotted versions part by part (at most four parts): 0 same, 1 when a is greater,
// 2 when a is smaller. Parts are compared as numbers only once they differ as texts, so "05"
// against "5" gives 2; a part that is no whole number raises EConvertError.
int CompararVersao(const QString &a, const QString &b);

// Where programs are installed on this machine: the build's install prefix (both routines give
// the same folder here, there being no separate folder for 32-bit programs).
QString GetPastaProgramFilesX86();
QString GetPastaProgramFiles();

// Opens the file manager on the folder of arquivo.
void SelecionarNoExplorer(const QString &arquivo);

// Qt's own texts (file dialogs, the text fields' context menu, button boxes, error strings) in
// Brazilian Portuguese, from Qt's translations installed on the machine (Debian package
// qt6-translations-l10n). Once per application; true when the translation is loaded. Without it
// the day's error log says what to install.
bool InstalarTraducaoQt();

// Lets the program catch up with its pending events; never raises.
void LiberarMemoria();
