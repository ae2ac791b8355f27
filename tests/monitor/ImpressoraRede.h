#pragma once
// A network receipt printer on 127.0.0.1 that runs in a thread of its own, so that a worker that
// blocks waiting for its confirmation is answered. Each connection follows the next step of a
// script (then behaves as a sound printer): a sound printer reads until our side closes, keeps the
// job and closes in turn.
#include "printing/EmuladorEscPos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

class TImpressoraTcp
{
public:
  enum class TModo {
    Normal,
    ResetaApos,     // reads Bytes bytes, then resets the connection
    NuncaLe,        // accepts and never reads; dropped when the printer closes
    Lenta,          // reads 32 bytes every 10 ms
    RespondeStatus, // answers the real-time status request and keeps the connection open
    FechaApos,      // reads Bytes bytes, then closes its side in order
    Segura,         // reads the whole job, then closes only when released (Liberar)
  };
  struct TPasso
  {
    TModo Modo = TModo::Normal;
    int Bytes = 0;
  };

  explicit TImpressoraTcp(quint16 porta = 0);
  ~TImpressoraTcp();
  TImpressoraTcp(const TImpressoraTcp &) = delete;
  TImpressoraTcp &operator=(const TImpressoraTcp &) = delete;

  bool Abrir(quint16 porta = 0);
  // Stops listening and drops the open connections.
  void Fechar();
  quint16 Porta() const { return fPorta; }
  QString Endereco() const { return QStringLiteral("127.0.0.1:") + QString::number(fPorta); }
  void Roteiro(const QList<TPasso> &passos);

  // A sound printer (and a held one, once released) closes this long after the job's end: the
  // time it takes to print it.
  void SetDemoraFechamento(int milissegundos) { fDemora = milissegundos; }
  // Lets the held jobs' connections close as a sound printer's do.
  void Liberar();
  // Jobs read whole and held, not released yet.
  int Segurando() const { return fSegurando; }

  int Conexoes() const { return fConexoes; }
  // Connections ended (by either side).
  int Fechadas() const { return fFechadas; }
  // Every byte read, in order of arrival.
  QByteArray Dados() const;
  // The jobs read whole (up to the sender's close) and those cut short, one entry per connection.
  QList<QByteArray> Trabalhos() const;
  QList<QByteArray> Parciais() const;
  // The text lines of the jobs read whole, each job decoded on its own.
  QList<QStringList> TextosTrabalhos(TFamiliaEscPos familia = TFamiliaEscPos::Epson) const;

  TFolhaEmulada Folha(TFamiliaEscPos familia = TFamiliaEscPos::Epson) const;
  QStringList Textos() const { return Folha().Textos(); }
  void Limpar();

private:
  void Rodar();

  mutable std::mutex fMutex;
  QByteArray fDados;
  QList<QByteArray> fTrabalhos, fParciais;
  QList<TPasso> fRoteiro;
  std::atomic<int> fConexoes{0}, fFechadas{0}, fSegurando{0}, fDemora{0};
  std::atomic<bool> fLiberado{false};
  std::atomic<bool> fParar{false};
  int fEscuta = -1;
  int fAcordar[2] = {-1, -1};
  quint16 fPorta = 0;
  std::thread fThread;
};
