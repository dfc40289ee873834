// The editor's record: its set-up from the settings, loading a file (and the messages of a
// load that cannot be made), saving it as held or recoded, through a temporary file that
// leaves the original whole when anything fails, and the line and position operations.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/StrucRec.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const char* name) { return std::string(KORVIX_TEST_DATA) + "/" + name; }

std::string Bytes(const std::string& path) {
  std::string b;
  ReadWholeFile(path, b);
  return b;
}

// The entries of a folder besides the ones named.
int OtherEntries(const std::string& folder, const std::vector<std::string>& known) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(folder))
    if (std::find(known.begin(), known.end(), e.path().filename().string()) == known.end()) ++n;
  return n;
}

class StrucRecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProgramDir() + "files/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    InitStrucRec(rec);
    ReadFileEditOptions(rec, 0);
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(WriteFileAtomic(dir + name, bytes));
    return dir + name;
  }
  // True when the file is loaded.
  [[nodiscard]] bool Load(const std::string& path) {
    TPos size = 0;
    return LoadFileIntoPieces(rec, path, size, false);
  }
  std::string dir;
  TStrucRec rec;
};

TEST_F(StrucRecTest, OptionsAndResets) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("FileEdit", "TabulList", "a  5 #13#10   #13#10x 7");
    ini.WriteString("FileEditOptions", "Max", "20");
    ini.WriteString("FileEditOptions", "ClrBgr", "$112233");
    ini.WriteBool("FileEditOptions", "RefPar", true);
  }
  ReadFileEditOptions(rec, 0);
  EXPECT_EQ(rec.MaxLineSizeOpt, 20);
  EXPECT_EQ(rec.ClrBgr, 0x112233);
  EXPECT_EQ(rec.ClrSmb, 0x17005C);
  ReadFileEditOptions(rec, 1);  // a comparison always works with the built-in sizes
  EXPECT_EQ(rec.MaxLineSizeOpt, 70);

  // A colour that is no number reads as 0, a missing one as its default (former fault: "zz" gave
  // the default too).
  struct ColourCase {
    const char* value;  // nullptr: the key is missing
    int colour;
  } colours[] = {{"zz", 0}, {"", 0}, {"$1G", 0}, {"$00FF00", 0x00FF00}, {"255", 255}, {nullptr, 0xC9E0D1}};
  for (const ColourCase& c : colours) {
    {
      TIniFile ini(ProgramFile("Korvix.ini"));
      if (c.value) ini.WriteString("FileEditOptions", "ClrBgr", c.value);
      else ini.DeleteKey("FileEditOptions", "ClrBgr");
    }
    ReadFileEditOptions(rec, 0);
    EXPECT_EQ(rec.ClrBgr, c.colour) << (c.value ? c.value : "(missing)");
  }

  std::vector<std::string> tabs;
  InitStrucRec(rec, &tabs);
  EXPECT_EQ(tabs, (std::vector<std::string>{"a  5 ", "x 7"}));
  EXPECT_EQ(rec.ViewShiftX, 1);
  EXPECT_EQ(rec.CodePage, "WIN");
  ReadFileEditOptions(rec, 0);  // the window's creation wrote RefPar false
  EXPECT_EQ(rec.MaxLineSizeOpt, 70);

  rec.SelKind = 2;
  rec.SelFirstLine = 3;
  ResetSelection(rec);
  EXPECT_EQ(rec.SelKind, 2);
  EXPECT_EQ(rec.SelFirstLine, 0);
  ResetEditState(rec);
  EXPECT_EQ(rec.SelKind, 0);
}

TEST_F(StrucRecTest, LoadFailuresLeaveTheFileShownAndSayWhy) {
  ASSERT_TRUE(Load(Put("shown.txt", "shown\r\n")));
  const std::string missing = dir + "missing.txt";
  ::mkfifo((dir + "fifo").c_str(), 0600);
  struct Case {
    std::string path;
    std::string message;  // the start of the one message, or empty for the status text
  } cases[] = {
      {missing, "Ошибка ввода/вывода N2 :"},
      {dir, "Ошибка ввода/вывода N"},
      {dir + "fifo", "Ошибка ввода/вывода N"},
      {"/dev/null", "Ошибка ввода/вывода N"},
  };
  for (const auto& c : cases) {
    TestUi().Clear();
    EXPECT_FALSE(Load(c.path)) << c.path;
    auto messages = TestUi().Texts("message");
    ASSERT_EQ(messages.size(), 1u) << c.path;
    EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
    EXPECT_EQ(rec.Pieces.Read(0, 100), "shown\r\n");
  }
  EXPECT_NE(TestUi().Texts("message").empty(), true);
  TestUi().Clear();
  EXPECT_FALSE(Load(missing));
  EXPECT_NE(TestUi().Texts("message")[0].find("(файл не найден)"), std::string::npos);

  // An unreadable file.
  std::string locked = Put("locked.txt", "secret");
  ::chmod(locked.c_str(), 0);
  if (::access(locked.c_str(), R_OK) != 0) {
    TestUi().Clear();
    EXPECT_FALSE(Load(locked));
    EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  }

  // Off beyond the size: the status text; equal to the size: one empty piece.
  std::string small = Put("small.txt", "12345");
  rec.StartOffsetOpt = 6;
  TestUi().Clear();
  EXPECT_FALSE(Load(small));
  EXPECT_EQ(TestUi().Texts("status"), std::vector<std::string>{"Начальное смещение превышает размер файла"});
  rec.StartOffsetOpt = 5;
  EXPECT_TRUE(Load(small));
  EXPECT_EQ(rec.Pieces.Size(), 0);
  EXPECT_EQ(rec.FirstPiece, rec.LastPiece);
}

// Blank lines left out while loading: the rest stays a stretch of the file (saved back without
// them), a long walk shows progress and stops on Esc with the file shown before kept.
TEST_F(StrucRecTest, LoadingWithoutBlankLines) {
  TPos size = 0;
  // A line longer than the pieces whose last piece is blanks keeps its line end.
  const std::string longLine = std::string(70, 'x') + "    \r\n";
  const std::string path = Put("blanks.txt", "one\r\n   \r\n\r\n" + longLine + "two\r\n  \nthree");
  ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, true));
  EXPECT_EQ(size, 25 + 76);
  EXPECT_EQ(rec.Pieces.Read(0, 200), "one\r\n" + longLine + "two\r\n  \nthree");
  EXPECT_FALSE(rec.Pieces.IsEdited(rec.Pieces.First()));
  AdvanceIndex(rec, 0);
  EXPECT_EQ(rec.LineCount, 5);
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(Bytes(path), "one\r\n" + longLine + "two\r\n  \nthree");

  std::string big;
  while (big.size() < (size_t(18) << 20)) big += "text\r\n \r\n";
  const std::string bigPath = Put("big.txt", big);
  TestUi().Clear();
  TestUi().escAfter = 1;
  EXPECT_FALSE(LoadFileIntoPieces(rec, bigPath, size, true));
  EXPECT_TRUE(rec.LoadAbort);
  EXPECT_EQ(rec.Pieces.Read(0, 200), "one\r\n" + longLine + "two\r\n  \nthree");
  EXPECT_GE(TestUi().Texts("progress").size(), 1u);
  TestUi().escAfter = -1;
  TestUi().ResetEsc();
  ASSERT_TRUE(LoadFileIntoPieces(rec, bigPath, size, true));
  EXPECT_EQ(rec.Pieces.Size(), static_cast<TPos>(big.size() / 9 * 6));
  fs::remove(bigPath);
}

TEST_F(StrucRecTest, CodePageFilesRoundTripByteForByte) {
  struct Case {
    const char* file;
    const char* codePage;
  } cases[] = {{"text-1251.txt", "WIN"}, {"text-koi8r.txt", "KOI"}, {"text-866.txt", "DOS"}, {"text-lf-mixed.txt", "WIN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string original = Bytes(Fixture(c.file));
    std::string path = Put(c.file, original);
    rec.CodePage = c.codePage;
    ASSERT_TRUE(Load(path));
    AdvanceIndex(rec, 0);
    ASSERT_TRUE(SaveEditorFile(rec, path, dir + "same.txt", -1));
    EXPECT_EQ(Bytes(dir + "same.txt"), original);
    // The shown text is Windows-1251 whatever the file's code page; recoded saves write its
    // characters in the target code page, a character the target lacks as "?" once the user
    // has been told (the Windows-1251 text's "№" has no place in KOI8-R).
    const std::string win = DecodeFromFileCodePage(rec, original);
    const CyrPage page = FilePage(rec);
    const struct {
      int code;
      CyrPage to;
      const char* name;
    } targets[] = {{0, CyrPage::Win, "win.txt"}, {1, CyrPage::Koi, "koi.txt"}, {2, CyrPage::Dos, "dos.txt"}};
    for (const auto& t : targets) {
      int lost = 0;
      const std::string converted = ConvertCyrText(original, page, t.to, &lost);
      TestUi().Clear();
      if (lost) TestUi().answers = {UiAnswer::Yes};
      ASSERT_TRUE(SaveEditorFile(rec, path, dir + t.name, t.code)) << t.name;
      EXPECT_EQ(Bytes(dir + t.name), converted) << t.name;
      EXPECT_EQ(TestUi().Texts("ask").size(), lost ? 1u : 0u) << t.name;
    }
    EXPECT_EQ(Bytes(dir + "win.txt"), win);
    EXPECT_EQ(EncodeToFileCodePage(rec, win), original);
  }
  // The Russian text of the three code pages is the same.
  rec.CodePage = "DOS";
  const std::string dosAsWin = DecodeFromFileCodePage(rec, Bytes(Fixture("text-866.txt")));
  EXPECT_EQ(dosAsWin, Bytes(Fixture("text-1251.txt")));
}

TEST_F(StrucRecTest, SavingInPlaceKeepsModeAndLinks) {
  std::string path = Put("keep.txt", "line one\r\nline two\r\n");
  ::chmod(path.c_str(), 0640);
  fs::create_symlink(path, dir + "link.txt");
  ASSERT_TRUE(Load(dir + "link.txt"));
  AdvanceIndex(rec, 0);
  rec.Pieces.Replace(0, 4, "LINE");
  ASSERT_TRUE(SaveEditorFile(rec, dir + "link.txt", dir + "link.txt", -1));
  EXPECT_TRUE(fs::is_symlink(dir + "link.txt"));
  EXPECT_EQ(Bytes(path), "LINE one\r\nline two\r\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(OtherEntries(dir, {"keep.txt", "link.txt"}), 0);
  // The text goes on after the save: a second edit and save, and no change is seen on disk.
  EXPECT_FALSE(rec.Pieces.FileChanged());
  rec.Pieces.Replace(rec.Pieces.Size(), 0, "three\r\n");
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(Bytes(path), "LINE one\r\nline two\r\nthree\r\n");
}

TEST_F(StrucRecTest, RefusedAndFailedSavesLeaveTheOriginal) {
  const std::string original = "original text\r\n";
  std::string path = Put("orig.txt", original);
  ASSERT_TRUE(Load(path));
  rec.Pieces.Replace(0, 8, "CHANGED");

  // A read-only file: the Part's message, nothing written.
  ::chmod(path.c_str(), 0444);
  if (::access(path.c_str(), W_OK) != 0) {
    TestUi().Clear();
    EXPECT_FALSE(SaveEditorFile(rec, path, path, -1));
    ASSERT_EQ(TestUi().Texts("message").size(), 1u);
    EXPECT_NE(TestUi().Texts("message")[0].find("не может быть изменен!"), std::string::npos);
    EXPECT_EQ(Bytes(path), original);
  }
  ::chmod(path.c_str(), 0644);

  // A full disk: the save runs in a child with a file size limit below the text.
  pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    _exit(SaveEditorFile(rec, path, path, -1) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(Bytes(path), original);
  EXPECT_EQ(OtherEntries(dir, {"orig.txt"}), 0);

  // A saving child killed half-way through a large text.
  std::string big(16 << 20, 'z');
  rec.Pieces.Replace(0, 0, big);
  child = ::fork();
  if (child == 0) {
    (void)SaveEditorFile(rec, path, path, -1);
    _exit(0);
  }
  ::usleep(5000);
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(Bytes(path) == original || Bytes(path).size() == big.size() + original.size() - 1);
  EXPECT_EQ(OtherEntries(dir, {"orig.txt"}), 0);
  rec.Pieces.Replace(0, static_cast<TPos>(big.size()), "");

  // A file rewritten by another program is not saved mixed with the edits.
  ASSERT_TRUE(WriteFileAtomic(path, "rewritten elsewhere\r\n"));
  TestUi().Clear();
  EXPECT_FALSE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(Bytes(path), "rewritten elsewhere\r\n");
}

TEST_F(StrucRecTest, AFileLoadedFromAnOffset) {
  const std::string whole = "HEADER--line one\r\nline two\r\n";
  std::string path = Put("off.txt", whole);
  rec.StartOffsetOpt = 8;
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(rec.Pieces.Read(0, 100), "line one\r\nline two\r\n");
  // Cancel writes nothing.
  TestUi().answers = {UiAnswer::Cancel};
  EXPECT_FALSE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(Bytes(path), whole);
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_NE(TestUi().Texts("ask")[0].find("имеет начальное смещение."), std::string::npos);
  // Yes writes the skipped beginning first.
  rec.Pieces.Replace(0, 4, "LINE");
  TestUi().answers = {UiAnswer::Yes};
  ASSERT_TRUE(SaveEditorFile(rec, path, dir + "full.txt", -1));
  EXPECT_EQ(Bytes(dir + "full.txt"), "HEADER--LINE one\r\nline two\r\n");
  // No, in place: the former file becomes the ".bak".
  TestUi().answers = {UiAnswer::No};
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(Bytes(path), "LINE one\r\nline two\r\n");
  EXPECT_EQ(Bytes(dir + "off.bak"), whole);
  // The file now starts with the held text: the next save asks nothing.
  TestUi().Clear();
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(Bytes(path), "LINE one\r\nline two\r\n");
  // The text reads the saved file now, not the ".bak": another program writing to the ".bak"
  // changes nothing for it.
  std::ofstream(dir + "off.bak", std::ios::app) << "more";
  SetBlockCacheSize(1 << 16, 128);  // nothing of the text left in the cache
  EXPECT_EQ(rec.Pieces.Read(0, 100), "LINE one\r\nline two\r\n");
  EXPECT_FALSE(rec.Pieces.FileChanged());
  rec.Pieces.Replace(0, 1, "l");
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  EXPECT_EQ(Bytes(path), "lINE one\r\nline two\r\n");

  // Saved in place with its beginning: the text goes on from the offset in the saved file.
  const std::string path2 = Put("off2.txt", whole);
  ASSERT_TRUE(Load(path2));
  rec.Pieces.Replace(0, 4, "LINE");
  TestUi().answers = {UiAnswer::Yes};
  ASSERT_TRUE(SaveEditorFile(rec, path2, path2, -1));
  EXPECT_EQ(Bytes(path2), "HEADER--LINE one\r\nline two\r\n");
  SetBlockCacheSize(1 << 16, 128);
  EXPECT_EQ(rec.Pieces.Read(0, 100), "LINE one\r\nline two\r\n");
  rec.Pieces.Replace(rec.Pieces.Size(), 0, "three\r\n");
  TestUi().answers = {UiAnswer::Yes};
  ASSERT_TRUE(SaveEditorFile(rec, path2, path2, -1));
  EXPECT_EQ(Bytes(path2), "HEADER--LINE one\r\nline two\r\nthree\r\n");
  EXPECT_EQ(OtherEntries(dir, {"off.txt", "off.bak", "full.txt", "off2.txt"}), 0);
}

TEST_F(StrucRecTest, LinesAndPositions) {
  // A line in three pieces of 70, 70 and 12 characters; a last line without a line end.
  std::string longLine(150, 'a');
  std::string path = Put("lines.txt", "ab\r\n" + longLine + "\r\nlast");
  ASSERT_TRUE(Load(path));
  AdvanceIndex(rec, 0);
  EXPECT_EQ(rec.LineCount, 3);
  TLineInfo info;
  ASSERT_TRUE(rec.Pieces.Line(2, info));
  EXPECT_EQ(RangeListText(info.PieceRanges), (std::vector<std::string>{"1-70", "71-140", "141-152"}));
  std::vector<std::string> ranges = RangeListText(info.PieceRanges);
  ShiftRangeItems(ranges, 2, 5);
  EXPECT_EQ(ranges, (std::vector<std::string>{"1-70", "71-145", "146-157"}));
  EXPECT_EQ(FindRangeItemIndex(ranges, 146), 2);
  // A lone number is a range of one; "0" is no range.
  const std::vector<std::string> pages{"0", "7", "3-5"};
  EXPECT_EQ(FindRangeItemIndex(pages, 7), 1);
  EXPECT_EQ(FindRangeItemIndex(pages, 6), -1);
  EXPECT_EQ(FindRangeItemIndex(pages, 4), 2);
  TPos from = -1, to = -1;
  ParseRangeItem(pages, 1, from, to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(TPos{0}, TPos{0}));
  ASSERT_TRUE(rec.Pieces.Line(3, info));
  EXPECT_EQ(info.LineEnd, "");
  EXPECT_EQ(info.Length, 4);

  EXPECT_EQ(GetLineTextChain(rec, 1, true), "ab");
  EXPECT_EQ(GetLineTextChain(rec, 1, false), "ab\r\n");
  EXPECT_EQ(ByteAtColumn(rec, 1, false, 2), 'b');
  EXPECT_EQ(ByteAtColumn(rec, 1, false, 4), 13);
  EXPECT_EQ(ByteAtColumn(rec, 1, true, 4), 10);
  EXPECT_EQ(ByteAtColumn(rec, 1, true, 5), -1);
  EXPECT_EQ(ByteAtColumn(rec, 4, true, 1), -1);
  EXPECT_EQ(LineBoundaryPiece(rec, 2, false), rec.Pieces.PieceAt(4));
  EXPECT_EQ(rec.Pieces.Text(LineBoundaryPiece(rec, 2, true)), std::string(10, 'a') + "\r\n");
  EXPECT_EQ(LineBoundaryPiece(rec, 0, false), NoPiece);

  EXPECT_EQ(DisplayColumnOffset(rec, 2, 1), 4);
  EXPECT_EQ(DisplayColumnOffset(rec, 2, -1), 154);
  TPos offset = 4, column = 0;
  std::int64_t line = 0;
  ASSERT_TRUE(FindDisplayLine(rec, offset, 0, column, line));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 1);
  ASSERT_TRUE(FindDisplayLine(rec, offset, -2, column, line));
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 3);

  // Rows: line 1 is row 1, line 2 rows 2 to 4, line 3 row 5.
  EXPECT_EQ(rec.RowCount, 5);
  TPos rowColumn = 0;
  std::int64_t row = 0;
  ASSERT_TRUE(LineColumnToRow(rec, 2, rowColumn, row, 75));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(rowColumn, 5);
  ASSERT_TRUE(RowToLineColumn(rec, 3, column, line, 5));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 75);
}

TEST_F(StrucRecTest, WrappedRowsOfTheWindow) {
  // Rows of 10: a line of 25 characters takes three rows, one of exactly 10 with CR LF one.
  std::string path = Put("rows.txt", std::string(25, 'a') + "\r\n" + std::string(10, 'b') + "\r\nc");
  rec.MaxLineSizeOpt = 10;
  ASSERT_TRUE(Load(path));
  AdvanceIndex(rec, 0);
  rec.ViewRows = 9;
  rec.SelFirstLine = 1;
  rec.SelLastLine = 2;
  rec.SelFirstCol = 15;
  rec.SelLastCol = 3;
  rec.SelKind = 1;
  BuildBriefLines(rec, 2, false);
  ASSERT_EQ(rec.BriefLines.size(), 4u);
  struct Row {
    std::int64_t line;
    TPos column;
    int length, subRow, selFrom, selTo;
  } want[] = {{1, 10, 10, 2, 5, -1}, {1, 20, 7, 0, 1, -1}, {2, 0, 12, 0, 1, 3}, {3, 0, 1, 0, 0, 0}};
  for (size_t i = 0; i < 4; ++i) {
    const Tbrif& b = rec.BriefLines[i];
    EXPECT_EQ(b.LineNum, want[i].line) << i;
    EXPECT_EQ(b.Column, want[i].column) << i;
    EXPECT_EQ(b.RowLength, want[i].length) << i;
    EXPECT_EQ(b.SubRow, want[i].subRow) << i;
    EXPECT_EQ(b.SelFrom, want[i].selFrom) << i;
    EXPECT_EQ(b.SelTo, want[i].selTo) << i;
    EXPECT_EQ(b.RowNumber, static_cast<std::int64_t>(i) + 2);
  }
  EXPECT_EQ(rec.BriefLines[2].Text, std::string(10, 'b') + "\r\n");
  BuildBriefLines(rec, -1, false);
  EXPECT_TRUE(rec.BriefLines.empty());
}

TEST_F(StrucRecTest, ASparseFileOfFiveGigabytesOpensAtOnce) {
  std::string path = dir + "sparse.bin";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(f), (TPos(5) << 30) + 7), 0);
    std::fclose(f);
  }
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(rec.Pieces.Size(), (TPos(5) << 30) + 7);
  EXPECT_FALSE(rec.Pieces.Indexed());
  // The last HEX row: its offset takes nine hexadecimal digits.
  const TPos lastRow = (rec.Pieces.Size() - 1) / 16 * 16;
  EXPECT_EQ(HexDigitCount(lastRow), 9);
  EXPECT_EQ(rec.Pieces.Read(lastRow, 16), std::string(7, '\0'));
  EXPECT_LT(BlockCacheBytes(), 64 << 20);
}

}  // namespace
