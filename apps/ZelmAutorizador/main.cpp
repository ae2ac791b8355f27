// The local authority stand-in for a trial or training day: answers the NF-e/NFC-e web services of
// homologation on 127.0.0.1 over HTTPS with a certificate it makes once and keeps in its folder.
// SIGUSR1 takes it out of reach (nothing listens on its port), SIGUSR2 brings it back on the same
// port, SIGTERM and SIGINT stop it. Each line it writes ends at once, so a caller can wait on it.
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "monitors/kitchen/SinaisServico.h"
#include "platform/nfe/AutorizadorLocal.h"
#include "schema/DadosReferencia.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QXmlStreamReader>
#include <csignal>
#include <cstdio>

namespace {

void Escrever(const QString &linha)
{
  std::fprintf(stdout, "%s\n", qUtf8Printable(linha));
  std::fflush(stdout);
}

int Falhar(const QString &motivo)
{
  std::fprintf(stderr, "%s\n", qUtf8Printable(motivo));
  return 1;
}

// The last cStat and its reason in a reply: the note's or the event's in a batch.
QString Situacao(const QString &resposta)
{
  QString cStat, xMotivo;
  QXmlStreamReader x(resposta);
  while (!x.atEnd() && !x.hasError())
    if (x.readNext() == QXmlStreamReader::StartElement) {
      if (x.name() == u"cStat") {
        cStat = x.readElementText();
        xMotivo.clear();
      } else if (x.name() == u"xMotivo") {
        xMotivo = x.readElementText();
      }
    }
  return cStat.isEmpty() ? QStringLiteral("sem resposta") : cStat + u' ' + xMotivo;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("ZelmAutorizador"));

  QCommandLineParser linha;
  linha.setApplicationDescription(QStringLiteral("Autorizador local de NF-e e NFC-e (homologação) para testes e treinamento."));
  linha.addHelpOption();
  const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("Porta em 127.0.0.1 (0: uma livre)."), QStringLiteral("porta"),
                                 QStringLiteral("7443"));
  const QCommandLineOption pasta(QStringLiteral("pasta"), QStringLiteral("Pasta do certificado do autorizador."), QStringLiteral("pasta"),
                                 PastaPrograma() + QStringLiteral("AutorizadorLocal"));
  const QCommandLineOption schemas(QStringLiteral("schemas"), QStringLiteral("Pasta dos schemas da NF-e."), QStringLiteral("pasta"),
                                   PastaSchemasNFePadrao());
  linha.addOptions({porta, pasta, schemas});
  linha.process(app);

  bool portaValida = false;
  const uint numeroPorta = linha.value(porta).toUInt(&portaValida);
  if (!portaValida || numeroPorta > 65535)
    return Falhar(QStringLiteral("Porta inválida: ") + linha.value(porta));
  const QString pastaSchemas = linha.value(schemas);
  if (pastaSchemas.isEmpty() || !QFileInfo::exists(QDir(pastaSchemas).filePath(QStringLiteral("nfe_v4.00.xsd"))))
    return Falhar(QStringLiteral("Schemas da NF-e não encontrados (informe --schemas): ") + pastaSchemas);
  const QDir dir(linha.value(pasta));
  if (!QDir().mkpath(dir.absolutePath()))
    return Falhar(QStringLiteral("Não foi possível criar a pasta ") + dir.absolutePath());
  const QString certificado = dir.absoluteFilePath(QStringLiteral("autorizador.pem"));
  const QString chave = dir.absoluteFilePath(QStringLiteral("autorizador-chave.pem"));
  // Made once: the installations that trust it keep trusting it at the next start.
  QString erro;
  if ((!QFileInfo::exists(certificado) || !QFileInfo::exists(chave)) && !nfe::CriarCertificadoAutorizador(certificado, chave, &erro))
    return Falhar(erro);

  TSinaisServico sinais;
  nfe::TAutorizadorLocal autorizador;
  autorizador.GuardarRequisicoes = false;
  autorizador.AoResponder = [](const nfe::TAutorizadorLocal::Requisicao &r, const QString &resposta) {
    Escrever(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + r.servico + u' ' + Situacao(resposta));
  };
  if (!autorizador.Iniciar(certificado, chave, pastaSchemas, quint16(numeroPorta)))
    return Falhar(QStringLiteral("O autorizador local não pôde ouvir em 127.0.0.1:%1: %2").arg(numeroPorta).arg(autorizador.Erro()));

  QObject::connect(&sinais, &TSinaisServico::Sinal, &app, [&](int numero) {
    switch (numero) {
    case SIGUSR1:
      autorizador.Parar();
      Escrever(QStringLiteral("Autorizador local fora do ar"));
      break;
    case SIGUSR2:
      if (autorizador.Retomar())
        Escrever(QStringLiteral("Autorizador local no ar em ") + autorizador.Base());
      else
        Escrever(QStringLiteral("O autorizador local não pôde voltar à porta %1").arg(autorizador.Porta()));
      break;
    default:
      QCoreApplication::quit();
      break;
    }
  });

  Escrever(QStringLiteral("Autorizador local (homologação) ouvindo em ") + autorizador.Base());
  Escrever(QStringLiteral("Em vz-instalacao.ini:\n[AutorizadorLocal]\nEndereco=") + autorizador.Base() +
           QStringLiteral("\nCertificado=") + certificado);
  return app.exec();
}
