/*
 * Turns document lines into printer bytes and sends them through a transport chosen from the
 * port's text.
 */
#include "reports/TextoMatricial.h"

#include "core/Cp1252.h"
#include "core/Exceptions.h"
#include "platform/devices/TransporteImpressora.h"

#include <memory>

QStringList CortarTexto(const QString &texto, int largura)
{
  QStringList linhas;
  // With the default width, 100 characters give pieces of 48, 48 and 4. The width must be above
  // zero or the loop never ends.
  for (qsizetype i = 0; i < texto.size(); i += largura)
    linhas << texto.mid(i, largura);
  return linhas;
}

QString LinhaMini(const QString &linha) { return linha.isEmpty() ? QStringLiteral(" ") : linha; }

QByteArray TextoMatricial(const QStringList &linhas)
{
  QByteArray bytes("\x1B\x4D\x0F\r\n");
  for (const QString &linha : linhas)
    bytes += ParaCp1252(linha) + "\r\n";
  return bytes;
}

void EnviarMatricial(const QString &porta, const QByteArray &bytes)
{
  std::unique_ptr<ITransporteImpressora> transporte;
  try {
    transporte = CriarTransportePorta(porta, TParametrosSerial{});
  } catch (const EParamError &) {
    // Only a text that reads as a queue name gets a second try; otherwise the first error goes on.
    if (!EhNomeFila(porta))
      throw;
    transporte = CriarTransporteFila(porta);
  }
  try {
    transporte->Enviar(bytes);
    transporte->Concluir();
  } catch (...) {
    transporte->Fechar();
    throw;
  }
  transporte->Fechar();
}
