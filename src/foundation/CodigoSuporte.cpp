#include "foundation/CodigoSuporte.h"

#include "core/Cifra.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/LogErro.h"

QString GerarSenhaSuporte(const QDate &data)
{
  const QDate dia = data.isValid() ? data : vz::Today();
  const QString texto = dia.toString(QStringLiteral("yyyyMMdd")) + dia.toString(QStringLiteral("ddMMyyyy"));
  return QString::number(SomaCodigosCaracteres(Criptografar(texto, dia.day(), 4)));
}

bool SolicitarSenhaSuporte()
{
  const QString digitado =
      InputSenha(QStringLiteral("Configurações"), QStringLiteral("Por favor digite a senha."), QString());
  if (!digitado.isEmpty() && digitado == GerarSenhaSuporte())
    return true;
  try {
    GravarLogErro(QStringLiteral("Acesso às configurações recusado: senha de suporte incorreta."));
  } catch (...) {
    // The refusal stands even when the log cannot be written.
  }
  Mensagem(QStringLiteral("Somente o suporte técnico tem acesso."), QStringLiteral("Acesso restrito"), MB_ICONERROR);
  return false;
}
