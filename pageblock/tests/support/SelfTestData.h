#pragma once
// The self-test's data files put into the test's program folder, as the build puts them beside
// the program; what an earlier test left under the same names is removed first.
#include <filesystem>
#include <string>

#include "foundation/ProgramFolder.h"

inline void CopySelfTestData() {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(KORVIX_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("_tstcnt", 0) != 0 && name.rfind("_tstscr", 0) != 0) continue;
    fs::remove_all(fs::path(ProgramDir()) / name);
    fs::copy(entry.path(), fs::path(ProgramDir()) / name, fs::copy_options::recursive);
  }
}
