/*
 * Helpers for exchanging request and reply files with an outside program. They fit one sequence:
 * Apagar removes an old answer, Gravar writes the request, Aguardar repeats a check such as
 * Existe, and LerArquivoDecodificado reads the reply. Failing to delete or write raises, whereas
 * an unreadable file just gives an empty text. The functions keep no state between calls;
 * TStatusTroca ties the status window to a scope.
 */
#include "fiscal/nfe/TrocaArquivosNFe.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "data/EmpresaAtual.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

namespace emissaonfe::troca {

// Five checks at 1000 ms wait at most four seconds, plus the time of the checks themselves. With
// zero checks the answer is false and checar is not called.
bool Aguardar(int checagens, int intervaloMs, const std::function<bool()> &checar)
{
  for (int i = 1; i <= checagens; ++i) {
    if (checar())
      return true;
    if (i < checagens)
      vz::Wait(intervaloMs);
  }
  return false;
}

// Works in a single pass and does not scan its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". What is not a known entity stays as written.
QString DecodificarTexto(const QByteArray &bytes)
{
  const QString s = QString::fromUtf8(bytes);
  QString r;
  r.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != u'&') {
      r += s[i];
      continue;
    }
    const qsizetype fim = s.indexOf(u';', i);
    // A semicolon more than ten positions away does not belong to this ampersand. The longest code
    // point, "&#x10FFFF;", has it at nine and still fits.
    if (fim < 0 || fim - i > 10) {
      r += s[i];
      continue;
    }
    const QString nome = s.mid(i + 1, fim - i - 1);
    QString valor;
    if (nome == u"lt")
      valor = QStringLiteral("<");
    else if (nome == u"gt")
      valor = QStringLiteral(">");
    else if (nome == u"amp")
      valor = QStringLiteral("&");
    else if (nome == u"quot")
      valor = QStringLiteral("\"");
    else if (nome == u"apos")
      valor = QStringLiteral("'");
    else if (nome.startsWith(u'#')) {
      bool ok = false;
      // "&#65;" and "&#x41;" both give "A".
      const uint codigo = nome.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? nome.mid(2).toUInt(&ok, 16)
                                                                                       : nome.mid(1).toUInt(&ok, 10);
      // Zero and numbers past the end of Unicode leave valor empty, which keeps the entity as
      // literal text.
      if (ok && codigo > 0 && codigo <= 0x10FFFF)
        valor = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codigo), 1);
    }
    // Only the ampersand is copied, so an entity further on is still resolved: "&x&lt;" gives
    // "&x<".
    if (valor.isEmpty()) {
      r += s[i];
      continue;
    }
    r += valor;
    // The loop's own increment then steps past the semicolon.
    i = fim;
  }
  return r;
}

// An empty file and one that cannot be opened look the same to the caller.
QString LerArquivoDecodificado(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return DecodificarTexto(f.readAll());
}

bool Existe(const QString &arquivo)
{
  return QFileInfo(arquivo).isFile();
}

void Apagar(const QString &arquivo)
{
  // A file that is not there counts as already deleted.
  if (QFileInfo::exists(arquivo) && !QFile::remove(arquivo))
    throw Exception(QStringLiteral("Não foi possível apagar o arquivo ") + QDir::toNativeSeparators(arquivo));
}

void Gravar(const QString &arquivo, const QByteArray &conteudo)
{
  // The target appears only at commit, so a program watching the folder does not pick up half a
  // request. On failure the earlier file stays as it was.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo));
}

// For 5 March 2024, "yyyy\mm" gives "2024/03" and "d-m-yy" gives "5-3-24".
QString FormatarData(const QDate &data, const QString &formato)
{
  QString r;
  for (qsizetype i = 0; i < formato.size();) {
    const QChar c = formato[i].toLower();
    if (formato[i] == u'"' || formato[i] == u'\'') {
      const qsizetype fim = formato.indexOf(formato[i], i + 1);
      // A quote that is never closed takes the rest of the format as text.
      const qsizetype ate = fim < 0 ? formato.size() : fim;
      r += formato.mid(i + 1, ate - i - 1);
      i = ate + 1;
      continue;
    }
    qsizetype n = 1;
    while (i + n < formato.size() && formato[i + n].toLower() == c)
      ++n;
    if (c == u'y')
      r += n <= 2 ? QString::number(data.year() % 100).rightJustified(2, u'0') : QString::number(data.year());
    else if (c == u'm')
      r += n == 1 ? QString::number(data.month()) : QString::number(data.month()).rightJustified(2, u'0');
    else if (c == u'd')
      r += n == 1 ? QString::number(data.day()) : QString::number(data.day()).rightJustified(2, u'0');
    else if (c == u'\\' || c == u'/')
      r += QString(n, u'/');
    else
      r += formato.mid(i, n);
    i += n;
  }
  return r;
}

QString DhEvento(const QDateTime &momento)
{
  // The offset is in seconds: -10800 becomes 180 minutes and "-03:00". The sign is taken from the
  // original value because the minutes are absolute.
  const int segundos = QTimeZone::systemTimeZone().standardTimeOffset(momento);
  const int minutos = qAbs(segundos) / 60;
  return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (segundos < 0 ? u'-' : u'+') +
         QString::number(minutos / 60).rightJustified(2, u'0') + u':' + QString::number(minutos % 60).rightJustified(2, u'0');
}

QString SemControle(const QString &texto)
{
  QString r;
  r.reserve(texto.size());
  // Control characters are dropped, not replaced by a space: "a", line break, "b" becomes "ab".
  for (const QChar c : texto)
    if (c.category() != QChar::Other_Control)
      r += c;
  return r;
}

bool PastaExiste(const QString &pasta)
{
  // The blank test is needed because an empty QDir path means the current folder, which would
  // count as existing.
  return !pasta.trimmed().isEmpty() && QDir(QString(pasta).replace(u'\\', u'/')).exists();
}

TStatusTroca::~TStatusTroca() { FecharStatus(); }

void TStatusTroca::Mostrar(int codigo)
{
  // The code is the index, so the empty first entry keeps the numbering from 1 and new texts go at
  // the end.
  static const char *const textos[] = {"",
                                       "Verificando Status do servico...",
                                       "Enviando dados da NFe...",
                                       "Enviando cancelamento de NFe...",
                                       "Enviando Carta de Correção...",
                                       "Enviando pedido de Inutilização...",
                                       "Consultando NFe...",
                                       "Recebendo dados da NFe...",
                                       "Enviando Evento..."};
  if (codigo <= 0 || codigo >= int(std::size(textos)))
    FecharStatus();
  else
    ExibirStatus(QStringLiteral("Aguarde..."), QString::fromUtf8(textos[codigo]));
}

// The padding fixes the width of each part: series 1 gives "001" and number 25 gives "000000025".
// With a 14-character CNPJ and a two-digit model the id has 43 characters.
TIdentificacaoInutilizacao IdentificarInutilizacao(const QString &cnpj, int modelo, int serie, int numeroInicial,
                                                   int numeroFinal)
{
  TIdentificacaoInutilizacao i;
  i.Hoje = vz::Today();
  i.CUF = Empresa().CodCidade.left(2);
  i.Ano = QString::number(i.Hoje.year() % 100).rightJustified(2, u'0');
  i.CNPJ = RemoverCaracteresEspeciais(cnpj, true);
  // "ID", state, year, CNPJ, model, series and the two numbers.
  i.Id = QStringLiteral("ID") + i.CUF + i.Ano + i.CNPJ + QString::number(modelo) +
         QString::number(serie).rightJustified(3, u'0') + QString::number(numeroInicial).rightJustified(9, u'0') +
         QString::number(numeroFinal).rightJustified(9, u'0');
  return i;
}

} // namespace emissaonfe::troca
