#pragma once
// One terminal monitor per machine user: a lock file named after the window class the monitor was
// known by, "TfrmVordaMonitor", in the runtime folder. The lock goes with the process, also when it
// dies, so a crash never keeps the next start out.
#include <QLockFile>
#include <QString>
#include <memory>

// The lock file's path.
QString ArquivoInstanciaMonitor();
// The lock when this is the only instance; null when another instance holds it.
std::unique_ptr<QLockFile> TravarInstanciaMonitor();
