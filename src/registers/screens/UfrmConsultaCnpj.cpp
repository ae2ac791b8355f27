/*
 * Shows a captcha for a company's CNPJ, sends the operator's reading to the object ProvedorCaptcha
 * returns and keeps the company data in fDados. A short timer started on show loads the image, and
 * the link under it loads another. "Salvar" runs the query; success fills fDados and accepts the
 * dialog, while a failure leaves it open with the same image and text.
 */
#include "registers/screens/UfrmConsultaCnpj.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/ui/UtilControles.h"
#include "registers/screens/ControlesCaptcha.h"

#include <QGridLayout>
#include <QPixmap>

TfrmConsultaCnpj::TfrmConsultaCnpj(QWidget *parent, const QString &cnpj) : QDialog(parent), fCnpj(cnpj)
{
  setObjectName(QStringLiteral("frmConsultaCnpj"));
  setWindowTitle(QStringLiteral("Consulta de CNPJ"));
  // Leaves the data empty for an opener that reads it after a cancelled dialog.
  fDados.Limpar();
  auto *g = new QGridLayout(this);
  captcha_telas::CriarImagemCaptcha(this, imgCaptcha, lblAtualizarCaptcha);
  edtCaptcha = new TEditEx(this);
  edtCaptcha->setObjectName(QStringLiteral("edtCaptcha"));
  edtCaptcha->installEventFilter(this);
  btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSalvar->setAutoDefault(false);
  btnSair->setAutoDefault(false);
  g->addWidget(new QLabel(QStringLiteral("CNPJ: ") + cnpj, this), 0, 0, 1, 2);
  g->addWidget(imgCaptcha, 1, 0, 1, 2);
  g->addWidget(lblAtualizarCaptcha, 2, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Digite o Captcha"), this), 3, 0);
  g->addWidget(edtCaptcha, 3, 1);
  g->addWidget(btnSalvar, 4, 0);
  g->addWidget(btnSair, 4, 1);
  // Fires once, 100 ms after showEvent starts it, so loading the captcha doesn't hold up the show
  // event itself. Showing the dialog again loads a new captcha.
  tmrCaptcha = new QTimer(this);
  tmrCaptcha->setSingleShot(true);
  tmrCaptcha->setInterval(100);
  connect(tmrCaptcha, &QTimer::timeout, this, &TfrmConsultaCnpj::CarregarCaptcha);
  connect(lblAtualizarCaptcha, &QLabel::linkActivated, this, &TfrmConsultaCnpj::CarregarCaptcha);
  connect(btnSalvar, &QPushButton::clicked, this, &TfrmConsultaCnpj::btnSalvarClick);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConsultaCnpj::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  tmrCaptcha->start();
}

// Without a provider the old picture stays, but the text is still cleared and focused.
void TfrmConsultaCnpj::CarregarCaptcha()
{
  if (const auto provedor = ProvedorCaptcha())
    imgCaptcha->setPixmap(QPixmap::fromImage(provedor->CaptchaCnpj()));
  edtCaptcha->clear();
  SetFocusSeguro(edtCaptcha);
}

// An empty captcha returns silently. On an exception or a refusal the focus goes back to the box
// and the image isn't reloaded, unlike in the CPF dialog; the operator can use the link for that.
void TfrmConsultaCnpj::btnSalvarClick()
{
  const QString captcha = edtCaptcha->text().trimmed();
  if (captcha.isEmpty())
    return;
  const auto provedor = ProvedorCaptcha();
  TRespostaCaptchaCnpj r;
  bool ok = false;
  try {
    // With no provider ok stays false, which leads to the same message as a refused captcha.
    ok = provedor && provedor->ConsultaCnpj(fCnpj, captcha, true, r);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(edtCaptcha);
    return;
  }
  if (!ok) {
    Mensagem(QStringLiteral("É necessário digitar o captcha."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(edtCaptcha);
    return;
  }
  // Cleared before copying, so a field the answer doesn't supply can't keep an older value.
  fDados.Limpar();
  fDados.Tipo = r.EmpresaTipo;
  fDados.RazaoSocial = r.RazaoSocial;
  fDados.Porte = r.Porte;
  fDados.Abertura = r.Abertura;
  fDados.NomeFantasia = r.Fantasia;
  fDados.Logradouro = r.Endereco;
  fDados.Numero = r.Numero;
  fDados.Complemento = r.Complemento;
  fDados.Bairro = r.Bairro;
  fDados.Municipio = r.Cidade;
  fDados.Uf = r.UF;
  fDados.Cep = r.CEP;
  fDados.Situacao = r.Situacao;
  fDados.Email = r.EndEletronico;
  fDados.Telefone = r.Telefone;
  accept();
}

// Enter in the captcha box runs the query, since the buttons have auto-default turned off.
bool TfrmConsultaCnpj::eventFilter(QObject *objeto, QEvent *evento)
{
  if (captcha_telas::EnterNoCaptcha(edtCaptcha, objeto, evento)) {
    btnSalvarClick();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}
