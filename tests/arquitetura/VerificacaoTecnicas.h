#pragma once
// Reads the sources under a folder and finds the techniques the house does one way only: values
// pasted into SQL text, literal escapes outside the renderers, DECIMAL values read through a double,
// commits or rollbacks on the connection outside the transaction guard (also through the commit
// routine Confirmar or the undo Desfazer), statements that read the server's clock, which the test
// clock cannot fix, integers and lists pasted into SQL text instead of bound, amounts rounded
// through a double instead of by Currency's exact rounding, and guards committed on the line after
// they open, with the writes they stand for left before them, outside the unit; amounts rounded or
// formatted by a rule of their own (a double's rounding, the C library's), and the clock read from
// Qt instead of the house clock that tests can fix.
#include <QList>
#include <QString>

namespace tecnicas {

enum class TRegra {
  SqlColado,
  LiteralFora,
  Double,
  TransacaoDireta,
  RelogioServidor,
  InteiroColado,
  ListaColada,
  ArredondamentoDouble,
  GuardaVazia,
  ArredondamentoProprio,
  RelogioQt,
};

struct TAchado
{
  QString Arquivo; // relative to the folder read, with "/"
  int Linha = 0;
  TRegra Regra = TRegra::SqlColado;
  QString Texto;
};

// An accepted finding: the file (relative path; ending in "/": the files of a folder), the rule, a piece of the line's text, and why.
struct TExcecao
{
  QString Arquivo;
  TRegra Regra;
  QString Trecho;
  QString Motivo;
};

QString NomeRegra(TRegra regra);

// Every finding of the .cpp and .h files under raiz, in file and line order.
QList<TAchado> Verificar(const QString &raiz);

// The findings that no exception covers.
QList<TAchado> SemExcecao(const QList<TAchado> &achados, const QList<TExcecao> &excecoes);

} // namespace tecnicas
