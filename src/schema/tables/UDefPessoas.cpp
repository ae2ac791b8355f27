// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefPessoas.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_Clientes_Cidades1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_Clientes_Cidades1"_s);
  fk->SetTabelaMestre(u"cidades"_s);
  fk->SetTabelaDetalhe(u"pessoas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codCidade"_s, u"codCidade"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraRegistrosIniciaisPessoas()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"CLIENTE VENDA BALCAO"_s);
  e->SetOrdemExecucao(oePorUltimo);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`pessoas`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao() << u"SET @vz_sql_mode = @@SESSION.sql_mode"_s;
  *e->AddSQLExecucao() << u"SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO')"_s;
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`pessoas` (`idPessoa`, `tpCliente`,"_s
      << u"  `tpFornecedor`, `tpTransportador`, `tpFuncionario`, `tpCredenciada`,"_s
      << u"  `tpBeneficiario`, `tpFinanceira`, `tpRevendedor`, `tpVendedor`,"_s
      << u"  `status`, `tipo`, `razaoSocial`, `nomeFantasia`)"_s
      << u"VALUES (0, 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N',"_s
      << u"  'A', 'F', 'CLIENTE VENDA BALCÃO', 'CLIENTE VENDA BALCÃO')"_s;
  *e->AddSQLExecucao() << u"SET SESSION sql_mode = @vz_sql_mode"_s;
  *e->AddSQLExecucao()
      << u"BEGIN NOT ATOMIC"_s
      << u"  IF NOT EXISTS (SELECT 1 FROM `:schema`.`pessoas` WHERE `idPessoa` = 0) THEN"_s
      << u"    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O cliente venda balcão não ficou com o código 0.';"_s
      << u"  END IF;"_s
      << u"END"_s;
  return e;
}

std::unique_ptr<TExtras> ExtraConverterComplementoPessoas()
{
  auto e = ExtraConverterColuna(u"pessoas"_s, u"complemento"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"15"_s);
  AddAlterarTabela(*e, u"pessoas"_s, {ModificarVarchar(u"complemento"_s, 100)});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterIdPlanoVenda()
{
  auto e = ExtraConverterColuna(u"pessoas"_s, u"idPlanoVenda"_s, u"COLUMN_TYPE"_s, u"int(10) unsigned"_s);
  AddAlterarTabela(*e, u"pessoas"_s, {u"MODIFY `idPlanoVenda` INT(10) DEFAULT NULL"_s});
  return e;
}

// The check of the steps below: the old column `coluna` is still in this schema's `pessoas`.
// Both steps run once the tables exist and before the table cleanup, which drops the old columns
// whenever the stored version of the table differs (as it does on every database that has them).
QStringList ColunaAntigaPessoas(const QString &coluna)
{
  return {u"SELECT COUNT(*) AS qtde FROM `information_schema`.`COLUMNS`"_s,
          u"WHERE TABLE_SCHEMA = ':schema' AND TABLE_NAME = 'pessoas' AND COLUMN_NAME = '"_s + coluna + u'\''};
}

// The old single group letter becomes the kind flags, then the column goes.
std::unique_ptr<TExtras> ExtraGrupoPessoas()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"GRUPO DAS PESSOAS"_s);
  e->SetOrdemExecucao(oeDepoisDasTabelas);
  e->SQLConsulta() << ColunaAntigaPessoas(u"grupo"_s);
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"1"_s);
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`pessoas` SET `tpCliente` = 'S' WHERE `grupo` = 'C'"_s;
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`pessoas` SET `tpFornecedor` = 'S' WHERE `grupo` = 'F'"_s;
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`pessoas` SET `tpTransportador` = 'S' WHERE `grupo` = 'T'"_s;
  *e->AddSQLExecucao() << u"ALTER TABLE `:schema`.`pessoas` DROP COLUMN `grupo`"_s;
  return e;
}

// The old birthday column fills the birth date where that is empty; the column stays for the cleanup.
std::unique_ptr<TExtras> ExtraAniversarioPessoas()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"DATA DE NASCIMENTO DAS PESSOAS"_s);
  e->SetOrdemExecucao(oeDepoisDasTabelas);
  e->SQLConsulta() << ColunaAntigaPessoas(u"dtAniversario"_s);
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"1"_s);
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`pessoas` SET `dtNascimento` = `dtAniversario`"_s
                       << u" WHERE `dtNascimento` IS NULL AND `dtAniversario` IS NOT NULL"_s;
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefPessoas()
{
  auto t = std::make_unique<TTabela>(9);
  t->SetNome(u"pessoas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idUsuario"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"tpCliente"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpFornecedor"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpTransportador"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpFuncionario"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpCredenciada"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpBeneficiario"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpFinanceira"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpRevendedor"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tpVendedor"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"codCidade"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: Ativo; I: Inativo; B: Baixada; D: Desvinculada"_s);
  t->AddCampo(u"codPais"_s, tpString, 4, 0, u"1058"_s, false, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"F: Fisica; J: Juridica"_s);
  t->AddCampo(u"idClassificacao"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"idContador"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"vRepasse"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"idRevendedor"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"mensalista"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"tipoMensalidade"_s, tpString, 1, 0, u"M"_s, false, Nulo, false, u"M: Mensal; A: Anual"_s);
  t->AddCampo(u"razaoSocial"_s, tpString, 45, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"nomeFantasia"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cpfCnpj"_s, tpString, 18, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"rgIe"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"im"_s, tpString, 15, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"suframa"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bairro"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"logradouro"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"complemento"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cep"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tel"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cel"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"email"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idGerente"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Indica quem é o gerente de vendas responsável pelo vendedor"_s);
  t->AddCampo(u"tpGerente"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"Indica que a pessoa é um gerente de vendas"_s);
  t->AddCampo(u"comissaoGerente"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"salarioFixo"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"comissaoVenda"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"comissaoServico"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"limiteCredito"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"placaVeiculo"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"ufVeiculo"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"rntc"_s, tpString, 20, 0, {}, false, Nulo, false, u"ANTT"_s);
  t->AddCampo(u"diaVencimento"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"idPlanoVenda"_s, tpInteger, 0, 0, {}, false, Nulo, false, u"Id do plano de vendas preferencial do cliente"_s);
  t->AddCampo(u"idTabelaPreco"_s, tpInteger, 0, 0, {}, false, Nulo, false, u"Id da tabela de preço do cliente"_s);
  t->AddCampo(u"PontosPorValorPago"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"pDesconto"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"bancoOnline"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S: Sim; N: Nao"_s);
  t->AddCampo(u"idGetway"_s, tpInteger, 0, 0, {}, false, Nulo, false, u"kestrivo"_s);
  t->AddCampo(u"dtNascimento"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"profissao"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nomeMae"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"estadoCivil"_s, tpString, 2, 0, u"So"_s, false, Nulo, false, u"So: Solteiro; C: Casado; Se: Separado; D: Divorciado; V: Viuvo"_s);
  t->AddCampo(u"adicional"_s, tpString, 1, 0, u"S"_s, false, Nulo, false, {});
  t->AddCampo(u"contratoNumero"_s, tpString, 15, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contratoData"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"contratoValor"_s, tpDecimal, 8, 2, {}, false, Nulo, false, {});
  t->AddCampo(u"idFaixaPreco"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Código da Faixa de Preço para Ajuste Automático"_s);
  t->AddCampo(u"dtAdmissao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtSaida"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idRota"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"ordem"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"pRT"_s, tpDecimal, 5, 2, {}, true, Nulo, false, {});
  t->AddCampo(u"coordenadas"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"usuarioRevendedor"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"senhaRevendedor"_s, tpString, 15, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtCadastro"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idGrupoEmpresa"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Grupo Empresarial"_s);
  t->AddChaveEstrangeira(fk_Clientes_Cidades1());
  t->AddExtras(ExtraRegistrosIniciaisPessoas());
  t->AddExtras(ExtraConverterComplementoPessoas());
  t->AddExtras(ExtraConverterIdPlanoVenda());
  t->AddExtras(ExtraGrupoPessoas());
  t->AddExtras(ExtraAniversarioPessoas());
  return t;
}
