/*
 * Describes a label layout as a list of elements and draws it for one item. The layoutetq
 * functions build the elements; those that take an element return a changed copy, so calls can be
 * nested. DesenharLayoutEtq walks the list in order, places each element relative to a base of the
 * geometry, gets its text from TextoElementoEtq and hands both to the printer.
 */
#include "printing/labels/LayoutEtiqueta.h"

namespace layoutetq {

// A de of 0 keeps the whole text; a positive one has it cut by de and ate when the element is
// drawn.
TElementoEtq Texto(TCampoEtq campo, int de, int ate, const QString &fonte, int mh, int mv, int v, int h)
{
  TElementoEtq e;
  e.campo = campo;
  e.de = de;
  e.ate = ate;
  e.fonte = fonte;
  e.multH = mh;
  e.multV = mv;
  e.v = v;
  e.h = h;
  return e;
}

TElementoEtq Literal(const QString &texto, const QString &fonte, int mh, int mv, int v, int h)
{
  TElementoEtq e = Texto(TCampoEtq::Literal, 0, 0, fonte, mh, mv, v, h);
  e.literal = texto;
  return e;
}

TElementoEtq Barras(int larga, int fina, int altura, int v, int h)
{
  TElementoEtq e;
  e.campo = TCampoEtq::Barras;
  e.larga = larga;
  e.fina = fina;
  e.altura = altura;
  e.v = v;
  e.h = h;
  return e;
}

// Drawing this layout throws, so a label type the driver lacks stops the run instead of coming out
// blank.
TLayoutEtq NaoImplementado()
{
  TLayoutEtq l;
  l.implementado = false;
  return l;
}

// Changes the angle and the base together: h is then added to hRotacao instead of hColuna.
TElementoEtq Rot(TElementoEtq e)
{
  e.orientacao = or180;
  e.baseH = TBaseHorizontal::Rotacao;
  return e;
}

TElementoEtq Pad(TElementoEtq e, TPreenchimento lado, int largura)
{
  e.preencher = lado;
  e.largura = largura;
  return e;
}

TElementoEtq Rev(TElementoEtq e)
{
  e.reverso = true;
  return e;
}

TElementoEtq Atacado(TElementoEtq e)
{
  e.soComAtacado = true;
  return e;
}

TElementoEtq Padrao(TElementoEtq e)
{
  e.exibe = becPadrao;
  return e;
}

} // namespace layoutetq

#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "printing/labels/Etiqueta.h"

QString TextoElementoEtq(const TElementoEtq &e, const TEtiqueta &et, const QString &empresa, const QString &telefone)
{
  QString t;
  switch (e.campo) {
  case TCampoEtq::Nome: t = et.Nome(); break;
  case TCampoEtq::Referencia: t = et.Referencia(); break;
  case TCampoEtq::Descricao: t = et.Descricao(); break;
  case TCampoEtq::Localizacao: t = et.Localizacao(); break;
  case TCampoEtq::Id: t = QString::number(et.ID()); break;
  case TCampoEtq::CodId: t = QStringLiteral("Cód:") + QString::number(et.ID()); break;
  case TCampoEtq::CodBarras:
  case TCampoEtq::Barras: t = et.CodBarras(); break;
  case TCampoEtq::Empresa: t = empresa; break;
  case TCampoEtq::LinhaEmpresa: t = etiquetas::LinhaEmpresa(empresa, telefone); break;
  case TCampoEtq::Preco: t = etiquetas::PrecoTexto(et.ValVenda()); break;
  case TCampoEtq::PrecoFixo: t = FormatarValor(et.ValVenda(), ffFixed, 2); break;
  case TCampoEtq::PrecoSemPonto: t = etiquetas::PrecoTexto(et.ValVenda()).remove(u'.'); break;
  case TCampoEtq::PrecoAtacado: t = etiquetas::PrecoTexto(et.ValAtacado()); break;
  case TCampoEtq::LinhaInfo:
    t = QStringLiteral("Código:") + QString::number(et.ID()) + QStringLiteral("  Impostos:")
        + FormatarValor(et.ValImposto(), ffNumber, 2) + QStringLiteral("  Preço:") + et.Un();
    break;
  case TCampoEtq::LinhaAtacado: t = QStringLiteral("A PARTIR DE ") + QString::number(et.QtdeAtacado()); break;
  case TCampoEtq::Literal: t = e.literal; break;
  }
  // The cut comes first, then the quotes, then the padding, so de and ate apply to the plain field
  // while the padded width includes the quotes.
  if (e.de > 0)
    t = etiquetas::Trecho(t, e.de, e.ate);
  // Inner quotes are doubled: D'Ouro becomes 'D''Ouro'.
  if (e.aspas)
    t = u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\'';
  // Padding never shortens: "9,90" at width 6 gains two spaces, and a longer text passes whole.
  if (e.preencher == TPreenchimento::Esquerda)
    t = t.rightJustified(e.largura, u' ');
  else if (e.preencher == TPreenchimento::Direita)
    t = t.leftJustified(e.largura, u' ');
  return t;
}

void DesenharLayoutEtq(TImpressoraEtiqueta &imp, const TLayoutEtq &layout, const TEtiqueta &et, const QString &empresa,
                       const QString &telefone, const TGeometriaEtq &g)
{
  if (!layout.implementado)
    throw Exception(QStringLiteral("Não implementado"));
  for (const TElementoEtq &e : layout.elementos) {
    // A wholesale price of zero or less leaves the element out.
    if (e.soComAtacado && !(et.ValAtacado() > Currency()))
      continue;
    // Base Altura subtracts the element's distance, the other base adds it: with va 28, v0 2 and
    // e.v 5 the result is 23 or 7.
    const int v = e.baseV == TBaseVertical::Altura ? g.va - e.v : g.v0 + e.v;
    const int h = (e.baseH == TBaseHorizontal::Rotacao   ? g.hRotacao
                   : e.baseH == TBaseHorizontal::Absoluta ? g.hAbsoluta
                                                          : g.hColuna)
                  + e.h;
    const QString texto = TextoElementoEtq(e, et, empresa, telefone);
    if (e.campo == TCampoEtq::Barras) {
      // An empty type means EAN-13; a type in the printer language's own text needs the overload
      // that takes the widths as text too.
      if (e.tipoBarras.isEmpty())
        imp.ImprimirBarras(e.orientacao, barEAN13, e.larga, e.fina, v, h, texto, e.altura, e.exibe);
      else
        imp.ImprimirBarras(e.orientacao, e.tipoBarras, QString::number(e.larga), QString::number(e.fina), v, h, texto,
                           e.altura, e.exibe);
    } else {
      imp.ImprimirTexto(e.orientacao, e.fonte, e.multH, e.multV, v, h, texto, 0, e.reverso);
    }
  }
}
