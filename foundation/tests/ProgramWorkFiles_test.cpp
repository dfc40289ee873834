// The one list of the work and exchange files of the program folder: no two uses share a name,
// and none takes the name of a data file that lies beside the program.
#include "foundation/ProgramWorkFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

// Every name the list gives, with the use it names; a per-page file for the pages 0 to 9.
std::multimap<std::string, std::string> NamesOfTheList() {
  std::multimap<std::string, std::string> names;
  for (const char* name : kProgramWorkFiles) names.emplace(name, name);
  for (const TPerPageWorkFile& files : kPerPageWorkFiles)
    for (int page = 0; page <= 9; ++page)
      names.emplace(files.Stem + std::to_string(page) + files.Ext, std::string(files.Stem) + "<p>" + files.Ext);
  return names;
}

TEST(ProgramWorkFiles, NoTwoUsesShareAName) {
  const auto names = NamesOfTheList();
  for (auto it = names.begin(); it != names.end();) {
    const auto range = names.equal_range(it->first);
    EXPECT_EQ(std::distance(range.first, range.second), 1) << it->first << " names more than one use";
    it = range.second;
  }
  // Each is a plain name of the program folder.
  for (const auto& [name, use] : names) EXPECT_EQ(name.find('/'), std::string::npos) << use;
}

TEST(ProgramWorkFiles, NoneTakesTheNameOfADataFile) {
  const auto names = NamesOfTheList();
  std::error_code ec;
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KORVIX_DATA_DIR, ec)) {
    ++seen;
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(names.count(name), 0u) << name << " lies beside the program";
  }
  EXPECT_GT(seen, 50);
}

}  // namespace
