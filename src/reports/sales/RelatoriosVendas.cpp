/*
 * Supplies the calculations and fixed-width texts behind the sales reports, with no widgets
 * involved. Two settings read from the configuration decide how commission is treated; callers
 * pass the fee mode on as a flag to RotuloComissao and CalcularGanho. Percentages go through
 * Percentual, which guards against a base of zero or less. Apart from the settings readers, the
 * functions depend only on their arguments.
 */
#include "reports/sales/RelatoriosVendas.h"

#include "core/Numeros.h"
#include "foundation/Configuracoes.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace uRelatoriosVendas {

bool ComissaoPorItem(const QSqlDatabase &conexao)
{
  const int tipo = TextoParaInteiroDef(GetConfig(u"VRZM"_s, u"TipoComissao"_s, 0, conexao).toString());
  return tipo == 1 || tipo == 2;
}

bool ModoTaxaServico(const QSqlDatabase &conexao)
{
  const int modo = TextoParaInteiroDef(GetConfig(u"VRZM"_s, u"CalcularTaxaServico"_s, 1, conexao).toString());
  return modo == 0 || modo == 2;
}

QString CondicaoPeriodo(const QString &data, const QStringList &horas)
{
  QString hora = u"0"_s;
  // Walks the list backwards so the first column ends up outermost: h1 and h2 give COALESCE(h1,
  // COALESCE(h2, 0)). An empty list leaves just 0.
  for (auto it = horas.crbegin(); it != horas.crend(); ++it)
    hora = u"COALESCE("_s + *it + u", "_s + hora + u')';
  return u"ADDTIME("_s + data + u", "_s + hora + u") BETWEEN :vzInicio AND :vzFim"_s;
}

QString TextoDataHora(const QDateTime &momento)
{
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(momento, u"dd/MM/yyyy HH:mm:ss"_s);
}

QString Fixo2(Currency valor)
{
  return FormatarValor(valor, ffFixed, 2);
}

QString LinhaParcela(qint64 idConta, int parcela, int qtdeParcelas, Currency valor, const QDate &vencimento,
                     const QDate &baixa, const QString &formaPgto)
{
  const auto data = [](const QDate &d) { return d.toString(u"dd/MM/yyyy"_s); };
  // The 14 blanks equal four spaces plus a ten-character date, so the payment type stays in its
  // column when unpaid. Padding never cuts, so a value longer than 8 pushes the rest right.
  return QString::number(idConta).rightJustified(12, u'0') + u' ' + QString::number(parcela).rightJustified(2, u'0') +
         u'/' + QString::number(qtdeParcelas).rightJustified(2, u'0') + u"    "_s + Fixo2(valor).rightJustified(8, u' ') +
         u"    "_s + data(vencimento) + (baixa.isValid() ? u"    "_s + data(baixa) : QString(14, u' ')) + u"    "_s +
         formaPgto;
}

Currency Percentual(Currency parte, Currency base)
{
  if (base <= Currency())
    return {};
  // The product is taken in 128 bits because the scaled amount times 100 times the scale could
  // overflow 64. A part of 25 on a base of 200 gives 12.5.
  return Currency::FromRatio(__int128(parte.Raw()) * 100 * Currency::Scale, base.Raw());
}

int ClasseCurvaAbc(Currency parte, Currency acumulado)
{
  // The whole-number division equals 1 for shares from 100 to just under 200, so a sole product
  // gets 0 although its running share of 100 is past 80.
  if (parte.Raw() / (100 * Currency::Scale) == 1 || acumulado <= Currency::FromInt(80))
    return 0;
  return acumulado <= Currency::FromInt(95) ? 1 : 2;
}

// With n = 10, positions 1 and 2 give 0, 3 to 5 give 1 and the rest 2. Below five items nothing
// reaches class 0.
int ClassePorPosicao(int k, int n) { return 5 * k <= n ? 0 : 2 * k <= n ? 1 : 2; }

QString RotuloComissao(Currency vTotal, Currency comissao, bool modoTaxa)
{
  // For a total of 110 with commission 10, fee mode divides by 100 and prints "10,00% 10,00$";
  // otherwise it divides by 110 and prints "9,09% 10,00$".
  const Currency base = modoTaxa ? vTotal - comissao : vTotal;
  Currency percentual, valor;
  if (base > Currency()) {
    percentual = Percentual(comissao, base).Arredondado(2);
    valor = comissao;
  }
  return Fixo2(percentual) + u"% "_s + Fixo2(valor) + u'$';
}

QString TextoResumo(const QList<TLinhaResumo> &linhas)
{
  QString cab(100, u' ');
  // Columns count from 1. Rows are 52 wide plus three numbers of 16, ending at 68, 84 and 100,
  // exactly where the headings end.
  const auto por = [&cab](int coluna, const QString &texto) { cab.replace(coluna - 1, texto.size(), texto); };
  por(1, u"PRODUTO"_s);
  por(62, u"ENTRADA"_s);
  por(80, u"SAIDA"_s);
  por(96, u"SALDO"_s);
  const auto numero = [](Currency v) -> QString { return u"  "_s + FormatarValor(v, ffNumber, 2).rightJustified(14, u' '); };
  QString r = cab + u'\r' + QString(100, u'=') + u'\r';
  for (const TLinhaResumo &l : linhas)
    r += QString(l.idProduto + u'-' + l.nome).leftJustified(52, u' ') + numero(l.entrada) + numero(l.saida) +
         numero(l.entrada - l.saida) + u'\r';
  return r + QString(100, u'-') + u'\r';
}

TGanhoItem CalcularGanho(const TDadosGanho &d, bool modoTaxa)
{
  TGanhoItem g;
  g.venda = (d.qtde * d.valUn).Arredondado(2, d.truncar ? TModoArredondamento::Truncar : TModoArredondamento::Abnt);
  g.pAcrescimo = Percentual(d.vAcrescimo, g.venda);
  g.pDesconto = Percentual(d.vDesconto, g.venda);
  g.real = d.real;
  if (g.real > Currency()) {
    g.cmv = d.qtde * d.vAquisicao;
    g.pCmv = Percentual(g.cmv, g.real);
  }
  g.pImpostos = d.pImpVenda;
  g.impostos = g.real * d.pImpVenda / 100;
  if (d.totalVenda > Currency()) {
    if (modoTaxa) {
      const Currency base = d.totalVenda - d.comissaoVenda;
      if (base > Currency()) {
        // With a total of 110, a fee of 10 and an item at 50, the item bears 50 × 10 / 100 = 5.
        g.comissao = Currency::FromRatio(__int128(g.real.Raw()) * d.comissaoVenda.Raw(), base.Raw());
        g.pComissao = Percentual(d.comissaoVenda, base);
      }
    } else {
      // The item keeps its own commission and takes a share of what the items do not account for:
      // own 3, sale 12, items 4, real 50 of 200 gives 3 + 8 × 50 / 200 = 5.
      g.comissao = d.comissaoItem + Currency::FromRatio(__int128((d.comissaoVenda - d.comissoesItemTotal).Raw()) * g.real.Raw(),
                                                        d.totalVenda.Raw());
      g.pComissao = Percentual(g.comissao, g.real);
    }
  }
  g.mc = g.real - g.cmv - g.impostos - g.comissao;
  g.pMc = Percentual(g.mc, g.real);
  return g;
}

} // namespace uRelatoriosVendas
