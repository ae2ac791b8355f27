#pragma once
// Delivery of the fiscal books and accounting exports: the plain file upload that answers with a
// public link (SendFile, also used by the cash-closing report).
//
// The address is an installation setting, section [Envio] of the installation file:
//   ServidorArquivos   the file server (default https://arquivos.vordazelm.com.br/)
#include "data/Retornos.h"

#include <QString>

// Uploads the file to the file server (multipart part "file"). A 2xx reply with the member "url"
// of its JSON gives HasError false and Value = that address (its first backslash removed); a 2xx
// reply without it is a failure too. Any other status gives HasError true and Mensage = the
// reply's body (the status code when the body is empty). Network failures (no connection,
// time-out, TLS refused, a reply cut short), a bad address setting and an unreadable file raise
// Exception.
TReturnString SendFile(const QString &arquivo);

// The address and the time-out in force (installation setting, default).
QString EnderecoServidorArquivos();
// Tests: the time-out of each request in milliseconds (30000 by default; 0 puts it back).
void DefinirTempoLimiteEnvio(int milissegundos);
