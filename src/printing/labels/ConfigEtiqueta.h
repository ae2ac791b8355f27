#pragma once
// The label printer settings of one settings group as the configuration screen shows them, with
// the screen's own defaults for missing keys, and their save: every key written, then one commit.
#include <QSqlDatabase>
#include <QString>

struct TValoresConfigEtq
{
  QString porta = QStringLiteral("1");
  int modelo = 1;
  int dpi = 1;
  QString tipo = QStringLiteral("0");
  QString qtdeColunas = QStringLiteral("1");
  QString tabelaPreco = QStringLiteral("1");
  QString retorno = QStringLiteral("0");
  int avanco = 600;
  bool inverter = true;
  int temperatura = 10;
  int borda = 1, intervalo = 1, largura = 10, altura = 10, margemSuperior = 1, margemEsquerda = 1;
  QString caminhoImagem;
};

// Reads the group; ends its read on the connection.
TValoresConfigEtq LerConfigEtq(const QString &grupo, const QSqlDatabase &conexao);
// Writes the 17 keys in the screen's order in one unit of work and commits once; on any error
// nothing of it stays (rolled back) and the error is raised.
void GravarConfigEtq(const QString &grupo, const TValoresConfigEtq &v, const QSqlDatabase &conexao);
// True for a bitmap of one bit a pixel; raises when the file cannot be loaded as an image.
bool EhBitmapMonocromatico(const QString &arquivo);
