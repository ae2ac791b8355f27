// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefMovimentacao.h"
#include "schema/PassosAtualizacao.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosEstoque.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_Movimentacao1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Movimentacao1"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"dtMovimentacao"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Movimentacao2()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Movimentacao2"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"numFabricacao"_s);
  i->AddCampo(u"dtMovimentacao"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Movimentacao3()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Movimentacao3"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"tpNota"_s);
  i->AddCampo(u"stMov"_s);
  i->AddCampo(u"numFabricacao"_s);
  i->AddCampo(u"dtMovimentacao"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Movimentacao4()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Movimentacao4"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idVenda"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Movimentacao5()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Movimentacao5"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idMovimentacao"_s);
  i->AddCampo(u"modoMov"_s);
  i->AddCampo(u"stMov"_s);
  i->AddCampo(u"dtMovimentacao"_s);
  return i;
}

std::unique_ptr<TExtras> ExtraConverterIdMovimentacao()
{
  auto e = ExtraConverterColuna(u"movimentacao"_s, u"idMovimentacao"_s, u"EXTRA"_s, u""_s);
  AddAlterarTabela(*e, u"movimentacao"_s, {u"MODIFY `idMovimentacao` BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterAidf()
{
  auto e = ExtraConverterColuna(u"movimentacao"_s, u"aidf"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"10"_s);
  AddAlterarTabela(*e, u"movimentacao"_s, {ModificarVarchar(u"aidf"_s, 25)});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterComplemento()
{
  auto e = ExtraConverterColuna(u"movimentacao"_s, u"complemento"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"15"_s);
  AddAlterarTabela(*e, u"movimentacao"_s, {ModificarVarchar(u"complemento"_s, 100)});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterTpNota()
{
  auto e = ExtraConverterColuna(u"movimentacao"_s, u"tpNota"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"3"_s);
  AddAlterarTabela(*e, u"movimentacao"_s, {ModificarVarchar(u"tpNota"_s, 4)});
  return e;
}

// The cash register reads a box's rows of a period (cash report, balance, count).
// The duplicate checks of the NF-e screen: the same access key, and the same supplier's number.
std::unique_ptr<TIndice> IDX_MovimentacaoChaveNFe()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_MovimentacaoChaveNFe"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"chaveNFe"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_MovimentacaoPessoaNumNF()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_MovimentacaoPessoaNumNF"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idPessoa"_s);
  i->AddCampo(u"numNF"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_MovimentacaoEmissao()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_MovimentacaoEmissao"_s);
  i->SetTabela(u"movimentacao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"dtEmissao"_s);
  i->AddCampo(u"hrEmissao"_s);
  return i;
}

// CF-e coupons of older versions kept "CFe" and the first 41 digits of the key; the whole key is in
// the stored coupon's infCFe Id. Coupons whose XML does not hold a key that begins with the stored
// digits are listed for the operator.
std::unique_ptr<TExtras> ExtraChaveCFeCortada()
{
  const QString cortada = u"`tpNota` = 'CFe' AND `chaveNFe` REGEXP '^CFe[0-9]{41}$'"_s;
  const QString daXml = u"REGEXP_SUBSTR(REGEXP_SUBSTR(`xml`, 'infCFe[^>]*[[:space:]]Id=[\"\\']CFe[0-9]{44}'), '[0-9]{44}$')"_s;
  auto e = std::make_unique<TExtras>();
  e->SetNome(u"CHAVES CF-E CORTADAS"_s);
  e->SetOrdemExecucao(oePorUltimo);
  e->SQLConsulta() << u"SELECT IF(COUNT(*) > 0, \"S\", \"N\") AS executa FROM `:schema`.`movimentacao` WHERE "_s + cortada;
  e->SetCampoRetConsulta(u"executa"_s);
  e->SetIgualdade(u"S"_s);
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`movimentacao` SET `chaveNFe` = "_s + daXml << u"WHERE "_s + cortada
                       << u"AND LEFT("_s + daXml + u", 41) = SUBSTRING(`chaveNFe`, 4)"_s;
  e->SQLRelatorio() << u"SELECT idMovimentacao, numFabricacao, numNF, dtMovimentacao, chaveNFe FROM `:schema`.`movimentacao`"_s
                    << u"WHERE "_s + cortada + u" ORDER BY idMovimentacao"_s;
  e->SetArquivoRelatorio(u"CFe_chaves_nao_corrigidas.txt"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefMovimentacao(bool sincronizar)
{
  // 21: an existing table gets the emission, key and person-number indexes.
  // 22: the stock triggers write composition rows without taking keys from getId.
  // 24: bulk loading can switch the product day totals off on its connection (@exec_kardex).
  auto t = std::make_unique<TTabela>(24);
  t->SetNome(u"movimentacao"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idMovimentacao"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idCompra"_s, tpBigInt, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idSolicitacao"_s, tpBigInt, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"uuId"_s, tpString, 36, 0, {}, false, Nulo, false, u"Armazena a id unica da movimentacao fiscal. Usado para registrar os itens da composição (indice tecnico de produção)"_s);
  t->AddCampo(u"numFabricacao"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"stMov"_s, tpString, 1, 0, u"M"_s, false, Nulo, false, u"M: Montando / A: Aprovada / P: Pronta / E: Emitida / C: Cancelada / R: Rasurada"_s);
  t->AddCampo(u"tpNota"_s, tpString, 4, 0, {}, false, Nulo, false, u"NF1 / NFe / NVC / CF / CNF"_s);
  t->AddCampo(u"modoMov"_s, tpString, 1, 0, u"-"_s, false, Nulo, false, u"E: Entrada / S: Saida / -: Sem movimentaçao"_s);
  t->AddCampo(u"englobamento"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S: Sim; N: Não"_s);
  t->AddCampo(u"dtMovimentacao"_s, tpDate, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"hrMovimentacao"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tpEmissao"_s, tpString, 1, 0, u"1"_s, false, Nulo, false, u"Indica o tipo de emissao da movimentacao 1: Normal; 6: SVC-AN; 7: SVC-RS; 9: Off-line da NFC-e"_s);
  t->AddCampo(u"dtEmissao"_s, tpDate, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"hrEmissao"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numNF"_s, tpInteger, 0, 0, {}, false, Nulo, false, u"Numero da NF"_s);
  t->AddCampo(u"iest"_s, tpString, 20, 0, {}, false, Nulo, false, u"IE do Substituto Tributário"_s);
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, false, Nulo, false, u"Destinatario/Remetente"_s);
  t->AddCampo(u"cpfCnpj"_s, tpString, 18, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"rgIe"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nomePessoa"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codcidade"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codPais"_s, tpString, 4, 0, u"1058"_s, false, Nulo, false, {});
  t->AddCampo(u"uf"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cidade"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bairro"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"logradouro"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 6, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"complemento"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cep"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"telefone"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"emial"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"totalBruto"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, u"somatório dos subTotais dos itens"_s);
  t->AddCampo(u"valAcrecimo"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valDesconto"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valOutrasDespesas"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valFrete"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valSeguro"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"bcICMS"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valICMS"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"somaICMSST"_s, tpString, 1, 0, u"S"_s, false, Nulo, false, {});
  t->AddCampo(u"bcICMSST"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valICMSST"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valPIS"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valCOFINS"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valIPI"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valII"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valFCP"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valFCPST"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"valFCPSTRet"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"totalLiquido"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, u"totalBruto + valAcrecimo - valDesconto"_s);
  t->AddCampo(u"troco"_s, tpDecimal, 9, 3, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"idNatOp"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idAidf"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"especie"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"serie"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"aidf"_s, tpString, 25, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"docProprio"_s, tpString, 1, 0, u"S"_s, false, Nulo, false, u"Documento proprio: S-Sim / N-Nao"_s);
  t->AddCampo(u"chaveNFe"_s, tpString, 44, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"motivoCancelamento"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"IdTransportador"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"modFrete"_s, tpSmallInt, 0, 0, u"0"_s, false, Nulo, false, u"Por conta do: 0-emitente; 1-destinatario"_s);
  t->AddCampo(u"qtdeVolumes"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"especieVolumes"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"marcaVolumes"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numeracaoVolumes"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pesoL"_s, tpDecimal, 9, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"pesoB"_s, tpDecimal, 9, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"infAdFisco"_s, tpString, 2000, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"infCpl"_s, tpString, 5000, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"enderecoTransp"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cidadeTransp"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"UfTransp"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"finNFe"_s, tpSmallInt, 0, 0, u"1"_s, false, Nulo, false, u"1: Normal 2: Complementar 3: Ajuste 4: Devolução"_s);
  t->AddCampo(u"placaVeicTransp"_s, tpString, 8, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"ufVeicTrans"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"RNTC"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idOperador"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numCCe"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"textoCCe"_s, tpString, 1000, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nDI"_s, tpString, 12, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dDI"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"xLocDesemb"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"UFDesemb"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dDesemb"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tpViaTransp"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"vAFRMM"_s, tpDecimal, 9, 2, {}, false, Nulo, false, {});
  t->AddCampo(u"tpIntermedio"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"UFSaidaPais"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"xLocExporta"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"xLocDespacho"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"xml"_s, tpLogBlob, 0, 0, {}, false, Nulo, false, {});
  t->AddIndice(IDX_Movimentacao1());
  t->AddIndice(IDX_Movimentacao2());
  t->AddIndice(IDX_Movimentacao3());
  t->AddIndice(IDX_Movimentacao4());
  t->AddIndice(IDX_Movimentacao5());
  t->AddExtras(ExtraConverterIdMovimentacao());
  t->AddExtras(ExtraConverterAidf());
  t->AddExtras(ExtraConverterComplemento());
  t->AddExtras(ExtraConverterTpNota());
  t->AddExtras(ExtraChaveCFeCortada());
  t->SetVersao(1);
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLMovimentacao(), true);
  t->AddIndice(IDX_MovimentacaoEmissao());
  t->AddIndice(IDX_MovimentacaoChaveNFe());
  t->AddIndice(IDX_MovimentacaoPessoaNumNF());
  return t;
}
