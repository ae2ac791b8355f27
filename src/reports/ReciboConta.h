#pragma once
// The receipt of one account: its values read from the account, the person and the company, the
// 48-column text of the dot-matrix printer and the paper page (A4 portrait or A5 landscape).
#include "core/Currency.h"
#include "data/Empresa.h"
#include "platform/report/Relatorio.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

struct TDadosReciboConta
{
  qint64 IdConta = 0;
  Currency Valor;
  QString Data; // "dd/mm/yyyy"
  bool Receber = true;
  QString Historico;
  // "  Itens: " + the products of a movement account, for the paper receipt; else empty.
  QString Itens;
  QString IdPessoa, RazaoSocial, CpfCnpj, Cidade, UF, Bairro, Logradouro, Numero, CEP;
};

class TReciboConta
{
public:
  // The receipt query as designed; the account's condition is appended at each print.
  static QString SQLBase();

  // Nothing when no account has that id.
  static std::optional<TDadosReciboConta> Ler(const QSqlDatabase &db, const QString &idConta);

  // The text receipt, without its first line of printer commands.
  static QStringList LinhasMatricial(const TDadosReciboConta &d, const TEmpresa &empresa);

  // The paper receipt, its bands filled.
  static void MontarPapel(TRelatorio &rel, const TDadosReciboConta &d, const TEmpresa &empresa, TRelatorio::Papel papel);
};
