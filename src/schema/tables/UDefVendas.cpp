// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefVendas.h"
#include "schema/PassosAtualizacao.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosVendas.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_VendasVRZM1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_VendasVRZM1"_s);
  i->SetTabela(u"vendas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"status"_s);
  i->AddCampo(u"idQmc"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_VendasVRZM2()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_VendasVRZM2"_s);
  i->SetTabela(u"vendas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idVenda"_s);
  i->AddCampo(u"status"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_VendasVRZM3()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_VendasVRZM3"_s);
  i->SetTabela(u"vendas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"status"_s);
  return i;
}

std::unique_ptr<TChaveEstrangeira> FK_vendas_pessoas_1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_vendas_pessoas_1"_s);
  fk->SetTabelaMestre(u"pessoas"_s);
  fk->SetTabelaDetalhe(u"vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idPessoa"_s, u"idCliente"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_vendas_pessoas_2()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_vendas_pessoas_2"_s);
  fk->SetTabelaMestre(u"pessoas"_s);
  fk->SetTabelaDetalhe(u"vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idPessoa"_s, u"idVendedor"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_vendas_pessoas_3()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_vendas_pessoas_3"_s);
  fk->SetTabelaMestre(u"pessoas"_s);
  fk->SetTabelaDetalhe(u"vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idPessoa"_s, u"idEntregador"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_vendas_planoVendas()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_vendas_planoVendas"_s);
  fk->SetTabelaMestre(u"plano_vendas"_s);
  fk->SetTabelaDetalhe(u"vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idPlanoVenda"_s, u"idPlanoVenda"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_vendas_qmc()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_vendas_qmc"_s);
  fk->SetTabelaMestre(u"qmc"_s);
  fk->SetTabelaDetalhe(u"vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idQmc"_s, u"idQmc"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraConverterPAcrescimo()
{
  auto e = ExtraConverterColuna(u"vendas"_s, u"pAcrescimo"_s, u"NUMERIC_PRECISION"_s, u"5"_s);
  AddAlterarTabela(*e, u"vendas"_s, {u"MODIFY `pAcrescimo` DECIMAL(6,3) UNSIGNED DEFAULT '0.000'"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterPDesconto()
{
  auto e = ExtraConverterColuna(u"vendas"_s, u"pDesconto"_s, u"NUMERIC_PRECISION"_s, u"5"_s);
  AddAlterarTabela(*e, u"vendas"_s, {u"MODIFY `pDesconto` DECIMAL(6,3) UNSIGNED DEFAULT '0.000'"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterCodTipoPg()
{
  // By now the build has added `scnCodTipoPg`: the rename meets an existing column, which the
  // build tolerates, and the old wide `codTipoPg` keeps its name, width and values.
  auto e = ExtraConverterColuna(u"vendas"_s, u"codTipoPg"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"50"_s);
  AddAlterarTabela(*e, u"vendas"_s, {u"CHANGE `codTipoPG` `scnCodTipoPg` VARCHAR(50) "_s + CharsetTexto()});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterCel()
{
  auto e = ExtraConverterColuna(u"vendas"_s, u"cel"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"13"_s);
  AddAlterarTabela(*e, u"vendas"_s, {ModificarVarchar(u"cel"_s, 30)});
  return e;
}

// The before-insert trigger is no capture trigger: both capture modes create it when it is missing.
std::unique_ptr<TExtras> ExtraVendasAntesInserir()
{
  return ExtraCriarGatilho(u"vendas"_s, u"vendas_before_insert_tr"_s, u"BEFORE INSERT"_s, CorpoVendasAntesInserir(),
                           true);
}

// Without change capture the sale bodies get triggers of their own (with it they go inside the
// capture triggers).
void AdicionarGatilhosVendas(TTabela &t, bool sincronizar)
{
  t.AddExtras(ExtraVendasAntesInserir());
  if (!sincronizar)
    AdicionarGatilhos(t, *SQLVendas(), true);
}

// The cash register reads a box's rows of a period (cash report, balance, count).
std::unique_ptr<TIndice> IDX_VendasData()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_VendasData"_s);
  i->SetTabela(u"vendas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"dtVenda"_s);
  i->AddCampo(u"hrVenda"_s);
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefVendas([[maybe_unused]] bool sincronizar)
{
  auto t = std::make_unique<TTabela>(13);
  t->SetNome(u"vendas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idCliente"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 3, 0, u"NOR"_s, false, Nulo, false, u"NOR=Normal ABS=Abastecimento ESP=Venda em Espera PET=Serviçoes Pet Shop"_s);
  t->AddCampo(u"razaoSocial"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cpfCnpj"_s, tpString, 18, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idVendedor"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idPlanoVenda"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: Aberta, R: Reservado, C: Cancelada, F: Finalizada"_s);
  t->AddCampo(u"dtVenda"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrVenda"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"comissao"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"custoVenda"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"subtotal"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pDesconto"_s, tpDecimal, 6, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pAcrescimo"_s, tpDecimal, 6, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vDesconto"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vAcrescimo"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"tipoFrete"_s, tpInteger, 0, 0, u"1"_s, false, Nulo, false, u"0:FOB, 1:CIF"_s);
  t->AddCampo(u"frete"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"entrada"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"vEntrada"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pJuros"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vJuros"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"qtdeParcelas"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"vParcela"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vTotal"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pesoLiquido"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"pesoBruto"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"intervalo"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idOrdemServico"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"placaVeiculo"_s, tpString, 8, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"chassiVeiculo"_s, tpString, 17, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"prazo"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vTroco"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"idPessoaRT"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"nomeRT"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pRT"_s, tpDecimal, 5, 2, {}, true, Nulo, false, {});
  t->AddCampo(u"vRT"_s, tpDecimal, 9, 3, {}, true, Nulo, false, {});
  t->AddCampo(u"seqDelivery"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"número sequencial do delivery no dia"_s);
  t->AddCampo(u"tpDelivery"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"0: Comer Aqui; 1: Para Levar; 2: Entregar"_s);
  t->AddCampo(u"idEntregador"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"codCidade"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bairro"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"logradouro"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"complemento"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cep"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tel"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cel"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"latitude"_s, tpDecimal, 10, 7, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"longitude"_s, tpDecimal, 10, 7, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"idRota"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"correlationId"_s, tpString, 100, 0, {}, false, Nulo, false, u"Codigo do pedido no sistema de delivery."_s);
  t->AddCampo(u"tpDeliveryWeb"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"0: 2 Me; 1: Ifood"_s);
  t->AddCampo(u"envioScanntech"_s, tpString, 1, 0, {}, false, Nulo, false, u"P: Pendente; E: Enviado; C: Erro"_s);
  t->AddCampo(u"enviadoScn"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"motivoCancelamento"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idCaixa"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"scnCodTipoPg"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_vendas_pessoas_1());
  t->AddChaveEstrangeira(FK_vendas_pessoas_2());
  t->AddChaveEstrangeira(FK_vendas_pessoas_3());
  t->AddChaveEstrangeira(FK_vendas_planoVendas());
  return t;
}

std::unique_ptr<TTabela> DefVendasVRZM(bool sincronizar)
{
  auto t = DefVendas(sincronizar);
  // 9: finishing a sale frees its table only while the table is bound to it
  t->SetVersao(9);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"dtAbertura"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrAbertura"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codTipoPg"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idQmc"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_vendas_qmc());
  t->AddIndice(IDX_VendasVRZM1());
  t->AddIndice(IDX_VendasVRZM2());
  t->AddIndice(IDX_VendasVRZM3());
  t->AddExtras(ExtraConverterPAcrescimo());
  t->AddExtras(ExtraConverterPDesconto());
  t->AddExtras(ExtraConverterCodTipoPg());
  t->AddExtras(ExtraConverterCel());
  AdicionarGatilhosVendas(*t, sincronizar);
  t->AddIndice(IDX_VendasData());
  return t;
}
