#pragma once
#include <QString>
#include <QStringList>

// Appends "hh:nn:ss  message" to the day's error log "Log/Erros<title> yyyy_mm_dd.txt" in the program
// folder. With exibir the message is also shown (warning icon, empty caption), a line break after
// each ": ". A failure to write is raised after the message was shown.
void GravarLogErro(const QString &mensagem, bool exibir = false);

// The application title used in the error log's file name (QCoreApplication's name).
QString TituloAplicacao();

// The program's "Log" folder, with a trailing separator (not created here).
QString PastaLog();

// Writes linhas as the file nomeArquivo in the "Log" folder (created when missing), replacing it,
// and returns its full path. Never raises: a log that cannot be written is not worth an error.
QString SalvarLog(const QString &nomeArquivo, const QStringList &linhas);
