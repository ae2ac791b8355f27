#include "foundation/screens/BaseTela.h"

#include "foundation/DM1.h"
#include "foundation/DireitosTela.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"

#include "platform/db/Transacao.h"
#include "platform/ui/RegistroTelas.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace {
// The class whose rights a form follows, when it is not the form's own (a register list).
constexpr char kClasseDireitos[] = "vzClasseDireitos";
} // namespace

TBotaoTela::TBotaoTela(const QString &nome, const QString &legenda, const QString &dica, QWidget *parent)
    : QPushButton(legenda, parent)
{
  setObjectName(nome);
  setToolTip(dica);
  // At least the usual width; wider when the caption needs it, never cut.
  setFixedHeight(29);
  setMinimumWidth(90);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAutoDefault(false);
}

void TBotaoTela::Click()
{
  if (!m_handler || !Ativo())
    return;
  // The screen may have enabled again what the rights took away.
  for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    if (!qobject_cast<const TFormTela *>(w))
      continue;
    const QString classe = w->property(kClasseDireitos).toString();
    const QString form = NomeFormDaClasse(classe.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : classe);
    if (ComponentesBloqueados(form).contains(objectName()))
      return;
    break;
  }
  m_handler();
}

void TBotaoTela::Executar()
{
  if (m_handler)
    m_handler();
}

bool TBotaoTela::Ativo() const
{
  if (!isEnabled())
    return false;
  // Hidden by the form itself, or inside a part the form hid; a form not shown yet still counts.
  for (const QWidget *w = this; w && !w->isWindow(); w = w->parentWidget()) {
    if (w->isHidden())
      return false;
    if (qobject_cast<const TFormTela *>(w))
      break;
  }
  return true;
}

TFormTela::TFormTela(QWidget *parent) : QWidget(parent)
{
  // Keys reach the form before its controls.
  qApp->installEventFilter(this);
}

TBotaoTela *TFormTela::Botao(const QString &nome) const { return findChild<TBotaoTela *>(nome); }

void TFormTela::Proteger(const std::function<void()> &acao)
{
  // Whatever the handler read ends with it (writes commit where they are made).
  const auto encerrar = qScopeGuard([] {
    if (TDM1 *dm = TDM1::Instancia())
      EncerrarLeitura(dm->FDConnection());
  });
  try {
    acao();
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    try {
      GravarLogErro(msg);
    } catch (...) {
      // The message below still tells the operator.
    }
    MensagemDoLog(msg, windowTitle(), MB_ICONERROR);
  }
}

bool TFormTela::FocoNaGradeDeDados(const QWidget *foco)
{
  return foco && QString::fromLatin1(foco->metaObject()->className()) == QLatin1String("TDBGridEx");
}

void TFormTela::Repassar(const QString &handler, const std::exception &e)
{
  throw Exception(handler + QChar(13) + ExceptionMessage(e));
}

bool TFormTela::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride)
    return false;
  auto *alvo = qobject_cast<QWidget *>(objeto);
  if (!alvo || !m_criado || m_fechado || (alvo != this && !isAncestorOf(alvo)))
    return false;
  // An open popup menu of the form takes its own keys (its items' digits and letters).
  if (alvo->window()->windowType() == Qt::Popup)
    return false;
  auto *tecla = static_cast<QKeyEvent *>(evento);
  // Ctrl+Tab and Ctrl+Shift+Tab would switch to another screen of the registry.
  if ((tecla->modifiers() & Qt::ControlModifier) && (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab))
    return true;
  if (evento->type() != QEvent::KeyPress)
    return false;
  QWidget *foco = QApplication::focusWidget();
  if (!foco || (foco != this && !isAncestorOf(foco)))
    foco = alvo;
  bool usada = false;
  Proteger([&] { usada = FormKeyDown(tecla, foco); });
  return usada;
}

void TFormTela::showEvent(QShowEvent *evento)
{
  if (!m_criado) {
    m_criado = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
      // Borderless, and maximised on every activation.
      sub->setWindowFlags(sub->windowFlags() | Qt::FramelessWindowHint);
      MaximizarAoAtivar(this);
    }
    Proteger([this] { FormCreate(); });
    // The operator's rights disable what they do not grant, once the form has built itself.
    Proteger([this] { BloquearComponentes(this); });
    QWidget::showEvent(evento);
    Proteger([this] { FormShow(); });
    return;
  }
  QWidget::showEvent(evento);
}

void TFormTela::closeEvent(QCloseEvent *evento)
{
  evento->accept();
  if (m_fechado)
    return;
  m_fechado = true;
  Proteger([this] { FormClose(); });
  if (MDI())
    MDI()->ApagaForm(this);
  else if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    sub->deleteLater();
  else
    deleteLater();
}

namespace {

// Every screen the menu opens gets the logged operator's rights.
[[maybe_unused]] const bool BloqueioRegistrado = [] {
  RegistrarBloqueioTelas([](QWidget *tela, const QString &classe) { BloquearComponentes(tela, classe); });
  return true;
}();

} // namespace

void BloquearComponentes(QWidget *form, const QString &classe)
{
  if (!classe.isEmpty())
    form->setProperty(kClasseDireitos, classe);
  const QStringList nomes = ComponentesBloqueados(
      NomeFormDaClasse(classe.isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : classe));
  for (const QString &nome : nomes) {
    for (QWidget *w : form->findChildren<QWidget *>(nome))
      w->setEnabled(false);
    for (QAction *a : form->findChildren<QAction *>(nome))
      a->setEnabled(false);
  }
}

int IdOperadorLayout()
{
  bool ok = false;
  const int id = IdOperadorLogado.trimmed().toInt(&ok);
  return ok ? id : 0;
}
