#include "payments/screens/UfrmObtemCampoTEF.h"

#include "core/Dialogos.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "platform/fiscaldev/ComponenteTEF.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>

TfrmObtemCampoTEF::TfrmObtemCampoTEF(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmObtemCampoTEF"));
  setWindowTitle(TituloAplicacao());
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->installEventFilter(this);
  fMoldura.Montar(this, Edit1, 0);
  resize(400, 150);

  connect(fMoldura.BtnConfirmar, &QPushButton::clicked, this, &TfrmObtemCampoTEF::accept);
}

void TfrmObtemCampoTEF::SetTitulo(const QString &titulo) { fMoldura.Panel1->setText(titulo); }
void TfrmObtemCampoTEF::SetResposta(const QString &texto) { Edit1->setText(texto); }
QString TfrmObtemCampoTEF::Resposta() const { return Edit1->text(); }

tef::TResultadoTela TfrmObtemCampoTEF::Resultado() const
{
  return TMolduraTEF::Resultado(result());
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
  if (!fMoldura.Tecla(e))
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
