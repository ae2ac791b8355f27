#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// Table `empresa`: The company record.
std::unique_ptr<TTabela> DefEmpresa();

// The company that the run script writes when nobody could type it (no terminal); the installer
// replaces it in section [Empresa] of the installation file.
inline const QString kRazaoSocialProvisoria = QStringLiteral("EMPRESA A INFORMAR");
inline const QString kCnpjProvisorio = QStringLiteral("11222333000181");
bool EmpresaProvisoria(const QString &razaoSocial, const QString &cnpj);

// While the company row still holds those placeholders, takes the company of the installation
// file (run at every start, in the caller's transaction); true when the row changed.
bool AssumirEmpresaInstalacao(QSqlDatabase &conexao);
