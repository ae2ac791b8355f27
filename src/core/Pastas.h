#pragma once
#include <QString>

// The program folder, with a trailing separator: the executable's folder, or the folder named by
// the environment variable VZ_HOME (tests and the run script use it).
QString PastaPrograma();
