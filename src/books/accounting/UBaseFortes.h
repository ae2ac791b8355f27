#pragma once
// Base of the import files of the outside accounting program: every record type is a list of
// finished lines "CODE|field|field...", written field by field with GetStrFortes. An absent field
// is a lone "|", so a record type always has the same field count.
//
// Every record generator derives from TGeradorFortes: it makes its lines in Gerar, into its own
// list or straight into the file being written (TArquivoFortes), keeps its error lines in Erros
// across runs, and reports row progress through TProgressoFortes, which the screen connects to its
// progress bar.
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSaveFile>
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

// One file of the export written as its lines come (CR LF after each, code page 1252, no
// byte-order mark), so a month's documents never wait in memory. The file takes the place of the
// old one only in Concluir: a run that stops half-way, or an object destroyed before it, leaves
// the old file as it was, or none, and never a part of one.
class TArquivoFortes
{
public:
  // Raises EFileError when the file cannot be created.
  explicit TArquivoFortes(const QString &arquivo);
  TArquivoFortes(const TArquivoFortes &) = delete;
  TArquivoFortes &operator=(const TArquivoFortes &) = delete;

  // Raises EFileError when the disk refuses the bytes; after that every call raises again.
  void Escrever(const QString &linha);
  void Escrever(const QStringList &linhas);
  // Lines written so far.
  qsizetype Linhas() const { return fLinhas; }
  // The trailer "TRA|" + the line count including itself, then Fechar.
  void Concluir();
  // The file as written in place of the old one.
  void Fechar();
  bool Falhou() const { return !fErro.isEmpty(); }
  const QString &Nome() const { return fNome; }

private:
  void Descarregar();
  void Falhar();

  QString fNome;
  QSaveFile fArquivo;
  QByteArray fBuffer;
  qint64 fGravados = 0;
  qsizetype fLinhas = 0;
  QString fErro;
};

// One page of the documents of a run: their ids in file order, and the condition that picks
// exactly them in any select over movimentacao, by the columns of the file order from the first
// document's to the last one's, so that a page is read by ranges of keys, whatever its size.
class TPaginaFortes
{
public:
  const QList<qint64> &Ids() const { return fIds; }
  // "(...)" over the alias's columns; its values appended to valores.
  QString Condicao(const QString &alias, QVariantList &valores) const;
  // "alias.column, ..." of the file order, for the ORDER BY of the page's selects.
  QString Ordem(const QString &alias) const;
  // The place of a document in the page; -1 outside it.
  qsizetype Posicao(qint64 id) const { return fPosicao.value(id, -1); }

private:
  friend class TGeradorFortes;
  QStringList fColunas;
  QVariantList fPrimeira;
  QVariantList fUltima;
  qint64 fMenorId = 0;
  qint64 fMaiorId = 0;
  QList<qint64> fIds;
  QHash<qint64, qsizetype> fPosicao;
};

// The rows of a page's select ordered as the page's documents (its first column the document's
// id), handed out one document at a time while the select is read forward: only the document at
// hand waits in records.
class TLinhasFortes
{
public:
  TLinhasFortes(QSqlQuery consulta, const TPaginaFortes &pagina);
  // The document's rows in the select's order; the rows of documents before it are passed over.
  QList<QSqlRecord> De(qint64 id);

private:
  QSqlQuery fConsulta;
  const TPaginaFortes &fPagina;
  bool fTemLinha = false;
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
  // the lines built before it stay. A file that refuses its bytes ends the run instead (raises).
  void Gerar();
  // The last Gerar ended by an exception, so its lines stop short.
  bool Interrompido() const { return fInterrompido; }
  // Never emptied by the generator: a second run keeps the errors of the first.
  QStringList &Erros() { return fErros; }
  QStringList &GetStrErros() { return fErros; }
  const QString &Codigo() const { return fCodigo; }
  const QSqlDatabase &Conexao() const { return fConexao; }
  // The document generators take their period, establishment and direction here.
  virtual void DefinirParametros(const TParametrosFortes &) {}

  // Optional row progress (not owned).
  TProgressoFortes *ProgressItens = nullptr;
  // Where the lines go while set (not owned); the generator's own list stays empty then.
  TArquivoFortes *Saida = nullptr;
  // How many documents the document generators read at a time: what a run holds in memory is one
  // such page, whatever the length of the period.
  static inline int DocumentosPorLeitura = 5000;

protected:
  // The generator's own work; the lines are already empty.
  virtual void Executar() = 0;
  // A select on the run's connection with the values bound in order.
  QSqlQuery Consultar(const QString &sql, const QVariantList &valores = {}) const;
  void MaximoItens(int maximo);
  // One row done: progress advanced and pending events processed.
  void ItemConcluido();
  // A finished line (or lines) into the file being written, or into the generator's list.
  void Emitir(const QString &linha);
  void Emitir(const QStringList &linhas);

  // The documents of "FROM movimentacao <alias> <onde>" in the order of colunas (the id last), handed
  // to gerar in pages of DocumentosPorLeitura; the progress maximum is their count.
  void PorPaginas(const QString &alias, const QStringList &colunas, const QString &onde, const QVariantList &valores,
                  const std::function<void(const TPaginaFortes &pagina)> &gerar);

private:
  QString fCodigo;
  QSqlDatabase fConexao;
  QStringList fErros;
  bool fInterrompido = false;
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
