#pragma once
// A dump on its way to the client tool, line by line, kept to the database that receives it:
// statements that create, drop, alter or choose the dump's own database are left out (old dumps
// name their database and choose it), and in trigger and routine definitions (between DELIMITER
// lines) names qualified by the dump's own database or the receiving one lose the qualifier, so
// that those objects are made in, and work on, the database being restored. Row data passes
// untouched. A statement that reaches any other database (chooses, creates or drops it, or names
// one of the server's databases before a ".") makes the dump refused: Recusa() tells which line.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class TFiltroDump
{
public:
  // destino: the database that receives the dump; bancosServidor: every database of the server.
  TFiltroDump(const QString &destino, const QStringList &bancosServidor);

  QByteArray Linha(const QByteArray &linha);
  // Empty while nothing read reaches another database.
  const QString &Recusa() const { return fRecusa; }

private:
  QByteArray SemQualificador(const QByteArray &linha) const;
  void Recusar(const QString &motivo);
  // A database outside the restore that the line's code names as a qualifier.
  QString QualificadorAlheio(const QByteArray &linha, bool emDefinicao);
  bool Proprio(const QString &banco) const;

  QString fDestino;
  QSet<QString> fServidor;
  QByteArray fDelimitador = ";";
  bool fInicio = true;
  bool fDescartando = false;
  QStringList fBancos;
  QString fRecusa;
  qint64 fNumero = 0;
  // Where the scan of the code stands at the end of the last line: inside a quoted text, a quoted
  // name or a comment.
  char fAberto = 0;
};
