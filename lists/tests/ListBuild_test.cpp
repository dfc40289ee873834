/*
 * Tests the builds that take names from a list file, the clipboard, a dialog, a protocol or a
 * generated sequence, and the script that records and replays them. A test fills both lists, sets
 * up a TListTabSettings with Tab(), runs one build and compares the rows. TestUi stands in for the
 * user: it supplies the clipboard, dialog answers and Esc, and keeps the messages. Lists and
 * script flags are globals, so the order of steps within a test matters. Replay() feeds recorded
 * lines back through the same parsing and command functions, in file order.
 */
#include <gtest/gtest.h>

#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextHelpers.h"
#include "ListTestSupport.h"
#include "lists/ListBuild.h"
#include "lists/ListEditing.h"
#include "lists/ListOrder.h"
#include "lists/ListScript.h"
#include "pageblock/ScriptFile.h"
#include "pageblock/ScriptWriter.h"

namespace {

// Two files changed and two not, in two directories. Directory lines are relative to the base
// line, and the empty one means the base itself, so three.txt is /base/sub/three.txt. The kind
// named in the protocol line decides whether a list may be built from it.
const char* const kProtocol =
    "*** 05.03.2024 ( 10:00:00 ) ***\r\n"
    "~~Сеанс:    Контекстная замена символов\r\n"
    "            a  -->  b\r\n"
    "~~Протокол: Кратко-информационный\r\n"
    "========================================\r\n"
    "~~Базовый каталог: /base/\r\n"
    "========================================\r\n"
    ">\r\n"
    " \r\n"
    "~~Каталог: \r\n"
    " \r\n"
    "~~Файл изменен: one.txt\r\n"
    "~~Файл не изменен: two.txt\r\n"
    " \r\n"
    "~~Каталог: sub/\r\n"
    " \r\n"
    "~~Файл изменен: three.txt\r\n"
    "~~Файл не изменен: four.doc\r\n"
    ">>> ( найдено контекстов: 2 )\r\n";

class ListBuild : public ListTest {
 protected:
  void TearDown() override {
    // The flag is global. A test that stops at a failed ASSERT while recording would otherwise
    // leave it on for the next one.
    ScriptRecording = false;
    ListTest::TearDown();
  }
  static TListTabSettings Tab(const std::string& input, bool right = false, bool append = false) {
    TListTabSettings tab;
    tab.InputDir = input;
    tab.Side = right ? 1 : 0;
    tab.Append = append;
    return tab;
  }
  // The lines of the script file being recorded.
  Lines ScriptLines() { return ListFileLines(ReadFile(ScriptFileName)); }
  // Replays script lines as the script interpreter reads them: section headers, parameter
  // blocks (numbered as the writer lists them), parameter lines and commands.
  static void Replay(const Lines& lines) {
    // One state serves the whole script: parameter lines only store values in it, and a command
    // line uses what has been stored by then.
    TListScriptState state;
    int block = ListScriptTabParams;
    const std::vector<std::string>& blocks = ScriptAuxBlockNames();
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      switch (ClassifyScriptLine(line)) {
        case ScriptLineKind::Header:
          block = ListScriptTabParams;
          break;
        case ScriptLineKind::Block: {
          const auto at = std::find(blocks.begin(), blocks.end(), ScriptBlockName(line));
          // A failed ASSERT leaves Replay() only, not the test that called it.
          ASSERT_NE(at, blocks.end());
          // Blocks are numbered from 1 by their place in the writer's list, so the first name is
          // block 1. The writer and the reader agree only while that order stays the same.
          block = static_cast<int>(at - blocks.begin()) + 1;
          break;
        }
        case ScriptLineKind::Param: {
          int number = 0;
          std::string value;
          ASSERT_TRUE(ParseScriptParam(line, number, value));
          EXPECT_TRUE(ApplyListScriptParam(state, block, number, value));
          break;
        }
        case ScriptLineKind::Command: {
          const TScriptCommand command = ParseScriptCommand(line);
          EXPECT_TRUE(RunListScriptCommand(state, command.Word, command.Args));
          // A block's parameters end with its command. Later parameter lines belong to the tab
          // again until another block line comes.
          block = ListScriptTabParams;
          break;
        }
        default:
          ADD_FAILURE() << "unexpected line";
      }
    }
  }
  Lines Statuses() { return TestUi().Texts("status"); }
};

TEST_F(ListBuild, ListFileLinesKeepTheirRows) {
  const std::string file =
      WriteFile("list.txt", "/a/one.txt\r\n/a/two.doc\r\n/a/three.TXT\r\n/a/four.doc\r\n/a/README\r\n");
  struct Case {
    const char* what;
    std::string masks;
    bool directories;
    Lines items;
  };
  // A line that fails the masks still uses up its row, so three.TXT stays in row 3. Empty rows
  // after the last item are not returned, which is why "*.txt" gives three items and not five.
  // Case does not matter in a mask, and blanks after ";" are ignored.
  const Case cases[] = {
      {"lines failing the masks leave their rows empty", "*.txt", false, {"/a/one.txt", "", "/a/three.TXT"}},
      {"\"*.*\" takes names without a dot too", "*.*", false,
       {"/a/one.txt", "/a/two.doc", "/a/three.TXT", "/a/four.doc", "/a/README"}},
      {"a list of two masks", "*.doc; README", false, {"", "/a/two.doc", "", "/a/four.doc", "/a/README"}},
      {"directories take every line", "*.txt", true,
       {"/a/one.txt", "/a/two.doc", "/a/three.TXT", "/a/four.doc", "/a/README"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestUi().Clear();
    // Six old items against five lines in the file: if the list were not cleared first, "old6"
    // would remain at the end. The right list must not change at all.
    Fill({"old1", "old2", "old3", "old4", "old5", "old6"}, {"R"});
    TListTabSettings tab = Tab(file);
    tab.Masks = c.masks;
    tab.Directories = c.directories;
    ASSERT_TRUE(BuildListFromFile(tab));
    EXPECT_EQ(Items(0), c.items);
    EXPECT_EQ(Items(1), Lines{"R"});
    // Items are numbered from row 1, and one empty row is kept after the last. With the last item
    // in row 3 the count is 5: rows 0 to 4.
    EXPECT_EQ(LeftListRowCount, FileLists->LastItemRow(0) + 2);
    EXPECT_EQ(Statuses(), (Lines{"Идет процесс создания списка ...", "Создан левый список по списку файлов"}));
    EXPECT_FALSE(TestUi().IsBusy());
  }
}

TEST_F(ListBuild, AppendingStartsAfterTheLastItemAndTheClipboardIsAListFile) {
  // The last item is in row 3, so new names start in row 4. The empty rows at the end are reused,
  // while the gap in row 2 stays.
  Fill({}, {"r1", "", "r3", "", ""});
  TestUi().clipboard = "x.txt\r\ny.txt";
  // The word CLIPBOARD in place of a file name makes the build read the clipboard text. Its last
  // line counts even without a line end.
  TListTabSettings tab = Tab("CLIPBOARD", true, true);
  ASSERT_TRUE(BuildListFromFile(tab));
  EXPECT_EQ(Items(1), (Lines{"r1", "", "r3", "x.txt", "y.txt"}));
  EXPECT_EQ(RightListRowCount, 7);
  EXPECT_EQ(Statuses().back(), "Создан правый список по списку файлов");
}

TEST_F(ListBuild, AMissingListFileStillClearsANewList) {
  Fill({"old"});
  const std::string missing = Dir() + "Нет.txt";
  // The list is cleared before the file is looked for, so the failed build still loses "old".
  EXPECT_FALSE(BuildListFromFile(Tab(missing)));
  EXPECT_TRUE(Items(0).empty());
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Файл не существует\r\n" + ShortenPath(missing, 40)});
}

TEST_F(ListBuild, EscStopsABuildAndKeepsWhatWasAdded) {
  const std::string file = WriteFile("list.txt", "a\r\nb\r\nc\r\nd\r\n");
  // Two checks pass and the third reports Esc, so two of the four lines are added and kept.
  TestUi().escAfter = 2;
  EXPECT_FALSE(BuildListFromFile(Tab(file, true)));
  EXPECT_EQ(Items(1), (Lines{"a", "b"}));
  EXPECT_EQ(Statuses().back(), "Создание правого списка прервано по Esc");
}

TEST_F(ListBuild, DialogNamesGoInReverseAndLoseOnlyTheirOwnBase) {
  // The base is given without its closing "/". "/basement" begins with the same letters but is
  // another directory, so its name must stay whole when the base is cut off.
  const Lines names = {"/base/a.txt", "/base/sub/b.txt", "/other/c.txt", "/basement/d.txt"};
  TListTabSettings tab = Tab("/base");
  tab.BasePath = true;
  ASSERT_TRUE(BuildListFromNames(tab, names));
  EXPECT_EQ(Items(0), (Lines{"/basement/d.txt", "/other/c.txt", "sub/b.txt", "a.txt"}));
  EXPECT_EQ(Statuses().back(), "Создан левый список в диалоге");
  tab.BasePath = false;
  ASSERT_TRUE(BuildListFromNames(tab, names));
  EXPECT_EQ(Items(0), (Lines{"/basement/d.txt", "/other/c.txt", "/base/sub/b.txt", "/base/a.txt"}));
}

TEST_F(ListBuild, TheDialogIsAskedThroughTheUiPort) {
  TListTabSettings tab = Tab("/base/");
  tab.Masks = "*.txt";
  // The queued answer is what the dialog will return: several names in one string, split at "\n".
  TestUi().files.push_back(std::string("/base/x.txt\n/base/y.txt"));
  std::vector<std::string> names;
  ASSERT_TRUE(ChooseListNames(tab, names));
  EXPECT_EQ(names, (Lines{"/base/x.txt", "/base/y.txt"}));
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].caption, "Выбор списка файлов");
  EXPECT_EQ(TestUi().records[0].text, "/base/");
  // Directories: one directory, with its trailing "/"; a cancelled dialog gives nothing.
  tab.Directories = true;
  TestUi().files.push_back(std::string("/base/Sub"));
  ASSERT_TRUE(ChooseListNames(tab, names));
  EXPECT_EQ(names, Lines{"/base/Sub/"});
  // No answer is left in the queue, which counts as a cancelled dialog.
  EXPECT_FALSE(ChooseListNames(tab, names));
}

TEST_F(ListBuild, ProtocolFilesBySelectionAndBase) {
  const std::string protocol = WriteFile("prot.txt", kProtocol);
  struct Case {
    int selection;
    bool basePath;
    Lines items;
  };
  // Selection 0 takes all files, 1 the changed ones and 2 the unchanged ones. Unlike a list file,
  // a name left out takes no row: two.txt lands in row 1 for selection 2. four.doc fails the mask
  // in each case.
  const Case cases[] = {
      {0, false, {"/base/one.txt", "/base/two.txt", "/base/sub/three.txt"}},
      {1, false, {"/base/one.txt", "/base/sub/three.txt"}},
      {2, true, {"two.txt"}},
      {1, true, {"one.txt", "sub/three.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    // The input directory is empty because the base is read from the protocol, and BasePath cuts
    // that one off.
    TListTabSettings tab = Tab("", true);
    tab.Masks = "*.txt";
    tab.BasePath = c.basePath;
    ASSERT_TRUE(BuildListFromProtocol(tab, {protocol, c.selection}));
    EXPECT_EQ(Items(1), c.items);
  }
  EXPECT_EQ(Statuses().back(), "Создан правый список по протоколу");
}

TEST_F(ListBuild, ProtocolsOfAnotherKindAreRefused) {
  std::string other = kProtocol;
  other.replace(other.find("Кратко-информационный"), 21, "Строки поиска/замены");
  std::string none = kProtocol;
  none.erase(none.find("~~Протокол:"), 36);
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {WriteFile("other.txt", other), "Для создания списка допустим только\r\nпротокол вида: \"Кратко-информационный\""},
      {WriteFile("none.txt", none), "Не определен вид протокола"},
      {Dir() + "missing.txt", "Файл не существует\r\n" + ShortenPath(Dir() + "missing.txt", 40)},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    // Refilled for each case, since every one of these refusals comes after the list has been
    // cleared.
    Fill({"old"});
    EXPECT_FALSE(BuildListFromProtocol(Tab(""), {c.file, 0}));
    EXPECT_EQ(TestUi().Texts("message"), Lines{c.message});
    EXPECT_TRUE(Items(0).empty());
  }
}

TEST_F(ListBuild, EnumeratedAbstractLists) {
  struct Case {
    const char* what;
    // The values in braces are, in order: directory, name, first index, extension, size, template,
    // template choice.
    TAbstractListParams params;
    bool directories;
    bool basePath;
    bool append;
    Lines items;
  };
  // The index is text, and its length sets the least width: "007" counts 007, 008, 009, while "98"
  // grows to 100. Size -1 means up to the other list's last row: four names on a new list, but
  // three after "t1", because appending starts in row 2. An extension may be given with or without
  // its dot.
  const Case cases[] = {
      {"leading zeros", {"", "f", "007", "txt", "3", "", 1}, false, false, false, {"f007.txt", "f008.txt", "f009.txt"}},
      {"no zeros", {"", "f", "7", ".txt", "3", "", 1}, false, false, false, {"f7.txt", "f8.txt", "f9.txt"}},
      {"the width grows", {"", "f", "98", "txt", "3", "", 1}, false, false, false, {"f98.txt", "f99.txt", "f100.txt"}},
      {"no index: no number and no extension", {"", "f", "", "txt", "2", "", 1}, false, false, false, {"f", "f"}},
      {"ten digits are left out", {"", "f", "0000000001", "txt", "2", "", 1}, false, false, false, {"f.txt", "f.txt"}},
      {"directories", {"", "d", "1", "", "2", "", 1}, true, false, false, {"d1/", "d2/"}},
      {"as many as the other list", {"", "n", "1", "", "-1", "", 1}, false, false, false, {"n1", "n2", "n3", "n4"}},
      {"appending up to the other list's end", {"", "n", "1", "", "-1", "", 1}, false, false, true, {"t1", "n1", "n2", "n3"}},
      {"the directory below the base", {"/in/out/", "f", "1", "", "1", "", 1}, false, true, false, {"out/f1"}},
      {"a directory outside the base", {"/else/", "f", "1", "", "1", "", 1}, false, true, false, {"f1"}},
      {"no base path: no directory", {"/in/out/", "f", "1", "", "1", "", 1}, false, false, false, {"f1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The right list has four items to give size -1 something to measure, and it must come out
    // unchanged. "t1" shows whether the build appended or started anew.
    Fill({"t1"}, {"o1", "o2", "o3", "o4"});
    TListTabSettings tab = Tab("/in", false, c.append);
    tab.Directories = c.directories;
    tab.BasePath = c.basePath;
    ASSERT_TRUE(BuildAbstractList(tab, c.params, AbstractEnumerated));
    EXPECT_EQ(Items(0), c.items);
    EXPECT_EQ(Items(1), (Lines{"o1", "o2", "o3", "o4"}));
  }
  EXPECT_EQ(Statuses().back(), "Создан левый абстрактный список");
}

TEST_F(ListBuild, AbstractListsDerivedFromTheOtherList) {
  const Lines other = {"/d/report2024.txt", "", "notes.tar.gz", "/d/noext"};
  struct Case {
    int choice;
    std::string templ;
    Lines items;
  };
  // Choice 0 puts the template before the name, 1 after it, and 2 replaces the extension. Choice 3
  // removes a range of characters and 4 keeps only that range, both leaving the extension alone.
  // "1..6" turns report2024 into 2024 and takes all five letters of noext. Negative positions
  // count from the end, so "-3..-1" keeps 024.
  const Case cases[] = {
      {0, "x_", {"/d/x_report2024.txt", "keep", "x_notes.tar.gz", "/d/x_noext"}},
      {1, "_v2", {"/d/report2024_v2.txt", "keep", "notes.tar_v2.gz", "/d/noext_v2"}},
      {2, "bak", {"/d/report2024.bak", "keep", "notes.tar.bak", "/d/noext.bak"}},
      {2, "", {"/d/report2024", "keep", "notes.tar", "/d/noext"}},
      {3, "1..6", {"/d/2024.txt", "keep", "tar.gz", "/d/"}},
      {4, "-3..-1", {"/d/024.txt", "keep", "tar.gz", "/d/ext"}},
      {4, "2", {"/d/e.txt", "keep", "o.gz", "/d/o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    SCOPED_TRACE(c.templ);
    Fill({}, other);
    // Row 2 of the other list is empty, so nothing is derived for it and "keep" must survive
    // there.
    FileLists->SetCell(2, ListColLeftItem, "keep");
    TAbstractListParams p;
    p.NameFile2 = c.templ;
    p.NameFile2Ind = c.choice;
    // Append only stops the list from being cleared here. Names still go to the row of their
    // source, from row 1, and not after the last item.
    ASSERT_TRUE(BuildAbstractList(Tab("", false, true), p, AbstractParallel));
    EXPECT_EQ(Items(0), c.items);
  }

  // Directories change their last name.
  Fill({}, {"/d/sub/", "top/"});
  TAbstractListParams p;
  p.NameFile2 = "x_";
  p.NameFile2Ind = 0;
  TListTabSettings tab = Tab("");
  tab.Directories = true;
  ASSERT_TRUE(BuildAbstractList(tab, p, AbstractParallel));
  EXPECT_EQ(Items(0), (Lines{"/d/x_sub/", "x_top/"}));
  // The same template now goes after the name but before the closing "/", so sub/ becomes subx_/.
  p.NameFile2Ind = 1;
  ASSERT_TRUE(BuildAbstractList(tab, p, AbstractParallel));
  EXPECT_EQ(Items(0), (Lines{"/d/subx_/", "topx_/"}));
}

TEST_F(ListBuild, AbstractListChecks) {
  struct Case {
    TAbstractListParams params;
    int kind;
    bool directories;
    std::string warning;
  };
  auto parallel = [](int choice, const std::string& templ) {
    TAbstractListParams p;
    p.NameFile2Ind = choice;
    p.NameFile2 = templ;
    return p;
  };
  // An empty warning means the parameters are accepted. The index may be left blank, -1 is the one
  // negative size allowed, and the upper limit itself, 1000000, still passes.
  const Case cases[] = {
      {{"", "f", "1a", "", "3", "", 1}, AbstractEnumerated, false, "Неверно задан начальный позиционный индекс"},
      {{"", "f", "1", "", " ", "", 1}, AbstractEnumerated, false, "Не задан размер списка"},
      {{"", "f", "1", "", "-2", "", 1}, AbstractEnumerated, false, "Неверно задан размер списка"},
      {{"", "f", "1", "", "-", "", 1}, AbstractEnumerated, false, "Неверно задан размер списка"},
      {{"", "f", "", "", "-1", "", 1}, AbstractEnumerated, false, ""},
      {{"", "f", "1", "", "1000000", "", 1}, AbstractEnumerated, false, ""},
      {{"", "f", "1", "", "1000001", "", 1}, AbstractEnumerated, false, "Размер списка больше допустимого: 1000000"},
      {parallel(2, "bak"), AbstractParallel, true, "Данная опция меню недопустима для каталогов"},
      {parallel(4, "1"), AbstractParallel, true, "Данная опция меню недопустима для каталогов"},
      {parallel(1, "x"), AbstractParallel, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckAbstractListParams(c.params, c.kind, c.directories), c.warning);

  // A range that is not numbers fails the build.
  Fill({"old"}, {"/d/a.txt"});
  EXPECT_FALSE(BuildAbstractList(Tab(""), parallel(3, "a..2"), AbstractParallel));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибка в задании диапазона"});
}

// A size no list can hold is refused before anything is built; a large build shows its progress
// and stops on Esc with the names made so far.
TEST_F(ListBuild, AbstractListsOfAHugeSizeAreRefusedAndLargeOnesCanBeStopped) {
  Fill({"keep"}, {"o1"});
  const TAbstractListParams huge{"", "f", "1", "", "2000000000", "", 1};
  // Refused by the check, so the build below never starts on two billion names.
  ASSERT_FALSE(CheckAbstractListParams(huge, AbstractEnumerated, false).empty());
  EXPECT_FALSE(BuildAbstractList(Tab("", false, true), huge, AbstractEnumerated));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Размер списка больше допустимого: 1000000"});
  EXPECT_EQ(Items(0), Lines{"keep"});

  TestUi().Clear();
  const TAbstractListParams large{"", "f", "1", "", "100000", "", 1};
  // Esc is checked once for each name, so 5000 checks leave f1 to f5000.
  TestUi().escAfter = 5000;
  EXPECT_FALSE(BuildAbstractList(Tab("", false), large, AbstractEnumerated));
  EXPECT_EQ(Items(0).size(), 5000u);
  EXPECT_EQ(Items(0).back(), "f5000");
  EXPECT_EQ(Statuses().back(), "Создание левого списка прервано по Esc");
  EXPECT_FALSE(TestUi().Texts("progress").empty());
}

TEST_F(ListBuild, AbstractListSettingsAreKept) {
  // The first index must come back as "01" and not 1, because its leading zero sets the width of
  // the generated numbers.
  TAbstractListParams p{"/d/", "pre", "01", "txt", "5", "_t", 3};
  WriteAbstractListSettings(p);
  const TAbstractListParams back = ReadAbstractListSettings();
  EXPECT_EQ(back.NameDir, "/d/");
  EXPECT_EQ(back.NameFile, "pre");
  EXPECT_EQ(back.BegInd, "01");
  EXPECT_EQ(back.AddFile, "txt");
  EXPECT_EQ(back.DimList, "5");
  EXPECT_EQ(back.NameFile2, "_t");
  EXPECT_EQ(back.NameFile2Ind, 3);
  std::error_code ec;
  // With the settings file gone the saved 3 is lost and the choice falls back to 1, which also
  // shows that the values above were read from the file.
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")), ec);
  EXPECT_EQ(ReadAbstractListSettings().NameFile2Ind, 1);
}

// Builds, sorts, a filter, a comparison and the exchange recorded into a script file, then
// replayed on fresh lists: the same lists come out.
TEST_F(ListBuild, RecordedOperationsReplayToTheSameLists) {
  // Both files get the same time, so only their sizes, 10 and 4096 bytes, tell them apart in the
  // sort and the filter.
  const QDateTime when(QDate(2024, 2, 1), QTime(9, 0));
  const std::string small = MakeFile("files/small.txt", 10, when);
  const std::string big = MakeFile("files/big.txt", 4096, when);
  const std::string list = WriteFile("list.txt", big + "\r\n" + small + "\r\n" + Dir() + "files/x.doc\r\n");
  const std::string protocol = WriteFile("prot.txt", kProtocol);
  // The list commands hand their script lines to this hook. It has to be set before the first
  // command, or that command would be missing from the script.
  ListScriptLineWriter = RecordScriptLine;
  ASSERT_TRUE(BeginScriptRecording(Dir() + "сценарий.scr", false));

  TListTabSettings tab = Tab(list);
  tab.Masks = "*.txt";
  // The mode is written with its padding, so the expected parameter 11 has several blanks before
  // "=".
  tab.LevelMode = "   =";
  CreateListByFile(tab);
  TestUi().files.push_back(std::string(small + "\n" + big));
  TListTabSettings dialog = Tab(Dir() + "files", true, true);
  dialog.BasePath = true;
  CreateListByDialog(dialog);
  SortListCommand(0, TListSortKey::Size);
  // The limit is 1 in kilobytes: big.txt with 4096 bytes stays in the left list and small.txt with
  // 10 is dropped.
  FilterListBySizeCommand(0, {0, 1, true});
  CreateListByProtocol(Tab("", true, true), {protocol, 0});
  // Size -1 is worked out when the command runs. The right list then holds two dialog names and
  // four protocol names, six rows, and the left holds one, so five names are made. The replay gets
  // the same number only if the earlier commands have run in the same order.
  TAbstractListParams abstract{"", "name", "01", "txt", "-1", "", 1};
  CreateAbstractList(Tab("", false, true), abstract, AbstractEnumerated);
  CompareListsCommand(true);
  ExchangeListsCommand();
  const Lines built = Dump();
  // The protocol's four files in the right list make the abstract list five names long.
  ASSERT_EQ(Items(1), (Lines{big, "name01.txt", "name02.txt", "name03.txt", "name04.txt", "name05.txt"}));

  // One question per operation; the builds are sections of their own, the list window's
  // commands are not.
  EXPECT_EQ(TestUi().Texts("ask").size(), 8u);
  const Lines script = ScriptLines();
  const Lines expectedStart = {
      "#[СОЗДАНИЕ СПИСКОВ] {1}",
      "/1/источник списка (индекс): 0",
      "/2/входной (базовый) каталог: " + list,
      "/3/шаблоны входных файлов: *.txt",
      "/4/искать в подкаталогах (признак): 0",
      "/5/неполный путь к файлу (признак): 0",
      "/6/левый список (признак): 1",
      "/7/правый список (признак): 0",
      "/8/новый список (признак): 1",
      "/9/добавить в список (признак): 0",
      "/10/содержимое списка (индекс): 0",
      "/11/уровень от базы (режим):    =",
      "/12/уровень от базы (значение): 0",
      ">ПО ФАЙЛУ СО СПИСКОМ | БУФЕРУ",
      "#[СОЗДАНИЕ СПИСКОВ] {2}",
  };
  // Checked first because the slice below would run past the end of a shorter script.
  ASSERT_GE(script.size(), expectedStart.size());
  EXPECT_EQ(Lines(script.begin(), script.begin() + static_cast<long>(expectedStart.size())), expectedStart);
  const auto at = [&script](const std::string& line) {
    return std::find(script.begin(), script.end(), line) - script.begin();
  };
  // The search gives the script's length when a line is not found, so a smaller number means it is
  // there. The chosen names are stored in the command itself, joined by "#13#10", and the replay
  // therefore needs no dialog.
  EXPECT_LT(at(">ПО ВЫБОРУ В ДИАЛОГЕ: " + small + "#13#10" + big + "#13#10"), static_cast<long>(script.size()));
  const long sort = at(">СОРТИРОВАТЬ СПИСКИ ПО РАЗМЕРУ ФАЙЛОВ: 2");
  // The filter's block follows the sort directly, with no section header between them. The left
  // list is written as column 2 in both.
  EXPECT_EQ(Lines(script.begin() + sort, script.begin() + sort + 8),
            (Lines{">СОРТИРОВАТЬ СПИСКИ ПО РАЗМЕРУ ФАЙЛОВ: 2", "[ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ]",
                   "/1/режим выбора размера (индекс): 0", "/2/размер файла: 1", "/3/размер в байтах (признак): 0",
                   "/4/размер в килобайтах (признак): 1", "/5/номер колонки (идентификация списка): 2",
                   ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО РАЗМЕРУ"}));
  const long abstractBlock = at("[СОЗДАНИЕ АБСТРАКТНОГО СПИСКА]");
  // Eight lines below the block's name is its eighth and last parameter, and the command must come
  // right after it.
  EXPECT_EQ(script[static_cast<size_t>(abstractBlock) + 8], "/8/вид списка: 11");
  EXPECT_EQ(script[static_cast<size_t>(abstractBlock) + 9], ">АБСТРАКТНЫЙ СПИСОК");
  EXPECT_EQ(script.back(), ">КОНВЕРТИРОВАТЬ СПИСКИ");

  // The script is already in memory. Dropping the lists and the edit record and ending the
  // recording makes the replay start from nothing and add no lines to the file.
  FileLists.reset();
  FreeEditRec();
  ScriptRecording = false;
  ScriptRunning = true;
  Replay(script);
  EXPECT_EQ(Dump(), built);
  EXPECT_TRUE(ScriptProtocolOn);
}

TEST_F(ListBuild, ReplayRefusesWhatItCannotRead) {
  TListScriptState state;
  EXPECT_FALSE(ApplyListScriptParam(state, ListScriptTabParams, 1, "x"));
  // The tab has twelve parameters, so number 13 is refused.
  EXPECT_FALSE(ApplyListScriptParam(state, ListScriptTabParams, 13, "1"));
  // Dates are read as day.month.year only, so the other order of the parts is refused.
  EXPECT_FALSE(ApplyListScriptParam(state, ListScriptDateBlock, 2, "2024-01-01"));
  EXPECT_TRUE(ApplyListScriptParam(state, ListScriptDateBlock, 2, "05.03.2024"));
  EXPECT_EQ(state.Date.From, QDate(2024, 3, 5));
  EXPECT_FALSE(ApplyListScriptParam(state, ListScriptAbstractBlock, 8, "13"));
  EXPECT_FALSE(ApplyListScriptParam(state, ListScriptSizeBlock, 2, "1k"));
  // 6442450944 is 6 * 1024 * 1024 * 1024, too large for 32 bits, so the size must be kept in 64.
  EXPECT_TRUE(ApplyListScriptParam(state, ListScriptSizeBlock, 2, "6442450944"));
  EXPECT_EQ(state.Size.Value, 6442450944LL);
  // Scripts name a list by its column: 2 is the left list, side 0, and 3 the right, side 1.
  EXPECT_TRUE(ApplyListScriptParam(state, ListScriptSizeBlock, 5, "3"));
  EXPECT_EQ(state.SizeSide, 1);
  // A sort of an unknown column is an error of the script; an unknown word is no list command.
  EXPECT_TRUE(RunListScriptCommand(state, "СОРТИРОВАТЬ СПИСКИ ПО АЛФАВИТУ", " 4"));
  EXPECT_EQ(TestUi().Texts("message").front(), "Ошибка в числовом параметре\r\n4");
  EXPECT_FALSE(RunListScriptCommand(state, "НАЧАТЬ", ""));
}

}  // namespace
