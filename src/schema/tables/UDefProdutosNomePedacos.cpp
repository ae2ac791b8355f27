#include "schema/tables/UDefProdutosNomePedacos.h"

#include "schema/Gatilhos.h"
#include "schema/tables/UDefProdutos.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kVersao = 1;

// The pieces of the names of `origem` (a table alias, or NEW in a trigger), one row per position
// up to the name's length whose character is not a blank: no typed text begins with one. The
// positions come from a recursive list up to `ate`, which needs no table of numbers.
QStringList SelecionarPedacos(const QString &origem, const QString &ate, const QString &juncao)
{
  const QString nome = origem + u".`nome`"_s;
  return {
    u"  WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "_s + ate + u')',
    u"  SELECT "_s + origem + u".`idProduto`, n.i, SUBSTRING("_s + nome + u", n.i) FROM n"_s + juncao,
    u"  WHERE n.i <= CHAR_LENGTH("_s + nome + u") AND ORD(SUBSTRING("_s + nome + u", n.i, 1)) <> 32"_s,
  };
}

const QString kInserir = u"INSERT INTO `:schema`.`produtos_nome_pedacos` (`idProduto`, `posicao`, `pedaco`)"_s;

QStringList InserirPedacosNovos()
{
  QStringList s{u"  "_s + kInserir};
  s << SelecionarPedacos(u"NEW"_s, u"CHAR_LENGTH(NEW.`nome`)"_s, QString());
  s.last() += u';';
  return s;
}

QString ApagarPedacos(const QString &registro)
{
  return u"  DELETE FROM `:schema`.`produtos_nome_pedacos` WHERE `idProduto` = "_s + registro + u".`idProduto`;"_s;
}

// A name changed in any byte, or the product's key: the name's collation takes some changes (case,
// accents, trailing blanks) for no change at all, and the pieces follow the name as written.
QStringList AlterarPedacos()
{
  QStringList s{u"  IF NOT (CAST(OLD.`nome` AS BINARY) <=> CAST(NEW.`nome` AS BINARY)) OR OLD.`idProduto` <> NEW.`idProduto` THEN"_s,
                ApagarPedacos(u"OLD"_s)};
  s << InserirPedacosNovos() << u"  END IF;"_s;
  return s;
}

// The pieces made again from every product when the table is new to the database, or of another
// version (an older database upgraded, a dump of one restored): the products written before the
// triggers stood have none.
std::unique_ptr<TExtras> ExtraPreencher()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"PEDACOS DOS NOMES DOS PRODUTOS"_s);
  e->SetOrdemExecucao(oePorUltimo);
  e->SetCampoRetConsulta(u"refazer"_s);
  e->SetIgualdade(u"1"_s);
  e->SQLConsulta() << u"SELECT COALESCE((SELECT IF(valor <> %1, 1, 0) FROM `:schema`.`configuracoes`"_s.arg(kVersao)
                   << u"  WHERE grupo = \"MYSQL\" AND chave = 'VERSAO_BD_PRODUTOS_NOME_PEDACOS'), 1) refazer"_s;
  *e->AddSQLExecucao() << u"DELETE FROM `:schema`.`produtos_nome_pedacos`"_s;
  QStringList *s = e->AddSQLExecucao();
  *s << kInserir << SelecionarPedacos(u"p"_s, QString::number(kLarguraNomeProduto), u" INNER JOIN `:schema`.`produtos` p"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefProdutosNomePedacos()
{
  auto t = std::make_unique<TTabela>(kVersao);
  t->SetNome(u"produtos_nome_pedacos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"posicao"_s, tpSmallInt, 0, 0, {}, true, NaoNulo, true, u"posição do primeiro caractere no nome"_s);
  t->AddCampo(u"pedaco"_s, tpString, kLarguraNomeProduto, 0, {}, false, NaoNulo, false, {});
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ProdutosNomePedacos"_s);
  i->SetTabela(u"produtos_nome_pedacos"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"pedaco"_s);
  t->AddIndice(std::move(i));

  // Triggers of their own, beside the change capture's: they run on every write of a product,
  // with @exec_trigger set or not, on each server for the rows written there by whoever writes
  // them.
  t->AddExtras(ExtraCriarGatilho(u"produtos"_s, u"produtos_nome_pedacos_insert_tr"_s, u"AFTER INSERT"_s,
                                 InserirPedacosNovos(), true));
  t->AddExtras(ExtraCriarGatilho(u"produtos"_s, u"produtos_nome_pedacos_update_tr"_s, u"AFTER UPDATE"_s,
                                 AlterarPedacos(), true));
  t->AddExtras(ExtraCriarGatilho(u"produtos"_s, u"produtos_nome_pedacos_delete_tr"_s, u"AFTER DELETE"_s,
                                 {ApagarPedacos(u"OLD"_s)}, true));
  t->AddExtras(ExtraPreencher());
  return t;
}
