/*
 * Builds the label layouts of direct printing as plain data, one table for each printer language.
 * A builder function fills a TLayoutsDireta by listing elements in drawing order, and small
 * wrappers such as VA, Abs and Rot each take an element by value, change a few fields and hand it
 * back, so they nest freely. LayoutsDireta is the way in: it builds the tables on its first call
 * and returns a constant reference chosen by language. The tables hold offsets only; real
 * coordinates arise when DesenharLayoutEtq combines them with a TGeometriaEtq, so one table serves
 * every label size and column.
 */
#include "printing/labels/LayoutsDireta.h"

using namespace Qt::StringLiterals;

// The tables live inside the builders' namespace so they read as the layouts are written.
namespace layoutetq::tabelasdireta {
namespace {

using C = TCampoEtq;
// These strings are set up during static initialisation, while the tables that copy them are built
// on the first call to LayoutsDireta. A call from another file's static initialiser could come too
// early and copy empty font names.
const QString f0 = u"0"_s, f2 = u"2"_s, f3 = u"3"_s;

// Turns a brace list into a layout. The flag implementado keeps its default of true, so the result
// is drawn and never raises "Não implementado".
TLayoutEtq L(std::vector<TElementoEtq> e)
{
  TLayoutEtq l;
  l.elementos = std::move(e);
  return l;
}
// Counted from VA (the height less the top margin) downwards.
TElementoEtq VA(TElementoEtq e)
{
  // The final position is va - n. With a height of 30 and a top margin of 2, va is 28, so the PPLA
  // simple label puts its reference (3) at 25 and its bar code (16) at 12.
  e.baseV = TBaseVertical::Altura;
  return e;
}
// At a horizontal counted from the roll's edge: largura - borda + h.
TElementoEtq Abs(TElementoEtq e)
{
  // The column offset is left out, so this suits one-column layouts only: on a roll with several
  // columns each label would draw the element at the same spot. A negative h moves left of the
  // base, so with a base of 100 an h of -40 gives 60.
  e.baseH = TBaseHorizontal::Absoluta;
  return e;
}
// At the clothing tag's own horizontal position, not rotated.
TElementoEtq Proprio(TElementoEtq e)
{
  // Shares its horizontal base with Rot but leaves the orientation normal; the upright ZPL tags
  // depend on that difference.
  e.baseH = TBaseHorizontal::Rotacao;
  return e;
}
// The text bar code "E30" with wide and narrow widths 2 and 2.
TElementoEtq E30(int altura, int v)
{
  // Barras leaves tipoBarras empty, which means EAN-13, so the kind has to be set afterwards. The
  // horizontal offset stays 0, at the start of the column.
  TElementoEtq e = Barras(2, 2, altura, v);
  e.tipoBarras = u"E30"_s;
  return e;
}
// Marks the element so that its name prints between single quotes with inner quotes doubled:
// D'OURO becomes 'D''OURO'.
TElementoEtq Aspas(TElementoEtq e)
{
  e.aspas = true;
  return e;
}
// Spaces on the left push the text to the right edge of a field of n characters: a price of 7
// characters padded to 10 gets 3 spaces, so prices of different lengths end at the same place in a
// fixed-width font.
TElementoEtq PadE(TElementoEtq e, int n) { return Pad(e, TPreenchimento::Esquerda, n); }
// The width of 20 equals the 20-character cuts of the clothing tags, so a short text fills as many
// character cells as a full line.
TElementoEtq PadD(TElementoEtq e) { return Pad(e, TPreenchimento::Direita, 20); }
TElementoEtq PadE20(TElementoEtq e) { return Pad(e, TPreenchimento::Esquerda, 20); }

// Two vertical conventions live in this table. The simple layouts go through VA, where a larger n
// is lower on the label, while the clothing tags use the plain offset from the margin. Keep the
// wrapper when moving a row from one group to the other, or the row lands at the wrong end.
TLayoutsDireta Ppla()
{
  TLayoutsDireta d;
  d.Simples = L({VA(Aspas(Texto(C::Nome, 1, 30, f2, 2, 2, 0))), VA(Texto(C::Referencia, 1, 60, f2, 1, 1, 3)),
                 VA(PadE(Texto(C::Preco, 0, 0, f3, 2, 2, 11, 50), 10)), VA(Barras(3, 3, 8, 16))});
  // The name is cut into two consecutive lines, characters 1 to 25 and 26 to 50; whatever follows
  // is not printed. The three-column label does the same with 20 characters a line.
  d.Simples2Colunas = L({VA(Texto(C::Nome, 1, 25, f2, 1, 1, 0)), VA(Texto(C::Nome, 26, 50, f2, 1, 1, 3)),
                         VA(Texto(C::Preco, 0, 0, f3, 1, 1, 8)), VA(Barras(2, 2, 6, 17))});
  d.Simples3Colunas = L({VA(Texto(C::Nome, 1, 20, f2, 1, 1, 0)), VA(Texto(C::Nome, 21, 40, f2, 1, 1, 3)),
                         VA(Texto(C::Preco, 0, 0, f3, 1, 1, 8)), VA(Barras(2, 2, 6, 17))});
  d.FabricacaoSimples =
      L({VA(Texto(C::Nome, 1, 37, f2, 1, 1, 0)), VA(Texto(C::Nome, 39, 75, f2, 1, 1, 3)),
         VA(Texto(C::Descricao, 1, 37, f2, 1, 1, 6)), VA(Texto(C::Descricao, 39, 75, f2, 1, 1, 9)),
         VA(Texto(C::Descricao, 76, 112, f2, 1, 1, 12)), VA(Texto(C::Localizacao, 1, 37, f2, 1, 1, 15)),
         VA(Texto(C::Id, 1, 37, f2, 1, 1, 18)), VA(Barras(2, 2, 8, 21, 60)), VA(Texto(C::LinhaEmpresa, 0, 0, f2, 1, 1, 24))});
  d.FabricacaoSimples3Colunas = L({VA(Texto(C::Nome, 1, 20, f2, 1, 2, 0)), VA(Texto(C::Referencia, 1, 20, f2, 1, 2, 5)),
                                   VA(Barras(2, 2, 8, 16))});
  // A layout marked this way raises "Não implementado" when drawn, whereas an empty TLayoutEtq
  // draws nothing and reports nothing. Choose between them by whether the user should be told.
  d.Roupa = NaoImplementado();
  // The upright tag counts upwards, so the list runs from 52 at the top down to 0. It has two
  // parts: the full one ends with the bar code at 25, and a shorter one from 16 down repeats the
  // first name line, the price and the bar code. Padrao leaves the printing of the digits to the
  // language's default.
  d.Roupa3Colunas = L({Texto(C::Nome, 1, 20, f2, 1, 2, 52), Texto(C::Nome, 21, 40, f2, 1, 2, 47),
                       Texto(C::Referencia, 1, 20, f2, 1, 1, 44), Texto(C::Referencia, 21, 40, f2, 1, 1, 41),
                       PadE20(Texto(C::Preco, 0, 0, f2, 1, 2, 36)), Padrao(Barras(2, 2, 8, 25)),
                       Texto(C::Nome, 1, 20, f2, 1, 2, 16), PadE20(Texto(C::Preco, 0, 0, f2, 1, 2, 11)),
                       Padrao(Barras(2, 2, 8, 0))});
  // Turned by 180 degrees, the same tag is listed with rising offsets, from 0 to 52. Rot changes
  // the horizontal base as well as the orientation, so each element needs it to stay in line with
  // the rest.
  d.Roupa3ColunasInvertida =
      L({Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 0)), Rot(Texto(C::Nome, 21, 40, f2, 1, 2, 3)),
         Rot(Texto(C::Referencia, 1, 20, f2, 1, 1, 6)), Rot(Texto(C::Referencia, 21, 40, f2, 1, 1, 9)),
         Rot(Texto(C::Preco, 0, 0, f2, 1, 2, 12)), Rot(Barras(2, 2, 8, 23)), Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 36)),
         Rot(Texto(C::Preco, 0, 0, f2, 1, 2, 41)), Rot(Barras(2, 2, 8, 52))});
  // The manufacturing tag prints no price. The company name heads both parts, and the reference
  // gets three lines of 20 characters, up to character 60.
  d.FabricacaoRoupa3Colunas =
      L({Texto(C::Empresa, 1, 20, f2, 1, 2, 53), Texto(C::Nome, 1, 20, f2, 1, 2, 48), Texto(C::Nome, 21, 40, f2, 1, 2, 43),
         Texto(C::Referencia, 1, 20, f2, 1, 1, 40), Texto(C::Referencia, 21, 40, f2, 1, 1, 37),
         Texto(C::Referencia, 41, 60, f2, 1, 1, 34), Padrao(Barras(2, 2, 7, 24)), Texto(C::Empresa, 1, 20, f2, 1, 2, 16),
         Texto(C::Nome, 1, 20, f2, 1, 2, 11), Padrao(Barras(2, 2, 8, 0))});
  d.FabricacaoRoupa3ColunasInvertida =
      L({Rot(Texto(C::Empresa, 1, 20, f2, 1, 1, 0)), Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 5)),
         Rot(Texto(C::Nome, 21, 40, f2, 1, 2, 10)), Rot(Texto(C::Referencia, 1, 20, f2, 1, 1, 13)),
         Rot(Texto(C::Referencia, 21, 40, f2, 1, 1, 16)), Rot(Texto(C::Referencia, 41, 60, f2, 1, 1, 19)),
         Rot(Barras(2, 2, 8, 30)), Rot(Texto(C::Empresa, 1, 20, f2, 1, 1, 37)), Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 42)),
         Rot(Barras(2, 2, 8, 53))});
  return d;
}

TLayoutsDireta Pplb()
{
  TLayoutsDireta d;
  // The bar code is the one element here placed from the absolute base, 40 to its left, while the
  // texts stay relative to the column.
  d.Simples = L({Texto(C::Nome, 1, 30, f2, 2, 2, 0), Texto(C::Referencia, 1, 60, f2, 1, 1, 5),
                 PadE(Texto(C::Preco, 0, 0, f2, 3, 2, 8), 10), Abs(Barras(3, 3, 9, 8, -40))});
  d.Simples2Colunas = L({Texto(C::Nome, 1, 25, f2, 1, 2, 0), Texto(C::Nome, 26, 50, f2, 1, 2, 4),
                         Texto(C::Preco, 0, 0, f2, 2, 1, 8), Barras(2, 2, 8, 11)});
  // Here the price loses its thousands dots: 1.234,56 prints as 1234,56, one character shorter,
  // which counts double at a width magnification of 2.
  d.Simples3Colunas = L({Texto(C::Nome, 1, 20, f2, 1, 2, 0), Texto(C::Nome, 21, 40, f2, 1, 2, 4),
                         Texto(C::PrecoSemPonto, 0, 0, f2, 2, 1, 8), Barras(2, 2, 8, 11)});
  d.FabricacaoSimples =
      L({Texto(C::Nome, 1, 37, f2, 1, 1, 0), Texto(C::Nome, 39, 75, f2, 1, 1, 3), Texto(C::Descricao, 1, 37, f2, 1, 1, 6),
         Texto(C::Descricao, 39, 75, f2, 1, 1, 9), Texto(C::Descricao, 76, 112, f2, 1, 1, 12),
         Texto(C::Localizacao, 1, 37, f2, 1, 1, 15), Texto(C::Id, 1, 37, f2, 1, 1, 18), Abs(Barras(2, 2, 8, 18, -25)),
         Texto(C::LinhaEmpresa, 0, 0, f2, 1, 1, 24)});
  d.FabricacaoSimples3Colunas =
      L({Texto(C::Nome, 1, 20, f2, 1, 2, 0), Texto(C::Referencia, 1, 20, f2, 1, 2, 4), Barras(2, 2, 8, 9)});
  d.Roupa = NaoImplementado();
  d.Roupa3Colunas = TLayoutEtq{}; // PPLB draws the clothing tags only rotated
  // VA sets only the vertical base and Rot the orientation and the horizontal base, so the order
  // of nesting does not matter. Both are needed on each row, because these tags are the PPLB
  // layouts measured from the height.
  d.Roupa3ColunasInvertida =
      L({VA(Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 0))), VA(Rot(Texto(C::Nome, 21, 40, f2, 1, 2, 4))),
         VA(Rot(Texto(C::Referencia, 1, 20, f2, 1, 1, 8))), VA(Rot(Texto(C::Referencia, 21, 40, f2, 1, 1, 10))),
         VA(Rot(Texto(C::Preco, 0, 0, f2, 1, 2, 13))), VA(Rot(Barras(2, 2, 8, 18))),
         VA(Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 37))), VA(Rot(Texto(C::Preco, 0, 0, f2, 1, 2, 41))),
         VA(Rot(Barras(2, 2, 8, 46)))});
  d.FabricacaoRoupa3Colunas = TLayoutEtq{};
  d.FabricacaoRoupa3ColunasInvertida =
      L({VA(Rot(Texto(C::Empresa, 1, 20, f2, 1, 1, 0))), VA(Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 3))),
         VA(Rot(Texto(C::Nome, 21, 40, f2, 1, 2, 7))), VA(Rot(Texto(C::Referencia, 1, 20, f2, 1, 1, 12))),
         VA(Rot(Texto(C::Referencia, 21, 40, f2, 1, 1, 15))), VA(Rot(Texto(C::Referencia, 41, 60, f2, 1, 1, 18))),
         VA(Rot(Barras(2, 2, 8, 21))), VA(Rot(Texto(C::Empresa, 1, 20, f2, 1, 1, 39))),
         VA(Rot(Texto(C::Nome, 1, 20, f2, 1, 2, 42))), VA(Rot(Barras(2, 2, 8, 47)))});
  return d;
}

// ZPL's font 0 is scalable, so the two magnification fields hold character sizes such as 25 and 30
// instead of small multipliers. A row copied from another table needs its font and both sizes
// changed together.
TLayoutsDireta Zpl()
{
  TLayoutsDireta d;
  d.Simples = L({Texto(C::Nome, 1, 30, f0, 40, 50, 0), Texto(C::Referencia, 1, 60, f0, 20, 30, 4),
                 PadE(Texto(C::Preco, 0, 0, f0, 60, 60, 8, 17), 10), Barras(2, 2, 6, 6, 2)});
  d.Simples2Colunas = L({Texto(C::Nome, 1, 25, f0, 30, 40, 0), Texto(C::Nome, 26, 50, f0, 30, 40, 3),
                         Texto(C::Preco, 0, 0, f0, 30, 40, 6), Barras(2, 2, 5, 9, 2)});
  d.Simples3Colunas = L({Texto(C::Nome, 1, 20, f0, 25, 40, 0), Texto(C::Nome, 21, 40, f0, 25, 40, 3),
                         Texto(C::Preco, 0, 0, f0, 25, 40, 6), Barras(2, 2, 5, 9, 2)});
  d.FabricacaoSimples =
      L({Texto(C::Nome, 1, 37, f0, 20, 20, 0), Texto(C::Nome, 39, 75, f0, 20, 20, 2),
         Texto(C::Descricao, 1, 37, f0, 20, 20, 4), Texto(C::Descricao, 39, 75, f0, 20, 20, 6),
         Texto(C::Descricao, 76, 112, f0, 20, 20, 8), Texto(C::Localizacao, 1, 37, f0, 20, 20, 10),
         Texto(C::Id, 1, 37, f0, 20, 20, 12), Abs(Barras(2, 2, 6, 12, -25)), Texto(C::LinhaEmpresa, 0, 0, f0, 20, 20, 18)});
  d.FabricacaoSimples3Colunas =
      L({Texto(C::Nome, 1, 20, f0, 20, 20, 0), Texto(C::Referencia, 1, 20, f0, 20, 20, 2), Barras(20, 20, 8, 4)});
  d.Roupa = NaoImplementado();
  d.Roupa3Colunas =
      L({Proprio(Texto(C::Nome, 1, 20, f0, 25, 30, 7)), Proprio(Texto(C::Nome, 21, 40, f0, 25, 30, 10)),
         Proprio(Texto(C::Referencia, 1, 20, f0, 25, 30, 13)), Proprio(Texto(C::Referencia, 21, 40, f0, 25, 30, 16)),
         Proprio(Texto(C::Preco, 0, 0, f0, 25, 30, 19)), Proprio(Barras(2, 2, 5, 22, 2)),
         Proprio(Texto(C::Nome, 1, 20, f0, 25, 30, 32)), Proprio(Texto(C::Preco, 0, 0, f0, 25, 30, 35)),
         Proprio(Barras(2, 2, 5, 38, 2))});
  // The rows are listed from the foot of the tag to its head. Once the tag is turned round the
  // highest offset reads first, which is why name characters 21 to 40 sit at 34 and characters 1
  // to 20 at 37.
  d.Roupa3ColunasInvertida =
      L({Rot(Barras(2, 2, 5, 3)), Rot(Texto(C::Preco, 0, 0, f0, 25, 30, 8)), Rot(PadD(Texto(C::Nome, 1, 20, f0, 25, 30, 10))),
         Rot(Barras(2, 2, 5, 20)), Rot(Texto(C::Preco, 0, 0, f0, 25, 30, 25)),
         Rot(PadD(Texto(C::Referencia, 21, 40, f0, 25, 30, 28))), Rot(PadD(Texto(C::Referencia, 1, 20, f0, 25, 30, 31))),
         Rot(PadD(Texto(C::Nome, 21, 40, f0, 25, 30, 34))), Rot(PadD(Texto(C::Nome, 1, 20, f0, 25, 30, 37)))});
  d.FabricacaoRoupa3Colunas =
      L({Proprio(Texto(C::Empresa, 1, 20, f0, 25, 28, 7)), Proprio(Texto(C::Nome, 1, 20, f0, 25, 28, 9)),
         Proprio(Texto(C::Nome, 21, 40, f0, 25, 28, 11)), Proprio(Texto(C::Referencia, 1, 20, f0, 25, 28, 13)),
         Proprio(Texto(C::Referencia, 21, 40, f0, 25, 28, 15)), Proprio(Texto(C::Referencia, 41, 60, f0, 25, 28, 17)),
         Proprio(Barras(2, 2, 5, 19, 2)), Proprio(Texto(C::Empresa, 1, 20, f0, 25, 28, 33)),
         Proprio(Texto(C::Nome, 1, 20, f0, 25, 28, 35)), Proprio(Barras(2, 2, 5, 37, 2))});
  // The reference follows the same reversal: characters 41 to 60 at 25, 21 to 40 at 27 and 1 to 20
  // at 29, so the three lines read in order when the tag is turned.
  d.FabricacaoRoupa3ColunasInvertida =
      L({Rot(Barras(2, 2, 5, 3)), Rot(PadE20(Texto(C::Nome, 1, 20, f0, 25, 30, 8))),
         Rot(PadE20(Texto(C::Empresa, 1, 20, f0, 25, 30, 10))), Rot(Barras(2, 2, 5, 20)),
         Rot(PadD(Texto(C::Referencia, 41, 60, f0, 25, 30, 25))), Rot(PadD(Texto(C::Referencia, 21, 40, f0, 25, 30, 27))),
         Rot(PadE20(Texto(C::Referencia, 1, 20, f0, 25, 30, 29))), Rot(PadD(Texto(C::Nome, 21, 40, f0, 25, 30, 31))),
         Rot(PadD(Texto(C::Nome, 1, 20, f0, 25, 30, 33))), Rot(PadD(Texto(C::Empresa, 1, 20, f0, 25, 30, 35)))});
  return d;
}

// EPL2; the none language shares it but draws nothing on two columns.
TLayoutsDireta Epl2(bool nenhum)
{
  // Offsets and bar heights are on a larger scale here, up to 170 down and 90 high, so numbers
  // cannot be carried over from the other tables.
  TLayoutsDireta d;
  // The currency symbol is an element of its own, smaller than the digits, so the price uses
  // PrecoFixo, which carries no symbol; the currency format would print it twice.
  d.Simples = L({Texto(C::Nome, 1, 30, f2, 2, 2, 0), Texto(C::Referencia, 0, 0, f3, 2, 1, 35),
                 Literal(u"R$"_s, f3, 3, 2, 85, 300), Texto(C::PrecoFixo, 0, 0, f3, 4, 5, 60, 460), E30(90, 70)});
  // For the none language the two-column label is empty, not unimplemented, so printing it passes
  // silently.
  d.Simples2Colunas = nenhum ? TLayoutEtq{}
                             : L({Texto(C::Nome, 1, 25, f2, 1, 2, 0), Texto(C::Nome, 26, 50, f2, 1, 2, 30), E30(80, 70),
                                  Texto(C::Preco, 0, 0, f2, 2, 3, 170)});
  d.Simples3Colunas = L({Texto(C::Nome, 1, 20, f2, 1, 2, 0), Texto(C::Preco, 0, 0, f2, 1, 1, 45), E30(80, 85)});
  d.FabricacaoSimples =
      L({Texto(C::Nome, 1, 20, f2, 1, 2, 0), Texto(C::Referencia, 1, 20, f2, 1, 2, 45), E30(80, 85)});
  d.FabricacaoSimples3Colunas =
      L({Texto(C::Nome, 1, 20, f2, 1, 2, 0), Texto(C::Referencia, 1, 20, f2, 1, 2, 45), E30(80, 85)});
  // Only this clothing layout raises the message. The four three-column ones keep their default
  // value, an empty layout that draws nothing.
  d.Roupa = NaoImplementado();
  // EPL2 draws no clothing tag.
  return d;
}

} // namespace
} // namespace layoutetq::tabelasdireta

// Returns the table of a language; callers share it and may keep the reference, since it lives
// until the program ends.
const TLayoutsDireta &LayoutsDireta(TEtqModelo linguagem)
{
  namespace t = layoutetq::tabelasdireta;
  // The first call builds all five tables, whichever language was asked for, and C++ guarantees
  // that this happens once even with several threads.
  static const TLayoutsDireta ppla = t::Ppla(), pplb = t::Pplb(), zpl = t::Zpl(), epl2 = t::Epl2(false),
                              nenhum = t::Epl2(true);
  switch (linguagem) {
  case etqPpla: return ppla;
  case etqPplb: return pplb;
  case etqZPLII: return zpl;
  case etqEpl2: return epl2;
  // Takes each value without a case of its own, so a new language prints with the none table until
  // it gets a case here.
  default: return nenhum;
  }
}
