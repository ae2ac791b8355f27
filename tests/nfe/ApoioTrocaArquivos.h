#pragma once
// An outside program played through its folders: a zero-interval timer that runs on every turn of
// the event loop (each wait of the emitter turns it once), looks at the request folder and answers
// each new request file with the reply files a test scripts, then takes the request away as the
// program does. The turns are counted so that a test can answer on a given check.
#include "ApoioEmissor.h"
#include "platform/nfe/EscritorNFe.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <functional>

namespace apoionfe {

class ParPasta
{
public:
  // Receives the request's file name and its text; returns false to leave it for a later turn.
  using Roteiro = std::function<bool(const QString &nome, const QByteArray &conteudo)>;

  // The answering starts with Ligar.
  void Ligar(const QString &pastaPedidos, Roteiro roteiro)
  {
    fPasta = pastaPedidos;
    fRoteiro = std::move(roteiro);
    Voltas = 0;
    Recebidos.clear();
    fTimer.setInterval(0);
    QObject::connect(&fTimer, &QTimer::timeout, [this] { Volta(); });
    fTimer.start();
  }
  void Desligar()
  {
    fTimer.stop();
    QObject::disconnect(&fTimer, nullptr, nullptr, nullptr);
  }
  ~ParPasta() { Desligar(); }

  int Voltas = 0;
  // Requests answered, by file name, with their text.
  QMap<QString, QByteArray> Recebidos;
  // Command files the program ignores (they stay in the folder).
  QStringList Ignorar;

  static void Escrever(const QString &arquivo, const QByteArray &conteudo)
  {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(conteudo);
      f.commit();
    }
  }

private:
  void Volta()
  {
    ++Voltas;
    const QStringList arquivos = QDir(fPasta).entryList(QDir::Files, QDir::Name);
    for (const QString &nome : arquivos) {
      if (Ignorar.contains(nome))
        continue;
      QFile f(QDir(fPasta).filePath(nome));
      if (!f.open(QIODevice::ReadOnly))
        continue;
      const QByteArray conteudo = f.readAll();
      f.close();
      if (fRoteiro && fRoteiro(nome, conteudo)) {
        Recebidos.insert(nome, conteudo);
        QFile::remove(QDir(fPasta).filePath(nome));
      }
    }
  }

  QString fPasta;
  Roteiro fRoteiro;
  QTimer fTimer;
};

// The note the builder leaves loaded, with its authorisation protocol when autorizada.
inline nfe::TNFe CarregarNota(emissaonfe::TEmissorNFe *e, bool autorizada = true)
{
  e->GetACBrNFe().NotasFiscais.clear();
  nfe::TNFe n = NotaNFe();
  e->GetACBrNFe().CarregarXML(nfe::EscreverNFe(n));
  if (autorizada)
    e->GetACBrNFe().NotasFiscais.first().protocolo.nProt = QStringLiteral("135210000000123");
  return n;
}

inline QString ProcNFe(const nfe::TNFe &n, int cStat = 100)
{
  nfe::TProtocolo p;
  p.tpAmb = 2;
  p.verAplic = QStringLiteral("PAR");
  p.chNFe = n.Chave();
  p.dhRecbto = Emissao();
  p.nProt = QStringLiteral("135210000000123");
  p.cStat = cStat;
  p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
  return nfe::EscreverNFeProc(nfe::EscreverNFe(n), p);
}

} // namespace apoionfe
