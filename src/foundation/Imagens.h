#pragma once
// Pictures of products and product groups, stored as Base64 JPEG text in `produtos_imagem` and
// `grupo_produtos_imagem`.
#include <QImage>
#include <QSqlDatabase>
#include <QString>

// The stored picture (a null image when there is none). Raises "Informe a ID." for an empty Id.
QImage GetImagem(const QString &id, bool grupo, const QSqlDatabase &conexao);
// Stores the JPEG file as the only picture of the product or group. No commit.
void SalvarImagemArquivo(const QString &id, const QString &caminho, bool grupo, const QSqlDatabase &conexao);
// Stores a picture taken by the program under the name "webcam"; without adicionar the previous
// pictures go first. Above the size limit the operator is warned and nothing is stored. No commit.
void SalvarImagem(const QString &id, const QImage &imagem, bool grupo, const QSqlDatabase &conexao, bool adicionar);
// Deletes the pictures of the product or the group in the caller's unit of work, or in one of its own.
void ApagarImagem(const QString &id, bool grupo, const QSqlDatabase &conexao);

// Largest stored picture, in bytes of JPEG.
constexpr qint64 TamanhoMaximoImagem = 102400;
