#include "schema/tables/UDefBicos.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefBicos()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"bicos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idBico"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"idBomba"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idTanque"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Tanque de onde o bico tira o combustível"_s);
  return t;
}
