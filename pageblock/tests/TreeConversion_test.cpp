// A DOS tree converted to Windows-1251 into an output tree with the input's structure, and back
// again, byte for byte: the walk, the line reader, the code conversion, the writer and the
// output placement together, file by file as a run takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/ContextState.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/LineConvert.h"
#include "pageblock/LineIO.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/OutputPlacement.h"
#include "pageblock/RunOptions.h"
#include "pageblock/WorkFiles.h"

namespace {

using Lines = std::vector<std::string>;

// A rel with a trailing slash keeps it, so "dostree/" gives a folder path in the form Convert
// takes for its base.
std::string Fixture(const std::string& rel) { return std::string(KORVIX_TEST_DATA) + "/" + rel; }

class TreeConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
  }
  void TearDown() override {
    // A failed ASSERT in Convert returns before its own cleanup, so the output, the readers and
    // the record are released here as well. After a complete Convert this is a second FreeEditRec.
    RunOutput.Close();
    CloseLineReaders();
    FreeEditRec();
  }

  // The code page converts every file of base into out (the input tree kept), file by file.
  static void Convert(const std::string& base, const std::string& out, int inCode, int outCode) {
    CreateEditRec();
    TEditRec& e = *EDR;
    e.PageIndex = 1;
    e.StepMode = StepReplaceAll;
    e.BaseDir = base;
    e.IncludeSubdirs = true;
    e.InputCode = inCode;
    e.OutputCode = outCode;
    e.CurrentFileParts = std::make_unique<TStringList>();
    // Both option sets are globals shared by the three conversions of the test, so each call
    // starts again from the defaults.
    PageRunOptions = TPageRunOptions{};
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.Outdir = out;
    OutdirOptions.StructDir = true;
    PrepareEditWalk("*.*");
    // A failed ASSERT leaves Convert only; the test body goes on to its own checks.
    ASSERT_TRUE(CheckRunCodePages());
    // True from NextListFile ends the walk, as true from ReadEditLine ends a file and true from
    // WriteEditLine means failure.
    while (!NextListFile()) {
      const std::string dir = GetCurrentFileDir(true);
      ResetEditFileState();
      e.InputLineEnd = TextLineEnd(dir + e.CurrentFileName);
      RunOutput.Bind(RunWorkFilePath(dir));
      NoteRunWorkFile(RunOutput.Path());
      // Lines of a text file are held and saved after its last line is read; the list is cleared
      // so none pass into the next file.
      HoldOutputLines = !e.BinaryFile;
      HeldOutputLines.Clear();
      // This out is the converted line and hides the folder parameter, which was already stored in
      // OutdirOptions.
      std::string line, out;
      while (!ReadEditLine(line)) {
        e.PrevLineNumber = e.LineNumber;
        e.InputLine = line;
        e.LineChanged = DecodeEditLine(out);
        // One changed line marks the whole file; later unchanged lines do not take the mark back.
        if (e.LineChanged) e.FileChanged = e.LineTouched = true;
        ASSERT_FALSE(WriteEditLine(RunOutput, out));
        ++e.LineNumber;
      }
      if (HoldOutputLines) {
        ASSERT_TRUE(SaveHeldOutputLines(RunOutput));
      }
      CompleteOutputFile(RunOutput, true);
    }
    RemoveRunWorkFiles();
    FreeEditRec();
  }

  TempTree tree;
};

TEST_F(TreeConversionTest, DosTreeToWindows1251AndBack) {
  // The comparison is exact, so a stray work file left in the output tree would fail it too.
  const Lines files = {"a.txt", "sub/", "sub/b.txt", "sub/c.txt"};
  Convert(Fixture("dostree/"), tree("win/"), InCodeDos, OutCodeWin);
  ASSERT_EQ(tree.List("win"), files);
  for (const char* f : {"a.txt", "sub/b.txt", "sub/c.txt"}) {
    std::string expected;
    ASSERT_TRUE(ReadWholeFile(Fixture(std::string("wintree/") + f), expected));
    EXPECT_EQ(tree.Read(std::string("win/") + f), expected) << f;
  }
  // The input is the first pass's output, so a byte lost in either direction shows against the
  // original.
  Convert(tree("win/"), tree("dos/"), InCodeWin, OutCodeDos);
  ASSERT_EQ(tree.List("dos"), files);
  for (const char* f : {"a.txt", "sub/b.txt", "sub/c.txt"}) {
    std::string original;
    ASSERT_TRUE(ReadWholeFile(Fixture(std::string("dostree/") + f), original));
    EXPECT_EQ(tree.Read(std::string("dos/") + f), original) << f;
  }
  // The same through the numbered code pages.
  Convert(Fixture("dostree/"), tree("cp/"), InCodeCp866, OutCodeCp1251);
  // The win tree already matched its fixture, so it serves as the reference here.
  for (const char* f : {"a.txt", "sub/b.txt", "sub/c.txt"})
    EXPECT_EQ(tree.Read(std::string("cp/") + f), tree.Read(std::string("win/") + f)) << f;
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

}  // namespace
