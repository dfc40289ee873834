// The PDF merge: the list's rows, [FileMerge], Ghostscript's arguments and real merges checked
// with pdfinfo.
#include <gtest/gtest.h>

#include <QTest>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"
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
  (void)QTest::qWaitFor([&end] { return !end.ends.empty(); }, 60000);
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
  EXPECT_EQ(missing.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Incomplete});
  EXPECT_EQ(missing.ends, std::vector<std::string>{"Объединение PDF файлов неполное:\r\nПропущен файл: нет такого.pdf "
                                                   "(нет такого файла)\r\nФайл выхода содержит остальные файлы, страниц: 3"});
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "second.pdf").string(), "Pages"), "3");

  // Nothing to merge: an empty list, or one whose every file is left out.
  TestUi().Clear();
  list.Rows = {"", ""};
  EXPECT_FALSE(StartPdfMerge(list, [](PdfMergeEnd, const std::string&) {}));
  list.Rows = {"нет такого.pdf", "", "тоже нет.pdf", ""};
  EXPECT_FALSE(StartPdfMerge(list, [](PdfMergeEnd, const std::string&) {}));
  EXPECT_EQ(TestUi().Texts("message"),
            (std::vector<std::string>{"Список PDF файлов пуст",
                                      "Нет PDF файлов для объединения\r\nПропущен файл: нет такого.pdf (нет такого "
                                      "файла)\r\nПропущен файл: тоже нет.pdf (нет такого файла)"}));
  TestUi().Clear();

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
  }
}

// The files left out before Ghostscript starts, each with its reason: a missing one, a folder,
// one that cannot be read, and any without the PDF header in its first 1024 bytes (a text, a
// PostScript program, which Ghostscript would run as such); garbage before the header within
// those bytes is what Ghostscript and the page count read past.
TEST_F(PdfMerge, InputsThatAreNoPdfAreLeftOutBeforeGhostscript) {
  MakeTestPdf(dir + "a.pdf", 1);
  MakeTestPdf(dir + "b.pdf", 2);
  std::string pdf;
  ASSERT_TRUE(ReadWholeFile(dir + "a.pdf", pdf));
  ASSERT_TRUE(WriteFileAtomic(dir + "заметки.txt", "Просто текст\r\nвторая строка\r\n"));
  ASSERT_TRUE(WriteFileAtomic(dir + "ps.pdf", "%!PS\n/Helvetica findfont 20 scalefont setfont 100 100 moveto (PS) show showpage\n"));
  ASSERT_TRUE(WriteFileAtomic(dir + "garbage first.pdf", std::string(1000, 'x') + pdf));
  ASSERT_TRUE(WriteFileAtomic(dir + "garbage long.pdf", std::string(1100, 'x') + pdf));
  ASSERT_TRUE(WriteFileAtomic(dir + "locked.pdf", pdf));
  fs::permissions(ToFsPath(dir + "locked.pdf"), fs::perms::none);
  fs::create_directories(ToFsPath(dir + "папка.pdf"));
  struct Case {
    std::string name, reason;
  };
  std::vector<Case> cases = {
      {"a.pdf", ""},
      {"garbage first.pdf", ""},
      {"нет такого.pdf", "нет такого файла"},
      {"папка.pdf", "не является файлом PDF"},
      {"заметки.txt", "не является файлом PDF"},
      {"ps.pdf", "не является файлом PDF"},
      {"garbage long.pdf", "не является файлом PDF"},
  };
  // The superuser reads every file.
  if (geteuid() != 0) cases.push_back({"locked.pdf", "файл не читается"});
  for (const Case& c : cases) EXPECT_EQ(PdfInputRefusal(dir + c.name), c.reason) << c.name;

  TPdfMergeList list = MergeList(dir, "all.pdf", {"a.pdf", "заметки.txt", "нет такого.pdf", "ps.pdf", "garbage first.pdf", "b.pdf"});
  const MergeEnd end = RunMerge(list);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(end.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Incomplete});
  EXPECT_EQ(end.ends, std::vector<std::string>{"Объединение PDF файлов неполное:\r\n"
                                               "Пропущен файл: заметки.txt (не является файлом PDF)\r\n"
                                               "Пропущен файл: нет такого.pdf (нет такого файла)\r\n"
                                               "Пропущен файл: ps.pdf (не является файлом PDF)\r\n"
                                               "Файл выхода содержит остальные файлы, страниц: 4"});
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "4");

  // An output that cannot be written (its folder is not there): refused before Ghostscript starts,
  // with why.
  list.OutFile = "нет папки/all.pdf";
  TestUi().Clear();
  EXPECT_FALSE(StartPdfMerge(list, [](PdfMergeEnd, const std::string&) {}));
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Файл выхода не записан: " + dir + "нет папки/all.pdf\r\nПапка не найдена"});
}

// A file Ghostscript stops at although it looks like a PDF: the output holds the pages before it,
// the file is left out, and the merge runs again without it, so the files after it are merged
// too. A stand-in for Ghostscript (the program folder's own "GSFILES/gs") stops at a file that
// holds a mark, as Ghostscript stops at a file it cannot run: the output it opened at its start
// holds what it merged before.
TEST_F(PdfMerge, AFileGhostscriptStopsAtIsLeftOutAndTheMergeRunsAgain) {
  const std::string log = dir + "runs.txt";
  const std::string gs = ProgramFile("GSFILES/gs");
  fs::create_directories(ToFsPath(ProgramFile("GSFILES")));
  ASSERT_TRUE(WriteFileAtomic(
      gs, "#!/usr/bin/python3\n"
          "import subprocess, sys\n"
          "open('" + ToFsPath(log).string() + "', 'a').write(' '.join(sys.argv[6:]) + '\\n')\n"
          "out = next(a[len('-sOutputFile='):] for a in sys.argv if a.startswith('-sOutputFile='))\n"
          "open(out, 'wb').close()\n"
          "done = []\n"
          "def write():\n"
          "    if done: subprocess.run(['qpdf', '--empty', '--pages'] + done + ['--', out], check=True)\n"
          "for f in sys.argv[6:]:\n"
          "    if b'GS-STOPS-HERE' in open(f, 'rb').read():\n"
          "        write()\n"
          "        sys.stderr.write('Error: /syntaxerror in --stand-in--\\nOperand stack:\\n')\n"
          "        sys.exit(1)\n"
          "    done.append(f)\n"
          "write()\n"));
  fs::permissions(ToFsPath(gs), fs::perms::owner_all);
  MakeTestPdf(dir + "a.pdf", 1);
  MakeTestPdf(dir + "b.pdf", 2);
  MakeTestPdf(dir + "c.pdf", 3);
  MakeTestPdf(dir + "stops.pdf", 4);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir + "stops.pdf", bytes));
  ASSERT_TRUE(WriteFileAtomic(dir + "stops.pdf", bytes + "\n%GS-STOPS-HERE\n"));
  const struct {
    std::vector<std::string> names;
    std::vector<std::string> runs;
    std::string report;
  } cases[] = {
      {{"a.pdf", "stops.pdf", "b.pdf", "c.pdf"},
       {"a.pdf stops.pdf b.pdf c.pdf", "a.pdf b.pdf c.pdf"},
       "Объединение PDF файлов неполное:\r\nПропущен файл: stops.pdf (Ghostscript не может его прочитать)\r\n"
       "Файл выхода содержит остальные файлы, страниц: 6"},
      {{"stops.pdf", "a.pdf", "заметки.txt", "c.pdf"},
       {"stops.pdf a.pdf c.pdf", "a.pdf c.pdf"},
       "Объединение PDF файлов неполное:\r\nПропущен файл: stops.pdf (Ghostscript не может его прочитать)\r\n"
       "Пропущен файл: заметки.txt (нет такого файла)\r\nФайл выхода содержит остальные файлы, страниц: 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.front());
    fs::remove(ToFsPath(log));
    const MergeEnd end = RunMerge(MergeList(dir, "all.pdf", c.names));
    EXPECT_EQ(end.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Incomplete});
    EXPECT_EQ(end.ends, std::vector<std::string>{c.report});
    std::string runs;
    ASSERT_TRUE(ReadWholeFile(log, runs));
    EXPECT_EQ(SplitLines(runs), c.runs);
  }
  // The only file left stops it too: nothing is merged, and the output of the merge before
  // stays as it was (Ghostscript's empty start of an output never replaces it), with nothing
  // beside it.
  fs::remove(ToFsPath(log));
  std::string before;
  ASSERT_TRUE(ReadWholeFile(dir + "all.pdf", before));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(ToFsPath(dir))) ++entries;
  const MergeEnd none = RunMerge(MergeList(dir, "all.pdf", {"stops.pdf"}));
  EXPECT_EQ(none.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Failed});
  EXPECT_EQ(none.ends, std::vector<std::string>{"Нет PDF файлов для объединения\r\n"
                                                "Пропущен файл: stops.pdf (Ghostscript не может его прочитать)"});
  std::string after;
  ASSERT_TRUE(ReadWholeFile(dir + "all.pdf", after));
  EXPECT_TRUE(after == before) << after.size() << " bytes in place of " << before.size();
  size_t left = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(ToFsPath(dir))) ++left;
  EXPECT_EQ(left, entries + 1);  // the run's log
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

// Ghostscript skips a file with the PDF header that it cannot read (only the header, or one
// locked by a password) and still ends well: the page count finds the file without pages, and it
// is left out with its reason; the other files are merged.
TEST_F(PdfMerge, AFileGhostscriptSkipsIsLeftOut) {
  MakeTestPdf(dir + "good (1)\\.pdf", 2);
  MakeTestPdf(dir + "open.pdf", 1);
  ASSERT_TRUE(WriteFileAtomic(dir + "bad.pdf", "%PDF-1.4"));
  std::string said;
  ASSERT_EQ(RunProgram(QStringLiteral("qpdf"),
                       {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"), QStringLiteral("256"),
                        QStringLiteral("--"), QString::fromStdString(ToFsPath(dir + "open.pdf").string()),
                        QString::fromStdString(ToFsPath(dir + "locked.pdf").string())},
                       said),
            0)
      << said;
  std::vector<int> counts;
  EXPECT_EQ(PdfPageCounts({dir + "good (1)\\.pdf", dir + "bad.pdf", dir + "none.pdf", dir + "good (1)\\.pdf"}, counts),
            PdfCountEnd::Counted);
  EXPECT_EQ(counts, (std::vector<int>{2, -1, -1, 2}));
  const MergeEnd end = RunMerge(MergeList(dir, "all.pdf", {"bad.pdf", "good (1)\\.pdf", "locked.pdf", "open.pdf"}));
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(end.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Incomplete});
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "3");
  EXPECT_EQ(end.ends, std::vector<std::string>{"Объединение PDF файлов неполное:\r\n"
                                               "Пропущен файл: bad.pdf (файл PDF поврежден или защищен паролем)\r\n"
                                               "Пропущен файл: locked.pdf (файл PDF поврежден или защищен паролем)\r\n"
                                               "Файл выхода содержит остальные файлы, страниц: 3"});
}

// A port whose Esc checks count only once the stand-in has written its process number to
// pidFile: the program Esc ends is then known to run, however late a loaded machine lets it
// reach its first line.
class EscOnceStartedPort : public QueuedUiPort {
 public:
  explicit EscOnceStartedPort(std::string pidFile) : pidFile_(std::move(pidFile)) {}
  bool EscPressed() override {
    if (pid.empty()) {
      std::string text;
      // echo writes the number with its line end at once.
      if (QTest::qWaitFor([&] { return ReadWholeFile(pidFile_, text) && text.ends_with('\n'); }, 60000)) pid = Trim(text);
    }
    return QueuedUiPort::EscPressed();
  }
  std::string pid;

 private:
  std::string pidFile_;
};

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
  auto queued = SetUiPort(std::make_unique<EscOnceStartedPort>(dir + "counting.pid"));
  auto& port = dynamic_cast<EscOnceStartedPort&>(Ui());
  port.escAfter = 5;
  std::vector<int> counts{7};
  const PdfCountEnd end = PdfPageCounts({dir + "a.pdf", dir + "a.pdf"}, counts);
  EXPECT_EQ(end, PdfCountEnd::Stopped);
  EXPECT_TRUE(counts.empty());
  EXPECT_GE(port.escChecks, 5);
  // The program it waited on is gone.
  const std::string pid = port.pid;
  SetUiPort(std::move(queued));
  ASSERT_FALSE(pid.empty()) << "the counting program never wrote its process number";
  EXPECT_FALSE(fs::exists("/proc/" + pid)) << pid;
}

// A count whose program cannot be started (none on the PATH) fails: it never gives a file's
// pages as unreadable.
TEST_F(PdfMerge, APageCountThatCannotStartFails) {
  MakeTestPdf(dir + "a.pdf", 1);
  fs::create_directories(ToFsPath(dir + "empty bin"));
  const ScopedEnv path("PATH", ToFsPath(dir + "empty bin").string());
  std::vector<int> counts{7};
  EXPECT_EQ(PdfPageCounts({dir + "a.pdf"}, counts), PdfCountEnd::Failed);
  EXPECT_TRUE(counts.empty());
}

// Esc while a merge's pages are counted: the merge says it was stopped (a failure: nothing is
// known of the output), not that the output lacks pages.
TEST_F(PdfMerge, EscDuringTheMergesCountSaysSo) {
  const std::string bin = dir + "bin/";
  fs::create_directories(ToFsPath(bin));
  ASSERT_TRUE(WriteFileAtomic(bin + "pdfinfo", "#!/bin/sh\nexec sleep 120\n"));
  fs::permissions(ToFsPath(bin + "pdfinfo"), fs::perms::owner_all);
  const ScopedEnv path("PATH", ToFsPath(bin).string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  MakeTestPdf(dir + "a.pdf", 1);
  TestUi().escAfter = 3;
  const MergeEnd end = RunMerge(MergeList(dir, "all.pdf", {"a.pdf"}));
  EXPECT_EQ(end.kinds, std::vector<PdfMergeEnd>{PdfMergeEnd::Failed});
  EXPECT_EQ(end.ends, std::vector<std::string>{"Проверка числа страниц прервана по Esc"});
}

}  // namespace
