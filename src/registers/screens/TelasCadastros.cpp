// The register screens reached from the main menu, registered when the widget library loads.
#include "registers/screens/TelasCadastros.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "registers/screens/CadastrosSimples.h"
#include "registers/screens/UfchAIDF.h"
#include "registers/screens/UfchCFOP.h"
#include "registers/screens/UfchClassificacao.h"
#include "registers/screens/UfchMarcas.h"
#include "registers/screens/UfchNCM.h"
#include "registers/screens/UfchNaturezaOperacao.h"
#include "registers/screens/UfchOperadores.h"
#include "registers/screens/UfchPlanoVendas.h"
#include "registers/screens/UfchTipoPg.h"
#include "registers/screens/UfrmPesquisaProduto.h"
#include "registers/screens/UlstAIDF.h"
#include "registers/screens/UlstClassificacao.h"
#include "registers/screens/UlstMarcas.h"
#include "registers/screens/UlstNCM.h"
#include "registers/screens/UlstRotas.h"
#include "platform/ui/RegistroTelas.h"

namespace {

// Registers with a list class of their own need a branch here. Any other name falls through to
// TlstCadastro, which receives the class name to tell the registers apart.
QWidget *NovaListaCadastro(const QString &classe, QWidget *pai)
{
  if (classe == QLatin1String("TlstMarcas"))
    return new TlstMarcas(pai);
  if (classe == QLatin1String("TlstRotas"))
    return new TlstRotas(pai);
  if (classe == QLatin1String("TlstClassificacao"))
    return new TlstClassificacao(pai);
  if (classe == QLatin1String("TlstAIDF"))
    return new TlstAIDF(pai);
  if (classe == QLatin1String("TlstNCM"))
    return new TlstNCM(pai);
  return new TlstCadastro(classe, pai);
}

[[maybe_unused]] const bool TelasCadastrosRegistradas = [] {
  for (const TDefCadastro &d : DefinicoesCadastros()) {
    // The lambda keeps its own copy of the name, because the reference d ends with the loop while
    // the registered callback is run later.
    const QString lista = d.ClasseLista;
    RegistrarTela(lista, [lista](QWidget *pai) { return NovaListaCadastro(lista, pai); });
  }
  RegistrarTela(QStringLiteral("TfrmPesquisaProduto"), [](QWidget *pai) -> QWidget * { return new TfrmPesquisaProduto(pai); },
                [](QWidget *tela) {
                  // The cast gives null for a widget of another class, and the callback then
                  // leaves without running anything.
                  auto *f = qobject_cast<TfrmPesquisaProduto *>(tela);
                  TDM1 *dm = TDM1::Instancia();
                  if (!f)
                    return;
                  try {
                    // The connection has to be set before Execute. Without a data module the form
                    // keeps the connector it already had.
                    if (dm)
                      f->fConector = dm->FDConnection();
                    f->Execute();
                  } catch (const std::exception &e) {
                    // A failure ends here as a message titled with the form's caption, so a
                    // std::exception does not travel on to whoever opened the screen.
                    Mensagem(ExceptionMessage(e), f->windowTitle(), MB_ICONERROR);
                  }
                });
  return true;
}();

} // namespace

// The counterpart of NovaListaCadastro for record forms, with the same fallback: a name without a
// branch gets the general TfchCadastro. The two chains need not match. "TfchOperadores" has its
// own form here, while "TlstOperadores" would get the general list.
QWidget *NovaFichaCadastro(const QString &classe, QWidget *pai)
{
  if (classe == QLatin1String("TfchMarcas"))
    return new TfchMarcas(pai);
  if (classe == QLatin1String("TfchClassificacao"))
    return new TfchClassificacao(pai);
  if (classe == QLatin1String("TfchOperadores"))
    return new TfchOperadores(pai);
  if (classe == QLatin1String("TfchNaturezaOperacao"))
    return new TfchNaturezaOperacao(pai);
  if (classe == QLatin1String("TfchAIDF"))
    return new TfchAIDF(pai);
  if (classe == QLatin1String("TfchTipoPg"))
    return new TfchTipoPg(pai);
  if (classe == QLatin1String("TfchPlanoVendas"))
    return new TfchPlanoVendas(pai);
  if (classe == QLatin1String("TfchCFOP"))
    return new TfchCFOP(pai);
  if (classe == QLatin1String("TfchNCM"))
    return new TfchNCM(pai);
  return new TfchCadastro(classe, pai);
}
