/*
 * Builds the form of an operation nature from radio groups and a memo bound to the dataset, plus a
 * list of placeholders. Double-clicking a placeholder inserts its text into the memo. The click
 * takes the focus from the memo first, so eventFilter records the caret as line and column when
 * the focus leaves, and InserirCampo turns that pair back into a text position.
 */
#include "registers/screens/UfchNaturezaOperacao.h"

#include "registers/RegrasCadastros.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTextBlock>

namespace {

TDBRadioGroupEx *GrupoNatOp(QWidget *pai, TDataSet *ds, const char *nome, const QString &titulo, const QString &coluna,
                            const QList<QPair<QString, QString>> &itens)
{
  auto *g = new TDBRadioGroupEx(pai);
  g->setObjectName(QString::fromLatin1(nome));
  g->setTitle(titulo);
  // The items go in before the binding, so a value read while binding already has an item to
  // match.
  for (const auto &[legenda, valor] : itens)
    g->AddItem(legenda, valor);
  g->SetDataSet(ds);
  g->SetDataField(coluna);
  return g;
}

} // namespace

TfchNaturezaOperacao::TfchNaturezaOperacao(QWidget *parent) : TfchCadastro(QStringLiteral("TfchNaturezaOperacao"), parent)
{
  const QList<QPair<QString, QString>> simNao{{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}};
  rgTipo = GrupoNatOp(pnlDados, fDs, "rgTipo", QStringLiteral("Tipo Movimentação"), QStringLiteral("tipo"),
                      {{QStringLiteral("Entrada"), QStringLiteral("E")}, {QStringLiteral("Saída"), QStringLiteral("S")}});
  rgAlteraProduto = GrupoNatOp(pnlDados, fDs, "rgAlteraProduto", QStringLiteral("Alterar Produtos?"), QStringLiteral("alteraProduto"), simNao);
  rgTransferencia = GrupoNatOp(pnlDados, fDs, "rgTransferencia", QStringLiteral("Transferência"), QStringLiteral("transferencia"), simNao);
  auto *grupos = new QHBoxLayout;
  grupos->addWidget(rgTipo);
  grupos->addWidget(rgAlteraProduto);
  grupos->addWidget(rgTransferencia);
  lytDados->insertRow(0, grupos);

  mmObs = new TDBMemoEx(pnlDados);
  mmObs->setObjectName(QStringLiteral("mmObs"));
  mmObs->SetDataSet(fDs);
  mmObs->SetDataField(QStringLiteral("obs"));
  mmObs->installEventFilter(this);
  lbCampos = new QListWidget(pnlDados);
  lbCampos->setObjectName(QStringLiteral("lbCampos"));
  lbCampos->addItem(QStringLiteral("@dataAtual"));
  lbCampos->setMaximumWidth(150);
  auto *obs = new QHBoxLayout;
  obs->addWidget(mmObs, 1);
  obs->addWidget(lbCampos);
  lytDados->addRow(QStringLiteral("Observação"), obs);
  connect(lbCampos, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem *item) { Proteger([this, item] { InserirCampo(item->text()); }); });
}

bool TfchNaturezaOperacao::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == mmObs && evento->type() == QEvent::FocusOut) {
    const QTextCursor c = mmObs->textCursor();
    fLinha = c.blockNumber();
    fColuna = c.positionInBlock();
  }
  return TfchCadastro::eventFilter(objeto, evento);
}

void TfchNaturezaOperacao::InserirCampo(const QString &campo)
{
  const QString texto = mmObs->toPlainText();
  int pos = fLinha < 0 ? -1 : PosicaoLinhaColuna(texto, fLinha, fColuna);
  if (pos < 0)
    pos = int(texto.size());
  QTextCursor c = mmObs->textCursor();
  // Moving the cursor this way also drops its selection, so the insertion does not replace
  // selected text.
  c.setPosition(pos);
  c.insertText(campo);
  mmObs->setTextCursor(c);
  // Giving the focus back means the next double-click records a new caret, just after this
  // placeholder.
  mmObs->setFocus();
}
