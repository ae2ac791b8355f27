#pragma once
// Registration of QtTest classes for the one-executable-per-folder test layout.
// Write `VZ_TEST(ClassName)` at the start of a line after the class; CMake reads these lines
// and registers each class as its own CTest entry (`-vzclass ClassName`).
#include <QObject>
#include <QString>
#include <functional>

namespace vztest {

using Factory = std::function<QObject *()>;
bool Register(const char *name, Factory factory);

// Name of the test class being run; the database fixture derives its database name from it.
QString CurrentClass();

// Folder for files a test leaves behind for a person to look at (screenshots), under the build folder.
QString ArtifactDir();

} // namespace vztest

#define VZ_TEST(Class)                                                                             \
  static const bool vz_test_registered_##Class =                                                   \
      ::vztest::Register(#Class, []() -> QObject * { return new Class; });
