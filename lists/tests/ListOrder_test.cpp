/*
 * Runs the sort, compare, exchange, filter and report operations on a pair of file lists held side
 * by side in the shared FileLists table, where row 0 is the header and items start at row 1. A
 * test fills the lists, runs an operation, then reads the result back from the table's cells, its
 * status text and the row counters. Questions and refusals go through the test UI, so answers have
 * to be queued before the call that asks. Sorts and filters that need sizes or dates work on real
 * files, which the tests create with chosen values.
 */
#include <gtest/gtest.h>

#include "foundation/FileUtils.h"
#include "ListTestSupport.h"
#include "lists/ListEditing.h"
#include "lists/ListOrder.h"

namespace {

// The 64-bit type carries over into products such as 6 * kGiB; in a 32-bit int even 2 * kGiB would
// overflow.
constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

// Gives local time, as QDateTime does when no time zone is passed.
QDateTime At(int y, int m, int d, int h = 12, int min = 0, int s = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class ListOrder : public ListTest {
 protected:
  // Undoes every step; the number of steps undone.
  static int UndoAll() {
    // The loop ends when UndoListEdit finds nothing more to undo, so the count shows how many
    // separate steps an operation recorded.
    int steps = 0;
    while (UndoListEdit()) ++steps;
    return steps;
  }
};

TEST_F(ListOrder, SortByNameKeepsEveryItemInTheListOrder) {
  struct Case {
    const char* what;
    Lines items;
    Lines sorted;
  };
  // Ties keep their input order, as with ё.txt before Ё.txt. Е1.txt sorts ahead of ё.txt, which
  // shows that ё is a letter of its own and not a variant of е: otherwise the dot, which comes
  // before 1, would put ё.txt first.
  const Case cases[] = {
      // Items equal but for the letter case are different files here: both stay, in their order.
      {"letter case", {"b.txt", "A.txt", "a.txt"}, {"A.txt", "a.txt", "b.txt"}},
      {"Latin before Cyrillic, ё between е and ж, case ignored",
       {"ж.txt", "ё.txt", "Я.txt", "е.txt", "z.txt", "Ё.txt", "Е1.txt"},
       {"z.txt", "е.txt", "Е1.txt", "ё.txt", "Ё.txt", "ж.txt", "Я.txt"}},
      {"paths", {"/b/a.txt", "/a/b.txt", "/a/a.txt"}, {"/a/a.txt", "/a/b.txt", "/b/a.txt"}},
      {"empty items are part of the list", {"b", "", "a"}, {"", "a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.items, {"R1", "R2"}, {"*", "", "*"});
    ASSERT_TRUE(SortFileList(0, TListSortKey::Name));
    EXPECT_EQ(Items(0), c.sorted);
    // Marks, the other list and the counters stay with their rows.
    EXPECT_EQ(FileLists->Cell(1, ListColLeftMark), "*");
    EXPECT_EQ(FileLists->Cell(3, ListColLeftMark), "*");
    EXPECT_EQ(Items(1), (Lines{"R1", "R2"}));
    // The counter takes in the header row and one row past the last item: three items end at row 3
    // and give 5.
    EXPECT_EQ(LeftListRowCount, FileLists->LastItemRow(0) + 2);
    EXPECT_EQ(FileLists->StatusText, "Левый список отсортирован по алфавиту");
  }
}

TEST_F(ListOrder, SortBySizeAndDateWith64BitSizes) {
  const std::string nine = MakeFile("nine.txt", 9, At(2024, 5, 1, 10, 30, 5));
  const std::string ten = MakeFile("ten.txt", 10, At(2024, 5, 1, 10, 30, 50));
  // These two sizes expose a 32-bit cut: 4 GiB would become 0 and sort before nine.txt, and 5 GiB
  // + 1 would become 1 GiB + 1.
  const std::string big = MakeFile("big.bin", 5 * kGiB + 1, At(2023, 1, 1));
  const std::string over32 = MakeFile("over32.bin", 4 * kGiB, At(2025, 1, 1));
  Fill({}, {big, ten, over32, nine});
  ASSERT_TRUE(SortFileList(1, TListSortKey::Size));
  EXPECT_EQ(Items(1), (Lines{nine, ten, over32, big}));
  EXPECT_EQ(FileLists->StatusText, "Правый список отсортирован по размеру файлов");
  // Seconds are no part of the date key: nine and ten share their minute and go by name.
  ASSERT_TRUE(SortFileList(1, TListSortKey::Date));
  EXPECT_EQ(Items(1), (Lines{big, nine, ten, over32}));
  EXPECT_EQ(FileLists->StatusText, "Правый список отсортирован по дате создания файлов");
}

// A refused sort must leave the list exactly as it was, so each refusal is followed by a check of
// the item order.
TEST_F(ListOrder, SizeAndDateSortsRefuseWithoutBaseOrWithAMissingFile) {
  MakeFile("sub/a.txt", 3, At(2024, 1, 1));
  MakeFile("sub/b.txt", 1, At(2024, 1, 2));
  const Lines relative = {"sub/a.txt", "sub/b.txt"};

  Fill(relative);
  EXPECT_FALSE(SortFileList(0, TListSortKey::Size));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Левый список нуждается в базировании"});
  EXPECT_EQ(Items(0), relative);

  // With the base directory of the page block's tab the relative items are found.
  const std::string base = Dir();
  // The lambda holds its own copy of the path, so the hook does not depend on the local variable
  // staying alive.
  ListItemsBaseDir = [base] { return base; };
  ASSERT_TRUE(SortFileList(0, TListSortKey::Size));
  EXPECT_EQ(Items(0), (Lines{"sub/b.txt", "sub/a.txt"}));

  struct Case {
    const char* what;
    Lines items;
    std::string missing;
  };
  // An empty item, which the name sort accepts, stops a sort that needs file data. It is reported
  // as an empty path, without the base directory in front.
  const Case cases[] = {
      {"a missing file", {"sub/a.txt", "sub/none.txt"}, base + "sub/none.txt"},
      {"an empty item in the middle", {"sub/b.txt", "", "sub/a.txt"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestUi().Clear();
    Fill(c.items);
    EXPECT_FALSE(SortFileList(0, TListSortKey::Date));
    EXPECT_EQ(TestUi().Texts("message"),
              Lines{"Левый список содержит несуществующий файл:\r\n" + ShortenPath(c.missing, 45)});
    EXPECT_EQ(Items(0), c.items);
  }
}

TEST_F(ListOrder, ComparisonsMarkMatchingRows) {
  struct Case {
    const char* what;
    bool byNames;
    Lines left, right;
    Lines leftMarks, rightMarks;
  };
  // Letter case counts in both comparisons: Z.txt does not match z.txt, nor x.txt X.TXT. The item
  // /c/ stands on both sides yet stays unmarked by names, since nothing follows its last slash.
  const Case cases[] = {
      {"the same item in other rows marks nothing line by line", false,
       {"/a/x.txt", "/a/y.txt"}, {"/a/y.txt", "/a/x.txt"}, {"", ""}, {"", ""}},
      {"equal rows, empty rows never", false,
       {"/a/x.txt", "", "/a/Z.txt"}, {"/a/x.txt", "", "/a/z.txt"}, {"*", "", ""}, {"*", "", ""}},
      {"by names: any rows, a name twice on the right marks both", true,
       {"/a/x.txt", "/a/y.txt", "/c/"}, {"/b/y.txt", "/c/", "/d/y.txt", "X.TXT"}, {"", "*", ""},
       {"*", "", "*", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts out marked, so an expected empty mark proves that the comparison clears old
    // marks as well as setting new ones.
    Fill(c.left, c.right, {"*", "*", "*"}, {"*", "*", "*", "*"});
    if (c.byNames)
      CompareListsByNames();
    else
      CompareListsByLines();
    for (size_t i = 0; i < c.leftMarks.size(); ++i)
      EXPECT_EQ(FileLists->Cell(static_cast<int>(i) + 1, ListColLeftMark), c.leftMarks[i]) << "left row " << i + 1;
    for (size_t i = 0; i < c.rightMarks.size(); ++i)
      EXPECT_EQ(FileLists->Cell(static_cast<int>(i) + 1, ListColRightMark), c.rightMarks[i]) << "right row " << i + 1;
  }
  // Checked after the loop, so this is the text left by the last case, the comparison by names.
  EXPECT_EQ(FileLists->StatusText, "Списки сравнены по коротким файловым именам: * - совпадающие имена");
}

TEST_F(ListOrder, ExchangeTwiceRestoresListsAndMarks) {
  const std::string file = WriteFile("left.txt", "L1\r\nL2\r\nL3\r\n");
  ASSERT_TRUE(LoadFileList(file, 0, false));
  FileLists->SetCell(2, ListColLeftMark, "*");
  FileLists->SetCell(1, ListColRightItem, "R1");
  FileLists->SetCell(1, ListColRightMark, "*");
  // Taken after the marks and R1 are set, so the second exchange has to bring these back too.
  const Lines before = Dump();
  const std::string leftHeader = FileLists->Cell(0, ListColLeftItem);
  ExchangeFileLists();
  EXPECT_EQ(Items(0), Lines{"R1"});
  EXPECT_EQ(Items(1), (Lines{"L1", "L2", "L3"}));
  EXPECT_EQ(FileLists->Cell(2, ListColRightMark), "*");
  EXPECT_EQ(FileLists->Cell(1, ListColLeftMark), "*");
  // The counters follow the items: one item now on the left gives 1 + 2, three on the right give 3
  // + 2.
  EXPECT_EQ(LeftListRowCount, 3);
  EXPECT_EQ(RightListRowCount, 5);
  // Headers and source names stay with their columns.
  EXPECT_EQ(FileLists->Cell(0, ListColLeftItem), leftHeader);
  EXPECT_EQ(FileLists->LeftListFileName, file);
  EXPECT_EQ(FileLists->StatusText, "Списки конвертированы");
  ExchangeFileLists();
  EXPECT_EQ(Dump(), before);
}

TEST_F(ListOrder, FilterBySizeRemovesEachFileAsOneUndoStep) {
  // 1023 and 1024 bytes sit on either side of the 1 KB limit, and the limit itself passes.
  const std::string small = MakeFile("small.txt", 1023, At(2024, 1, 1));
  const std::string kilo = MakeFile("kilo.txt", 1024, At(2024, 1, 1));
  const std::string tiny = MakeFile("tiny.txt", 5, At(2024, 1, 1));
  const std::string huge = MakeFile("huge.bin", 6 * kGiB, At(2024, 1, 1));
  const Lines items = {small, kilo, "", tiny, huge};
  Fill({"L1"}, items, {"*"}, {"", "*"});
  ASSERT_TRUE(FilterListBySize(1, {0, 1, true}));  // "не менее" 1 КБ
  EXPECT_EQ(Items(1), (Lines{kilo, "", huge}));
  EXPECT_EQ(Items(0), Lines{"L1"});
  EXPECT_EQ(FileLists->Cell(1, ListColLeftMark), "");  // removals clear every mark
  EXPECT_EQ(FileLists->SelectRightList, 1);
  EXPECT_EQ(FileLists->StatusText, "Выборка файлов из правого списка закончена");
  // Two files were removed, small and tiny, hence two steps; the empty row has no file to measure
  // and is kept.
  EXPECT_EQ(UndoAll(), 2);
  EXPECT_EQ(Items(1), items);

  // "равен" beyond 32 bits, in bytes.
  Fill(items);
  // With the last field false the limit is in bytes, not KB.
  ASSERT_TRUE(FilterListBySize(0, {2, 6 * kGiB, false}));
  EXPECT_EQ(Items(0), (Lines{"", huge}));
}

TEST_F(ListOrder, FilterByDateAsksAboutMissingFiles) {
  // Read once and handed to the filter, so file dates and filter agree even if midnight passes
  // during the test.
  const QDate today = QDate::currentDate();
  const std::string fresh = MakeFile("fresh.txt", 1, QDateTime(today, QTime(8, 0)));
  const std::string old = MakeFile("old.txt", 1, QDateTime(today.addDays(-40), QTime(8, 0)));
  const std::string gone = Dir() + "gone.txt";
  // The old file stands at both ends: the first copy is removed before the question about
  // gone.txt, and the second shows whether the filter went on after it.
  const Lines items = {old, gone, fresh, old};

  // Yes: the filter goes on past the missing file.
  Fill(items);
  TestUi().answers.push_back(UiAnswer::Yes);
  EXPECT_TRUE(FilterListByDate(0, {0, {}, {}}, today));  // the last week
  EXPECT_EQ(Items(0), (Lines{gone, fresh}));
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Файл " + gone + " отсутствует.\r\nПродолжить выборку файлов по списку?"});

  // No: it ends there; what was removed before stays removed.
  Fill(items);
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::No);
  EXPECT_FALSE(FilterListByDate(0, {0, {}, {}}, today));
  EXPECT_EQ(Items(0), (Lines{gone, fresh, old}));
}

TEST_F(ListOrder, ExtendedReportLines) {
  const std::string text = MakeFile("Report/Notes.txt", 0, At(2024, 3, 5, 14, 7));
  ASSERT_TRUE(WriteFileAtomic(text, "one\r\ntwo\r\nthree\r\n"));
  // Writing the content changes the modification time, so the date is set again afterwards.
  SetModified(text, At(2024, 3, 5, 14, 7));
  const std::string binary = Dir() + "data.bin";
  ASSERT_TRUE(WriteFileAtomic(binary, std::string("\x01\x02\x03", 3)));
  SetModified(binary, At(2023, 12, 31, 23, 59));
  const std::string missing = Dir() + "none.txt";
  const std::string file = WriteFile("list.txt", text + "\r\n" + binary + "\r\n" + missing + "\r\n");
  ASSERT_TRUE(LoadFileList(file, 1, false));

  // Builds the path column as the report prints it: shortened to 20, then padded with spaces to
  // 23.
  auto name = [](const std::string& path) {
    std::string s = ShortenPath(path, 20);
    s.resize(23, ' ');
    return s;
  };
  const TListReport report = ExtendedListReport(1, false);
  EXPECT_EQ(report.Caption, "Расширенная информация по правому списку");
  // The text file holds 5 + 5 + 7 = 17 bytes in 3 lines, shown as 17/3. The binary file gets non
  // in place of a line count, and a missing file keeps its numbered row.
  const Lines expected = {
      "ИСТОЧНИК СПИСКА: " + file,
      "",
      "  NN   Путь доступа             Размер(бт/стр)    Дата      Время",
      std::string(69, '_'),
      "",
      "   1.  " + name(text) + "      17/3      05.03.2024   14:07",
      "   2.  " + name(binary) + "       3/non      31.12.2023   23:59",
      "   3.  " + name(missing) + "файл не существует",
  };
  EXPECT_EQ(report.Lines, expected);
  EXPECT_FALSE(report.Empty);

  // Test form: always the left list, no source line and no dates.
  ClearFileList(0);
  FileLists->SetCell(1, ListColLeftItem, text);
  KeepRussianTexts = true;
  const TListReport test = ExtendedListReport(1, true);
  EXPECT_EQ(test.Caption, "Расширенная информация по левому списку");
  // Three heading lines come before the item here, against five in the full report, so the item is
  // at index 3.
  ASSERT_EQ(test.Lines.size(), 4u);
  EXPECT_EQ(test.Lines[3], "   1.  " + name(text) + "      17/3  ");

  ClearFileList(0);
  const TListReport empty = ExtendedListReport(0, false);
  // An empty list is both flagged in the result and announced to the user.
  EXPECT_TRUE(empty.Empty);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Список пустой"});
}

}  // namespace
