// BlockInfo (the information line of a run) and BlockForm (a text justified into a field).
#include <gtest/gtest.h>

#include "context/BlockFunctions.h"
#include "context/BlockInfo.h"
#include "context/ContextState.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

#include "BlockTesting.h"

namespace {

// Hands the list straight to the handler, past PrepareBlockParams. No defaults are filled in, so a
// test must write each parameter in the group's order.
bool Call(BlockHandler handler, const Lines& params) {
  TStringList p;
  for (const std::string& s : params) p.Add(s);
  return handler(p);
}

// Stands in for a window's status text. The text set beforehand is what the handler finds there,
// and the count of shown texts reveals a write even when the text stays the same.
struct StatusLine : TBlockInfoStatus {
  std::string text;
  int shown = 0;
  std::string Text() override { return text; }
  void Show(const std::string& t) override {
    text = t;
    ++shown;
  }
};

class BlockInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    // The handler both sets and clears this global, so each test has to start from a known value.
    InfoTextShown = false;
  }
  // The globals point at StatusLine objects local to a test body. Left set, they would lead the
  // next test's call to an object that no longer exists.
  void TearDown() override {
    InfoStatusStepDialog = nullptr;
    InfoStatusPageBlock = nullptr;
  }
};

TEST_F(BlockInfoTest, StatusTextReplacedOrGivenASuffix) {
  StatusLine page;
  InfoStatusPageBlock = &page;
  page.text = "Файл 3 из 10  { старый }";
  // With the last parameter "true" the text becomes a suffix in braces. The old suffix is
  // replaced, not added to, and the part before it stays.
  EXPECT_TRUE(Call(ExecBlockInfo, {"новый", "0", "true"}));
  EXPECT_EQ(page.text, "Файл 3 из 10  { новый }");
  EXPECT_EQ(BlockInfoText, "новый");
  EXPECT_TRUE(InfoTextShown);
  // An empty text in append mode takes the earlier suffix away.
  EXPECT_TRUE(Call(ExecBlockInfo, {"", "0", "true"}));
  // The two blanks before the brace go with the suffix, so repeated calls don't lengthen the text.
  EXPECT_EQ(page.text, "Файл 3 из 10");
  EXPECT_FALSE(InfoTextShown);
  EXPECT_EQ(BlockInfoText, "");
  // Replacing; the visible step dialog wins over the page block.
  StatusLine dialog;
  InfoStatusStepDialog = &dialog;
  EXPECT_TRUE(Call(ExecBlockInfo, {"шаг", "0", "false"}));
  EXPECT_EQ(dialog.text, "шаг");
  EXPECT_EQ(page.text, "Файл 3 из 10");
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(BlockInfoTest, MessageBoxOrNothing) {
  StatusLine page;
  InfoStatusPageBlock = &page;
  // Mode "1" shows a message box. The ampersand is doubled and #13#10 becomes a real line break,
  // so "a&b#13#10c" arrives as "a&&b" and "c" on two lines.
  EXPECT_TRUE(Call(ExecBlockInfo, {"a&b#13#10c", "1", "false"}));
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].kind, static_cast<int>(MsgKind::Info));
  EXPECT_EQ(TestUi().records[0].text, "a&&b\r\nc");
  EXPECT_EQ(BlockInfoText, "");  // not a status text
  EXPECT_TRUE(InfoTextShown);
  // Any other mode shows nothing, but the text still counts as shown.
  TestUi().Clear();
  InfoTextShown = false;
  EXPECT_TRUE(Call(ExecBlockInfo, {"x", "2", "false"}));
  EXPECT_TRUE(TestUi().records.empty());
  EXPECT_TRUE(InfoTextShown);
  // Covers both calls: neither the box nor the unknown mode wrote to the status line.
  EXPECT_EQ(page.shown, 0);
}

TEST_F(BlockInfoTest, WithoutAWindowTheTextGoesToTheScriptProtocol) {
  WriteScriptProtocol("script.scr", true);
  // No status object is set in this test, so with the protocol on the text goes to its file.
  ScriptProtocolOn = true;
  EXPECT_TRUE(Call(ExecBlockInfo, {"файл обработан", "0", "false"}));
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protscr.txt"), protocol));
  // Looks for the line inside the file, because the protocol may hold other text as well.
  EXPECT_NE(protocol.find("файл обработан\r\n"), std::string::npos);
  EXPECT_TRUE(TestUi().records.empty());
}

class BlockFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    // The run state is a global, so it is replaced whole to keep one test's run out of the next.
    LangRun = TLangRunState{};
    CreateSysStores();
  }
  // operation, read string, write string, field length, fill text
  static bool Form(const Lines& params) {
    // Parameters left out stay empty here, which for the fill text means a blank. More than five
    // would write past the end of the list.
    Lines p = {" ", "", "", "", ""};
    for (size_t i = 0; i < params.size(); ++i) p[i] = params[i];
    return Call(ExecBlockForm, p);
  }
};

TEST_F(BlockFormTest, JustifiedPaddedOrCut) {
  // An odd remainder goes to the right: "ab" in a field of 7 leaves 5, split into 2 and 3. When
  // cutting, rjust keeps the end of the text, while ljust and cjust keep its start. A fill is
  // repeated once per missing character, so "<>" for 2 missing ones makes the result 6 long, not
  // 4.
  const struct {
    Lines params;
    const char* want;
  } cases[] = {
      {{"ljust", "ab", "sysvar1", "5", "."}, "ab..."},
      {{"rjust", "ab", "sysvar1", "5", "."}, "...ab"},
      {{"cjust", "ab", "sysvar1", "7", "x"}, "xxabxxx"},
      {{"cjust", "ab", "sysvar1", "6", "-"}, "--ab--"},
      {{"ljust", "abcdef", "sysvar1", "3"}, "abc"},
      {{"rjust", "abcdef", "sysvar1", "3"}, "def"},
      {{"cjust", "abcdef", "sysvar1", "3"}, "abc"},
      {{"ljust", "ab", "sysvar1", "4", ""}, "ab  "},      // an empty fill text is a blank
      {{"rjust", "ab", "sysvar1", "4", "<>"}, "<><>ab"},  // a longer fill repeats whole
      {{"ljust", "ab", "sysvar1", "0"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Form(c.params)) << c.params[0] << " " << c.params[3];
    EXPECT_EQ(SysVarValues[1], c.want) << c.params[0] << " " << c.params[3];
  }
  EXPECT_EQ(BlockResultStatus(BlockGroup::Form), "true");
}

TEST_F(BlockFormTest, CellsArePaddedAndSysvarAloneIsVariableZero) {
  ArchiveCells.Add("first");
  // Reading cell 3 of a one-cell archive pads it and formats an empty text.
  EXPECT_TRUE(Form({"ljust", "{{3}}", "{{2}}", "2", "*"}));
  // Reading {{3}} has already grown the archive to three cells, so the write to {{2}} needs no
  // more room.
  ASSERT_EQ(ArchiveCells.Count(), 3);
  EXPECT_EQ(ArchiveCells[1], "**");
  EXPECT_TRUE(Form({"rjust", "{{1}}", "sysvar", "7"}));
  EXPECT_EQ(SysVarValues[0], "  first");
}

TEST_F(BlockFormTest, RefusedCallsStoreNothing) {
  // A length of 900000 is refused with a fill of 100 characters: repeated whole for each missing
  // position, it would make a text of about 90 million characters.
  const struct {
    Lines params;
    const char* reason;
  } cases[] = {
      {{"xjust", "a", "sysvar1", "3"}, "недопустимая операция> xjust"},
      {{"ljust", "{{1", "sysvar1", "3"}, "недопустимый параметр N1"},
      {{"ljust", "a", "{{x}}", "3"}, "недопустимый параметр N2"},
      {{"ljust", "a", "plain", "3"}, "недопустимый параметр N2"},
      {{"ljust", "a", "{{0}}", "3"}, "недопустимый параметр N2"},
      {{"ljust", "a", "sysvarx", "3"}, "недопустимый параметр N3"},
      {{"ljust", "a", "sysvar1", "x"}, "недопустимый параметр N3"},
      {{"ljust", "a", "sysvar1", "-3"}, "недопустимый параметр N3"},
      {{"ljust", "a", "sysvar1", ""}, "недопустимый параметр N3"},
      {{"ljust", "a", "sysvar1", "99999999999"}, "недопустимый параметр N3"},
      {{"ljust", "a", "sysvar1", "900000", std::string(100, 'f')}, "недопустимый параметр N3"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a value found afterwards can come only from the refused call.
    SysVarValues.Clear();
    TestUi().Clear();
    EXPECT_FALSE(Form(c.params)) << c.reason;
    EXPECT_EQ(LastMessage(), std::string("Функция BlockForm:\r\n") + c.reason);
    // The variable may or may not have been created by the time of the refusal. Either is accepted
    // so long as no text was stored.
    EXPECT_TRUE(SysVarValues.Count() < 2 || SysVarValues[1].empty()) << c.reason;
    EXPECT_EQ(BlockResultStatus(BlockGroup::Form), "false");
  }
}

}  // namespace
