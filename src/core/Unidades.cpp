#include "core/Unidades.h"

using namespace Qt::StringLiterals;

const QList<TUnidadeComercial> &TabelaUnidades()
{
  static const QList<TUnidadeComercial> t{
      {u"AM"_s, u"AMPOLA"_s},       {u"BD"_s, u"BALDE"_s},         {u"BJ"_s, u"BANDEJA"_s},
      {u"BR"_s, u"BARRA"_s},        {u"BIS"_s, u"BISNAGA"_s},      {u"BL"_s, u"BLOCO"_s},
      {u"BOB"_s, u"BOBINA"_s},      {u"BOM"_s, u"BOMBONA"_s},      {u"CTE"_s, u"CARTELA"_s},
      {u"CT"_s, u"CENTO"_s},        {u"CJ"_s, u"CONJUNTO"_s},      {u"CM"_s, u"CENTIMETRO"_s},
      {u"CM2"_s, u"CENTIMETRO QUADRADO"_s}, {u"CX"_s, u"CAIXA"_s}, {u"DZ"_s, u"DUZIA"_s},
      {u"EMB"_s, u"EMBALAGEM"_s},   {u"FD"_s, u"FARDO"_s},         {u"FL"_s, u"FOLHA"_s},
      {u"FR"_s, u"FRASCO"_s},       {u"GL"_s, u"GALÃO"_s},         {u"GF"_s, u"GARRAFA"_s},
      {u"G"_s, u"GRAMAS"_s},        {u"JG"_s, u"JOGO"_s},          {u"KG"_s, u"QUILOGRAMA"_s},
      {u"KIT"_s, u"KIT"_s},         {u"LT"_s, u"LATA"_s},          {u"L"_s, u"LITRO"_s},
      {u"M"_s, u"METRO"_s},         {u"M2"_s, u"METRO QUADRADO"_s}, {u"M3"_s, u"METRO CÚBICO"_s},
      {u"MIL"_s, u"MILHEIRO"_s},    {u"ML"_s, u"MILILITRO"_s},     {u"MWH"_s, u"MEGAWATT HORA"_s},
      {u"PCT"_s, u"PACOTE"_s},      {u"PAL"_s, u"PALETE"_s},       {u"PAR"_s, u"PARES"_s},
      {u"PC"_s, u"PEÇA"_s},         {u"PT"_s, u"POTE"_s},          {u"K"_s, u"QUILATE"_s},
      {u"RES"_s, u"RESMA"_s},       {u"RO"_s, u"ROLO"_s},          {u"SC"_s, u"SACO"_s},
      {u"SCL"_s, u"SACOLA"_s},      {u"TB"_s, u"TAMBOR"_s},        {u"TNQ"_s, u"TANQUE"_s},
      {u"TON"_s, u"TONELADA"_s},    {u"TBO"_s, u"TUBO"_s},         {u"UN"_s, u"UNIDADE"_s},
      {u"VAS"_s, u"VASILHAME"_s},   {u"VD"_s, u"VIDRO"_s}};
  return t;
}
