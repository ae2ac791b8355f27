#pragma once
// The monthly SINTEGRA file (fixed-width lines of 126 characters): the company (10, 11), the NF-e
// documents with their items (50, 54), the fiscal printers' daily reductions (60M, 60A, 60D), the
// products moved (75) and the count register (90). Nothing is checked: missing company data gives
// blank or zero fields. A failing step raises "TSINTEGRA.<step>" + CR + the reason, nested, and no
// file is written.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One entry of the count register: a register type and its number of lines.
class TReg90
{
public:
  TReg90(const QString &registro, qint64 quantidade) : FRegistro(registro), FQuantidade(quantidade) {}
  QString Registro() const { return FRegistro; }
  qint64 Quantidade() const { return FQuantidade; }
  void Somar(qint64 n) { FQuantidade += n; }

private:
  QString FRegistro;
  qint64 FQuantidade;
};

class TSINTEGRA : public QStringList
{
public:
  // Raises "Informe um conector." without a connection.
  explicit TSINTEGRA(const QSqlDatabase &conector);
  TSINTEGRA(const TSINTEGRA &) = delete;
  TSINTEGRA &operator=(const TSINTEGRA &) = delete;

  void SetDataInicio(const QDate &d) { FDataInicio = d; }
  QDate DataInicio() const { return FDataInicio; }
  void SetDataFim(const QDate &d) { FDataFim = d; }
  QDate DataFim() const { return FDataFim; }
  bool GravarDadosECF = true;

  // Builds every register, saves the file (CR LF, ISO 8859-1, no byte-order mark) and returns its
  // name.
  QString Salvar(const QString &arquivo);

  const QList<TReg90> &Contagem() const { return lstReg90; }

  // Field writers of the fixed-width layout.
  // Text: left-aligned, blank-filled to the width, cut when longer.
  static QString X(const QString &texto, int largura);
  // Number: the value's digits right-aligned and zero-filled; a longer number keeps its rightmost
  // digits so the line keeps its width.
  static QString N(const QString &texto, int largura);
  static QString N(qint64 valor, int largura) { return N(QString::number(valor), largura); }
  // The CNPJ/CPF field: as N, but the letters of an alphanumeric CNPJ stay.
  static QString Documento(const QString &texto);
  // Amount with the given decimals, separators and sign removed, zero-filled like a number.
  static QString Valor(Currency valor, int decimais, int largura);
  static QString Data(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

private:
  void Reg10();
  void Reg11();
  void Reg50();
  void Reg54(qint64 idMovimentacao);
  void Reg60M();
  void Reg60A(qint64 idReducao, const QDate &dia, const QString &numFabricacao);
  void Reg60D(const QDate &dia);
  void Reg75();
  void CalQuantidade();
  void AddReg90(const QString &registro, qint64 quantidade);
  void Reg90();

  QSqlDatabase fConector;
  QDate FDataInicio, FDataFim;
  QList<TReg90> lstReg90;
};
