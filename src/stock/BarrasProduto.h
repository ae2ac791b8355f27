#pragma once
// The barcodes and pictures of a product: the key filter of the barcode editors, the internal
// barcode the form generates, the two in-use tests and the gallery of at most three pictures.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace uBarrasProduto {

// A typed character the barcode editors accept: not one of ! # $ % & ' ( ) * + , - . / : ; < = >
// ? [ \ ] ^ _ { } ~ ¨ ª ´ º or the at sign (letters tested upper-cased).
bool TeclaCodigoBarrasAceita(QChar c);
// The text with the refused characters left out, as typing it does.
QString FiltrarCodigoBarras(const QString &texto);

// Largest random number of a generated code.
constexpr qint64 MaiorSorteioCodigoBarras = 1215752190;
// "9", the number left-padded to 11 digits and the EAN-13 check digit.
QString MontarCodigoBarras(qint64 numero);
// Draws until the code is not in use (for the product being edited, 0 when new). The draw comes
// from the system's random source unless the caller gives one.
QString GerarCodigoBarras(const QSqlDatabase &conexao, qint64 idProduto, const std::function<qint64()> &sorteio = {});

// Another product's main barcode is the code, or any extra barcode is (this product's own too).
// False for an empty code. The code is bound, never pasted.
bool CodigoBarrasEmUso(const QSqlDatabase &conexao, const QString &codigo, qint64 idProduto);
// Any main or extra barcode is the code, none excluded. False for an empty code.
bool CodigoBarrasExiste(const QSqlDatabase &conexao, const QString &codigo);

// Largest gallery picture (bytes of JPEG) and the most pictures a product keeps.
constexpr qint64 TamanhoMaximoGaleria = 307200;
constexpr int MaximoImagensProduto = 3;

// The product already has three pictures.
bool LimiteImagens(const QSqlDatabase &conexao, qint64 idProduto);
// The product's pictures: (idImagem, JPEG bytes), in the order the database returns them.
QList<QPair<qint64, QByteArray>> CarregarImagens(const QSqlDatabase &conexao, qint64 idProduto);
// Adds a gallery picture named "webcam", the others kept, and commits. Over 307 200 bytes the
// warning "Tamanho da imagem excedeu 100 Kb." (caption "Aviso") is shown and nothing stored;
// false then. A fourth picture is refused with "Só é possivel adicionar no máximo 3 imagens".
bool AdicionarImagemGaleria(const QSqlDatabase &conexao, qint64 idProduto, const QByteArray &jpeg);
// Deletes one gallery picture and commits.
void ApagarImagemGaleria(const QSqlDatabase &conexao, qint64 idImagem);

} // namespace uBarrasProduto
