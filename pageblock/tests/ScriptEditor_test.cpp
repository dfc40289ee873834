// The script window's data: what the two script boxes name, script files loaded and saved byte
// for byte, and the [ScriptEdit] settings with the histories the history size allows.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "pageblock/ScriptEditor.h"

namespace {

using Lines = std::vector<std::string>;

// The rows mix letter case on purpose: fixed entries such as "СИСТЕМНЫЙ ФАЙЛ" must be recognised
// whatever their case, Cyrillic included, while a file path keeps its case in both results.
TEST(ScriptEditor, BoxTextsNameTheirSources) {
  struct Case {
    std::string text;
    bool withDataBase;
    ScriptBoxKind kind;
    std::string file;   // ScriptBoxFile
    std::string shown;  // ScriptBoxShownName
  } cases[] = {
      {"Выбор в диалоге (DblClick)", true, ScriptBoxKind::Placeholder, "", ""},
      {"выбор в диалоге", false, ScriptBoxKind::Placeholder, "", ""},
      {"", true, ScriptBoxKind::Empty, "", ""},
      {"Системный файл", false, ScriptBoxKind::SystemFile, ProgramFile("_tabscr.tab"), "с системным именем"},
      {"СИСТЕМНЫЙ ФАЙЛ", true, ScriptBoxKind::SystemFile, ProgramFile("_tabscr.tab"), "с системным именем"},
      {"база ДАННЫХ", true, ScriptBoxKind::DataBase, "", ""},
      // The recording box has no database entry: the text is a file name there.
      {"База данных", false, ScriptBoxKind::File, "База данных", "База данных"},
      {"/tmp/Сценарии/Мой.SCR", true, ScriptBoxKind::File, "/tmp/Сценарии/Мой.SCR", "/tmp/Сценарии/Мой.SCR"},
      {"/home/user/a/very/long/folder/name/of/scripts/Run.scr", false, ScriptBoxKind::File,
       "/home/user/a/very/long/folder/name/of/scripts/Run.scr", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptBoxKindOf(c.text, c.withDataBase), c.kind) << c.text;
    // Only these two kinds stand for a file on disk, so the empty file and shown cells of the
    // placeholder, empty and database rows are not compared with anything.
    if (c.kind == ScriptBoxKind::SystemFile || c.kind == ScriptBoxKind::File) {
      EXPECT_EQ(ScriptBoxFile(c.text), c.file) << c.text;
      const std::string shown = ScriptBoxShownName(c.text);
      // An empty shown cell in a file row means that the exact short form is left open and only
      // its limits are checked below.
      if (!c.shown.empty()) {
        EXPECT_EQ(shown, c.shown) << c.text;
      } else {  // a long name is shortened, as it is on disk
        // The limit counts bytes, not letters; the sample path is plain ASCII, so here the two
        // agree.
        EXPECT_LE(shown.size(), 30u) << shown;
        // "Run.scr" is 7 bytes long, so the last 7 bytes must be the whole file name: shortening
        // may cut folders but not the name.
        EXPECT_EQ(shown.substr(shown.size() - 7), "Run.scr") << shown;
      }
    }
  }
  EXPECT_EQ(ScriptPlaceholderMessage(),
            "Сделайте DblClick на опции \"Выбор в диалоге\"\r\nи выберите имя файла сценария");
}

TEST(ScriptEditor, ScriptFilesRoundTripByteForByte) {
  const std::string file = ProgramFile("сценарий 1.scr");
  // The sample has an empty line in the middle and a CRLF at the end. It loads as four lines, not
  // five, because the last CRLF closes its line, and saving has to put that CRLF back.
  const std::string bytes = "#[ЗАМЕНА КОДОВ] {1}\r\n/1/Вход: 0\r\n\r\n>НАЧАТЬ: 14\r\n";
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
  Lines lines;
  ASSERT_TRUE(LoadScriptFile(file, lines));
  EXPECT_EQ(lines, (Lines{"#[ЗАМЕНА КОДОВ] {1}", "/1/Вход: 0", "", ">НАЧАТЬ: 14"}));
  ASSERT_TRUE(SaveScriptFile(file, lines));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(file, back));
  EXPECT_EQ(back, bytes);

  EXPECT_FALSE(LoadScriptFile(ProgramFile("нет такого.scr"), lines));
  // A folder that does not exist: nothing written, the failure told.
  EXPECT_FALSE(SaveScriptFile(ProgramFile("нет/такого/места.scr"), lines));
}

TEST(ScriptEditor, SettingsKeepTheBoxesAndTheHistoriesTheSizeAllows) {
  // Settings left by an earlier run would hide the defaults that the first read checks.
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  HistorySize = 7;  // CBSize 8: entries 0..7 in each box
  const TScriptEditSettings none = ReadScriptEditSettings();
  EXPECT_EQ(none.PageIndex, 1);
  EXPECT_EQ(none.OutScrInd, 0);
  // With entries 0..7, the output history fills 2..7, which gives 6 strings, and the input history
  // fills 3..7, which gives 5.
  EXPECT_EQ(none.OutHistory, Lines(6));  // absent keys are empty entries
  EXPECT_EQ(none.InpHistory, Lines(5));

  TScriptEditSettings s;
  s.PageIndex = 0;
  s.OutScrInd = 1;
  // Index 2 is the first history entry of the output box, stored as OutScript02. In the input box
  // the history starts at 3, so index 2 there goes with the database text.
  s.OutScriptInd = 2;
  s.OutScriptTxt = "/tmp/a.scr";
  s.OutHistory = {"/tmp/a.scr", "/tmp/b.scr"};
  s.InpScriptInd = 2;
  s.InpScriptTxt = "База данных";
  s.InpHistory = {"/tmp/c.scr"};
  ASSERT_TRUE(WriteScriptEditSettings(s));

  TIniFile ini(ProgramFile("Korvix.ini"));
  const struct {
    const char* key;
    const char* value;  // nullptr: the key is not written
  } keys[] = {
      {"PageIndex", "0"},        {"OutScrInd", "1"},         {"OutScriptInd", "2"},
      {"OutScriptTxt", "/tmp/a.scr"}, {"OutScript02", "/tmp/a.scr"}, {"OutScript03", "/tmp/b.scr"},
      {"OutScript07", ""},       {"OutScript08", nullptr},   {"OutScript01", nullptr},
      {"InpScriptInd", "2"},     {"InpScriptTxt", "База данных"}, {"InpScript03", "/tmp/c.scr"},
      {"InpScript07", ""},       {"InpScript02", nullptr},   {"InpScript08", nullptr},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(ini.ValueExists("ScriptEdit", k.key), k.value != nullptr) << k.key;
    if (k.value) {
      // The default "?" differs from the expected values, so a missing key cannot pass for one
      // stored empty, such as OutScript07.
      EXPECT_EQ(ini.ReadString("ScriptEdit", k.key, "?"), k.value) << k.key;
    }
  }

  const TScriptEditSettings back = ReadScriptEditSettings();
  EXPECT_EQ(back.PageIndex, 0);
  EXPECT_EQ(back.OutScrInd, 1);
  EXPECT_EQ(back.OutScriptInd, 2);
  // The short lists come back padded with empty strings to the full 6 and 5 entries, so a caller
  // can't take the list size as the number of scripts.
  EXPECT_EQ(back.OutHistory, (Lines{"/tmp/a.scr", "/tmp/b.scr", "", "", "", ""}));
  EXPECT_EQ(back.InpScriptInd, 2);
  EXPECT_EQ(back.InpHistory, (Lines{"/tmp/c.scr", "", "", "", ""}));

  // The history never passes entry 16, whatever the size.
  HistorySize = 40;
  // Entries 2..16 make 15 and entries 3..16 make 14; without the cap, a size of 40 would give
  // longer lists.
  EXPECT_EQ(ReadScriptEditSettings().OutHistory.size(), 15u);
  EXPECT_EQ(ReadScriptEditSettings().InpHistory.size(), 14u);
}

}  // namespace
