#include "payments/screens/UfrmObtemCampoTEF.h"

#include "foundation/Dialogos.h"
#include "foundation/LogErro.h"
#include "foundation/Numeros.h"
#include "platform/fiscaldev/ComponenteTEF.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmObtemCampoTEF::TfrmObtemCampoTEF(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmObtemCampoTEF"));
  setWindowTitle(TituloAplicacao());
  Panel1 = new QLabel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setWordWrap(true);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setMinimumHeight(40);
  QFont f = Panel1->font();
  f.setBold(true);
  Panel1->setFont(f);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->installEventFilter(this);
  BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
  BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  BtnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
  BtnVoltar->setObjectName(QStringLiteral("BtnVoltar"));
  for (QPushButton *b : {BtnConfirmar, BtnCancelar, BtnVoltar})
    b->setAutoDefault(false);

  auto *botoes = new QHBoxLayout;
  botoes->addWidget(BtnVoltar);
  botoes->addStretch();
  botoes->addWidget(BtnConfirmar);
  botoes->addWidget(BtnCancelar);
  auto *l = new QVBoxLayout(this);
  l->addWidget(Panel1);
  l->addWidget(Edit1);
  l->addLayout(botoes);
  resize(400, 150);

  connect(BtnConfirmar, &QPushButton::clicked, this, &TfrmObtemCampoTEF::accept);
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnVoltar, &QPushButton::clicked, this, [this] { done(mrRetry); });
}

void TfrmObtemCampoTEF::SetTitulo(const QString &titulo) { Panel1->setText(titulo); }
void TfrmObtemCampoTEF::SetResposta(const QString &texto) { Edit1->setText(texto); }
QString TfrmObtemCampoTEF::Resposta() const { return Edit1->text(); }

tef::TResultadoTela TfrmObtemCampoTEF::Resultado() const
{
  switch (result()) {
  case QDialog::Accepted: return tef::rtConfirmar;
  case mrRetry: return tef::rtVoltar;
  default: return tef::rtCancelar;
  }
}

void TfrmObtemCampoTEF::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  if (TipoCampo == 500) {
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  } else if (Operacao == fiscaldev::tcDouble) {
    Edit1->setText(QStringLiteral("0,00"));
  }
  Edit1->setFocus();
  Edit1->selectAll();
}

void TfrmObtemCampoTEF::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    BtnConfirmar->click();
  else if (e->key() == Qt::Key_Escape)
    BtnCancelar->click();
  else
    QDialog::keyPressEvent(e);
}

bool TfrmObtemCampoTEF::eventFilter(QObject *obj, QEvent *e)
{
  if (obj == Edit1 && e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    const int tecla = k->key();
    if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
      return false;
    const QString texto = k->text();
    if (texto.isEmpty() || !texto[0].isPrint())
      return false; // moves, deletes and shortcuts
    if (Operacao == fiscaldev::tcDouble || Operacao == fiscaldev::tcCMC7) {
      const QChar c = texto[0];
      const bool digito = c >= u'0' && c <= u'9';
      if (!digito && c != LocaleBR().decimalPoint().at(0))
        return true;
    }
    if (TamanhoMaximo > 0 && Edit1->text().size() - Edit1->selectedText().size() >= TamanhoMaximo)
      return true;
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmObtemCampoTEF::accept()
{
  if (TamanhoMinimo > 0 && Edit1->text().size() < TamanhoMinimo) {
    Mensagem(QStringLiteral("O Tamanho Mínimo para este campo é: ") + QString::number(TamanhoMinimo), windowTitle(),
             MB_ICONWARNING);
    Edit1->setFocus();
    return;
  }
  QDialog::accept();
}

tef::TResultadoTela TfrmObtemCampoTEF::Executar(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo,
                                                int operacao, int tipoCampo, QString &resposta)
{
  TfrmObtemCampoTEF f;
  f.SetTitulo(titulo);
  f.TamanhoMinimo = tamanhoMinimo;
  f.TamanhoMaximo = tamanhoMaximo;
  f.Operacao = operacao;
  f.TipoCampo = tipoCampo;
  f.SetResposta(resposta);
  f.exec();
  const tef::TResultadoTela r = f.Resultado();
  if (r == tef::rtConfirmar)
    resposta = f.Resposta();
  return r;
}
