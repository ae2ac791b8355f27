// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefComissoes.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraConverterDtFechamento()
{
  auto e = ExtraConverterColuna(u"comissoes"_s, u"dtFechamento"_s, u"COLUMN_TYPE"_s, u"date"_s);
  AddAlterarTabela(*e, u"comissoes"_s, {u"MODIFY `dtFechamento` DATETIME DEFAULT NULL"_s});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefComissoes()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"comissoes"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idComissao"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idVendedor"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idConta"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"dtBase"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtFechamento"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"C: credito; D: debito"_s);
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: Aberta, C: Cancelada, G: Gerada"_s);
  t->AddCampo(u"vValor"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"historico"_s, tpString, 100, 0, u"0"_s, false, Nulo, false, {});
  return t;
}

std::unique_ptr<TTabela> DefComissoesVRZM()
{
  auto t = DefComissoes();
  t->SetVersao(1);
  // The first column of exactly this name, if any.
  for (const auto &c : t->Campos()) {
    if (c->Nome() == u"dtFechamento"_s) {
      c->SetTipo(tpDateTime);
      break;
    }
  }
  t->AddExtras(ExtraConverterDtFechamento());
  return t;
}
