#include "stock/RegrasProduto.h"

#include "core/Cst.h"
#include "core/Unidades.h"
#include "stock/ApoioEstoque.h"

namespace uRegrasProduto {

namespace {

bool EhServicoProduto(const QString &tipoGrupo) { return tipoGrupo == QLatin1String("S"); }

TFalhaValidacao FalhaProduto(int regra, const QString &mensagem, const QString &aba, const QString &controle)
{
  return {regra, mensagem, aba, controle};
}

} // namespace

std::optional<TFalhaValidacao> Validar(const TDadosValidacao &d)
{
  const bool mercadoria = !EhServicoProduto(d.TipoGrupo);
  const QString geral = QStringLiteral("Geral");
  if (d.Producao == QLatin1String("P") && d.LinhasComposicao == 0)
    return FalhaProduto(1, QStringLiteral("Cadastre os Itens da Composição!"), QStringLiteral("Composição"),
                        QStringLiteral("BtnAddComposicao"));
  if (d.Producao == QLatin1String("K") && d.LinhasComposicao == 0)
    return FalhaProduto(2, QStringLiteral("Cadastre os Itens do Kit!"), QStringLiteral("Kit"), QStringLiteral("BtnAddKit"));
  if (d.Nome.trimmed().isEmpty())
    return FalhaProduto(3, QStringLiteral("Informe o nome do produto."), geral, QStringLiteral("edtNome"));
  if (d.CodBarrasEmUso)
    return FalhaProduto(4, QStringLiteral("Código de barras já cadastrado."), QString(), QString());
  if (d.Grupo.trimmed().isEmpty())
    return FalhaProduto(5, QStringLiteral("Selecione um Grupo de Produtos."), geral, QStringLiteral("edtGrupo"));
  if (mercadoria && d.Ncm.trimmed().isEmpty())
    return FalhaProduto(6, QStringLiteral("Selecione um NCM."), geral, QStringLiteral("edtNcm"));
  if (d.CombustivelVisivel) {
    const Currency soma = d.PGLP + d.PGNn + d.PGNi;
    if (!soma.IsZero() && soma != Currency::FromInt(100))
      return FalhaProduto(7, QStringLiteral("A soma dos campos pGLP + pGNn + pGNi deve ser igual a 100 %"), geral,
                          QStringLiteral("edtPGLP"));
  }
  if (mercadoria && CodigoPedeCest(d.CstICMS, d.Crt)) {
    if (d.TabelaCestVazia)
      return FalhaProduto(8, QStringLiteral("A tabela de CEST está vazia, contate o suporte técnico."), QString(), QString());
    if (d.CestCasaNcm && d.Cest.trimmed().isEmpty())
      return FalhaProduto(9, QStringLiteral("Informe o código CEST"), geral, QStringLiteral("edtCest"));
  }
  const bool opcional = d.TpOpcional == QLatin1String("S");
  if (d.ObrigadoSPEDA && mercadoria && !opcional && d.ValCompra <= Currency())
    return FalhaProduto(10, QStringLiteral("O valor de compra deve ser MAIOR que zero."), geral, QStringLiteral("edtValCompra"));
  if (mercadoria && !opcional && d.ValVenda <= Currency())
    return FalhaProduto(11, QStringLiteral("O valor de venda deve ser MAIOR que zero."), geral, QStringLiteral("edtValVenda"));
  if (d.ValVenda < d.ValAquisicao)
    return FalhaProduto(12, QStringLiteral("O valor de venda deve ser MAIOR que o valor da aquisição."), geral,
                        QStringLiteral("edtValVenda"));
  if (d.Un.trimmed().isEmpty())
    return FalhaProduto(13, QStringLiteral("Selecione uma unidade."), geral, QStringLiteral("cbUnidade"));
  if (mercadoria && d.NfceOuSat && d.CodCfop.trimmed().isEmpty())
    return FalhaProduto(14, QStringLiteral("Informe o CFOP para NFC-e/CF-e"), QStringLiteral("Imp. Saída"),
                        QStringLiteral("edtCfop"));
  if (mercadoria && d.ObrigadoSPEDA) {
    const struct
    {
      const QString &valor;
      const char *mensagem;
      const char *aba;
      const char *controle;
    } csts[] = {
        {d.CstICMSEnt, "Informe o CST do ICMS de entrada.", "Imp. Entrada", "cbCstIcmsEntrada"},
        {d.CstPISEnt, "Informe o CST do PIS de entrada.", "Imp. Entrada", "cbCstPisEntrada"},
        {d.CstCOFINSEnt, "Informe o CST do COFINS de entrada.", "Imp. Entrada", "cbCstCofinsEntrada"},
        {d.CstICMS, "Informe o CST do ICMS de venda.", "Imp. Saída", "cbCstIcmsSaida"},
        {d.CstPIS, "Informe o CST do PIS de venda.", "Imp. Saída", "cbCstPisSaida"},
        {d.CstCOFINS, "Informe o CST do COFINS de venda.", "Imp. Saída", "cbCstCofinsSaida"},
    };
    for (const auto &c : csts)
      if (c.valor.trimmed().isEmpty())
        return FalhaProduto(15, QString::fromUtf8(c.mensagem), QString::fromUtf8(c.aba), QString::fromLatin1(c.controle));
  }
  // The sale refuses any product without its exit IPI code under this setting, goods or not: a
  // product that saves must sell.
  if (d.ObrigadoSPEDA && d.CstIPI.trimmed().isEmpty())
    return FalhaProduto(15, QStringLiteral("Informe o CST do IPI de venda."), QStringLiteral("Imp. Saída"),
                        QStringLiteral("cbCstIpiSaida"));
  if (d.Grades > 0 && d.TipoProd != QLatin1String("7"))
    return FalhaProduto(16, QStringLiteral("Esse produto possui grade e portanto não pode ter seu tipo alterado."), geral,
                        QStringLiteral("cbTipoProduto"));
  if (d.PrecoTabelaInvalido)
    return FalhaProduto(17, QStringLiteral("O valor de venda da tabela de preço deve ser maior que zero."),
                        QStringLiteral("Tabela de Preços"), QStringLiteral("grdPrecos"));
  return std::nullopt;
}

bool CodigoPedeCest(const QString &cstICMSArmazenado, int crt)
{
  static const QStringList lista{QStringLiteral("10"),  QStringLiteral("30"),  QStringLiteral("60"),  QStringLiteral("70"),
                                 QStringLiteral("90"),  QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                 QStringLiteral("500"), QStringLiteral("900")};
  const QString codigo = CodigoCstIcms(cstICMSArmazenado, crt);
  return !codigo.isEmpty() && lista.contains(codigo);
}

QStringList PrefixosNcm(const QString &ncm)
{
  QStringList r;
  const QString n = ncm.trimmed();
  if (n.isEmpty())
    return r;
  r << n;
  for (int tam = 7; tam >= 2; --tam)
    if (n.size() > tam)
      r << n.left(tam);
  return r;
}

void ConsultarCest(const QSqlDatabase &conexao, TDadosValidacao &d)
{
  {
    QSqlQuery q = uEstoqueApoio::Executar(conexao, QStringLiteral("SELECT EXISTS(SELECT 1 FROM cest)"));
    d.TabelaCestVazia = !(q.next() && q.value(0).toInt() > 0);
  }
  d.CestCasaNcm = false;
  const QStringList prefixos = PrefixosNcm(d.Ncm);
  if (!prefixos.isEmpty()) {
    // Eight bound keys at most: the NCM and its prefixes, padded with the NCM itself.
    QStringList chaves = prefixos;
    while (chaves.size() < 7)
      chaves << prefixos.first();
    QSqlQuery q = uEstoqueApoio::Executar(conexao,
        QStringLiteral("SELECT EXISTS(SELECT 1 FROM cest WHERE codNcm IN (:a, :b, :c, :d, :e, :f, :g))"),
        {{"a", chaves[0]}, {"b", chaves[1]}, {"c", chaves[2]}, {"d", chaves[3]}, {"e", chaves[4]}, {"f", chaves[5]},
         {"g", chaves[6]}});
    d.CestCasaNcm = q.next() && q.value(0).toInt() > 0;
  }
}

QString ArmazenarCstIcms(const QString &origem, const QString &codigo, int crt)
{
  if (codigo.isEmpty())
    return QString();
  return crt == 3 ? origem + codigo : codigo;
}

QString CodigoCstIcms(const QString &armazenado, int crt)
{
  if (crt == 3)
    return armazenado.mid(1, 2);
  return armazenado;
}

TCamposIcms CamposIcms(int codigo, const QString &operacao)
{
  TCamposIcms r;
  r.Reducao = CampoHabilitadoCST(codigo, cstIcmsReducaoBase, operacao, false);
  r.Aliquota = CampoHabilitadoCST(codigo, cstIcmsAliquota, operacao, false);
  r.ReducaoST = CampoHabilitadoCST(codigo, cstIcmsStReducaoBase, operacao, false);
  r.AgregacaoST = CampoHabilitadoCST(codigo, cstIcmsStMva, operacao, false);
  r.AliquotaST = CampoHabilitadoCST(codigo, cstIcmsStAliquota, operacao, false);
  r.RotuloAliquota = (codigo == 101 || codigo == 201 || codigo == 900) ? QStringLiteral("% ICMS SN") : QStringLiteral("% ICMS");
  return r;
}

bool IpiEditavel(int codigo, const QString &operacao)
{
  return CampoHabilitadoCST(codigo, cstIpiAliquota, operacao, false);
}

bool PisCofinsEditavel(const QString &cst)
{
  bool ok = false;
  const int c = cst.trimmed().toInt(&ok);
  if (!ok || cst.trimmed().isEmpty())
    return false;
  return c == 1 || c == 2 || (c >= 49 && c <= 56) || (c >= 60 && c <= 67) || (c >= 70 && c <= 75) || c == 98 || c == 99;
}

bool NaturezaReceitaHabilitada(const QString &cst)
{
  bool ok = false;
  const int c = cst.trimmed().toInt(&ok);
  return ok && c >= 2 && c <= 9;
}

TRegraUnidade AplicarUnidade(const QString &un, Currency pesoLiquido)
{
  TRegraUnidade r;
  r.PesoLiquido = pesoLiquido;
  if (un == QLatin1String("KG")) {
    r.CargaBalancaHabilitada = false;
    r.MarcarCargaBalanca = true;
    if (pesoLiquido <= Currency())
      r.PesoLiquido = Currency::FromInt(1);
  }
  return r;
}

TAbasProduto AbasProducao(const QString &producao, const QString &tipoProd)
{
  TAbasProduto r;
  r.Kit = producao == QLatin1String("K");
  r.Composicao = producao == QLatin1String("P") || producao == QLatin1String("B");
  r.Grade = tipoProd == QLatin1String("7");
  r.ProducaoMista = producao == QLatin1String("P");
  r.FiltroTamanho = producao == QLatin1String("P");
  r.PerdaVisivel = producao != QLatin1String("B");
  return r;
}

bool CombustivelVisivel(const QString &tipoGrupo)
{
  return tipoGrupo == QLatin1String("C") || tipoGrupo == QLatin1String("G");
}

const QStringList &Unidades()
{
  static const QStringList u = [] {
    QStringList l;
    for (const TUnidadeComercial &t : TabelaUnidades())
      l << u'[' + t.Sigla + QStringLiteral("] ") + t.Descricao;
    return l;
  }();
  return u;
}

QString DescricaoUnidade(const QString &codigo)
{
  const QString inicio = u'[' + codigo + QStringLiteral("] ");
  for (const QString &item : Unidades())
    if (item.startsWith(inicio))
      return item.mid(inicio.size());
  return {};
}

const QStringList &Producoes()
{
  static const QStringList p{QStringLiteral("[P] Própria"), QStringLiteral("[T] Terceiros"), QStringLiteral("[K] Kit"),
                             QStringLiteral("[B] Beneficiamento")};
  return p;
}

const QStringList &TiposProduto()
{
  static const QStringList t{QStringLiteral("[0] Sem"), QStringLiteral("[7] Grade")};
  return t;
}

QString NomeGrade(const QString &digitado)
{
  return digitado.trimmed().left(30).toUpper();
}

} // namespace uRegrasProduto
