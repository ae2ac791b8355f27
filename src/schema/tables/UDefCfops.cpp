// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCfops.h"
#include "schema/Gatilhos.h"
#include "schema/GatilhosKardex.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_cfops_NatOp()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_cfops_NatOp"_s);
  fk->SetTabelaMestre(u"nat_op"_s);
  fk->SetTabelaDetalhe(u"cfops"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idNatOp"_s, u"idNatOp"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraConverterIdNatOp()
{
  auto e = ExtraConverterColuna(u"cfops"_s, u"idNatOp"_s, u"COLUMN_DEFAULT"_s, u"0"_s);
  *e->AddSQLExecucao() << u"ALTER TABLE `:schema`.`cfops` MODIFY COLUMN `idNatOp` INT(10) UNSIGNED DEFAULT NULL;"_s;
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefCfops(bool sincronizar)
{
  // 3: bulk loading can switch the product day totals off on its connection (@exec_kardex).
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"cfops"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codCfop"_s, tpString, 4, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"idNatOp"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"descricao"_s, tpString, 255, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"estoque"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_cfops_NatOp());
  t->AddExtras(ExtraConverterIdNatOp());
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLCfops(), true);
  return t;
}
