#pragma once
// The one place the system reads the time and waits, so tests can fix the clock and skip the pauses.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vz {

QDateTime Now();
QDate Today();
QTime TimeNow();

// Tests: freeze the clock at a moment, or let it run again.
void SetFixedNow(const QDateTime &moment);
void ClearFixedNow();

// Waits the given milliseconds while the event loop keeps turning (the programs are single-threaded).
// The waits are multiplied by the wait scale; tests set it to 0 so that no test sleeps for real.
void Wait(int milliseconds);
void SetWaitScale(double scale);
double WaitScale();

} // namespace vz
