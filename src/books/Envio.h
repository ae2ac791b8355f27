#pragma once
// Delivery of the fiscal books and accounting exports: the archive upload to the export web
// service (SendSpedFile) and the plain file upload that answers with a public link (SendFile, also
// used by the cash-closing report).
//
// The addresses are installation settings, section [Envio] of the installation file:
//   ServicoExportacao  the export web service (default https://envio.vordazelm.com.br/services.php;
//                      the setting InfoGeral/url of the database overrides it)
//   ServidorArquivos   the file server (default https://arquivos.vordazelm.com.br/)
//   Site               the site where the accountant finds the uploaded files (default
//                      https://www.vordazelm.com.br)
//   ChaveCifra, ModoCifra  the scrambler key selection that the export web service shares (no
//                      default: the service's own values must be written there)
#include "core/Retornos.h"

#include <QSqlDatabase>
#include <QString>

// Uploads the file to the file server (multipart part "file"). A 2xx reply with the member "url"
// of its JSON gives HasError false and Value = that address (its first backslash removed); a 2xx
// reply without it is a failure too. Any other status gives HasError true and Mensage = the
// reply's body (the status code when the body is empty). Network failures (no connection,
// time-out, TLS refused, a reply cut short), a bad address setting and an unreadable file raise
// Exception.
TReturnString SendFile(const QString &arquivo);

// Uploads the archive for the company (CNPJ of Empresa()) and the competence ("mm/yyyy") in two
// steps through the export web service. Never raises: HasError false and Value true when the
// service accepted the file, else Mensage holds the reason. Reads InfoGeral/url on conexao and
// ends that read before it waits on the network.
TReturnBoolean SendSpedFile(const QString &arquivo, const QString &competencia, const QSqlDatabase &conexao);

// The addresses and the time-out in force (installation settings, defaults).
QString EnderecoServicoExportacao();
QString EnderecoServidorArquivos();
QString EnderecoSiteEnvio();
// Tests: the time-out of each request in milliseconds (30000 by default; 0 puts it back).
void DefinirTempoLimiteEnvio(int milissegundos);
