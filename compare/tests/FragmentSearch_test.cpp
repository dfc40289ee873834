// The search of a fragment of F1 in F2: occurrences and the report table, the options
// (blanks, empty lines, Cyrillic case), fragments of several lines, the end of F2, Esc, and the
// protocol byte for byte and one that cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "compare/FragmentSearch.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"

namespace {

TPieceChain Chain(const std::string& text) {
  TPieceChain c;
  c.SetText(text, 0, 70);
  c.IndexAll();
  return c;
}

struct Search {
  TFragSearchResult r;
  bool searched = false;
  Search(const std::string& a, const std::string& b, TFragSelection sel, TFragSearchOptions opt = {},
         const std::function<bool(int)>& goOn = {}) {
    const TPieceChain f1 = Chain(a), f2 = Chain(b);
    searched = SearchFragmentInFile(f1, f2, sel, opt, "WIN", r, goOn);
  }
  std::string Col(int row, int col) const { return r.Cell(row, col); }
};

TEST(FragmentSearch, AOneLineFragmentTwiceInALine) {
  // "ab" typed: F1 is "ab", all of it selected.
  const Search s("ab\r\n", "xx ab ab\r\nab\r\n", {1, 1, 1, 2});
  EXPECT_TRUE(s.searched);
  EXPECT_EQ(s.r.Found, 3);
  EXPECT_EQ(s.r.FragText1, "ab");
  EXPECT_EQ(s.Col(0, 6), "1 2 ");
  EXPECT_EQ(s.Col(1, 6), "3 ");
  EXPECT_EQ(s.Col(0, 4), "2 3 ");
  EXPECT_EQ(s.Col(0, 5), "2 3 ");
  EXPECT_EQ(s.Col(1, 4), "1 ");
  EXPECT_EQ(s.Col(0, 0), "1");
  EXPECT_EQ(s.Col(1, 0), "");
  EXPECT_EQ(s.Col(1, 1), "2");
  EXPECT_EQ((s.r.Row(0)->Marks2), (std::vector<TFragSpan>{{3, 5}, {6, 8}}));
  EXPECT_EQ((s.r.Row(0)->Marks1), (std::vector<TFragSpan>{{0, 2}}));
  // Only rows that hold something are kept.
  EXPECT_EQ(s.r.RowCount(), 2);
  EXPECT_EQ(s.r.Row(5), nullptr);
}

TEST(FragmentSearch, OptionsDecideWhatIsContained) {
  struct Case {
    const char* What;
    std::string A, B;
    TFragSelection Sel;
    TFragSearchOptions Opt;
    std::int64_t Found;
  } cases[] = {
      {"case counts without the option", "Ёж\r\n", "ёж и ЁЖ\r\n", {1, 1, 1, 0}, {}, 0},
      {"Cyrillic case ignored, Ё included", "Ёж\r\n", "ёж и ЁЖ\r\n", {1, 1, 1, 0}, {false, false, false, false, true}, 2},
      {"runs of blanks as one", "a  b\r\n", "x a b y\r\n", {1, 1, 1, 0}, {true, false, false, false, false}, 1},
      {"runs of blanks kept", "a  b\r\n", "x a b y\r\n", {1, 1, 1, 0}, {}, 0},
      {"a selected part of a line", "zz fragment zz\r\n", "the fragment\r\n", {1, 1, 4, 11}, {}, 1},
      {"two lines next to each other", "one\r\ntwo\r\n", "x one\r\ntwo y\r\none\r\nthree\r\n", {1, 2, 1, 0}, {}, 1},
      {"an empty line between them is not ignored", "one\r\n\r\ntwo\r\n", "one\r\ntwo\r\n", {1, 3, 1, 0}, {}, 0},
      {"the empty line ignored", "one\r\n\r\ntwo\r\n", "one\r\ntwo\r\n", {1, 3, 1, 0}, {false, false, false, true, false}, 1},
      {"empty F2 lines ignored inside", "one\r\ntwo\r\n", "one\r\n\r\n\r\ntwo\r\n", {1, 2, 1, 0}, {false, false, false, true, false}, 1},
      {"too few lines left at the end of F2", "a\r\nb\r\nc\r\n", "x\r\na\r\nb\r\n", {1, 3, 1, 0}, {}, 0},
      // Special characters of the context language are plain characters here.
      {"special characters taken literally", "{a}*\r\n", "x{a}* {a}*\r\n", {1, 1, 1, 0}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Search(c.A, c.B, c.Sel, c.Opt).r.Found, c.Found);
  }
}

TEST(FragmentSearch, AnOccurrenceOfSeveralLines) {
  // The fragment from "two" of line 1 to "four" of line 3.
  const Search s("one two\r\nmiddle\r\nfour five\r\n", "a\r\nb two\r\nmiddle\r\nfour c\r\n", {1, 3, 5, 4});
  ASSERT_EQ(s.r.Found, 1);
  EXPECT_EQ(s.r.FragText1, "two");
  EXPECT_EQ(s.r.FragText2, "four");
  EXPECT_EQ(s.Col(1, 6), "1 ");
  EXPECT_EQ(s.Col(2, 6), "1 ");
  EXPECT_EQ(s.Col(3, 6), "1 ");
  EXPECT_EQ(s.Col(0, 6), "");
  EXPECT_EQ(s.Col(1, 4), "2 ");
  EXPECT_EQ(s.Col(2, 4), "1 ");
  EXPECT_EQ(s.Col(2, 5), "-1 ");
  EXPECT_EQ(s.Col(3, 5), "1 ");
  EXPECT_EQ(s.Col(3, 7), ">");
  EXPECT_EQ(s.Col(1, 7), "");
  // The F1 side: the selection starts at word 2 of its first line and ends at word 1 of its last.
  EXPECT_EQ(s.Col(0, 2), "2");
  EXPECT_EQ(s.Col(0, 3), "-1");
  EXPECT_EQ(s.Col(1, 2), "1");
  EXPECT_EQ(s.Col(2, 3), "1");
}

TEST(FragmentSearch, EscStopsTheSearch) {
  std::string b;
  for (int i = 0; i < 50; ++i) b += "ab\r\n";
  int asked = 0;
  const Search s("ab\r\n", b, {1, 1, 1, 0}, {}, [&](int) { return ++asked < 10; });
  EXPECT_FALSE(s.searched);
  EXPECT_EQ(asked, 10);
}

TEST(FragmentSearch, ProtocolByteForByte) {
  SetProtocolTimeForTests("13.12.2026", "08:00:00");
  const std::string rule55(55, '='), rule57(57, '=');
  const std::string head = "*** 13.12.2026 ( 08:00:00 ) ***\r\nПротокол сравнения файлов по фрагменту поиска:\r\n\r\n"
                           "F1: /a.txt ( 1 строк )\r\nF2: /b.txt ( 2 строк )\r\n\r\n" + rule55 + "\r\n";
  Search s("ab\r\n", "xx ab ab\r\nab\r\n", {1, 1, 1, 0}, {false, false, false, true, true});
  ASSERT_TRUE(WriteFragmentSearchProtocol(s.r, {false, false, false, true, true}, {"/a.txt", "/b.txt", 1, 2}, 10, false));
  EXPECT_EQ(Bytes(ProgramFile("_protoc.txt")),
            head + "Фрагмент поиска из F1: \r\n>>\r\nab\r\n>>\r\nРежим сравнения :\r\nИгнорировать пустые строки;\r\n"
                   "Без учета регистра;\r\n" + rule55 + "\r\nНайдено фрагментов в F2 : 3\r\n" + rule57 +
                   "\r\n   Номер      |   Номер      \r\n фрагмента    | строки в F2  \r\n" + rule57 +
                   "\r\n 1-2          | 1            \r\n 3            | 2            \r\n\r\n"
                   "Конец поиска фрагмента сравнения\r\n");
  // Nothing found: the count 0 and the end.
  Search none("zz\r\n", "xx ab ab\r\nab\r\n", {1, 1, 1, 0});
  ASSERT_TRUE(WriteFragmentSearchProtocol(none.r, {}, {"/a.txt", "/b.txt", 1, 2}, 128, false));
  EXPECT_EQ(Bytes(ProgramFile("_protoc.txt")),
            head + "Фрагмент поиска из F1: \r\n>>\r\nzz\r\n>>\r\n" + rule55 + "\r\nНайдено фрагментов в F2 : 0\r\n" +
                rule57 + "\r\n\r\nКонец поиска фрагмента сравнения\r\n");
  // A protocol that cannot be opened (a folder stands there) is not written; the writer warns of
  // it once, with the reason.
  const std::filesystem::path protocol = ToFsPath(ProgramFile("_protoc.txt"));
  std::filesystem::remove(protocol);
  std::filesystem::create_directories(protocol / "held");
  TestUi().Clear();
  EXPECT_FALSE(WriteFragmentSearchProtocol(none.r, {}, {"/a.txt", "/b.txt", 1, 2}, 128, false));
  std::vector<std::string> messages;
  for (const UiRecord& r : TestUi().records)
    if (r.what == "message") messages.push_back(std::to_string(r.kind) + " " + r.text);
  EXPECT_EQ(messages, std::vector<std::string>{std::to_string(static_cast<int>(MsgKind::Warning)) + " " +
                                               FileNotWrittenText(ProgramFile("_protoc.txt"), EISDIR)});
  std::filesystem::remove_all(protocol);
  SetProtocolTimeForTests("", "");
}

}  // namespace
