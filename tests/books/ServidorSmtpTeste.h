#pragma once
// An SMTP server for the e-mail tests on 127.0.0.1, in plain text, on a thread of its own (the
// mail library waits for some replies without letting the caller's event loop turn). It offers
// AUTH PLAIN and, when a test asks for it, STARTTLS: with a certificate and key it answers
// "220 Ready to start TLS" and goes on over TLS, otherwise it refuses with 454. It accepts or
// refuses what a test configures and keeps the dialogue and each message.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

class QObject;

class ServidorSmtpTeste
{
public:
  struct Sessao
  {
    QList<QByteArray> comandos; // every command line, the credentials line included
    QByteArray primeirosBytes;  // the first bytes the client sent (a TLS hello starts 0x16 0x03)
    QString usuario, senha;     // decoded from AUTH PLAIN
    QByteArray de;
    QList<QByteArray> para;
    QByteArray mensagem;        // DATA without the final dot and without dot-stuffing
    QByteArray emClaro;         // every byte received before TLS began (all of them without TLS)
    qsizetype inicioTls = -1;   // index in comandos of the first command received over TLS
  };
  struct Config
  {
    // The expected account; another one gets 535.
    QString usuario = QStringLiteral("contador@exemplo.com.br");
    QString senha = QStringLiteral("s3nh@ segura");
    // Addresses refused at RCPT TO with 550; a message refused at its end with 554 when set.
    QStringList recusarDestinatarios;
    QByteArray recusarMensagem;
    bool oferecerStartTls = false;
    // PEM certificate (chain) and key that STARTTLS presents; without them STARTTLS gets 454.
    QByteArray certificadoPem, chavePem;
  };

  ServidorSmtpTeste();
  ~ServidorSmtpTeste();
  bool Iniciar();
  int Porta() const { return fPorta; }

  Config Configuracao() const;
  void Configurar(const std::function<void(Config &)> &alterar);
  QList<Sessao> Sessoes() const;

  // Used by the server's thread.
  struct Compartilhado
  {
    mutable QMutex trava;
    Config config;
    QList<Sessao> sessoes;
  };

private:
  QThread fThread;
  QObject *fTrabalhador = nullptr;
  Compartilhado fDados;
  int fPorta = 0;
};
