#pragma once
// Shared helpers of the PIX tests: the company row, the installation key of the sealed settings,
// and a QR reader.
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "support/ApoioDados.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QSqlDatabase>
#include <QStringList>

#include <zbar.h>

namespace apoiopix {

inline void GravarEmpresaPix(QSqlDatabase &db, const QString &razao, const QString &cidade)
{
  Executar(db, QStringLiteral("DELETE FROM empresa"));
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO empresa (razaoSocial, nomeFantasia, cnpj, uf, tel, cidade) "
                           "VALUES (?, 'Loja', '12.345.678/0001-95', 'RN', '(84) 3222-1000', ?)"));
  q.addBindValue(razao);
  q.addBindValue(cidade);
  QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// A program folder of the test's own holding the key of the sealed settings, as an installation
// holds it.
inline void ChaveInstalacaoPix(const QTemporaryDir &pasta)
{
  qputenv("VZ_HOME", QFile::encodeName(pasta.path()));
  TIniFile inst(ArquivoInstalacao());
  inst.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString(64, QLatin1Char('7')));
  inst.Gravar();
}

// Every QR code in the image, as raw bytes.
inline QList<QByteArray> LerQrPix(const QImage &imagem)
{
  using namespace zbar;
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  QByteArray dados;
  for (int y = 0; y < cinza.height(); ++y)
    dados.append(reinterpret_cast<const char *>(cinza.constScanLine(y)), cinza.width());
  zbar_image_scanner_t *leitor = zbar_image_scanner_create();
  zbar_image_scanner_set_config(leitor, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(leitor, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  // The bytes as coded, not re-encoded by a guess at their character set.
  zbar_image_scanner_set_config(leitor, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
  zbar_image_t *img = zbar_image_create();
  zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(img, unsigned(cinza.width()), unsigned(cinza.height()));
  zbar_image_set_data(img, dados.constData(), unsigned(dados.size()), nullptr);
  zbar_scan_image(leitor, img);
  QList<QByteArray> lidos;
  for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
    lidos << QByteArray(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
  zbar_image_destroy(img);
  zbar_image_scanner_destroy(leitor);
  return lidos;
}

} // namespace apoiopix
