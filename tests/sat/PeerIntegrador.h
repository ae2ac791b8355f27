/*
 * Each timeout runs Verificar, which parses the waiting files with Ler, keeps each request in
 * Pedidos and writes out what the callback returns. The work happens in the event loop of the
 * thread that made the peer, so replies appear only while that loop runs. The test steers the
 * exchange through the callback and inspects Pedidos afterwards.
 */
#pragma once
// The fiscal integrator played as a folder peer: every request file that appears in the input
// folder is read, handed to the test's answerer and answered in the output folder under the same
// identifier. It runs on a timer, so it answers while the driver waits.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

struct PedidoIntegrador
{
  QString Identificador, Componente, Metodo;
  QMap<QString, QString> Parametros;
};

// A default reply carries code AP and no fields. With Responder false the request is consumed but
// no file is written, which plays a silent integrator.
struct RespostaPeer
{
  bool Responder = true;
  QString Codigo = QStringLiteral("AP");
  QString Valor;
  QString Retorno;
  QMap<QString, QString> Campos;
};

class PeerIntegrador
{
public:
  using Resposta = std::function<RespostaPeer(const PedidoIntegrador &)>;

  PeerIntegrador(const QString &input, const QString &output, Resposta resposta)
      : fInput(input), fOutput(output), fResposta(std::move(resposta))
  {
    // An interval of zero fires whenever the event loop has handled its pending events.
    fTimer.setInterval(0);
    QObject::connect(&fTimer, &QTimer::timeout, [this] { Verificar(); });
    fTimer.start();
  }

  // Holds unanswered requests too. The entry is added before the callback runs, so the callback
  // already finds its own request last.
  QList<PedidoIntegrador> Pedidos;

private:
  void Verificar()
  {
    QDir dir(fInput);
    for (const QString &a : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
      QFile f(dir.filePath(a));
      if (!f.open(QIODevice::ReadOnly))
        continue;
      const PedidoIntegrador p = Ler(f.readAll());
      f.close();
      // Removed before answering, or the next timeout would read the same request again.
      f.remove();
      Pedidos << p;
      const RespostaPeer r = fResposta(p);
      if (!r.Responder)
        continue;
      QString xml;
      QXmlStreamWriter w(&xml);
      w.writeStartElement(QStringLiteral("Integrador"));
      w.writeStartElement(QStringLiteral("Identificador"));
      w.writeTextElement(QStringLiteral("Valor"), p.Identificador);
      w.writeEndElement();
      w.writeStartElement(QStringLiteral("IntegradorResposta"));
      w.writeTextElement(QStringLiteral("Codigo"), r.Codigo);
      w.writeTextElement(QStringLiteral("Valor"), r.Valor);
      w.writeEndElement();
      w.writeStartElement(QStringLiteral("Resposta"));
      if (!r.Retorno.isEmpty())
        w.writeTextElement(QStringLiteral("retorno"), r.Retorno);
      for (auto it = r.Campos.begin(); it != r.Campos.end(); ++it)
        w.writeTextElement(it.key(), it.value());
      w.writeEndElement();
      w.writeEndElement();
      QDir().mkpath(fOutput);
      QFile saida(QDir(fOutput).filePath(QStringLiteral("resposta-") + p.Identificador + QStringLiteral(".xml")));
      if (saida.open(QIODevice::WriteOnly))
        saida.write(xml.toUtf8());
    }
  }

  // Keeps the open element names on a stack, so text is placed by its element and that element's
  // parent. A Parametro with Nome x and Valor 1 becomes Parametros[x] = 1. Nome has to come before
  // Valor, because the name is remembered until the value arrives. Indentation matches no case,
  // and malformed XML ends the loop with what was read so far.
  static PedidoIntegrador Ler(const QByteArray &xml)
  {
    PedidoIntegrador p;
    QXmlStreamReader r(xml);
    QString nome;
    QStringList pilha;
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement()) {
        pilha << r.name().toString();
        if (r.name() == QLatin1String("Componente"))
          p.Componente = r.attributes().value(QLatin1String("Nome")).toString();
        if (r.name() == QLatin1String("Metodo"))
          p.Metodo = r.attributes().value(QLatin1String("Nome")).toString();
      } else if (r.isEndElement()) {
        pilha.removeLast();
      } else if (r.isCharacters() && pilha.size() >= 2) {
        const QString pai = pilha.at(pilha.size() - 2);
        if (pai == QLatin1String("Identificador"))
          p.Identificador = r.text().toString();
        else if (pai == QLatin1String("Parametro") && pilha.last() == QLatin1String("Nome"))
          nome = r.text().toString();
        else if (pai == QLatin1String("Parametro") && pilha.last() == QLatin1String("Valor"))
          p.Parametros[nome] += r.text().toString();
      }
    }
    return p;
  }

  QString fInput, fOutput;
  Resposta fResposta;
  QTimer fTimer;
};
