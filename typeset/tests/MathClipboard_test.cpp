// The text side of the formula editor and the zoom windows: the clipboard form of a formula and
// its trimming, the formula archives on disk, the write-back rules of the zoom editor and the
// formula line under a viewer row.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "typeset/MathClipboard.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecRunState.h"

namespace {

struct TrimCase {
  const char* clipboard;
  const char* formula;
};

TEST(MathClipboard, PastedTextLosesThePiecesOfTheFormulaTags) {
  const TrimCase cases[] = {
      {"[s]x+1[/s]", "x+1"},           // the whole clipboard form
      {"  [s]x+1[/s]\r\n", "x+1"},     // trimmed first
      {"s]x+1[/s]", "x+1"},            // a cut-off opening tag
      {"]x+1", "x+1"},
      {"x+1[/s", "x+1"},               // cut-off closing tags
      {"x+1[/", "x+1"},
      {"x+1[", "x+1"},
      {"a[b]+c[", "a[b]+c["},          // "[" ends the text but is not its first "["
      {"[s]a[/s]b[/s]", "a[/s]b[/s]"}, // the first "[/s]" does not end the text
      {"[s][/s]", ""},
      {"f(x)", "f(x)"},
      {"", ""},
  };
  // The limit of 10000 is far longer than these texts, so only the trimming of blanks and tags
  // decides the result.
  for (const TrimCase& c : cases) EXPECT_EQ(FormulaFromClipboardText(c.clipboard, 10000), c.formula) << c.clipboard;
}

TEST(MathClipboard, TheClipboardFormComesBackAsTheSameFormula) {
  // "a[b]" has square brackets of its own, which must survive when the tags around it are taken
  // off.
  for (const std::string formula : {"x+1", "Sqrt(a^2+b^2)", "String(Площадь: ) & S=a*b", "a[b]"})
    EXPECT_EQ(FormulaFromClipboardText(FormulaClipboardText(formula), 10000), formula);
  EXPECT_EQ(FormulaClipboardText("x"), "[s]x[/s]");
  // Only the paste limit's characters are taken, and the tags are cut from what is left.
  EXPECT_EQ(FormulaFromClipboardText("[s]abcdef[/s]", 7), "abcd");
}

TEST(MathClipboard, LetterCaseDoesNotMakeAnotherFormula) {
  EXPECT_TRUE(SameFormulaText("Sqrt(X)", "sqrt(x)"));
  // The comparison folds Cyrillic letters too, so a fold limited to ASCII would fail here.
  EXPECT_TRUE(SameFormulaText("Площадь", "ПЛОЩАДЬ"));
  EXPECT_FALSE(SameFormulaText("x+1", "x+2"));
}

// Gives each archive test an empty folder of its own below the program folder and removes it
// afterwards, so no test sees another's files.
class FormulaArchiveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProgramDir() + "arch/";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};

TEST_F(FormulaArchiveFiles, AnArchiveIsWrittenAndReadBackByteForByte) {
  const std::string file = dir + "my.dot";
  std::string reason;
  ASSERT_TRUE(WriteFormulaArchive(file, {"x+1", "String(Площадь)", ""}, reason)) << reason;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  // Every formula ends with CR LF, the last one too. The empty third formula is therefore a bare
  // CR LF, and reading must return it without adding a fourth after the final line break.
  EXPECT_EQ(bytes, "x+1\r\nString(Площадь)\r\n\r\n");
  std::vector<std::string> read;
  ASSERT_TRUE(ReadFormulaArchive(file, read, reason)) << reason;
  EXPECT_EQ(read, (std::vector<std::string>{"x+1", "String(Площадь)", ""}));
  // An empty archive is an empty file.
  ASSERT_TRUE(WriteFormulaArchive(file, {}, reason));
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  // No bytes at all, because a lone line break would stand for one empty formula.
  EXPECT_TRUE(bytes.empty());
}

TEST_F(FormulaArchiveFiles, MissingBinaryAndUnwritableArchivesAreRefusedAndNothingIsLost) {
  // The list starts filled so that the check after both failed reads can show that a refused
  // archive leaves the caller's list alone.
  std::vector<std::string> list = {"kept"};
  std::string reason;
  EXPECT_FALSE(ReadFormulaArchive(dir + "none.dot", list, reason));
  EXPECT_NE(reason.find("none.dot"), std::string::npos);
  // The length is passed because the data holds zero bytes; without it the string would end after
  // "BM".
  ASSERT_TRUE(WriteFileAtomic(dir + "pic.dot", std::string("BM\0\0\x10x", 6)));
  reason.clear();
  EXPECT_FALSE(ReadFormulaArchive(dir + "pic.dot", list, reason));
  EXPECT_NE(reason.find("pic.dot"), std::string::npos);
  EXPECT_EQ(list, std::vector<std::string>{"kept"});

  // A read-only archive and a place that cannot hold a file: refused, the old file unchanged.
  const std::string file = dir + "old.dot";
  ASSERT_TRUE(WriteFileAtomic(file, "old\r\n"));
  chmod(file.c_str(), 0444);
  // The second target uses the file old.dot as if it were a folder, so it can never be created.
  // Both reasons must mention old.dot.
  for (const std::string& target : {file, file + "/inner.dot"}) {
    reason.clear();
    EXPECT_FALSE(WriteFormulaArchive(target, {"new"}, reason)) << target;
    EXPECT_NE(reason.find("old.dot"), std::string::npos) << target;
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "old\r\n");
  // Makes the file writable again once its contents are known to be unchanged.
  chmod(file.c_str(), 0644);
}

TEST(FormulaArchives, EveryFormulaOfTheDefaultArchivesIsReadByTheFormulaLayer) {
  for (const char* name : {"MathFormul.dot", "SpaceSymbol.dot"}) {
    std::vector<std::string> formulas;
    std::string reason;
    ASSERT_TRUE(ReadFormulaArchive(std::string(KORVIX_DATA_DIR) + "/" + name, formulas, reason)) << reason;
    // Guards against a read that succeeds with next to nothing, which would let the loop below
    // pass without testing much.
    EXPECT_GT(formulas.size(), 20u) << name;
    for (const std::string& f : formulas) {
      TFormulaError error;
      EXPECT_NE(BuildFormula(f, error), nullptr) << name << ": " << f << " " << error.message;
    }
  }
  // The builds above fill this global; clearing it keeps their flags from reaching later tests.
  FormulaBoldQueue.clear();
}

TEST(ZoomEditor, TheFormulaFieldAndTheTitleBoxesGetTheTextTrimmedTheMemosAsEdited) {
  // Blanks stand at both ends and doubled in the middle: trimming takes the ends and the line
  // break but must leave the inner pair.
  const std::string text = "  a  b \r\n";
  for (const char* trimmed : {ZoomFormula, ZoomTopTitle, ZoomBottomTitle})
    EXPECT_EQ(ZoomWriteBackText(trimmed, text), "a  b") << trimmed;
  for (const char* kept : {ZoomTableTitle, ZoomTableTemplate, ZoomEditorLine})
    EXPECT_EQ(ZoomWriteBackText(kept, text), text) << kept;
}

TEST(ZoomedLine, TheFormulaLineUnderARowIsFoundAndARowBetweenLinesHasNone) {
  // The run state is shared by the whole program, so it is reset before the lists are filled and
  // again at the end.
  ResetSpecRun();
  SpecRunState& r = SpecRun();
  for (const char* line : {"plain", "[s]x^2[/s]", "more", "[s]_dn_y[/s]"}) r.SpecOutputLines.Add(line);
  const char* tops[] = {"100", "140"};
  const char* bottoms[] = {"120", "160"};
  const char* indexes[] = {"1", "3"};
  for (int i = 0; i < 2; ++i) {
    r.SpecFormulaLineTops.Add(tops[i]);
    r.SpecFormulaLineBottoms.Add(bottoms[i]);
    r.SpecFormulaLineIndexes.Add(indexes[i]);
  }
  std::string line;
  // Both edges belong to the row, so 100 and 120 hit the first one. 130 falls between 120 and 140,
  // and 99 and 161 lie just outside the outer edges.
  const struct {
    int y;
    const char* line;  // nullptr: none
  } cases[] = {{100, "[s]x^2[/s]"}, {120, "[s]x^2[/s]"}, {130, nullptr}, {150, "[s]_dn_y[/s]"}, {99, nullptr}, {161, nullptr}};
  for (const auto& c : cases) {
    // Emptied so that a line found by an earlier case cannot pass for this one.
    line.clear();
    EXPECT_EQ(ZoomedFormulaLine(c.y, line), c.line != nullptr) << c.y;
    if (c.line) {
      EXPECT_EQ(line, c.line) << c.y;
    }
  }
  ResetSpecRun();
}

TEST(ZoomedLine, OnlyTheExactRaiseMarksAreTakenOff) {
  const struct {
    const char* run;
    const char* mark;
    const char* rest;
  } cases[] = {{"_up_x", "_up_", "x"}, {"_dn_x+1", "_dn_", "x+1"}, {"_up2_x", "", "_up2_x"}, {"x_up_", "", "x_up_"}, {"_up", "", "_up"}};
  for (const auto& c : cases) {
    std::string run = c.run;
    // The mark is returned and cut from the run in place. It must stand at the very start and be
    // complete, so "_up2_x", "x_up_" and "_up" return an empty mark and stay whole.
    EXPECT_EQ(TakeZoomRaiseMark(run), c.mark) << c.run;
    EXPECT_EQ(run, c.rest) << c.run;
  }
}

}  // namespace
