/*
 * Keeps the registered postal code service in one process-wide slot and its account in the
 * installation file, and joins the two for a lookup. The account is read again on each lookup, and
 * the password is stored sealed and revealed only on reading.
 */
#include "registers/ConsultaCep.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/Segredo.h"

namespace {

std::shared_ptr<CepLookup> &ServicoCepAtual()
{
  static std::shared_ptr<CepLookup> s;
  return s;
}

} // namespace

// Registering a null pointer switches lookups off: BuscarEnderecosCep then raises.
void DefinirServicoCep(std::shared_ptr<CepLookup> servico) { ServicoCepAtual() = std::move(servico); }
std::shared_ptr<CepLookup> ServicoCep() { return ServicoCepAtual(); }

TContaCep LerContaCep()
{
  const TIniFile ini(ArquivoInstalacao());
  const QString secao = QString::fromLatin1(kSecaoConsultaCep);
  TContaCep c;
  c.Usuario = ini.ReadString(secao, QStringLiteral("Usuario"), QString()).trimmed();
  const QString selada = ini.ReadString(secao, QStringLiteral("Senha"), QString()).trimmed();
  // An empty entry is not passed to RevelarSegredo; it yields an empty password, which
  // Configurada() reports as no account.
  c.Senha = selada.isEmpty() ? QString() : RevelarSegredo(selada);
  return c;
}

void GravarContaCep(const QString &usuario, const QString &senha)
{
  // Sealed first: sealing may write the installation's key into the same file.
  const QString selada = ProtegerSegredo(senha);
  TIniFile ini(ArquivoInstalacao());
  const QString secao = QString::fromLatin1(kSecaoConsultaCep);
  ini.WriteString(secao, QStringLiteral("Usuario"), usuario);
  ini.WriteString(secao, QStringLiteral("Senha"), selada);
  ini.Gravar();
}

bool ConsultaCepConfigurada() { return ServicoCep() && LerContaCep().Configurada(); }

QList<TEnderecoCep> BuscarEnderecosCep(const QString &cep)
{
  // The local shared pointer keeps the service alive through the call even if another one is
  // registered meanwhile.
  const std::shared_ptr<CepLookup> servico = ServicoCep();
  const TContaCep conta = servico ? LerContaCep() : TContaCep{};
  if (!servico || !conta.Configurada())
    throw EParamError(QStringLiteral("Consulta de CEP não configurada."));
  return servico->BuscarPorCEP(cep, conta.Usuario, conta.Senha);
}
