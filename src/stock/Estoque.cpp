#include "stock/Estoque.h"
#include "core/Numeros.h"

#include "data/Campos.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "stock/ApoioEstoque.h"
#include "stock/Promocao.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace uEstoque {

using uDtoProduto::TListaProdutosDto;
using uDtoProduto::TProdutoDto;

int UltimaTabelaPreco = 0;

namespace {

std::unique_ptr<IEscolhaEstoque> &EscolhaInstalada()
{
  static std::unique_ptr<IEscolhaEstoque> e;
  return e;
}

std::unique_ptr<TEstoque> &InstanciaEstoque()
{
  static std::unique_ptr<TEstoque> i;
  return i;
}

QString TextoConfigEstoque(const QString &chave, const QVariant &padrao, const QSqlDatabase &conexao)
{
  return GetConfig(QStringLiteral("InfoGeral"), chave, padrao, conexao).toString().trimmed();
}

bool BoolConfigEstoque(const QString &chave, bool padrao, const QSqlDatabase &conexao)
{
  return GetConfig(QStringLiteral("InfoGeral"), chave, padrao, conexao).toBool();
}

// LIKE's own characters taken as typed.
QString EscaparLikeEstoque(const QString &texto)
{
  QString r;
  for (const QChar c : texto) {
    if (c == u'\\' || c == u'%' || c == u'_')
      r += u'\\';
    r += c;
  }
  return r;
}

bool SimEstoque(const QVariant &v) { return v.toString() == u"S"; }

// A word as the server's full-text index compares it: small letters, no accents.
QString FormaTexto(const QString &palavra)
{
  QString r;
  for (const QChar c : palavra.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing)
      r += c.toLower();
  return r;
}

// The server's own word list, left out of its full-text indexes.
bool PalavraIgnorada(const QString &forma, bool prefixo)
{
  static const QStringList ignoradas{
      u"a"_s,  u"about"_s, u"an"_s,   u"are"_s,  u"as"_s,   u"at"_s,    u"be"_s,   u"by"_s,  u"com"_s,
      u"de"_s, u"en"_s,    u"for"_s,  u"from"_s, u"how"_s,  u"i"_s,     u"in"_s,   u"is"_s,  u"it"_s,
      u"la"_s, u"of"_s,    u"on"_s,   u"or"_s,   u"that"_s, u"the"_s,   u"this"_s, u"to"_s,  u"was"_s,
      u"what"_s, u"when"_s, u"where"_s, u"who"_s, u"will"_s, u"with"_s, u"und"_s,  u"www"_s};
  for (const QString &i : ignoradas)
    if (prefixo ? i.startsWith(forma) : i == forma)
      return true;
  return false;
}

// The full-text terms every name holding `texto` (as LIKE '%texto%' finds it) also holds, or
// nothing when the text gives none: words between two blanks must be whole words of the name, the
// last piece after a blank must begin one; the first piece may end a word and tells nothing. Only
// pieces of letters and digits that the index keeps count, so the terms never leave out a name
// the scan would find.
QString TermosTexto(const QString &texto, const QSqlDatabase &conexao)
{
  const QStringList pedacos = texto.split(u' ');
  if (pedacos.size() < 2)
    return {};
  QSqlQuery q = uEstoqueApoio::Executar(
      conexao,
      u"SELECT @@innodb_ft_min_token_size, @@innodb_ft_max_token_size, "
      "COALESCE(@@innodb_ft_server_stopword_table, '') = '' AND COALESCE(@@innodb_ft_user_stopword_table, '') = '', "
      "EXISTS (SELECT 1 FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
      "AND TABLE_NAME = 'produtos' AND INDEX_NAME = 'IDX_ProdutoNomeTexto')"_s,
      {});
  if (!q.next() || !q.value(2).toBool() || !q.value(3).toBool())
    return {};
  const int minimo = q.value(0).toInt();
  const int maximo = q.value(1).toInt();
  q.finish();
  QStringList termos;
  for (qsizetype i = 1; i < pedacos.size(); ++i) {
    const QString &pedaco = pedacos.at(i);
    const bool prefixo = i == pedacos.size() - 1;
    const bool letras =
        !pedaco.isEmpty() && std::all_of(pedaco.begin(), pedaco.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!letras || pedaco.size() < minimo || pedaco.size() > maximo || PalavraIgnorada(FormaTexto(pedaco), prefixo))
      continue;
    termos << u'+' + pedaco + (prefixo ? u"*"_s : QString());
  }
  return termos.join(u' ');
}

} // namespace

QString LetraManufatura(TTIpoManufatura tipo)
{
  static const QStringList letras{QStringLiteral("-"), QStringLiteral("P"), QStringLiteral("T"),
                                  QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("G")};
  return letras.value(int(tipo));
}

void InstalarEscolhaEstoque(std::unique_ptr<IEscolhaEstoque> escolha) { EscolhaInstalada() = std::move(escolha); }

IEscolhaEstoque *EscolhaEstoque() { return EscolhaInstalada().get(); }

QList<QVariantMap> TPedidoListaProdutos::Executar(const QString &padrao, int limite) const
{
  QStringList linhas = Linhas;
  QVariantMap valores = Parametros;
  if (LinhaFiltro >= 0 && LinhaFiltro < linhas.size()) {
    // Every marked literal of the filter line becomes one bound pattern.
    QString linha = linhas.at(LinhaFiltro);
    int n = 0;
    static const QRegularExpression marca(QStringLiteral("'%%'"));
    QRegularExpressionMatch m;
    while ((m = marca.match(linha)).hasMatch()) {
      const QString nome = QStringLiteral("vzFiltro") + QString::number(++n);
      linha.replace(m.capturedStart(), m.capturedLength(), u':' + nome);
      valores.insert(nome, padrao);
    }
    linhas[LinhaFiltro] = linha;
  }
  if (limite > 0) {
    linhas << QStringLiteral("LIMIT :vzLimite");
    valores.insert(QStringLiteral("vzLimite"), limite);
  }
  QSqlQuery q(Conexao);
  q.setForwardOnly(true);
  const QString sql = linhas.join(u'\n');
  QSqlDatabase c = Conexao;
  if (!q.prepare(sql)) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    if (sql.contains(u':' + it.key()))
      q.bindValue(u':' + it.key(), it.value());
  if (!q.exec()) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  QList<QVariantMap> r;
  while (q.next()) {
    const QSqlRecord rec = q.record();
    QVariantMap linha;
    for (int i = 0; i < rec.count(); ++i)
      linha.insert(rec.fieldName(i), rec.value(i));
    r << linha;
  }
  q.finish();
  return r;
}

TEstoque::TEstoque()
{
  try {
    fPromocao = std::make_unique<UPromocao::TPromocao>();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TEstoque.PrivateCreate: ") + ExceptionMessage(e));
  }
}

TEstoque::~TEstoque() = default;

void TEstoque::Create() { throw Exception(QStringLiteral("Para obter uma Venda invoque o método GetIntance")); }

TEstoque *TEstoque::GetInstance(QObject *AOwner, const QSqlDatabase &conexao)
{
  try {
    auto &i = InstanciaEstoque();
    if (!i)
      i.reset(new TEstoque());
    TEstoque &e = *i;
    e.fConexao = conexao;
    e.AOwner = AOwner;
    bool ok = false;
    const int modo = TextoConfigEstoque(QStringLiteral("ModoVenda"), 0, conexao).toInt(&ok);
    e.ModoVenda = ok ? modo : 0;
    e.IdTabelaEstoque = -1;
    e.IdTabelaPreco = -1;
    e.IdOperacao = -1;
    e.fManufatura = tmTodos;
    e.ExibirFracionados = true;
    e.ExibirRestaurante = true;
    e.MensagemProduto = true;
    e.Arredondar = false;
    e.fPromocao->GetPromocao(conexao);
    return &e;
  } catch (const std::exception &ex) {
    throw Exception(QStringLiteral("TEstoque.GetInstance: ") + ExceptionMessage(ex));
  }
}

void TEstoque::DeleteInstance()
{
  try {
    InstanciaEstoque().reset();
  } catch (...) {
  }
}

void TEstoque::RedefinirParaTestes()
{
  DeleteInstance();
  UltimaTabelaPreco = 0;
}

int TEstoque::GetIdTabelaEstoque()
{
  if (IdTabelaEstoque != -1)
    return IdTabelaEstoque;
  bool ok = false;
  const int padrao = TextoConfigEstoque(QStringLiteral("idEstoquePadraoVenda"), QString(), fConexao).toInt(&ok);
  if (ok && padrao > 0)
    return padrao;
  QSqlQuery q = uEstoqueApoio::Executar(fConexao,
      QStringLiteral("SELECT idEstoque FROM estoque WHERE status = 'A' ORDER BY idEstoque LIMIT 2"));
  QList<int> ativos;
  while (q.next())
    ativos << q.value(0).toInt();
  q.finish();
  // One active place: used without asking, and not stored.
  if (ativos.size() == 1)
    return ativos.first();
  IEscolhaEstoque *escolha = EscolhaEstoque();
  const std::optional<int> id = escolha ? escolha->EscolherEstoque(AOwner, fConexao) : std::nullopt;
  if (!id)
    return -1;
  IdTabelaEstoque = *id;
  return *id;
}

int TEstoque::QtdeTabelasPrecoAtivas()
{
  QSqlQuery q = uEstoqueApoio::Executar(fConexao,
      QStringLiteral("SELECT COUNT(*) FROM tabela_precos WHERE status = 'A'"));
  const int n = q.next() ? q.value(0).toInt() : 0;
  q.finish();
  return n;
}

int TEstoque::GegIdTabelaPreco()
{
  try {
    if (IdTabelaPreco != -1 && IdTabelaPreco != -2)
      return IdTabelaPreco;
    if (IdTabelaPreco == -1) {
      const QString padrao = TextoConfigEstoque(QStringLiteral("idPrecoPadraoVenda"), QString(), fConexao);
      bool ok = false;
      const int n = padrao.toInt(&ok);
      if (ok && n > 0)
        return n;
      if (padrao == u"0")
        return 0;
    }
    if (QtdeTabelasPrecoAtivas() == 0)
      return 0;
    IEscolhaEstoque *escolha = EscolhaEstoque();
    const std::optional<int> id =
        escolha ? escolha->EscolherTabelaPreco(AOwner, fConexao, UltimaTabelaPreco) : std::nullopt;
    if (!id)
      return -1;
    IdTabelaPreco = *id;
    UltimaTabelaPreco = *id;
    return *id;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TEstoque.GegIdTabelaPreco: ") + ExceptionMessage(e));
  }
}

void TEstoque::CondicaoBusca(const QString &busca, QStringList &juncoes, QStringList &condicoes,
                             QVariantMap &parametros) const
{
  const QString texto = busca.trimmed();
  if (texto.isEmpty())
    return;
  static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
  bool ok = false;
  const qlonglong id = numero.match(texto).hasMatch() ? texto.toLongLong(&ok) : -1;
  if (ok && id >= 0 && fSomenteId) {
    condicoes << QStringLiteral("p.idProduto = :vzBuscaId");
    parametros.insert(QStringLiteral("vzBuscaId"), qint64(id));
    return;
  }
  if (ok && id >= 0) {
    // Id, main barcode or extra barcode: one condition written as three indexed lookups.
    juncoes << QStringLiteral("INNER JOIN (SELECT b1.idProduto FROM produtos b1 WHERE b1.idProduto = :vzBuscaId "
                              "UNION SELECT b2.idProduto FROM produtos b2 WHERE b2.codBarras = :vzBuscaBarras "
                              "UNION SELECT b3.idProduto FROM produtos_barras b3 WHERE b3.codBarras = :vzBuscaExtra"
                              ") busca ON busca.idProduto = p.idProduto");
    parametros.insert(QStringLiteral("vzBuscaId"), qint64(id));
    parametros.insert(QStringLiteral("vzBuscaBarras"), texto);
    parametros.insert(QStringLiteral("vzBuscaExtra"), texto);
    return;
  }
  // An index narrows the rows to those that may hold the text; LIKE decides. The full-text index
  // serves several words; a text it gives no term (one word, or only short or left-out words
  // after the first) is found through the pieces of the names: a name holds the text exactly
  // where one of its pieces begins with it, compared as the name is.
  const QString termos = TermosTexto(texto, fConexao);
  const QString literal = EscaparLikeEstoque(texto);
  if (!termos.isEmpty()) {
    juncoes << QStringLiteral("INNER JOIN (SELECT t.idProduto FROM produtos t "
                              "WHERE MATCH(t.nome) AGAINST(:vzBuscaTermos IN BOOLEAN MODE)) busca ON busca.idProduto = p.idProduto");
    parametros.insert(QStringLiteral("vzBuscaTermos"), termos);
  } else {
    juncoes << QStringLiteral("INNER JOIN (SELECT DISTINCT np.idProduto FROM produtos_nome_pedacos np "
                              "WHERE np.pedaco LIKE :vzBuscaPedaco) busca ON busca.idProduto = p.idProduto");
    parametros.insert(QStringLiteral("vzBuscaPedaco"), QString(literal + u'%'));
  }
  condicoes << QStringLiteral("p.nome LIKE :vzBuscaNome");
  parametros.insert(QStringLiteral("vzBuscaNome"), QString(u'%' + literal + u'%'));
}

bool EstoqueMultiplo(const QSqlDatabase &conexao)
{
  QSqlQuery q = uEstoqueApoio::Executar(conexao, QStringLiteral("SELECT COUNT(*) FROM estoque"), {});
  const bool multiplo = q.next() && q.value(0).toLongLong() > 1;
  q.finish();
  return multiplo;
}

int LocalOuPrimeiro(const QSqlDatabase &conexao, int idEstoque)
{
  QSqlQuery q = uEstoqueApoio::Executar(
      conexao, QStringLiteral("SELECT COALESCE(MAX(CASE WHEN idEstoque = :id THEN idEstoque END), MIN(idEstoque), 0) FROM estoque"),
      {{"id", idEstoque}});
  const int local = q.next() ? q.value(0).toInt() : 0;
  q.finish();
  return local;
}

QString EstoquePadraoNFe(const QSqlDatabase &conexao, bool saida)
{
  return GetConfig(QStringLiteral("NFE"), saida ? QStringLiteral("EstoquePadraoSaida") : QStringLiteral("EstoquePadraoEnt"),
                   QStringLiteral("0"), conexao)
      .toString()
      .trimmed();
}

QStringList TEstoque::JuncoesEstoque(int estoque, bool porLocal, QVariantMap &parametros) const
{
  parametros.insert(QStringLiteral("vzEstoque"), estoque);
  QStringList juncoes{
      QStringLiteral("LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto"),
      QStringLiteral("LEFT JOIN marcas m ON m.idMarca = p.idMarca"),
      QStringLiteral("LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto"),
  };
  if (porLocal) {
    juncoes << QStringLiteral("LEFT JOIN estoque_multiplo em ON em.idProduto = p.idProduto AND em.idEstoque = :vzEstoque")
            << QStringLiteral("LEFT JOIN estoque e ON e.idEstoque = em.idEstoque");
  } else {
    juncoes << QStringLiteral("LEFT JOIN estoque e ON e.idEstoque = :vzEstoque");
  }
  return juncoes;
}

void TEstoque::FiltrosEstoque(bool porLocal, QStringList &condicoes, QVariantMap &parametros) const
{
  if (porLocal)
    condicoes << QStringLiteral("em.idEstoque = :vzEstoque");
  if (!ExibirRestaurante)
    condicoes << QStringLiteral("COALESCE(g.tpRestaurante, '') <> 'S'");
  if (!ExibirFracionados)
    condicoes << QStringLiteral("COALESCE(g.tpFracionado, '') <> 'S'");
  if (fManufatura != tmTodos) {
    condicoes << QStringLiteral("p.tpManufatura = :vzManufatura");
    parametros.insert(QStringLiteral("vzManufatura"), LetraManufatura(fManufatura));
  }
}

TPedidoListaProdutos TEstoque::SqlSaida(int estoque, int tabela, const QString &busca) const
{
  TPedidoListaProdutos r;
  const QString preco = QStringLiteral("CASE WHEN pr.valVenda > 0 THEN pr.valVenda ELSE p.valVenda END");
  const QString precoFinal = Arredondar ? QStringLiteral("ROUND(") + preco + QStringLiteral(", 2)") : preco;
  const bool porLocal = EstoqueMultiplo(fConexao);
  QStringList juncoes = JuncoesEstoque(estoque, porLocal, r.Parametros);
  juncoes << QStringLiteral("LEFT JOIN precos pr ON pr.idProduto = p.idProduto AND pr.idTabelaPreco = :vzTabela")
          << QStringLiteral("LEFT JOIN tabela_precos tp ON tp.idTabelaPreco = :vzTabela");
  r.Parametros.insert(QStringLiteral("vzTabela"), tabela);
  QStringList condicoes{QStringLiteral("p.status = 'A'"), QStringLiteral("p.tpOpcional = 'N'"),
                        QStringLiteral("g.SubTipo IN ('00', '04', '09', '99')")};
  FiltrosEstoque(porLocal, condicoes, r.Parametros);
  CondicaoBusca(busca, juncoes, condicoes, r.Parametros);
  r.Linhas << QStringLiteral("SELECT p.idProduto AS `Id. Produto`, g.Tipo AS Tipo, g.tpFracionado AS tpFracionado, "
                             "p.codBarras AS `Cod. Barras`, p.Nome AS Nome, p.un AS `Unid.`, ") +
                  (porLocal ? QStringLiteral("em.estoque") : QStringLiteral("pe.estoque")) +
                  QStringLiteral(" AS Estoque, ") + precoFinal +
                  QStringLiteral(" AS `Preço`, tp.comissaoVenda AS `Comissao Tabela`, m.descricao AS Marca, "
                                 "g.idgrupoProduto AS `Id. Grupo`, g.descricao AS Grupo, p.referencia AS `Referência`, "
                                 "p.pesoLiquido AS `Peso Líquido`, p.pesoBruto AS `Peso Bruto`, e.descricao AS `Est. Origem`, "
                                 "g.comissaoVenda AS `Comissão`, p.ncm AS NCM, p.origem AS Origem, p.cstICMS AS `CST ICMS`, "
                                 "p.pRedICMS AS `% Red. ICMS`, p.pICMS AS `% ICMS`, p.pAgrICMSST AS `% Agr. ICMS ST`, "
                                 "p.pRedICMSST AS `% Red. ICMS ST`, p.pICMSST AS `% ICMS ST`, p.cstIPI AS `CST IPI`, "
                                 "p.pIPI AS `% IPI`, p.cstPIS AS `CST PIS`, p.pPIS AS `% PIS`, p.tpManufatura AS Manufatura, "
                                 "p.tipoProd AS `Tipo Prod.`, p.cstCOFINS AS `CST COFINS`, p.pCOFINS AS `% COFINS`, "
                                 "e.idEstoque AS idEstoque, p.iat AS `Arred/Trunc`, p.valAquisicao AS valAquisicao, "
                                 "p.valCompra AS valCompra, p.custo AS custo, p.comb_cProdANP AS `Cod. ANP`, "
                                 "p.comb_pGLP AS `% GLP`, p.comb_pGNn AS `% GNn`, p.comb_pGNi AS `% GNi`, "
                                 "p.comb_CODIF AS `Cod. CODIF`, p.controleNumSerie AS `Controle Num. Série`, "
                                 "p.controleLote AS `Controle Lote`, p.cobrarTaxaServico AS cobrarTaxaServico, "
                                 "p.cargaBalanca AS cargaBalanca")
          << QStringLiteral("FROM produtos p") << juncoes.join(u'\n')
          << QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND "));
  r.LinhaFiltro = int(r.Linhas.size());
  r.Linhas << QStringLiteral("AND (p.idProduto LIKE '%%' OR p.nome LIKE '%%' OR p.codBarras LIKE '%%' "
                             "OR p.referencia LIKE '%%' OR g.descricao LIKE '%%')")
           << QStringLiteral("ORDER BY p.idProduto");
  return r;
}

TPedidoListaProdutos TEstoque::SqlEntrada(int estoque, const QString &busca) const
{
  TPedidoListaProdutos r;
  const bool porLocal = EstoqueMultiplo(fConexao);
  QStringList juncoes = JuncoesEstoque(estoque, porLocal, r.Parametros);
  QStringList condicoes{QStringLiteral("p.status = 'A'")};
  FiltrosEstoque(porLocal, condicoes, r.Parametros);
  CondicaoBusca(busca, juncoes, condicoes, r.Parametros);
  r.Linhas << QStringLiteral("SELECT p.idProduto AS `Id. Produto`, g.Tipo AS Tipo, g.tpFracionado AS tpFracionado, "
                             "p.codBarras AS `Cod. Barras`, p.Nome AS Nome, p.un AS `Unid.`, ") +
                  (porLocal ? QStringLiteral("em.estoque") : QStringLiteral("pe.estoque")) +
                  QStringLiteral(" AS Estoque, p.valCompra AS `Preço`, 0 AS `Comissao Tabela`, m.descricao AS Marca, "
                                 "g.idgrupoProduto AS `Id. Grupo`, g.descricao AS Grupo, p.referencia AS `Referência`, "
                                 "p.pesoLiquido AS `Peso Líquido`, p.pesoBruto AS `Peso Bruto`, e.descricao AS `Est. Origem`, "
                                 "g.comissaoVenda AS `Comissão`, p.ncm AS NCM, p.origemEnt AS Origem, "
                                 "p.cstICMSEnt AS `CST ICMS`, p.pRedICMSEnt AS `% Red. ICMS`, p.pICMSEnt AS `% ICMS`, "
                                 "p.pAgrICMSSTEnt AS `% Agr. ICMS ST`, p.pRedICMSSTEnt AS `% Red. ICMS ST`, "
                                 "p.pICMSSTEnt AS `% ICMS ST`, p.cstPISEnt AS `CST PIS`, p.pPISEnt AS `% PIS`, "
                                 "p.tpManufatura AS Manufatura, p.tipoProd AS `Tipo Prod.`, p.cstCOFINSEnt AS `CST COFINS`, "
                                 "p.pCOFINSEnt AS `% COFINS`, p.cstIPIEnt AS `CST IPI`, p.pIPIEnt AS `% IPI`, "
                                 "e.idEstoque AS idEstoque, p.iat AS `Arred/Trunc`, p.valAquisicao AS valAquisicao, "
                                 "p.valCompra AS valCompra, p.custo AS custo, p.comb_cProdANP AS `Cod. ANP`, "
                                 "p.comb_pGLP AS `% GLP`, p.comb_pGNn AS `% GNn`, p.comb_pGNi AS `% GNi`, "
                                 "p.comb_CODIF AS `Cod. CODIF`, p.controleNumSerie AS `Controle Num. Série`, "
                                 "p.controleLote AS `Controle Lote`, p.cobrarTaxaServico AS cobrarTaxaServico, "
                                 "p.cargaBalanca AS cargaBalanca")
          << QStringLiteral("FROM produtos p") << juncoes.join(u'\n')
          << QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND "));
  r.LinhaFiltro = int(r.Linhas.size());
  r.Linhas << QStringLiteral(
                  "AND (p.idProduto LIKE '%%' OR g.tipo LIKE '%%' OR p.nome LIKE '%%' OR g.descricao LIKE '%%' "
                  "OR m.descricao LIKE '%%' OR p.codBarras LIKE '%%' OR p.referencia LIKE '%%' OR p.un LIKE '%%' "
                  "OR p.valVenda LIKE '%%' OR pe.estoque LIKE '%%' OR p.cstICMS LIKE '%%' OR p.cstIPIEnt LIKE '%%' "
                  "OR p.pRedICMS LIKE '%%' OR p.pICMS LIKE '%%' OR p.pAgrICMSST LIKE '%%' OR p.pRedICMSST LIKE '%%' "
                  "OR p.pICMSST LIKE '%%' OR p.cstPIS LIKE '%%' OR p.pPIS LIKE '%%' OR p.cstCOFINS LIKE '%%' "
                  "OR p.pCOFINS LIKE '%%' OR p.pIPIEnt LIKE '%%' OR p.comb_cProdANP LIKE '%%' OR p.comb_CODIF LIKE '%%')")
           << QStringLiteral("ORDER BY p.idProduto");
  return r;
}

std::unique_ptr<TProdutoDto> TEstoque::MontarProduto(TPedidoListaProdutos pedido, bool addPreco, const QString &busca,
                                                     bool saida)
{
  auto linha = std::make_unique<TProdutoDto>(fConexao);
  pedido.Dono = AOwner;
  pedido.Conexao = fConexao;
  pedido.Titulo = QStringLiteral("Lista auxiliar de produtos");
  pedido.EmBranco = BoolConfigEstoque(QStringLiteral("OtimizarListaProdutos"), false, fConexao);
  pedido.Ocultar = {QStringLiteral("valAquisicao"), QStringLiteral("valCompra"), QStringLiteral("custo"),
                    QStringLiteral("tpFracionado"), QStringLiteral("idEstoque"), QStringLiteral("cargaBalanca")};
  if (saida)
    pedido.Ocultar << QStringLiteral("Comissao Tabela");

  IEscolhaEstoque *escolha = EscolhaEstoque();
  std::optional<QVariantMap> escolhida;
  if (!busca.trimmed().isEmpty()) {
    // The first run stops at 10 rows: enough to tell none, one and several apart.
    const QList<QVariantMap> linhas = pedido.Executar(QStringLiteral("%"), 10);
    if (linhas.isEmpty()) {
      if (MensagemProduto)
        Mensagem(QStringLiteral("ID ou código de barras inexistente!"), QStringLiteral("Aviso"), MB_ICONERROR);
      return linha;
    }
    if (linhas.size() == 1)
      escolhida = linhas.first();
    else if (escolha)
      escolhida = escolha->EscolherProduto(pedido);
  } else if (escolha) {
    escolhida = escolha->EscolherProduto(pedido);
  }
  if (!escolhida)
    return linha;

  const QVariantMap &r = *escolhida;
  const auto txt = [&](const char *c) { return r.value(QString::fromUtf8(c)).toString(); };
  const auto moeda = [&](const char *c) { return uEstoqueApoio::MoedaDe(r.value(QString::fromUtf8(c))); };
  const auto inteiro = [&](const char *c) { return r.value(QString::fromUtf8(c)).toLongLong(); };
  TProdutoDto &p = *linha;
  p.SetID(inteiro("Id. Produto"));
  p.SetTipo(txt("Tipo"));
  p.SetFracionado(txt("tpFracionado"));
  p.Setnome(txt("Nome"));
  p.Setun(txt("Unid."));
  p.SetEstoque(moeda("Estoque"));
  p.SetidgrupoProduto(int32_t(inteiro("Id. Grupo")));
  p.Setreferencia(txt("Referência"));
  p.SetpesoLiquido(moeda("Peso Líquido"));
  p.SetpesoBruto(moeda("Peso Bruto"));
  p.SetComissao(moeda("Comissão"));
  p.Setncm(txt("NCM"));
  p.SetOrigem(txt("Origem"));
  p.SetcstICMS(txt("CST ICMS"));
  p.SetPercentRedICMS(moeda("% Red. ICMS"));
  p.SetPercentICMS(moeda("% ICMS"));
  p.SetPercentAgrICMSST(moeda("% Agr. ICMS ST"));
  p.SetPercentRedICMSST(moeda("% Red. ICMS ST"));
  p.SetPercentICMSST(moeda("% ICMS ST"));
  p.SetcstIPI(txt("CST IPI"));
  if (r.contains(QStringLiteral("% IPI")))
    p.SetPercentIPI(moeda("% IPI"));
  p.SetcstPIS(txt("CST PIS"));
  p.SetPercentPIS(moeda("% PIS"));
  p.SetManufatura(txt("Manufatura"));
  p.SetTipoProd(int32_t(inteiro("Tipo Prod.")));
  p.SetcstCOFINS(txt("CST COFINS"));
  p.SetPercentCOFINS(moeda("% COFINS"));
  p.SetIAT(txt("Arred/Trunc"));
  p.SetvalorAquisicao(moeda("valAquisicao"));
  p.SetvalorCompra(moeda("valCompra"));
  p.SetValorCusto(moeda("custo"));
  p.SetCodigoANP(txt("Cod. ANP"));
  p.SetpGLP(moeda("% GLP"));
  p.SetpGNn(moeda("% GNn"));
  p.SetpGNi(moeda("% GNi"));
  p.SetCODIF(txt("Cod. CODIF"));
  p.SetcontroleNumSerie(SimEstoque(r.value(QStringLiteral("Controle Num. Série"))));
  p.SetcontroleLote(SimEstoque(r.value(QStringLiteral("Controle Lote"))));
  p.SetCobrarTaxaServico(SimEstoque(r.value(QStringLiteral("cobrarTaxaServico"))));
  p.SetcargaBalanca(txt("cargaBalanca"));
  if (addPreco) {
    auto preco = std::make_unique<TPrecoDto>();
    preco->SetValor(moeda("Preço"));
    if (saida)
      preco->SetPComissao(moeda("Comissao Tabela"));
    preco->SetQtdeMinima(0);
    p.ListaPrecos().Add(preco.release());
  }
  return linha;
}

std::unique_ptr<TProdutoDto> TEstoque::GetSaida(const QString &IdProduto)
{
  switch (ModoVenda) {
  case mvVarejo:
  case mvAtacado:
    return GetSaidaPrecoUnico(IdProduto);
  case mvAtacarejo:
    return GetSaidaAtacarejo(IdProduto);
  default:
    throw Exception(QStringLiteral(
        "Defina um modo de operação em Manutenção >> Configurações livres >> Venda >> Modo de venda."));
  }
}

std::unique_ptr<TProdutoDto> TEstoque::GetSaidaPrecoUnico(const QString &IdProduto)
{
  const int estoque = GetIdTabelaEstoque();
  if (estoque == -1)
    return std::make_unique<TProdutoDto>(fConexao);
  const int tabela = GegIdTabelaPreco();
  if (tabela == -1)
    return std::make_unique<TProdutoDto>(fConexao);
  auto linha = MontarProduto(SqlSaida(estoque, tabela, IdProduto), true, IdProduto, true);
  if (linha->ID() == 0)
    return linha;
  linha->SetIdEstoque(estoque);
  const bool priorizar = BoolConfigEstoque(QStringLiteral("PriorizarPromocao"), false, fConexao);
  const int ativas = QtdeTabelasPrecoAtivas();
  TListaPrecosDto &precos = linha->ListaPrecos();
  // A table price stands unless a promotion is prioritised and applies now.
  if (precos.Count() > 0 && ativas > 0 && (!priorizar || !fPromocao->VerificarPromocao(linha->ID()))) {
    precos.GetObject(0)->SetID(tabela);
    return linha;
  }
  if (fPromocao->VerificarPromocao(linha->ID())) {
    precos.Clear();
    auto p = std::make_unique<TPrecoDto>();
    p->SetValor(fPromocao->ValorVenda());
    p->SetQtdeMinima(0);
    precos.Add(p.release());
    linha->Setpromocional(QStringLiteral("S"));
  }
  return linha;
}

std::unique_ptr<TProdutoDto> TEstoque::GetSaidaAtacarejo(const QString &IdProduto)
{
  const int estoque = GetIdTabelaEstoque();
  if (estoque == -1)
    return std::make_unique<TProdutoDto>(fConexao);
  auto linha = MontarProduto(SqlSaida(estoque, 0, IdProduto), true, IdProduto, true);
  if (linha->ID() == 0)
    return linha;
  linha->SetIdEstoque(estoque);
  QSqlQuery q = uEstoqueApoio::Executar(fConexao,
      QStringLiteral("SELECT pr.idTabelaPreco, tp.nome, tp.descricao, tp.comissaoVenda, pr.qtde, ") +
          (Arredondar ? QStringLiteral("ROUND(pr.valVenda, 2)") : QStringLiteral("pr.valVenda")) +
          QStringLiteral(" FROM precos pr INNER JOIN tabela_precos tp ON tp.idTabelaPreco = pr.idTabelaPreco "
                         "WHERE pr.idProduto = :id ORDER BY pr.qtde, pr.idPreco"),
      {{"id", qint64(linha->ID())}});
  QList<TPrecoDto> linhas;
  while (q.next()) {
    TPrecoDto p;
    p.SetID(q.value(0).toInt());
    p.SetNome(q.value(1).toString());
    p.SetDescricao(q.value(2).toString());
    p.SetPComissao(uEstoqueApoio::MoedaDe(q.value(3)));
    p.SetQtdeMinima(q.value(4).toInt());
    p.SetValor(uEstoqueApoio::MoedaDe(q.value(5)));
    linhas << p;
  }
  q.finish();
  const bool priorizar = BoolConfigEstoque(QStringLiteral("PriorizarPromocao"), false, fConexao);
  const int ativas = QtdeTabelasPrecoAtivas();
  TListaPrecosDto &precos = linha->ListaPrecos();
  if (!linhas.isEmpty() && ativas > 0 && (!priorizar || !fPromocao->VerificarPromocao(linha->ID()))) {
    for (const TPrecoDto &p : std::as_const(linhas))
      precos.Add(new TPrecoDto(p));
    return linha;
  }
  if (fPromocao->VerificarPromocao(linha->ID())) {
    precos.Clear();
    auto p = std::make_unique<TPrecoDto>();
    p->SetValor(fPromocao->ValorVenda());
    precos.Add(p.release());
    linha->Setpromocional(QStringLiteral("S"));
  }
  return linha;
}

std::unique_ptr<TProdutoDto> TEstoque::GetEntrada(const QString &IdProduto)
{
  const int estoque = GetIdTabelaEstoque();
  if (estoque == -1)
    return std::make_unique<TProdutoDto>(fConexao);
  auto linha = MontarProduto(SqlEntrada(estoque, IdProduto), true, IdProduto, false);
  if (linha->ID() != 0)
    linha->SetIdEstoque(estoque);
  return linha;
}

std::unique_ptr<TListaProdutosDto> TEstoque::GetKit(const TProdutoDto &kit, TModoMov modo)
{
  auto lista = std::make_unique<TListaProdutosDto>();
  QList<QPair<qint64, Currency>> componentes;
  {
    QSqlQuery q = uEstoqueApoio::Executar(fConexao,
        QStringLiteral("SELECT idComponente, qtde FROM composicao WHERE idComposto = :id ORDER BY idComposicao"),
        {{"id", qint64(kit.ID())}});
    while (q.next())
      componentes << qMakePair(q.value(0).toLongLong(), uEstoqueApoio::MoedaDe(q.value(1)));
    q.finish();
  }
  if (modo == mmEntrada || kit.Manufatura() != u"K" || componentes.isEmpty()) {
    lista->Add(kit.Clone().release());
    return lista;
  }
  Currency qtdeKits = kit.Quantidade();
  while (qtdeKits == Currency()) {
    QString resposta;
    if (!Dialogos().InputTexto(QStringLiteral("Lançamento de Kit."), QStringLiteral("Informe a Quantidade de Kits: "),
                               resposta))
      return lista;
    Currency lido;
    if (!Currency::TryParse(resposta.trimmed(), lido) || lido <= Currency())
      continue;
    qtdeKits = lido;
  }
  const bool bloquear = BoolConfigEstoque(QStringLiteral("BloquearEstoqueNegativo"), true, fConexao);
  for (const auto &[idComponente, qtde] : std::as_const(componentes)) {
    // A component's id may be another product's barcode: it is looked up by id alone.
    fSomenteId = true;
    const auto restaurar = qScopeGuard([this] { fSomenteId = false; });
    auto componente = GetSaida(QString::number(idComponente));
    fSomenteId = false;
    if (componente->ID() == 0) {
      // A component that cannot be sold leaves no half kit.
      lista->Clear();
      return lista;
    }
    componente->SetQuantidade(qtdeKits * qtde);
    if (bloquear) {
      if (componente->Manufatura() != u"P") {
        if (componente->Quantidade() > componente->Estoque()) {
          Mensagem(QStringLiteral("Só existem ") + FormatarValor(componente->Estoque(), ffNumber, 3) +
                       QStringLiteral(" unidades disponíveis."),
                   QStringLiteral("Lança Kit"), MB_ICONERROR);
          lista->Clear();
          return lista;
        }
      } else if (!VerificarMateriaPrima(fConexao, QString::number(componente->ID()), componente->Quantidade())) {
        Mensagem(QStringLiteral("A quantidade de composto excede o estoque de materia prima."),
                 QStringLiteral("Lança Kit"), MB_ICONERROR);
        lista->Clear();
        return lista;
      }
    }
    lista->Add(componente.release());
  }
  return lista;
}

bool VerificarMateriaPrima(const QSqlDatabase &conexao, const QString &idComposto, Currency qtde)
{
  QSqlQuery q = uEstoqueApoio::Executar(conexao,
      QStringLiteral("SELECT COUNT(*) FROM composicao c "
                     "INNER JOIN produtos p ON p.idProduto = c.idComponente "
                     "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                     "LEFT JOIN produtos_estoque pe ON pe.idProduto = c.idComponente "
                     "WHERE c.idComposto = :id AND COALESCE(g.tipo, '') <> 'S' "
                     "AND COALESCE(pe.estoque, 0) - c.qtde * CAST(:qtde AS DECIMAL(20,4)) < 0"),
      {{"id", idComposto.trimmed().toLongLong()}, {"qtde", qtde.ToString()}});
  const int n = q.next() ? q.value(0).toInt() : 0;
  q.finish();
  return n == 0;
}

bool VerificarMateriaPrima(const QString &idComposto, Currency qtde)
{
  return VerificarMateriaPrima(TConnectionFactory::GetInstance(), idComposto, qtde);
}

} // namespace uEstoque
