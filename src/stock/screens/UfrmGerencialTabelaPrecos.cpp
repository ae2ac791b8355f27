/*
 * Builds the dialog that runs bulk actions on one price table, handing each of them to fGerencial
 * along with the group chosen in cbGrupo. The action buttons go through Rodar, which turns an
 * exception into a log entry and a message; BtnSair just rejects the dialog. IdGrupo is read at
 * the moment of the click, so the group can change between two actions. The margin takes one more
 * step: ConferirMargem checks it when the box loses focus and again before it is applied.
 */
#include "stock/screens/UfrmGerencialTabelaPrecos.h"

#include "foundation/ConsultaSQL.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/screens/UlstAuxiliar.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QPushButton *BotaoGerencial(const QString &nome, const QString &legenda, QWidget *pai)
{
  auto *b = new QPushButton(legenda, pai);
  b->setObjectName(nome);
  return b;
}

// The margin box: digits, comma and minus (pt-BR text).
class TFiltroMargem : public QObject
{
public:
  TFiltroMargem(TfrmGerencialTabelaPrecos *dono) : QObject(dono), m_dono(dono) {}
  // The result of QObject::eventFilter is false, so the box still handles its own FocusOut after
  // the check. The filter is a child of the dialog it points to, so Qt deletes it with the dialog.
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    if (evento->type() == QEvent::FocusOut)
      m_dono->ConferirMargem();
    return QObject::eventFilter(objeto, evento);
  }

private:
  TfrmGerencialTabelaPrecos *m_dono;
};

} // namespace

TfrmGerencialTabelaPrecos::TfrmGerencialTabelaPrecos(QWidget *parent, const QSqlDatabase &conexao, int idTabela,
                                                     const QString &nome)
    : QDialog(parent), fGerencial(conexao, idTabela, nome), fConexao(conexao)
{
  setWindowTitle(uGerencialTabelaPrecos::TituloGerencialTabelaPrecos());
  auto *layout = new QVBoxLayout(this);
  lblTabela = new QLabel(fGerencial.Cabecalho(), this);
  lblTabela->setObjectName(QStringLiteral("lblTabela"));
  QFont f = lblTabela->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  lblTabela->setFont(f);
  layout->addWidget(lblTabela);

  auto *grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("Grupo:"), this), 0, 0);
  cbGrupo = new TComboBoxEx2(this);
  cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
  cbGrupo->SetItems(GetListaSQL(conexao, QStringLiteral("SELECT idgrupoProduto, descricao FROM grupo_produtos ORDER BY descricao"),
                                QStringLiteral("descricao"), QStringLiteral("- Todos"), QStringLiteral("idgrupoProduto")));
  cbGrupo->SetItemIndex(0);
  grade->addWidget(cbGrupo, 0, 1, 1, 3);

  BtnGerar = BotaoGerencial(QStringLiteral("BtnGerar"), QStringLiteral("Gerar para todos os produtos do\ngrupo selecionado"), this);
  BtnValorPadrao = BotaoGerencial(QStringLiteral("BtnValorPadrao"), QStringLiteral("Usar valor padrão"), this);
  BtnValorPadrao->setToolTip(QStringLiteral("Valor de venda informado no cadastro do produto"));
  BtnImportar = BotaoGerencial(QStringLiteral("BtnImportar"), QStringLiteral("Importar valor de outra tabela"), this);
  grade->addWidget(BtnGerar, 1, 0, 1, 2);
  grade->addWidget(BtnValorPadrao, 1, 2);
  grade->addWidget(BtnImportar, 1, 3);

  grade->addWidget(new QLabel(QStringLiteral("% Margem de Lucro"), this), 2, 0);
  edtMargem = new TEditNumericEx(this);
  edtMargem->setObjectName(QStringLiteral("edtMargem"));
  // Typing is limited to an optional minus, digits and at most two decimals after a comma: "-12,5"
  // and "12," pass, "12.5" and "1,234" do not. An empty box also passes, which is why the readers
  // of this text replace empty with "0".
  edtMargem->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*(,[0-9]{0,2})?")), edtMargem));
  edtMargem->setText(QStringLiteral("0,00"));
  edtMargem->installEventFilter(new TFiltroMargem(this));
  BtnAplicarMargem = BotaoGerencial(QStringLiteral("BtnAplicarMargem"), QStringLiteral("Aplicar"), this);
  grade->addWidget(edtMargem, 2, 1);
  grade->addWidget(BtnAplicarMargem, 2, 2);

  grade->addWidget(new QLabel(QStringLiteral("Qtde. mínima"), this), 3, 0);
  edtQtde = new TEditEx(this);
  edtQtde->setObjectName(QStringLiteral("edtQtde"));
  edtQtde->SetNumbersOnly(true);
  edtQtde->setText(QStringLiteral("0"));
  BtnAplicarQtde = BotaoGerencial(QStringLiteral("BtnAplicarQtde"), QStringLiteral("Aplicar"), this);
  grade->addWidget(edtQtde, 3, 1);
  grade->addWidget(BtnAplicarQtde, 3, 2);
  layout->addLayout(grade);

  BtnSair = BotaoGerencial(QStringLiteral("BtnSair"), QStringLiteral("Sair"), this);
  auto *rodape = new QHBoxLayout;
  rodape->addStretch();
  rodape->addWidget(BtnSair);
  layout->addLayout(rodape);

  connect(BtnGerar, &QPushButton::clicked, this, [this] { Rodar([this] { BtnGerarClick(); }); });
  connect(BtnValorPadrao, &QPushButton::clicked, this, [this] { Rodar([this] { fGerencial.UsarValorPadrao(IdGrupo()); }); });
  connect(BtnImportar, &QPushButton::clicked, this, [this] { Rodar([this] { BtnImportarClick(); }); });
  connect(BtnAplicarMargem, &QPushButton::clicked, this, [this] {
    // The margin is checked here too because a click can arrive without the box losing focus, for
    // example one made by code. A refused margin has already been reported and reset by
    // ConferirMargem, so nothing is applied.
    Rodar([this] {
      if (ConferirMargem())
        fGerencial.AplicarMargem(IdGrupo(), Currency::Parse(edtMargem->text().isEmpty() ? QStringLiteral("0") : edtMargem->text()));
    });
  });
  connect(BtnAplicarQtde, &QPushButton::clicked, this, [this] {
    // toLongLong gives 0 for an empty text, so a cleared box applies a minimum quantity of 0
    // instead of failing.
    Rodar([this] { fGerencial.AplicarQtdeMinima(IdGrupo(), Currency::FromInt(edtQtde->text().toLongLong())); });
  });
  connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// A code that does not convert to an integer, or is not above zero, becomes 0, so callers never
// pass a negative group to fGerencial.
int TfrmGerencialTabelaPrecos::IdGrupo() const
{
  const QVariant codigo = cbGrupo->GetCode();
  bool ok = false;
  const int id = codigo.toInt(&ok);
  return ok && id > 0 ? id : 0;
}

// Returns true when ValidarMargem has no objection, which it signals with an empty text. An empty
// box counts as 0, and so does a text TryParse cannot read. On refusal the message comes first,
// then the box goes back to "0,00" and takes the focus, and false tells the caller to stop.
bool TfrmGerencialTabelaPrecos::ConferirMargem()
{
  Currency margem;
  if (!Currency::TryParse(edtMargem->text().isEmpty() ? QStringLiteral("0") : edtMargem->text(), margem))
    margem = Currency();
  const QString recusa = uGerencialTabelaPrecos::ValidarMargem(margem);
  if (recusa.isEmpty())
    return true;
  Mensagem(recusa, windowTitle(), MB_ICONERROR);
  edtMargem->setText(QStringLiteral("0,00"));
  edtMargem->setFocus();
  return false;
}

void TfrmGerencialTabelaPrecos::BtnGerarClick()
{
  // The station takes no input while the statement runs, whatever its outcome.
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard undoes both changes on return and on exception alike. If Gerar throws, it runs
  // before the catch in Rodar, so the window is already enabled and the cursor normal when the
  // error message appears.
  const auto fim = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    setEnabled(true);
  });
  fGerencial.Gerar(IdGrupo());
}

// Lets the operator pick the source table, then imports its prices for the chosen group. The query
// leaves out the table being edited, so it cannot be imported into itself. Cancelling, or
// accepting an empty list, changes nothing.
void TfrmGerencialTabelaPrecos::BtnImportarClick()
{
  TlstAuxiliar lista(this, fConexao, false);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Tabela de Preços"));
  lista.zrqAuxiliar->SetParam(QStringLiteral("vzTabelaAtual"), fGerencial.IdTabela());
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT idTabelaPreco AS ID, nome AS Nome, descricao AS `Descrição`"),
                                  QStringLiteral("FROM tabela_precos WHERE idTabelaPreco <> :vzTabelaAtual"),
                                  QStringLiteral("AND (idTabelaPreco LIKE '%%' OR nome LIKE '%%' OR descricao LIKE '%%')"),
                                  QStringLiteral("ORDER BY idTabelaPreco")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  // The ID comes from the list's current row, so it has to be read before the dataset is closed.
  const int origem = int(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger());
  lista.zrqAuxiliar->Close();
  fGerencial.ImportarDeTabela(IdGrupo(), origem);
}

// Runs a button's action as the last stop for its exceptions, since one must not escape from a
// slot into Qt's event loop. The text is logged before the message is shown, so the log entry does
// not wait for the operator to answer. Only exceptions derived from std::exception are caught.
void TfrmGerencialTabelaPrecos::Rodar(const std::function<void()> &acao)
{
  try {
    acao();
  } catch (const std::exception &e) {
    const QString texto = ExceptionMessage(e);
    GravarLogErro(texto);
    MensagemDoLog(texto, windowTitle(), MB_ICONERROR);
  }
}
