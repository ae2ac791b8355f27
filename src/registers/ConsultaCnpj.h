#pragma once
// Registration data of a tax number: a company (CNPJ) from the public JSON web service, falling
// back to a captcha query, with its city code from table `cidades`; a private person (CPF) through
// the captcha query. Lookups answer result records and never raise.
#include "core/Retornos.h"
#include "core/Currency.h"

#include <QDate>
#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

enum class TStatusConsulta { SemDados = 0, ConsultaAcbr = 1, OK = 2 };

struct TDadosCnpj
{
  QString Status;
  QString Situacao;
  QDate DataSituacao;
  QString Tipo;
  QString Porte;
  Currency CapitalSocial;
  QString Cnpj;
  QString RazaoSocial;
  QString NomeFantasia;
  QString CodPais;
  QString Pais;
  QString CodCidade;
  QString Uf;
  QString Municipio;
  QString Bairro;
  QString Logradouro;
  QString Numero;
  QString Complemento;
  QString Cep;
  QString Telefone;
  QString Email;
  QDate Abertura;
  QString NaturezaJuridica;
  QString MotivoSituacao;
  QString SituacaoEspecial;
  QDate DataSituacaoEspecial;

  // Every field empty or zero, the country Brazil.
  void Limpar();
};

using TReturnConsultaCnpj = TReturnCustomStatus<TDadosCnpj, TStatusConsulta>;

struct TDadosCPF
{
  QString RazaoSocial;
  QString Situacao;
  QString Emissao;
  QString CodControle;
  QString DigitoVerif;
  QString DataInscricao;
  QString DataNasc;
};

// What a captcha query of the federal revenue site answers for a company, named as it gives them.
struct TRespostaCaptchaCnpj
{
  QString EmpresaTipo, RazaoSocial, Porte;
  QDate Abertura;
  QString Fantasia, Endereco, Numero, Complemento, Bairro, Cidade, UF, CEP, Situacao, EndEletronico, Telefone;
};
// And for a private person.
struct TRespostaCaptchaCpf
{
  QString Nome, Situacao, Emissao, CodCtrlControle, DigitoVerificador, DataInscricao, DataNascimento;
};

// The captcha queries: an image to show, then the query with the text the operator read. A query
// answers true with data; a wrong captcha or no data answers false or raises. No provider ships
// with the system: that site has no programming interface.
class CaptchaQueryProvider
{
public:
  virtual ~CaptchaQueryProvider() = default;
  virtual QImage CaptchaCnpj() = 0;
  virtual bool ConsultaCnpj(const QString &cnpj, const QString &captcha, bool removerEspacosDuplos,
                            TRespostaCaptchaCnpj &resposta) = 0;
  virtual QImage CaptchaCpf() = 0;
  virtual bool ConsultaCpf(const QString &cpf, const QString &dataNascimento, const QString &captcha,
                           TRespostaCaptchaCpf &resposta) = 0;
};
void DefinirProvedorCaptcha(std::shared_ptr<CaptchaQueryProvider> provedor);
std::shared_ptr<CaptchaQueryProvider> ProvedorCaptcha();

// The captcha dialogs, installed by the screens: true when confirmed, with the collected data.
using TDialogoCaptchaCnpj = std::function<bool(const QString &cnpj, TDadosCnpj &dados)>;
using TDialogoCaptchaCpf = std::function<bool(const QString &cpf, TDadosCPF &dados)>;
void DefinirDialogosCaptcha(TDialogoCaptchaCnpj cnpj, TDialogoCaptchaCpf cpf);

// Whether this station has internet: the system's network information where a backend answers
// (an unknown state counts as connected). Tests replace the probe; an empty one restores it.
void DefinirSondaInternet(std::function<bool()> sonda);
bool InternetDisponivel();

// Section and keys of the installation file: the service's base address and our time-out (ms).
inline constexpr const char *kSecaoConsultaCnpj = "ConsultaCnpj";
QString EnderecoServicoCnpj();
int TempoLimiteConsultaCnpj();

// The web step: GET base + "/v1/cnpj/" + the digits; fills the result as the service answers.
class CnpjWebClient
{
public:
  CnpjWebClient(const QString &enderecoBase, int tempoLimiteMs);
  void Consultar(const QString &cnpj, TReturnConsultaCnpj &resultado);

private:
  QString fBase;
  int fTempoLimite;
};

class TConsultaCNPJ
{
public:
  explicit TConsultaCNPJ(const QSqlDatabase &conector);
  // Keeps the text without " ", ".", "/" and "-".
  void SetCNPJ(const QString &texto);
  QString CNPJ() const { return fCnpj; }
  void GetDados(TReturnConsultaCnpj &resultado);

private:
  void ConsultarWeb(TReturnConsultaCnpj &resultado);
  void ConsultarAcbr(TReturnConsultaCnpj &resultado);
  TReturnString BuscarCodCidade(const QString &uf, const QString &cidade);

  QString fCnpj;
  QSqlDatabase fConector;
};

class TConsultaCPF
{
public:
  void SetCPF(const QString &texto);
  QString CPF() const { return fCpf; }
  void GetDados(TReturnCustom<TDadosCPF> &resultado);

private:
  QString fCpf;
};
