#pragma once
#include <QString>

// Settings of the installation, kept outside the database in a file beside the program that the
// installer writes and only the administrator may change: the scrambler's alphabets (section
// [Cifra]) and the default connection values that seed a new configuration file
// (section [ConexaoPadrao]). Every key is optional; the built-in values apply without it.
QString ArquivoInstalacao();
