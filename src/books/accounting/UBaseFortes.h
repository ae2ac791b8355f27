#pragma once
// Base of the import files of the outside accounting program: every record type is a list of
// finished lines "CODE|field|field...", written field by field with GetStrFortes. An absent field
// is a lone "|", so a record type always has the same field count.
//
// Every record generator derives from TGeradorFortes: it fills its own lines in Gerar, keeps its
// error lines in Erros across runs, and reports row progress through TProgressoFortes, which the
// screen connects to its progress bar.
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace fortes {

// Unrelated to the block base of the fiscal book file that bears the same name.
class TBaseEFD : public QStringList
{
public:
  TBaseEFD() = default;
  virtual ~TBaseEFD() = default;
  TBaseEFD(const TBaseEFD &) = delete;
  TBaseEFD &operator=(const TBaseEFD &) = delete;

  // Every form gives "|" + the value, or "|" alone when presente is false.
  // Text: blanks and control characters trimmed, the twenty special characters deleted (spaces
  // kept), "|" made a space; nothing else.
  static QString GetStrFortes(const QString &valor, bool presente);
  // A narrow literal would reach the flag form through the pointer's conversion to bool.
  static QString GetStrFortes(const char *valor, bool presente) = delete;
  // Fixed decimals with "." whatever the locale; the amount over 10,000 as an 80-bit extended
  // value, so 1.005 gives "1.00"; an exact half rounds away from zero.
  static QString GetStrFortes(Currency valor, int decimais, bool presente);
  static QString GetStrFortes(qint64 valor, bool presente);
  static QString GetStrFortes(int valor, bool presente) { return GetStrFortes(qint64(valor), presente); }
  // Date by pattern of tokens yyyy, yy, mm (minutes right after hh), dd, hh, nn, ss; an invalid
  // value formats as the zero date, 30 December 1899.
  static QString GetStrFortes(const QString &formato, const QDateTime &valor, bool presente);
  static QString GetStrFortes(const QString &formato, const QDate &valor, bool presente);
  // "S" or "N".
  static QString GetStrFortes(bool valor, bool presente);
  // Left-padded with "0" to largura; a longer number is kept whole.
  static QString GetStrFortes(qint64 valor, int largura, bool presente);

  // An e-mail address as it stands (trimmed): its dots, hyphens and "@" belong to it; a pipe, which
  // no address holds, would split the line and goes as a blank.
  static QString GetEmailFortes(const QString &email, bool presente);

  // The text form's value without its pipe.
  static QString TextoFortes(const QString &valor);
  // The date pattern applied (see above).
  static QString FormatarData(const QString &formato, const QDateTime &valor);
};

// The data object of one record line and its dependent lines: fields, its own checks, its lines.
class TBaseFortesDto : public TBaseEFD
{
public:
  TBaseFortesDto() = default;
  // Derived classes call their own Clear from their constructors.
  virtual QStringList GetRegistros() const = 0;
  virtual QStringList &GetErros() { return fErros; }
  virtual void Clear() = 0;
  // Empties the error list; derived classes then append one line per problem.
  virtual void Validar() { fErros.clear(); }

protected:
  QStringList fErros;
};

// Row progress of a generator. The screen sets AoMudar; Bombear lets the user interface process
// its pending events, at most about twenty times a second, so a long run stays responsive without
// spending its time repainting.
class TProgressoFortes
{
public:
  std::function<void(int posicao, int maximo)> AoMudar;

  void SetMaximo(int maximo);
  void SetPosicao(int posicao);
  void Avancar() { SetPosicao(fPosicao + 1); }
  int Posicao() const { return fPosicao; }
  int Maximo() const { return fMaximo; }
  void Bombear();

private:
  int fPosicao = 0;
  int fMaximo = 0;
  QElapsedTimer fUltimo;
};

// What the driver hands a document generator before its run; each takes the values it uses.
struct TParametrosFortes
{
  // "E" or "S".
  QString ModoMovimentacao;
  QDate DtInicio;
  QDate DtFim;
  QString Estabelecimento;
  // The products of this run's product record, "3, 7, 12".
  QString IDs;
  // The company is not in regime code 3.
  bool EhSimples = false;
  QString UFEmpresa;
};

// The interface every record generator offers the drivers.
class TGeradorFortes : public TBaseEFD
{
public:
  TGeradorFortes(const QString &codigo, const QSqlDatabase &conexao) : fCodigo(codigo), fConexao(conexao) {}

  // Empties the lines and builds them; an exception becomes one error line "<CODE>: <message>",
  // the lines built before it stay.
  void Gerar();
  // Never emptied by the generator: a second run keeps the errors of the first.
  QStringList &Erros() { return fErros; }
  QStringList &GetStrErros() { return fErros; }
  const QString &Codigo() const { return fCodigo; }
  const QSqlDatabase &Conexao() const { return fConexao; }
  // The document generators take their period, establishment and direction here.
  virtual void DefinirParametros(const TParametrosFortes &) {}

  // Optional row progress (not owned).
  TProgressoFortes *ProgressItens = nullptr;

protected:
  // The generator's own work; the lines are already empty.
  virtual void Executar() = 0;
  // A select on the run's connection with the values bound in order.
  QSqlQuery Consultar(const QString &sql, const QVariantList &valores = {}) const;
  void MaximoItens(int maximo);
  // One row done: progress advanced and pending events processed.
  void ItemConcluido();

private:
  QString fCodigo;
  QSqlDatabase fConexao;
  QStringList fErros;
};

// A column of a row: NULL reads as empty text, zero or an invalid date; a missing column raises.
QString Texto(const QSqlRecord &r, const char *coluna);
Currency Moeda(const QSqlRecord &r, const char *coluna);
qint64 Inteiro(const QSqlRecord &r, const char *coluna);
QDateTime DataHora(const QSqlRecord &r, const char *coluna);
inline QString Texto(const QSqlQuery &q, const char *coluna) { return Texto(q.record(), coluna); }
inline Currency Moeda(const QSqlQuery &q, const char *coluna) { return Moeda(q.record(), coluna); }
// The integer value of a text, or padrao when it is not a whole number.
qint64 InteiroDe(const QString &texto, qint64 padrao = 0);

// Lines ended by CR LF (the last one too), in code page 1252, without a byte-order mark; the file
// is replaced whole or left as it was.
void GravarArquivoFortes(const QString &arquivo, const QStringList &linhas);
// The trailer "TRA|" + the line count including itself.
QString LinhaTRA(const QStringList &linhas);

} // namespace fortes
