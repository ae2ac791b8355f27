#pragma once
// The system's string scrambler: a reversible substitution that keeps stored connection values and
// release passwords unreadable at a glance. The alphabets are installation settings, read from the
// installation file (Instalacao.h); without it the built-in ones apply.
#include <QDate>
#include <QString>

// Entry 0 is the key alphabet; entries 1 to 11 the cipher alphabets of modes 1 to 11.
constexpr int QtdeAlfabetosCifra = 12;

// Key derived from a text: sum of the key-alphabet positions (from 1) of every character but the
// last, divided by 10. Texts shorter than two characters give 0.
int CalcularChaveCifra(const QString &texto);

// Raise Exception "Password Contem o caractere inválido (c)" for a character outside the mode's
// alphabet, and EParamError for a mode outside 1..11.
QString Criptografar(const QString &texto, int chave, int modo);
QString Descriptografar(const QString &texto, int chave, int modo);

// Sum of the UTF-16 codes of every character of texto but the last.
int SomaCodigosCaracteres(const QString &texto);

// The scrambler key of this program's stored values. Until the start-up check sets it, it is
// CalcularChaveCifra of the running program's product code.
int ChaveCifra();
void SetChaveCifra(int chave);

// The installation file's section [Cifra]: keys Chave and Modo1..Modo11, each an alphabet as
// hexadecimal Latin-1 codes (two digits per character; printable, distinct, of its fixed length).
// A missing key keeps the built-in alphabet; an invalid one makes every use of the scrambler fail
// with EFileError, so nothing is ever stored under a half-configured set.
QString AlfabetoCifra(int indice);
// Forgets the alphabets read, so the next use reads the file again (tests, settings changes).
void RecarregarAlfabetosCifra();
