/*
 * Prepares folder names and fixed-width fields for text files and writes those files whole. The
 * field helpers return text only; GravarLinhas alone touches the disk, adding the line endings and
 * the encoding.
 */
#include "stock/ArquivosTexto.h"

#include "core/Cp1252.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QSaveFile>

namespace uArquivosTexto {

QString PastaLocal(const QString &pasta)
{
  QString p = pasta.trimmed();
  p.replace(u'\\', u'/');
  // Drops repeated trailing separators too, but leaves a lone "/" as the root.
  while (p.size() > 1 && p.endsWith(u'/'))
    p.chop(1);
  return p;
}

QString CaminhoArquivo(const QString &pasta, const QString &nome) { return QDir(PastaLocal(pasta)).filePath(nome); }

QString SemControles(const QString &texto)
{
  // Replaced one for one, so the length stays: CR LF becomes two blanks.
  QString r = texto;
  for (QChar &c : r)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = u' ';
  return r;
}

QString PrecoVirgula(Currency valor) { return valor.ToFixed(2).replace(u'.', u','); }

QString CentavosSemSeparador(Currency valor) { return valor.ToFixed(2).remove(u'.'); }

QString ZerosEsquerda(const QString &texto, int largura) { return texto.rightJustified(largura, u'0', false); }

QString CampoTexto(const QString &texto, int largura) { return texto.left(largura).leftJustified(largura, u' '); }

void GravarLinhas(const QString &caminho, const QStringList &linhas)
{
  QByteArray conteudo;
  for (const QString &l : linhas)
    conteudo += ParaCp1252(l) + "\r\n";
  // QSaveFile writes to a temporary file and renames it on commit; a failure before that leaves
  // the earlier file untouched.
  QSaveFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(": ") +
                      arquivo.errorString());
}

} // namespace uArquivosTexto
