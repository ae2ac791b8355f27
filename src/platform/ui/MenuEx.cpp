#include "platform/ui/MenuEx.h"

#include "core/Dialogos.h"
#include "core/LogErro.h"
#include "platform/ui/UiAux.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <exception>

namespace {

QString SemE(const QString &s)
{
  QString r = s;
  return r.remove(u'&');
}

// A category's caption turned a quarter to the left: a narrow bar keeps whole words.
class TLegendaVertical : public QWidget
{
public:
  TLegendaVertical(const QString &texto, QWidget *parent) : QWidget(parent), m_texto(texto)
  {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setObjectName(QStringLiteral("legenda"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
  }
  QSize sizeHint() const override { return minimumSizeHint(); }
  QSize minimumSizeHint() const override
  {
    const QFontMetrics fm(font());
    return {fm.height() + 2, fm.horizontalAdvance(m_texto) + 6};
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(3, 0, height() - 3, width()), Qt::AlignLeft | Qt::AlignVCenter, m_texto);
  }

private:
  QString m_texto;
};

} // namespace

// ---------------------------------------------------------------- TMenuItemEx

TMenuItemEx::TMenuItemEx(QObject *owner, const QString &cap, QAction *act) : QAction(cap, owner), m_acao(act)
{
  setObjectName(SemE(cap));
  if (cap == QLatin1String("-"))
    setSeparator(true);
  if (act) {
    setEnabled(act->isEnabled());
    connect(this, &QAction::triggered, act, [act] { act->trigger(); });
    connect(act, &QAction::changed, this, [this, act] { setEnabled(act->isEnabled()); });
  }
}

TMenuItemEx::~TMenuItemEx() { delete m_menu; }

QMenu *TMenuItemEx::Submenu()
{
  if (!m_menu) {
    m_menu = new QMenu(text());
    setMenu(m_menu);
  }
  return m_menu;
}

TMenuItemEx *TMenuItemEx::AddItem(QObject *AOwner, const QString &cap, QAction *act, bool add)
{
  if (!add)
    return nullptr;
  auto *item = new TMenuItemEx(AOwner, cap, act);
  Submenu()->addAction(item);
  m_filhos.append(item);
  return item;
}

TMenuItemEx *TMenuItemEx::AddItem(QObject *AOwner, QAction *act, bool add)
{
  return AddItem(AOwner, act ? act->text() : QStringLiteral("-"), act, add);
}

TMenuItemEx *TMenuItemEx::AddItem(QObject *AOwner, const QString &cap, bool add)
{
  return AddItem(AOwner, cap, nullptr, add);
}

void TMenuItemEx::SetEnabledEx(bool valor)
{
  setEnabled(valor);
  if (m_acao)
    m_acao->setEnabled(valor);
}

QStringList TMenuItemEx::ToString(int tamanho) const
{
  QStringList r;
  const QString pai = SemE(text());
  for (const TMenuItemEx *f : m_filhos)
    r << QString(pai + QStringLiteral(":>  ") + f->text()).leftJustified(tamanho, u' ');
  return r;
}

// ---------------------------------------------------------------- TMainMenuEx

TMenuItemEx *TMainMenuEx::AddItem(const QString &cap, QAction *act, bool add)
{
  if (!add)
    return nullptr;
  auto *item = new TMenuItemEx(this, cap, act);
  // Top-level items always open a menu.
  item->Submenu();
  addAction(item);
  m_itens.append(item);
  return item;
}

TMenuItemEx *TMainMenuEx::AddItem(QAction *act, bool add)
{
  return AddItem(act ? act->text() : QStringLiteral("-"), act, add);
}

TMenuItemEx *TMainMenuEx::AddItem(const QString &cap, bool add) { return AddItem(cap, nullptr, add); }

void TMainMenuEx::EnableMenus(const QStringList &acessos)
{
  int total = 0;
  for (const TMenuItemEx *top : m_itens)
    total += int(top->Items().size());
  if (acessos.size() < total) {
    // The rights cannot be matched to the items: nothing is granted on a guess.
    for (TMenuItemEx *top : m_itens)
      for (TMenuItemEx *f : top->Items())
        f->SetEnabledEx(top->text() == MenuFiscal());
    try {
      GravarLogErro(QStringLiteral("TMainMenuEx.EnableMenus: a lista de acessos tem ") + QString::number(acessos.size()) +
                    QStringLiteral(" entradas para ") + QString::number(total) + QStringLiteral(" itens de menu"));
    } catch (const std::exception &) {
    }
    Mensagem(QStringLiteral("Houve Alteração nos Menus, Ajuste na Ficha de Grupos!"), QString(), MB_OK);
    return;
  }
  int i = 0;
  for (TMenuItemEx *top : m_itens)
    for (TMenuItemEx *f : top->Items())
      f->SetEnabledEx(acessos.at(i++).trimmed() == QLatin1String("-1"));
}

void TMainMenuEx::Todos(bool ligado)
{
  QStringList acessos;
  for (const TMenuItemEx *top : m_itens)
    for (int i = 0; i < top->Items().size(); ++i)
      acessos << (ligado || top->text() == MenuFiscal() ? QStringLiteral("-1") : QStringLiteral("0"));
  EnableMenus(acessos);
}

void TMainMenuEx::EnableAll() { Todos(true); }
void TMainMenuEx::DisableAll() { Todos(false); }

QStringList TMainMenuEx::ToString() const
{
  int tamanho = 0;
  for (const TMenuItemEx *top : m_itens)
    tamanho = qMax(tamanho, int(top->text().size()));
  QStringList r;
  for (const TMenuItemEx *top : m_itens)
    r << top->ToString(tamanho);
  return r;
}

// ---------------------------------------------------------------- category buttons

TButtonCategoryEx::TButtonCategoryEx(const QString &cap, QWidget *parent, bool vertical)
    : QWidget(parent), m_legenda(cap)
{
  setObjectName(SemE(cap));
  QBoxLayout *l = vertical ? static_cast<QBoxLayout *>(new QHBoxLayout(this)) : new QVBoxLayout(this);
  // The main window's bar is 78 pixels wide with its scroll bar: the caption's strip fits beside
  // a 43-pixel button only with thin margins.
  l->setContentsMargins(vertical ? 1 : 2, 2, vertical ? 1 : 2, 2);
  l->setSpacing(1);
  if (vertical) {
    l->addWidget(new TLegendaVertical(SemE(cap), this));
  } else {
    auto *titulo = new QLabel(SemE(cap), this);
    titulo->setObjectName(QStringLiteral("legenda"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->addWidget(titulo);
  }
  m_corpo = new QWidget(this);
  new QVBoxLayout(m_corpo);
  m_corpo->layout()->setContentsMargins(0, 0, 0, 0);
  l->addWidget(m_corpo);
}

QToolButton *TButtonCategoryEx::AddItem(const QString &Cap, QAction *act, bool add)
{
  if (!add)
    return nullptr;
  auto *b = new QToolButton(m_corpo);
  if (act)
    b->setDefaultAction(act);
  b->setToolTip(Cap);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_corpo->layout()->addWidget(b);
  m_botoes.append(b);
  return b;
}

QToolButton *TButtonCategoryEx::AddItem(QAction *act, bool add)
{
  return AddItem(act ? SemE(act->text()) : QString(), act, add);
}

TCategoryButtonsEx::TCategoryButtonsEx(QWidget *parent) : QWidget(parent)
{
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addStretch();
}

TButtonCategoryEx *TCategoryButtonsEx::AddCategoria(const QString &cap, int cor, bool add)
{
  if (!add)
    return nullptr;
  auto *c = new TButtonCategoryEx(cap, this, m_verticais);
  if (cor > 0) {
    c->setAutoFillBackground(true);
    QPalette p = c->palette();
    p.setColor(QPalette::Window, vzui::CorTColor(cor));
    c->setPalette(p);
  }
  auto *l = static_cast<QVBoxLayout *>(layout());
  l->insertWidget(l->count() - 1, c);
  m_categorias.append(c);
  return c;
}

void TCategoryButtonsEx::Limpar()
{
  // Later, not now: the bar is often rebuilt from the click of one of its own buttons.
  for (TButtonCategoryEx *c : std::as_const(m_categorias)) {
    layout()->removeWidget(c);
    c->hide();
    c->deleteLater();
  }
  m_categorias.clear();
}
