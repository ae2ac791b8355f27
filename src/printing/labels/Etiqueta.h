#pragma once
// The label model: the data of one product label and the layout configuration of a print run.
#include "data/Propriedade.h"
#include "core/Currency.h"

#include <QString>
#include <cstdint>

// Layout type; stored in the settings as its number.
enum TTipoEtiqueta { Nenhuma = 0, Simples, Roupa, FabricacaoRoupa, FabricacaoSimples, Gondola, Oculos };

// Labels side by side across the printer's width, 1 to 3.
using TQtdeColunas = int;

class TEtiqueta
{
  VZ_PROPRIEDADE(qint64, ID, 0)
  VZ_PROPRIEDADE(QString, Nome, {})
  VZ_PROPRIEDADE(QString, CodBarras, {})
  VZ_PROPRIEDADE(QString, Referencia, {})
  VZ_PROPRIEDADE(QString, Descricao, {})
  VZ_PROPRIEDADE(QString, Localizacao, {})
  VZ_PROPRIEDADE(Currency, ValVenda, {})
  VZ_PROPRIEDADE(qint16, Qtde, 1)
  VZ_PROPRIEDADE(QString, Un, {})
  VZ_PROPRIEDADE(Currency, ValImposto, {})
  VZ_PROPRIEDADE(Currency, ValAtacado, {})
  VZ_PROPRIEDADE(qint16, QtdeAtacado, 0)
};

// Measures in millimetres.
class TConfigEtq
{
  VZ_PROPRIEDADE(TTipoEtiqueta, Tipo, Nenhuma)
  VZ_PROPRIEDADE(TQtdeColunas, QtdeCol, 1)
  VZ_PROPRIEDADE(qint16, Borda, 0)
  VZ_PROPRIEDADE(qint16, Intervalo, 0)
  VZ_PROPRIEDADE(qint16, Largura, 0)
  VZ_PROPRIEDADE(qint16, Altura, 0)
  VZ_PROPRIEDADE(qint16, MrgSuperior, 0)
  VZ_PROPRIEDADE(qint16, MrgEsquerda, 0)
  VZ_PROPRIEDADE(bool, Inverter, false)
  VZ_PROPRIEDADE(QString, Empresa, {})
  VZ_PROPRIEDADE(QString, Telefone, {})
  VZ_PROPRIEDADE(QString, CaminhoImagem, {})
  VZ_PROPRIEDADE(QString, NomeImagem, {})
};

// Texts shared by the layouts.
namespace etiquetas {
// Characters inicio..fim of the text, 1-based ("Nome 1-27"); shorter or empty when the text ends.
QString Trecho(const QString &texto, int inicio, int fim);
// The amount in the pt-BR currency format with 2 decimals ("R$ 1.234,56").
QString PrecoTexto(Currency valor);
// The company line: the company cut to 36 - length of the phone, a space and the phone.
QString LinhaEmpresa(const QString &empresa, const QString &telefone);
} // namespace etiquetas
