// Auto-replacement while typing over a line held as a string (Backspace takes its last
// character, a typed character goes through the whole path again): names at the end of what was
// typed, blanks, letter case, "NUMLOCK_" codes, replacements that complete their own name, and
// the capital after a full stop; the rows of the auto-replacement dialog and the table they
// write; autotext elements; the table shipped in data/.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/AutoReplace.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

// One line of text typed key by key, as the editor does it.
struct TLine {
  std::string text;
  TAutoReplaceEditor editor;
  TLine() {
    // One call takes back one byte, so the tests count on one-byte characters, for "©" and the
    // Cyrillic letters too. Both callbacks hold this: a copied TLine would go on editing the line
    // it was copied from.
    editor.Backspace = [this] {
      if (!text.empty()) text.pop_back();
    };
    // Typed replacement characters come back through Key and so through AutoReplaceTyped again.
    // The cases "a=aa" and "xx=zyq" with "y=Q" would prove nothing if they were appended directly.
    editor.Type = [this](char c) { Key(c); };
  }
  void Key(char c) {
    // Key is entered again through Type while an outer call is still running, so each call works
    // on its own copy and sets the caret column there.
    TAutoReplaceEditor e = editor;
    e.CaretColumn = static_cast<long long>(text.size());
    // The result is appended once the call has returned, after the callbacks have taken back and
    // typed their characters in the same string.
    text += AutoReplaceTyped(c, e);
  }
  // Returns the whole line so far, not just what this call added, so later expectations on the
  // same line include the earlier text.
  std::string Type(const std::string& keys) {
    for (char c : keys) Key(c);
    return text;
  }
};

// The table is shared by the whole program, so the rows of the case before must go first. The
// order of the lines is kept, as it decides which name is tried first.
void SetTable(const std::vector<std::string>& lines) {
  AutoCorrList.Clear();
  for (const std::string& l : lines) AutoCorrList.Add(l);
}

}  // namespace

TEST(AutoReplace, TypedTextIsReplaced) {
  struct Case {
    const char* name;
    std::vector<std::string> table;
    bool on, capitals;
    std::string typed, want;
  };
  const std::vector<std::string> fixed = {"(c)=NUMLOCK_169", "(r)=NUMLOCK_174", "--=NUMLOCK_151"};
  // With "bc=1" before "abc=2", the c of "abc" completes "bc": b is taken back, 1 is typed and
  // "a1" remains. In " (c)" the blank belongs to the name and vanishes with it, giving "a(c)®". A
  // name must match in letter case, yet its replacement comes from the first row equal but for
  // case, so "ab" gives 1. Code 383 is 256 + 127 and counts as the service code 127, hence a
  // blank.
  const std::vector<Case> cases = {
      {"a fixed row", fixed, true, false, "(c)", "©"},
      {"only the end of what was typed counts", fixed, true, false, "x(c) a--", "x© a—"},
      {"switched off", fixed, false, false, "(c)", "(c)"},
      {"a blank starts the buffer afresh", {" (c)=NUMLOCK_174"}, true, false, "a(c) (c)", "a(c)®"},
      {"a name with a blank inside never matches", {"a b=X"}, true, false, "a b", "a b"},
      {"letter case of the name counts", {"нпр=например"}, true, false, "Нпр нпр", "Нпр например"},
      {"the first of two names that differ in case gives its replacement", {"Ab=1", "ab=2"}, true, false, "ab Ab",
       "1 1"},
      {"entries are tried in order", {"bc=1", "abc=2"}, true, false, "abc", "a1"},
      {"a service code types a blank", {"tb=NUMLOCK_9", "de=NUMLOCK_383"}, true, false, "tb.de", " . "},
      {"NUMLOCK_ without a number matches nothing", {"qq=NUMLOCK_x", "ww=NUMLOCK_"}, true, false, "qq ww", "qq ww"},
      {"an empty replacement or name matches nothing", {"zz=", "=Y"}, true, false, "zz =", "zz ="},
      {"a table of fewer than nine rows works", {"ткк=так как"}, true, false, "ткк", "так как"},
      {"a replacement ending with its own name is typed once", {"a=aa"}, true, false, "a", "aa"},
      {"a replacement being typed starts no other", {"xx=zyq", "y=Q"}, true, false, "xx", "zyq"},
      {"a capital after a full stop", {}, false, true, "конец. начало", "конец. Начало"},
      {"and after each inner full stop", {}, false, true, "т.е. да", "т.Е. Да"},
      {"not after ! or ?", {}, false, true, "да! нет? ой", "да! нет? ой"},
      {"a capital stays", {}, false, true, "a. Ёж. b", "a. Ёж. B"},
      {"a replacement leaves the sentence as it was", {"тчк=."}, true, true, "aтчк b", "a. b"},
      // Former faults.
      {"full stops stay full stops after a full stop", {}, false, true, "a... b", "a... B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTable(c.table);
    AutoReplaceOn = c.on;
    FirstCapitalOn = c.capitals;
    // The remembered characters and the sentence state live outside TLine, so a new line alone
    // would still carry over the end of the previous case.
    ResetTypedChars();
    TLine line;
    EXPECT_EQ(line.Type(c.typed), c.want);
  }
}

TEST(AutoReplace, ReplacementsWithinALineAndAfterAClick) {
  SetTable({"(c)=NUMLOCK_169"});
  AutoReplaceOn = true;
  FirstCapitalOn = true;
  ResetTypedChars();
  TLine line;
  line.Type("Конец.");
  // A click in the text forgets what was typed and closes the sentence.
  ResetTypedChars();
  // The blank follows a full stop in the text, but the small "д" stays: the capital depends on the
  // remembered keys, not on the line.
  EXPECT_EQ(line.Type(" да(c"), "Конец. да(c");
  ResetTypedChars();
  // The line now ends with "(c)", yet only ")" was typed since the reset, so the name is not
  // complete.
  EXPECT_EQ(line.Type(")"), "Конец. да(c)");
}

TEST(AutoReplace, EntriesAndCodes) {
  int code = 0;
  const struct {
    const char* text;
    bool parses;
    int code;
  } codes[] = {{"NUMLOCK_169", true, 169}, {"NUMLOCK_", false, 0},  {"NUMLOCK_1x", false, 0},
               {"NUMLOCK_-5", false, 0},   {"numlock_65", false, 0}, {"A", false, 0}};
  for (const auto& c : codes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseNumLockCode(c.text, code), c.parses);
    // The number is compared only after a successful parse; the variable is shared by the rows and
    // may still hold an earlier one.
    if (c.parses) {
      EXPECT_EQ(code, c.code);
    }
  }
  EXPECT_TRUE(IsServiceCode(9));
  EXPECT_TRUE(IsServiceCode(127));
  // 266 has 10 as its low byte, a control character, so codes above 255 are judged by that byte.
  EXPECT_TRUE(IsServiceCode(256 + 10));
  EXPECT_FALSE(IsServiceCode(32));
  std::string name, value;
  // Only the first "=" separates, so a replacement may contain more of them; without one the whole
  // entry is the name.
  SplitAutoCorrEntry("a=b=c", name, value);
  EXPECT_EQ(name, "a");
  EXPECT_EQ(value, "b=c");
  SplitAutoCorrEntry("noeq", name, value);
  EXPECT_EQ(name, "noeq");
  EXPECT_EQ(value, "");
}

TEST(AutoReplace, DialogRowsAddDeleteAndWriteTheTable) {
  TStringList table;
  // Nine fixed rows, indexes 0 to 8, and one row of the user's at index 9; the deletions and the
  // written table below depend on this split.
  for (const char* l : {"(c)=NUMLOCK_169", "(r)=NUMLOCK_174", "--=NUMLOCK_151", "<<=NUMLOCK_171", ">>=NUMLOCK_187",
                        "+-=NUMLOCK_177", "(p)=NUMLOCK_167", "(N)=NUMLOCK_185", "(tm)=NUMLOCK_153", "ткк=так как"})
    table.Add(l);
  std::vector<TAutoCorrRow> rows = AutoCorrRowsOf(table);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].Value, "©");
  EXPECT_EQ(rows[9].Value, "так как");

  // Cleared first, so that the check after the loop shows that adding rows set it.
  AutoCorrModified = false;
  // The order matters: code 65 is stored as "A", which makes the second pair a duplicate of the
  // first. Two of the six are added, so 10 rows become 12, with "aa" at index 10 and the empty
  // pair at 11.
  const struct {
    const char* from;
    const char* to;
    AutoCorrAdd result;
  } adds[] = {
      {"aa", "NUMLOCK_65", AutoCorrAdd::Added},        {"aa", "A", AutoCorrAdd::AlreadyThere},
      {"t", "NUMLOCK_9", AutoCorrAdd::ServiceChar},    {"u", "NUMLOCK_x", AutoCorrAdd::BadCode},
      {"", "", AutoCorrAdd::Added},                    {"ткк", "так как", AutoCorrAdd::AlreadyThere},
  };
  for (const auto& a : adds) {
    SCOPED_TRACE(a.to);
    EXPECT_EQ(AddAutoCorrRow(rows, a.from, a.to), a.result);
  }
  EXPECT_TRUE(AutoCorrModified);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[10].Value, "A");

  EXPECT_EQ(DeleteAutoCorrRow(rows, 3, "<<", "«"), AutoCorrDelete::FixedRow);
  // Row 11 does hold an empty pair, but an empty pair is not found for deletion.
  EXPECT_EQ(DeleteAutoCorrRow(rows, 11, "", ""), AutoCorrDelete::NotFound);
  EXPECT_EQ(DeleteAutoCorrRow(rows, 9, "<<", "«"), AutoCorrDelete::NotFound);  // only rows after the fixed ones
  // The later rows move up by one: "aa" to index 9 and the empty pair to 10, where the written
  // table is checked.
  EXPECT_EQ(DeleteAutoCorrRow(rows, 9, "ткк", "так как"), AutoCorrDelete::Deleted);
  ASSERT_EQ(rows.size(), 11u);

  const TStringList written = AutoCorrTableOf(rows);
  EXPECT_EQ(written[0], "(c)=NUMLOCK_169");
  EXPECT_EQ(written[8], "(tm)=NUMLOCK_153");
  EXPECT_EQ(written[9], "aa=A");  // a code added after the fixed rows is stored as its character
  EXPECT_EQ(written[10], "=");

  // A short table: its rows are all fixed rows; an empty cell gets no code.
  std::vector<TAutoCorrRow> few = {{"x", "ab"}, {"y", ""}};
  const TStringList small = AutoCorrTableOf(few);
  ASSERT_EQ(small.Count(), 2);
  // A fixed row has room for one character only: of "ab" just the "a", code 97, is written.
  EXPECT_EQ(small[0], "x=NUMLOCK_97");
  EXPECT_EQ(small[1], "y=");
}

TEST(AutoReplace, AutotextElements) {
  TStringList list;
  list.Add("подпись=С уважением,#13#10Иван");
  // The quotes keep the "=" inside the name from ending it, and they stay part of the name.
  list.Add("\"a=b\"=цитата");
  list.Add("Подпись=другая");
  EXPECT_EQ(AutoTextElementName(list[0]), "подпись");
  EXPECT_EQ(AutoTextElementPattern(list[0]), "С уважением,\r\nИван");
  EXPECT_EQ(AutoTextElementName(list[1]), "\"a=b\"");
  EXPECT_EQ(AutoTextElementPattern(list[1]), "цитата");
  std::string pattern;
  // The search ignores letter case, Cyrillic included, so the first and third elements both fit
  // and the first one wins.
  ASSERT_TRUE(FindAutoTextPattern(list, "ПОДПИСЬ", pattern));
  EXPECT_EQ(pattern, "С уважением,\r\nИван");
  EXPECT_FALSE(FindAutoTextPattern(list, "адрес", pattern));
  // Line breaks inside become #13#10, which keeps an element on one line of the file; the break at
  // the very end is dropped.
  EXPECT_EQ(AutoTextLine("имя", "строка 1\r\nстрока 2\r\n"), "имя=строка 1#13#10строка 2");

  // Written through a temporary file and read back as the start-up reads it.
  ASSERT_TRUE(SaveProgramList(list, "AutoText.dot"));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("AutoText.dot"), bytes));
  // The bytes are compared so that the CR LF after the last element and the unexpanded #13#10 are
  // checked as well.
  EXPECT_EQ(bytes, "подпись=С уважением,#13#10Иван\r\n\"a=b\"=цитата\r\nПодпись=другая\r\n");
}

TEST(AutoReplace, ShippedTableHasItsNineCharacterRows) {
  TStringList shipped;
  ASSERT_TRUE(shipped.LoadFromFile(KORVIX_DATA_DIR "/AutoCorr.dot"));
  // Must stop the test here, as the loop indexes the list up to this count.
  ASSERT_GE(shipped.Count(), AutoCorrFixedRows);
  for (int i = 0; i < AutoCorrFixedRows; ++i) {
    std::string name, value, replacement;
    SplitAutoCorrEntry(shipped[i], name, value);
    int code = 0;
    EXPECT_TRUE(ParseNumLockCode(value, code)) << shipped[i];
    // A service code would parse as well but type a blank instead of its character.
    EXPECT_FALSE(IsServiceCode(code)) << shipped[i];
    EXPECT_TRUE(TypedReplacement(shipped, name, replacement)) << shipped[i];
    EXPECT_EQ(replacement.size(), 1u);
  }
  TStringList text;
  ASSERT_TRUE(text.LoadFromFile(KORVIX_DATA_DIR "/AutoText.dot"));
  EXPECT_GT(text.Count(), 0);
}
