#pragma once
// The header CAB and the master records the documents of an export refer to: participants (PAR),
// product groups (GRP), units (UND) and operation natures (NOP).
#include "books/accounting/UBaseFortes.h"

namespace fortes {

// One line: layout "161", origin program, today, company code, period, comment, "N".
class TCAB : public TGeradorFortes
{
public:
  explicit TCAB(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("CAB"), conexao) {}
  QString NomeSistemaOrigem;
  QString CodigoFortes;
  QDate DataInicio;
  QDate DataFim;
  QString Comentario;

protected:
  void Executar() override;
};

// The customers, suppliers and card acquirers of the period, each once, by idPessoa; each row is
// checked and its problems reported with a link to the people record.
class TPAR : public TGeradorFortes
{
public:
  explicit TPAR(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("PAR"), conexao) {}
  QDate DtInicio;
  QDate DtFim;
  // Service notes are left out of the participants.
  bool QLNX = false;
  bool VRZM = false;

  // Field 23 and 24 from the stored telephone.
  static QString CodigoArea(const QString &tel);
  static QString NumeroTelefone(const QString &tel);

protected:
  void Executar() override;
};

// Every product group with its kind from the item type.
class TGRP : public TGeradorFortes
{
public:
  explicit TGRP(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("GRP"), conexao) {}
  // "1" resale, "2" raw material, "5" packaging, "3" in process, "4" finished, "7" any other.
  static QString TipoGrupo(const QString &subTipo);

protected:
  void Executar() override;
};

// Every unit of the product register, described from the commercial-unit table.
class TUND : public TGeradorFortes
{
public:
  explicit TUND(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("UND"), conexao) {}
  QDate DtInicio;
  QDate DtFim;

protected:
  void Executar() override;
};

// Every operation nature.
class TNOP : public TGeradorFortes
{
public:
  explicit TNOP(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("NOP"), conexao) {}

protected:
  void Executar() override;
};

} // namespace fortes
