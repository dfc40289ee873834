// Typing without a window: bytes written at the caret of TEX and WTX (inserted, written over,
// past the line's text, below the text, wrapping to the next row) and taken back by undo; characters and digits
// written over the bytes of the HEX view in the three code pages; Tab and Shift+Tab over the tab
// stops with the line filled but no undo entry; the case and keyboard-register conversions and
// the text of the newest typing entry they work on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditKeys.h"
#include "editor/Typing.h"
#include "foundation/testing/TestSupport.h"
#include "support/HeldText.h"

namespace {

constexpr int kPanelWidth = 400;

// Types each byte at the caret; true when every one was written.
bool TypeBytes(TStrucRec& rec, const std::string& bytes, int panelWidth = kPanelWidth) {
  std::vector<TJumpMarker> markers;
  for (char c : bytes)
    if (!TypeByteAtCaret(rec, static_cast<unsigned char>(c), panelWidth, markers)) return false;
  return true;
}

void UndoAll(TStrucRec& rec) {
  while (UndoEdit(rec)) {
  }
}

int Cell(const TStrucRec& rec) { return rec.CaretX / rec.CharWidth; }
int Row(const TStrucRec& rec) { return rec.CaretY / rec.RowHeight; }

}  // namespace

TEST(Typing, BytesGoInAtTheCaretAndUndoTakesThemBack) {
  struct Case {
    const char* name;
    int mode;
    std::string text;
    int cell, row;
    bool insert;
    std::string typed;
    bool written;
    std::string want;  // empty: unchanged
    int wantCell, wantRow;
    size_t entries;  // undo entries the typing made
    int maxLine = 70;
  };
  const std::vector<Case> cases = {
      {"insert in TEX joins one entry", 0, "abc\r\n", 1, 0, true, "XY", true, "aXYbc\r\n", 3, 0, 1},
      {"write over in TEX joins one entry", 0, "abc\r\n", 0, 0, false, "XY", true, "XYc\r\n", 2, 0, 1},
      {"writing over never eats the line end", 0, "ab\r\ncd\r\n", 1, 0, false, "XYZ", true, "aXYZ\r\ncd\r\n", 4, 0, 1},
      {"past the line's text pads with blanks", 0, "abc\r\n", 5, 0, true, "X", true, "abc  X\r\n", 6, 0, 1},
      {"second line", 0, "abc\r\ndef\r\n", 3, 1, true, "!", true, "abc\r\ndef!\r\n", 4, 1, 1},
      {"below the last line the lines down to it come first", 0, "abc\r\n", 0, 2, true, "X", true, "abc\r\n\r\nX\r\n",
       1, 2, 1},
      {"WTX below the text too", 1, "abcdefgh\r\n", 1, 3, true, "X", true, "abcdefgh\r\n\r\n X\r\n", 2, 3, 1, 4},
      {"a file without bytes takes line 1", 0, "", 0, 0, true, "ab", true, "ab", 2, 0, 1},
      {"WTX inserts in the row's line", 1, "abcdefgh\r\n", 1, 1, true, "X", true, "abcdeXfgh\r\n", 2, 1, 1, 4},
      {"WTX goes on at the next row after the wrap width", 1, "abcdefgh\r\n", 3, 0, true, "X", true,
       "abcXdefgh\r\n", 0, 1, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStrucRec rec;
    Hold(rec, c.text, c.mode, c.cell, c.row, c.maxLine);
    rec.InsertMode = c.insert;
    EXPECT_EQ(TypeBytes(rec, c.typed), c.written);
    EXPECT_EQ(Text(rec), c.want.empty() ? c.text : c.want);
    EXPECT_EQ(Cell(rec), c.wantCell);
    EXPECT_EQ(Row(rec), c.wantRow);
    EXPECT_EQ(rec.History.size(), c.entries);
    EXPECT_EQ(rec.Modified, c.written);
    UndoAll(rec);
    EXPECT_EQ(Text(rec), c.text);
  }
}

TEST(Typing, TexShiftsTheViewAtThePanelsRightLimit) {
  TStrucRec rec;
  Hold(rec, "abc\r\n", 0, 3, 0);
  rec.InsertMode = true;
  // 10-pixel cells: the caret at x 30 passes 60 - 10 - 17 = 33 with the next character.
  ASSERT_TRUE(TypeBytes(rec, "X", 60));
  EXPECT_EQ(rec.CaretX, 30);
  EXPECT_EQ(rec.ViewShiftX, -10);
  ASSERT_TRUE(TypeBytes(rec, "Y", 60));
  EXPECT_EQ(rec.ViewShiftX, -20);
  EXPECT_EQ(Text(rec), "abcXY\r\n");
}

TEST(Typing, HexWritesCharactersAndDigitsOverTheByte) {
  // Byte 1 of the row: its digits at cells 10 and 11, its character at cell 64.
  constexpr int kHigh = 10, kLow = 11, kChar = 64;
  struct Case {
    const char* name;
    std::string codePage;
    int cell;
    unsigned char typed;
    bool raw;
    HexTyping outcome;
    unsigned char want;
  };
  const std::vector<Case> cases = {
      {"low digit", "WIN", kLow, 'A', false, HexTyping::Written, 0x1A},
      {"high digit, lower-case", "WIN", kHigh, 'f', false, HexTyping::Written, 0xF2},
      {"no digit beeps", "WIN", kLow, 'G', false, HexTyping::Refused, 0x12},
      {"raw typing in a digit column still wants a digit", "WIN", kHigh, 'z', true, HexTyping::Refused, 0x12},
      {"character in Windows-1251", "WIN", kChar, static_cast<unsigned char>('ф'), false, HexTyping::Written, 0xF4},
      {"character recoded to KOI8-R", "KOI", kChar, static_cast<unsigned char>('ф'), false, HexTyping::Written, 0xC6},
      {"character recoded to DOS", "DOS", kChar, static_cast<unsigned char>('ф'), false, HexTyping::Written, 0xE4},
      {"raw typing writes the byte unchanged", "KOI", kChar, 0xF4, true, HexTyping::Written, 0xF4},
      {"a control character is refused", "WIN", kChar, 0x07, false, HexTyping::Refused, 0x12},
      {"between the columns nothing happens", "WIN", 9, 'A', false, HexTyping::Nothing, 0x12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStrucRec rec;
    Hold(rec, std::string("\x01\x12\x03", 3), 2, c.cell, 0, 70, c.codePage);
    EXPECT_EQ(TypeCharInHex(rec, c.typed, c.raw), c.outcome);
    EXPECT_EQ(static_cast<unsigned char>(rec.Pieces.Read(1, 1)[0]), c.want);
    EXPECT_EQ(Cell(rec), c.cell);  // the caret stays
    UndoAll(rec);
    EXPECT_EQ(Text(rec), std::string("\x01\x12\x03", 3));
  }
  // A caret past the end of the file writes nothing.
  TStrucRec rec;
  Hold(rec, std::string("\x01", 1), 2, kLow, 0);
  EXPECT_EQ(TypeCharInHex(rec, 'A', false), HexTyping::Nothing);
}

TEST(Typing, TabStopTargets) {
  struct Case {
    std::vector<std::string> stops;
    TPos a;
    bool back;
    bool moves;
    TPos target;
    int step;
  };
  const std::vector<std::string> s = {"8", "12"};
  const std::vector<Case> cases = {
      {s, 2, false, true, 8, 0},       {s, 8, false, true, 12, 0},     {s, 10, false, true, 12, 0},
      {s, 12, false, true, 8, 1},      {s, 30, false, true, 8, 1},     {s, 13, true, true, 12, 0},
      {s, 12, true, true, 8, 0},       {s, 8, true, true, 12, -1},     {s, 3, true, true, 12, -1},
      {{}, 9, false, true, 5, 0},      {{}, 9, true, false, 0, 0},     {{"x", "6"}, 2, false, true, 6, 0},
  };
  for (const Case& c : cases) {
    TPos target = 0;
    int step = 0;
    SCOPED_TRACE(testing::Message() << "a=" << c.a << " back=" << c.back << " stops=" << c.stops.size());
    ASSERT_EQ(TabStopTarget(c.stops, c.a, c.back, 5, target, step), c.moves);
    if (!c.moves) continue;
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(step, c.step);
  }
}

TEST(Typing, TabFillsTheLineButMakesNoUndoEntry) {
  const std::string original = "abc\r\ndefghijklmnop\r\nxy\r\n";
  TStrucRec rec;
  Hold(rec, original, 0, 1, 0);
  const std::vector<std::string> stops = {"8", "12"};
  TKeyView view{kPanelWidth, NoPos};
  struct Step {
    bool back;
    bool moves;
    int cell, row;
    std::string text;
  };
  const std::vector<Step> steps = {
      {false, true, 7, 0, "abc    \r\ndefghijklmnop\r\nxy\r\n"},
      {false, true, 11, 0, "abc        \r\ndefghijklmnop\r\nxy\r\n"},
      {false, true, 7, 1, "abc        \r\ndefghijklmnop\r\nxy\r\n"},  // a character stands there
      {false, true, 11, 1, "abc        \r\ndefghijklmnop\r\nxy\r\n"},
      {true, true, 7, 1, "abc        \r\ndefghijklmnop\r\nxy\r\n"},
      {true, true, 11, 0, "abc        \r\ndefghijklmnop\r\nxy\r\n"},
      {true, true, 7, 0, "abc        \r\ndefghijklmnop\r\nxy\r\n"},
      {true, false, 7, 0, "abc        \r\ndefghijklmnop\r\nxy\r\n"},  // the first line keeps its column
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TabToStop(rec, stops, steps[i].back, view), steps[i].moves);
    EXPECT_EQ(Cell(rec), steps[i].cell);
    EXPECT_EQ(Row(rec), steps[i].row);
    EXPECT_EQ(Text(rec), steps[i].text);
  }
  EXPECT_FALSE(rec.Modified);
  EXPECT_TRUE(rec.History.empty());
  // On the last line Tab past the last stop goes nowhere.
  Hold(rec, original, 0, 11, 2);
  EXPECT_FALSE(TabToStop(rec, stops, false, view));
  // Below the end of the file the missing lines come first.
  Hold(rec, original, 0, 0, 4);
  EXPECT_TRUE(TabToStop(rec, stops, false, view));
  EXPECT_EQ(Text(rec), original + "\r\n       \r\n");
  EXPECT_EQ(rec.LineCount, 5);
  // The next typed character's entry takes the fill with it, so undo gives the file back.
  rec.InsertMode = true;
  ASSERT_TRUE(TypeBytes(rec, "Z"));
  EXPECT_EQ(Text(rec), original + "\r\n       Z\r\n");
  UndoAll(rec);
  EXPECT_EQ(Text(rec), original);
}

TEST(Typing, TabFillDropsTheEntriesLeftForRedo) {
  TStrucRec rec;
  Hold(rec, "abc\r\n", 0, 3, 0);
  rec.InsertMode = true;
  ASSERT_TRUE(TypeBytes(rec, "d"));
  ASSERT_TRUE(UndoEdit(rec));
  ASSERT_EQ(rec.History.size(), 1u);
  TKeyView view{kPanelWidth, NoPos};
  rec.CaretX = 0;
  ASSERT_TRUE(TabToStop(rec, {"6"}, false, view));
  EXPECT_EQ(Text(rec), "abc  \r\n");
  // Redo would put "d" where the blanks now stand.
  EXPECT_FALSE(RedoEdit(rec));
  EXPECT_EQ(Text(rec), "abc  \r\n");
}

TEST(Typing, HexTabSwapsDigitAndCharacterColumns) {
  TStrucRec rec;
  Hold(rec, std::string("\x01\x12\x03", 3), 2, 11, 0);
  HexTabColumn(rec);
  EXPECT_EQ(Cell(rec), 64);
  HexTabColumn(rec);
  EXPECT_EQ(Cell(rec), 10);
}

TEST(Typing, CaseAndRegisterConversions) {
  struct Case {
    const char* sender;
    CaseCommand command;
    bool toEnglish;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"hmUpCase", CaseCommand::Upper, false, "привет, ёж! abc", "ПРИВЕТ, ЁЖ! ABC"},
      {"bbF11", CaseCommand::Upper, false, "ЯЧ", "ЯЧ"},
      {"hmDnCase", CaseCommand::Lower, false, "ПРИВЕТ, ЁЖ! ABC", "привет, ёж! abc"},
      {"bbF10", CaseCommand::Lower, false, "№5", "№5"},
      {"hmKbReg", CaseCommand::Register, false, "ghbdtn", "привет"},
      {"bbF9", CaseCommand::Register, true, "руддщ", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    EXPECT_EQ(CaseCommandOf(c.sender), c.command);
    EXPECT_EQ(ConvertByCaseCommand(c.in, c.command, c.toEnglish), c.out);
  }
  EXPECT_EQ(CaseCommandOf("hmFont1"), CaseCommand::None);
}

TEST(Typing, LastTypedTextIsTheNewestTypingEntry) {
  TStrucRec rec;
  std::string text;
  Hold(rec, "abc\r\n", 0, 0, 0);
  EXPECT_FALSE(LastTypedText(rec, CaseCommand::Upper, text));  // nothing typed yet
  rec.InsertMode = true;
  ASSERT_TRUE(TypeBytes(rec, "xy"));
  // Typed on in insert mode, the two characters are one entry: both are taken.
  ASSERT_TRUE(LastTypedText(rec, CaseCommand::Upper, text));
  EXPECT_EQ(text, "xy");
  ASSERT_TRUE(LastTypedText(rec, CaseCommand::Register, text));
  EXPECT_EQ(text, "xy");
  // Characters written over make one entry: all of them are taken, but not by the register.
  Hold(rec, "abc\r\n", 0, 0, 0);
  ASSERT_TRUE(TypeBytes(rec, "xy"));
  ASSERT_TRUE(LastTypedText(rec, CaseCommand::Lower, text));
  EXPECT_EQ(text, "xy");
  EXPECT_FALSE(LastTypedText(rec, CaseCommand::Register, text));
  // A KOI8-R file gives its text in Windows-1251.
  Hold(rec, "\r\n", 0, 0, 0, 70, "KOI");
  rec.InsertMode = true;
  ASSERT_TRUE(TypeBytes(rec, "\xC6"));  // "ф" in KOI8-R
  ASSERT_TRUE(LastTypedText(rec, CaseCommand::Upper, text));
  EXPECT_EQ(text, "ф");
  // A deletion is nothing to convert.
  std::vector<TJumpMarker> markers;
  RunEditKey(rec, KeyCommand::Backspace, VkBack, markers, TKeyView{kPanelWidth, NoPos});
  EXPECT_FALSE(LastTypedText(rec, CaseCommand::Upper, text));
}

TEST(Typing, AcceptedCharacters) {
  std::string accepted;
  for (int c = 0; c < 256; ++c)
    if (IsAcceptedTypedChar(static_cast<unsigned char>(c))) accepted += static_cast<char>(c);
  std::string want;
  for (int c = 32; c <= 126; ++c) want += static_cast<char>(c);
  want += "Ёё№";
  for (int c = 192; c <= 255; ++c) want += static_cast<char>(c);
  EXPECT_EQ(accepted, want);
}
