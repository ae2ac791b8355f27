#pragma once
// Makes the one TEF driver of the run from [TEF] Tipo and readies it: the card client learns which
// program calls it, the TEF day is opened and the completed-transactions file is read back.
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

} // namespace tef
