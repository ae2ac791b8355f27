#include "platform/fiscaldev/TrocaIntegrador.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace cfe {

namespace {

QString CaminhoCanonicoIntegrador(const QString &pasta)
{
  const QFileInfo info(pasta);
  const QString c = info.canonicalFilePath();
  return QDir::cleanPath(c.isEmpty() ? info.absoluteFilePath() : c);
}

TRespostaIntegrador LerRespostaIntegrador(const QString &xml, int &identificador)
{
  TRespostaIntegrador r;
  r.XML = xml;
  identificador = -1;
  QXmlStreamReader x(xml);
  QStringList pilha;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      pilha << x.name().toString();
    } else if (x.isEndElement()) {
      pilha.removeLast();
    } else if (x.isCharacters() && !x.isWhitespace() && pilha.size() >= 2) {
      const QString nome = pilha.last();
      const QString pai = pilha.at(pilha.size() - 2);
      const QString t = x.text().toString();
      if (pai == QLatin1String("Identificador") && nome == QLatin1String("Valor"))
        identificador = t.toInt();
      else if (pai == QLatin1String("IntegradorResposta") && nome == QLatin1String("Codigo"))
        r.Codigo = t;
      else if (pai == QLatin1String("IntegradorResposta") && nome == QLatin1String("Valor"))
        r.Valor = t;
      else if (pilha.contains(QStringLiteral("Resposta")) && nome == QLatin1String("retorno"))
        r.Retorno += t;
      else if (pilha.contains(QStringLiteral("Resposta")))
        r.Campos[nome] += t;
    }
  }
  if (x.hasError())
    identificador = -1;
  r.Respondeu = identificador >= 0;
  return r;
}

} // namespace

TTrocaIntegrador::TTrocaIntegrador(const QString &pastaInput, const QString &pastaOutput)
    : fInput(pastaInput), fOutput(pastaOutput)
{
}

void TTrocaIntegrador::LimparPasta(const QString &pasta)
{
  if (pasta.trimmed().isEmpty())
    throw Exception(QStringLiteral("Pasta do Integrador não informada."));
  const QString c = CaminhoCanonicoIntegrador(pasta);
  const QStringList proibidas = {QStringLiteral("/"), CaminhoCanonicoIntegrador(QDir::homePath()),
                                 CaminhoCanonicoIntegrador(PastaPrograma())};
  if (proibidas.contains(c))
    throw Exception(QStringLiteral("Pasta do Integrador inválida: ") + pasta);
  QDir dir(c);
  if (!dir.exists())
    return;
  const QStringList arquivos =
      dir.entryList({QStringLiteral("*.xml"), QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
  for (const QString &a : arquivos)
    QFile::remove(dir.filePath(a));
}

TRespostaIntegrador TTrocaIntegrador::Enviar(const QString &componente, const QString &metodo, int identificador,
                                             const TParametros &parametros)
{
  QDir().mkpath(fInput);
  QDir().mkpath(fOutput);
  QString xml;
  {
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Integrador"));
    w.writeStartElement(QStringLiteral("Identificador"));
    w.writeTextElement(QStringLiteral("Valor"), QString::number(identificador));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Componente"));
    w.writeAttribute(QStringLiteral("Nome"), componente);
    w.writeStartElement(QStringLiteral("Metodo"));
    w.writeAttribute(QStringLiteral("Nome"), metodo);
    w.writeStartElement(QStringLiteral("Parametros"));
    for (const auto &p : parametros) {
      w.writeStartElement(QStringLiteral("Parametro"));
      w.writeTextElement(QStringLiteral("Nome"), p.first);
      w.writeTextElement(QStringLiteral("Valor"), p.second);
      w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
  }
  const QString requisicao = QDir(fInput).filePath(QStringLiteral("%1-%2.xml").arg(identificador).arg(metodo));
  {
    QSaveFile f(requisicao);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit())
      throw Exception(QStringLiteral("Não foi possível gravar a requisição do Integrador em ") + requisicao);
  }
  const int tentativas = std::max(1, TimeOutMs / 100);
  for (int i = 0; i < tentativas; ++i) {
    vz::Wait(100);
    QDir saida(fOutput);
    const QStringList arquivos = saida.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QString &a : arquivos) {
      QFile f(saida.filePath(a));
      if (!f.open(QIODevice::ReadOnly))
        continue;
      int id = -1;
      TRespostaIntegrador r = LerRespostaIntegrador(QString::fromUtf8(f.readAll()), id);
      f.close();
      if (id != identificador)
        continue;
      QFile::remove(saida.filePath(a));
      QFile::remove(requisicao);
      return r;
    }
  }
  QFile::remove(requisicao);
  return TRespostaIntegrador{};
}

TTransporteIntegrador::TTransporteIntegrador(const QString &pastaInput, const QString &pastaOutput, int identificador)
    : fTroca(pastaInput, pastaOutput), fIdentificador(identificador)
{
}

QByteArray TTransporteIntegrador::Enviar(const nfe::TRequisicaoSefaz &req)
{
  fTroca.TimeOutMs = req.timeOutMs;
  const int id = fIdentificador > 0 ? fIdentificador : int(vz::Now().toMSecsSinceEpoch() % 1000000000);
  const TRespostaIntegrador r = fTroca.Enviar(QStringLiteral("NFCE"), QStringLiteral("EnviarNFCe"), id,
                                              {{QStringLiteral("url"), req.url},
                                               {QStringLiteral("acao"), req.acao},
                                               {QStringLiteral("dados"), QString::fromUtf8(req.corpo)}});
  if (!r.Respondeu)
    throw nfe::ESefazNFe(QStringLiteral("Sem resposta do Integrador."));
  return r.Retorno.toUtf8();
}

} // namespace cfe
