/*
 * Builds the text of a product search, the LIKE pattern its slots take and the money arithmetic of
 * a simulated sale. MontarConsulta takes its parameter names from NomeSlotBusca and
 * NomeParametroTamanho, so a caller that binds values needs the same two functions, with slots
 * counted from 1 and sizes from 0. The statement is returned as text and not run here. Simular
 * rounds at several stages, so its later amounts derive from already rounded ones.
 */
#include "registers/PesquisaProduto.h"

#include "core/Calculo.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Texto.h"

namespace pesquisaproduto {

namespace {

// A size name as an identifier: backticks doubled inside backticks.
QString IdentificadorTamanho(const QString &nome)
{
  return u'`' + QString(nome).replace(u'`', QStringLiteral("``")) + u'`';
}

// Both raw values carry the scale, which cancels in the division, so it is multiplied in again to
// give a raw result. The 128-bit product leaves room for that. b must not be zero: the callers
// test it first.
Currency Razao(Currency a, Currency b, int64_t fator)
{
  // a ÷ b × fator with one rounding.
  return Currency::FromRatio(static_cast<__int128>(a.Raw()) * fator * Currency::Scale,
                             static_cast<__int128>(b.Raw()));
}

// percentual ÷ 100 × base, four decimals.
Currency FracaoPercentualPreco(Currency percentual, Currency base)
{
  // The product of two raw values carries the scale twice; dividing by it once leaves a raw
  // amount, and the 100 turns the percentage into a fraction.
  return Currency::FromRatio(static_cast<__int128>(percentual.Raw()) * base.Raw(), static_cast<__int128>(100) * Currency::Scale);
}

} // namespace

QString NomeSlotBusca(int i) { return QStringLiteral("busca") + QString::number(i); }

QString NomeParametroTamanho(qsizetype i) { return QStringLiteral("tamanho") + QString::number(i); }

QString NomeColunaTamanho(const QString &nome)
{
  return RemoverCaracteresEspeciais(nome).trimmed().replace(u' ', u'_');
}

// Returns six pieces in statement order: columns, FROM, joins, WHERE, GROUP BY and ORDER BY. A
// null size list just gives no size columns.
QStringList MontarConsulta(const uDtoTamanho::TListaTamamhosDto *tamanhos)
{
  QStringList colunas{
      QStringLiteral("SELECT p.idProduto AS `Id. Produto`, p.nome AS Nome, p.codBarras AS `Cod. Barras`, p.un AS `Unid.`"),
      QStringLiteral("  COALESCE((SELECT pr.valVenda FROM precos pr WHERE pr.idProduto = p.idProduto "
                     "AND pr.idTabelaPreco = :idTabela LIMIT 1), p.valVenda) AS `Preço`")};
  for (qsizetype i = 0; tamanhos && i < tamanhos->Count(); ++i) {
    const uDtoTamanho::TTamanhoDto *t = tamanhos->GetObject(i);
    // A product with tpOpcional 'N' stores its value per slice: 3.50 with 8 slices shows 28.00.
    // The parameter number is the list position, so the ids must be bound in the same list order.
    colunas << QStringLiteral("  (SELECT ROUND(pt.valor * IF(p.tpOpcional = 'N', tm.qtdeFatias, 1), 2) "
                              "FROM produtos_tamanho pt INNER JOIN tamanho tm ON tm.idTamanho = pt.idTamanho "
                              "WHERE pt.idProduto = p.idProduto AND pt.idTamanho = :") +
                   NomeParametroTamanho(i) + QStringLiteral(" LIMIT 1) AS ") + IdentificadorTamanho(NomeColunaTamanho(t->Nome()));
  }
  colunas << QStringLiteral("  pe.estoque AS Estoque, g.descricao AS Grupo, p.custo AS Custo");
  static const char *const kCamposBusca[QtdeSlotsBusca] = {"p.idProduto", "p.codBarras", "p.nome",     "p.referencia",
                                                             "p.un",        "p.valVenda",  "pe.estoque", "g.descricao"};
  QStringList busca;
  // The array counts from 0 and the slot names from 1, hence i + 1.
  for (int i = 0; i < QtdeSlotsBusca; ++i)
    busca << QLatin1String(kCamposBusca[i]) + QStringLiteral(" LIKE :") + NomeSlotBusca(i + 1);
  return {colunas.join(QStringLiteral(",\n")),
          QStringLiteral("FROM produtos p"),
          QStringLiteral("LEFT JOIN grupo_produtos g ON g.idGrupoProduto = p.idGrupoProduto "
                         "LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto"),
          QStringLiteral("WHERE p.status = 'A' AND (") + busca.join(QStringLiteral(" OR ")) + u')',
          QStringLiteral("GROUP BY p.idProduto"),
          QStringLiteral("ORDER BY p.idProduto")};
}

// "10% off" becomes "%10\%%off%": the typed percent sign is escaped while the blank turns into a
// wildcard. An empty text gives "%%", which matches any non-null value.
QString PadraoBusca(const QString &texto)
{
  QString r;
  for (const QChar c : texto.trimmed()) {
    if (c == u'\\' || c == u'%' || c == u'_')
      r += u'\\';
    r += c == u' ' ? u'%' : c;
  }
  return u'%' + r + u'%';
}

// Counts separators, so "30\60\90" has two and gives 3.
int QtdeParcelasPlano(const QString &intervalo)
{
  return intervalo.isEmpty() ? 0 : int(intervalo.count(u'\\')) + 1;
}

std::optional<Currency> ValorDoPercentual(Currency percentual, Currency base)
{
  if (base == Currency())
    return std::nullopt;
  return FracaoPercentualPreco(percentual, base).Arredondado(3);
}

std::optional<Currency> PercentualDoValor(Currency valor, Currency base)
{
  if (base == Currency())
    return std::nullopt;
  return Razao(valor, base, 100).Arredondado(3);
}

// Blank text is refused before parsing, so an empty box stays distinct from a typed zero.
std::optional<Currency> LerNumero(const QString &texto)
{
  Currency c;
  if (texto.trimmed().isEmpty() || !Currency::TryParse(texto.trimmed(), c))
    return std::nullopt;
  return c;
}

QString NumeroSimples(Currency valor) { return valor.ToString().replace(u'.', u','); }

std::optional<TResultadoSimulacao> Simular(const TEntradaSimulacao &e)
{
  TResultadoSimulacao r;
  r.Base = e.Preco * e.Qtde;
  if (r.Base == Currency())
    return std::nullopt;
  // The typed down payment is measured against the base, before discount and surcharge, and the
  // percentage is later applied to the total. With base 100, entry 20 and a 10% discount, it is
  // 20%, the total 90 and the entry 18.
  const Currency pEntradaDigitada = Razao(e.Entrada, r.Base, 100).Arredondado(2);
  r.Desconto = FracaoPercentualPreco(e.PDesconto, r.Base).Arredondado(2);
  r.Acrescimo = FracaoPercentualPreco(e.PAcrescimo, r.Base).Arredondado(2);
  r.Total = r.Base - r.Desconto + r.Acrescimo;
  // Unless the entry is released, the plan's minimum percentage replaces what was typed.
  const Currency pEntrada = e.EntradaLiberada ? pEntradaDigitada : e.Plano.EntradaMin;
  r.Entrada = FracaoPercentualPreco(pEntrada, r.Total);
  // A full discount without surcharge makes the total zero, which must not reach the division.
  r.PEntrada = r.Total == Currency() ? Currency() : Razao(r.Entrada, r.Total, 100).Arredondado(3);
  r.Parcelas = QtdeParcelasPlano(e.Plano.Intervalo);
  // A plan without intervals keeps the default instalment. With total 90, entry 18 and three
  // intervals, each is 72 ÷ 3 = 24.
  if (r.Parcelas > 0)
    r.Parcela = ((r.Total - r.Entrada) / int64_t(r.Parcelas)).Arredondado(2);
  return r;
}

QString SenhaLiberacao(const QSqlDatabase &conexao)
{
  const QString guardada = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("SenhaDesconto"), QString(), conexao).toString();
  return guardada.isEmpty() ? QString() : Descriptografar(guardada, ChaveCifra(), 2);
}

bool SenhaConfere(const QString &digitada, const QString &guardada)
{
  return guardada.isEmpty() || digitada == guardada;
}

} // namespace pesquisaproduto
