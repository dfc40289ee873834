// Line reading and writing of a run: the line model on fixtures of every kind, at several block
// sizes (so line ends fall on block boundaries), sequential and numbered reads, UTF-16 input,
// and files read and written back unchanged byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "context/ContextState.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/LineIO.h"
#include "pageblock/RunOptions.h"
#include "pageblock/WorkFiles.h"

namespace {

using Lines = std::vector<std::string>;

std::string Fixture(const std::string& name) { return std::string(KORVIX_TEST_DATA) + "/" + name; }

std::string Bytes(const std::string& path) {
  std::string b;
  EXPECT_TRUE(ReadWholeFile(path, b)) << path;
  return b;
}

class LineIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    HoldOutputLines = false;
    HeldOutputLines.Clear();
    PageRunOptions = TPageRunOptions{};
  }
  void TearDown() override {
    RunOutput.Close();
    CloseLineReaders();
    SetLineReaderBlockSize(0);
    EditorRunText = nullptr;
    FreeEditRec();
  }

  // Every line of the file through sequential reads.
  static Lines ReadAll(const std::string& path) {
    Lines out;
    std::string line;
    for (int n = 1; !ReadFileLineN(path, n, line, n > 1); ++n) {
      out.push_back(line);
      if (n > 100) break;
    }
    return out;
  }

  // A run record whose current file is path, as the walk leaves it.
  void RunOn(const std::string& path) {
    CreateEditRec();
    TEditRec& e = *EDR;
    e.BaseDir = path.substr(0, path.rfind('/') + 1);
    e.IncludeSubdirs = false;
    PrepareEditWalk(path.substr(path.rfind('/') + 1));
    ASSERT_FALSE(NextListFile());
    e.InputLineEnd = TextLineEnd(path);
    ResetEditFileState();
  }

  // Reads every line of the record's file and writes it back unchanged into out, as the run
  // driver does; the output's last line end is cut when the input had none (text output).
  void CopyThrough(const std::string& out) {
    TEditRec& e = *EDR;
    RunOutput.Bind(out);
    std::string line;
    while (!ReadEditLine(line)) {
      e.PrevLineNumber = e.LineNumber;
      ASSERT_FALSE(WriteEditLine(RunOutput, line));
      ++e.LineNumber;
    }
    if (HoldOutputLines) {
      ASSERT_TRUE(SaveHeldOutputLines(RunOutput));
    }
    ASSERT_TRUE(RunOutput.Close());
    if (e.NoFinalLineEnd && !e.BinaryFile && !ContextHasCR && !ContextHasLF) {
      ASSERT_TRUE(CutFinalLineEnd(out));
    }
  }

  TempTree tree;
};

TEST_F(LineIOTest, LineModelOnEveryKindOfFile) {
  struct Case {
    const char* file;
    Lines lines;
  };
  const std::string x255(255, 'x'), y255(255, 'y'), long10k(10000, '\xE4');
  const std::vector<Case> cases = {
      // Only CR LF ends a line; a lone CR or LF stays; a last line without CR LF is a line.
      {"lines_mixed.txt", {"a", "b\rc\nd", "", "последняя"}},
      // A CR LF pair split by the 256-byte boundary is one line end.
      {"lines_split256.txt", {x255, "хвост"}},
      {"lines_cr_at_block_end.txt", {y255 + "\rz"}},
      {"lines_long.txt", {long10k}},
      // A file with LF but no CR is a Linux text file.
      {"lines_lf_only.txt", {"один", "два", "", "три"}},
      {"lines_lf_no_end.txt", {"один", "два"}},
      {"binary.bin", {std::string("MZ\0\1\2", 5), std::string("\x90\x91\rA\0", 5), std::string("end\0\x7f", 5)}},
      {"empty.txt", {}},
  };
  for (size_t block : {size_t(0), size_t(256), size_t(3), size_t(2)}) {
    SetLineReaderBlockSize(block);
    for (const Case& c : cases) EXPECT_EQ(ReadAll(Fixture(c.file)), c.lines) << c.file << " block " << block;
  }
}

// The walk reads a small input file once; its flags and lines then come from memory. They must
// be what the file itself gives: the counter's flags, every line and the offset after each.
TEST_F(LineIOTest, TheWalksImageOfAFileReadsAsTheFileDoes) {
  const std::string crAtBlockEnd = std::string(131071, 'q') + "\r\nr\r\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"lines_mixed.txt", Bytes(Fixture("lines_mixed.txt"))},
      {"lines_split256.txt", Bytes(Fixture("lines_split256.txt"))},
      {"lines_cr_at_block_end.txt", Bytes(Fixture("lines_cr_at_block_end.txt"))},
      {"lines_long.txt", Bytes(Fixture("lines_long.txt"))},
      {"lines_lf_only.txt", Bytes(Fixture("lines_lf_only.txt"))},
      {"lines_lf_no_end.txt", Bytes(Fixture("lines_lf_no_end.txt"))},
      {"lines_crlf.txt", Bytes(Fixture("lines_crlf.txt"))},
      {"binary.bin", Bytes(Fixture("binary.bin"))},
      {"block_edge.txt", crAtBlockEnd},  // a CR LF across the file reader's block edge
      {"lone_cr_end.txt", "a\r\nb\r"},
  };
  struct Read {
    std::vector<std::pair<std::string, std::int64_t>> lines;
    bool operator==(const Read&) const = default;
  };
  auto readAll = [](const std::string& path) {
    Read r;
    std::string line;
    for (int n = 1; !ReadFileLineN(path, n, line, n > 1) && n < 100; ++n) r.lines.emplace_back(line, LastLineIndex);
    return r;
  };
  for (const auto& [name, bytes] : files) {
    tree.Write(name, bytes);
    const std::string path = tree(name);
    RunOn(path);
    ASSERT_TRUE(RunInputImage.Holds(path)) << name;
    bool irregular = false, noEnd = false;
    EXPECT_EQ(EDR->FileLineCount, CountFileLines(path, irregular, noEnd)) << name;
    EXPECT_EQ(EDR->BinaryFile, irregular) << name;
    EXPECT_EQ(EDR->NoFinalLineEnd, noEnd) << name;
    const Read held = readAll(path);
    // Numbered reads from the start and ahead, from memory.
    std::string line2, line1;
    const bool end2 = ReadFileLineN(path, 2, line2, false);
    const std::int64_t at2 = LastLineIndex;
    const bool end1 = ReadFileLineN(path, 1, line1, false);
    CloseLineReaders();
    RunInputImage.Clear();
    EXPECT_EQ(held, readAll(path)) << name;
    std::string fileLine;
    EXPECT_EQ(end2, ReadFileLineN(path, 2, fileLine, false)) << name;
    EXPECT_EQ(line2, fileLine) << name;
    EXPECT_EQ(at2, LastLineIndex) << name;
    EXPECT_EQ(end1, ReadFileLineN(path, 1, fileLine, false)) << name;
    EXPECT_EQ(line1, fileLine) << name;
    CloseLineReaders();
    FreeEditRec();
  }
}

TEST_F(LineIOTest, AFileChangedAfterTheWalkIsReadFromTheFile) {
  tree.Write("f.txt", "old one\r\nold two\r\n");
  RunOn(tree("f.txt"));
  ASSERT_TRUE(RunInputImage.Holds(tree("f.txt")));
  // Replaced by a file of the same size: another file of the folder takes the name.
  tree.Write("g.txt", "new one\r\nnew two\r\n");
  std::filesystem::rename(ToFsPath(tree("g.txt")), ToFsPath(tree("f.txt")));
  EXPECT_FALSE(RunInputImage.Holds(tree("f.txt")));
  EXPECT_EQ(ReadAll(tree("f.txt")), (Lines{"new one", "new two"}));
  CloseLineReaders();
  FreeEditRec();
  // Written over in place, the same size, with a later time.
  tree.Write("f.txt", "one more\r\ntwo more");
  RunOn(tree("f.txt"));
  tree.Write("f.txt", "ONE MORE\r\nTWO MORE");
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  clock_gettime(CLOCK_REALTIME, &times[1]);
  times[1].tv_sec += 5;
  ASSERT_EQ(utimensat(AT_FDCWD, ToFsPath(tree("f.txt")).c_str(), times, 0), 0);
  EXPECT_FALSE(RunInputImage.Holds(tree("f.txt")));
  EXPECT_EQ(ReadAll(tree("f.txt")), (Lines{"ONE MORE", "TWO MORE"}));
  CloseLineReaders();
  // Removed: the reader meets the missing file as before.
  std::filesystem::remove(ToFsPath(tree("f.txt")));
  std::string line;
  EXPECT_THROW(ReadFileLineN(tree("f.txt"), 1, line, false), FileIoError);
}

TEST_F(LineIOTest, NumberedReadsGoOnAheadAndStartAgainBehind) {
  const std::string f = Fixture("lines_mixed.txt");
  std::string line;
  ASSERT_FALSE(ReadFileLineN(f, 2, line, false));
  EXPECT_EQ(line, "b\rc\nd");
  EXPECT_EQ(LastLineIndex, 10);
  ASSERT_FALSE(ReadFileLineN(f, 4, line, false));  // ahead: reads on
  EXPECT_EQ(line, "последняя");
  EXPECT_EQ(LastLineIndex, 22);  // one past the end: the last line had no line end
  EXPECT_TRUE(ReadFileLineN(f, 5, line, true));
  ASSERT_FALSE(ReadFileLineN(f, 1, line, false));  // behind: from the start again
  EXPECT_EQ(line, "a");
  // A continued read starts at LastLineIndex, whatever was read in between.
  LastLineIndex = 10;
  ASSERT_FALSE(ReadFileLineN(f, 3, line, true));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(ReadFileLineN(f, 9, line, false));
  EXPECT_THROW(ReadFileLineN(tree("none.txt"), 1, line, false), FileIoError);
}

// Little-endian after FF FE, big-endian after FE FF as the mark says, and little-endian after FE
// FF where the units are plainly the text so (the program's own UTF-16 files of before).
TEST_F(LineIOTest, Utf16FilesWithEitherMark) {
  TempTree tree;
  const std::u16string text = u"\xFEFFПривет\r\nмир\r\n";
  std::string big(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  for (size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
  tree.Write("big.txt", big);
  for (const std::string& f : {Fixture("utf16_ff_fe.txt"), Fixture("utf16_fe_ff.txt"), tree("big.txt")}) {
    std::string line;
    std::u16string wide;
    EXPECT_EQ(UnicodeLineEnd(f), "\r\n") << f;
    bool noLineEnd = false;
    EXPECT_EQ(CountUnicodeLines(f, noLineEnd), 2) << f;
    ASSERT_FALSE(ReadUnicodeLine(f, 1, line, false, wide)) << f;
    EXPECT_EQ(line, "Привет") << f;
    EXPECT_EQ(wide.size(), 6u) << f;
    ASSERT_FALSE(ReadUnicodeLine(f, 2, line, true, wide)) << f;
    EXPECT_EQ(line, "мир") << f;
    EXPECT_TRUE(ReadUnicodeLine(f, 3, line, true, wide)) << f;
  }
}

// UTF-16 lines are counted in units: the byte count sees no CR LF pair in them at all.
TEST_F(LineIOTest, Utf16LinesAreCountedInUnits) {
  TempTree tree;
  const auto units = [](std::u16string text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  };
  struct Case {
    std::u16string text;
    std::int64_t lines;
    bool noLineEnd;
  } cases[] = {
      {u"", 0, false},
      {u"\uFEFFa", 1, true},
      {u"\uFEFFa\r\n", 1, false},
      {u"a\r\nb", 2, true},
      {u"a\r\n\r\nb\r\n", 3, false},
      {u"a\rb\n", 1, true},  // a lone CR or LF ends no line
  };
  for (const Case& c : cases) {
    tree.Write("u.txt", units(c.text));
    bool noLineEnd = !c.noLineEnd;
    EXPECT_EQ(CountUnicodeLines(tree("u.txt"), noLineEnd), c.lines) << c.text.size();
    EXPECT_EQ(noLineEnd, c.noLineEnd) << c.text.size();
  }
  bool noLineEnd = false;
  EXPECT_EQ(CountUnicodeLines(tree("none.txt"), noLineEnd), -1);
}

TEST_F(LineIOTest, FilesReadAndWrittenBackUnchangedAreIdentical) {
  // Text output, held output, binary-safe output (a binary file, or a table that searches line
  // ends); CR LF files, Linux text files, files without a final line end.
  const std::vector<const char*> files = {"lines_crlf.txt", "lines_mixed.txt",   "lines_lf_only.txt",
                                          "lines_lf_no_end.txt", "lines_long.txt", "binary.bin"};
  enum Mode { Text, Held, LineEnds };
  for (const char* f : files) {
    for (Mode mode : {Text, Held, LineEnds}) {
      ContextHasCR = ContextHasLF = mode == LineEnds;
      RunOn(Fixture(f));
      HoldOutputLines = mode == Held && !EDR->BinaryFile;
      HeldOutputLines.Clear();
      const std::string out = tree("out.bin");
      CopyThrough(out);
      EXPECT_EQ(Bytes(out), Bytes(Fixture(f))) << f << " mode " << mode;
    }
  }
}

TEST_F(LineIOTest, TableSearchingLineEndsSeesTheLineEndsTheFileHas) {
  tree.Write("in.txt", "x\r\ny");
  ContextHasCR = true;
  RunOn(tree("in.txt"));
  std::string line;
  ASSERT_FALSE(ReadEditLine(line));
  EXPECT_EQ(line, "x\r\n");
  EDR->PrevLineNumber = EDR->LineNumber++;
  ASSERT_FALSE(ReadEditLine(line));
  EXPECT_EQ(line, "y");  // the last line had none, and gets none
  tree.Write("lf.txt", "x\ny\n");
  RunOn(tree("lf.txt"));
  ASSERT_FALSE(ReadEditLine(line));
  EXPECT_EQ(line, "x\n");
}

TEST_F(LineIOTest, InputCodesAreReadAsWindows1251AndWrittenBack) {
  // A DOS file on the context page: the table sees Windows-1251, the file gets its DOS bytes back.
  const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2\r\n";  // "Привет" in code page 866
  tree.Write("dos.txt", dos);
  RunOn(tree("dos.txt"));
  EDR->InputCode = 1;
  EDR->OutputCode = 3;
  std::string line;
  ASSERT_FALSE(ReadEditLine(line));
  EXPECT_EQ(line, "Привет");
  EDR->PrevLineNumber = 1;
  RunOutput.Bind(tree("out.txt"));
  ASSERT_FALSE(WriteEditLine(RunOutput, line));
  ASSERT_TRUE(RunOutput.Close());
  EXPECT_EQ(tree.Read("out.txt"), dos);
}

TEST_F(LineIOTest, HeldLinesDropALineAReplacementEmptiedAndEndWithABareLF) {
  tree.Write("in.txt", "a\r\nb\r\n");
  RunOn(tree("in.txt"));
  HoldOutputLines = true;
  RunOutput.Bind(tree("out.txt"));
  EDR->LineChanged = true;
  ASSERT_FALSE(WriteEditLine(RunOutput, ""));  // made empty by a replacement: dropped
  EDR->LineChanged = false;
  // The line break a row wrote at its end is held with it.
  ASSERT_FALSE(WriteEditLine(RunOutput, "kept\r\n"));
  EXPECT_EQ(HeldOutputLines.Text(), "kept\r\n\r\n");
  EXPECT_FALSE(EDR->NewOutputPending);
  // A line ending with a bare LF closes the held block: the held lines go out in front of it.
  ASSERT_FALSE(WriteEditLine(RunOutput, "end\n"));
  EXPECT_FALSE(HoldOutputLines);
  ASSERT_TRUE(RunOutput.Close());
  EXPECT_EQ(tree.Read("out.txt"), "kept\r\n\r\nend\n\r\n");
}

TEST_F(LineIOTest, Utf16OutputIsAppendedUnitByUnit) {
  tree.Write("in.txt", "a\r\n");
  RunOn(tree("in.txt"));
  EDR->OutputUtf16 = true;
  RunOutput.Bind(tree("out.txt"));
  EDR->WideOutputLine = u"\xFEFFЯ\r\n";
  ASSERT_FALSE(WriteEditLine(RunOutput, "ignored"));
  EDR->WideOutputLine = u"z\r\n\x1A";
  ASSERT_FALSE(WriteEditLine(RunOutput, "ignored"));
  ASSERT_TRUE(RunOutput.Close());
  EXPECT_EQ(tree.Read("out.txt"), std::string("\xFF\xFE\x2F\x04\r\0\n\0z\0\r\0\n\0\x1A\0", 16));
}

// Large pieces go to the work file without the buffer, small ones through it: the file holds
// every piece in the order written, whatever their sizes.
TEST_F(LineIOTest, TheWorkFileKeepsTheOrderOfLargeAndSmallPieces) {
  std::string big;
  for (int i = 0; big.size() < (600u << 10); ++i) big += "строка " + std::to_string(i) + "\r\n";
  const std::vector<Lines> orders = {{"голова", big, "хвост"}, {big, "хвост"}, {"голова", big},
                                     {big, big},              {big},          {"a", "b", big, "c", big}};
  for (const Lines& pieces : orders) {
    RunOutput.Bind(tree("out.txt"));
    ASSERT_TRUE(RunOutput.Create());
    std::string expected;
    for (const std::string& p : pieces) {
      ASSERT_TRUE(RunOutput.Write(p));
      expected += p;
    }
    ASSERT_TRUE(RunOutput.Close());
    EXPECT_EQ(tree.Read("out.txt"), expected) << pieces.size();
  }
  // A whole held file larger than the buffer comes back byte for byte.
  tree.Write("in.txt", big + "без конца");
  RunOn(tree("in.txt"));
  HoldOutputLines = true;
  HeldAsText = true;
  CopyThrough(tree("copy.txt"));
  HeldAsText = false;
  EXPECT_EQ(tree.Read("copy.txt"), big + "без конца");
}

// Held lines past the bound go into the work file as they come: joined for a stop or a pause, or
// saved at the file's end, the work file holds every line once and in order; a file that stays
// under the bound is written only at its end.
TEST_F(LineIOTest, HeldTextPastItsBoundGoesIntoTheWorkFileInOrder) {
  tree.Write("in.txt", "a\r\n");
  RunOn(tree("in.txt"));
  ClearHeldOutput();
  HoldOutputLines = HeldAsText = true;
  SetHeldTextLimit(10);
  RunOutput.Bind(tree("work.txt"));
  const Lines lines = {"первая", "вторая", "3", "четвёртая строка", "5"};
  std::string expected;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_FALSE(WriteEditLine(RunOutput, lines[i]));
    expected += lines[i] + "\r\n";
    if (i == 0) {
      EXPECT_FALSE(HeldOutputSpilled());
    }
  }
  EXPECT_TRUE(HeldOutputSpilled());
  std::string held;
  EXPECT_FALSE(TakeHeldText(held));  // a part of the text is in the file: never taken as all of it
  ClearHeldOutput();
  ASSERT_TRUE(RunOutput.Close());
  std::remove(tree("work.txt").c_str());
  // Joined for a stop, then more lines and the file's end.
  for (const std::string& l : lines) ASSERT_FALSE(WriteEditLine(RunOutput, l));
  ASSERT_TRUE(JoinSpilledOutput(RunOutput));
  EXPECT_EQ(tree.Read("work.txt"), expected);
  ASSERT_FALSE(WriteEditLine(RunOutput, "после"));
  ASSERT_TRUE(SaveHeldOutputLines(RunOutput));
  ASSERT_TRUE(RunOutput.Close());
  EXPECT_EQ(tree.Read("work.txt"), expected + "после\r\n");
  // Under the bound nothing is written before the end.
  ClearHeldOutput();
  SetHeldTextLimit(1000);
  std::remove(tree("work.txt").c_str());
  for (const std::string& l : lines) ASSERT_FALSE(WriteEditLine(RunOutput, l));
  EXPECT_FALSE(tree.Exists("work.txt"));
  ASSERT_TRUE(SaveHeldOutputLines(RunOutput));
  ASSERT_TRUE(RunOutput.Close());
  EXPECT_EQ(tree.Read("work.txt"), expected);
  SetHeldTextLimit(0);
  HoldOutputLines = HeldAsText = false;
  ClearHeldOutput();
}

// A work file is removed once: asked again it is known to be gone, until the run writes it anew.
TEST_F(LineIOTest, AWorkFileWrittenAgainAfterItsRemovalIsRemovedAgain) {
  tree.Write("in.txt", "a\r\n");
  RunOn(tree("in.txt"));
  const std::string work = RunWorkFilePath(tree("in.txt").substr(0, tree("in.txt").rfind('/') + 1));
  for (int round = 0; round < 2; ++round) {
    RunOutput.Bind(work);
    ASSERT_TRUE(round == 0 ? RunOutput.Create() : RunOutput.OpenAppend());
    ASSERT_TRUE(RunOutput.Write("текст"));
    ASSERT_TRUE(RunOutput.Close());
    ASSERT_TRUE(FileExists(work));
    EXPECT_TRUE(RemoveRunWorkFile(work));
    EXPECT_FALSE(FileExists(work)) << round;
    EXPECT_TRUE(RemoveRunWorkFile(work));
  }
  // Renamed into place, then noted by the run as its work file again at the next file's start.
  NoteRunWorkFileGone(work);
  tree.Write(work.substr(tree("").size()), "x");
  NoteRunWorkFile(work);
  EXPECT_TRUE(RemoveRunWorkFile(work));
  EXPECT_FALSE(FileExists(work));
}

TEST_F(LineIOTest, AFailedWriteIsReportedAndStopsTheRun) {
  tree.Write("in.txt", "a\r\n");
  RunOn(tree("in.txt"));
  RunOutput.Bind(tree("no/such/folder/out.txt"));
  EXPECT_TRUE(WriteEditLine(RunOutput, "a"));
  // A missing folder is a bad path (code 3).
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибка ввода/вывода N3 :\r\n(ошибочное имя файла)"});
}

// The file editor's text as a run sees it, for the editor branch of the reader and the writer.
class EditorTextDouble : public TEditorRunText {
 public:
  Lines lines{"первая", "вторая строка"};
  std::vector<std::string> calls;
  int LineCount() const override { return static_cast<int>(lines.size()); }
  std::string Line(int n, bool withEnd) override { return lines[static_cast<size_t>(n - 1)] + (withEnd ? "\r\n" : ""); }
  std::int64_t LineStart(int n) const override {
    std::int64_t at = 0;
    for (int k = 1; k < n; ++k) at += static_cast<std::int64_t>(lines[static_cast<size_t>(k - 1)].size()) + 2;
    return at;
  }
  std::string LineEnd(int) const override { return "\r\n"; }
  bool HexView() const override { return false; }
  std::string ToFileCodePage(const std::string& t) override { return t; }
  std::string FileLine(int n, bool withEnd) override { return Line(n, withEnd); }
  bool CodePageKeepsBytes() override { return true; }
  void MarkChanged() override { calls.push_back("changed"); }
  void PatchLine(int n, int pos, int count, const std::string& text) override {
    calls.push_back("patch " + std::to_string(n) + " " + std::to_string(pos) + " " + std::to_string(count) + " " + text);
    lines[static_cast<size_t>(n - 1)].replace(static_cast<size_t>(pos - 1), static_cast<size_t>(count), text);
  }
  void ReplaceLine(int n, const std::string& text) override {
    calls.push_back("line " + std::to_string(n));
    lines[static_cast<size_t>(n - 1)] = text;
  }
};

TEST_F(LineIOTest, EditorDrivenRunReadsAndChangesTheEditorsText) {
  EditorTextDouble editor;
  EditorRunText = &editor;
  CreateEditRec();
  TEditRec& e = *EDR;
  e.EditorDriven = true;
  e.LineNumber = 2;
  std::string line;
  ASSERT_FALSE(ReadEditLine(line));
  EXPECT_EQ(line, "вторая строка");
  EXPECT_EQ(e.FileLineCount, 2);
  ContextHasCR = true;
  ASSERT_FALSE(ReadEditLine(line));
  EXPECT_EQ(line, "вторая строка\r\n");
  ContextHasCR = false;
  // A changed line patches the editor's line only where it differs from the line read ...
  e.SavedInputLine = "вторая строка";
  ASSERT_FALSE(WriteEditLine(RunOutput, "вторая линия"));
  EXPECT_EQ(editor.lines[1], "вторая линия");
  e.SavedInputLine = "вторая линия";
  ASSERT_FALSE(WriteEditLine(RunOutput, "вторая линия, и ещё"));
  EXPECT_EQ(editor.lines[1], "вторая линия, и ещё");
  // ... a line read empty is replaced whole; a NUL byte is refused.
  e.SavedInputLine.clear();
  ASSERT_FALSE(WriteEditLine(RunOutput, "иная"));
  EXPECT_EQ(editor.lines[1], "иная");
  EXPECT_TRUE(WriteEditLine(RunOutput, std::string("a\0b", 3)));
  EXPECT_EQ(editor.calls,
            (Lines{"changed", "patch 2 8 6 линия", "changed", "patch 2 13 0 , и ещё", "changed", "line 2", "changed"}));
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  e.LineNumber = 3;
  EXPECT_TRUE(ReadEditLine(line));
}

}  // namespace
