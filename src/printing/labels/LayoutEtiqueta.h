#pragma once
// A label layout as data: the elements one layout draws, in drawing order, each with its text (or
// bar code), cut, font, magnification, position and orientation. The drivers and the printing
// screen's direct path keep one table per driver or language and draw them through one routine.
#include "printing/labels/ImpressoraEtiqueta.h"

#include <QString>
#include <vector>

// What an element prints.
enum class TCampoEtq {
  Nome,
  Referencia,
  Descricao,
  Localizacao,
  Id,            // the product id in decimal
  CodId,         // "Cód:" and the id
  CodBarras,     // the bar-code digits as text
  Empresa,       // the company name
  LinhaEmpresa,  // company cut to 36 - length of the phone, a space, the phone
  Preco,         // retail price in the currency format
  PrecoFixo,     // retail price with 2 decimals, no symbol nor thousands separator
  PrecoSemPonto, // retail price in the currency format without its dots
  PrecoAtacado,  // wholesale price in the currency format
  LinhaInfo,     // "Código:" id, "Impostos:" taxes, "Preço:" unit
  LinhaAtacado,  // "A PARTIR DE " and the wholesale quantity
  Literal,
  Barras         // an EAN-13 bar code of the label's code
};

// How a vertical offset is taken: from the top margin down (+n), or from the label's height minus
// the top margin (the PPLA layouts of the direct path count upwards).
enum class TBaseVertical { Margem, Altura };
// How a horizontal offset is taken: from H0 and the column, from the roll's left edge without the
// column (the one-column direct layouts), or from the layout's own rotated position.
enum class TBaseHorizontal { Coluna, Absoluta, Rotacao };
// Text padded with spaces up to a width: none, on the left, on the right.
enum class TPreenchimento { Nenhum, Esquerda, Direita };

struct TElementoEtq
{
  TCampoEtq campo = TCampoEtq::Literal;
  int de = 0, ate = 0; // 1-based cut; 0 = the whole text
  QString literal;
  QString fonte = QStringLiteral("2");
  int multH = 1, multV = 1;
  int v = 0, h = 0;
  TBaseVertical baseV = TBaseVertical::Margem;
  TBaseHorizontal baseH = TBaseHorizontal::Coluna;
  TEtqOrientacao orientacao = orNormal;
  // Bar codes.
  QString tipoBarras;    // empty: EAN-13; "E30": the text kind
  int larga = 2, fina = 2, altura = 8;
  TEtqBarraExibeCodigo exibe = becSIM;
  bool reverso = false;
  TPreenchimento preencher = TPreenchimento::Nenhum;
  int largura = 0;
  bool soComAtacado = false; // drawn only when the wholesale price is above 0
  // Nome with the enclosing single quotes (inner quotes doubled).
  bool aspas = false;
};

// A layout: not implemented ("Não implementado"), or its elements (none: draws nothing).
struct TLayoutEtq
{
  bool implementado = true;
  std::vector<TElementoEtq> elementos;
};

// Builders used by the layout tables.
namespace layoutetq {
TElementoEtq Texto(TCampoEtq campo, int de, int ate, const QString &fonte, int mh, int mv, int v, int h = 0);
TElementoEtq Literal(const QString &texto, const QString &fonte, int mh, int mv, int v, int h = 0);
TElementoEtq Barras(int larga, int fina, int altura, int v, int h = 0);
TLayoutEtq NaoImplementado();
TElementoEtq Rot(TElementoEtq e);        // orientation or180, horizontal from the rotated position
TElementoEtq Pad(TElementoEtq e, TPreenchimento lado, int largura);
TElementoEtq Rev(TElementoEtq e);        // reverse field
TElementoEtq Atacado(TElementoEtq e);    // only with a wholesale price
TElementoEtq Padrao(TElementoEtq e);     // bar code with the language's default for the digits
} // namespace layoutetq

class TEtiqueta;

// Where a layout is drawn: the top margin (+n offsets), the height minus the top margin (the
// counted-up offsets), H0 with the column offset, the base of the absolute horizontals and the
// rotated layouts' horizontal position.
struct TGeometriaEtq
{
  int v0 = 0;
  int va = 0;
  int hColuna = 0;
  int hAbsoluta = 0;
  int hRotacao = 0;
};

// The text an element prints for a label.
QString TextoElementoEtq(const TElementoEtq &e, const TEtiqueta &etiqueta, const QString &empresa,
                         const QString &telefone);
// Draws the layout's elements in order; raises "Não implementado" for a layout not implemented.
void DesenharLayoutEtq(TImpressoraEtiqueta &impressora, const TLayoutEtq &layout, const TEtiqueta &etiqueta,
                       const QString &empresa, const QString &telefone, const TGeometriaEtq &g);
