#include "foundation/ProgramFolder.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include "foundation/TextBoundary.h"

namespace {
std::string g_programDir;
}

std::string ProgramDir() {
  if (!g_programDir.empty()) return g_programDir;
  std::string dir;
  if (const char* home = std::getenv("KORVIX_HOME"); home && *home) {
    Utf8ToCp1251(home, dir);
  } else if (QCoreApplication::instance()) {
    dir = FromQt(QCoreApplication::applicationDirPath());
  } else {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) FromFsPath(exe.parent_path(), dir);
  }
  if (dir.empty()) dir.assign(1, '.');
  if (dir.back() != '/') dir.push_back('/');
  g_programDir = dir;
  return g_programDir;
}

std::string ProgramFile(const std::string& name) { return ProgramDir() + name; }

void ResetProgramDirForTests() { g_programDir.clear(); }
