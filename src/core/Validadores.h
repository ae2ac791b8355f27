#pragma once
// Validators of Brazilian documents, postal codes, e-mail addresses and barcodes. Each returns true
// for a valid value and false for an invalid one; none raises. The separators ". / -" (and blanks
// around the text) are ignored in document numbers.
// The state registrations' check (IEValida) has its own header; it comes with the others.
#include "core/InscricaoEstadual.h"

#include <QString>

// CNPJ of 14 characters: the twelve first digits or capital letters (the alphanumeric CNPJ), the
// two check digits computed on each character's code minus 48. Empty is invalid.
bool CNPJValido(const QString &texto);
// CPF of 11 digits; numbers of one repeated digit are invalid. Empty is invalid.
bool CPFValido(const QString &texto);
bool EmailValido(const QString &texto, bool aceitarVazio);
// CEP: eight digits (with or without the hyphen), from 01000-000 on. Empty is invalid.
bool CEPValido(const QString &texto);
// SUFRAMA registration of 8 or 9 digits with its check digit. Empty is valid.
bool SuframaValido(const QString &texto);
// GTIN-8, 12, 13 or 14 with its check digit; a 13-character text that begins with "9" is invalid.
bool GTINValido(const QString &texto, bool aceitarVazio);
