#include "core/Cp1252.h"

namespace {

// Bytes 0x80 to 0x9F; 0 where the page leaves the byte unassigned.
constexpr char16_t kFaixa80[32] = {
  0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
  0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

} // namespace

QByteArray ParaCp1252(const QString &texto)
{
  QByteArray saida;
  saida.reserve(texto.size());
  for (const QChar c : texto) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      saida.append(char(u));
      continue;
    }
    char byte = '?';
    for (int i = 0; i < 32; ++i)
      if (kFaixa80[i] != 0 && kFaixa80[i] == u) {
        byte = char(0x80 + i);
        break;
      }
    saida.append(byte);
  }
  return saida;
}

QString DeCp1252(const QByteArray &bytes)
{
  QString saida;
  saida.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = uchar(b);
    if (u >= 0x80 && u < 0xA0)
      saida.append(kFaixa80[u - 0x80] ? QChar(kFaixa80[u - 0x80]) : QChar(u'?'));
    else
      saida.append(QChar(u));
  }
  return saida;
}

namespace {

// The plain form of a typographic mark; null when the character has none.
const char *FormaSimples(char32_t u)
{
  switch (u) {
  case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: return "'";
  case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: return "\"";
  case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return "-";
  case 0x2026: return "...";
  case 0x2039: return "<";
  case 0x203A: return ">";
  case 0x02C6: return "^";
  case 0x02DC: return "~";
  default: return nullptr;
  }
}

} // namespace

QByteArray ParaLatin1(const QString &texto)
{
  QByteArray saida;
  saida.reserve(texto.size());
  for (const char32_t u : texto.toUcs4()) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
      saida.append(char(u));
    else if (const char *simples = FormaSimples(u))
      saida.append(simples);
    else
      saida.append('?');
  }
  return saida;
}
