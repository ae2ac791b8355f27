#include "foundation/LabelStatus.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace {

struct Receptor
{
  QPointer<QObject> label;
  bool porLabel = false;
  std::function<void(const QString &)> funcao;
};

Receptor &Registrado()
{
  static Receptor receptor;
  return receptor;
}

} // namespace

void SetLabelStatus(QObject *label)
{
  Registrado() = Receptor{label, label != nullptr, {}};
}

void SetLabelStatus(std::function<void(const QString &)> receptor)
{
  Registrado() = Receptor{nullptr, false, std::move(receptor)};
}

void AtualizarStatus(const QString &texto)
{
  const Receptor r = Registrado();
  // A label that has been destroyed counts as none registered.
  if (r.porLabel ? r.label.isNull() : !r.funcao)
    return;
  try {
    if (r.porLabel)
      r.label->setProperty("text", texto);
    else
      r.funcao(texto);
    vz::Wait(100);
    if (QCoreApplication::instance())
      QCoreApplication::processEvents();
  } catch (const std::exception &e) {
    Mensagem(QString(texto + u'\n' + ExceptionMessage(e)), QString(), MB_OK);
  }
}
