#pragma once
// What the lookups of the people form write into the person's row of the shared people dataset.
#include "registers/ConsultaCep.h"
#include "registers/ConsultaCnpj.h"

class TDataSet;

// The joined display columns of the people dataset are shown and set, never written to `pessoas`.
void PrepararConsultaPessoas(TDataSet &pessoas);

// Puts the row into edit when it is neither editing nor inserting.
void EditarPessoa(TDataSet &pessoas);
// The company data of a CNPJ lookup.
void AplicarDadosCnpj(TDataSet &pessoas, const TDadosCnpj &dados);
// The addresses of a postal-code reply: each one with an IBGE city code, in order, so the last wins.
// False when none had a code.
bool AplicarEnderecosCep(TDataSet &pessoas, const QList<TEnderecoCep> &enderecos);
// The country chosen; a country other than Brazil makes the person foreign.
void AplicarPais(TDataSet &pessoas, const QString &codPais, const QString &pais);
// The person data of a CPF lookup.
void AplicarDadosCpf(TDataSet &pessoas, const TDadosCPF &dados);
