#pragma once
// The one scale reader of the sale screens: configured from the station's configuration file,
// each reading turned into a weight and a status, optionally mirrored into a weight box and a
// status label of the open screen (any objects with "text" and "visible" properties).
#include "core/Currency.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace balanca {
class TLeitorBalanca;
}

namespace vendas {

enum TTipoSituacao { tsNaoConfigurado, tsOk, tsSemProduto, tsPesoInstavel, tsPesoNegativo, tsSobrePeso, tsSemComunicacao };

class TBalancaACBr
{
public:
  // Refuses: "Para obter um TBalancaACBr invoque o método GetIntance".
  [[noreturn]] static void Create();
  // The instance (created on first call); Limpar reconfigures the reader from the configuration
  // file's scale section, closes the port and sets the last weight to 0.
  static TBalancaACBr *GetInstance(bool Limpar);
  // Frees the instance; the reader stays.
  static void DeleteInstance();
  // Tests: drops the instance and the reader.
  static void RedefinirParaTestes();

  void Conectar();
  void Desconectar();
  // One reading with a 2000 ms time-out; the result arrives through AoLerPeso.
  void LerPeso();
  Currency GetPeso() const;
  TTipoSituacao GetSituacao() const;
  QString GetMensagem() const;
  void SetEdit(QObject *Value);
  void SetLabel(QObject *Value, QObject *LayoutItem);

  // The reading handler: the weight in kilograms or a condition code.
  void AoLerPeso(double peso);

  balanca::TLeitorBalanca &Leitor();

private:
  TBalancaACBr() = default;
};

} // namespace vendas
