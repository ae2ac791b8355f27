#pragma once
// The note's totals from its items, the volumes of exits, and the accounts payable (entries) or
// receivable (exits) generated for it. Works on the shared movement dataset's current row.
#include "core/Currency.h"
#include "platform/db/DataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace movimentos {

// What the instalment controls hold.
struct TPedidoParcelas
{
  int Parcelas = 0;
  bool Entrada = false;
  int Intervalo = 30;
  QString CodTipoPg;
  int IdCaixa = 0;
  QString CodContaCaixa;
};

// The cash box is open; installed by the cash register (it stands above the movements).
extern std::function<bool(int idCaixa)> VerificarCaixaNFe;

class TTotaisNFe
{
public:
  TTotaisNFe(TDataSet &movimentacao, const QSqlDatabase &conexao);

  // Every item row counts, cancelled ones too; then the volumes.
  void AtualizarTotais();
  void AtualizarVolumes();
  // The accounts of the note: false when a check or the operator stopped it (nothing written).
  bool GerarParcelas(const TPedidoParcelas &pedido, const std::function<bool()> &validarNota);

private:
  Currency Valor(const char *coluna) const;
  void Editar();

  TDataSet &fMov;
  QSqlDatabase fConexao;
};

} // namespace movimentos
