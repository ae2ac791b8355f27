#include "sales/ListasBalcao.h"

#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "sales/LancamentoBalcao.h"
#include "sales/Venda.h"

using namespace Qt::StringLiterals;

namespace vendas {

vendaqmc::TConsultaLista ListaGradesBalcao(int64_t idProduto)
{
  return {u"Lista auxiliar Grades"_s,
          u"SELECT idGrade AS ID, nome AS Nome FROM grade WHERE idProduto = :vzProduto"
          " AND (idGrade LIKE '%%' OR nome LIKE '%%') ORDER BY nome"_s,
          {{u"vzProduto"_s, qint64(idProduto)}},
          {}};
}

std::pair<int64_t, QString> GradeEscolhida(const QVariantMap &linha)
{
  return {linha.value(u"ID"_s).toLongLong(), linha.value(u"Nome"_s).toString()};
}

vendaqmc::TConsultaLista ListaCidadesBalcao(const QString &uf)
{
  return {u"Lista auxiliar de Cidades"_s,
          u"SELECT codCidade AS `Cod. Cidade`, uf, cidade AS Cidade FROM cidades WHERE uf = :vzUf"
          " AND cidade LIKE '%%' ORDER BY cidade"_s,
          {{u"vzUf"_s, uf}},
          {u"uf"_s, u"Cod. Cidade"_s}};
}

void TomarCidade(TVenda &venda, TCamposCliente &campos, const QVariantMap &linha)
{
  auto *c = venda.GetDados()->Cliente();
  c->SetCodcidade(linha.value(u"Cod. Cidade"_s).toString());
  c->SetUf(linha.value(u"uf"_s).toString());
  c->SetCidade(linha.value(u"Cidade"_s).toString());
  campos.Cidade = c->Cidade();
  campos.UF = c->Uf();
}

} // namespace vendas
