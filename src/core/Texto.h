#pragma once
// Small text routines for the fixed-width printouts and files, accent-free exports and lists.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

int Comprimento(const QString &texto);

// Appends the parts between separators; a trailing separator gives a last empty part, an empty
// text adds nothing. Returns the list's count.
int SepararTexto(QChar separador, const QString &texto, QStringList &lista);
QString JuntarTexto(QChar separador, const QStringList &lista);
QList<QString> StringListToArray(const QStringList &lista);

// The fill repeated (comprimento - length of texto) times before / after the text.
QString PreencherEsquerda(const QString &texto, const QString &preenchimento, int comprimento);
QString PreencherDireita(const QString &texto, const QString &preenchimento, int comprimento);
// (largura - length) / 2 fills on the left, and as many on the right with ambosLados.
QString CentralizarTexto(const QString &texto, const QString &preenchimento, int largura, bool ambosLados);

QString Esquerda(const QString &texto, int n);
QString Direita(const QString &texto, int n);
int ContarCaractere(const QString &texto, QChar caractere);

// Without the digits 0-9; with tambemEspeciais also without the special characters (spaces kept).
QString RemoverNumeros(const QString &texto, bool tambemEspeciais = false);
// Only the digits and the characters of the extra texts remain.
QString SomenteNumeros(const QString &texto, const QStringList &extras = {});
// A CNPJ or CPF without its separators: the digits and, for an alphanumeric CNPJ, its letters in
// capitals.
QString SomenteCnpjCpf(const QString &texto);
// The trimmed text without "¹²³£¢¬§ªº.,-/\(){}[]"; with removerEspacos also without spaces.
QString RemoverCaracteresEspeciais(const QString &texto, bool removerEspacos = false);
QString RemoverAcentos(const QString &texto);

// The identifier between backticks, for MySQL.
QString EntreCrases(const QString &identificador);
// The last n folders of a path joined with "\"; n = 0 gives all of them.
QString UltimasPastas(const QString &caminho, int n);
QString CodificarURL(const QString &texto);

// tipo 0: digits and letters; 1: letters; 2: digits.
QString GerarTextoAleatorio(int comprimento, int tipo);

// The text between apostrophes with each apostrophe doubled.
QString QuotedStr(const QString &texto);
