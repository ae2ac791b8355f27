#pragma once
// The closing report of a shift on A4 pages (the 70-column cash report under a title band with
// the page number and count) and its sending to the administrator: exported to a PDF under the
// program folder's "Temp", uploaded to the file server, and a click-to-chat link with the
// download address opened.
#include "core/Retornos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class TControleCaixa;
class TRelatorio;

// Opens a web link (the program: the desktop's default handler; tests: a recorder).
class IAbridorLink
{
public:
  virtual ~IAbridorLink() = default;
  virtual bool Abrir(const QUrl &link) = 0;
};
// Takes ownership; null puts back the default, which opens nothing and answers false.
void InstalarAbridorLink(std::unique_ptr<IAbridorLink> abridor);
IAbridorLink &AbridorLink();

// The A4 report of the lines: title "Fechamento do Caixa", the print date and time, "Página n"
// and "de N", a rule, then the lines in Courier New 12 pt.
std::unique_ptr<TRelatorio> RelatorioFechamentoCaixa(const QStringList &linhas);

class TFechamentoCaixaEnvio
{
public:
  using TEnviarArquivo = std::function<TReturnString(const QString &arquivo)>;

  // enviar uploads a file to the file server (the books' SendFile in the program).
  TFechamentoCaixaEnvio(TControleCaixa &controle, TEnviarArquivo enviar);

  // "<program folder>/Temp/fechamento.pdf".
  static QString ArquivoPdf();
  // The lookup of closed shifts, newest opening first; "%%" marks the search pattern.
  static QString SqlTurnosFechados();
  // base + "55" + numero + "?&text=" + the message, its texts percent-encoded.
  static QUrl LinkWhatsApp(const QString &base, const QString &numero, const QString &caixa, const QDateTime &data,
                           const QString &endereco);

  // Sends the report of that shift; caixa and data go into the message. Every outcome is a
  // message; nothing raises.
  void EnviaWhatsAppEntrada(int idEntrada, const QString &caixa, const QDateTime &data, const QString &titulo);
  // The same for the last shift of a box (a shift still open cannot be sent).
  void EnviaWhatsApp(const QString &Caixa, const QString &titulo);

private:
  void Enviar(int idEntrada, const QString &caixa, const QDateTime &data, const QString &titulo);

  TControleCaixa &fControle;
  TEnviarArquivo fEnviarArquivo;
};
