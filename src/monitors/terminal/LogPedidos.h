#pragma once
// The terminal monitor's order log: "Log/Term yyyy_mm_dd.txt" beside the program, one file per day,
// one line per event ("hh:nn:ss", two spaces, the text).
#include <QDate>
#include <QString>

class TLogPedidos
{
public:
  // The day's file.
  static QString Arquivo(const QDate &dia);
  // Appends the line to today's file (the folder is made when missing) and returns it as written,
  // without its line end. Only the new line is written: the file keeps what it held, whatever its
  // size, and a line another writer appended in between is not lost.
  static QString GravarLog(const QString &texto);
  // Today's file as text (empty when there is none).
  static QString CarregarLog();
};
