#pragma once
// The local servers of the accountant-delivery tests: the upload service over TLS with the test
// certificates trusted, and the mail server the installation file points at.
#include "books/ApoioEnvio.h"
#include "books/CertificadosTeste.h"
#include "books/ServidorHttpTeste.h"
#include "books/ServidorSmtpTeste.h"

#include <QSslConfiguration>
#include <QTest>

// Once per class: trusts the test authority; original keeps the configuration to put back.
inline void ConfiarCertificadosTeste(CertificadosTeste &c, QSslConfiguration &original)
{
  QVERIFY2(c.Gerar(), qPrintable(c.Erro()));
  original = QSslConfiguration::defaultConfiguration();
  QSslConfiguration ssl = original;
  ssl.addCaCertificates(c.ArquivoCA());
  QSslConfiguration::setDefaultConfiguration(ssl);
}

// Per test: both servers started and written into the installation file; the caller frees them.
inline void IniciarServidoresContador(QObject *dono, const CertificadosTeste &c, ServidorHttpTeste *&http,
                                      ServidorSmtpTeste *&smtp)
{
  http = new ServidorHttpTeste(dono);
  QVERIFY(http->IniciarTls(c.CertificadoServidor(), c.ChaveServidor()));
  EscreverConfigEnvio(QStringLiteral("ServicoExportacao"), http->Endereco(QStringLiteral("/services.php")));
  EscreverConfigEnvio(QStringLiteral("ChaveCifra"), QStringLiteral("17"));
  EscreverConfigEnvio(QStringLiteral("ModoCifra"), QStringLiteral("4"));
  smtp = new ServidorSmtpTeste;
  QVERIFY(smtp->Iniciar());
  TIniFile ini(ArquivoInstalacao());
  ini.WriteString(QStringLiteral("Email"), QStringLiteral("PermitirSemTls"), QStringLiteral("1"));
  ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("EmailRemetente"), QStringLiteral("envio@vordazelm.com.br"));
  ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("UsuarioEmail"), smtp->Configuracao().usuario);
  ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("SenhaEmail"), smtp->Configuracao().senha);
  ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("ServidorSMTP"), QStringLiteral("smtp.exemplo.localhost"));
  ini.Gravar();
}

// The upload's first step answers with the address of its second step on the same server.
inline void AceitarEnvioContador(ServidorHttpTeste *http)
{
  http->Enfileirar(200, http->Endereco(QStringLiteral("/recebe.php?t=9")).toUtf8() + "\r\n");
  http->Enfileirar(200, "OK arquivo recebido");
}
