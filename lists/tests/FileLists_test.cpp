/*
 * Exercises the two side-by-side file lists, which share one grid: row 0 holds the headers, items
 * start at row 1 and one empty row follows the longer list. The tests fill the lists, then load,
 * save, duplicate, clear, delete or edit, and compare the grid with the state kept beside it: the
 * row counters, the headers, the status text and the SideLists view. Side 0 is the left list and
 * side 1 the right one. The lists, the counters and the script flags are globals, so loops over
 * cases drop the lists before they fill them again.
 */
#include <gtest/gtest.h>

#include "context/LineRanges.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "ListTestSupport.h"
#include "lists/ListEditing.h"

namespace {

using FileListStorage = ListTest;

std::string Fixture(const std::string& name) { return std::string(KORVIX_TEST_DATA) + "/" + name; }

TEST_F(FileListStorage, NewListsAreEmptyWithPlainHeadersAndCountersTwo) {
  EXPECT_TRUE(IsFileListEmpty(0));  // no lists at all
  TFileListModel& m = EnsureFileLists();
  EXPECT_EQ(m.Cell(0, 0), "NN");
  EXPECT_EQ(m.Cell(0, ListColLeftMark), "<>");
  EXPECT_EQ(m.Cell(0, ListColLeftItem), "ЛЕВЫЙ СПИСОК");
  EXPECT_EQ(m.Cell(0, ListColRightItem), "ПРАВЫЙ СПИСОК");
  EXPECT_EQ(m.Cell(0, ListColRightMark), "<>");
  // The only row below the header is the empty trailing one. A counter is the number of items plus
  // 2, for the header and that row, so an empty list counts 2.
  EXPECT_EQ(Dump(), Lines{"||||"});
  EXPECT_EQ(LeftListRowCount, 2);
  EXPECT_EQ(RightListRowCount, 2);
  EXPECT_TRUE(IsFileListEmpty(0));
  EXPECT_TRUE(IsFileListEmpty(1));
}

// Loading: each case starts from the lists `before` (left) and `right`, loads bytes into the
// left list and checks the left items, the row of the first loaded item and the header's end.
TEST_F(FileListStorage, LoadReplacesOrAppends) {
  struct Case {
    const char* what;
    Lines before;
    Lines right;
    std::string bytes;
    bool append;
    Lines items;
    int firstRow;
  };
  // firstRow is where the loaded items begin: 1 after a replacement, the row after the side's own
  // last item when appending. With x1, x2 beside four right items it is 3, though the grid reaches
  // further down. An empty file appended to x1 still puts the cursor on row 2.
  const Case cases[] = {
      {"CR LF lines, an empty item inside", {}, {}, "a\r\n\r\nb\r\n", false, {"a", "", "b"}, 1},
      {"a Linux text file", {}, {}, "a\nb\n", false, {"a", "b"}, 1},
      {"last line without its end", {}, {}, "a\r\nb", false, {"a", "b"}, 1},
      {"a lone CR stays inside the item", {}, {}, "a\rb\r\nc\r\n", false, {"a\rb", "c"}, 1},
      {"a shorter file replaces the whole list", {"x1", "x2", "x3", "x4"}, {}, "a\r\n", false, {"a"}, 1},
      {"appending follows the last item, not the grid's end", {"x1", "x2"}, {"r1", "r2", "r3", "r4"}, "a\r\nb\r\n",
       true, {"x1", "x2", "a", "b"}, 3},
      {"appending to an empty list starts at row 1", {}, {"r1"}, "a\r\n", true, {"a"}, 1},
      {"an empty file leaves an empty list", {"x1"}, {}, "", false, {}, 1},
      {"an empty file appended changes nothing", {"x1"}, {}, "", true, {"x1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header check needs new lists: an appending load extends the header it finds, so a file
    // name left by the case before would show up in front of " + ...".
    FileLists.reset();
    // Every old left item is marked, so that the check after a replacing load can tell whether the
    // marks went with the items.
    Fill(c.before, c.right, Lines(c.before.size(), "*"));
    const std::string file = WriteFile("list.txt", c.bytes);
    ASSERT_TRUE(LoadFileList(file, 0, c.append));
    EXPECT_EQ(Items(0), c.items);
    EXPECT_EQ(Items(1), c.right);
    EXPECT_EQ(LeftListRowCount, static_cast<int>(c.items.size()) + 2);
    EXPECT_EQ(RightListRowCount, static_cast<int>(c.right.size()) + 2);
    EXPECT_EQ(FileLists->Grid.Row, c.firstRow);
    // A load names the file in the header; an appending load adds " + ..." to the header it finds.
    const std::string header = FileLists->Cell(0, ListColLeftItem);
    EXPECT_EQ(header, c.append ? "ЛЕВЫЙ СПИСОК + ..." : "ЛЕВЫЙ ФАЙЛ: " + ShortenPath(file, 15));
    // The grid ends with exactly one empty row after the longer list.
    const size_t longer = std::max(c.items.size(), c.right.size());
    EXPECT_EQ(FileLists->RowCount(), static_cast<int>(longer) + 2);
    EXPECT_EQ(FileLists->Cell(FileLists->LastRow(), 0), "");
    if (!c.append) {
      for (int r = 1; r < FileLists->RowCount(); ++r) EXPECT_EQ(FileLists->Cell(r, ListColLeftMark), "") << r;
    }
  }
}

TEST_F(FileListStorage, ACyrillicListFileLoadsIntoTheRightList) {
  const std::string file = Fixture("list10_win.txt");
  ASSERT_TRUE(LoadFileList(file, 1, false));
  const Lines items = Items(1);
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], "/home/user/Документы/отчёт 1.txt");
  EXPECT_EQ(items[2], "src/модуль_3.cpp");
  EXPECT_EQ(items[4], "");
  // Ten items plus 2. The empty fifth item counts because items follow it.
  EXPECT_EQ(RightListRowCount, 12);
  EXPECT_EQ(LeftListRowCount, 2);
  EXPECT_EQ(FileLists->RightListFileName, file);
  // 252 / 8 is 31, less 13 leaves 18 characters for the path. 13 is the length of the prefix
  // "ПРАВЫЙ ФАЙЛ: "; the left prefix is one character shorter, hence the 12 in the left header's
  // sums.
  EXPECT_EQ(FileLists->Cell(0, ListColRightItem), "ПРАВЫЙ ФАЙЛ: " + ShortenPath(file, 252 / 8 - 13));
  EXPECT_EQ(FileLists->Cell(3, 0), "3");
  EXPECT_EQ(FileLists->StatusText, "Файл " + ShortenPath(file, 50) + " загружен");
  // The context language sees the same lists.
  std::string value;
  // The number in the reference is the grid row, counted from 1, so row 3 is items[2].
  EXPECT_TRUE(GetSideListRef("rightlist:3", value));
  EXPECT_EQ(value, "src/модуль_3.cpp");
}

TEST_F(FileListStorage, AMissingFileIsReportedAndChangesNothing) {
  Fill({"a", "b"});
  const Lines before = Dump();
  EXPECT_FALSE(LoadFileList("/no/such/Dir/File.TXT", 0, false));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Файл не существует\r\n/no/such/Dir/File.TXT"});
  // Kind 2 marks an error. Saving without any list gives kind 1, a warning.
  EXPECT_EQ(TestUi().records.back().kind, 2);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(FileLists->Cell(0, ListColLeftItem), "ЛЕВЫЙ СПИСОК");
}

TEST_F(FileListStorage, HeadersFollowTheColumnWidth) {
  const std::string file = WriteFile("a_rather_long_list_name.txt", "a\r\n");
  ASSERT_TRUE(LoadFileList(file, 0, false));
  // 219 / 8 is 27 in whole numbers, less 12 leaves 15, the length used for the left header in the
  // loading cases.
  EXPECT_EQ(FileLists->Cell(0, ListColLeftItem), "ЛЕВЫЙ ФАЙЛ: " + ShortenPath(file, 219 / 8 - 12));
  ASSERT_TRUE(LoadFileList(file, 0, true));
  ASSERT_TRUE(LoadFileList(file, 0, true));
  EXPECT_EQ(FileLists->Cell(0, ListColLeftItem), "ЛЕВЫЙ ФАЙЛ: " + ShortenPath(file, 15) + " + ... + ...");
  // A rebuild for a wider column names the file again, without the appended marks.
  FileLists->ColWidths[ListColLeftItem] = 500;
  // The new width alone does not change the header text here; the rebuild works the length out
  // again, 500 / 8 - 12 = 50, from the stored file name.
  FileLists->RebuildHeaders();
  EXPECT_EQ(FileLists->Cell(0, ListColLeftItem), "ЛЕВЫЙ ФАЙЛ: " + ShortenPath(file, 500 / 8 - 12));
  EXPECT_EQ(FileLists->Cell(0, ListColRightItem), "ПРАВЫЙ СПИСОК");  // a plain header stays
}

// Writing: the left list a, "", b, c with marks *, -, -, * and the right list r1 (marked).
TEST_F(FileListStorage, SaveWritesTheChosenRows) {
  struct Case {
    const char* what;
    int side;
    int kind;
    bool append;
    std::string existing;  // the file before ("-" none)
    std::string result;
  };
  const Case cases[] = {
      {"all rows, empty items kept", 0, ListRowsAll, false, "-", "a\r\n\r\nb\r\nc\r\n"},
      {"marked rows", 0, ListRowsMarked, false, "-", "a\r\nc\r\n"},
      {"unmarked rows, empty item included", 0, ListRowsUnmarked, false, "-", "\r\nb\r\n"},
      {"the right list: trailing rows are never written", 1, ListRowsAll, false, "-", "r1\r\n"},
      {"the right list unmarked", 1, ListRowsUnmarked, false, "-", ""},
      {"a new file replaces an old one", 0, ListRowsMarked, false, "old\r\n", "a\r\nc\r\n"},
      {"appending after the existing lines", 0, ListRowsMarked, true, "old\r\n", "old\r\na\r\nc\r\n"},
      {"appending to a missing file creates it", 1, ListRowsAll, true, "-", "r1\r\n"},
      {"appended lines never join an unfinished last line", 0, ListRowsMarked, true, "old", "old\r\na\r\nc\r\n"},
      {"appending to a Linux text file keeps LF", 0, ListRowsAll, true, "x\n", "x\na\n\nb\nc\n"},
  };
  Fill({"a", "", "b", "c"}, {"r1"}, {"*", "", "", "*"}, {"*"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Dir() + "out.txt";
    // All cases write to the same out.txt, so the result of the one before must go first.
    // Otherwise the cases for a missing file would find one.
    std::filesystem::remove(ToFsPath(file));
    if (c.existing != "-") WriteFile("out.txt", c.existing);
    ASSERT_TRUE(SaveFileList(file, c.append, c.side, c.kind));
    EXPECT_EQ(ReadFile(file), c.result);
    EXPECT_EQ(FileLists->StatusText, (c.side ? "Правый список " : "Левый список ") + std::string("записан в файл ") +
                                         ShortenPath(file, 50));
  }
}

TEST_F(FileListStorage, SavingAnEmptyListWritesOneEmptyLineOrNothing) {
  EnsureFileLists();
  const std::string all = Dir() + "all.txt";
  const std::string marked = Dir() + "marked.txt";
  ASSERT_TRUE(SaveFileList(all, false, 0, ListRowsAll));
  ASSERT_TRUE(SaveFileList(marked, false, 0, ListRowsMarked));
  // An empty list still yields one line end when all rows are asked for, while a choice by marks
  // finds no row and writes nothing.
  EXPECT_EQ(ReadFile(all), "\r\n");
  EXPECT_EQ(ReadFile(marked), "");
}

TEST_F(FileListStorage, SaveFailures) {
  // Without lists: a warning and no file.
  const std::string file = Dir() + "never.txt";
  // Nothing has created the lists yet at this point, which differs from lists that exist but are
  // empty: those are saved without a warning.
  EXPECT_FALSE(SaveFileList(file, false, 0, ListRowsAll));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Не задан какой-либо список"});
  EXPECT_EQ(TestUi().records.back().kind, 1);
  EXPECT_FALSE(FileExists(file));
  // A file that cannot be written is reported as an error, with the reason.
  TestUi().Clear();
  Fill({"a"});
  EXPECT_FALSE(SaveFileList("/no-such-folder/out.txt", false, 0, ListRowsAll));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Файл /no-such-folder/out.txt\r\nПапка не найдена"});
  EXPECT_EQ(TestUi().records.back().kind, 2);
}

TEST_F(FileListStorage, TheClipboardGoesThroughTheWorkFile) {
  // The line ends are mixed and the last line has none. The work file gets CR LF after each line,
  // and the list is the same as from a text file.
  TestUi().clipboard = "one\ntwo\r\nthree";
  // The word CLIPBOARD in place of a path selects the clipboard, in any of the three spellings
  // used in this test.
  ASSERT_TRUE(LoadFileList("CLIPBOARD", 0, false));
  EXPECT_EQ(Items(0), (Lines{"one", "two", "three"}));
  EXPECT_EQ(ReadFile(ProgramFile("_tmpf.txt")), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(FileLists->Cell(0, ListColLeftItem), "ЛЕВЫЙ ФАЙЛ: ");
  EXPECT_EQ(FileLists->LeftListFileName, "");

  // Marks row 2, "two", the one row that ListRowsMarked then has to write.
  ToggleListMark(2, ListColLeftMark);
  // This text would stand before "two" if the append flag were obeyed for the clipboard.
  TestUi().clipboard = "untouched";
  // The clipboard is always written anew, whatever the append flag says.
  ASSERT_TRUE(SaveFileList("ClipBoard", true, 0, ListRowsMarked));
  EXPECT_EQ(TestUi().clipboard, "two\r\n");
  EXPECT_EQ(ReadFile(ProgramFile("_tmpf.txt")), "two\r\n");
  EXPECT_EQ(FileLists->StatusText, "Левый список записан в буфер обмена");

  // An empty clipboard gives an empty list whose header names no file.
  TestUi().clipboard.clear();
  ASSERT_TRUE(LoadFileList("clipboard", 1, false));
  EXPECT_TRUE(IsFileListEmpty(1));
  EXPECT_EQ(FileLists->Cell(0, ListColRightItem), "ПРАВЫЙ ФАЙЛ: ");
}

TEST_F(FileListStorage, DuplicateAppendsAfterTheOtherListsLastItem) {
  Fill({"a", "", "b"}, {"r1"}, {"*", "*", "*"});
  DuplicateFileList(0);
  // The copies start in row 2, right after r1, and keep the empty item between a and b. The left
  // marks stay where they are and are not copied to the right side.
  EXPECT_EQ(Dump(), (Lines{"1|*|a|r1|", "2|*||a|", "3|*|b||", "4|||b|", "||||"}));
  EXPECT_EQ(LeftListRowCount, 5);
  EXPECT_EQ(RightListRowCount, 6);
  // The right list back onto the left: never clears the target.
  DuplicateFileList(1);
  // The three left items stay, and the right list's r1, a, "", b follow them, which makes seven.
  EXPECT_EQ(Items(0), (Lines{"a", "", "b", "r1", "a", "", "b"}));
  // An empty source adds nothing.
  ClearFileList(1);
  DuplicateFileList(1);
  EXPECT_EQ(Items(0).size(), 7u);
}

TEST_F(FileListStorage, ClearEmptiesOneListWithItsMarks) {
  const std::string file = WriteFile("l.txt", "x\r\n");
  ASSERT_TRUE(LoadFileList(file, 0, false));
  Fill({"a", "b", "c"}, {"r"}, {"*", "*", "*"}, {"*"});
  FileLists->Grid.Row = 3;
  ClearFileList(0);
  // Rows 2 and 3 held left items only and disappear; row 1 stays for r and its mark. The cursor
  // stood on row 3, which no longer exists, so it has to move.
  EXPECT_EQ(Dump(), (Lines{"1|||r|*", "||||"}));
  EXPECT_EQ(FileLists->Cell(0, ListColLeftItem), "ЛЕВЫЙ СПИСОК");
  EXPECT_EQ(FileLists->Grid.Row, 1);
  EXPECT_EQ(LeftListRowCount, 2);
  EXPECT_EQ(RightListRowCount, 3);
}

// Deleting rows from the left list of ten items (marks on the even rows) beside a right list of
// four; marks and the right list never move.
TEST_F(FileListStorage, DeleteListRowsTakesOutARange) {
  struct Case {
    const char* text;
    Lines left;
  };
  // Spaces around the numbers are allowed and a range is cut to the rows that exist: 0..2 removes
  // rows 1 and 2, 9..99 removes 9 and 10. A reversed range or a row past the end removes nothing
  // and still succeeds. 99999999999 does not fit in 32 bits; it must act as a row far beyond the
  // end and not wrap to a real one.
  const Case cases[] = {
      {"3..5", {"1", "2", "6", "7", "8", "9", "10"}},
      {"4", {"1", "2", "3", "5", "6", "7", "8", "9", "10"}},
      {" 2 .. 3 ", {"1", "4", "5", "6", "7", "8", "9", "10"}},
      {"0..2", {"3", "4", "5", "6", "7", "8", "9", "10"}},
      {"9..99", {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"5..3", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"20..30", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"99999999999", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"1..99999999999", {}},
  };
  const Lines ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  // Marks belong to rows and not to items. After 3..5 is deleted, item 6 moves from marked row 6
  // to unmarked row 3, and item 7 from unmarked row 7 to marked row 4.
  const Lines marks = {"", "*", "", "*", "", "*", "", "*", "", "*"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FileLists.reset();
    Fill(ten, {"r1", "r2", "r3", "r4"}, marks);
    ASSERT_TRUE(DeleteListRows(0, c.text));
    EXPECT_EQ(Items(0), c.left);
    EXPECT_EQ(Items(1), (Lines{"r1", "r2", "r3", "r4"}));
    // Marks stay on their rows; rows left empty in both lists at the end are removed with theirs.
    for (int r = 1; r < std::min(FileLists->RowCount(), 11); ++r)
      EXPECT_EQ(FileLists->Cell(r, ListColLeftMark), marks[static_cast<size_t>(r - 1)]) << r;
    EXPECT_EQ(LeftListRowCount, static_cast<int>(c.left.size()) + 2);
    // Surplus empty rows at the end are gone: one empty row follows the longer list.
    EXPECT_EQ(FileLists->RowCount(), static_cast<int>(std::max<size_t>(c.left.size(), 4)) + 2);
    EXPECT_EQ(FileLists->StatusText, "Левый список - строки удалены");
  }
}

TEST_F(FileListStorage, ABadRowTextIsAnErrorThatStopsAScript) {
  WriteScriptProtocol("script.scr", true);
  // Only a number or two numbers joined by exactly two dots are accepted. A minus sign is an error
  // both as a sign and as a separator, whereas row 0 is merely out of range.
  for (const char* text : {"", "x", "3..", "..3", "-1", "3-5", "3..5x", "3...5"}) {
    SCOPED_TRACE(text);
    TestUi().Clear();
    FileLists.reset();
    Fill({"a", "b", "c"});
    ScriptProtocolOn = true;
    // Cleared in each round, so that the stop seen at the end comes from this text and not from
    // the one before.
    ScriptStopRequest = false;
    EXPECT_FALSE(DeleteListRows(1, text));
    EXPECT_EQ(Items(0), (Lines{"a", "b", "c"}));
    ASSERT_EQ(TestUi().Texts("message").size(), 1u);
    EXPECT_EQ(TestUi().Texts("message")[0], "Ошибка в задании строкового номера или диапазона\r\n" + std::string(text));
    EXPECT_EQ(TestUi().records.back().kind, 2);
    EXPECT_TRUE(ScriptStopRequest);
  }
}

TEST_F(FileListStorage, AListOfEmptyItemsIsEmpty) {
  const std::string file = WriteFile("blank.txt", "\r\n\r\n");
  ASSERT_TRUE(LoadFileList(file, 0, false));
  EXPECT_TRUE(IsFileListEmpty(0));
  // The two loaded empty items do not count, since a list ends at its last item that is not empty.
  // The counter therefore stays at 2 instead of 4.
  EXPECT_EQ(LeftListRowCount, 2);
  Fill({}, {"r"});
  EXPECT_TRUE(IsFileListEmpty(0));
  EXPECT_FALSE(IsFileListEmpty(1));
}

TEST_F(FileListStorage, ModesComeFromTheSettingsAndGoBackWhenTheListsAreFreed) {
  // The settings must be in place before the lists are made, because the modes are read at that
  // moment. LRead sets AppendLoad[0] and RWrite sets AppendWrite[1]; the two absent keys give
  // false.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[UpdateFile]\r\nLRead=1\r\nRWrite=1\r\n"));
  TFileListModel& m = EnsureFileLists();
  EXPECT_TRUE(m.AppendLoad[0]);
  EXPECT_FALSE(m.AppendWrite[0]);
  EXPECT_FALSE(m.AppendLoad[1]);
  EXPECT_TRUE(m.AppendWrite[1]);
  m.AppendWrite[0] = true;
  m.AppendLoad[0] = false;
  Fill({"a"});
  FreeFileLists();
  EXPECT_EQ(FileLists, nullptr);
  EXPECT_FALSE(SideLists.Exists);
  EXPECT_EQ(LeftListRowCount, 2);
  TIniFile ini(ProgramFile("Korvix.ini"));
  // "?" would come back for a key that is not in the file. LWrite and RRead were absent at the
  // start, so their values show that freeing the lists writes all four modes, changed or not.
  EXPECT_EQ(ini.ReadString("UpdateFile", "LRead", "?"), "0");
  EXPECT_EQ(ini.ReadString("UpdateFile", "LWrite", "?"), "1");
  EXPECT_EQ(ini.ReadString("UpdateFile", "RRead", "?"), "0");
  EXPECT_EQ(ini.ReadString("UpdateFile", "RWrite", "?"), "1");
  // New lists start empty.
  EXPECT_TRUE(IsFileListEmpty(0));
}

TEST_F(FileListStorage, EditingACellKeepsCountersAndTheContextViewCurrent) {
  Fill({"a", "b"}, {"r1"});
  FileLists->SetCell(2, ListColLeftItem, "B");
  // SetCell refreshes the view by itself; no load or other list operation runs in between.
  EXPECT_EQ(SideLists.Left, (Lines{"a", "B"}));
  // An item typed into the trailing row makes a new trailing row.
  FileLists->SetCell(3, ListColLeftItem, "c");
  EXPECT_EQ(Dump(), (Lines{"1||a|r1|", "2||B||", "3||c||", "||||"}));
  EXPECT_EQ(LeftListRowCount, 5);
  EXPECT_EQ(SideLists.Left, (Lines{"a", "B", "c"}));
  // Emptying the last item shortens the list again: the counter drops from 5 to 4 and the view
  // loses the item.
  FileLists->SetCell(3, ListColLeftItem, "");
  EXPECT_EQ(LeftListRowCount, 4);
  EXPECT_EQ(SideLists.Left, (Lines{"a", "B"}));
}

}  // namespace
