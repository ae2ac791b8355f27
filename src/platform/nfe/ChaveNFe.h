#pragma once
// The 44-character access key of NF-e, NFC-e and CF-e documents: UF code (2), year and month of
// emission (4), issuer CNPJ (digits, or capitals in the first 12 of an alphanumeric CNPJ) or
// zero-padded CPF (14), model (2), series (3), number (9), emission type (1), numeric code (8) and
// the modulo-11 check digit (1).
#include "core/Retornos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Builds a key from its parts; the caller fills the public fields before GeraID.
class TGeraChaveNFe
{
public:
  TGeraChaveNFe(int modelo, int ambiente);

  int cUF = 0;
  QDateTime dhEmi;
  QString CnpjCpf;
  QString modelo;
  int serie = 0;
  int nNF = 0;
  int tpEmis = 0;
  QString cNF;
  int cDV = 0;

  // The parts are concatenated as the layout says: cUF as written (not padded), a longer cNF is
  // never cut. Parts that do not make 44 digits raise Exception: such a key is refused, never stored.
  bool GeraID();
  // "NFe" followed by the 44 digits.
  QString getID() const { return fID; }

private:
  int fModelo;
  int fAmbiente;
  QString fID;
};

// The numeric code of a key from the server number and the time of emission, always 8 digits: the
// number (two digits) and "HHmmss", the hour raised by 24 for each hundred of the number.
QString CodigoNumericoChave(qint64 servidor, const QTime &hora);

// Takes a typed or read key apart and checks it; only the digits of the text count, and the letters
// of an alphanumeric CNPJ in its place.
class TValidaChaveNFe
{
public:
  explicit TValidaChaveNFe(const QString &chave);

  void SetChaveNFe(const QString &chave);
  TReturnBoolean GetResultado() const { return fResultado; }

  QString ChaveNFe() const { return fChave; }
  QString UF() const { return fUF; }
  QString Ano() const { return fAno; }
  QString Mes() const { return fMes; }
  // The 14 CNPJ characters, or the 11 CPF digits of a key issued to a person.
  QString Cnpj() const { return fCnpj; }
  QString Modelo() const { return fModelo; }
  QString Serie() const { return fSerie; }
  // The number part; 0 when it is not a number.
  int Numero() const;
  QString Tipo() const { return fTipo; }
  QString CodAcesso() const { return fCodAcesso; }
  QString DV() const { return fDV; }

  // The check digit of the first 43 characters of a key (the NF-e modulo-11 rule; a letter of the
  // CNPJ weighs its code minus 48).
  static QString DigitoVerificador(const QString &digitos43);

private:
  void Validar();

  QString fChave, fUF, fAno, fMes, fCnpj, fModelo, fSerie, fNumero, fTipo, fCodAcesso, fDV;
  TReturnBoolean fResultado;
};

// A text list whose Add ignores an empty text (returning 0).
class TStringListNFe : public QStringList
{
public:
  qsizetype Add(const QString &texto);
};
