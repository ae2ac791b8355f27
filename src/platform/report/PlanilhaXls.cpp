#include "platform/report/PlanilhaXls.h"

#include "core/Exceptions.h"

#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint32 kFimCadeia = 0xFFFFFFFE;
constexpr quint32 kLivre = 0xFFFFFFFF;
constexpr quint32 kSetorFat = 0xFFFFFFFD;
constexpr quint32 kSetorDifat = 0xFFFFFFFC;
constexpr int kSetor = 512;
constexpr int kMaxTexto = 255;

class TBytes
{
public:
  QByteArray Dados;
  void U8(quint8 v) { Dados.append(char(v)); }
  void U16(quint16 v)
  {
    char b[2];
    qToLittleEndian(v, b);
    Dados.append(b, 2);
  }
  void U32(quint32 v)
  {
    char b[4];
    qToLittleEndian(v, b);
    Dados.append(b, 4);
  }
  void F64(double v)
  {
    char b[8];
    qToLittleEndian(v, b);
    Dados.append(b, 8);
  }
  void Hex(const char *h) { Dados.append(QByteArray::fromHex(h)); }
};

void Registro(TBytes &s, quint16 tipo, const QByteArray &corpo)
{
  s.U16(tipo);
  s.U16(quint16(corpo.size()));
  s.Dados.append(corpo);
}

// Text with a 16-bit count, always stored in UTF-16 so no character is lost.
QByteArray TextoUnicode(const QString &t, bool contagemLonga)
{
  const QString c = t.left(kMaxTexto);
  TBytes b;
  if (contagemLonga)
    b.U16(quint16(c.size()));
  else
    b.U8(quint8(c.size()));
  b.U8(0x01);
  for (QChar ch : c)
    b.U16(ch.unicode());
  return b.Dados;
}

QByteArray Bof(quint16 tipo)
{
  TBytes b;
  b.U16(0x0600);
  b.U16(tipo);
  b.U16(0x0DBB);
  b.U16(0x07CC);
  b.U32(0);
  b.U32(0x06);
  return b.Dados;
}

QByteArray Planilha(const QList<QVariantList> &celulas, int colunas)
{
  TBytes s;
  Registro(s, 0x0809, Bof(0x0010));
  TBytes dim;
  dim.U32(0);
  dim.U32(quint32(celulas.size()));
  dim.U16(0);
  dim.U16(quint16(colunas));
  dim.U16(0);
  Registro(s, 0x0200, dim.Dados);
  for (int l = 0; l < celulas.size(); ++l)
    for (int c = 0; c < celulas[l].size(); ++c) {
      const QVariant &v = celulas[l][c];
      if (!v.isValid() || v.isNull())
        continue;
      TBytes r;
      r.U16(quint16(l));
      r.U16(quint16(c));
      r.U16(15);
      if (TipoNumericoPlanilha(v.typeId())) {
        r.F64(v.toDouble());
        Registro(s, 0x0203, r.Dados);
      } else {
        r.Dados.append(TextoUnicode(v.toString(), true));
        Registro(s, 0x0204, r.Dados);
      }
    }
  TBytes w2;
  w2.U16(0x06B6);
  w2.U16(0);
  w2.U16(0);
  w2.U16(0x40);
  w2.U16(0);
  w2.U16(0);
  w2.U16(0);
  w2.U32(0);
  Registro(s, 0x023E, w2.Dados);
  Registro(s, 0x000A, {});
  return s.Dados;
}

QByteArray Livro(const QList<QVariantList> &celulas, const QString &nome, int colunas)
{
  TBytes g;
  Registro(g, 0x0809, Bof(0x0005));
  TBytes cp;
  cp.U16(1200);
  Registro(g, 0x0042, cp.Dados);
  TBytes w1;
  for (quint16 v : {quint16(0), quint16(0), quint16(0x4000), quint16(0x2000), quint16(0x0038), quint16(0), quint16(0),
                    quint16(1), quint16(0x0258)})
    w1.U16(v);
  Registro(g, 0x003D, w1.Dados);
  for (int i = 0; i < 5; ++i) {
    TBytes f;
    f.Hex("c8000000ff7f9001000000000000");
    f.U8(5);
    f.U8(0);
    f.Dados.append("Arial");
    Registro(g, 0x0031, f.Dados);
  }
  for (int i = 0; i < 15; ++i)
    Registro(g, 0x00E0, QByteArray::fromHex("00000000f5ff200000f40000000000000000c020"));
  Registro(g, 0x00E0, QByteArray::fromHex("000000000100200000000000000000000000c020"));
  Registro(g, 0x0293, QByteArray::fromHex("008000ff"));
  // The sheet's offset is known once the globals end: the record is written with a blank one first.
  const qsizetype posicaoFolha = g.Dados.size() + 4;
  TBytes bs;
  bs.U32(0);
  bs.U8(0);
  bs.U8(0);
  bs.Dados.append(TextoUnicode(nome.left(31), false));
  Registro(g, 0x0085, bs.Dados);
  Registro(g, 0x000A, {});
  qToLittleEndian(quint32(g.Dados.size()), g.Dados.data() + posicaoFolha);
  g.Dados.append(Planilha(celulas, colunas));
  return g.Dados;
}

QByteArray EntradaDiretorio(const QString &nome, quint8 tipo, quint32 filho, quint32 inicio, quint32 tamanho)
{
  TBytes e;
  for (int i = 0; i < 32; ++i)
    e.U16(i < nome.size() ? nome[i].unicode() : 0);
  e.U16(nome.isEmpty() ? 0 : quint16((nome.size() + 1) * 2));
  e.U8(tipo);
  e.U8(1);
  e.U32(kLivre);
  e.U32(kLivre);
  e.U32(filho);
  e.Dados.append(QByteArray(16 + 4 + 16, '\0'));
  e.U32(inicio);
  e.U32(tamanho);
  e.U32(0);
  return e.Dados;
}

// The compound file holding one stream "Workbook"; the stream is kept at 4096 bytes or more so it
// lives in regular sectors and no mini stream is needed.
QByteArray Composto(QByteArray livro)
{
  if (livro.size() < 4096)
    livro.append(QByteArray(4096 - livro.size(), '\0'));
  const quint32 tamanho = quint32(livro.size());
  livro.append(QByteArray((kSetor - livro.size() % kSetor) % kSetor, '\0'));
  const quint32 nLivro = quint32(livro.size() / kSetor);
  quint32 nFat = 1, nDifat = 0;
  for (;;) {
    const quint32 total = nLivro + 1 + nFat + nDifat;
    const quint32 fat = (total + 127) / 128;
    const quint32 difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
    if (fat == nFat && difat == nDifat)
      break;
    nFat = fat;
    nDifat = difat;
  }
  const quint32 setorDir = nLivro, primeiroFat = nLivro + 1, primeiroDifat = primeiroFat + nFat;
  std::vector<quint32> fat(size_t(nFat) * 128, kLivre);
  for (quint32 i = 0; i < nLivro; ++i)
    fat[i] = i + 1 < nLivro ? i + 1 : kFimCadeia;
  fat[setorDir] = kFimCadeia;
  for (quint32 i = 0; i < nFat; ++i)
    fat[primeiroFat + i] = kSetorFat;
  for (quint32 i = 0; i < nDifat; ++i)
    fat[primeiroDifat + i] = kSetorDifat;

  TBytes h;
  h.Hex("d0cf11e0a1b11ae1");
  h.Dados.append(QByteArray(16, '\0'));
  h.U16(0x003E);
  h.U16(0x0003);
  h.U16(0xFFFE);
  h.U16(9);
  h.U16(6);
  h.Dados.append(QByteArray(6, '\0'));
  h.U32(0);
  h.U32(nFat);
  h.U32(setorDir);
  h.U32(0);
  h.U32(4096);
  h.U32(kFimCadeia);
  h.U32(0);
  h.U32(nDifat ? primeiroDifat : kFimCadeia);
  h.U32(nDifat);
  for (quint32 i = 0; i < 109; ++i)
    h.U32(i < nFat ? primeiroFat + i : kLivre);

  TBytes corpo;
  corpo.Dados = livro;
  TBytes dir;
  dir.Dados.append(EntradaDiretorio(QStringLiteral("Root Entry"), 5, 1, kFimCadeia, 0));
  dir.Dados.append(EntradaDiretorio(QStringLiteral("Workbook"), 2, kLivre, 0, tamanho));
  dir.Dados.append(EntradaDiretorio(QString(), 0, kLivre, 0, 0));
  dir.Dados.append(EntradaDiretorio(QString(), 0, kLivre, 0, 0));
  corpo.Dados.append(dir.Dados);
  for (quint32 v : fat)
    corpo.U32(v);
  for (quint32 d = 0; d < nDifat; ++d) {
    for (quint32 k = 0; k < 127; ++k) {
      const quint32 i = 109 + d * 127 + k;
      corpo.U32(i < nFat ? primeiroFat + i : kLivre);
    }
    corpo.U32(d + 1 < nDifat ? primeiroDifat + d + 1 : kFimCadeia);
  }
  return h.Dados + corpo.Dados;
}

} // namespace

bool TipoNumericoPlanilha(int tipo)
{
  switch (tipo) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Double:
  case QMetaType::Float:
    return true;
  default:
    return false;
  }
}

void GravarPlanilhaXls(const QString &arquivo, const QList<QVariantList> &celulas, const QString &planilha)
{
  int colunas = 0;
  for (const QVariantList &l : celulas)
    colunas = std::max(colunas, int(l.size()));
  if (celulas.size() > 65536 || colunas > 256)
    throw EFileError(QStringLiteral("A planilha ") + arquivo +
                     QStringLiteral(" passa do limite do formato Excel 97-2003 (65536 linhas, 256 colunas)."));
  const QByteArray dados = Composto(Livro(celulas, planilha, colunas));
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
    throw EFileError(QStringLiteral("Não foi possível gravar a planilha ") + arquivo + QStringLiteral(": ") + f.errorString());
}
