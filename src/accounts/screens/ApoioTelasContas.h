#pragma once
// Pieces the accounts dialogs share: the operator's cash boxes, read-only amount boxes, the code
// of a pick-list item and of the cash-account text.
#include "core/Currency.h"
#include "platform/ui/EditEx.h"

#include <QComboBox>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <initializer_list>

namespace contas_telas {

// The operator's boxes (GetListaCaixas), the combined first entry dropped when there are several.
QStringList CaixasOperador(const QSqlDatabase &conexao);
// Fills the box list with the operator's boxes and selects this station's own box when it is one of
// them, else the operator's only box; among several others nothing is selected, so a bank is never
// taken for the operator's cash by default.
void PreencherCaixasOperador(QComboBox *combo, const QSqlDatabase &conexao);
// The code between the brackets of the current item; empty without one.
QString CodigoEscolhido(const QComboBox *combo);
// The box is as wide as its text, and at least `caracteres` capitals, as the text changes: the
// dialog it lies in grows with it, so a name or a motive reads whole.
void LarguraDoTexto(QLineEdit *e, int caracteres = 0);
// The pick list is at least as wide as its longest item, as the items change: the dialog it lies in
// grows with it, so a box name reads whole. (A combo box keeps the minimum it measured while still
// empty, and its own fitting to the items comes a moment later and a pixel short of the text.)
void LarguraDosItens(QComboBox *c);
// An edit box with its objectName, added to the form under its caption.
TEditEx *CampoConta(QFormLayout *form, const char *nome, const QString &legenda, bool somenteLeitura);
QComboBox *ListaConta(QFormLayout *form, const char *nome, const QString &legenda, const QStringList &itens);
// The cash-account box with its "..." action.
TButtonEditEx *CampoContaCaixa(QFormLayout *form, const QString &legenda);
// The read-only fields that name the account a dialog acts on: "Nome", "Parcela", "Q. Par.",
// "Dt. Vencimento" and "Valor".
void CamposDaConta(QFormLayout *form, TEditEx *&nome, TEditEx *&parcela, TEditEx *&qtdePar, TEditEx *&dtVencimento,
                   TEditEx *&valor);
// The code of the cash account chosen; without one, the dialog says "Selecione uma conta do caixa.",
// puts the focus on the box and gives an empty code.
QString ContaCaixaExigida(QWidget *tela, TButtonEditEx *edtContaCaixa);
// The code of the cash box chosen; without one, "Selecione um caixa." and an empty code.
QString CaixaExigido(QWidget *tela, QComboBox *cbCaixa);
// The accounts list of the data module, when open, reads again what a dialog changed.
void RelerContasAbertas();
// A dialog button that Enter does not press by itself.
QPushButton *BotaoConta(QWidget *pai, const char *nome, const QString &legenda, const QString &dica = {});
// The buttons at the right of a row, added under the dialog's fields.
void LinhaBotoesConta(QBoxLayout *raiz, std::initializer_list<QPushButton *> botoes);
// Controls side by side in one row of a form; buttons keep their width.
QWidget *LinhaControlesConta(QWidget *pai, std::initializer_list<QWidget *> controles);
// The initial text of the cash-account box.
inline QString SemContaCaixa() { return QStringLiteral(" - Selecione uma Conta do Caixa"); }
// Runs an event handler of a dialog: an error is logged and shown under the dialog's caption, and
// what the handler read ends with it.
void ProtegerConta(QWidget *tela, const std::function<void()> &acao);
// Amounts as the dialogs show them: two decimals, decimal comma.
QString Moeda2(Currency valor);

} // namespace contas_telas
