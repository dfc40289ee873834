// The PDF merge: the list's rows, [FileMerge], Ghostscript's arguments and real merges checked
// with pdfinfo.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "support/PdfReaders.h"
#include "typeset/PdfMerge.h"

namespace fs = std::filesystem;

namespace {

// The list of the names in dir, merged into out.
TPdfMergeList MergeList(const std::string& dir, const std::string& out, const std::vector<std::string>& names) {
  TPdfMergeList list;
  list.InpDir = dir;
  list.OutFile = out;
  for (const std::string& name : names) list.Append(name);
  return list;
}

// A merge of the list run to its end, which is reported from the event loop: what it reported
// (one text when it started) and Ghostscript's exit code.
struct MergeEnd {
  std::vector<std::string> ends;
  std::vector<PdfMergeEnd> kinds;
  int exitCode = -1;
};
MergeEnd RunMerge(const TPdfMergeList& list) {
  MergeEnd end;
  auto merge = StartPdfMerge(list, [&end](PdfMergeEnd kind, const std::string& report) {
    end.ends.push_back(report);
    end.kinds.push_back(kind);
  });
  if (!merge) return end;
  merge->waitForFinished(60000);
  QTest::qWaitFor([&end] { return !end.ends.empty(); }, 60000);
  end.exitCode = merge->exitCode();
  return end;
}

class PdfMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProgramDir() + "merge/";
    fs::remove_all(ToFsPath(dir));
    fs::create_directories(ToFsPath(dir));
    TestUi().Clear();
  }
  std::string dir;
};

TEST_F(PdfMerge, RowOperations) {
  TPdfMergeList list;
  list.Append("a.pdf");
  list.Append("b.pdf");
  list.Append("c.pdf");
  EXPECT_EQ(list.Rows, (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf", ""}));
  list.InsertBefore(1);
  EXPECT_EQ(list.Rows, (std::vector<std::string>{"a.pdf", "", "b.pdf", "c.pdf", ""}));
  list.SetRow(1, "x.pdf");
  list.ClearRow(0);
  EXPECT_EQ(list.Rows, (std::vector<std::string>{"", "x.pdf", "b.pdf", "c.pdf", ""}));
  list.DeleteRow(0);
  EXPECT_EQ(list.Rows, (std::vector<std::string>{"x.pdf", "b.pdf", "c.pdf", ""}));
  // On the empty last row the last name goes and the empty row stays.
  list.DeleteRow(3);
  EXPECT_EQ(list.Rows, (std::vector<std::string>{"x.pdf", "b.pdf", ""}));
  list.SetRow(2, "d.pdf");
  EXPECT_EQ(list.Rows, (std::vector<std::string>{"x.pdf", "b.pdf", "d.pdf", ""}));
  list.ClearRows();
  list.DeleteRow(0);
  EXPECT_EQ(list.Rows, std::vector<std::string>{""});
}

// Each name one argument, blank rows skipped, "%" of the output doubled, a leading "-" made a path.
TEST_F(PdfMerge, Arguments) {
  TPdfMergeList list;
  list.OutFile = "итог 100%.pdf";
  list.Rows = {"a.pdf", "", "первая часть.pdf", "  ", "-x.pdf", ""};
  EXPECT_EQ(PdfMergeArguments(list), (std::vector<std::string>{"-dQUIET", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                                                 "-sOutputFile=итог 100%%.pdf", "-dBATCH", "a.pdf",
                                                                 "первая часть.pdf", "./-x.pdf"}));
  list.Rows = {""};
  EXPECT_EQ(PdfMergeArguments(list).size(), 5u);
}

// [FileMerge] round trip; a count of 12 reads eleven rows; a damaged count still gives the
// empty last row.
TEST_F(PdfMerge, SettingsSection) {
  TPdfMergeList list;
  list.InpDir = "/home/docs/";
  list.OutFile = "all.pdf";
  list.Append("a.pdf");
  list.Append("b c.pdf");
  {
    TIniFile ini(dir + "Korvix.ini");
    SavePdfMergeList(ini, list);
  }
  TIniFile ini(dir + "Korvix.ini");
  EXPECT_EQ(ini.ReadInteger("FileMerge", "FileCount", 0), 4);
  const TPdfMergeList read = LoadPdfMergeList(ini);
  EXPECT_EQ(read.InpDir, list.InpDir);
  EXPECT_EQ(read.OutFile, list.OutFile);
  EXPECT_EQ(read.Rows, list.Rows);
  ini.WriteInteger("FileMerge", "FileCount", 12);
  ini.WriteString("FileMerge", "Opf11", "k.pdf");
  EXPECT_EQ(LoadPdfMergeList(ini).Rows.size(), 12u);
  ini.WriteInteger("FileMerge", "FileCount", -5);
  EXPECT_EQ(LoadPdfMergeList(ini).Rows.back(), "");
}

// A real merge of two files, one named with blanks; a missing input is reported with what
// Ghostscript said; a folder that cannot be entered starts nothing.
TEST_F(PdfMerge, MergesWithGhostscript) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 1);
  TPdfMergeList list = MergeList(dir, "all 100%.pdf", {"первая часть.pdf", "", "b.pdf"});
  const MergeEnd end = RunMerge(list);
  const std::vector<std::string>& ends = end.ends;
  EXPECT_EQ(ends, std::vector<std::string>{""});
  EXPECT_EQ(end.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Complete});
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all 100%.pdf").string(), "Pages"), "3");

  list.Append("нет такого.pdf");
  list.OutFile = "second.pdf";
  const MergeEnd missing = RunMerge(list);
  ASSERT_EQ(missing.ends.size(), 1u);
  EXPECT_FALSE(missing.ends[0].empty());

  list.InpDir = dir + "none/";
  EXPECT_FALSE(StartPdfMerge(list, [](PdfMergeEnd, const std::string&) {}));
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Каталог не доступен\r\n" + dir + "none/ (IO=2)");
  list.InpDir.clear();
  EXPECT_FALSE(StartPdfMerge(list, [](PdfMergeEnd, const std::string&) {}));
  EXPECT_EQ(TestUi().Texts("message").back(), "Каталог не задан");
}

// The output and the list's files given as full paths of other folders: Ghostscript writes
// there, and the count finds every page there; other names stay in the input folder.
TEST_F(PdfMerge, FullPathsAreUsedAsTheyAre) {
  const std::string other = dir + "другая папка/";
  fs::create_directories(ToFsPath(other + "sub"));
  fs::create_directories(ToFsPath(dir + "sub"));
  MakeTestPdf(dir + "a.pdf", 2);
  MakeTestPdf(dir + "sub/b.pdf", 1);
  MakeTestPdf(other + "c.pdf", 3);
  TPdfMergeList list = MergeList(dir, "", {"a.pdf", "sub/b.pdf", other + "c.pdf"});
  EXPECT_EQ(PdfMergePath(list, "a.pdf"), dir + "a.pdf");
  EXPECT_EQ(PdfMergePath(list, "sub/b.pdf"), dir + "sub/b.pdf");
  EXPECT_EQ(PdfMergePath(list, other + "c.pdf"), other + "c.pdf");
  for (const std::string& out : {other + "sub/merged.pdf", std::string("sub/merged.pdf")}) {
    SCOPED_TRACE(out);
    list.OutFile = out;
    EXPECT_EQ(RunMerge(list).ends, std::vector<std::string>{""});
    EXPECT_EQ(PdfInfo(PdfMergePath(list, out), "Pages"), "6");
    EXPECT_EQ(PdfMergeShortfall(list, ""), "");
  }
}

// Ghostscript fails on an input that is no PDF at all, and on one that is missing, and leaves
// what it merged before: the report names each input it could not read, gives Ghostscript's
// reason in one line and the pages of the output.
TEST_F(PdfMerge, AFailedMergeNamesTheInputsItCouldNotRead) {
  MakeTestPdf(dir + "a.pdf", 1);
  ASSERT_TRUE(WriteFileAtomic(dir + "заметки.txt", "Просто текст\r\nвторая строка\r\n"));
  TPdfMergeList list = MergeList(dir, "all.pdf", {"a.pdf", "заметки.txt", "нет такого.pdf"});
  const MergeEnd end = RunMerge(list);
  const std::vector<std::string>& ends = end.ends;
  EXPECT_NE(end.exitCode, 0);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(end.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Incomplete});
  const std::string head =
      "Объединение PDF файлов неполное:\r\nНе удалось прочитать файл: заметки.txt\r\n"
      "Не удалось прочитать файл: нет такого.pdf\r\nGhostscript: Error: ";
  EXPECT_EQ(ends[0].rfind(head, 0), 0u) << ends[0];
  const std::string tail = "\r\nФайл выхода содержит остальные файлы, страниц: 1";
  EXPECT_EQ(ends[0].substr(ends[0].size() - std::min(ends[0].size(), tail.size())), tail) << ends[0];
  EXPECT_EQ(std::count(ends[0].begin(), ends[0].end(), '\n'), 4) << ends[0];
  // Without such an input, and with no output of this merge, Ghostscript's reason stands alone.
  list.Rows = {"a.pdf", ""};
  PdfMergeEnd kind = PdfMergeEnd::Complete;
  EXPECT_EQ(PdfMergeFailure(list, "line 1\nline 2", {}, &kind, false), "Ghostscript: line 2");
  EXPECT_EQ(kind, PdfMergeEnd::Failed);
}

// Ghostscript's reason out of what it said: the line that names the error, not the stacks and
// dictionaries it dumps after it.
TEST_F(PdfMerge, GhostscriptsReasonInOneLine) {
  const std::string dump =
      "Error: /undefined in Just\nOperand stack:\n\nExecution stack:\n   %interp_exit   .runexec2   "
      "--nostringval--   2   %stopped_push\nDictionary stack:\n   --dict:768/1123(ro)(G)--   "
      "--dict:0/20(G)--\nCurrent allocation mode is local\nCurrent file position is 5\nGPL Ghostscript "
      "10.00.0: Unrecoverable error, exit code 1";
  const struct {
    std::string said, reason;
  } cases[] = {
      {dump, "Error: /undefined in Just"},
      {"   **** Error: Couldn't initialise file.\n               Output may be incorrect.\n   No pages will be "
       "processed (FirstPage > LastPage).",
       "Error: Couldn't initialise file."},
      {"GPL Ghostscript 10.00.0: **** Could not open the file no folder/all.pdf .\n**** Unable to open the initial "
       "device, quitting.",
       "Could not open the file no folder/all.pdf ."},
      {"GPL Ghostscript 10.00.0: Unrecoverable error, exit code 1", "GPL Ghostscript 10.00.0: Unrecoverable error, exit code 1"},
      {"first\r\nlast\r\n\r\n", "last"},
      {"Error: /undefined in " + std::string(300, 'x'), "Error: /undefined in " + std::string(179, 'x') + "..."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PdfMergeReason(c.said), c.reason) << c.said;
}

// Ghostscript skips an input that is only a PDF header with one line of output and still ends
// well: the merge checks the output against the inputs and names the file it lacks.
TEST_F(PdfMerge, DroppedInputIsReported) {
  MakeTestPdf(dir + "good (1)\\.pdf", 2);
  ASSERT_TRUE(WriteFileAtomic(dir + "bad.pdf", "%PDF-1.4"));
  std::vector<int> counts;
  EXPECT_EQ(PdfPageCounts({dir + "good (1)\\.pdf", dir + "bad.pdf", dir + "none.pdf", dir + "good (1)\\.pdf"}, counts),
            PdfCountEnd::Counted);
  EXPECT_EQ(counts, (std::vector<int>{2, -1, -1, 2}));
  TPdfMergeList list = MergeList(dir, "all.pdf", {"good (1)\\.pdf", "bad.pdf"});
  const MergeEnd end = RunMerge(list);
  const std::vector<std::string>& ends = end.ends;
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(end.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Incomplete});
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "2");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].rfind("Объединение PDF файлов неполное:\r\nПропущен файл: bad.pdf\r\n", 0), 0u) << ends[0];
  EXPECT_NE(ends[0].find("Couldn't initialise file"), std::string::npos) << ends[0];

  // An output that lost pages of a file it took is reported too.
  EXPECT_EQ(PdfMergeShortfall(list, ""),
            "Объединение PDF файлов неполное:\r\nПропущен файл: bad.pdf\r\n"
            "Файл выхода содержит остальные файлы, страниц: 2");
  MakeTestPdf(dir + "all.pdf", 1);
  list.Rows = {"good (1)\\.pdf", ""};
  EXPECT_EQ(PdfMergeShortfall(list, ""), "Объединение PDF файлов неполное:\r\nСтраниц в файле выхода: 1 из 2");
  MakeTestPdf(dir + "all.pdf", 2);
  EXPECT_EQ(PdfMergeShortfall(list, ""), "");
}

// The count of pages after a merge waits on a program that a large or damaged file keeps busy:
// Esc stops the wait, ends that program and says so in place of the report; a stand-in that
// never ends is put first on the PATH under the names of the programs that might count.
TEST_F(PdfMerge, EscStopsThePageCount) {
  const std::string bin = dir + "bin/";
  fs::create_directories(ToFsPath(bin));
  const std::string pidFile = ToFsPath(dir + "counting.pid").string();
  for (const char* name : {"pdfinfo", "gs", "qpdf"}) {
    const std::string path = bin + name;
    ASSERT_TRUE(WriteFileAtomic(path, "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 120\n"));
    fs::permissions(ToFsPath(path), fs::perms::owner_all);
  }
  const ScopedEnv path("PATH", ToFsPath(bin).string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  MakeTestPdf(dir + "a.pdf", 1);
  TestUi().escAfter = 5;
  std::vector<int> counts{7};
  const PdfCountEnd end = PdfPageCounts({dir + "a.pdf", dir + "a.pdf"}, counts);
  EXPECT_EQ(end, PdfCountEnd::Stopped);
  EXPECT_TRUE(counts.empty());
  EXPECT_GE(TestUi().escChecks, 5);
  // The program it waited on is gone.
  std::string pid;
  ASSERT_TRUE(ReadWholeFile(dir + "counting.pid", pid));
  EXPECT_FALSE(fs::exists("/proc/" + Trim(pid))) << pid;

  // The merge's check says it was stopped, not that the output lacks pages.
  TPdfMergeList list;
  list.InpDir = dir;
  list.OutFile = "a.pdf";
  list.Append("a.pdf");
  TestUi().escAfter = TestUi().escChecks + 3;
  EXPECT_EQ(PdfMergeShortfall(list, ""), "Проверка числа страниц прервана по Esc");
}

}  // namespace
