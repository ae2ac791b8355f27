#include "qmc/DetalheOcupacao.h"

#include "core/Numeros.h"
#include "qmc/MapaOcupacao.h"

namespace ocupacao {

namespace {

// Line 2 of an entry: quantity in 26, three spaces, unit value in 7, then the total in 9 or the
// item's state word. Values longer than their column are not cut.
QString SegundaLinhaDetalhe(Currency qtde, Currency valorUn, Currency total, const TItemDto &item)
{
  QString s = NumeroBR(qtde, 3, true).rightJustified(26, u' ') + QStringLiteral("   ") +
              NumeroBR(valorUn, 2, false).rightJustified(7, u' ');
  s += item.Transferido() ? QStringLiteral(" ") : QStringLiteral("   ");
  if (item.Cancelado())
    s += item.Transferido() ? QStringLiteral("TRANSFERIDO") : QStringLiteral("CANCELADO");
  else
    s += NumeroBR(total, 2, false).rightJustified(9, u' ');
  return s;
}

QString PrimeiraLinhaDetalhe(const QString &inicio, const QString &nome) { return inicio + u' ' + nome.left(43); }

void LinhasOpcionaisDetalhe(QStringList &r, const TListaOpcionaisDto &opcionais, const TItemDto &item)
{
  for (const auto &o : opcionais) {
    r << PrimeiraLinhaDetalhe(QStringLiteral("    "), o->Nome());
    r << SegundaLinhaDetalhe(Currency::FromInt(o->Qtde()), o->Valor(), o->GetTotal(), item);
  }
}

} // namespace

QString NumeroBR(Currency valor, int decimais, bool milhar)
{
  return FormatarValor(valor, milhar ? ffNumber : ffFixed, decimais);
}

QStringList LinhasItens(const TListaItensDto &itens)
{
  QStringList r;
  for (const auto &i : itens) {
    const QString nome =
        i->IdPizza() != 0 ? i->Nome() : QString::number(i->IdProduto()) + QStringLiteral(" - ") + i->Nome();
    r << PrimeiraLinhaDetalhe(QString::number(i->Ordem()).rightJustified(4, u'0'), nome);
    r << SegundaLinhaDetalhe(i->Quantidade(), i->ValorUn(), i->GetTotal(false, false), *i);
    LinhasOpcionaisDetalhe(r, i->Opcionais(), *i);
    for (const auto &s : i->Sabores()) {
      r << PrimeiraLinhaDetalhe(QStringLiteral("    "), s->Nome());
      r << SegundaLinhaDetalhe(Currency::FromInt(s->QtdeFatias()), Currency(), Currency(), *i);
      LinhasOpcionaisDetalhe(r, s->Opcionais(), *i);
    }
  }
  return r;
}

QString LinhaTotal(const QString &legenda, Currency valor)
{
  return legenda + NumeroBR(valor, 2, false).rightJustified(10, u' ') + QStringLiteral("  ");
}

QString LinhaAbertura(const QDateTime &inicio, const QString &separador, const QDateTime &agora)
{
  return inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + separador + HorasMinutos(inicio, agora);
}

QString EnderecoPessoa(const TPessoaDto &p)
{
  QString s = p.Logradouro() + QStringLiteral(", ") + p.Numero();
  if (!p.Complemento().trimmed().isEmpty())
    s += QStringLiteral(", ") + p.Complemento();
  return s + QStringLiteral(" - ") + p.Bairro();
}

QString TelefonesPessoa(const TPessoaDto &p)
{
  const QString cel = p.Cel().trimmed();
  const QString tel = p.Tel().trimmed();
  if (!cel.isEmpty() && !tel.isEmpty())
    return cel + QStringLiteral(" / ") + tel;
  return cel + tel;
}

} // namespace ocupacao
