/*
 * Holds the label layouts of five printer drivers as data and gives out one shared table per
 * driver. Builder functions in the inner namespace list the elements of each layout in drawing
 * order, and the accessors at the end keep each result in a function-local static, built on first
 * use and valid until the program ends. A driver picks a layout from its table and has it drawn by
 * DesenharLayoutEtq, which applies margins and column. Changing a number here therefore moves that
 * element on each label of the driver, in each column.
 */
#include "printing/labels/LayoutsDrivers.h"

using namespace Qt::StringLiterals;
// The tables live inside the builders' namespace so they read as the layouts are written.
namespace layoutetq::tabelasdrivers {
namespace {

using C = TCampoEtq;
// An element names its font by text, not by number, and its size comes from the magnifications.
// Font 4 serves only the two prices of the Argox shelf label.
const QString f1 = u"1"_s, f2 = u"2"_s, f3 = u"3"_s, f4 = u"4"_s;

// The list is taken by value and moved into the layout, so a named vector passed in is copied and
// stays usable by its owner.
TLayoutEtq L(std::vector<TElementoEtq> e)
{
  TLayoutEtq l;
  l.elementos = std::move(e);
  return l;
}
// A layout that draws nothing (the column stays blank).
TLayoutEtq Vazio() { return TLayoutEtq{}; }

// The shelf label's wholesale block of the makers that pad it and print it reversed, only with a
// wholesale price.
std::vector<TElementoEtq> BlocoAtacadoReverso(int h, int vAtacado, int vPreco, int vLinha)
{
  // Padding to 13 gives the reversed bars a common width: "atacado" has 7 characters and gets 6
  // spaces, and all three rows use font 2 at double width. "A PARTIR DE " takes 12 characters, so
  // a one-digit quantity fills the 13 exactly and a longer one leaves nothing to pad. Atacado has
  // to wrap each row, or a bar would remain on labels without a wholesale price.
  return {Atacado(Rev(Pad(Literal(u"atacado"_s, f2, 2, 2, vAtacado, h), TPreenchimento::Esquerda, 13))),
          Atacado(Rev(Pad(Texto(C::PrecoAtacado, 0, 0, f2, 2, 3, vPreco, h), TPreenchimento::Esquerda, 13))),
          Atacado(Rev(Pad(Texto(C::LinhaAtacado, 0, 0, f2, 2, 2, vLinha, h), TPreenchimento::Esquerda, 13)))};
}

// Vertical offsets grow downwards in this table: 0 is the first line at the top margin.
TLayoutsDriver ElginA()
{
  TLayoutsDriver d;
  // The cuts follow the width: 27 characters at double width take the same 54 cells as the
  // reference's 54 at single width. The price shares row 7 with the bar code, set 33 to the right
  // and padded on the left so that it ends at a fixed place.
  d.Simples = L({Texto(C::Nome, 1, 27, f2, 2, 2, 0), Texto(C::Referencia, 1, 54, f2, 1, 1, 4),
                 Pad(Texto(C::Preco, 0, 0, f3, 2, 2, 7, 33), TPreenchimento::Esquerda, 13), Barras(3, 3, 8, 7)});
  d.Simples2Colunas = L({Texto(C::Nome, 1, 23, f2, 1, 1, 0), Texto(C::Nome, 24, 46, f2, 1, 1, 2),
                         Texto(C::Preco, 0, 0, f3, 1, 1, 4), Barras(2, 2, 8, 7)});
  // With three columns a line holds 17 characters, so the name goes on two lines, 1 to 17 and 18
  // to 34, and anything longer is dropped.
  d.Simples3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 1, 0), Texto(C::Nome, 18, 34, f2, 1, 1, 2),
                         Texto(C::Preco, 0, 0, f3, 1, 1, 4), Barras(2, 2, 6, 7)});
  // The id and the bar code both start at row 10; the bar code stands 50 to the right, clear of
  // the short id.
  d.FabricacaoSimples = L({Texto(C::Nome, 1, 27, f2, 2, 1, 0), Texto(C::Nome, 28, 54, f2, 2, 1, 2),
                           Texto(C::Descricao, 1, 54, f2, 1, 1, 4), Texto(C::Descricao, 55, 108, f2, 1, 1, 6),
                           Texto(C::Localizacao, 1, 54, f2, 1, 1, 8), Texto(C::Id, 0, 0, f2, 1, 1, 10),
                           Barras(2, 2, 7, 10, 50), Texto(C::LinhaEmpresa, 0, 0, f2, 1, 1, 15)});
  d.FabricacaoSimples3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 1, 0), Texto(C::Nome, 18, 34, f2, 1, 1, 2),
                                   Texto(C::Referencia, 1, 17, f2, 1, 1, 4), Texto(C::Referencia, 18, 34, f2, 1, 1, 6),
                                   Barras(2, 2, 6, 8)});
  d.Roupa = NaoImplementado();
  // The tag has a main part down to the bar code at 20 and a second part from 34 on, which repeats
  // the first name line and the bar code and is the only one with the price.
  d.Roupa3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 2, 4), Texto(C::Nome, 18, 34, f2, 1, 2, 8),
                       Texto(C::Referencia, 1, 17, f2, 1, 1, 12), Texto(C::Referencia, 18, 34, f2, 1, 1, 14),
                       Barras(2, 2, 8, 20), Texto(C::Nome, 1, 17, f2, 1, 2, 34), Texto(C::Preco, 0, 0, f2, 1, 2, 38),
                       Barras(2, 2, 8, 42)});
  // Asking this driver for the inverted tag prints blank labels without a message, while the plain
  // clothing layout above raises one.
  d.Roupa3ColunasInvertida = Vazio();
  d.FabricacaoRoupa3Colunas =
      L({Texto(C::Empresa, 1, 17, f2, 1, 1, 4), Texto(C::Nome, 1, 17, f2, 1, 2, 6), Texto(C::Nome, 18, 34, f2, 1, 2, 10),
         Texto(C::Referencia, 1, 17, f2, 1, 1, 14), Texto(C::Referencia, 18, 34, f2, 1, 1, 16),
         Texto(C::Referencia, 35, 51, f2, 1, 1, 18), Barras(2, 2, 8, 20), Texto(C::Empresa, 1, 17, f2, 1, 1, 34),
         Texto(C::Nome, 1, 17, f2, 1, 2, 36), Barras(2, 2, 8, 40)});
  d.FabricacaoRoupa3ColunasInvertida = Vazio();
  // Retail stands on the left and wholesale 35 to the right, on the same rows 6, 10 and 14. The
  // wholesale rows carry no Atacado condition, so they are drawn even when the wholesale price is
  // 0.
  d.Gondola = L({Texto(C::Nome, 1, 27, f1, 2, 2, 0), Texto(C::LinhaInfo, 0, 0, f2, 1, 1, 4),
                 Literal(u"varejo"_s, f1, 2, 2, 6), Texto(C::Preco, 0, 0, f1, 2, 2, 10),
                 Texto(C::CodBarras, 0, 0, f2, 1, 1, 14), Literal(u"atacado"_s, f1, 2, 2, 6, 35),
                 Texto(C::PrecoAtacado, 0, 0, f1, 2, 2, 10, 35), Texto(C::LinhaAtacado, 0, 0, f2, 1, 1, 14, 35)});
  // The label has two halves: name, id and price at 0, then the name again with the bar code at
  // 23. The offset of -1 puts the name 1 mm above the top margin, so a margin below 1 gives a
  // negative position.
  d.Oculos = L({Texto(C::Nome, 1, 18, f1, 1, 1, -1, 0), Texto(C::CodId, 0, 0, f1, 1, 1, 1, 0),
                Texto(C::Preco, 0, 0, f1, 1, 2, 3, 0), Texto(C::Nome, 1, 18, f1, 1, 1, -1, 23), Barras(2, 2, 5, 1, 23)});
  return d;
}

TLayoutsDriver ElginB()
{
  TLayoutsDriver d;
  // The chain copies one unimplemented layout into all ten fields, so this driver draws only the
  // shelf and glasses labels filled in below.
  d.Simples = d.Simples2Colunas = d.Simples3Colunas = d.FabricacaoSimples = d.FabricacaoSimples3Colunas = d.Roupa =
      d.Roupa3Colunas = d.Roupa3ColunasInvertida = d.FabricacaoRoupa3Colunas = d.FabricacaoRoupa3ColunasInvertida =
          NaoImplementado();
  // A named vector is used because the wholesale block is appended to it before the layout is
  // made.
  std::vector<TElementoEtq> g = {Texto(C::Nome, 1, 30, f2, 2, 2, 0), Texto(C::LinhaInfo, 0, 0, f3, 1, 1, 3),
                                 Literal(u"varejo"_s, f2, 2, 2, 5), Texto(C::Preco, 0, 0, f2, 2, 3, 8),
                                 Texto(C::CodBarras, 0, 0, f2, 1, 2, 12)};
  // The rows 5, 8 and 12 passed here repeat those of "varejo", the retail price and the bar-code
  // digits, so the two halves line up. Move both together.
  for (const TElementoEtq &e : BlocoAtacadoReverso(33, 5, 8, 12))
    g.push_back(e);
  d.Gondola = L(g);
  d.Oculos = L({Texto(C::Nome, 1, 18, f2, 1, 1, -1, 0), Texto(C::CodId, 0, 0, f2, 1, 1, 1, 0),
                Texto(C::Preco, 0, 0, f2, 1, 2, 3, 0), Texto(C::Nome, 1, 18, f2, 1, 1, -1, 20), Barras(2, 2, 3, 1, 20)});
  return d;
}

// The layouts Bematech and Zebra share; they differ in the three-column simple label.
TLayoutsDriver BemaZebra(bool zebra)
{
  // The flag is read in three places: the three-column simple label, the inverted clothing tag,
  // and the shelf and glasses labels. A change anywhere else affects both makers.
  TLayoutsDriver d;
  d.Simples = L({Texto(C::Nome, 1, 27, f2, 2, 2, 0), Texto(C::Referencia, 1, 54, f2, 1, 1, 3),
                 Pad(Texto(C::Preco, 0, 0, f3, 2, 2, 5, 33), TPreenchimento::Esquerda, 13), Barras(3, 3, 8, 5)});
  d.Simples2Colunas = L({Texto(C::Nome, 1, 23, f2, 1, 1, 0), Texto(C::Nome, 24, 46, f2, 1, 1, 2),
                         Texto(C::Preco, 0, 0, f3, 1, 1, 4), Barras(2, 2, 8, 7)});
  // Zebra prints the same rows higher: the texts by 1 mm (0, 2, 4 become -1, 1, 3) and the bar
  // code by 2 mm (7 becomes 5).
  if (zebra)
    d.Simples3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 1, -1), Texto(C::Nome, 18, 34, f2, 1, 1, 1),
                           Texto(C::Preco, 0, 0, f3, 1, 1, 3), Barras(2, 2, 6, 5)});
  else
    d.Simples3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 1, 0), Texto(C::Nome, 18, 34, f2, 1, 1, 2),
                           Texto(C::Preco, 0, 0, f3, 1, 1, 4), Barras(2, 2, 6, 7)});
  // The description has a single line of 54 characters, so the place follows at 6 and the id at 8,
  // next to the bar code.
  d.FabricacaoSimples = L({Texto(C::Nome, 1, 27, f2, 2, 1, 0), Texto(C::Nome, 28, 54, f2, 2, 1, 2),
                           Texto(C::Descricao, 1, 54, f2, 1, 1, 4), Texto(C::Localizacao, 1, 54, f2, 1, 1, 6),
                           Texto(C::Id, 0, 0, f2, 1, 1, 8), Barras(2, 2, 5, 8, 46),
                           Texto(C::LinhaEmpresa, 0, 0, f2, 1, 1, 12)});
  d.FabricacaoSimples3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 1, 0), Texto(C::Nome, 18, 34, f2, 1, 1, 2),
                                   Texto(C::Referencia, 1, 17, f2, 1, 1, 4), Texto(C::Referencia, 18, 34, f2, 1, 1, 6),
                                   Barras(2, 2, 5, 8)});
  d.Roupa = NaoImplementado();
  d.Roupa3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 2, 3), Texto(C::Nome, 18, 34, f2, 1, 2, 6),
                       Texto(C::Referencia, 1, 17, f2, 1, 1, 9), Texto(C::Referencia, 18, 34, f2, 1, 1, 11),
                       Barras(2, 2, 8, 14), Texto(C::Nome, 1, 17, f2, 1, 2, 28), Texto(C::Preco, 0, 0, f2, 1, 2, 31),
                       Barras(2, 2, 6, 34)});
  // Only Zebra has the inverted tag. It is listed from foot to head, so the second half of the
  // name (47) comes before the first (52) and the lines read in order once turned round. Bematech
  // draws nothing here.
  d.Roupa3ColunasInvertida =
      zebra ? L({Rot(Barras(2, 2, 6, 9)), Rot(Texto(C::Preco, 0, 0, f2, 1, 2, 14)), Rot(Texto(C::Nome, 1, 17, f2, 1, 2, 19)),
                 Rot(Barras(2, 2, 8, 36)), Rot(Texto(C::Referencia, 18, 34, f2, 1, 1, 39)),
                 Rot(Texto(C::Referencia, 1, 17, f2, 1, 1, 42)), Rot(Texto(C::Nome, 18, 34, f2, 1, 2, 47)),
                 Rot(Texto(C::Nome, 1, 17, f2, 1, 2, 52))})
            : Vazio();
  d.FabricacaoRoupa3Colunas =
      L({Texto(C::Empresa, 1, 17, f2, 1, 1, 3), Texto(C::Nome, 1, 17, f2, 1, 2, 5), Texto(C::Nome, 18, 34, f2, 1, 2, 8),
         Texto(C::Referencia, 1, 17, f2, 1, 1, 11), Texto(C::Referencia, 18, 34, f2, 1, 1, 13),
         Texto(C::Referencia, 35, 51, f2, 1, 1, 15), Barras(2, 2, 8, 17), Texto(C::Empresa, 1, 17, f2, 1, 1, 28),
         Texto(C::Nome, 1, 17, f2, 1, 2, 30), Barras(2, 2, 6, 33)});
  d.FabricacaoRoupa3ColunasInvertida = Vazio();
  // Bematech raises "Não implementado" for the shelf and glasses labels.
  if (zebra) {
    std::vector<TElementoEtq> g = {Texto(C::Nome, 1, 30, f2, 2, 2, 0), Texto(C::LinhaInfo, 0, 0, f3, 1, 1, 5),
                                   Literal(u"varejo"_s, f2, 2, 2, 8), Texto(C::Preco, 0, 0, f2, 2, 3, 12),
                                   Texto(C::CodBarras, 0, 0, f2, 1, 2, 18)};
    // Rows 8, 12 and 18 match the retail rows just above, and 43 is the horizontal start of the
    // wholesale half.
    for (const TElementoEtq &e : BlocoAtacadoReverso(43, 8, 12, 18))
      g.push_back(e);
    d.Gondola = L(g);
    // Here the left half starts 1 mm before H0, so H0 must be at least 1 for the position not to
    // turn negative.
    d.Oculos = L({Texto(C::Nome, 1, 18, f2, 1, 1, 0, -1), Texto(C::CodId, 0, 0, f2, 1, 1, 3, -1),
                  Texto(C::Preco, 0, 0, f2, 1, 2, 6, -1), Texto(C::Nome, 1, 18, f2, 1, 1, 0, 28), Barras(2, 2, 6, 2, 28)});
  } else {
    d.Gondola = d.Oculos = NaoImplementado();
  }
  return d;
}

// Vertical offsets run the other way from the Elgin, Bematech and Zebra tables: 0 is the lowest
// row and larger values are higher on the label. Rows copied from those tables need their offsets
// turned round.
TLayoutsDriver Argox()
{
  TLayoutsDriver d;
  // The name is highest at 15, the reference follows at 12, and the price and bar code share the
  // bottom row.
  d.Simples = L({Texto(C::Nome, 1, 27, f2, 2, 2, 15), Texto(C::Referencia, 1, 54, f2, 1, 1, 12),
                 Pad(Texto(C::Preco, 0, 0, f3, 2, 2, 0, 38), TPreenchimento::Esquerda, 13), Barras(3, 3, 8, 0)});
  d.Simples2Colunas = L({Texto(C::Nome, 1, 23, f2, 1, 1, 19), Texto(C::Nome, 24, 46, f2, 1, 1, 16),
                         Texto(C::Preco, 0, 0, f3, 1, 1, 11), Barras(2, 2, 8, 0)});
  d.Simples3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 1, 17), Texto(C::Nome, 18, 34, f2, 1, 1, 14),
                         Texto(C::Preco, 0, 0, f3, 1, 1, 9), Barras(2, 2, 6, 0)});
  // Description and place stop at 46 characters instead of 54, and the bar code stands at the
  // bottom right, 70 from H0, beside the company line.
  d.FabricacaoSimples = L({Texto(C::Nome, 1, 27, f2, 2, 1, 18), Texto(C::Nome, 28, 54, f2, 2, 1, 15),
                           Texto(C::Descricao, 1, 46, f2, 1, 1, 12), Texto(C::Descricao, 47, 92, f2, 1, 1, 9),
                           Texto(C::Localizacao, 1, 46, f2, 1, 1, 6), Texto(C::Id, 0, 0, f2, 1, 1, 3),
                           Texto(C::LinhaEmpresa, 0, 0, f2, 1, 1, 0), Barras(2, 2, 7, 0, 70)});
  d.FabricacaoSimples3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 1, 18), Texto(C::Nome, 18, 34, f2, 1, 1, 15),
                                   Texto(C::Referencia, 1, 17, f2, 1, 1, 12), Texto(C::Referencia, 18, 34, f2, 1, 1, 9),
                                   Barras(2, 2, 6, 0)});
  d.Roupa = NaoImplementado();
  // The main part spans 51 down to its bar code at 29; the second part starts at 16 and ends with
  // its bar code on row 0.
  d.Roupa3Colunas = L({Texto(C::Nome, 1, 17, f2, 1, 2, 51), Texto(C::Nome, 18, 34, f2, 1, 2, 46),
                       Texto(C::Referencia, 1, 17, f2, 1, 1, 43), Texto(C::Referencia, 18, 34, f2, 1, 1, 40),
                       Barras(2, 2, 8, 29), Texto(C::Nome, 1, 17, f2, 1, 2, 16), Texto(C::Preco, 0, 0, f2, 1, 2, 11),
                       Barras(2, 2, 8, 0)});
  // The main part of the rotated tag takes the low offsets. Its first name line is the lowest, at
  // 12, and so reads first when the tag is turned round.
  d.Roupa3ColunasInvertida =
      L({Rot(Barras(2, 2, 8, 63)), Rot(Texto(C::Preco, 0, 0, f2, 1, 2, 52)), Rot(Texto(C::Nome, 1, 17, f2, 1, 2, 47)),
         Rot(Barras(2, 2, 8, 34)), Rot(Texto(C::Referencia, 18, 34, f2, 1, 1, 23)),
         Rot(Texto(C::Referencia, 1, 17, f2, 1, 1, 20)), Rot(Texto(C::Nome, 18, 34, f2, 1, 2, 17)),
         Rot(Texto(C::Nome, 1, 17, f2, 1, 2, 12))});
  d.FabricacaoRoupa3Colunas =
      L({Texto(C::Empresa, 1, 17, f2, 1, 1, 57), Texto(C::Nome, 1, 17, f2, 1, 2, 52), Texto(C::Nome, 18, 34, f2, 1, 2, 47),
         Texto(C::Referencia, 1, 17, f2, 1, 1, 44), Texto(C::Referencia, 18, 34, f2, 1, 1, 41),
         Texto(C::Referencia, 35, 51, f2, 1, 1, 38), Barras(2, 2, 8, 27), Texto(C::Empresa, 1, 17, f2, 1, 1, 16),
         Texto(C::Nome, 1, 17, f2, 1, 2, 11), Barras(2, 2, 8, 0)});
  // The company name at 7 heads the turned tag, followed by the name at 12 and 17 and the
  // reference at 20, 23 and 26.
  d.FabricacaoRoupa3ColunasInvertida =
      L({Rot(Barras(2, 2, 8, 62)), Rot(Texto(C::Nome, 1, 17, f2, 1, 2, 51)), Rot(Texto(C::Empresa, 1, 17, f2, 1, 1, 46)),
         Rot(Barras(2, 2, 8, 37)), Rot(Texto(C::Referencia, 35, 51, f2, 1, 1, 26)),
         Rot(Texto(C::Referencia, 18, 34, f2, 1, 1, 23)), Rot(Texto(C::Referencia, 1, 17, f2, 1, 1, 20)),
         Rot(Texto(C::Nome, 18, 34, f2, 1, 2, 17)), Rot(Texto(C::Nome, 1, 17, f2, 1, 2, 12)),
         Rot(Texto(C::Empresa, 1, 17, f2, 1, 1, 7))});
  // The wholesale half, 50 to the right, repeats rows 10, 5 and 0 of the retail half and is drawn
  // whatever the wholesale price is.
  d.Gondola = L({Texto(C::Nome, 1, 27, f1, 2, 2, 17), Texto(C::LinhaInfo, 0, 0, f2, 1, 1, 14),
                 Literal(u"varejo"_s, f1, 3, 3, 10), Texto(C::Preco, 0, 0, f4, 1, 1, 5),
                 Texto(C::CodBarras, 0, 0, f3, 1, 1, 0), Literal(u"atacado"_s, f1, 3, 3, 10, 50),
                 Texto(C::PrecoAtacado, 0, 0, f4, 1, 1, 5, 50), Texto(C::LinhaAtacado, 0, 0, f3, 1, 1, 0, 50)});
  // The bottom row lies at -1, so the price and bar code start 1 mm beyond the margin, which must
  // be at least 1 to keep the position from going negative.
  d.Oculos = L({Texto(C::Nome, 1, 18, f2, 1, 1, 7, 0), Texto(C::CodId, 0, 0, f2, 1, 1, 3, 0),
                Texto(C::Preco, 0, 0, f2, 1, 1, -1, 0), Texto(C::Nome, 1, 18, f2, 1, 1, 7, 30), Barras(2, 2, 5, -1, 30)});
  return d;
}

} // namespace
} // namespace layoutetq::tabelasdrivers

namespace layoutsdrivers {

// Each accessor builds its own table alone, so a driver that is never used costs nothing.
const TLayoutsDriver &ElginPPLA()
{
  static const TLayoutsDriver d = layoutetq::tabelasdrivers::ElginA();
  return d;
}

const TLayoutsDriver &ElginPPLB()
{
  static const TLayoutsDriver d = layoutetq::tabelasdrivers::ElginB();
  return d;
}

// Passing false selects the Bematech variant, which has no shelf or glasses label.
const TLayoutsDriver &Bematech()
{
  static const TLayoutsDriver d = layoutetq::tabelasdrivers::BemaZebra(false);
  return d;
}

// Passing true adds the inverted tag and the shelf and glasses labels to the shared layouts.
const TLayoutsDriver &ZebraPPLB()
{
  static const TLayoutsDriver d = layoutetq::tabelasdrivers::BemaZebra(true);
  return d;
}

const TLayoutsDriver &ArgoxPPLA()
{
  static const TLayoutsDriver d = layoutetq::tabelasdrivers::Argox();
  return d;
}

} // namespace layoutsdrivers
