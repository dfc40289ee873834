// The registry of the work typed and not saved, as the program's end meets it: the questions of
// the other windows' work, the last opened first, stopped by "Отмена"; the recovery files' names,
// never one that is there.
#include "foundation/UnsavedWork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

namespace {

// A window's work that says when it is asked and how it answers.
struct TWork {
  TWork(std::vector<std::string>& log, const char* name, const QWidget* window, bool holds, bool goOn)
      : entry(TUnsavedWork{window, [holds] { return holds; },
                           [&log, name, goOn] {
                             log.push_back(name);
                             return goOn;
                           },
                           [&log, name] { log.push_back(std::string("kept ") + name); }}) {}
  TUnsavedWorkEntry entry;
};

TEST(UnsavedWork, TheOtherWindowsAreAskedLastOpenedFirstUntilOneIsAnsweredCancel) {
  std::vector<std::string> log;
  const auto* closing = reinterpret_cast<const QWidget*>(&log);
  TWork editor(log, "editor", nullptr, true, true);
  TWork own(log, "the closing window", closing, true, true);
  TWork idle(log, "idle", nullptr, false, true);
  auto table = std::make_unique<TWork>(log, "table", nullptr, true, true);
  EXPECT_TRUE(AskAboutUnsavedWork(closing));
  EXPECT_EQ(log, (std::vector<std::string>{"table", "editor"}));

  log.clear();
  TWork refusing(log, "refusing", nullptr, true, false);
  EXPECT_FALSE(AskAboutUnsavedWork(closing));
  EXPECT_EQ(log, (std::vector<std::string>{"refusing"}));

  // A signal keeps every window's work, the closing one's too; a window gone is passed over.
  log.clear();
  table.reset();
  KeepUnsavedWork();
  EXPECT_EQ(log, (std::vector<std::string>{"kept refusing", "kept the closing window", "kept editor"}));
}

TEST(UnsavedWork, ARecoveryFileTakesAFreeNameBesideItsFile) {
  const std::string dir = ProgramDir() + "письма/";
  std::filesystem::create_directories(ToFsPath(dir));
  ASSERT_TRUE(WriteFileAtomic(dir + "отчёт.txt", "текст\r\n"));
  EXPECT_EQ(RecoveryFileFor(dir + "отчёт.txt"), dir + "отчёт.recovered.txt");
  ASSERT_TRUE(WriteFileAtomic(dir + "отчёт.recovered.txt", "kept before\r\n"));
  ASSERT_TRUE(WriteFileAtomic(dir + "отчёт.recovered-2.txt", "kept before\r\n"));
  EXPECT_EQ(RecoveryFileFor(dir + "отчёт.txt"), dir + "отчёт.recovered-3.txt");
  EXPECT_EQ(RecoveryFileFor(dir + "README"), dir + "README.recovered");
  EXPECT_EQ(RecoveryFileFor(dir + ".profile"), dir + ".profile.recovered");
  // A file whose folder is gone: the program folder.
  EXPECT_EQ(RecoveryFileFor(ProgramDir() + "нет такой папки/a.tbl"), ProgramDir() + "a.recovered.tbl");
}

}  // namespace
