/*
 * Asks the operator for a birth date and a captcha text and queries a person's data by CPF through
 * the object ProvedorCaptcha returns. The first show loads a captcha; the link under the image and
 * each query attempt load another. A successful query copies the answer into fDados and accepts
 * the dialog, so fDados is meaningful to the opener only after acceptance.
 */
#include "registers/screens/UfrmConsultaCPF.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/ui/UtilControles.h"
#include "registers/screens/ControlesCaptcha.h"

#include <QDir>
#include <QGridLayout>
#include <QPixmap>

TfrmConsultaCPF::TfrmConsultaCPF(QWidget *parent, const QString &cpf) : QDialog(parent), fCpf(cpf)
{
  setObjectName(QStringLiteral("frmConsultaCPF"));
  setWindowTitle(QStringLiteral("Consulta CPF"));
  auto *g = new QGridLayout(this);
  // Creates both labels through its reference parameters, so it must run before they are placed in
  // the grid or connected.
  captcha_telas::CriarImagemCaptcha(this, imgCaptcha, lblAtualizarCaptcha);
  edtDataNascimento = new TEditEx(this);
  edtDataNascimento->setObjectName(QStringLiteral("edtDataNascimento"));
  // The mask leaves its separators in text(), so an untouched box reads "//" and not an empty
  // string.
  edtDataNascimento->setInputMask(QStringLiteral("00/00/0000;_"));
  edtCaptcha = new TEditEx(this);
  edtCaptcha->setObjectName(QStringLiteral("edtCaptcha"));
  edtCaptcha->SetUpperCase(true);
  btnConsultar = new QPushButton(QStringLiteral("Consultar"), this);
  btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  // Dialog buttons are auto-default in Qt and would react to Enter; here Enter in the captcha box
  // is handled by eventFilter.
  btnConsultar->setAutoDefault(false);
  btnCancelar->setAutoDefault(false);
  g->addWidget(new QLabel(QStringLiteral("CPF: ") + cpf, this), 0, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Data de Nascimento:"), this), 1, 0);
  g->addWidget(edtDataNascimento, 1, 1);
  g->addWidget(imgCaptcha, 2, 0, 1, 2);
  g->addWidget(lblAtualizarCaptcha, 3, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Insira o Captcha:"), this), 4, 0);
  g->addWidget(edtCaptcha, 4, 1);
  g->addWidget(btnConsultar, 5, 0);
  g->addWidget(btnCancelar, 5, 1);
  connect(lblAtualizarCaptcha, &QLabel::linkActivated, this, &TfrmConsultaCPF::CarregarCaptcha);
  connect(btnConsultar, &QPushButton::clicked, this, &TfrmConsultaCPF::btnConsultarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  edtCaptcha->installEventFilter(this);
}

// The name is fixed, so each new captcha overwrites the last. QTemporaryDir removes the folder
// when the dialog is destroyed.
QString TfrmConsultaCPF::ArquivoCaptcha() const { return QDir(fPasta.path()).filePath(QStringLiteral("captch.png")); }

// The loading and clearing happen on the first show alone, so showing the dialog again keeps what
// was typed.
void TfrmConsultaCPF::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  if (fMostrado)
    return;
  fMostrado = true;
  CarregarCaptcha();
  edtDataNascimento->clear();
  // Must follow CarregarCaptcha, which moves the focus to the captcha box.
  SetFocusSeguro(edtDataNascimento);
}

// Without a provider, a valid folder or a successful save, the previous picture stays. The typed
// text is cleared in any case.
void TfrmConsultaCPF::CarregarCaptcha()
{
  // The image goes to a folder of this dialog's own, never beside the program.
  if (const auto provedor = ProvedorCaptcha(); provedor && fPasta.isValid()) {
    const QImage imagem = provedor->CaptchaCpf();
    if (imagem.save(ArquivoCaptcha(), "PNG"))
      imgCaptcha->setPixmap(QPixmap(ArquivoCaptcha()));
  }
  edtCaptcha->clear();
  SetFocusSeguro(edtCaptcha);
}

void TfrmConsultaCPF::btnConsultarClick()
{
  const QString data = edtDataNascimento->text();
  // Stops a date with no digits at all; a partial one such as "12/03/" still goes to the query.
  if (QString(data).remove(u'/').trimmed().isEmpty()) {
    Mensagem(QStringLiteral("É necessario digitar a data de nascimento para fazer a consulta."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(edtDataNascimento);
    return;
  }
  if (edtCaptcha->text().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("É necessario digitar o Captcha para fazer a consulta."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(edtCaptcha);
    return;
  }
  const auto provedor = ProvedorCaptcha();
  TRespostaCaptchaCpf r;
  bool ok = false;
  QString erro;
  try {
    // The exception text is kept instead of shown here, so that the captcha can be renewed first.
    // Without a provider, ok stays false.
    ok = provedor && provedor->ConsultaCpf(fCpf, data, edtCaptcha->text(), r);
  } catch (const std::exception &e) {
    erro = ExceptionMessage(e);
  }
  // A new captcha whatever the outcome, before an error reaches the operator.
  CarregarCaptcha();
  if (!erro.isEmpty()) {
    Mensagem(erro, windowTitle(), MB_ICONERROR);
    return;
  }
  // A query refused without an exception leaves the dialog open with the new captcha, ready for
  // another try.
  if (!ok)
    return;
  fDados = TDadosCPF{};
  fDados.RazaoSocial = r.Nome;
  fDados.Situacao = r.Situacao;
  fDados.Emissao = r.Emissao;
  fDados.CodControle = r.CodCtrlControle;
  fDados.DigitoVerif = r.DigitoVerificador;
  fDados.DataInscricao = r.DataInscricao;
  fDados.DataNasc = r.DataNascimento;
  accept();
}

// Enter in the captcha box acts as a click on "Consultar"; returning true keeps the key from being
// handled again.
bool TfrmConsultaCPF::eventFilter(QObject *objeto, QEvent *evento)
{
  if (captcha_telas::EnterNoCaptcha(edtCaptcha, objeto, evento)) {
    btnConsultarClick();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}
