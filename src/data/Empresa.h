#pragma once
// Registration data of the company that uses the system and of its accountant. Plain records,
// copied by value.
#include <QString>
#include <cstdint>

struct TContador
{
  QString Nome;
  QString CPF;
  QString CRC;
  QString CNPJ;
  QString CodCidade;
  QString UF;
  QString Cidade;
  QString Bairro;
  QString Logradouro;
  QString Numero;
  QString Complemento;
  QString CEP;
  QString Tel;
  QString Fax;
  QString EMail;
};

struct TEmpresa
{
  QString Aguardando;
  int32_t Ambiente = 0;
  QString Bairro;
  QString CEP;
  QString CNAE;
  QString CNPJ;
  QString CPF;
  int32_t CRT = 0;
  QString CSC;
  QString Cidade;
  QString CnaeSecundarios;
  QString CodCidade;
  QString Complemento;
  TContador Contador;
  int32_t DiaPagamentoICMS = 0;
  QString CodigoReceita;
  QString Email;
  QString Enviadas;
  QString Enviar;
  QString HomePage;
  QString IE;
  QString IM;
  QString IdToken;
  QString Logradouro;
  QString Numero;
  QString Lucro;
  bool Decreto29560 = false;
  QString NomeFantasia;
  QString NomeResponsavel;
  QString PastaISS;
  QString Perfil;
  QString RazaoSocial;
  QString Recusadas;
  QString Retorno;
  QString Suframa;
  QString Tel;
  QString TpAtividade;
  int32_t TributacaoIss = 0;
  QString UF;

  // The address as one line: "Rua A, 12, Centro, Natal - RN".
  QString GetEndereco() const;
};
