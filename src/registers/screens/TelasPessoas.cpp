// The people register and the supplier product codes, registered when the widget library loads,
// with the captcha dialogs the tax-number lookups show.
#include "registers/ConsultaCnpj.h"
#include "registers/screens/UfrmConsultaCPF.h"
#include "registers/screens/UfchPessoas.h"
#include "registers/screens/UfrmConsultaCnpj.h"
#include "registers/screens/UlstPessoas.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/screens/UlstFornecedorProduto.h"

#include <QApplication>

namespace {

QWidget *JanelaPrincipalPessoas()
{
  QWidget *w = QApplication::activeWindow();
  return w ? w->window() : nullptr;
}

[[maybe_unused]] const bool TelasPessoasRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstPessoas"), [](QWidget *pai) -> QWidget * { return new TlstPessoas(pai); });
  // The correction links of the accounting export open the record on its own.
  RegistrarTela(QStringLiteral("TfchPessoas"), [](QWidget *pai) -> QWidget * { return new TfchPessoas(pai); });
  DefinirDialogosCaptcha(
      [](const QString &cnpj, TDadosCnpj &dados) {
        TfrmConsultaCnpj dlg(JanelaPrincipalPessoas(), cnpj);
        if (dlg.exec() != QDialog::Accepted)
          return false;
        dados = dlg.fDados;
        return true;
      },
      [](const QString &cpf, TDadosCPF &dados) {
        TfrmConsultaCPF dlg(JanelaPrincipalPessoas(), cpf);
        if (dlg.exec() != QDialog::Accepted)
          return false;
        dados = dlg.fDados;
        return true;
      });
  return true;
}();

} // namespace
