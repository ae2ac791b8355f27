/*
 * Stores product and group pictures as base64 JPEG text, with the grupo flag choosing both the
 * table and its key column. Saving goes through a size check, then ApagarImagem, then Inserir, so
 * a rejected picture leaves the stored one untouched. Failed SQL raises EDatabaseError with the
 * driver's text.
 */
#include "foundation/Imagens.h"

#include "foundation/Dialogos.h"
#include "foundation/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kExcedeu = QStringLiteral("Tamanho da imagem excedeu 100 Kb.");

QString Tabela(bool grupo)
{
  // Must agree with Chave for the same flag, since the two are joined into one statement; being
  // fixed literals, they can be concatenated while values are bound.
  return grupo ? QStringLiteral("grupo_produtos_imagem") : QStringLiteral("produtos_imagem");
}
QString Chave(bool grupo) { return grupo ? QStringLiteral("idGrupoProduto") : QStringLiteral("idProduto"); }

QByteArray Jpeg(const QImage &imagem)
{
  QByteArray dados;
  QBuffer buffer(&dados);
  buffer.open(QIODevice::WriteOnly);
  imagem.save(&buffer, "JPG");
  return dados;
}

void Inserir(const QString &id, const QString &nome, const QByteArray &jpeg, bool grupo, const QSqlDatabase &conexao)
{
  bool ok = false;
  // An empty id also fails the conversion, so a save without an id ends here even though
  // ApagarImagem ignores it.
  const qint64 chave = id.toLongLong(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'") + id + QStringLiteral("' is not a valid integer value"));
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("INSERT INTO ") + Tabela(grupo) + QStringLiteral(" (") + Chave(grupo) +
            QStringLiteral(", nome, base64) VALUES (?, ?, ?)"));
  q.addBindValue(chave);
  q.addBindValue(nome);
  q.addBindValue(QString::fromLatin1(jpeg.toBase64()));
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
}

// The file name without its folder, with special characters removed (blanks kept), 50 at most.
QString NomeArquivo(const QString &caminho)
{
  QString nome;
  // "foto (1).jpg" becomes "foto 1.jpg": the parentheses go, the blank and the dot stay.
  for (const QChar c : QFileInfo(caminho).fileName())
    if (c.isLetterOrNumber() || c == u' ' || c == u'.' || c == u'_' || c == u'-')
      nome += c;
  return nome.left(50);
}

} // namespace

QImage GetImagem(const QString &id, bool grupo, const QSqlDatabase &conexao)
{
  if (id.isEmpty())
    throw Exception(QStringLiteral("Informe a ID."));
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("SELECT base64 FROM ") + Tabela(grupo) + QStringLiteral(" WHERE ") + Chave(grupo) +
            QStringLiteral(" = ?"));
  q.addBindValue(id);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  // No row and a NULL column both give a null QImage, as does text that does not decode to a JPEG,
  // so callers test isNull().
  if (!q.next() || q.value(0).isNull())
    return QImage();
  QImage imagem;
  imagem.loadFromData(QByteArray::fromBase64(q.value(0).toString().toLatin1()), "JPG");
  return imagem;
}

void SalvarImagemArquivo(const QString &id, const QString &caminho, bool grupo, const QSqlDatabase &conexao)
{
  if (caminho.isEmpty())
    throw Exception(QStringLiteral("Informe o Caminho da Imagem."));
  // The file's own bytes are stored, once they are known to be a JPEG picture.
  QFile arquivo(caminho);
  QImage imagem;
  if (!arquivo.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível abrir a imagem ") + caminho);
  const QByteArray jpeg = arquivo.readAll();
  // Decoding serves only as a check; the bytes read are what gets stored, with no second lossy
  // compression.
  if (!imagem.loadFromData(jpeg, "JPG"))
    throw EFileError(QStringLiteral("Não foi possível abrir a imagem ") + caminho);
  if (jpeg.size() > TamanhoMaximoImagem)
    throw Exception(kExcedeu);
  ApagarImagem(id, grupo, conexao);
  Inserir(id, NomeArquivo(caminho), jpeg, grupo, conexao);
}

void SalvarImagem(const QString &id, const QImage &imagem, bool grupo, const QSqlDatabase &conexao, bool adicionar)
{
  const QByteArray jpeg = Jpeg(imagem);
  // The limit counts JPEG bytes, before base64 adds about a third. Unlike SalvarImagemArquivo,
  // this shows a message and returns normally, so the caller is not told that nothing was saved.
  if (jpeg.size() > TamanhoMaximoImagem) {
    Mensagem(kExcedeu, QStringLiteral("Aviso"), MB_ICONINFORMATION);
    return;
  }
  // With adicionar the existing rows stay and the new one is added beside them.
  if (!adicionar)
    ApagarImagem(id, grupo, conexao);
  Inserir(id, QStringLiteral("webcam"), jpeg, grupo, conexao);
}

void ApagarImagem(const QString &id, bool grupo, const QSqlDatabase &conexao)
{
  if (id.isEmpty())
    return;
  // The copy is a handle to the same connection, so Confirmar acts on the one that ran the delete.
  QSqlDatabase db = conexao;
  QSqlQuery q(db);
  q.prepare(QStringLiteral("DELETE FROM ") + Tabela(grupo) + QStringLiteral(" WHERE ") + Chave(grupo) +
            QStringLiteral(" = ?"));
  q.addBindValue(id);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  if (!grupo)
    Confirmar(db);
}
