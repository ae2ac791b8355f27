#include "core/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <optional>

namespace vz {
namespace {

std::optional<QDateTime> &Fixed()
{
  static std::optional<QDateTime> fixed;
  return fixed;
}

double &Scale()
{
  static double scale = [] {
    bool ok = false;
    const double v = qEnvironmentVariable("VZ_WAIT_SCALE").toDouble(&ok);
    return ok && v >= 0 ? v : 1.0;
  }();
  return scale;
}

} // namespace

QDateTime Now() { return Fixed() ? *Fixed() : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
QTime TimeNow() { return Now().time(); }

void SetFixedNow(const QDateTime &moment) { Fixed() = moment; }
void ClearFixedNow() { Fixed().reset(); }

void SetWaitScale(double scale) { Scale() = scale < 0 ? 0 : scale; }
double WaitScale() { return Scale(); }

void Wait(int milliseconds)
{
  const int ms = static_cast<int>(milliseconds * Scale());
  if (ms <= 0) {
    if (QCoreApplication::instance())
      QCoreApplication::processEvents();
    return;
  }
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, deadline.remainingTime())));
  }
}

} // namespace vz
