// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefContas.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_Contas1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Contas1"_s);
  i->SetTabela(u"contas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idOrigem"_s);
  i->AddCampo(u"tpOrigem"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Contas2()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Contas2"_s);
  i->SetTabela(u"contas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idOrigem"_s);
  i->AddCampo(u"tpOrigem"_s);
  i->AddCampo(u"status"_s);
  i->AddCampo(u"tipo"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Contas3()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Contas3"_s);
  i->SetTabela(u"contas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idOrigem"_s);
  i->AddCampo(u"tpOrigem"_s);
  i->AddCampo(u"status"_s);
  i->AddCampo(u"tipo"_s);
  i->AddCampo(u"idCaixa"_s);
  // The whole column in four-byte characters would pass the key size limit of the server.
  i->AddCampo(u"historico"_s, 600);
  return i;
}

std::unique_ptr<TChaveEstrangeira> FK_contas_tipoPg()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_contas_tipoPg"_s);
  fk->SetTabelaMestre(u"tipo_pg"_s);
  fk->SetTabelaDetalhe(u"contas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codTipoPg"_s, u"codTipoPg"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_contas_contasCaixa()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_contas_contasCaixa"_s);
  fk->SetTabelaMestre(u"contas_caixa"_s);
  fk->SetTabelaDetalhe(u"contas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codContasCaixa"_s, u"codContasCaixa"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraConverterIdConta()
{
  auto e = ExtraConverterColuna(u"contas"_s, u"idConta"_s, u"EXTRA"_s, u""_s);
  AddAlterarTabela(*e, u"contas"_s, {u"MODIFY `idConta` BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterValMulta()
{
  auto e = ExtraConverterColuna(u"contas"_s, u"valMulta"_s, u"NUMERIC_PRECISION"_s, u"5"_s);
  AddAlterarTabela(*e, u"contas"_s,
                   {u"MODIFY `valMulta` DECIMAL(8,2) UNSIGNED DEFAULT '0.00' COMMENT 'Percentual de multa'"_s,
                    u"MODIFY `valJuros` DECIMAL(8,2) UNSIGNED DEFAULT '0.00' "
                    u"COMMENT 'Percentual de juros por dia de atraso'"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterHistorico()
{
  // The widened column no longer fits whole into `IDX_Contas3` (the server refuses a key over
  // 3072 bytes): the index is dropped and made again in the same statement on a prefix of it.
  auto e = ExtraConverterColuna(u"contas"_s, u"historico"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"100"_s);
  AddAlterarTabela(*e, u"contas"_s, {u"DROP INDEX `IDX_Contas3`"_s});
  AddAlterarTabela(*e, u"contas"_s,
                   {ModificarVarchar(u"historico"_s, 1000),
                    u"ADD INDEX `IDX_Contas3` "
                    u"(`idOrigem`, `tpOrigem`, `status`, `tipo`, `idCaixa`, `historico`(600))"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterDtLancamento()
{
  auto e = ExtraConverterColuna(u"contas"_s, u"dtLancamento"_s, u"COLUMN_TYPE"_s, u"date"_s);
  AddAlterarTabela(*e, u"contas"_s,
                   {u"MODIFY `dtLancamento` DATETIME DEFAULT NULL"_s,
                    u"MODIFY `dtBaixa` DATETIME DEFAULT NULL"_s,
                    u"MODIFY `dtExtorno` DATETIME DEFAULT NULL"_s});
  return e;
}

// A step after the foreign keys that runs while some account meets `condicao`.
std::unique_ptr<TExtras> ExtraSeHaContas(const QString &nome, const QString &condicao)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(nome);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << u"SELECT IF(COUNT(*) > 0, 1, 0) AS Qtde FROM `:schema`.`contas`"_s << u"WHERE "_s + condicao;
  e->SetCampoRetConsulta(u"Qtde"_s);
  e->SetIgualdade(u"1"_s);
  return e;
}

// Accounts written before the last-change date existed get one from the date of their state: paid
// ones the payment, open ones the reversal or else the entry, cancelled ones the cancellation or else
// the entry; a date at or before 1970-01-01, or none, gives 1970-01-01, or the first instant of it
// the column can hold where the server's zone is at or east of UTC (a timestamp starts one second
// after midnight UTC; 1970-01-01 itself would be stored as 0 there). Other states keep 0.
std::unique_ptr<TExtras> ExtraUltimaAlteracaoContas()
{
  auto e = ExtraSeHaContas(u"DATA DA ULTIMA ALTERACAO DAS CONTAS"_s, u"`dtUltimaAlteracao` = 0"_s);
  const QString piso = u"GREATEST(TIMESTAMP'1970-01-01 00:00:00', FROM_UNIXTIME(1))"_s;
  const std::pair<QString, QString> casos[] = {
    {u"`dtBaixa`"_s, u"`status` = 'P'"_s},
    {u"`dtLancamento`"_s, u"`status` = 'A' AND `dtExtorno` IS NULL"_s},
    {u"`dtExtorno`"_s, u"`status` = 'A' AND `dtExtorno` IS NOT NULL"_s},
    {u"`dtCancelamento`"_s, u"`status` = 'C' AND `dtCancelamento` IS NOT NULL"_s},
    {u"`dtLancamento`"_s, u"`status` = 'C' AND `dtCancelamento` IS NULL"_s},
  };
  for (const auto &[data, condicao] : casos)
    *e->AddSQLExecucao() << u"UPDATE `:schema`.`contas`"_s
                         << u"   SET `dtUltimaAlteracao` = IF("_s + data + u" > "_s + piso + u", "_s + data + u", "_s +
                                piso + u')'
                         << u" WHERE `dtUltimaAlteracao` = 0 AND "_s + condicao;
  return e;
}

// Accounts without a forecast date get their due date. The last-change date is kept: filling the
// forecast is no change of the account, and it would overwrite the date the step above just gave.
std::unique_ptr<TExtras> ExtraPrevisaoContas()
{
  auto e = ExtraSeHaContas(u"DATA DE PREVISAO DAS CONTAS"_s, u"`dtPrevisao` IS NULL OR `dtPrevisao` = 0"_s);
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`contas`"_s
                       << u"   SET `dtPrevisao` = `dtVencimento`, `dtUltimaAlteracao` = `dtUltimaAlteracao`"_s
                       << u" WHERE `dtPrevisao` IS NULL OR `dtPrevisao` = 0"_s;
  return e;
}

// The cash register reads a box's rows of a period (cash report, balance, count).
std::unique_ptr<TIndice> IDX_ContasCaixaData()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ContasCaixaData"_s);
  i->SetTabela(u"contas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idCaixa"_s);
  i->AddCampo(u"dtLancamento"_s);
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefContas()
{
  auto t = std::make_unique<TTabela>(17);
  t->SetNome(u"contas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idConta"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"tpOrigem"_s, tpString, 10, 0, u"-"_s, false, NaoNulo, false, u"DNF: Doc Nao Fiscal; MOV: movimentacao; -: não informado"_s);
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"C: credito; D: debito"_s);
  t->AddCampo(u"status"_s, tpString, 1, 0, {}, false, Nulo, false, u"A: Aberta; P: Paga; C: Cancelada"_s);
  t->AddCampo(u"idOrigem"_s, tpBigInt, 0, 0, {}, true, Nulo, false, u"registra a id do codumento de origem"_s);
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Id da pessoa associada a conta"_s);
  t->AddCampo(u"parcela"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"qtdeParcelas"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"historico"_s, tpString, 1000, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"codContasCaixa"_s, tpString, 12, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"caixaLancamento"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Id do operador responsavel pelo lançamento"_s);
  t->AddCampo(u"idCaixa"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, u"financeiro"_s);
  t->AddCampo(u"dtLancamento"_s, tpDateTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtVencimento"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtPrevisao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"valor"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valDesconto"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valMulta"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, u"Percentual de multa"_s);
  t->AddCampo(u"valJuros"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, u"Percentual de juros por dia de atraso"_s);
  t->AddCampo(u"valTaxa"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, u"é o valor descontado da empresa pela operadora ao financiar a venda"_s);
  t->AddCampo(u"caixaBaixa"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Id do operador responsavel pela baixa"_s);
  t->AddCampo(u"dtBaixa"_s, tpDateTime, 0, 0, {}, false, Nulo, false, u"Data em que a conta foi paga"_s);
  t->AddCampo(u"codTipoPg"_s, tpString, 2, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"codTipoPgLanc"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"valBaixa"_s, tpDecimal, 8, 2, u"0"_s, false, Nulo, false, u"Valor recebido"_s);
  t->AddCampo(u"motivoExtorno"_s, tpString, 50, 0, {}, false, Nulo, false, u"Motivo pelo qual a conta foi estornada"_s);
  t->AddCampo(u"caixaExtorno"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Id do operador responsavel pelo extorno"_s);
  t->AddCampo(u"dtExtorno"_s, tpDateTime, 0, 0, {}, false, Nulo, false, u"Data em que a conta foi paga"_s);
  t->AddCampo(u"recusado"_s, tpString, 1, 0, {}, false, Nulo, false, u"kestrivo"_s);
  t->AddCampo(u"motivoCancelamento"_s, tpString, 50, 0, {}, false, Nulo, false, u"Motivo pelo qual a conta foi cancelada"_s);
  t->AddCampo(u"dtCancelamento"_s, tpDateTime, 0, 0, {}, false, Nulo, false, u"Data em que a conta foi cancelada"_s);
  t->AddCampo(u"idBancoBoleto"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Banco do boleto"_s);
  t->AddCampo(u"envioEMail"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"Registro se o boleto foi enviado por e-mail"_s);
  t->AddCampo(u"idCentroCusto"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"TipoIntegracao"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"1: TEF; 2: POS"_s);
  t->AddCampo(u"NumeroControle"_s, tpString, 6, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"CNPJRedeAdquirente"_s, tpString, 14, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idMaquineta"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"CodigoBandeira"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"01: Visa;  02: Mastercard; 03: American Express; 04: Sorocred; 05: Diners Club; 06: Elo; 07: Hipercard; 08: Aura; 09: Cabal; 99: Outros"_s);
  t->AddCampo(u"NumeroAutorizacaoRede"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"IdFila"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"BinCartao"_s, tpString, 6, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"DonoCartao"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"DataExpiracao"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"InstituicaoFinanceira"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"UltimosQuatroDigitos"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtUltimaAlteracao"_s, tpTimeStampUp, 0, 0, {}, false, NaoNulo, false, u"Data da ultima alteração do registro."_s);
  t->AddChaveEstrangeira(FK_contas_tipoPg());
  t->AddChaveEstrangeira(FK_contas_contasCaixa());
  t->AddIndice(IDX_Contas1());
  t->AddIndice(IDX_Contas2());
  t->AddIndice(IDX_Contas3());
  t->AddExtras(ExtraConverterIdConta());
  t->AddExtras(ExtraConverterValMulta());
  t->AddExtras(ExtraConverterHistorico());
  t->AddExtras(ExtraConverterDtLancamento());
  t->AddExtras(ExtraUltimaAlteracaoContas());
  t->AddExtras(ExtraPrevisaoContas());
  t->AddIndice(IDX_ContasCaixaData());
  return t;
}
