#pragma once
// One person of table `pessoas` (customer, attendant, courier, seller) with the name and state of
// the city, the accountant's name and transfer value, the manager's commission and the route's
// name and delivery fee. The record only reads: it never writes to the database.
#include "core/Retornos.h"
#include "core/Currency.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>

class QSqlQuery;

// Property, the expression it is read from in the person query.
#define VZ_PESSOA_TEXTOS(X)                                                                        \
  X(Adicional, "p.adicional")                                                                      \
  X(Bairro, "p.bairro")                                                                            \
  X(Cel, "p.cel")                                                                                  \
  X(Cep, "p.cep")                                                                                  \
  X(Cidade, "c.cidade")                                                                            \
  X(Codcidade, "p.codCidade")                                                                      \
  X(Codpais, "p.codPais")                                                                          \
  X(Complemento, "p.complemento")                                                                  \
  X(Contratonumero, "p.contratoNumero")                                                            \
  X(Coordenadas, "p.coordenadas")                                                                  \
  X(Cpfcnpj, "p.cpfCnpj")                                                                          \
  X(Email, "p.email")                                                                              \
  X(Estadocivil, "p.estadoCivil")                                                                  \
  X(NomeContador, "ct.razaoSocial")                                                                \
  X(Im, "p.im")                                                                                    \
  X(Logradouro, "p.logradouro")                                                                    \
  X(Mensalista, "p.mensalista")                                                                    \
  X(Nomefantasia, "p.nomeFantasia")                                                                \
  X(Nomemae, "p.nomeMae")                                                                          \
  X(Numero, "p.numero")                                                                            \
  X(Obs, "p.obs")                                                                                  \
  X(Placaveiculo, "p.placaVeiculo")                                                                \
  X(Profissao, "p.profissao")                                                                      \
  X(Razaosocial, "p.razaoSocial")                                                                  \
  X(Rgie, "p.rgIe")                                                                                \
  X(Rntc, "p.rntc")                                                                                \
  X(Status, "p.status")                                                                            \
  X(Suframa, "p.suframa")                                                                          \
  X(Tel, "p.tel")                                                                                  \
  X(Tipo, "p.tipo")                                                                                \
  X(Tipomensalidade, "p.tipoMensalidade")                                                          \
  X(Tpbeneficiario, "p.tpBeneficiario")                                                            \
  X(Tpcliente, "p.tpCliente")                                                                      \
  X(Tpcredenciada, "p.tpCredenciada")                                                              \
  X(Tpfinanceira, "p.tpFinanceira")                                                                \
  X(Tpfornecedor, "p.tpFornecedor")                                                                \
  X(Tpfuncionario, "p.tpFuncionario")                                                              \
  X(Tptransportador, "p.tpTransportador")                                                          \
  X(Tpvendedor, "p.tpVendedor")                                                                    \
  X(Uf, "c.uf")                                                                                    \
  X(Ufveiculo, "p.ufVeiculo")                                                                      \
  X(Nomerota, "r.nome")

#define VZ_PESSOA_VALORES(X)                                                                       \
  X(Comissaoservico, "p.comissaoServico")                                                          \
  X(Comissaovenda, "p.comissaoVenda")                                                              \
  X(Comissaogerente, "g.comissaoGerente")                                                          \
  X(Contratovalor, "p.contratoValor")                                                              \
  X(VRepasse, "ct.vRepasse")                                                                       \
  X(Limitecredito, "p.limiteCredito")                                                              \
  X(Prt, "p.pRT")                                                                                  \
  X(Salariofixo, "p.salarioFixo")                                                                  \
  X(Taxarota, "r.taxaEntrega")                                                                     \
  X(pDesconto, "p.pDesconto")

#define VZ_PESSOA_DATAS(X)                                                                         \
  X(Contratodata, "p.contratoData")                                                                \
  X(Dtadmissao, "p.dtAdmissao")                                                                    \
  X(Dtnascimento, "p.dtNascimento")                                                                \
  X(Dtsaida, "p.dtSaida")

// Idpessoa and Idgerente are read apart (the first loads, the second is converted from text).
#define VZ_PESSOA_INTEIROS(X)                                                                      \
  X(Diavencimento, "p.diaVencimento")                                                              \
  X(Idclassificacao, "p.idClassificacao")                                                          \
  X(Idcontador, "p.idContador")                                                                    \
  X(Idfaixapreco, "p.idFaixaPreco")                                                                \
  X(Idrota, "p.idRota")                                                                            \
  X(Ordem, "p.ordem")                                                                              \
  X(IdPlanoVenda, "p.idPlanoVenda")                                                                \
  X(IdTabelaPreco, "p.idTabelaPreco")

class TPessoaDto
{
public:
  // Keeps the connection (not owned) and clears every field.
  explicit TPessoaDto(const QSqlDatabase &conector);

  // Every field empty or zero (dates day 0); the connection stays.
  void Clear();
  // Sets the id without reading anything.
  void ForceId(int32_t Value) { fIdpessoa = Value; }
  int32_t Idpessoa() const { return fIdpessoa; }
  // Loads the person with that id; 0 or less clears. No row found leaves an empty record (id 0);
  // database errors reach the caller.
  void SetIdpessoa(int32_t Value);
  int32_t Idgerente() const { return fIdgerente; }
  void SetIdgerente(int32_t v) { fIdgerente = v; }
  // Loads the person with that tax number (the value exactly as passed).
  TReturnBoolean ConsultaCNPJ(const QString &Value);
  // Street, then ", " and the number, the district and the city where they are not empty.
  QString GetEndereco() const;

  const QSqlDatabase &Conector() const { return fConector; }

  // The person query's column list and joins, for loaders that read many persons at once: append
  // a WHERE on "p." columns.
  static QString SelectPessoa();
  // Fills every field from the current row of a query built on SelectPessoa.
  void PreencherDe(const QSqlQuery &q);

#define VZ_X(N, C)                                                                                 \
  const QString &N() const { return f##N; }                                                        \
  void Set##N(const QString &v) { f##N = v; }
  VZ_PESSOA_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C)                                                                                 \
  Currency N() const { return f##N; }                                                              \
  void Set##N(Currency v) { f##N = v; }
  VZ_PESSOA_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C)                                                                                 \
  QDate N() const { return f##N; }                                                                 \
  void Set##N(const QDate &v) { f##N = v; }
  VZ_PESSOA_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C)                                                                                 \
  int32_t N() const { return f##N; }                                                               \
  void Set##N(int32_t v) { f##N = v; }
  VZ_PESSOA_INTEIROS(VZ_X)
#undef VZ_X

private:
  // Runs the person query with one condition and fills the record from the first row; false when
  // no row came back.
  bool Carregar(const QString &condicao, const QVariant &valor, bool manterEmail);

  QSqlDatabase fConector;
  int32_t fIdpessoa = 0;
  int32_t fIdgerente = 0;
#define VZ_X(N, C) QString f##N;
  VZ_PESSOA_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) Currency f##N;
  VZ_PESSOA_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) QDate f##N;
  VZ_PESSOA_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) int32_t f##N = 0;
  VZ_PESSOA_INTEIROS(VZ_X)
#undef VZ_X
};
