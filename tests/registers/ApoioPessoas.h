/*
 * Prepares the people tables and drives the people screens for the register tests. SemearPessoas
 * resets the rows through a second connection and commits them, which has to happen before a
 * screen reads them. A test then opens the list, reaches the record form through the window
 * manager and sets its dataset from a map such as the one EmpresaValida returns.
 */
#pragma once
// What the people register tests share: the fixture rows (cities, countries, people), opening the
// list and the record form, and a row of the shared people dataset filled field by field.
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/UfchPessoas.h"
#include "registers/screens/UlstPessoas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QTest>
#include <QVariantMap>

namespace apoiopessoas {

// A valid company of São Paulo.
inline QVariantMap EmpresaValida()
{
  // Shares its cpfCnpj with person 3 of SemearPessoas, so beside those rows it is a repeated
  // document number; change the value in the map when a test needs a new one.
  return {{QStringLiteral("tpCliente"), QStringLiteral("S")},
          {QStringLiteral("tipo"), QStringLiteral("J")},
          {QStringLiteral("cpfCnpj"), QStringLiteral("11222333000181")},
          {QStringLiteral("razaoSocial"), QStringLiteral("NOVA EMPRESA")},
          {QStringLiteral("cep"), QStringLiteral("01001000")},
          {QStringLiteral("codCidade"), QStringLiteral("3550308")},
          {QStringLiteral("uf"), QStringLiteral("SP")},
          {QStringLiteral("cidade"), QStringLiteral("SAO PAULO")},
          {QStringLiteral("bairro"), QStringLiteral("SE")},
          {QStringLiteral("logradouro"), QStringLiteral("PRACA DA SE")},
          {QStringLiteral("numero"), QStringLiteral("10")}};
}

// The fixture rows, written and committed by the second station.
inline void SemearPessoas(QSqlDatabase &outra)
{
  Executar(outra, QStringLiteral("DELETE FROM fornecedor_produtos"));
  Executar(outra, QStringLiteral("DELETE FROM diferenca"));
  // Rows numbered zero or below are kept.
  Executar(outra, QStringLiteral("DELETE FROM pessoas WHERE idPessoa > 0"));
  Executar(outra, QStringLiteral("DELETE FROM config_form"));
  Executar(outra, QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'INFOGERAL'"));
  // REPLACE lets the seeding run again over rows already there. VILA NOVA exists in both MG and
  // SP, so a city name alone does not identify a city.
  Executar(outra, QStringLiteral("REPLACE INTO cidades (codCidade, uf, cidade) VALUES ('3550308', 'SP', 'SAO PAULO'), "
                                 "('3547809', 'SP', 'SANTA BÁRBARA D''OESTE'), ('3100001', 'MG', 'VILA NOVA'), "
                                 "('3500001', 'SP', 'VILA NOVA')"));
  Executar(outra, QStringLiteral("REPLACE INTO paises (codPais, pais) VALUES ('1058', 'Brasil'), ('0639', 'Argentina')"));
  Executar(outra, QStringLiteral("REPLACE INTO classificacao (idClassificacao, descricao, corLetra, corRealce) "
                                 "VALUES (1, 'OURO', 255, 65535)"));
  // Person 1 is a company with a classification and person 3 as its idContador, person 2 an
  // individual with neither, and person 3 a supplier whose name holds double quotes.
  Executar(outra, QStringLiteral(
      "INSERT INTO pessoas (idPessoa, tpCliente, tpFornecedor, tpCredenciada, tipo, cpfCnpj, razaoSocial, codCidade, cep, "
      "bairro, logradouro, numero, status, idClassificacao, idContador) VALUES "
      "(1, 'S', 'N', 'N', 'J', '11444777000161', 'CLIENTE EMPRESA', '3550308', '01001000', 'SE', 'RUA A', '1', 'A', 1, 3), "
      "(2, 'S', 'N', 'N', 'F', '52998224725', 'CLIENTE PESSOA', '3550308', '01001000', 'SE', 'RUA B', '2', 'A', 0, NULL), "
      "(3, 'N', 'S', 'S', 'J', '11222333000181', 'FORNECEDOR \"ASPAS\"', '3550308', '01001000', 'SE', 'RUA C', '3', 'A', 0, NULL)"));
  // Until this commit the screens' own connection cannot see the rows.
  outra.commit();
}

inline TlstPessoas *AbrirListaPessoas(ApoioTelas &telas)
{
  auto *l = qobject_cast<TlstPessoas *>(telas.Mdi().CriaForm<TlstPessoas>());
  ApoioTelas::Processar();
  return l;
}

inline TfchPessoas *FichaPessoas(ApoioTelas &telas)
{
  // Null when the form is not open or is of another class, so check it before use.
  return qobject_cast<TfchPessoas *>(telas.Mdi().FindForm(QStringLiteral("TfchPessoas")));
}

inline void PreencherPessoa(TDataSet &ds, const QVariantMap &valores)
{
  // A QVariantMap is walked in key order, so bairro is set before cep and cidade, whatever order
  // the caller wrote.
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    ds.FieldByName(it.key()).SetValue(it.value());
  ApoioTelas::Processar();
}

// Gives an empty string when no widget has the focus, so a test can compare it directly.
inline QString Foco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

} // namespace apoiopessoas
