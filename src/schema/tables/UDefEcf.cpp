#include "schema/tables/UDefEcf.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK1_reducoes_ecf()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_reducoes_ecf"_s);
  fk->SetTabelaMestre(u"ecf"_s);
  fk->SetTabelaDetalhe(u"reducoes"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idEcf"_s, u"idEcf"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK1_totalizadores_reducoes()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_totalizadores_reducoes"_s);
  fk->SetTabelaMestre(u"reducoes"_s);
  fk->SetTabelaDetalhe(u"totalizadores"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idReducao"_s, u"idReducao"_s); // master, detail
  return fk;
}

std::unique_ptr<TIndice> IDX_Ecf1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Ecf1"_s);
  i->SetTabela(u"ecf"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"numFabricacao"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Reducoes1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Reducoes1"_s);
  i->SetTabela(u"reducoes"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"numFabricacao"_s);
  i->AddCampo(u"dtMovimento"_s);
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefEcf()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"ecf"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idEcf"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"modelo"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numFabricacao"_s, tpString, 20, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"numECF"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddIndice(IDX_Ecf1());
  return t;
}

std::unique_ptr<TTabela> DefReducoes()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"reducoes"_s);
  t->AddCampo(u"idReducao"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idEcf"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"numFabricacao"_s, tpString, 20, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"dtMovimento"_s, tpDate, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"cro"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"crz"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"coo"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"gt"_s, tpDecimal, 18, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"gtInicial"_s, tpDecimal, 18, 2, u"0"_s, false, Nulo, false, {});
  t->AddIndice(IDX_Reducoes1());
  t->AddChaveEstrangeira(FK1_reducoes_ecf());
  return t;
}

std::unique_ptr<TTabela> DefTotalizadores()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"totalizadores"_s);
  t->AddCampo(u"idTotalizador"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idReducao"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"codTotalizador"_s, tpString, 7, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"valor"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK1_totalizadores_reducoes());
  return t;
}
