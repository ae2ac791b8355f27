/*
 * Creates and checks product barcodes and keeps each product's small image gallery.
 * GerarCodigoBarras joins a draw, MontarCodigoBarras and CodigoBarrasEmUso until a free code
 * appears; it stores nothing, so the caller must save the code. Gallery images are kept as Base64
 * text, and the writes to the gallery run in their own transaction.
 */
#include "stock/BarrasProduto.h"

#include "core/Base64.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"

#include <QBuffer>
#include <QRandomGenerator>

namespace uBarrasProduto {

bool TeclaCodigoBarrasAceita(QChar c)
{
  // A list of refusals: what is not in it passes, letters and blanks included.
  static const QString recusados = QStringLiteral("!#$%&'()*+,-./:;<=>?[\\]^_{}~¨ª´º@");
  return !recusados.contains(c.toUpper());
}

QString FiltrarCodigoBarras(const QString &texto)
{
  QString r;
  for (const QChar c : texto)
    if (TeclaCodigoBarrasAceita(c))
      r += c;
  return r;
}

QString MontarCodigoBarras(qint64 numero)
{
  // The leading 9 and 11 digits make the 12 that the check digit needs. For 1 they are
  // 900000000001; the EAN-13 sum is 9 + 3 = 12, so the digit is 8. A numero above 11 digits would
  // not be cut.
  const QString doze = QStringLiteral("9") + QString::number(numero).rightJustified(11, u'0');
  return doze + QString::number(DigitoEAN13(doze));
}

QString GerarCodigoBarras(const QSqlDatabase &conexao, qint64 idProduto, const std::function<qint64()> &sorteio)
{
  for (;;) {
    // The upper limit of bounded is exclusive, hence the + 1. A given sorteio must vary its
    // numbers, since one that repeats a used number keeps the loop going.
    const qint64 n = sorteio ? sorteio() : QRandomGenerator::system()->bounded(qint64(0), MaiorSorteioCodigoBarras + 1);
    const QString codigo = MontarCodigoBarras(n);
    if (!CodigoBarrasEmUso(conexao, codigo, idProduto))
      return codigo;
  }
}

// The product's own main barcode does not count, but its own extra barcodes do. Without an id yet,
// -1 stands in, so that no stored product is left out of the search.
bool CodigoBarrasEmUso(const QSqlDatabase &conexao, const QString &codigo, qint64 idProduto)
{
  if (codigo.isEmpty())
    return false;
  // Another product's main barcode, or any extra barcode; both keys are indexed.
  QSqlQuery q = uEstoqueApoio::Executar(conexao,
      QStringLiteral("SELECT EXISTS(SELECT 1 FROM produtos WHERE codBarras = :c AND idProduto <> :id) "
                     "OR EXISTS(SELECT 1 FROM produtos_barras WHERE codBarras = :c2)"),
      {{"c", codigo}, {"id", idProduto > 0 ? idProduto : qint64(-1)}, {"c2", codigo}});
  const bool emUso = q.next() && q.value(0).toInt() > 0;
  q.finish();
  return emUso;
}

// Unlike CodigoBarrasEmUso, no product is exempt: this asks whether the code is known at all.
bool CodigoBarrasExiste(const QSqlDatabase &conexao, const QString &codigo)
{
  if (codigo.isEmpty())
    return false;
  QSqlQuery q = uEstoqueApoio::Executar(conexao,
      QStringLiteral("SELECT EXISTS(SELECT 1 FROM produtos WHERE codBarras = :c) "
                     "OR EXISTS(SELECT 1 FROM produtos_barras WHERE codBarras = :c2)"),
      {{"c", codigo}, {"c2", codigo}});
  const bool existe = q.next() && q.value(0).toInt() > 0;
  q.finish();
  return existe;
}

bool LimiteImagens(const QSqlDatabase &conexao, qint64 idProduto)
{
  QSqlQuery q = uEstoqueApoio::Executar(conexao, QStringLiteral("SELECT COUNT(*) FROM produtos_imagem WHERE idProduto = :id"),
                                        {{"id", idProduto}});
  // Three or more: a fourth is never added, whatever another station left.
  const bool cheio = q.next() && q.value(0).toInt() >= MaximoImagensProduto;
  q.finish();
  return cheio;
}

QList<QPair<qint64, QByteArray>> CarregarImagens(const QSqlDatabase &conexao, qint64 idProduto)
{
  QList<QPair<qint64, QByteArray>> r;
  QSqlQuery q = uEstoqueApoio::Executar(conexao,
      QStringLiteral("SELECT idImagem, base64 FROM produtos_imagem WHERE idProduto = :id"), {{"id", idProduto}});
  while (q.next()) {
    const std::unique_ptr<QBuffer> b = Base64ToStream(q.value(1).toString());
    // An image that does not decode stays in the list with empty bytes, so its id is still
    // available to the caller.
    r.append({q.value(0).toLongLong(), b ? b->data() : QByteArray()});
  }
  q.finish();
  return r;
}

bool AdicionarImagemGaleria(const QSqlDatabase &conexao, qint64 idProduto, const QByteArray &jpeg)
{
  // The limit applies to the JPEG bytes; the stored Base64 text is about a third longer, so 90000
  // bytes become 120000 characters.
  if (jpeg.size() > TamanhoMaximoGaleria) {
    Mensagem(QStringLiteral("Tamanho da imagem excedeu 100 Kb."), QStringLiteral("Aviso"), MB_ICONWARNING);
    return false;
  }
  TTransacao t(conexao);
  // Counted inside the transaction that inserts. Leaving here skips the commit, and so does an
  // exception from the insert.
  if (LimiteImagens(conexao, idProduto)) {
    Mensagem(QStringLiteral("Só é possivel adicionar no máximo 3 imagens"), QStringLiteral("Aviso"), MB_ICONINFORMATION);
    return false;
  }
  uEstoqueApoio::Executar(conexao,
      QStringLiteral("INSERT INTO produtos_imagem (idProduto, nome, base64) VALUES (:id, 'webcam', :b)"),
      {{"id", idProduto}, {"b", BytesToBase64(jpeg)}});
  t.commit();
  return true;
}

void ApagarImagemGaleria(const QSqlDatabase &conexao, qint64 idImagem)
{
  TTransacao t(conexao);
  // An id that no longer exists deletes no row and raises nothing.
  uEstoqueApoio::Executar(conexao, QStringLiteral("DELETE FROM produtos_imagem WHERE idImagem = :id"), {{"id", idImagem}});
  t.commit();
}

} // namespace uBarrasProduto
