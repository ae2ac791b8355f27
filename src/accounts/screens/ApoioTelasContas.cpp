/*
 * Builds and reads the small controls that the accounts dialogs have in common. The field and
 * button builders create a named control and put it in the form or row, while the width helpers
 * keep a box wide enough as its content changes. Chosen codes are not stored apart: they are taken
 * from the visible text of a combo or cash-account box, so that text must keep its code.
 * ProtegerConta wraps a handler so that errors and open reads end in one place.
 */
#include "accounts/screens/ApoioTelasContas.h"

#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "finance/Financeiro.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "platform/db/Transacao.h"

#include <algorithm>
#include <QAction>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace contas_telas {

// A list with a single entry is kept whole, since removing its first entry would leave the
// operator nothing to choose.
QStringList CaixasOperador(const QSqlDatabase &conexao)
{
  QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, conexao);
  if (caixas.size() > 1)
    caixas.removeFirst();
  return caixas;
}

void PreencherCaixasOperador(QComboBox *combo, const QSqlDatabase &conexao)
{
  const QStringList caixas = CaixasOperador(conexao);
  combo->clear();
  combo->addItems(caixas);
  // The fallback index is 0 with one box and -1 otherwise. With boxes 3 and 5 on a station set to
  // box 7, nothing is selected; with box 3 alone, box 3 is. A station id of zero or less goes
  // straight to this fallback.
  const int unico = caixas.size() == 1 ? 0 : -1;
  combo->setCurrentIndex(IdCaixaEstacao > 0 ? IndexOfCodigo(caixas, QString::number(IdCaixaEstacao), unico) : unico);
}

QString CodigoEscolhido(const QComboBox *combo)
{
  return combo->currentIndex() < 0 ? QString() : GetCodigo(combo->currentText());
}

void LarguraDoTexto(QLineEdit *e, int caracteres)
{
  // The font is read at each call, so a later font change counts from the next text change on.
  const auto ajustar = [e, caracteres] {
    const QFontMetrics fm(e->font());
    // The hint is seventeen "x" wide: the same frame and margins go around the text.
    const int moldura = e->sizeHint().width() - 17 * fm.horizontalAdvance(u'x');
    // The wider of the two measures wins. With caracteres at 10, a three-letter text still gets
    // room for ten capitals, and a longer text widens the box beyond that.
    e->setMinimumWidth(moldura + std::max(fm.horizontalAdvance(e->text()), fm.horizontalAdvance(u'X') * caracteres));
  };
  // textChanged reports only later changes, so the text already in the box is measured here.
  ajustar();
  QObject::connect(e, &QLineEdit::textChanged, e, ajustar);
}

void LarguraDosItens(QComboBox *c)
{
  const auto ajustar = [c] {
    const QFontMetrics fm(c->font());
    int texto = 0;
    for (int i = 0; i < c->count(); ++i)
      texto = std::max(texto, fm.horizontalAdvance(c->itemText(i)));
    // The style adds the frame and the arrow to the text width, so the result fits the look in
    // use.
    QStyleOptionComboBox opcao;
    opcao.initFrom(c);
    c->setMinimumWidth(c->style()->sizeFromContents(QStyle::CT_ComboBox, &opcao, QSize(texto, fm.height()), c).width());
  };
  ajustar();
  // The signals come from the model the combo has now. A caller that replaces the model must do so
  // before calling this.
  QAbstractItemModel *m = c->model();
  QObject::connect(m, &QAbstractItemModel::rowsInserted, c, ajustar);
  QObject::connect(m, &QAbstractItemModel::rowsRemoved, c, ajustar);
  QObject::connect(m, &QAbstractItemModel::modelReset, c, ajustar);
  QObject::connect(m, &QAbstractItemModel::dataChanged, c, ajustar);
}

TEditEx *CampoConta(QFormLayout *form, const char *nome, const QString &legenda, bool somenteLeitura)
{
  // The form must already be installed on a widget, which then owns the new control.
  auto *e = new TEditEx(form->parentWidget());
  e->setObjectName(QString::fromLatin1(nome));
  e->SetUpperCase(false);
  e->SetReadOnlyEx(somenteLeitura);
  form->addRow(legenda, e);
  return e;
}

QComboBox *ListaConta(QFormLayout *form, const char *nome, const QString &legenda, const QStringList &itens)
{
  auto *c = new QComboBox(form->parentWidget());
  c->setObjectName(QString::fromLatin1(nome));
  c->addItems(itens);
  form->addRow(legenda, c);
  return c;
}

QPushButton *BotaoConta(QWidget *pai, const char *nome, const QString &legenda, const QString &dica)
{
  auto *b = new QPushButton(legenda, pai);
  b->setObjectName(QString::fromLatin1(nome));
  if (!dica.isEmpty())
    b->setToolTip(dica);
  b->setAutoDefault(false);
  return b;
}

void LinhaBotoesConta(QBoxLayout *raiz, std::initializer_list<QPushButton *> botoes)
{
  auto *linha = new QHBoxLayout;
  linha->addStretch();
  for (QPushButton *b : botoes)
    linha->addWidget(b);
  raiz->addLayout(linha);
}

QWidget *LinhaControlesConta(QWidget *pai, std::initializer_list<QWidget *> controles)
{
  auto *w = new QWidget(pai);
  auto *l = new QHBoxLayout(w);
  // Without margins the row lines up with the fields that stand alone in the form.
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget *c : controles)
    l->addWidget(c, qobject_cast<QPushButton *>(c) ? 0 : 1);
  return w;
}

TButtonEditEx *CampoContaCaixa(QFormLayout *form, const QString &legenda)
{
  auto *e = new TButtonEditEx(form->parentWidget());
  e->setObjectName(QStringLiteral("edtContaCaixa"));
  e->SetReadOnlyEx(true);
  // This text carries no code, so ContaCaixaExigida reports the box as not chosen until an account
  // is picked.
  e->setText(SemContaCaixa());
  e->Botao()->setObjectName(QStringLiteral("btnContaCaixa"));
  form->addRow(legenda, e);
  return e;
}

void CamposDaConta(QFormLayout *form, TEditEx *&nome, TEditEx *&parcela, TEditEx *&qtdePar, TEditEx *&dtVencimento,
                   TEditEx *&valor)
{
  nome = CampoConta(form, "edtNome", QStringLiteral("Nome"), true);
  parcela = CampoConta(form, "edtParcela", QStringLiteral("Parcela"), true);
  qtdePar = CampoConta(form, "edtQtdePar", QStringLiteral("Q. Par."), true);
  dtVencimento = CampoConta(form, "edtDtVencimento", QStringLiteral("Dt. Vencimento"), true);
  valor = CampoConta(form, "edtValor", QStringLiteral("Valor"), true);
}

QString ContaCaixaExigida(QWidget *tela, TButtonEditEx *edtContaCaixa)
{
  const QString codigo = GetCodigo(edtContaCaixa->text());
  if (codigo.isEmpty()) {
    Mensagem(QStringLiteral("Selecione uma conta do caixa."), tela->windowTitle(), MB_ICONINFORMATION);
    edtContaCaixa->setFocus();
  }
  return codigo;
}

QString CaixaExigido(QWidget *tela, QComboBox *cbCaixa)
{
  const QString codigo = CodigoEscolhido(cbCaixa);
  if (codigo.isEmpty()) {
    Mensagem(QStringLiteral("Selecione um caixa."), tela->windowTitle(), MB_ICONINFORMATION);
    cbCaixa->setFocus();
  }
  return codigo;
}

void RelerContasAbertas()
{
  // A closed list is left closed; it has nothing to read again.
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->zqContas->Active())
    dm->zqContas->Refresh();
}

void ProtegerConta(QWidget *tela, const std::function<void()> &acao)
{
  // Declared before the try, so the read ends on success and on error alike, after the catch block
  // has finished.
  const auto encerrar = qScopeGuard([] { EncerrarLeitura(ConexaoFinanceiro()); });
  try {
    acao();
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    try {
      GravarLogErro(msg);
    } catch (...) {
      // The message below still tells the operator.
    }
    MensagemDoLog(msg, tela->windowTitle(), MB_ICONERROR);
  }
}

QString Moeda2(Currency valor) { return FormatarValor(valor, ffFixed, 2); }

} // namespace contas_telas
