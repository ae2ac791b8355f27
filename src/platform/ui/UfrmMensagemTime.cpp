#include "platform/ui/UfrmMensagemTime.h"

#include "platform/ui/UiAux.h"
#include "platform/ui/UtilControles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

QPointer<TfrmMensagemTime> &Referencia()
{
  static QPointer<TfrmMensagemTime> ref;
  return ref;
}

QPushButton *Botao(QWidget *pai, const QString &nome, const QString &legenda, const QString &dica)
{
  auto *b = new QPushButton(legenda, pai);
  b->setObjectName(nome);
  b->setToolTip(dica);
  b->setFixedSize(98, 29);
  b->setAutoDefault(false);
  return b;
}

QWidget *Painel(QWidget *pai, const QString &nome, std::initializer_list<QPushButton *> botoes)
{
  auto *p = new QWidget(pai);
  p->setObjectName(nome);
  auto *l = new QHBoxLayout(p);
  l->setContentsMargins(4, 4, 4, 4);
  l->addStretch();
  for (QPushButton *b : botoes) {
    b->setParent(p);
    l->addWidget(b);
  }
  return p;
}

} // namespace

TfrmMensagemTime::TfrmMensagemTime(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("frmMensagemTime"));
  setMinimumSize(200, 140);

  lMensagem = new QLabel(this);
  lMensagem->setObjectName(QStringLiteral("lMensagem"));
  lMensagem->setTextFormat(Qt::PlainText);
  imgAviso = new QLabel(this);
  imgAviso->setObjectName(QStringLiteral("imgAviso"));
  imgAviso->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));
  imgAviso->setGeometry(0, 0, 64, 64);
  imgPergunta = new QLabel(this);
  imgPergunta->setObjectName(QStringLiteral("imgPergunta"));
  imgPergunta->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(64, 64));
  imgPergunta->setGeometry(0, 0, 64, 64);

  BtnSair = Botao(this, QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Sair"));
  BtnCancel = Botao(this, QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"));
  BtnOk = Botao(this, QStringLiteral("BtnOk"), QStringLiteral("Ok"), QStringLiteral("Salvar e Sair"));
  lcMensagem = Painel(this, QStringLiteral("lcMensagem"), {BtnSair});
  lcPergunta = Painel(this, QStringLiteral("lcPergunta"), {BtnCancel, BtnOk});

  connect(BtnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(BtnSair, &QPushButton::clicked, this, [this] {
    TimerFechar->stop();
    done(mrCancel);
  });

  TimerFechar = new QTimer(this);
  TimerFechar->setObjectName(QStringLiteral("TimerFechar"));
  TimerFechar->setInterval(1000);
  connect(TimerFechar, &QTimer::timeout, this, &TfrmMensagemTime::TimerFecharTimer);

  // The form sees Enter and Esc before its buttons do.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TfrmMensagemTime::~TfrmMensagemTime() = default;

TfrmMensagemTime *TfrmMensagemTime::Atual() { return Referencia(); }

void TfrmMensagemTime::SetMensagem(const QString &texto)
{
  m_mensagem = texto;
  lMensagem->setText(vzui::QuebrasDeLinha(texto));
}

void TfrmMensagemTime::Posicionar()
{
  const int altura = 37;
  lcMensagem->setGeometry(0, height() - altura, width(), altura);
  lcPergunta->setGeometry(0, height() - altura, width(), altura);
}

void TfrmMensagemTime::resizeEvent(QResizeEvent *e)
{
  QDialog::resizeEvent(e);
  Posicionar();
}

void TfrmMensagemTime::Legendas(int restante)
{
  BtnOk->setText(QStringLiteral("Ok (") + QString::number(restante) + QStringLiteral("s)"));
  BtnSair->setText(QStringLiteral("Sair (") + QString::number(restante) + QStringLiteral("s)"));
}

void TfrmMensagemTime::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  if (!e->spontaneous())
    FormShow();
}

void TfrmMensagemTime::FormShow()
{
  lMensagem->move(70, 5);
  lMensagem->adjustSize();
  resize(qMax(minimumWidth(), lMensagem->width() + 74), qMax(minimumHeight(), lMensagem->height() + 50));
  Posicionar();
  m_contador = 0;
  if (m_intervalo > 0) {
    TimerFechar->start();
    if (m_tipo == 0)
      BtnSair->setEnabled(false);
    if (m_tipo == 1)
      BtnOk->setEnabled(false);
    Legendas(m_intervalo);
    BtnCancel->setEnabled(!m_bloquearTudo);
  }
  const bool pergunta = m_tipo == 1 || m_tipo == 2;
  imgAviso->setVisible(!pergunta);
  imgPergunta->setVisible(pergunta);
  lcMensagem->setVisible(!pergunta);
  lcPergunta->setVisible(pergunta);
  switch (m_tipo) {
  case 1: SetFocusSeguro(BtnCancel); break;
  case 2: SetFocusSeguro(BtnOk); break;
  case 3: SetFocusSeguro(BtnSair); break;
  default: break;
  }
}

void TfrmMensagemTime::TimerFecharTimer()
{
  ++m_contador;
  if (m_intervalo <= 0 || m_contador % m_intervalo != 0) {
    Legendas(m_intervalo - m_contador);
    return;
  }
  TimerFechar->stop();
  FimDaContagem();
}

void TfrmMensagemTime::FimDaContagem()
{
  switch (m_tipo) {
  case 2:
    BtnOk->click();
    return;
  case 3:
    BtnSair->click();
    return;
  default:
    BtnSair->setEnabled(true);
    BtnOk->setEnabled(true);
    BtnSair->setText(QStringLiteral("Sair"));
    BtnOk->setText(QStringLiteral("Ok"));
    BtnCancel->setEnabled(true);
    SetFocusSeguro(m_tipo == 1 ? BtnOk : BtnSair);
  }
}

bool TfrmMensagemTime::TratarTecla(int tecla)
{
  const bool pergunta = m_tipo == 1 || m_tipo == 2;
  // click() on a disabled button does nothing, so a locked countdown ignores the keys.
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
    (pergunta ? BtnOk : BtnSair)->click();
    return true;
  }
  if (tecla == Qt::Key_Escape) {
    (pergunta ? BtnCancel : BtnSair)->click();
    return true;
  }
  return false;
}

void TfrmMensagemTime::keyPressEvent(QKeyEvent *e)
{
  if (!TratarTecla(e->key()))
    QDialog::keyPressEvent(e);
}

bool TfrmMensagemTime::eventFilter(QObject *obj, QEvent *e)
{
  if (e->type() == QEvent::KeyPress && TratarTecla(static_cast<QKeyEvent *>(e)->key()))
    return true;
  return QDialog::eventFilter(obj, e);
}

void TfrmMensagemTime::closeEvent(QCloseEvent *e)
{
  // Closing from the window frame (Alt+F4) is ignored: only the buttons close the dialog.
  if (!m_fechando) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmMensagemTime::done(int r)
{
  m_fechando = true;
  TimerFechar->stop();
  QDialog::done(r);
  m_fechando = false;
}

int TfrmMensagemTime::MapearResultado(int resultado)
{
  switch (resultado) {
  case mrOk: return 6;
  case mrCancel: return 7;
  default: return 2;
  }
}

int TfrmMensagemTime::Executar(const QString &texto, const QString &titulo, int segundos,
                               const std::optional<QFont> &fonte, int tipo, bool bloquearTudo)
{
  if (Referencia())
    return 0;
  int resultado = 0;
  try {
    TfrmMensagemTime form(vzui::JanelaPrincipal());
    Referencia() = &form;
    form.SetMensagem(texto);
    form.setWindowTitle(titulo);
    form.SetIntervalo(segundos);
    form.SetBloquearTudo(bloquearTudo);
    form.SetTipo(tipo);
    if (fonte)
      form.lMensagem->setFont(*fonte);
    resultado = MapearResultado(form.exec());
  } catch (...) {
  }
  Referencia() = nullptr;
  return resultado;
}
