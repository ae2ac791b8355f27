#pragma once
// Makes the one TEF driver of the run from [TEF] Tipo and readies it: the card client learns which
// program calls it, the TEF day is opened and the completed-transactions file an interrupted run
// left is settled from the stored sales.
#include "payments/tef/TEF.h"

#include <QSqlDatabase>

namespace tef {

class TTEFFactory
{
public:
  TTEFFactory() = delete;
  // A new driver owned by the caller. Errors: "TTEFFactory.GetTTEF: " + message, no driver kept.
  static std::unique_ptr<ATEF> GetTTEF();
  // The same, reading the SiTef store code on the given connection.
  static std::unique_ptr<ATEF> GetTTEF(const QSqlDatabase &conexao);
};

// The approvals an interrupted run left in the driver's list, settled from the stored sales: one
// whose sale was committed with its card line is confirmed, any other undone (FinalizaTransacao
// without confirmation); the operator is told what was done; the list and its file are emptied.
void RecuperarTransacoesPendentes(ATEF &driver, const QSqlDatabase &conexao);

} // namespace tef
