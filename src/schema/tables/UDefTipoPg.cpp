// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefTipoPg.h"
#include "schema/Gatilhos.h"
#include "schema/GatilhosLivroCaixa.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_CodTipoPg()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_CodTipoPg"_s);
  i->SetTabela(u"tipo_pg"_s);
  i->SetIndexKind(ikUnique);
  i->AddCampo(u"codTipoPg"_s);
  return i;
}

std::unique_ptr<TExtras> ExtraRegistrosIniciaisTipoPg()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"TIPOS DE PAGAMENTO INICIAIS"_s);
  e->SetOrdemExecucao(oePorUltimo);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`tipo_pg`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`tipo_pg` (`codTipoPg`, `descricao`, `parcelado`, `tPag`)"_s
      << u"VALUES ('01', 'DINHEIRO', 'N', 1),"_s
      << u"       ('02', 'CHEQUE', 'N', 2),"_s
      << u"       ('03', 'CARTAO CREDITO', 'N', 3),"_s
      << u"       ('04', 'CARTAO DEBITO', 'N', 4),"_s
      << u"       ('10', 'VALE ALIMENTACAO', 'N', 10),"_s
      << u"       ('99', 'OUTROS', 'N', 99)"_s;
  return e;
}

std::unique_ptr<TExtras> ExtraChaveTipoPg()
{
  // The payment-type code is referenced from other tables: their keys go first.
  auto e = ExtraChaveAntiga(u"tipo_pg"_s, u"codTipoPg"_s);
  AddRemoverChavesEstrangeiras(*e, u"contas"_s, {u"FK_contas_tipoPg"_s});
  AddRemoverChavesEstrangeiras(*e, u"livro_caixa"_s, {u"FK_livro_caixa_4"_s});
  AddRemoverChavesEstrangeiras(*e, u"plano_vendas"_s, {u"FK_PlanoVendas_tipoPg_1"_s});
  AddRemoverChavesEstrangeiras(*e, u"plano_vendas"_s, {u"FK_PlanoVendas_tipoPg_2"_s});
  AddNovaChavePrimaria(*e, u"tipo_pg"_s, u"idTipoPg"_s, u"INT(10) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefTipoPg(bool sincronizar)
{
  auto t = std::make_unique<TTabela>(7);
  t->SetNome(u"tipo_pg"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idTipoPg"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"codTipoPg"_s, tpString, 2, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"descricao"_s, tpString, 20, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"parcelado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"indica se o valor pago será recebido parcelado ou em cota única com 30 dias"_s);
  t->AddCampo(u"tPag"_s, tpInteger, 0, 0, u"1"_s, true, NaoNulo, false, u"tPag: 01=Dinheiro; 02=Cheque; 03=Cartão de Crédito; 04=Cartão de Débito; 05=Crédito Loja; 10=Vale Alimentação; 11=Vale Refeição; 12=Vale Presente; 13=Vale Combustível; 15=Boleto Bancário; 16=Depósito Bancário; 17=Pagamento Instantâneo (PIX);18=Transferência bancária,Carteira Digital; 19=Programa de fidelidade,Cashback, Crédito Virtual; 90= Sem pagamento; 99=Outros"_s);
  t->AddCampo(u"tpPix"_s, tpString, 1, 0, {}, false, Nulo, false, u"E = indica que o qrCode é estatico; D = indica que o qrCode é dinâmico"_s);
  t->AddCampo(u"tpChave"_s, tpString, 1, 0, {}, false, Nulo, false, u"A = Chave Aleatoria; C = Chave CPF ou CNPJ; E = Chave Email; T = Chave telefone"_s);
  t->AddCampo(u"chavePix"_s, tpString, 200, 0, {}, false, Nulo, false, {});
  t->AddIndice(IDX_CodTipoPg());
  t->AddExtras(ExtraRegistrosIniciaisTipoPg());
  t->AddExtras(ExtraChaveTipoPg());
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLTipoPg(), true);
  return t;
}
