#pragma once
#include <QString>
#include <cstdint>

enum TTipo {
  tpInteger, tpString, tpBigInt, tpFloat, tpDecimal, tpBool, tpDate, tpTime, tpText, tpMediumText,
  tpSmallInt, tpTinyInt, tpDateTime, tpTimeStampUp, tpLogBlob
};

enum TObrigatoriedade { Nulo, NaoNulo, AutoInc };

// One column of a table definition. Plain data: nothing is validated.
class TCampo
{
public:
  TCampo(const QString &nome, TTipo tipo, int tamanho, int8_t decimais, const QString &valorPadrao,
         bool semSinal, TObrigatoriedade obrigatoriedade, bool chavePrimaria, const QString &comentario)
    : FChavePrimaria(chavePrimaria), FComentario(comentario), FDecimais(decimais), FSemSinal(semSinal),
      FValorPadrao(valorPadrao), FNome(nome), FTipo(tipo), FTamanho(tamanho),
      FObrigatoriedade(obrigatoriedade)
  {
  }

  bool ChavePrimaria() const { return FChavePrimaria; }
  void SetChavePrimaria(bool v) { FChavePrimaria = v; }
  const QString &Comentario() const { return FComentario; }
  void SetComentario(const QString &v) { FComentario = v; }
  int8_t Decimais() const { return FDecimais; }
  void SetDecimais(int8_t v) { FDecimais = v; }
  bool SemSinal() const { return FSemSinal; }
  void SetSemSinal(bool v) { FSemSinal = v; }
  const QString &ValorPadrao() const { return FValorPadrao; }
  void SetValorPadrao(const QString &v) { FValorPadrao = v; }
  const QString &Nome() const { return FNome; }
  void SetNome(const QString &v) { FNome = v; }
  TTipo Tipo() const { return FTipo; }
  void SetTipo(TTipo v) { FTipo = v; }
  int Tamanho() const { return FTamanho; }
  void SetTamanho(int v) { FTamanho = v; }
  TObrigatoriedade Obrigatoriedade() const { return FObrigatoriedade; }
  void SetObrigatoriedade(TObrigatoriedade v) { FObrigatoriedade = v; }
  // A column the server computes from this expression over the row and stores (nobody writes it).
  const QString &Expressao() const { return FExpressao; }
  void SetExpressao(const QString &v) { FExpressao = v; }

private:
  bool FChavePrimaria;
  QString FComentario;
  int8_t FDecimais;
  bool FSemSinal;
  QString FValorPadrao;
  QString FNome;
  TTipo FTipo;
  int FTamanho;
  TObrigatoriedade FObrigatoriedade;
  QString FExpressao;
};
