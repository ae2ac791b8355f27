#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

// Table `empresa`: The company record.
std::unique_ptr<TTabela> DefEmpresa();

// The company that the run script writes when nobody could type it (no terminal); the installer
// replaces it in section [Empresa] of the installation file.
inline const QString kRazaoSocialProvisoria = QStringLiteral("EMPRESA A INFORMAR");
inline const QString kCnpjProvisorio = QStringLiteral("11222333000181");
// The keys of section [Empresa] ("RazaoSocial", "NomeFantasia", "CNPJ") whose value the company
// still holds as the placeholder; empty for a company the shop has given.
QStringList ChavesEmpresaProvisoria(const QString &razaoSocial, const QString &nomeFantasia, const QString &cnpj);
// What the program says after the log-in while some of those keys are left: the keys and the file.
QString AvisoEmpresaProvisoria(const QStringList &chaves);

struct TEmpresaInstalacao
{
  bool alterada = false; // the row took something of the file
  QString recusa;        // a value of the file refused, and why; empty when none was
};
// Each value of the company row that still holds its placeholder takes the installation file's
// (run at every start, in the caller's transaction); a CNPJ of the file that is not valid is refused.
TEmpresaInstalacao AssumirEmpresaInstalacao(QSqlDatabase &conexao);
