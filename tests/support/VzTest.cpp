#include "support/VzTest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace vztest {
namespace {

std::map<std::string, Factory> &Registry()
{
  static std::map<std::string, Factory> registry;
  return registry;
}

QString &Current()
{
  static QString current;
  return current;
}

} // namespace

bool Register(const char *name, Factory factory)
{
  Registry()[name] = std::move(factory);
  return true;
}

QString CurrentClass() { return Current(); }

QString ArtifactDir()
{
  QDir dir(QCoreApplication::applicationDirPath());
  dir.mkpath(QStringLiteral("artifacts"));
  return dir.filePath(QStringLiteral("artifacts"));
}

} // namespace vztest

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  // Our own option is taken out; the rest goes to QtTest unchanged.
  std::string only;
  QStringList rest{QString::fromLocal8Bit(argv[0])};
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "-vzclass" && i + 1 < argc)
      only = argv[++i];
    else
      rest << QString::fromLocal8Bit(argv[i]);
  }

  int failures = 0;
  bool ran = false;
  for (auto &[name, factory] : vztest::Registry()) {
    if (!only.empty() && name != only)
      continue;
    ran = true;
    vztest::Current() = QString::fromStdString(name);
    std::unique_ptr<QObject> test(factory());
    failures += QTest::qExec(test.get(), rest);
  }
  if (!ran) {
    std::fprintf(stderr, "no test class named %s\n", only.c_str());
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
