#include "foundation/PadroesInstalacao.h"

#include "core/IniFile.h"
#include "core/Instalacao.h"

using namespace Qt::StringLiterals;

TPadroesInstalacaoConfig PadroesInstalacaoConfig()
{
  const TIniFile ini(ArquivoInstalacao());
  const QString email = u"EmailPadrao"_s;
  TPadroesInstalacaoConfig p;
  p.EmailRemetente = ini.ReadString(email, u"EmailRemetente"_s, QString());
  p.UsuarioEmail = ini.ReadString(email, u"UsuarioEmail"_s, p.EmailRemetente);
  p.SenhaEmail = ini.ReadString(email, u"SenhaEmail"_s, QString());
  p.ServidorSMTP = ini.ReadString(email, u"ServidorSMTP"_s, QString());
  // The same installation keys the web-delivery manager falls back on.
  p.CredencialIfood = ini.ReadString(u"DeliveryWeb"_s, u"CredencialIfood"_s, QString());
  p.SenhaShIfood = ini.ReadString(u"DeliveryWeb"_s, u"SenhaShIfood"_s, QString());
  return p;
}
