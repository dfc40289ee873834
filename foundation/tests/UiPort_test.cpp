// The UI port's save dialog of one file type: a name chosen that does not end with the type's
// extension gets it, whoever answers the dialog. The queued port's clipboard of characters.
#include "foundation/UiPort.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/testing/TestSupport.h"

namespace {

TEST(SaveDialog, ANameThatDoesNotEndWithTheTypesExtensionGetsIt) {
  const char* const tbl = "Табличные файлы (*.tbl)|*.tbl|Все файлы (*.*)|*.*";
  const char* const htm = "Интернет-файлы (*.htm,*.html)|*.htm; *.html|Все файлы (*.*)|*.*";
  struct Case {
    const char* chosen;
    const char* extension;
    const char* filter;
    const char* result;
  } cases[] = {
      {"/home/user/Таблица1", ".tbl", tbl, "/home/user/Таблица1.tbl"},
      {"/home/user/Таблица1.tbl", ".tbl", tbl, "/home/user/Таблица1.tbl"},
      // A dot of the name's own is no extension of the type: the file would not open as one.
      {"/home/user/Отчет.2024", ".tbl", tbl, "/home/user/Отчет.2024.tbl"},
      {"/home/user/Таблица1.txt", ".tbl", tbl, "/home/user/Таблица1.txt.tbl"},
      {"/home/user/Таблица1.TBL", ".tbl", tbl, "/home/user/Таблица1.TBL.tbl"},
      // The type's other extension, as its filter names it, is the type's too.
      {"/home/user/page.html", ".htm", htm, "/home/user/page.html"},
      {"/home/user/page.htm", ".htm", htm, "/home/user/page.htm"},
      {"/home/user/page.2024", ".htm", htm, "/home/user/page.2024.htm"},
      {"/home/user/page.html", ".htm", "", "/home/user/page.html.htm"},
      // A dot in a folder's name is no extension of the file.
      {"/home/user/v1.2/отчет", ".rtf", "", "/home/user/v1.2/отчет.rtf"},
      {"отчет", ".htm", htm, "отчет.htm"},
      // A dialog of any file type adds nothing; no name, no extension.
      {"/home/user/Таблица1", "", "", "/home/user/Таблица1"},
      {"", ".pdf", "", ""},
      {"/home/user/", ".pdf", "", "/home/user/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(WithDefaultExtension(c.chosen, c.extension, c.filter), c.result);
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

  TestUi().files = {std::string("/home/user/Отчет.2024")};
  ASSERT_TRUE(Ui().ChooseSaveFile("Выбор файла для записи", "Табличные файлы (*.tbl)|*.tbl", path, ".tbl"));
  EXPECT_EQ(path, "/home/user/Отчет.2024.tbl");

  auto queued = std::make_unique<QueuedUiPort>();
  queued->files = {std::string("/tmp/протокол"), std::string("/tmp/протокол.2024")};
  UnattendedUiPort script(std::move(queued));
  for (const char* written : {"/tmp/протокол.txt", "/tmp/протокол.2024.txt"}) {
    path.clear();
    ASSERT_TRUE(script.ChooseSaveFile("Выбор файла для записи", "Текстовые файлы (*.txt)|*.txt", path, ".txt"));
    EXPECT_EQ(path, written);
  }
}

// Characters put on the queued port's clipboard come back whole while its Windows-1251 text
// (where a character it lacks is "?") stands; a text put there since, by the port or by a test
// writing it, is what the clipboard then holds.
TEST(QueuedClipboard, CharactersStandUntilAnotherTextIsPutThere) {
  QueuedUiPort port;
  const std::u16string box = u"┌─┐ да";
  port.SetClipboardChars(box);
  EXPECT_EQ(port.clipboard, "??? да");
  EXPECT_EQ(port.ClipboardChars(), box);
  port.clipboard = "нет";
  EXPECT_EQ(port.ClipboardChars(), std::u16string(u"нет"));
  port.SetClipboardChars(box);
  port.SetClipboardText("??? да");
  EXPECT_EQ(port.ClipboardChars(), std::u16string(u"??? да"));
}

}  // namespace
