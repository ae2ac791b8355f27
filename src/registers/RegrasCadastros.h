#pragma once
// The rules of the register screens that need no window: colour values as the tables keep them,
// where a placeholder goes in a text, the receiving keys of payment types, the fiscal payment codes,
// the instalment schedule of a sales plan and the checks that read other rows.
#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Colours are stored as red + green × 256 + blue × 65536. An empty or non-numeric value reads as the
// default given (0 black for the text, 16777215 white for the highlight).
constexpr qint64 CorWindowsPreto = 0;
constexpr qint64 CorWindowsBranco = 16777215;
qint64 LerCorWindows(const QVariant &valor, qint64 padrao);
QColor CorWindowsParaQt(qint64 cor);
qint64 CorQtParaWindows(const QColor &cor);

// The offset in texto of the point (line, column), both from 0; -1 when the point lies beyond the
// text (a line that no longer exists, or a column past the end of its line).
int PosicaoLinhaColuna(const QString &texto, int linha, int coluna);

// The fiscal payment codes of a payment type, as pick-list items "[01] Dinheiro" ... "[99] Outros".
QStringList ItensTPag();
// The stored code as the pick list reads it: two digits ("3" → "03"); a code not in the list reads
// as "01".
QString CodigoTPag(const QVariant &tPag);
// A receiving key as it is stored for its kind ("C" CPF/CNPJ, "T" telephone; others as typed).
QString NormalizarChavePix(const QString &tipoChave, const QString &chave);
// Whether another payment type already has the code (idTipoPg of 1 or more is the edited row itself).
bool CodigoTipoPgEmUso(const QSqlDatabase &conexao, const QString &codigo, qint64 idTipoPg);

// The instalment schedule of a sales plan: the text loses a trailing and then a leading "\"; the
// count is the number of "\" plus one, else 1 for a positive whole number, else 0.
int QtdeParcelasIntervalo(QString &intervalo);
// n intervals of 30 days separated by "\"; empty for 0 or less.
QString IntervaloPadrao(int parcelas);

// The people of a route; a route in use is not deleted.
int ClientesDaRota(const QSqlDatabase &conexao, const QVariant &idRota);

// Species whose authorisation number is typed; every other species is its own authorisation.
bool EspecieComAidfDigitado(const QString &especie);
QStringList EspeciesAidf();

