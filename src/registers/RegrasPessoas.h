#pragma once
// The rules of the people register that are not screen code: the save checks of a person, the
// uniqueness of the tax number, the credit balance texts, and the filter and search statements of
// the people list.
#include "core/Currency.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class TDataSet;

// Settings of group "InfoGeral" the save checks read.
struct TConfigPessoas
{
  bool NaoExigirCpfCnpj = false;
  bool BloquearCpfCnpjRepetido = false;
  bool ObrigadoSPEDA = true;
};
TConfigPessoas LerConfigPessoas(const QSqlDatabase &conexao);

// A refused save: the message, its icon (MB_ICONERROR or MB_ICONINFORMATION) and the component
// name of the control that gets the focus ("" keeps it).
struct TFalhaPessoa
{
  int Passo = 0;
  QString Mensagem;
  int Icone = 0;
  QString Foco;
};

// City code of a foreign person.
inline constexpr const char *kCodCidadeExterior = "9999999";

// The save checks over the current row of the people dataset, in their order; nothing when the
// row may be saved. The uniqueness query runs whenever its step is reached, and refuses only with
// "BloquearCpfCnpjRepetido".
std::optional<TFalhaPessoa> ValidarPessoa(const TDataSet &pessoa, const TConfigPessoas &config,
                                          const QSqlDatabase &conexao);

// Another person holds this CPF/CNPJ; a row still without key is compared with every row. Values
// are bound, never pasted into the statement.
bool CpfCnpjCadastrado(const QSqlDatabase &conexao, const QString &cpfCnpj, const QString &idPessoa);

// Credits ("C"), debits ("D") and their difference over the person's rows of `diferenca`.
struct TSaldoPessoa
{
  Currency Creditos;
  Currency Debitos;
  Currency Saldo;
};
TSaldoPessoa SaldoPessoa(const QSqlDatabase &conexao, const QString &idPessoa);
// "R$ " and the amount with two decimals and no thousands separator.
QString TextoSaldo(Currency valor);

// The people list's filter condition for the kind (0 "Todos" .. 6 "Financeira") and the person
// type (0 all, 1 "F", 2 "J").
QString CondicaoFiltroPessoas(int grupo, int tipo);
// The search statement of the people list: the eighteen columns, the filter condition and each
// column compared with the lookup list's mark.
QStringList SqlBuscaPessoas(const QString &condicao);
