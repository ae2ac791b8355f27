#include "schema/tables/UDefTanques.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefTanques()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"tanques"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idTanque"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, Nulo, false, u"Produto armazenado no tanque"_s);
  return t;
}
