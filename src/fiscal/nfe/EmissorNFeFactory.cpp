/*
 * Turns setting NFe/EmissorNFe into a call of the matching emitter's GetInstance through a table
 * of function pointers; an exception thrown while reading the setting or inside GetInstance ends
 * as a message box and a null result.
 */
#include "fiscal/nfe/EmissorNFeFactory.h"

#include "fiscal/nfe/EmissorACBrMonitor.h"
#include "fiscal/nfe/EmissorACBrNFe.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/nfe/EmissorUniNFe.h"

#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"

#include <QMap>

namespace emissaonfe {

namespace {

using TGetInstance = TEmissorNFe *(*)(TTipoVendaXML, const QSqlDatabase &, TTipoOperacao);

// The emitters by the value of NFe/EmissorNFe: 0 talks to SEFAZ itself, 1 and 2 through the folders
// of outside programs.
const QMap<int, TGetInstance> &Emissores()
{
  static const QMap<int, TGetInstance> tabela = {
      {0, &TEmissorACBrNFe::GetInstance},
      {1, &TEmissorUniNFe::GetInstance},
      {2, &TEmissorACBrMonitor::GetInstance},
  };
  return tabela;
}

} // namespace

TEmissorNFe *TEmissorNFeFactory::GetEmissorNFe(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector,
                                               TTipoOperacao TipoOperacao)
{
  try {
    bool ok = false;
    const int codigo = GetConfig(QStringLiteral("NFe"), QStringLiteral("EmissorNFe"), 1, Conector).toString().toInt(&ok);
    // Text that is not a number is looked up as -1, which is no key of the table, and so gives
    // null; the plain result of toInt would be 0 and would pick TEmissorACBrNFe.
    const auto it = Emissores().constFind(ok ? codigo : -1);
    if (it == Emissores().constEnd())
      return nullptr;
    return it.value()(TipoVenda, Conector, TipoOperacao);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), QStringLiteral("Emissor NFe"), MB_ICONINFORMATION);
    return nullptr;
  }
}

} // namespace emissaonfe
