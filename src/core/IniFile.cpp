/*
 * Keeps an INI file in memory as a list of lines, answers lookups by scanning that list, and
 * writes the list back whole. Each line holds its own text and line end, which is how lines that
 * WriteString does not touch survive a save. The constructor reads the disk once, WriteString
 * changes memory only, and nothing reaches the file until Gravar runs. No index is kept: EhSecao
 * and EhChave parse the lines again on each lookup, so the first of several equal sections or keys
 * is the one found.
 */
#include "core/IniFile.h"

#include "core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; used when ICU offers no such codec.
constexpr char16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString De1252(const QByteArray &bytes)
{
  QStringDecoder dec("windows-1252");
  // The decoder is invalid when Qt has no such codec; the table below then does the work, as it
  // also does after a decoding error.
  if (dec.isValid()) {
    QString s = dec(bytes);
    if (!dec.hasError())
      return s;
  }
  QString s;
  s.reserve(bytes.size());
  for (const char ch : bytes) {
    // char may be signed, so without the cast bytes from 0x80 up could turn negative and miss the
    // range test. Byte 0x93 reads k1252[19].
    const uchar b = uchar(ch);
    s.append(b >= 0x80 && b < 0xA0 ? QChar(k1252[b - 0x80]) : QChar(b));
  }
  return s;
}

bool TemQuebra(const QString &s) { return s.contains(u'\n') || s.contains(u'\r'); }

} // namespace

QString DecodificarTextoArquivo(const QByteArray &bytes, bool *bom)
{
  const bool temBom = bytes.startsWith("\xEF\xBB\xBF");
  if (bom)
    *bom = temBom;
  // The mark goes before either decoding: read as Windows-1252 it would become "ï»¿" in front of
  // the first line, and the first section would no longer be one.
  const QByteArray corpo = temBom ? bytes.mid(3) : bytes;
  // Stateless makes a sequence cut off at the end of the data an error instead of something kept
  // for a next call, so such a file also falls back to Windows-1252.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString s = utf8(corpo);
  if (!utf8.hasError())
    return s;
  return De1252(corpo);
}

TIniFile::TIniFile(const QString &arquivo) : fArquivo(arquivo)
{
  QFile f(arquivo);
  fExiste = f.exists();
  // A missing file is no error: the object starts with no lines, no byte-order mark and "\n" as
  // its line end.
  if (!fExiste)
    return;
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
  const QString texto = DecodificarTextoArquivo(f.readAll(), &fBom);
  bool primeiroFim = true;
  qsizetype inicio = 0;
  // "a\r\nb" becomes {"a", "\r\n"} and {"b", ""}. A final line break adds no empty line after it.
  // The first line end found becomes the one given to added lines.
  while (inicio < texto.size()) {
    qsizetype fim = texto.indexOf(u'\n', inicio);
    Linha l;
    if (fim < 0) {
      l.texto = texto.mid(inicio);
      inicio = texto.size();
    } else {
      l.texto = texto.mid(inicio, fim - inicio);
      l.fim = QStringLiteral("\n");
      if (l.texto.endsWith(u'\r')) {
        l.texto.chop(1);
        l.fim = QStringLiteral("\r\n");
      }
      if (primeiroFim) {
        fFimPadrao = l.fim;
        primeiroFim = false;
      }
      inicio = fim + 1;
    }
    fLinhas.append(l);
  }
}

bool TIniFile::EhSecao(const QString &linha, QString *nome)
{
  const QString t = linha.trimmed();
  if (!t.startsWith(u'['))
    return false;
  // The first bracket closes the name and the rest of the line is ignored: "[ Banco ] x" gives
  // "Banco".
  const qsizetype fecha = t.indexOf(u']');
  if (fecha < 0)
    return false;
  if (nome)
    *nome = t.mid(1, fecha - 1).trimmed();
  return true;
}

bool TIniFile::EhChave(const QString &linha, QString *nome, QString *valor)
{
  const QString t = linha.trimmed();
  if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
    return false;
  // Only the first = separates, so "a=b=c" is key "a" with value "b=c". A line that begins with =
  // has no name and is no key.
  const qsizetype igual = t.indexOf(u'=');
  if (igual <= 0)
    return false;
  if (nome)
    *nome = t.left(igual).trimmed();
  if (valor)
    *valor = t.mid(igual + 1).trimmed();
  return true;
}

qsizetype TIniFile::IndiceSecao(const QString &section) const
{
  QString nome;
  // The names read from the file are trimmed but the argument is not, so it has to arrive without
  // outer spaces.
  for (qsizetype i = 0; i < fLinhas.size(); ++i)
    if (EhSecao(fLinhas[i].texto, &nome) && nome.compare(section, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

qsizetype TIniFile::IndiceChave(qsizetype secao, const QString &key) const
{
  QString nome;
  // The section test comes first because a header such as "[a=1]" would also pass EhChave.
  for (qsizetype i = secao + 1; i < fLinhas.size() && !EhSecao(fLinhas[i].texto); ++i)
    if (EhChave(fLinhas[i].texto, &nome) && nome.compare(key, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
  const qsizetype s = IndiceSecao(section);
  if (s < 0)
    return def;
  const qsizetype k = IndiceChave(s, key);
  if (k < 0)
    return def;
  // A key that is present with nothing after the = gives an empty text, not def.
  QString valor;
  EhChave(fLinhas[k].texto, nullptr, &valor);
  return valor;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
  const qsizetype s = IndiceSecao(section);
  return s >= 0 && IndiceChave(s, key) >= 0;
}

bool TIniFile::SectionExists(const QString &section) const { return IndiceSecao(section) >= 0; }

QStringList TIniFile::Sections() const
{
  QStringList lista;
  QString nome;
  for (const Linha &l : fLinhas)
    if (EhSecao(l.texto, &nome))
      lista.append(nome);
  return lista;
}

QStringList TIniFile::Keys(const QString &section) const
{
  QStringList lista;
  const qsizetype s = IndiceSecao(section);
  if (s < 0)
    return lista;
  QString nome;
  // A key repeated in the section is listed once for each occurrence.
  for (qsizetype i = s + 1; i < fLinhas.size() && !EhSecao(fLinhas[i].texto); ++i)
    if (EhChave(fLinhas[i].texto, &nome))
      lista.append(nome);
  return lista;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
  // A line break would split the value into lines the next reader takes for other keys.
  if (TemQuebra(value) || TemQuebra(section) || TemQuebra(key))
    throw EParamError(QStringLiteral("Valor com quebra de linha não pode ser gravado em ") + fArquivo);
  // Reading trims names, so they are trimmed here too; otherwise the key just written would not be
  // found again.
  const QString k = key.trimmed();
  const QString s = section.trimmed();
  // Each refused form would be read back as something else: a comment, a section header, or a name
  // cut at the = or the bracket.
  if (k.isEmpty() || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';') || k.startsWith(u'#') ||
      s.isEmpty() || s.contains(u']'))
    throw EParamError(QStringLiteral("Nome de seção ou chave inválido: [") + section + QStringLiteral("] ") + key);

  const qsizetype is = IndiceSecao(s);
  if (is >= 0) {
    const qsizetype ik = IndiceChave(is, k);
    if (ik >= 0) {
      QString nome;
      // Keeps the spelling the file already uses for the key. Spaces around the name and the = are
      // lost, but the line end stays.
      EhChave(fLinhas[ik].texto, &nome);
      fLinhas[ik].texto = nome + u'=' + value;
      return;
    }
    // After the section's last key, so blank lines and comments before the next section stay there.
    qsizetype pos = is + 1;
    for (qsizetype i = is + 1; i < fLinhas.size() && !EhSecao(fLinhas[i].texto); ++i)
      if (EhChave(fLinhas[i].texto))
        pos = i + 1;
    // A last line without a line end would run together with the inserted one.
    if (pos > 0 && fLinhas[pos - 1].fim.isEmpty())
      fLinhas[pos - 1].fim = fFimPadrao;
    fLinhas.insert(pos, Linha{k + u'=' + value, fFimPadrao});
    return;
  }
  if (!fLinhas.isEmpty() && fLinhas.last().fim.isEmpty())
    fLinhas.last().fim = fFimPadrao;
  fLinhas.append(Linha{u'[' + s + u']', fFimPadrao});
  fLinhas.append(Linha{k + u'=' + value, fFimPadrao});
}

void TIniFile::Gravar()
{
  QString texto;
  for (const Linha &l : fLinhas)
    texto += l.texto + l.fim;
  // Always UTF-8, even when the text was read as Windows-1252; the mark returns only if the file
  // had one.
  QByteArray bytes = texto.toUtf8();
  if (fBom)
    bytes.prepend("\xEF\xBB\xBF");

  // Asks the disk again rather than fExiste, as the file may have appeared or gone since it was
  // read.
  const QFileInfo info(fArquivo);
  const bool novo = !info.exists();
  // The rename would replace a file its owner made read-only; refuse as a direct write would.
  if (!novo && !info.isWritable())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + fArquivo +
                     QStringLiteral(": arquivo somente leitura"));
  QSaveFile f(fArquivo);
  if (!f.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + fArquivo + QStringLiteral(": ") +
                     f.errorString());
  // The file holds the scrambled connection values: a new one is for its owner only; an existing
  // one keeps the permissions its administrator gave it.
  if (novo)
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // After a short write, commit is not called and the old file stays as it was; the new contents
  // replace it only on commit.
  if (f.write(bytes) != bytes.size() || !f.commit())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + fArquivo + QStringLiteral(": ") +
                     f.errorString());
  fExiste = true;
}
