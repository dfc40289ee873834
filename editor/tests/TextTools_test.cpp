// The editor's text commands: the whole number on the clipboard in words, and the sorting of a
// file's lines in the lists' fixed order as one undoable edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditOps.h"
#include "editor/TextTools.h"

namespace {

void Hold(TStrucRec& rec, const std::string& text) {
  rec = TStrucRec{};
  rec.Pieces.SetText(text, 0, 70);
  rec.MaxLineSize = 70;
  rec.Pieces.IndexAll();
  SyncTotals(rec);
  ResetViewToFileStart(rec);
}

std::string Text(const TStrucRec& rec) { return rec.Pieces.Read(0, rec.Pieces.Size()); }

}  // namespace

TEST(NumberInWords, TheClipboardsWholeNumber) {
  struct Case {
    const char* clip;
    const char* lang;
    bool ok;
    const char* words;
  };
  const std::vector<Case> cases = {
      {"123\r\n", "Ru", true, "сто двадцать три"},
      // Without a line break the number stays whole (not cut to "1").
      {"123", "Ru", true, "сто двадцать три"},
      {"21", "Ru", false, ""},  // fewer than three characters
      {"12a\r\n", "Ru", false, ""},
      {"\r\n\r\n", "Ru", false, ""},
      {"99999999999", "Ru", false, ""},  // beyond what the conversion takes
  };
  for (const Case& c : cases) {
    std::string words;
    EXPECT_EQ(ClipboardNumberInWords(c.clip, c.lang, words), c.ok) << c.clip;
    if (c.ok) {
      EXPECT_EQ(words, c.words) << c.clip;
    }
  }
  std::string en;
  ASSERT_TRUE(ClipboardNumberInWords("1005\r\n", "En", en));
  std::string ru;
  ASSERT_TRUE(ClipboardNumberInWords("1005\r\n", "Ru", ru));
  EXPECT_NE(en, ru);
  EXPECT_FALSE(en.empty());
}

TEST(SortLines, SortedWithoutEmptyLinesAndUndoneInOneStep) {
  struct Case {
    std::string text;
    bool descending;
    std::string sorted;
  };
  const std::vector<Case> cases = {
      // Letter case ignored; "ё" after "е" and before "ж"; empty lines dropped; equal keys keep their order.
      {"жук\r\nЕль\r\n\r\nёж\r\nbeta\r\nАист\r\nЕЛЬ\r\n", false, "beta\r\nАист\r\nЕль\r\nЕЛЬ\r\nёж\r\nжук\r\n"},
      {"b\r\nA\r\nc", true, "c\r\nb\r\nA"},
      // A file of LF line ends stays one.
      {"2\n1\n\n3\n", false, "1\n2\n3\n"},
  };
  for (const Case& c : cases) {
    TStrucRec rec;
    Hold(rec, c.text);
    ASSERT_TRUE(SortFileLines(rec, c.descending)) << c.text;
    EXPECT_EQ(Text(rec), c.sorted) << c.text;
    EXPECT_TRUE(rec.Modified);
    ASSERT_TRUE(UndoEdit(rec));
    EXPECT_EQ(Text(rec), c.text);
    EXPECT_FALSE(UndoEdit(rec));
  }
  TStrucRec empty;
  Hold(empty, "\r\n\r\n");
  EXPECT_FALSE(SortFileLines(empty, false));
  EXPECT_EQ(Text(empty), "\r\n\r\n");
}
