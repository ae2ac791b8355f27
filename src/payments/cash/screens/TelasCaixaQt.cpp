#include "payments/cash/screens/TelasCaixaQt.h"

#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "payments/cash/BatimentoCaixaModelo.h"
#include "payments/cash/screens/UfrmBatimentoCaixa.h"
#include "payments/cash/screens/UfrmControleCaixa.h"
#include "payments/cash/screens/UfrmLancamentosCaixa.h"
#include "payments/cash/screens/UfrmVisualizarCaixa.h"
#include "shell/screens/RegistroTelas.h"

#include <QApplication>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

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
    TfrmSangria dlg(*TControleCaixa::GetInstance(), IdCaixaEstacao, IdOperadorLogado.toInt(),
                    QApplication::activeWindow());
    dlg.SetValorTotal(ValorTotal);
    dlg.SetFechamentoCaixa(true);
    return dlg.exec();
  }
  void VisualizarCaixa(const QStringList &linhas) override
  {
    TfrmVisualizarCaixa dlg(QApplication::activeWindow());
    dlg.Memo1->setPlainText(linhas.join(u'\n'));
    dlg.exec();
  }
};

} // namespace

void InstalarTelasCaixaQt() { InstalarTelasCaixa(std::make_unique<TTelasCaixaQt>()); }

void RegistrarTelasCaixa(QWidget *)
{
  InstalarTelasCaixaQt();
  RegistrarTela(u"TfrmControleCaixa"_s, [](QWidget *pai) -> QWidget * { return new TfrmControleCaixa(pai); });
}
