// Code and case conversion of lines, the numbered code pages, and the case conversion of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/EditRec.h"
#include "pageblock/LineConvert.h"
#include "pageblock/RunOptions.h"

namespace {

using Lines = std::vector<std::string>;

// Files named in Windows-1251 as the program names them (UTF-8 on disk), and the tree listed back.
void WriteNamed(const TempTree& tree, const std::string& rel, const std::string& bytes) {
  const auto p = ToFsPath(tree.Root() + rel);
  std::filesystem::create_directories(p.parent_path());
  ASSERT_TRUE(WriteFileAtomic(tree.Root() + rel, bytes));
}
Lines ListNamed(const TempTree& tree) {
  Lines out;
  for (const std::string& utf8 : tree.List()) {
    std::string cp;
    EXPECT_TRUE(Utf8ToCp1251(utf8, cp));
    out.push_back(cp);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class LineConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    CreateEditRec();
    EDR->PageIndex = 1;
    EDR->StepMode = StepReplaceAll;
    PageRunOptions = TPageRunOptions{};
  }
  void TearDown() override { FreeEditRec(); }

  // The line converted by the code page with the given codes (and "CP_" texts).
  static std::string Decode(const std::string& line, int in, int out, const std::string& inText = {},
                            const std::string& outText = {}) {
    EDR->InputCode = in;
    EDR->OutputCode = out;
    PageRunOptions.InputCodeText = inText;
    PageRunOptions.OutputCodeText = outText;
    EDR->InputLine = line;
    std::string result;
    DecodeEditLine(result);
    EXPECT_EQ(EDR->OutputLine, result);
    EXPECT_EQ(EDR->LinePos, static_cast<int>(result.size()) + 1);
    return result;
  }
};

TEST_F(LineConvertTest, CodePageConversionsOfALine) {
  const std::string win = "Привет, Ёж";
  const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2, \xF0\xA6";
  const std::string koi = "\xF0\xD2\xC9\xD7\xC5\xD4, \xB3\xD6";
  struct Case {
    std::string in;
    int inCode, outCode;
    std::string inText, outText, expected;
  };
  const std::vector<Case> cases = {
      {dos + " \xFC", InCodeDos, OutCodeWin, {}, {}, win + " №"},
      {koi, InCodeKoi, OutCodeWin, {}, {}, win},
      {win, InCodeWin, OutCodeDos, {}, {}, dos},
      {win, InCodeWin, OutCodeKoi, {}, {}, koi},
      {win, InCodeWin, OutCodeLower, {}, {}, "привет, ёж"},
      {win, InCodeWin, OutCodeUpper, {}, {}, "ПРИВЕТ, ЁЖ"},
      {"Cat", InCodeLat1, OutCodeWin, {}, {}, "Саt"},  // Latin look-alikes to Cyrillic (C, a; t has none)
      {"щука", InCodeWin, OutCodeRus, {}, {}, "щука"},
      {"schuka", InCodeWin, OutCodeRus, {}, {}, "щука"},
      // The numbered code pages give the same bytes as the tables for Cyrillic text.
      {dos, InCodeCp866, OutCodeCp1251, "CP_866_(DOS)", "CP_1251_(WIN)", win},
      {win, InCodeCp1251, OutCodeUtf8, "CP_1251_(WIN)", "CP_65001_(UTF8)", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\x81\xD0\xB6"},
      {win, InCodeCp1251, OutCodeCpTyped, "CP_1251_(WIN)", "CP_ 20866 _(Кодовая страница номер ...)", koi},
      {win, InCodeCp1251, OutCodeCp1251, "CP_1251_(WIN)", "CP_1251_(WIN)", win},
      // A character the target cannot hold becomes "?"; the rest of the line stays.
      {"№ 5", InCodeCp1251, OutCodeCpTyped, "CP_1251_(WIN)", "CP_20866_(...)", "? 5"},
      // A NUL byte is a character like any other.
      {std::string("a\0б", 3), InCodeCp1251, OutCodeCp866, "CP_1251_(WIN)", "CP_866_(DOS)", std::string("a\0\xA1", 3)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.in, c.inCode, c.outCode, c.inText, c.outText), c.expected) << c.inCode << " -> " << c.outCode;
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(LineConvertTest, TheResultTellsWhetherTheLineChanged) {
  EDR->InputCode = InCodeWin;
  EDR->OutputCode = OutCodeUpper;
  std::string out;
  EDR->InputLine = "ДА";
  EXPECT_FALSE(DecodeEditLine(out));
  EDR->InputLine = "да";
  EXPECT_TRUE(DecodeEditLine(out));
}

TEST_F(LineConvertTest, ACodePageWithoutANumberStopsTheRun) {
  EXPECT_EQ(Decode("x", InCodeCpTyped, OutCodeCp1251, "CP_abc_(Кодовая страница номер ...)", "CP_1251_(WIN)"), "");
  EXPECT_EQ(EDR->StepMode, StepStop);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Поставьте числовой номер Кодовой страницы"});
  // Checked once before a run: an unknown number is refused as well.
  EDR->InputCode = InCodeCpTyped;
  PageRunOptions.InputCodeText = "CP_12345_(Кодовая страница номер ...)";
  EXPECT_FALSE(CheckRunCodePages());
  EXPECT_EQ(TestUi().Texts("message").back(), "Неизвестная кодовая страница\r\n12345");
  PageRunOptions.InputCodeText = "CP_28595_(Кодовая страница номер ...)";
  EXPECT_TRUE(CheckRunCodePages());
  EXPECT_EQ(CodePageNumberText("CP_866_(DOS)"), "866");
}

TEST_F(LineConvertTest, Utf16OutputOfAThreeLineFile) {
  EDR->InputCode = InCodeWin;
  EDR->OutputCode = OutCodeUtf16;
  EDR->FileLineCount = 3;
  std::u16string all;
  for (int n = 1; n <= 3; ++n) {
    EDR->PrevLineNumber = n;
    EDR->InputLine = n == 2 ? "Я" : "a";
    std::string out;
    EXPECT_TRUE(DecodeEditLine(out));  // every line counts as changed
    all += EDR->WideOutputLine;
  }
  EXPECT_EQ(all, u"\xFEFF" u"a\r\n" u"Я\r\n" u"a\r\n");
}

TEST_F(LineConvertTest, Utf16InputToACodePage) {
  EDR->InputCode = InCodeUtf16;
  EDR->OutputCode = OutCodeCp1251;
  PageRunOptions.OutputCodeText = "CP_1251_(WIN)";
  EDR->WideInputLine = u"Ёж";
  EDR->InputLine = "Ёж";
  std::string out;
  EXPECT_TRUE(DecodeEditLine(out));  // marked changed even when the bytes agree
  EXPECT_EQ(out, "Ёж");
}

TEST_F(LineConvertTest, CaseConversionOfALine) {
  EDR->PageIndex = 2;
  EXPECT_EQ(SwapCaseRu("Привет ЁЖ ч"), "пРИВЕТ ёж Ч");
  struct Case {
    int work, code;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {CaseToLower, 0, "Привет ЁЖ", "привет ёж"},
      {CaseToUpper, 0, "Привет ёж", "ПРИВЕТ ЁЖ"},
      {CaseSwap, 0, "Привет ЁЖ ч", "пРИВЕТ ёж Ч"},
      {CaseToUpper, 1, "\xAF\xE0\xA8", "\x8F\x90\x88"},  // "при" in code page 866, written back in it
  };
  for (const Case& c : cases) {
    PageRunOptions.CaseWork = c.work;
    EDR->InputCode = c.code;
    EDR->InputLine = c.in;
    std::string out;
    EXPECT_EQ(ConvertLineCase(out), c.in != c.out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// The run-step dialog's view is filled for a line the dialog shows, one the conversion changes
// while the run asks about each; a line left as it is only clears it (filling it for each such
// line would cost a run over them many times what the conversion does).
TEST_F(LineConvertTest, TheStepDialogIsFilledOnlyForALineItShows) {
  struct TCountingView : TConvertStepView {
    std::vector<std::u16string> shown;
    int cleared = 0;
    void Clear() override { ++cleared; }
    void Show(const TConvertStepFill& fill) override { shown.push_back(fill.InputText + u" -> " + fill.OutputText); }
  } view;
  ConvertStepView = &view;
  EDR->StepMode = StepStart;
  EDR->CurrentFileName = "a.txt";
  for (const int page : {1, 2}) {
    SCOPED_TRACE(page == 1 ? "the code page" : "the case page");
    view.shown.clear();
    view.cleared = 0;
    EDR->PageIndex = page;
    EDR->InputCode = InCodeWin;
    EDR->OutputCode = OutCodeLower;
    PageRunOptions.CaseWork = CaseToLower;
    for (const char* line : {"кот", "Кот", "кот и пёс"}) {
      EDR->InputLine = line;
      std::string out;
      if (page == 1) DecodeEditLine(out);
      else ConvertLineCase(out);
    }
    EXPECT_EQ(view.shown, std::vector<std::u16string>{u"Кот -> кот"});
    EXPECT_EQ(view.cleared, 3);
  }
  ConvertStepView = nullptr;
}

TEST_F(LineConvertTest, NamesOfATreeToUpperCase) {
  TempTree tree;
  WriteNamed(tree, "дир/файл.txt", "1");
  WriteNamed(tree, "дир/keep.doc", "2");
  WriteNamed(tree, "Same.TXT", "3");
  WriteNamed(tree, "a.txt", "4");
  WriteNamed(tree, "A.TXT", "another file");  // upper-casing a.txt would replace it
  std::remove(ProgramFile("_protoc.txt").c_str());
  TestUi().answers = {UiAnswer::Yes};
  ConvertNamesCase(tree.Root(), "*.txt", 1, false, true);
  EXPECT_EQ(ListNamed(tree), (Lines{"A.TXT", "SAME.TXT", "a.txt", "ДИР/", "ДИР/keep.doc", "ДИР/ФАЙЛ.TXT"}));
  EXPECT_EQ(tree.Read("A.TXT"), "another file");
  // The refused rename was asked about and logged with the result 0.
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_EQ(TestUi().Texts("ask")[0],
            "Не удалось переименовать файл\r\n" + tree("a.txt") + ",\r\nПродолжить процесс редактирования?");
  std::string prot;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), prot));
  // Each line holds the name as listed, never the path.
  EXPECT_EQ(SplitLines(prot), (Lines{"Имя файла: Same.TXT  (RET_CODE: 1 )", "Имя файла: a.txt  (RET_CODE: 0 )",
                                     "Имя директории: дир  (RET_CODE: 1 )", "Имя файла: файл.txt  (RET_CODE: 1 )"}));
}

TEST_F(LineConvertTest, NamesInProtocolOnlyModeChangeNothing) {
  TempTree tree;
  WriteNamed(tree, "Дир/Файл.TXT", "1");
  std::remove(ProgramFile("_protoc.txt").c_str());
  ConvertNamesCase(tree.Root(), "*.*", 0, true, true);
  EXPECT_EQ(ListNamed(tree), (Lines{"Дир/", "Дир/Файл.TXT"}));
  std::string prot;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), prot));
  EXPECT_EQ(SplitLines(prot), (Lines{"Имя директории: Дир  (RET_CODE: 0 )", "Имя файла: Файл.TXT  (RET_CODE: 0 )"}));
}

}  // namespace
