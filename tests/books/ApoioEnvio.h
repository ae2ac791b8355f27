#pragma once
// The installation file of the delivery tests: the addresses of the local servers.
#include "core/IniFile.h"
#include "core/Instalacao.h"

#include <QFile>
#include <QString>

inline void EscreverConfigEnvio(const QString &chave, const QString &valor)
{
  TIniFile ini(ArquivoInstalacao());
  ini.WriteString(QStringLiteral("Envio"), chave, valor);
  ini.Gravar();
}

inline QString GravarArquivoTeste(const QString &pasta, const QString &nome, const QByteArray &conteudo)
{
  const QString caminho = pasta + u'/' + nome;
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly))
    return {};
  f.write(conteudo);
  return caminho;
}
