/*
 * Copies the results of company, postal-code, country and CPF lookups into the current row of the
 * people dataset. The Aplicar functions go through EditarPessoa before setting fields, and none of
 * them posts, so saving stays with the caller. They also fill display columns such as uf, cidade
 * and pais, which PrepararConsultaPessoas has to have excluded from updates before the row is
 * saved.
 */
#include "registers/PreenchimentoPessoa.h"

#include "core/Texto.h"
#include "platform/db/DataSet.h"

namespace {

void DefinirCampoPessoa(TDataSet &ds, const char *campo, const QVariant &valor)
{
  ds.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
}

} // namespace

void PrepararConsultaPessoas(TDataSet &pessoas)
{
  for (const char *campo : {"uf", "cidade", "descricao", "corLetra", "corRealce", "Contador", "pais", "NomeExibicao"})
    pessoas.SetFieldDefInUpdate(QString::fromLatin1(campo), false);
}

// A row already being edited or inserted keeps its state, so several lookups can fill the same
// pending row.
void EditarPessoa(TDataSet &pessoas)
{
  if (pessoas.State() != TDataSetState::dsEdit && pessoas.State() != TDataSetState::dsInsert)
    pessoas.Edit();
}

// Replaces what the listed fields held, also where the lookup brings an empty text.
void AplicarDadosCnpj(TDataSet &p, const TDadosCnpj &d)
{
  EditarPessoa(p);
  DefinirCampoPessoa(p, "razaoSocial", d.RazaoSocial);
  DefinirCampoPessoa(p, "nomeFantasia", d.NomeFantasia);
  DefinirCampoPessoa(p, "tel", SomenteNumeros(d.Telefone));
  DefinirCampoPessoa(p, "cep", SomenteNumeros(d.Cep));
  DefinirCampoPessoa(p, "codPais", d.CodPais);
  DefinirCampoPessoa(p, "pais", d.Pais);
  DefinirCampoPessoa(p, "uf", d.Uf);
  DefinirCampoPessoa(p, "codCidade", d.CodCidade);
  DefinirCampoPessoa(p, "cidade", d.Municipio);
  DefinirCampoPessoa(p, "bairro", d.Bairro);
  DefinirCampoPessoa(p, "logradouro", d.Logradouro);
  DefinirCampoPessoa(p, "numero", d.Numero);
  DefinirCampoPessoa(p, "complemento", d.Complemento);
  DefinirCampoPessoa(p, "email", d.Email);
}

bool AplicarEnderecosCep(TDataSet &p, const QList<TEnderecoCep> &enderecos)
{
  bool algum = false;
  for (const TEnderecoCep &e : enderecos) {
    if (e.IBGE_Municipio.isEmpty())
      continue;
    // Edit starts only once an address qualifies, so a reply without any city code leaves the
    // row's state untouched.
    EditarPessoa(p);
    DefinirCampoPessoa(p, "codPais", QStringLiteral("1058"));
    DefinirCampoPessoa(p, "pais", QStringLiteral("Brasil"));
    DefinirCampoPessoa(p, "codCidade", e.IBGE_Municipio);
    DefinirCampoPessoa(p, "cidade", e.Municipio);
    DefinirCampoPessoa(p, "uf", e.UF);
    DefinirCampoPessoa(p, "logradouro", e.Logradouro);
    DefinirCampoPessoa(p, "bairro", e.Bairro);
    algum = true;
  }
  return algum;
}

void AplicarPais(TDataSet &p, const QString &codPais, const QString &pais)
{
  EditarPessoa(p);
  DefinirCampoPessoa(p, "codPais", codPais);
  DefinirCampoPessoa(p, "pais", pais);
  // For 1058 (Brazil) the city fields keep their content; any other code puts the fixed foreign
  // city, state and name in their place.
  if (codPais != QLatin1String("1058")) {
    DefinirCampoPessoa(p, "codCidade", QStringLiteral("9999999"));
    DefinirCampoPessoa(p, "uf", QStringLiteral("EX"));
    DefinirCampoPessoa(p, "cidade", QStringLiteral("EXTERIOR"));
  }
}

void AplicarDadosCpf(TDataSet &p, const TDadosCPF &d)
{
  EditarPessoa(p);
  DefinirCampoPessoa(p, "razaoSocial", d.RazaoSocial);
  DefinirCampoPessoa(p, "nomeFantasia", d.RazaoSocial);
  // The text must be a real date in this exact form: "31/02/2000" does not parse, and the field is
  // then set to null instead of keeping an older date.
  const QDate nascimento = QDate::fromString(d.DataNasc.trimmed(), QStringLiteral("dd/MM/yyyy"));
  DefinirCampoPessoa(p, "dtNascimento", nascimento.isValid() ? QVariant(nascimento) : QVariant());
}
