/*
 * Builds the shared data sets of TDM1 and handles their common events. Criar makes each query from
 * numbered SQL lines, stores it in its TDM1 pointer and in fConsultas, then links details to
 * masters, adds calculated fields and creates the in-memory tables. The Calc functions fill the
 * calculated fields of the row they are given, reading and writing by field name. Queries made
 * with tratarPost share one path for posts: the key is filled before the post, and a failure is
 * logged and, for a duplicate key, retried with a new key. The retry counter in TDM1 is shared by
 * these queries.
 */
#include "foundation/DM1Consultas.h"

#include "foundation/DM1.h"

#include "core/Clock.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/LabelStatus.h"
#include "core/LogErro.h"
#include "foundation/Registros.h"

#include <QDir>
#include <QFile>

namespace {

// Lines 0 to 7 of the list-query layout.
QStringList Lista(const QString &select, const QString &colunas, const QString &from, const QString &joins,
                  const QString &where, const QString &ordem)
{
  return {select, colunas, from, joins, where, QString(), ordem, QString()};
}

// All columns of one table ordered by one field.
QStringList Simples(const QString &tabela, const QString &ordem)
{
  return Lista(QStringLiteral("SELECT *"), QString(), QStringLiteral("FROM ") + tabela, QString(), QString(),
               QStringLiteral("ORDER BY ") + ordem);
}

QString Juntar(std::initializer_list<const char *> partes)
{
  QStringList l;
  for (const char *p : partes)
    l << QString::fromUtf8(p);
  return l.join(u' ');
}

Currency Moeda(const TDataSet &ds, const char *campo) { return ds.FieldByName(QString::fromLatin1(campo)).AsCurrency(); }

void DefinirMoeda(TDataSet &ds, const char *campo, Currency valor)
{
  ds.FieldByName(QString::fromLatin1(campo)).SetAsCurrency(valor);
}

void CalcComposicao(TDataSet &ds)
{
  // The net quantity leaves out the loss, but the subtotal is on the full quantity: qtde 10, perda
  // 1 and valCompra 2.50 give qtdeCalc 9 and subtotal 25.00.
  DefinirMoeda(ds, "qtdeCalc", Moeda(ds, "qtde") - Moeda(ds, "perda"));
  DefinirMoeda(ds, "subtotal", Moeda(ds, "qtde") * Moeda(ds, "valCompra"));
}

void CalcContas(TDataSet &ds)
{
  const auto tres = [&](const char *campo) {
    // Pads with zeros to three characters and leaves longer numbers whole: instalment 2 of 12
    // reads "002 / 012".
    return ds.FieldByName(QString::fromLatin1(campo)).AsString().rightJustified(3, u'0');
  };
  ds.FieldByName(QStringLiteral("Parcelas")).SetValue(QString(tres("parcela") + QStringLiteral(" / ") + tres("qtdeParcelas")));
  // The discount is subtracted and the other charges are added: valor 100, valDesconto 10,
  // valJuros 5, valMulta 2 and valTaxa 1 give 98.
  DefinirMoeda(ds, "Total",
               Moeda(ds, "valor") - Moeda(ds, "valDesconto") + Moeda(ds, "valJuros") + Moeda(ds, "valMulta") +
                   Moeda(ds, "valTaxa"));
}

// Adds the item's freight to its subtotal: 100 plus 8 gives 108.
void CalcItensCompras(TDataSet &ds) { DefinirMoeda(ds, "totalParcial", Moeda(ds, "subTotal") + Moeda(ds, "valFrete")); }

// The query of zqItensVendas joins no other table, so the fields read here, the product's name and
// weights among them, come from the itens_vendas row itself and not from the product register.
void CalcItensVendas(TDataSet &ds)
{
  DefinirMoeda(ds, "vUnComissao3", Moeda(ds, "valUn") + Moeda(ds, "vComissao3"));
  // Quantity, height and width in that order, for example "2 X 3 X 4".
  ds.FieldByName(QStringLiteral("M2")).SetValue(QString(ds.FieldByName(QStringLiteral("qtdeM2")).AsString() + QStringLiteral(" X ") +
                                                       ds.FieldByName(QStringLiteral("alturaM2")).AsString() + QStringLiteral(" X ") +
                                                       ds.FieldByName(QStringLiteral("larguraM2")).AsString()));
  // Code and name with a hyphen and no blanks: product 15 named Arroz gives "15-Arroz".
  ds.FieldByName(QStringLiteral("CodDescProd"))
      .SetValue(QString(ds.FieldByName(QStringLiteral("idProduto")).AsString() + u'-' +
                        ds.FieldByName(QStringLiteral("nome")).AsString()));
  // Both weights are per unit in the row: 3 units of 2.5 gross give 7.5.
  DefinirMoeda(ds, "pesoBrutoTotal", Moeda(ds, "qtde") * Moeda(ds, "pesoBruto"));
  DefinirMoeda(ds, "pesoLiquidoTotal", Moeda(ds, "qtde") * Moeda(ds, "pesoLiquido"));
}

void CalcQmc(TDataSet &ds)
{
  // The position in the list is the stored code, 0 for MESA up to 3 for DELIVERY, so entries must
  // not be reordered and a new one goes at the end.
  static const QStringList tipos{QStringLiteral("MESA"), QStringLiteral("CONTA"), QStringLiteral("QUARTO"),
                                 QStringLiteral("DELIVERY")};
  const TField &tipo = ds.FieldByName(QStringLiteral("tipo"));
  // Null becomes -1, outside the list, so that a row without a type is not shown as MESA.
  const qint64 t = tipo.IsNull() ? -1 : tipo.AsInteger();
  ds.FieldByName(QStringLiteral("TipoStr")).SetValue(t >= 0 && t < tipos.size() ? tipos.at(int(t)) : QString());
}

// A secret column of a failed post is logged masked: the log is no place for a password.
QString ValorLogPostError(const TField &campo)
{
  // The name is compared without regard to case, as MySQL treats column names. Other columns are
  // written as they are, so a further one that must stay out of the log has to be named here.
  if (campo.FieldName().compare(QLatin1String("senhaMobile"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("***");
  return campo.AsString();
}

void CalcVendas(TDataSet &ds)
{
  // Raised to upper case first, so "f" and "F" both read Finalizado. A code outside the four
  // leaves the name empty.
  const QString s = ds.FieldByName(QStringLiteral("status")).AsString().toUpper();
  QString nome;
  if (s == QLatin1String("A"))
    nome = QStringLiteral("Aberto");
  else if (s == QLatin1String("R"))
    nome = QStringLiteral("Reservado");
  else if (s == QLatin1String("C"))
    nome = QStringLiteral("Cancelado");
  else if (s == QLatin1String("F"))
    nome = QStringLiteral("Finalizado");
  ds.FieldByName(QStringLiteral("nomeStatus")).SetValue(nome);
}

} // namespace

QString ArquivoPostError(const QDate &dia)
{
  // One file a day; year, month and day with leading zeros make the names sort by date. The name
  // is appended directly, so PastaLog() has to end with a separator.
  return PastaLog() + QStringLiteral("PostError ") + dia.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt");
}

// Runs inside the body of the TDM1 constructor, when the default initializers of its query
// pointers have already run and cannot overwrite what Criar assigns.
TConsultasDM1::TConsultasDM1(TDM1 &dm) : fDM(dm) { Criar(); }

// Makes one closed query and registers it. The data module is the parent and deletes it;
// fConsultas holds plain pointers. With tratarPost false the three handlers are not attached, so
// no key is filled from here, nothing is logged and no duplicate is retried.
TDataSet *TConsultasDM1::NovaConsulta(const QString &nome, const QStringList &linhas, bool tratarPost)
{
  auto *ds = new TDataSet(fDM.FDConnection(), &fDM);
  ds->setObjectName(nome);
  ds->SetSQLLines(linhas);
  // Posts write into the table the query reads; its key is the table's primary key.
  ds->SetUpdateTable(NomeTabelaSQL(linhas));
  ds->SetKeyFieldsFromTable(true);
  if (tratarPost) {
    // The two callbacks capture this object, while the signal connection below has the data module
    // as its context and ends with it.
    ds->BeforePost = [this](TDataSet &d) { zqpBeforePost(d); };
    QObject::connect(ds, &TDataSet::AfterPost, &fDM, [this, ds] { zqpAfterPost(*ds); });
    ds->OnPostError = [this](TDataSet &d, const QString &m, TDataAction &a) { zqpPostError(d, m, a); };
  }
  // The order of creation is the order in which Consultas() returns the data sets, and TDM1
  // declares it to be that of its members.
  fConsultas << ds;
  return ds;
}

// Three steps depend on order: masters and details must both exist before they are linked, the
// calculated fields need their query, and the in-memory tables come last because Consultas() lists
// them at the end.
void TConsultasDM1::Criar()
{
  // The literals are read as UTF-8, which accented text inside the SQL needs, such as 'Não' in
  // zqContasCaixa.
  const auto s = [](const char *t) { return QString::fromUtf8(t); };
  const auto lista = [&](const char *select, const char *colunas, const char *from, const QString &joins,
                         const char *where, const char *ordem) {
    return Lista(s(select), s(colunas), s(from), joins, s(where), s(ordem));
  };

  fDM.zqProdutos = NovaConsulta(QStringLiteral("zqProdutos"),
      lista("SELECT p.*,", "  gp.descricao AS grupo, gp.tipo, pe.estoque, m.descricao AS marca, s.descricao AS `similar`",
            "FROM produtos p",
            Juntar({"LEFT JOIN grupo_produtos gp ON gp.idGrupoProduto = p.idGrupoProduto",
                    "LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto",
                    "LEFT JOIN marcas m ON m.idMarca = p.idMarca", "LEFT JOIN similares s ON s.idSimilar = p.idSimilar"}),
            "", "ORDER BY p.idProduto"), true);
  // pessoas is joined to itself: po is the row that idContador points to, and its razaoSocial
  // appears as Contador.
  fDM.zqPessoas = NovaConsulta(QStringLiteral("zqPessoas"),
      lista("SELECT p.*,",
            "  cid.uf, cid.cidade, cla.descricao, cla.corLetra, cla.corRealce, po.razaoSocial AS Contador, ps.pais, "
            "ao.NomeExibicao",
            "FROM pessoas p",
            Juntar({"LEFT JOIN cidades cid ON cid.codCidade = p.codCidade",
                    "LEFT JOIN classificacao cla ON cla.idClassificacao = p.idClassificacao",
                    "LEFT JOIN pessoas po ON po.idPessoa = p.idContador", "LEFT JOIN paises ps ON ps.codPais = p.codPais",
                    "LEFT JOIN acesso_operadores ao ON ao.idOperador = p.idUsuario"}),
            "", "ORDER BY p.idPessoa"), true);
  // Contatos shows what exists of the two phone numbers: with tel empty it is cel, or empty text
  // if that is null; with cel empty it is tel; with 3333 and 9999 it is "3333 / 9999". Parcelas
  // and Total are not columns of this SQL but are calculated by CalcContas.
  fDM.zqContas = NovaConsulta(QStringLiteral("zqContas"),
      lista("SELECT c.*,",
            "  p1.razaoSocial AS Nome, p1.nomeFantasia, "
            "CASE WHEN p1.tel IS NULL OR p1.tel = '' THEN COALESCE(p1.cel, '') "
            "WHEN p1.cel IS NULL OR p1.cel = '' THEN p1.tel ELSE CONCAT(p1.tel, ' / ', p1.cel) END AS Contatos, "
            "cx.descricao AS ContaCaixa, cc.descricao AS CentroCusto, ca.descricao AS BancoBoleto",
            "FROM contas c",
            Juntar({"LEFT JOIN pessoas p1 ON p1.idPessoa = c.idPessoa",
                    "LEFT JOIN contas_caixa cx ON cx.codContasCaixa = c.codContasCaixa",
                    "LEFT JOIN centro_custo cc ON cc.idCentroCusto = c.idCentroCusto",
                    "LEFT JOIN caixas ca ON ca.idCaixa = c.idBancoBoleto"}),
            "", "ORDER BY c.idConta"), true);
  // The column caixa is matched with an operator and idCaixa with the caixas table. The person is
  // reached in two steps, from docGerador to the account and from there to pessoas, so an entry
  // whose docGerador matches no account shows no person.
  fDM.zqLivroCaixa = NovaConsulta(QStringLiteral("zqLivroCaixa"),
      lista("SELECT l.*,",
            "  cx.descricao AS contaCaixa, o.login AS Operador, ca.descricao AS nomeCaixa, co.idPessoa, p.razaoSocial",
            "FROM livro_caixa l",
            Juntar({"LEFT JOIN contas_caixa cx ON cx.codContasCaixa = l.codContasCaixa",
                    "LEFT JOIN acesso_operadores o ON o.idOperador = l.caixa", "LEFT JOIN caixas ca ON ca.idCaixa = l.idCaixa",
                    "LEFT JOIN contas co ON co.idConta = l.docGerador", "LEFT JOIN pessoas p ON p.idPessoa = co.idPessoa"}),
            "", "ORDER BY l.idLivroCaixa"), true);
  fDM.zqNatOp = NovaConsulta(QStringLiteral("zqNatOp"), Simples(QStringLiteral("nat_op"), QStringLiteral("idNatOp")), true);
  fDM.zqTipoPg = NovaConsulta(QStringLiteral("zqTipoPg"), Simples(QStringLiteral("tipo_pg"), QStringLiteral("codTipoPg")), true);
  fDM.zqAIDFs = NovaConsulta(QStringLiteral("zqAIDFs"), Simples(QStringLiteral("aidfs"), QStringLiteral("idAidf")), true);
  {
    // The ordering of this one stands in the added-ordering line.
    QStringList l = Simples(QStringLiteral("setores"), QStringLiteral("idSetor"));
    l[7] = l[6];
    l[6].clear();
    fDM.zqSetores = NovaConsulta(QStringLiteral("zqSetores"), l, true);
  }
  fDM.zqCidades = NovaConsulta(QStringLiteral("zqCidades"), Simples(QStringLiteral("cidades"), QStringLiteral("codCidade")), true);
  fDM.zqCFOPs = NovaConsulta(QStringLiteral("zqCFOPs"),
      lista("SELECT c.*,", "  n.descricao AS NatOp", "FROM cfops c", s("LEFT JOIN nat_op n ON n.idNatOp = c.idNatOp"), "",
            "ORDER BY c.codCfop"), false);
  fDM.zqNcm = NovaConsulta(QStringLiteral("zqNcm"), Simples(QStringLiteral("ncm"), QStringLiteral("codNcm")), false);
  fDM.zqBancos = NovaConsulta(QStringLiteral("zqBancos"), Simples(QStringLiteral("bancos"), QStringLiteral("codBanco")), true);
  fDM.zqCategorias = NovaConsulta(QStringLiteral("zqCategorias"), Simples(QStringLiteral("categorias"), QStringLiteral("idCategoria")), true);
  fDM.zqClassificacao = NovaConsulta(QStringLiteral("zqClassificacao"),
      Simples(QStringLiteral("classificacao"), QStringLiteral("idClassificacao")), true);
  // The INNER JOIN leaves out a purchase whose idPessoa has no row in pessoas, while the carrier,
  // read from the same table as t, may be missing.
  fDM.zqCompras = NovaConsulta(QStringLiteral("zqCompras"),
      lista("SELECT c.*,",
            "  p.razaoSocial, p.cpfCnpj, p.rgIe, p.logradouro, p.numero, p.bairro, p.cep, p.complemento, p.email, p.tel, "
            "p.cel, c1.cidade, c1.uf, t.razaoSocial AS nomeTransportador",
            "FROM compras c",
            Juntar({"INNER JOIN pessoas p ON p.idPessoa = c.idPessoa",
                    "LEFT JOIN cidades c1 ON c1.codCidade = p.codCidade",
                    "LEFT JOIN pessoas t ON t.idPessoa = c.idtransportador"}),
            "", "ORDER BY c.idCompra"), true);
  fDM.zqItensCompras = NovaConsulta(QStringLiteral("zqItensCompras"),
      lista("SELECT i.*,", "  p.nome, p.un", "FROM itens_compras i", s("INNER JOIN produtos p ON p.idProduto = i.idProduto"),
            "WHERE i.idCompra = :idCompra", "ORDER BY i.idItem"), true);
  fDM.zqMarcas = NovaConsulta(QStringLiteral("zqMarcas"), Simples(QStringLiteral("marcas"), QStringLiteral("idMarca")), true);
  fDM.zqCentroCusto = NovaConsulta(QStringLiteral("zqCentroCusto"),
      Simples(QStringLiteral("centro_custo"), QStringLiteral("idCentroCusto")), true);
  fDM.zqProdutosBarras = NovaConsulta(QStringLiteral("zqProdutosBarras"),
      lista("SELECT *", "", "FROM produtos_barras", QString(), "WHERE idProduto = :idProduto", "ORDER BY idProdutoBarra"), true);
  fDM.zqComissoes = NovaConsulta(QStringLiteral("zqComissoes"), Simples(QStringLiteral("comissoes"), QStringLiteral("idComissao")), true);
  fDM.zqTabelaPrecos = NovaConsulta(QStringLiteral("zqTabelaPrecos"),
      Simples(QStringLiteral("tabela_precos"), QStringLiteral("idTabelaPreco")), true);
  // Both joins are INNER, so a link is listed only while its operator and its caixas row both
  // exist.
  fDM.zqOperadorCaixa = NovaConsulta(QStringLiteral("zqOperadorCaixa"),
      lista("SELECT oc.*,", "  o.login AS operador, c.descricao AS caixa", "FROM operador_caixa oc",
            Juntar({"INNER JOIN acesso_operadores o ON o.idOperador = oc.idOperador",
                    "INNER JOIN caixas c ON c.idCaixa = oc.idCaixa"}),
            "", "ORDER BY oc.idCaixa"), true);
  fDM.zqRotas = NovaConsulta(QStringLiteral("zqRotas"), Simples(QStringLiteral("rotas"), QStringLiteral("idRota")), true);
  // The CASE has no ELSE, so a drg other than S or N gives a null DRG1.
  fDM.zqContasCaixa = NovaConsulta(QStringLiteral("zqContasCaixa"),
      lista("SELECT c.*,", "  CASE c.drg WHEN 'S' THEN 'Sim' WHEN 'N' THEN 'Não' END AS DRG1", "FROM contas_caixa c", QString(),
            "", "ORDER BY c.codContasCaixa"), false);
  // tipo_pg is joined twice because the plan holds two payment type codes, each needing its own
  // description.
  fDM.zqPlanoVendas = NovaConsulta(QStringLiteral("zqPlanoVendas"),
      lista("SELECT p.*,", "  t1.descricao AS tipoPgEnt, t2.descricao AS tipoPgPar", "FROM plano_vendas p",
            Juntar({"LEFT JOIN tipo_pg t1 ON t1.codTipoPg = p.codTipoPGEnt",
                    "LEFT JOIN tipo_pg t2 ON t2.codTipoPg = p.codTipoPGPar"}),
            "", "ORDER BY p.idPlanoVenda"), true);
  fDM.zqGrupoProdutos = NovaConsulta(QStringLiteral("zqGrupoProdutos"),
      lista("SELECT g.*,", "  c.descricao AS Categoria", "FROM grupo_produtos g",
            s("LEFT JOIN categorias c ON c.idCategoria = g.idCategoria"), "", "ORDER BY g.idGrupoProduto"), false);
  fDM.zqFaixaPreco = NovaConsulta(QStringLiteral("zqFaixaPreco"), Simples(QStringLiteral("faixa_preco"), QStringLiteral("idFaixaPreco")), true);
  fDM.zqEstoque = NovaConsulta(QStringLiteral("zqEstoque"),
      lista("SELECT e.*", "", "FROM estoque e", QString(), "", "ORDER BY e.idEstoque"), true);
  // Supplier and product names come through INNER JOINs, so a link with either side missing is not
  // listed. The second ordering field settles the order of suppliers within one product.
  fDM.zqFornecedorProdutos = NovaConsulta(QStringLiteral("zqFornecedorProdutos"),
      lista("SELECT fp.*,", "  f.razaoSocial, p.nome", "FROM fornecedor_produtos fp",
            Juntar({"INNER JOIN pessoas f ON f.idPessoa = fp.idPessoa", "INNER JOIN produtos p ON p.idProduto = fp.idProduto"}),
            "", "ORDER BY fp.idProduto, fp.idPessoa"), true);
  fDM.zqEmpresa = NovaConsulta(QStringLiteral("zqEmpresa"), Simples(QStringLiteral("empresa"), QStringLiteral("razaoSocial")), true);
  // Criar links no master to this query, although zqItens uses the same parameter with
  // zqMovimentacao as its master; :idMovimentacao has to receive its value elsewhere before the
  // query is opened.
  fDM.zqNotasReferenciadas = NovaConsulta(QStringLiteral("zqNotasReferenciadas"),
      lista("SELECT *", "", "FROM notas_referenciadas", QString(), "WHERE idMovimentacao = :idMovimentacao",
            "ORDER BY idNotasReferenciadas"), true);
  fDM.zqSimilares = NovaConsulta(QStringLiteral("zqSimilares"), Simples(QStringLiteral("similares"), QStringLiteral("idSimilar")), true);
  fDM.zqMaquinetaPOS = NovaConsulta(QStringLiteral("zqMaquinetaPOS"),
      lista("SELECT m.*,", "  p.razaoSocial AS financeira", "FROM maquineta_pos m",
            s("LEFT JOIN pessoas p ON p.idPessoa = m.idFinanceira"), "", "ORDER BY m.idMaquinetaPOS"), true);
  fDM.zqTamanho = NovaConsulta(QStringLiteral("zqTamanho"), Simples(QStringLiteral("tamanho"), QStringLiteral("idTamanho")), false);
  // The cast sorts codMesaConta by number within each type: as text "10" would come before "9".
  fDM.zqQmc = NovaConsulta(QStringLiteral("zqQmc"),
      lista("SELECT q.*", "", "FROM qmc q", QString(), "", "ORDER BY q.tipo, CAST(q.codMesaConta AS UNSIGNED)"), false);
  fDM.zqDescriminacao = NovaConsulta(QStringLiteral("zqDescriminacao"),
      lista("SELECT *", "", "FROM descriminacao", QString(), "WHERE idConta = :idConta", "ORDER BY idItem"), false);
  fDM.zqDiferenca = NovaConsulta(QStringLiteral("zqDiferenca"), Simples(QStringLiteral("diferenca"), QStringLiteral("idDiferenca")), true);
  fDM.zqNumSeries = NovaConsulta(QStringLiteral("zqNumSeries"),
      Simples(QStringLiteral("num_series"), QStringLiteral("idProduto, numSerie")), true);
  // acesso_operadores is joined twice, for the operator in idOperador and the one in idCriador. A
  // message is listed only when both exist.
  fDM.zqMensagemCaixa = NovaConsulta(QStringLiteral("zqMensagemCaixa"),
      lista("SELECT m.*,", "  a1.login AS Operador, a2.login AS Criador", "FROM mensagem_caixa m",
            Juntar({"INNER JOIN acesso_operadores a1 ON a1.idOperador = m.idOperador",
                    "INNER JOIN acesso_operadores a2 ON a2.idOperador = m.idCriador"}),
            "", "ORDER BY m.idMensagemCaixa"), true);
  fDM.zqNatReceita = NovaConsulta(QStringLiteral("zqNatReceita"), Simples(QStringLiteral("nat_receita"), QStringLiteral("idNatReceita")), true);
  {
    // Joined columns first; the ordering stands in the filter line.
    QStringList l = lista("SELECT s.nome, p.razaoSocial, o.nomeExibicao,", "  se.*", "FROM setores_por_operador se",
                          Juntar({"LEFT JOIN acesso_operadores o ON o.idOperador = se.idOperador",
                                  "LEFT JOIN setores s ON s.idSetor = se.idSetor",
                                  "LEFT JOIN pessoas p ON p.idPessoa = se.idPessoa"}),
                          "", "");
    l[5] = QStringLiteral("ORDER BY se.idOperador");
    fDM.zqSetoresPorOperador = NovaConsulta(QStringLiteral("zqSetoresPorOperador"), l, true);
  }
  fDM.zqCnaes = NovaConsulta(QStringLiteral("zqCnaes"), Simples(QStringLiteral("cnaes"), QStringLiteral("idCnae")), false);
  fDM.zqCps = NovaConsulta(QStringLiteral("zqCps"), Simples(QStringLiteral("cps"), QStringLiteral("codServico")), false);
  fDM.zqCaixas = NovaConsulta(QStringLiteral("zqCaixas"), Simples(QStringLiteral("caixas"), QStringLiteral("idCaixa")), true);
  // The customer is not in entrega itself: the path goes from the delivery to its sale, from there
  // to the customer p2 and then to the city. The alias p stands for acesso_operadores here, not
  // for pessoas.
  fDM.zqEntrega = NovaConsulta(QStringLiteral("zqEntrega"),
      lista("SELECT e.*,",
            "  p.nomeExibicao AS nomeRespEntrega, p2.razaoSocial AS nomeCliente, ci.uf, ci.cidade, p2.bairro, "
            "p2.logradouro, p2.numero",
            "FROM entrega e",
            Juntar({"LEFT JOIN acesso_operadores p ON p.idOperador = e.idRespEntrega",
                    "INNER JOIN vendas v ON v.idVenda = e.idVenda", "LEFT JOIN pessoas p2 ON p2.idPessoa = v.idCliente",
                    "LEFT JOIN cidades ci ON ci.codCidade = p2.codCidade"}),
            "", "ORDER BY e.idEntrega"), true);
  fDM.zqEntregaItens = NovaConsulta(QStringLiteral("zqEntregaItens"),
      lista("SELECT *", "", "FROM entrega_itens", QString(), "WHERE idEntrega = :idEntrega", "ORDER BY idEntrega, idItem"), true);
  // The INNER JOIN leaves out prices whose price table no longer exists.
  fDM.zqPrecos = NovaConsulta(QStringLiteral("zqPrecos"),
      lista("SELECT p.*,", "  t.nome", "FROM precos p", s("INNER JOIN tabela_precos t ON t.idTabelaPreco = p.idTabelaPreco"),
            "", "ORDER BY p.idTabelaPreco, p.idProduto"), true);
  // The columns tipo and razaoSocial get their own aliases, so that a reader by field name can
  // tell the operation's type and the carrier from the columns of movimentacao.
  fDM.zqMovimentacao = NovaConsulta(QStringLiteral("zqMovimentacao"),
      lista("SELECT mo.*,",
            "  n.descricao AS natOp, n.tipo AS tipoNatOp, n.alteraProduto, ta.razaoSocial AS transportador, "
            "ta.cpfCnpj AS cpfCnpjTransp, ta.rgIe AS rgIeTransp, ps.pais",
            "FROM movimentacao mo",
            Juntar({"LEFT JOIN pessoas ta ON ta.idPessoa = mo.IdTransportador", "LEFT JOIN nat_op n ON n.idNatOp = mo.idNatOp",
                    "LEFT JOIN paises ps ON ps.codPais = mo.codPais"}),
            "", "ORDER BY mo.idMovimentacao"), true);
  // pessoas appears as p1 for the customer and p2 for the seller; address, phones and city belong
  // to the customer. CalcVendas adds nomeStatus from the status column.
  fDM.zqVendas = NovaConsulta(QStringLiteral("zqVendas"),
      lista("SELECT v.*,",
            "  p1.email, p2.razaoSocial AS nomeVendedor, p1.cep, p1.bairro, p1.logradouro, p1.numero, c.cidade, c.uf, "
            "pv.nome AS nomePlanoVenda, pv.codTipoPgEnt, pv.codTipoPgPar, p1.tel, p1.cel, p1.nomeFantasia, p1.complemento, "
            "p1.rgIe",
            "FROM vendas v",
            Juntar({"LEFT JOIN pessoas p1 ON p1.idPessoa = v.idCliente", "LEFT JOIN pessoas p2 ON p2.idPessoa = v.idVendedor",
                    "LEFT JOIN plano_vendas pv ON pv.idPlanoVenda = v.idPlanoVenda",
                    "LEFT JOIN cidades c ON c.codCidade = p1.codCidade"}),
            "", "ORDER BY v.idVenda"), true);
  // A cheque has no person of its own here; the customer's name is reached through the account in
  // idConta.
  fDM.zqCheques = NovaConsulta(QStringLiteral("zqCheques"),
      lista("SELECT c.*,", "  co.historico, co.tipo, p.razaoSocial AS cliente, b.nome AS nomeBanco", "FROM cheques c",
            Juntar({"LEFT JOIN contas co ON co.idConta = c.idConta", "LEFT JOIN pessoas p ON p.idPessoa = co.idPessoa",
                    "LEFT JOIN bancos b ON b.codBanco = c.codBanco"}),
            "", "ORDER BY c.idCheque"), true);
  // The sector name is reached from the requester: operator, then setores_por_operador, then
  // setores. With LEFT JOINs a request stays listed when that chain breaks.
  fDM.zqSolicitacao = NovaConsulta(QStringLiteral("zqSolicitacao"),
      lista("SELECT s.*,", "  se.nome", "FROM solicitacao s",
            Juntar({"LEFT JOIN acesso_operadores o ON o.idOperador = s.idSolicitante",
                    "LEFT JOIN setores_por_operador so ON so.idOperador = o.idOperador",
                    "LEFT JOIN setores se ON se.idSetor = so.idSetor"}),
            "", "ORDER BY s.idSolicitacao"), true);
  fDM.zqSolicitacaoItens = NovaConsulta(QStringLiteral("zqSolicitacaoItens"),
      lista("SELECT i.*,", "  p.nome, p.un", "FROM solicitacao_itens i", s("LEFT JOIN produtos p ON p.idProduto = i.idProduto"),
            "WHERE i.idSolicitacao = :idSolicitacao", "ORDER BY i.idSolicitacao, i.idItem"), true);
  fDM.zqPromocao = NovaConsulta(QStringLiteral("zqPromocao"), Simples(QStringLiteral("promocao"), QStringLiteral("idPromocao")), true);
  // This one has its clauses one line earlier than the layout.
  fDM.zqPromocaoItens = NovaConsulta(QStringLiteral("zqPromocaoItens"),
      {QStringLiteral("SELECT p.Nome, pi.*"), QStringLiteral("FROM promocao_itens pi"),
       QStringLiteral("LEFT JOIN produtos p ON p.idProduto = pi.idProduto"),
       QStringLiteral("WHERE pi.idPromocao = :idPromocao"), QString(), QString(),
       QStringLiteral("ORDER BY pi.idPromocao, pi.idProduto"), QString()}, true);
  fDM.zqServicos = NovaConsulta(QStringLiteral("zqServicos"),
      lista("SELECT s.*,", "  p.razaoSocial, c.uf, c.cidade", "FROM servicos s",
            Juntar({"LEFT JOIN pessoas p ON p.idPessoa = s.idPessoa", "LEFT JOIN cidades c ON c.codCidade = s.codCidade"}),
            "", "ORDER BY s.idServico"), true);
  // valAquisicao is renamed valCompra, the name CalcComposicao reads, so changing the alias breaks
  // the subtotal.
  fDM.zqComposicao = NovaConsulta(QStringLiteral("zqComposicao"),
      lista("SELECT c.*,", "  p.nome, p.un, p.valAquisicao AS valCompra", "FROM composicao c",
            s("INNER JOIN produtos p ON p.idProduto = c.idComponente"), "", "ORDER BY c.idComposto, c.idComponente"), false);
  fDM.zqServicosItens = NovaConsulta(QStringLiteral("zqServicosItens"),
      lista("SELECT i.*,", "  p.nome", "FROM servicos_itens i", s("LEFT JOIN produtos p ON p.idProduto = i.idProduto"),
            "WHERE i.idServico = :idServico", "ORDER BY i.idServico, i.idItem"), true);
  fDM.zqItensVendas = NovaConsulta(QStringLiteral("zqItensVendas"),
      lista("SELECT i.*", "", "FROM itens_vendas i", QString(), "WHERE i.idVenda = :idVenda", "ORDER BY i.idVenda, i.idItem"),
      true);
  // The item's own columns come from i.*, and the prices and percentages listed after it are those
  // now in the product register.
  fDM.zqItens = NovaConsulta(QStringLiteral("zqItens"),
      lista("SELECT i.*,",
            "  p.nome, p.un, p.ncm, p.valAquisicao, p.valCompra, p.valVenda, p.pLucro, p.pImpVenda, p.pSN, p.pImpCompra, "
            "p.pICMSEnt, p.pCOFINSEnt, p.pPISEnt, p.pDescontoComp, p.pFrete, p.pSeguro, p.pOutrDesp, p.pIPIEnt, "
            "p.pAgregacao, p.pCusto, p.pComissao, p.Custo, p.idSimilar",
            "FROM itens i", s("LEFT JOIN produtos p ON p.idProduto = i.idProduto"), "WHERE i.idMovimentacao = :idMovimentacao",
            "ORDER BY i.idMovimentacao, i.idItem"), true);

  // Details read the rows of their master's current row.
  fDM.zqProdutosBarras->SetMasterSource(fDM.zqProdutos, {QStringLiteral("idProduto")});
  // The field named in each link is also the parameter in the detail's fixed WHERE; the two names
  // must stay equal for the master's value to reach the query.
  fDM.zqDescriminacao->SetMasterSource(fDM.zqContas, {QStringLiteral("idConta")});
  fDM.zqEntregaItens->SetMasterSource(fDM.zqEntrega, {QStringLiteral("idEntrega")});
  fDM.zqItensVendas->SetMasterSource(fDM.zqVendas, {QStringLiteral("idVenda")});
  fDM.zqItensCompras->SetMasterSource(fDM.zqCompras, {QStringLiteral("idCompra")});
  fDM.zqSolicitacaoItens->SetMasterSource(fDM.zqSolicitacao, {QStringLiteral("idSolicitacao")});
  fDM.zqPromocaoItens->SetMasterSource(fDM.zqPromocao, {QStringLiteral("idPromocao")});
  fDM.zqServicosItens->SetMasterSource(fDM.zqServicos, {QStringLiteral("idServico")});
  fDM.zqItens->SetMasterSource(fDM.zqMovimentacao, {QStringLiteral("idMovimentacao")});

  // Calculated fields.
  const auto calc = [](TDataSet *ds, std::initializer_list<std::pair<const char *, QMetaType::Type>> campos,
                       void (*regra)(TDataSet &)) {
    // The fields are declared as calculated before the rule is set. The names passed below must
    // match those the rule writes, since FieldByName finds them by text.
    for (const auto &[nome, tipo] : campos)
      ds->AddField(QString::fromLatin1(nome), tipo, TFieldKind::fkCalculated);
    ds->OnCalcFields = regra;
  };
  // The same calc call serves the six queries with calculated fields; a rule is a plain function
  // that works on the data set it receives and keeps no state.
  calc(fDM.zqComposicao, {{"qtdeCalc", QMetaType::Double}, {"subtotal", QMetaType::Double}}, CalcComposicao);
  calc(fDM.zqContas, {{"Parcelas", QMetaType::QString}, {"Total", QMetaType::Double}}, CalcContas);
  calc(fDM.zqItensCompras, {{"totalParcial", QMetaType::Double}}, CalcItensCompras);
  calc(fDM.zqItensVendas,
       {{"vUnComissao3", QMetaType::Double}, {"M2", QMetaType::QString}, {"CodDescProd", QMetaType::QString},
        {"pesoBrutoTotal", QMetaType::Double}, {"pesoLiquidoTotal", QMetaType::Double}},
       CalcItensVendas);
  calc(fDM.zqQmc, {{"TipoStr", QMetaType::QString}}, CalcQmc);
  calc(fDM.zqVendas, {{"nomeStatus", QMetaType::QString}}, CalcVendas);

  // In-memory tables.
  const auto tabela = [this](const QString &nome, std::initializer_list<std::pair<const char *, QMetaType::Type>> campos) {
    // Made without a connection or SQL, so the columns exist only through the AddField calls. The
    // data module is the parent here too.
    auto *t = new TDataSet(&fDM);
    t->setObjectName(nome);
    for (const auto &[campo, tipo] : campos)
      t->AddField(QString::fromLatin1(campo), tipo);
    // Registered with the queries, so Consulta() finds these tables by name as well.
    fConsultas << t;
    return t;
  };
  // Holds the stock of both ends of a transfer in one row, estoqueOrigem beside estoqueDestino.
  fDM.cdsTransferencia = tabela(QStringLiteral("cdsTransferencia"),
                            {{"idProduto", QMetaType::Int}, {"nome", QMetaType::QString}, {"un", QMetaType::QString},
                             {"valCompra", QMetaType::Double}, {"estoqueOrigem", QMetaType::Double},
                             {"estoqueDestino", QMetaType::Double}, {"valVenda", QMetaType::Double}});
  fDM.cdsManutencaoSimilares = tabela(QStringLiteral("cdsManutencaoSimilares"),
                                  {{"ID", QMetaType::Int}, {"descricao", QMetaType::QString}, {"Atualizar", QMetaType::Bool},
                                   {"idSimilar", QMetaType::Int}});
}

TDataSet *TConsultasDM1::Consulta(const QString &nome) const
{
  // Compares the object name with its exact case and returns the first match, so names given in
  // Criar must be unique.
  for (TDataSet *ds : fConsultas)
    if (ds->objectName() == nome)
      return ds;
  return nullptr;
}

void TConsultasDM1::CriaUpdateSQL()
{
  AtualizarStatus(QStringLiteral("Carregando Componentes"));
  // The const view keeps the range loop from detaching, and so copying, the shared list.
  for (TDataSet *ds : std::as_const(fConsultas))
    for (const QString &campo : ds->FieldDefNames()) {
      const int rotulo = int(ds->FieldDefLabel(campo).size());
      // Widths only grow: a label of 9 characters turns a width of 5 into 9 and leaves 20 alone.
      // Hidden fields are skipped.
      if (ds->FieldDefVisible(campo) && ds->FieldDefWidth(campo) < rotulo)
        ds->SetFieldDefWidth(campo, rotulo);
    }
}

void TConsultasDM1::zqpBeforePost(TDataSet &dataSet) { PreencherAutoInc(dataSet); }

// A post that succeeds ends the run of failures, so the next row starts with its full number of
// retries.
void TConsultasDM1::zqpAfterPost(TDataSet &) { fDM.PrimaryViolationCount = 0; }

// Called when a post fails: writes the log line, then either gives the row a new key and asks for
// a retry, or resets the counter and leaves acao as it came in.
void TConsultasDM1::zqpPostError(TDataSet &dataSet, const QString &mensagem, TDataAction &acao)
{
  // One line per failed post, kept also when the retry then succeeds.
  QString linha = NomeTabelaSQL(dataSet) + QStringLiteral(": ") + mensagem + QStringLiteral(": ");
  // Values follow the field order with a comma after each one, the last included;
  // ValorLogPostError decides what is shown.
  for (int i = 0; i < dataSet.FieldCount(); ++i)
    linha += ValorLogPostError(dataSet.Fields(i)) + u',';
  const QString arquivo = ArquivoPostError(vz::Today());
  // Logging must not stop the handling of the error: if the folder or the file cannot be opened,
  // the line is dropped and the code goes on.
  if (QDir().mkpath(PastaLog())) {
    QFile f(arquivo);
    // Append keeps the earlier failures of the day, and Unbuffered hands the line to the system at
    // once instead of holding it in the QFile buffer.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
      f.write(QString(linha + QStringLiteral("\r\n")).toUtf8());
  }

  // Limits a run of duplicates to four retries: the count goes from 0 to 4 over four failures, and
  // the fifth finds 4, skips this block and resets to 0. An error of another kind is also counted
  // here but falls through to the reset.
  if (fDM.PrimaryViolationCount <= 3) {
    ++fDM.PrimaryViolationCount;
    if (mensagem.contains(QStringLiteral("Duplicate entry "))) {
      // Another station took the key first: the row gets the next free one. The key read before
      // is cleared, or the fill would keep it and fail again.
      const QString chave = CampoAutoInc(dataSet);
      // Only a new row gives up its key; a row being edited keeps the one that identifies it. A
      // table without an automatic key returns an empty name and has nothing to clear.
      if (dataSet.State() == TDataSetState::dsInsert && !chave.isEmpty())
        dataSet.FieldByName(chave).Clear();
      PreencherAutoInc(dataSet);
      // Set after the key has been replaced, so that the repeated post uses the new one.
      acao = TDataAction::daRetry;
      return;
    }
  }
  // Reached when no retry was asked for, so the next failing post, of whichever query, starts
  // counting from zero.
  fDM.PrimaryViolationCount = 0;
}
