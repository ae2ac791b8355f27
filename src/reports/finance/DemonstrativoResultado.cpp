/*
 * Builds a management income statement as a tree of fixed-width text lines, and the same kind of
 * figures month by month. CalcularDRG and CalcularGrafico first drop the cached account list and
 * sums, then take account amounts from ValorContaDRG, which reloads both on demand through Contas
 * and Somas. CalcularDRG leaves its lines in fLinhas and its totals in cReceita, cDO and margem,
 * so Lucratividade, PontoEquilibrio and TextosEmOrdem describe its last run and must be called
 * after it. CalcularGrafico fills the sums of all its months beforehand and leaves the statement's
 * lines and totals alone.
 */
#include "reports/finance/DemonstrativoResultado.h"

#include "core/Datas.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "finance/SqlFinanceiro.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <functional>

namespace uDRG {

namespace {

// BETWEEN takes in both ends, so a period compared with values that carry a time must run to
// 23:59:59; a bare end date would stop at midnight and lose that day's entries.
QDateTime InicioDia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
QDateTime FimDia(const QDate &d) { return QDateTime(d, QTime(23, 59, 59)); }

std::map<QString, Currency> Agrupados(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  std::map<QString, Currency> grupos;
  QSqlQuery q = financeiro::Executar(conexao, sql, valores);
  // Rows without a code gather under the empty key, which PorPrefixo reaches for no code that has
  // text.
  while (q.next())
    grupos[q.value(0).toString()] += financeiro::LerValor(q.value(1));
  return grupos;
}

// Sums by code and month over a span of whole months, the month as its first day.
std::map<QDate, std::map<QString, Currency>> AgrupadosPorMes(const QSqlDatabase &conexao, const QString &sql,
                                                             const QVariantList &valores)
{
  std::map<QDate, std::map<QString, Currency>> meses;
  QSqlQuery q = financeiro::Executar(conexao, sql, valores);
  while (q.next())
    meses[QDate(q.value(1).toInt(), q.value(2).toInt(), 1)][q.value(0).toString()] += financeiro::LerValor(q.value(3));
  return meses;
}

} // namespace

int Nivel(const QString &texto) { return ContarCaractere(texto, u'.'); }

QString TextoValor(Currency valor)
{
  if (valor <= Currency::FromInt(-1))
    return QStringLiteral("-----");
  return FormatarValor(valor, ffNumber, 2);
}

QString LinhaConta(const QString &codigo, const QString &nome, const QString &valor)
{
  // The name is cut before it is padded, so a long one cannot push the amount out of its column.
  // The code must come first: AdicionarLinhaDRG reads a line's level back from the text before the
  // first space.
  return PreencherDireita(codigo, QStringLiteral(" "), 13) + PreencherDireita(Esquerda(nome, 30), QStringLiteral(" "), 30) +
         PreencherEsquerda(valor, QStringLiteral(" "), 13);
}

QString LinhaTotal(const QString &rotulo, Currency valor)
{
  return PreencherDireita(rotulo, QStringLiteral("."), 45) +
         PreencherEsquerda(FormatarValor(valor, ffNumber, 2), QStringLiteral("."), 13) + u'$';
}

QString LinhaParticipacao(const QString &rotulo, Currency valor, Currency receita)
{
  Currency parte;
  // Without revenue the share stays zero and nothing is divided. Multiplying by 100 and Scale
  // before the division, in 128 bits, keeps the fraction: 25,00 of 200,00 gives 12,50.
  if (receita != Currency())
    parte = Currency::FromRatio(__int128(valor.Raw()) * 100 * Currency::Scale, receita.Raw(), 4,
                                TModoArredondamento::MeioAcima);
  return LinhaTotal(rotulo, valor) + PreencherEsquerda(FormatarValor(parte, ffFixed, 2), QStringLiteral(" "), 7) + u'%';
}

TCalculoDRG::TCalculoDRG(const QSqlDatabase &conexao) : fConexao(conexao) {}

const QList<TContaDRG> &TCalculoDRG::Contas()
{
  // The optional tells an empty list already read from one not read yet. The order by code
  // matters: "1.01" comes before "1.01.001", and AdicionarLinhaDRG can only hang a line below
  // earlier ones.
  if (!fContas) {
    QList<TContaDRG> contas;
    QSqlQuery q = financeiro::Executar(fConexao, QStringLiteral("SELECT codContasCaixa, descricao, tipo, tipoLancamento, drgBase "
                                                                 "FROM contas_caixa WHERE drg = 'S' ORDER BY codContasCaixa"));
    while (q.next())
      contas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toInt()});
    fContas = contas;
  }
  return *fContas;
}

const TCalculoDRG::TSomas &TCalculoDRG::Somas(const QDate &inicio, const QDate &fim)
{
  // All accounts of a period share one entry, so these queries run once per pair of dates. The
  // entry lasts until CalcularDRG or CalcularGrafico clears the map; until then later changes in
  // the database are not seen.
  const auto chave = std::make_pair(inicio, fim);
  auto it = fSomas.find(chave);
  if (it != fSomas.end())
    return it->second;
  TSomas s;
  const QVariantList periodo{InicioDia(inicio), FimDia(fim)};
  s.lancamento = Agrupados(fConexao,
                           QStringLiteral("SELECT codContasCaixa, SUM(valor) FROM contas WHERE status <> 'C' "
                                          "AND dtLancamento BETWEEN ? AND ? GROUP BY codContasCaixa"),
                           periodo);
  s.vencimento = Agrupados(fConexao,
                           QStringLiteral("SELECT codContasCaixa, SUM(valor) FROM contas WHERE status <> 'C' "
                                          "AND dtVencimento BETWEEN ? AND ? GROUP BY codContasCaixa"),
                           periodo);
  s.livro = Agrupados(fConexao,
                      QStringLiteral("SELECT codContasCaixa, SUM(valor) FROM livro_caixa "
                                     "WHERE dtLancamento BETWEEN ? AND ? GROUP BY codContasCaixa"),
                      periodo);
  QSqlQuery q = financeiro::Executar(
      fConexao, QStringLiteral("SELECT SUM(vTotal) FROM vendas WHERE status = 'F' AND dtVenda BETWEEN ? AND ?"), {inicio, fim});
  if (q.next())
    s.vendas = financeiro::LerValor(q.value(0));
  return fSomas.emplace(chave, std::move(s)).first->second;
}

Currency TCalculoDRG::PorPrefixo(const std::map<QString, Currency> &grupos, const QString &codigo)
{
  // The server compares codes without regard to case.
  Currency total;
  // With groups "1.01.001" of 100, "1.01.002" of 50 and "2.01" of 30, the code "1.01" gets 150.
  // Postings to deeper codes count even when Contas does not list them.
  for (const auto &[cod, valor] : grupos)
    if (cod.startsWith(codigo, Qt::CaseInsensitive))
      total += valor;
  return total;
}

Currency TCalculoDRG::ValorContaDRG(const QString &codigo, const QString &lado, const QDate &inicio, const QDate &fim, int base)
{
  const int nivel = Nivel(codigo);
  bool temFilhos = false;
  Currency valor;
  // Any listed code that begins with this one makes it a parent, but only those one level down are
  // added, since each brings its own descendants. For "1", the amount of "1.01.001" arrives
  // through "1.01", so the levels in between must be listed too.
  for (const TContaDRG &c : Contas()) {
    if (c.codigo.compare(codigo, Qt::CaseInsensitive) == 0 || !c.codigo.startsWith(codigo, Qt::CaseInsensitive))
      continue;
    temFilhos = true;
    if (Nivel(c.codigo) == nivel + 1)
      valor += ValorContaDRG(c.codigo, lado, inicio, fim, c.base);
  }
  if (temFilhos)
    return valor;
  // Only an account without descendants gets here; for a parent the base passed in has no effect.
  switch (base) {
  case 1: {
    const TSomas &s = Somas(inicio, fim);
    return PorPrefixo(lado == u"C" ? s.lancamento : s.vencimento, codigo);
  }
  case 2:
    return PorPrefixo(Somas(inicio, fim).livro, codigo);
  // Sales are not split by account: the code plays no part, and each account with this base gets
  // the period's whole total.
  case 3:
    return Somas(inicio, fim).vendas;
  default:
    return Currency();
  }
}

int TCalculoDRG::AdicionarLinha(const QString &texto, int pai)
{
  fLinhas.append({texto, pai});
  return int(fLinhas.size()) - 1;
}

void TCalculoDRG::AdicionarLinhaDRG(const QString &codigo, const QString &nome, Currency valor, const QString &lado,
                                    const QString &tipo)
{
  QString texto = QStringLiteral("-----");
  // An amount of -1,00 or less is shown as dashes and stays out of the totals, while -0,50 is
  // written and added. Only "L" accounts are added, because a parent's amount already holds its
  // children's and would count them twice.
  if (valor > Currency::FromInt(-1)) {
    texto = TextoValor(valor);
    if (tipo == u"L") {
      if (lado == u"C")
        cReceita += valor;
      else if (lado == u"D")
        cDO += valor;
    }
  }
  const QString linha = LinhaConta(codigo, nome, texto);
  const auto nivelLinha = [](const QString &t) { return Nivel(t.section(u' ', 0, 0)); };
  const int nivel = nivelLinha(linha);
  int pai = -1;
  if (!fLinhas.isEmpty()) {
    int atual = int(fLinhas.size()) - 1;
    if (nivelLinha(fLinhas[atual].texto) < nivel) {
      pai = atual;
    } else {
      // Climbs from the last line to one of the same level and shares its parent: after "1.01.001"
      // (level 2), "1.02" (level 1) climbs to "1.01" and becomes its sibling. If no level matches,
      // the topmost line reached becomes the parent, which also ends the loop.
      for (;;) {
        if (nivelLinha(fLinhas[atual].texto) == nivel) {
          pai = fLinhas[atual].pai;
          break;
        }
        if (fLinhas[atual].pai < 0) {
          pai = atual;
          break;
        }
        atual = fLinhas[atual].pai;
      }
    }
  }
  AdicionarLinha(linha, pai);
}

TVendasDRG TCalculoDRG::Vendas(const QDate &inicio, const QDate &fim) const
{
  TVendasDRG v;
  // The sale's commission is shared among its items by their part of the total: 10,00 on a sale of
  // 200,00 gives an item of 50,00 its 2,50. The test on ve.vTotal keeps zero out of that division.
  // An item whose product is not found still adds its cost, but no tax.
  QSqlQuery q = financeiro::Executar(
      fConexao,
      QStringLiteral("SELECT SUM(iv.qtde * iv.vAquisicao), SUM(iv.vTotal * pr.pImpVenda / 100), "
                     "SUM(iv.vTotal * ve.comissao / ve.vTotal), SUM(iv.qtde * iv.vComissao3) "
                     "FROM itens_vendas iv LEFT JOIN produtos pr ON pr.idProduto = iv.idProduto "
                     "LEFT JOIN vendas ve ON ve.idVenda = iv.idVenda "
                     "WHERE ve.status = 'F' AND ve.vTotal > 0 AND ve.dtVenda BETWEEN ? AND ?"),
      {inicio, fim});
  if (q.next()) {
    v.cmv = financeiro::LerValor(q.value(0));
    v.impostos = financeiro::LerValor(q.value(1));
    v.comissaoVendedor = financeiro::LerValor(q.value(2));
    v.comissaoTerceiros = financeiro::LerValor(q.value(3));
  }
  return v;
}

bool TCalculoDRG::CalcularDRG(const QDate &inicio, const QDate &fim)
{
  fLinhas.clear();
  fContas.reset();
  fSomas.clear();
  cReceita = cDO = margem = Currency();
  // The heading must precede its accounts, but its total is known only after them, so it goes in
  // with zero and is rewritten below. Its leading space makes the first word empty, hence level 0,
  // and "1.01" becomes its child.
  const int receitas = AdicionarLinha(LinhaTotal(QStringLiteral(" RECEITAS"), Currency()), -1);
  for (const TContaDRG &c : Contas())
    if (c.tipoLancamento == u"C")
      AdicionarLinhaDRG(c.codigo, c.descricao, ValorContaDRG(c.codigo, QStringLiteral("C"), inicio, fim, c.base),
                        QStringLiteral("C"), c.tipo);
  // On this exit margem and cDO are still zero, so PontoEquilibrio gives its dashes and
  // Lucratividade gives zero.
  if (cReceita == Currency()) {
    fLinhas.clear();
    return false;
  }
  fLinhas[receitas].texto = LinhaTotal(QStringLiteral(" RECEITAS"), cReceita);
  const TVendasDRG v = Vendas(inicio, fim);
  margem = cReceita - v.Total();
  AdicionarLinha(LinhaParticipacao(QStringLiteral("-CMV"), v.cmv, cReceita), -1);
  AdicionarLinha(LinhaParticipacao(QStringLiteral("-IMPOSTOS"), v.impostos, cReceita), -1);
  const int comissao = AdicionarLinha(LinhaParticipacao(QStringLiteral("-COMISSAO"), v.Comissoes(), cReceita), -1);
  AdicionarLinha(LinhaParticipacao(QStringLiteral("VENDEDORES"), v.comissaoVendedor, cReceita), comissao);
  AdicionarLinha(LinhaParticipacao(QStringLiteral("TERCEIROS"), v.comissaoTerceiros, cReceita), comissao);
  AdicionarLinha(LinhaParticipacao(QStringLiteral("=MAR. CONTRIBUICÃO"), margem, cReceita), -1);
  // A temporary text without a dot, hence level 0, so that an expense such as "2.01" goes below
  // it. The line before could not serve: its first word, "=MAR.", has a dot and reads as level 1.
  const int despesas = AdicionarLinha(QStringLiteral("VALORDESPESASOPERACIONAIS"), -1);
  for (const TContaDRG &c : Contas())
    if (c.tipoLancamento == u"D")
      AdicionarLinhaDRG(c.codigo, c.descricao, ValorContaDRG(c.codigo, QStringLiteral("D"), inicio, fim, c.base),
                        QStringLiteral("D"), c.tipo);
  fLinhas[despesas].texto = LinhaTotal(QStringLiteral("-DESP OPERACIONAIS"), cDO);
  AdicionarLinha(LinhaTotal(QStringLiteral("=LUCRO LIQUIDO"), margem - cDO), -1);
  return true;
}

QString TCalculoDRG::Lucratividade() const
{
  // Revenue of 1.000,00, margin of 400,00 and expenses of 300,00 give 10 %.
  const Currency l = cReceita == Currency() ? Currency()
                                            : Currency::FromRatio(__int128((margem - cDO).Raw()) * 100 * Currency::Scale,
                                                                  cReceita.Raw(), 3, TModoArredondamento::MeioAcima);
  return QStringLiteral("Lucratividade: ") + FormatarValor(l, ffFixed, 3) + QStringLiteral(" %");
}

QString TCalculoDRG::PontoEquilibrio() const
{
  // Both values must be nonzero, margem being the divisor. Expenses of 300,00, revenue of 1.000,00
  // and a margin of 400,00 give 300 × 1.000 / 400 = 750,00.
  if (margem == Currency() || cReceita == Currency())
    return QStringLiteral("PE: -----");
  // cDO / (margem / receita), with the quotient kept whole.
  const Currency pe = Currency::FromRatio(__int128(cDO.Raw()) * cReceita.Raw(), margem.Raw(), 2, TModoArredondamento::MeioAcima);
  return QStringLiteral("PE: ") + FormatarValor(pe, ffNumber, 2) + QStringLiteral(" $");
}

QStringList TCalculoDRG::TextosEmOrdem() const
{
  QStringList textos;
  // Writes the children of one line in index order, going down into each before the next. It ends
  // because a parent's index is lower than its child's, so no line can be its own ancestor.
  const std::function<void(int)> descer = [&](int pai) {
    for (int i = 0; i < fLinhas.size(); ++i)
      if (fLinhas[i].pai == pai) {
        textos << fLinhas[i].texto;
        descer(i);
      }
  };
  descer(-1);
  return textos;
}

void TCalculoDRG::SomasPorMes(const QDate &inicio, int meses)
{
  // One grouped query per base for every month at once: a month's groups are what its own
  // queries would give.
  const QDate ultimo = inicio.addMonths(meses);
  // inicio must be the first day of a month, since the maps are keyed by such days. meses counts
  // the months after the first: from 01/01 with 2, the span ends on 31/03 at 23:59:59.
  const QVariantList periodo{InicioDia(inicio), FimDia(QDate(ultimo.year(), ultimo.month(), ultimo.daysInMonth()))};
  auto lancamento = AgrupadosPorMes(fConexao,
                                    QStringLiteral("SELECT codContasCaixa, YEAR(dtLancamento), MONTH(dtLancamento), SUM(valor) "
                                                   "FROM contas WHERE status <> 'C' AND dtLancamento BETWEEN ? AND ? "
                                                   "GROUP BY codContasCaixa, YEAR(dtLancamento), MONTH(dtLancamento)"),
                                    periodo);
  auto vencimento = AgrupadosPorMes(fConexao,
                                    QStringLiteral("SELECT codContasCaixa, YEAR(dtVencimento), MONTH(dtVencimento), SUM(valor) "
                                                   "FROM contas WHERE status <> 'C' AND dtVencimento BETWEEN ? AND ? "
                                                   "GROUP BY codContasCaixa, YEAR(dtVencimento), MONTH(dtVencimento)"),
                                    periodo);
  auto livro = AgrupadosPorMes(fConexao,
                               QStringLiteral("SELECT codContasCaixa, YEAR(dtLancamento), MONTH(dtLancamento), SUM(valor) "
                                              "FROM livro_caixa WHERE dtLancamento BETWEEN ? AND ? "
                                              "GROUP BY codContasCaixa, YEAR(dtLancamento), MONTH(dtLancamento)"),
                               periodo);
  std::map<QDate, Currency> vendas;
  QSqlQuery q = financeiro::Executar(fConexao,
                                     QStringLiteral("SELECT YEAR(dtVenda), MONTH(dtVenda), SUM(vTotal) FROM vendas "
                                                    "WHERE status = 'F' AND dtVenda BETWEEN ? AND ? GROUP BY YEAR(dtVenda), MONTH(dtVenda)"),
                                     {inicio, periodo.at(1).toDateTime().date()});
  while (q.next())
    vendas[QDate(q.value(0).toInt(), q.value(1).toInt(), 1)] = financeiro::LerValor(q.value(2));
  for (int m = 0; m <= meses; ++m) {
    const QDate mi = inicio.addMonths(m);
    TSomas s;
    // Each month is visited once, so its groups can be moved out. A month without movement gets an
    // empty entry here and is stored all the same, which spares Somas from querying it.
    s.lancamento = std::move(lancamento[mi]);
    s.vencimento = std::move(vencimento[mi]);
    s.livro = std::move(livro[mi]);
    s.vendas = vendas[mi];
    // The key must be the same first and last day that CalcularGrafico passes to ValorContaDRG;
    // with any other pair Somas would query the month again.
    fSomas[std::make_pair(mi, QDate(mi.year(), mi.month(), mi.daysInMonth()))] = std::move(s);
  }
}

QList<TMesDRG> TCalculoDRG::CalcularGrafico(QDate &inicio, QDate &fim)
{
  fContas.reset();
  fSomas.clear();
  // The caller's dates are changed to whole months: 15/01 to 10/03 becomes 01/01 to 31/03.
  inicio = QDate(inicio.year(), inicio.month(), 1);
  fim = QDate(fim.year(), fim.month(), fim.daysInMonth());
  QList<TMesDRG> meses;
  const int n = std::max(0, MesesEntre(inicio, fim));
  SomasPorMes(inicio, n);
  for (int m = 0; m <= n; ++m) {
    const QDate mi = inicio.addMonths(m);
    const QDate mf(mi.year(), mi.month(), mi.daysInMonth());
    TMesDRG mes;
    for (const TContaDRG &c : Contas()) {
      if (c.tipo != u"L")
        continue;
      if (c.tipoLancamento == u"C")
        mes.receita += ValorContaDRG(c.codigo, QStringLiteral("C"), mi, mf, c.base);
      else if (c.tipoLancamento == u"D")
        mes.despesas += ValorContaDRG(c.codigo, QStringLiteral("D"), mi, mf, c.base);
    }
    // Cost, taxes and commissions of the sales join the expenses, so lucro is net of them. Vendas
    // is not cached and runs its query once per month.
    mes.despesas += Vendas(mi, mf).Total();
    mes.lucro = mes.receita - mes.despesas;
    mes.mes = mf.toString(QStringLiteral("MM/yyyy"));
    mes.indice = m + 1;
    meses.append(mes);
  }
  return meses;
}

} // namespace uDRG
