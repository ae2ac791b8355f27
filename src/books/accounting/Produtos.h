#pragma once
// The product master of the accounting export (PRO with its OUM line) and the inventory file: one
// IIV line per inventory item after the masters the items refer to.
#include "books/accounting/Mestres.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace fortes {

// One inventory item of the inventory file.
class TIivDto : public TBaseFortesDto
{
public:
  explicit TIivDto(bool empresaEhSimples);
  QStringList GetRegistros() const override;
  void Clear() override;

  QString Estabelecimento;
  QDate Data;
  qint64 Produto = 0;
  Currency Quantidade;
  QString Unidade;
  Currency ValorUnitario;
  // "01" to "05"; without it fields 8 and 9 are absent.
  QString Motivo;
  QString Csta;
  QString Cstb;
  Currency BaseCalculoIcms;
  Currency AliquotaIcms;
  Currency ValorIcms;
  Currency ValorImpostoRenda;
  // Written only for a company outside regime code 3.
  qint64 CodSitTribCSOSN = -1;
  qint64 CSOSN = -1;
  Currency ValorIcmsST;
  Currency ValorFCP;
  Currency BaseCalculoIcmsST;

  bool EmpresaEhSimples() const { return fEmpresaEhSimples; }

private:
  bool fEmpresaEhSimples = false;
};

using TListaIiv = QList<TIivDto *>;

enum class TTipoPRO { tpSped, tpInventario };

class TPRO : public TGeradorFortes
{
public:
  explicit TPRO(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("PRO"), conexao) {}
  QDate DtInicio;
  QDate DtFim;
  TTipoPRO Tipo = TTipoPRO::tpSped;
  // Also the products of the period's service notes.
  bool QLNX = false;
  // The items of an inventory run (not owned); an empty list selects every product.
  void SetListaIIV(const TListaIiv *lista) { fLst = lista; }
  // The products of the last run, "3, 7, 12".
  QString IDs() const { return fIDs; }
  // Table `cest` has a row of that NCM.
  bool CestExiste(const QString &ncm);

  // Field 5 of a stored unit, and its two codes.
  static QString UnidadeFortes(const QString &un);
  static QPair<QString, QString> CodigosUnidade(const QString &unidadeFortes);

protected:
  void Executar() override;

private:
  const TListaIiv *fLst = nullptr;
  QString fIDs;
  QHash<QString, bool> fCest;
};

class TIIV : public TBaseEFD
{
public:
  void SetListaIIV(const TListaIiv *lista) { fLst = lista; }
  void Gerar();

private:
  const TListaIiv *fLst = nullptr;
};

// The inventory file "<code>_<ddmmyyyy>.fs" of the end date; with errors, "fortes.txt" in the Log
// folder instead.
class TEstoqueFortes
{
public:
  explicit TEstoqueFortes(const QSqlDatabase &conexao);

  QString NomeSistemaOrigem;
  QString Comentario;
  QString CodigoFortes;
  QDate DataInicio;
  QDate DataFim;
  // Set by the screen, not written in the file.
  QString Estabelecimento;
  bool PrecoCusto = false;
  void SetListaIIV(const TListaIiv *lista) { fLstIIV = lista; }

  TCAB CAB;
  TGRP GRP;
  TUND UND;
  TNOP NOP;
  TPRO PRO;
  TIIV IIV;

  // The folder ends with a separator. The path written, or empty when errors kept the file back.
  QString Salvar(const QString &caminho);

private:
  const TListaIiv *fLstIIV = nullptr;
};

} // namespace fortes
