#pragma once
// INI files as the configuration needs them: section and key names match without regard to case,
// every value is one line, and a write keeps every other line of the file as it was (unknown
// sections and keys, comments, order, line ends). Files are written in UTF-8 through a temporary
// file renamed over the old one; a file that is not valid UTF-8 is read as Windows-1252, so files
// of older installations still open. A new file is created readable by its owner only.
#include <QString>
#include <QStringList>

class TIniFile
{
public:
  // Reads the file when it exists; raises EFileError when it exists but cannot be read.
  explicit TIniFile(const QString &arquivo);

  const QString &FileName() const { return fArquivo; }
  // The file existed when this object read it.
  bool Existe() const { return fExiste; }

  QString ReadString(const QString &section, const QString &key, const QString &def) const;
  bool ValueExists(const QString &section, const QString &key) const;
  bool SectionExists(const QString &section) const;
  QStringList Sections() const;
  QStringList Keys(const QString &section) const;

  // Changes the copy in memory; raises EParamError for a value holding a line break or for an
  // empty or malformed name. Gravar writes it.
  void WriteString(const QString &section, const QString &key, const QString &value);
  // Writes the whole file; raises EFileError when it cannot.
  void Gravar();

private:
  struct Linha
  {
    QString texto; // without its line end
    QString fim;   // "\n", "\r\n" or empty on a last line without one
  };
  qsizetype IndiceSecao(const QString &section) const;
  qsizetype IndiceChave(qsizetype secao, const QString &key) const;
  static bool EhSecao(const QString &linha, QString *nome = nullptr);
  static bool EhChave(const QString &linha, QString *nome = nullptr, QString *valor = nullptr);

  QString fArquivo;
  bool fExiste = false;
  bool fBom = false;
  QString fFimPadrao = QStringLiteral("\n");
  QList<Linha> fLinhas;
};

// Decodes file contents: a leading UTF-8 byte-order mark dropped (bom tells whether there was one),
// then UTF-8 when valid, else Windows-1252.
QString DecodificarTextoArquivo(const QByteArray &bytes, bool *bom = nullptr);
