// The UI port's save dialog of one file type: a name chosen without an extension gets the
// type's, whoever answers the dialog.
#include "foundation/UiPort.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/testing/TestSupport.h"

namespace {

TEST(SaveDialog, ANameWithoutAnExtensionGetsTheTypes) {
  struct Case {
    const char* chosen;
    const char* extension;
    const char* result;
  } cases[] = {
      {"/home/user/Таблица1", ".tbl", "/home/user/Таблица1.tbl"},
      {"/home/user/Таблица1.tbl", ".tbl", "/home/user/Таблица1.tbl"},
      // An extension of another type is the user's choice.
      {"/home/user/Таблица1.txt", ".tbl", "/home/user/Таблица1.txt"},
      // A dot in a folder's name is no extension of the file.
      {"/home/user/v1.2/отчет", ".rtf", "/home/user/v1.2/отчет.rtf"},
      {"отчет", ".htm", "отчет.htm"},
      // A dialog of any file type adds nothing; no name, no extension.
      {"/home/user/Таблица1", "", "/home/user/Таблица1"},
      {"", ".pdf", ""},
      {"/home/user/", ".pdf", "/home/user/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(WithDefaultExtension(c.chosen, c.extension), c.result);
  }
}

// The answer a test queues and the one a script run takes go through the same rule as the
// dialog's.
TEST(SaveDialog, QueuedAndScriptAnswersGetTheExtensionToo) {
  std::string path = "/home/user/Таблица.tbl";
  TestUi().files = {std::string("/home/user/Таблица1")};
  ASSERT_TRUE(Ui().ChooseSaveFile("Выбор файла для записи", "Табличные файлы (*.tbl)|*.tbl", path, ".tbl"));
  EXPECT_EQ(path, "/home/user/Таблица1.tbl");
  EXPECT_EQ(TestUi().records.back().what, "save");
  EXPECT_EQ(TestUi().records.back().text, "/home/user/Таблица.tbl");  // the name it proposed

  // Cancelled: false and the proposed name stays.
  path = "/home/user/Таблица.tbl";
  EXPECT_FALSE(Ui().ChooseSaveFile("Выбор файла для записи", "Табличные файлы (*.tbl)|*.tbl", path, ".tbl"));
  EXPECT_EQ(path, "/home/user/Таблица.tbl");

  auto queued = std::make_unique<QueuedUiPort>();
  queued->files = {std::string("/tmp/протокол")};
  UnattendedUiPort script(std::move(queued));
  path.clear();
  ASSERT_TRUE(script.ChooseSaveFile("Выбор файла для записи", "Текстовые файлы (*.txt)|*.txt", path, ".txt"));
  EXPECT_EQ(path, "/tmp/протокол.txt");
}

}  // namespace
