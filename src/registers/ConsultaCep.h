#pragma once
// The address of a postal code (CEP) from a third-party service behind an interface, with the
// service account of the installation. No adapter of a concrete service ships: the account and
// the service cannot be reached from here; the installation registers one.
#include <QList>
#include <QString>
#include <memory>

struct TEnderecoCep
{
  QString IBGE_Municipio;
  QString Municipio;
  QString UF;
  QString Logradouro;
  QString Bairro;
};

class CepLookup
{
public:
  virtual ~CepLookup() = default;
  // The addresses of the eight digits; raises on a failure of the service.
  virtual QList<TEnderecoCep> BuscarPorCEP(const QString &cep, const QString &usuario, const QString &senha) = 0;
};
void DefinirServicoCep(std::shared_ptr<CepLookup> servico);
std::shared_ptr<CepLookup> ServicoCep();

// The account: section [ConsultaCep] of the installation file, keys Usuario and Senha (the password
// sealed with ProtegerSegredo). No built-in account.
inline constexpr const char *kSecaoConsultaCep = "ConsultaCep";
struct TContaCep
{
  QString Usuario;
  QString Senha;
  bool Configurada() const { return !Usuario.isEmpty() && !Senha.isEmpty(); }
};
TContaCep LerContaCep();
void GravarContaCep(const QString &usuario, const QString &senha);

// Whether a lookup can be made: a service registered and an account configured.
bool ConsultaCepConfigurada();
// The lookup with the installation's account; raises EParamError "Consulta de CEP não configurada."
// without one, and passes the service's errors on.
QList<TEnderecoCep> BuscarEnderecosCep(const QString &cep);
