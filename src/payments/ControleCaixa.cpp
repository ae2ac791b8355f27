#include "payments/ControleCaixa.h"

#include "foundation/Exceptions.h"

std::unique_ptr<TControleCaixa> TControleCaixa::fInstance;

TControleCaixa::TControleCaixa(const QSqlDatabase &conexao) : fConexao(conexao) {}

TControleCaixa *TControleCaixa::GetInstance(const QSqlDatabase &conexao)
{
  try {
    if (!fInstance) {
      if (!conexao.isValid())
        throw EParamError(QStringLiteral("Conexão inválida."));
      fInstance.reset(new TControleCaixa(conexao));
    }
    return fInstance.get();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TControleCaixa.GetInstance: ") + ExceptionMessage(e));
  }
}

void TControleCaixa::ResetInstanceForTests() { fInstance.reset(); }
