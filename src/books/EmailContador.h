#pragma once
// The mail that tells the company's accountant about the files of a period, from the system's
// account for fiscal-file mail (section [EmailPadrao] of the installation file), with the files
// that exist attached as they are; without any, the notice of where the uploaded archives are.
#include <QDate>
#include <QString>

// Shows "Email enviado com sucesso." once the message went out; the sender reports its failures.
void EnviarEmailContador(const QDate &inicio, const QString &razaoSocial, const QString &arquivo, const QString &arquivoXml,
                         int porta);
