/*
 * Puts the cash register's screens behind ITelasCaixa and the opening of links behind
 * IAbridorLink. The dialog methods build their form on the stack, run it modally over the active
 * window and pass the outcome back as plain values before the form is destroyed. Loading the
 * library runs a static initializer that installs both implementations and registers the menu's
 * screens.
 */
#include "payments/cash/screens/TelasCaixaQt.h"

#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"
#include "payments/cash/screens/UfrmBatimentoCaixa.h"
#include "payments/cash/screens/UfrmControleCaixa.h"
#include "payments/cash/screens/UfrmLancamentosCaixa.h"
#include "payments/cash/screens/UfrmReimprimirSuprimentoSangria.h"
#include "payments/cash/screens/UfrmVisualizarCaixa.h"
#include "payments/cash/screens/UrptFechamentoCaixa.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Holds no state: the register and the parent window are looked up at each call, so an instance
// can be created before either exists.
class TTelasCaixaQt final : public ITelasCaixa
{
public:
  bool Batimento(TBatimentoCaixaModelo &modelo) override
  {
    TfrmBatimentoCaixa dlg(modelo, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
  }
  int SangriaFechamento(Currency ValorTotal) override
  {
    // The closing withdrawal is booked with this station's register and the logged-in operator,
    // while Sangria takes both from its caller.
    TfrmSangria dlg(*TControleCaixa::GetInstance(), IdCaixaEstacao, IdOperadorLogado.toInt(),
                    QApplication::activeWindow());
    dlg.SetValorTotal(ValorTotal);
    dlg.SetFechamentoCaixa(true);
    // Returns the code of exec() unchanged, not a bool: QDialog::Accepted is 1 and Rejected is 0.
    return dlg.exec();
  }
  void VisualizarCaixa(const QStringList &linhas) override
  {
    TfrmVisualizarCaixa dlg(QApplication::activeWindow());
    dlg.Memo1->setPlainText(linhas.join(u'\n'));
    dlg.exec();
  }
  void Suprimento(int Caixa, int Operador) override
  {
    TfrmSuprimento dlg(*TControleCaixa::GetInstance(), Caixa, Operador, QApplication::activeWindow());
    dlg.exec();
  }
  void Sangria(int Caixa, int Operador) override
  {
    TfrmSangria dlg(*TControleCaixa::GetInstance(), Caixa, Operador, QApplication::activeWindow());
    dlg.SetValorTotal(Currency());
    dlg.SetFechamentoCaixa(false);
    dlg.exec();
  }
  void Despesa(int Caixa, int Operador, const QString &NomeOperador) override
  {
    TfrmLancaDespesa dlg(*TControleCaixa::GetInstance(), Caixa, Operador, NomeOperador, QApplication::activeWindow());
    dlg.exec();
  }
  std::optional<TSuprimentoSangriaEscolhido> EscolherSuprimentoSangria(int Caixa) override
  {
    TfrmReimprimirSuprimentoSangria dlg(TControleCaixa::GetInstance()->Conexao(), Caixa, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted)
      return std::nullopt;
    // Values are matched by position, so their order must follow TSuprimentoSangriaEscolhido; they
    // are copied while dlg is still alive.
    return TSuprimentoSangriaEscolhido{dlg.fTipo,     dlg.fData,  dlg.fValor, dlg.fCaixaOrigem, dlg.fCaixaDestino,
                                       dlg.fOperador, dlg.fLogin, dlg.fDescricaoPG};
  }
  void EnviarFechamento(const QString &Caixa) override
  {
    // The report window is built only to send; it is not shown here and is gone once EnviaWhatsApp
    // returns.
    TrptFechamentoCaixa rpt(QApplication::activeWindow());
    rpt.EnviaWhatsApp(Caixa);
  }
};

// Links go to the desktop's default handler (the browser or the chat application).
class TAbridorLinkDesktop final : public IAbridorLink
{
public:
  bool Abrir(const QUrl &link) override { return QDesktopServices::openUrl(link); }
};

} // namespace

void InstalarTelasCaixaQt()
{
  InstalarTelasCaixa(std::make_unique<TTelasCaixaQt>());
  InstalarAbridorLink(std::make_unique<TAbridorLinkDesktop>());
}

namespace {
// Installed when the widget library is loaded, as the other libraries' screens are.
[[maybe_unused]] const bool TelasCaixaInstaladas = [] {
  // Runs during static initialization, when QApplication may not exist yet, so nothing on this
  // path may build a widget. The null argument is harmless because the parameter is never read.
  RegistrarTelasCaixa(nullptr);
  return true;
}();
} // namespace

void RegistrarTelasCaixa(QWidget *)
{
  InstalarTelasCaixaQt();
  // Each call of a lambda creates a new screen; a non-null pai owns and deletes it.
  RegistrarTela(u"TfrmControleCaixa"_s, [](QWidget *pai) -> QWidget * { return new TfrmControleCaixa(pai); });
  RegistrarTela(u"TrptFechamentoCaixa"_s, [](QWidget *pai) -> QWidget * { return new TrptFechamentoCaixa(pai); });
}
