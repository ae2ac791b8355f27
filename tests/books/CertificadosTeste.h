#pragma once
// Certificates for the TLS tests, made by the openssl command in a temporary folder: two
// authorities of their own, and a server certificate for "localhost" and 127.0.0.1 signed by the
// first one. The installation trusts the first authority's file; the second one is the stranger.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class CertificadosTeste
{
public:
  // False (with the reason in Erro()) when openssl is missing or fails.
  bool Gerar()
  {
    if (!fPasta.isValid())
      return Falha(QStringLiteral("no temporary folder"));
    const QString subjectAlt = QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    if (!Gravar(QStringLiteral("ext.cnf"), subjectAlt.toUtf8()))
      return Falha(QStringLiteral("ext.cnf not written"));
    const auto autoridade = [this](const QString &nome, const QString &cn) {
      return OpenSsl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                      QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=") + cn, QStringLiteral("-keyout"), Caminho(nome + QStringLiteral(".key")),
                      QStringLiteral("-out"), Caminho(nome + QStringLiteral(".pem"))});
    };
    return autoridade(QStringLiteral("ca"), QStringLiteral("Autoridade de teste"))
           && autoridade(QStringLiteral("estranha"), QStringLiteral("Autoridade estranha"))
           && OpenSsl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-keyout"), Caminho(QStringLiteral("servidor.key")), QStringLiteral("-out"),
                       Caminho(QStringLiteral("servidor.csr"))})
           && OpenSsl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), Caminho(QStringLiteral("servidor.csr")),
                       QStringLiteral("-CA"), Caminho(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
                       Caminho(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-extfile"), Caminho(QStringLiteral("ext.cnf")),
                       QStringLiteral("-out"), Caminho(QStringLiteral("servidor.pem"))});
  }

  QString Erro() const { return fErro; }
  // The trusted authority's certificate, and the stranger's.
  QString ArquivoCA() const { return Caminho(QStringLiteral("ca.pem")); }
  QString ArquivoCAEstranha() const { return Caminho(QStringLiteral("estranha.pem")); }
  // The server's certificate and key, in PEM.
  QByteArray CertificadoServidor() const { return Ler(QStringLiteral("servidor.pem")); }
  QByteArray ChaveServidor() const { return Ler(QStringLiteral("servidor.key")); }

private:
  QTemporaryDir fPasta;
  QString fErro;

  QString Caminho(const QString &nome) const { return fPasta.filePath(nome); }
  QByteArray Ler(const QString &nome) const
  {
    QFile f(Caminho(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool Gravar(const QString &nome, const QByteArray &dados)
  {
    QFile f(Caminho(nome));
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
  }
  bool Falha(const QString &motivo)
  {
    fErro = motivo;
    return false;
  }
  bool OpenSsl(const QStringList &argumentos)
  {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return Falha(QStringLiteral("openssl ") + argumentos.join(u' ') + QStringLiteral(": ") + p.errorString() + u' '
                   + QString::fromLocal8Bit(p.readAll()));
    return true;
  }
};
