// The field family: numbering, the last field, quotes, blank protection and collapsing, and the
// edge rules the context language relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Fields.h"

namespace {

struct GetFieldCase {
  const char* text;
  const char* delim;
  int n;
  bool collapse, protect, quoteAware, toEnd;
  const char* expected;
};

TEST(Fields, GetField) {
  const GetFieldCase cases[] = {
      {"a;b;c", ";", 2, false, false, false, false, "b"},
      {"a;b;c", ";", 1, false, false, false, false, "a"},
      {"a;b;c", ";", -1, false, false, false, false, "c"},
      {"a;b;c", ";", 4, false, false, false, false, ""},
      {"a;b;c", ";", 0, false, false, false, false, ""},
      {"a;b;c", ";", -2, false, false, false, false, ""},
      {"", ";", 1, false, false, false, false, ""},
      {"", ";", -1, false, false, false, true, ""},
      // toEnd: the rest of the text from field n; n = 0 gives the delimiter and the whole text.
      {"a;b;c", ";", 2, false, false, false, true, "b;c"},
      {"a;b;c", ";", -1, false, false, false, true, "c"},
      {"a;b;c", ";", 0, false, false, false, true, ";a;b;c"},
      // A delimiter at the end adds an empty last field; a text of the delimiter has two.
      {"a;", ";", 2, false, false, false, false, ""},
      {"a;", ";", -1, false, false, false, false, ""},
      {";", ";", 2, false, false, false, false, ""},
      {";;x", ";", 3, false, false, false, false, "x"},
      // Quotes: the quoted ";" separates only without quote awareness; quotes stay in the field.
      {"\"x;y\";z", ";", 1, false, false, true, false, "\"x;y\""},
      {"\"x;y\";z", ";", 2, false, false, true, false, "z"},
      {"\"x;y\";z", ";", 1, false, false, false, false, "\"x"},
      {"\"x;y\";z", ";", 2, false, false, false, false, "y\""},
      {"\"x;y\";z", ";", -1, false, false, true, false, "z"},
      {"\"a;b", ";", 1, false, false, true, false, "\"a;b"},
      // Three quotes in a row make an odd count even again.
      {"\"\"\"a;b", ";", 1, false, false, true, false, "\"\"\"a"},
      // Blank protection keeps a quoted phrase whole.
      {"a \"b c\" d", " ", 2, false, true, false, false, "\"b c\""},
      {"a \"b c\" d", " ", 3, false, true, false, false, "d"},
      {"a \"b c\" d", " ", 2, false, false, false, false, "\"b"},
      {"a \"b c\" d", " ", 2, false, true, false, true, "\"b c\" d"},
      {"a \"b c\" d", " ", -1, false, true, false, false, "d"},
      // Collapsing: runs of blanks count as one; the outer blanks go.
      {"a   b", " ", 2, true, false, false, false, "b"},
      {"a   b", " ", 2, false, false, false, false, ""},
      {"  a   b  ", " ", 1, true, false, false, false, "a"},
      {"  a   b  ", " ", 2, true, false, false, true, "b"},
      // Protection and collapsing act only for the single-blank delimiter.
      {"a  b;c", ";", 1, true, true, false, false, "a  b"},
      // Longer delimiters are found without overlap.
      {"a::b::c", "::", 2, false, false, false, false, "b"},
      {"a:::b", "::", 2, false, false, false, false, ":b"},
      {"Привет;мир", ";", 2, false, false, false, false, "мир"},
      // Former bugs: the last field of a collapsed or protected text is its last word.
      {"a  b ", " ", -1, true, false, false, false, "b"},
      {"a \"b c\"", " ", -1, false, true, false, false, "\"b c\""},
      {"a  b ", " ", -1, false, false, false, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetField(c.text, c.delim, c.n, c.collapse, c.protect, c.quoteAware, c.toEnd), c.expected)
        << "text [" << c.text << "] delim [" << c.delim << "] n " << c.n << " collapse " << c.collapse
        << " protect " << c.protect << " quotes " << c.quoteAware << " toEnd " << c.toEnd;
}

TEST(Fields, ProtectionPlaceholderIsAByteAbsentFromTheText) {
  // Every byte 1..31 occurs in the text: the placeholder must still not clash with any of them.
  std::string text = "x \"";
  for (int b = 1; b < 32; ++b)
    if (b != ' ') text += static_cast<char>(b);
  text += " y\" z";
  std::string quoted = text.substr(2, text.size() - 4);
  EXPECT_EQ(GetField(text, " ", 2, false, true, false, false), quoted);
  EXPECT_EQ(GetField(text, " ", 3, false, true, false, false), "z");
}

struct CountCase {
  const char* text;
  const char* delim;
  bool wordMode, quoteAware;
  int expected;
};

TEST(Fields, CountFields) {
  const CountCase cases[] = {
      {"", ";", false, false, 0},
      {"", " ", true, false, 0},
      {";", ";", false, false, 2},
      {"ab", "ab", false, false, 2},
      {"a;", ";", false, false, 2},
      {"a", ";", false, false, 1},
      {";;", ";", false, false, 3},
      {"a;b;c", ";", false, false, 3},
      {"\"x;y\";z", ";", false, true, 2},
      {"\"x;y\";z", ";", false, false, 3},
      {"a::b::c", "::", false, false, 3},
      // Word mode counts words, however many blanks stand around and between them.
      {"   two    words  ", " ", true, false, 2},
      {"\tword\r\n", " ", true, false, 1},
      {"a \"b c\" d", " ", true, true, 3},
      {"a \"b c\" d", " ", true, false, 4},
      {"a;b", ";", true, false, 2},
      {"   ", " ", true, false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CountFields(c.text, c.delim, c.wordMode, c.quoteAware), c.expected)
        << "text [" << c.text << "] delim [" << c.delim << "] word " << c.wordMode << " quotes " << c.quoteAware;
}

struct DeleteCase {
  const char* text;
  const char* delim;
  int n;
  bool quoteAware;
  const char* expected;
};

TEST(Fields, DeleteField) {
  const DeleteCase cases[] = {
      {"a;b;c", ";", 2, false, "a;c"},
      {"a;b;c", ";", 1, false, "b;c"},
      {"a;b;c", ";", 3, false, "a;b"},
      {"a;b;c", ";", -1, false, "a;b"},
      {"a;;c", ";", 2, false, "a;c"},
      {"a;b;", ";", 3, false, "a;b"},
      {"a", ";", 1, false, ""},
      {"", ";", 1, false, ""},
      // n of 0 or less keeps the text; a field beyond the count empties it (language semantics).
      {"a;b;c", ";", 0, false, "a;b;c"},
      {"a;b;c", ";", -3, false, "a;b;c"},
      {"a;b;c", ";", 4, false, ""},
      {"\"x;y\";z", ";", 1, true, "z"},
      {"\"x;y\";z", ";", 1, false, "y\";z"},
      {"a::b::c", "::", 2, false, "a::c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeleteField(c.text, c.delim, c.n, c.quoteAware), c.expected)
        << "text [" << c.text << "] n " << c.n << " quotes " << c.quoteAware;
}

std::vector<std::string> Split(const std::string& text, const std::string& delim, int n, bool collapse, bool protect,
                               bool quoteAware, const std::vector<std::string>& before = {}) {
  TStringList list;
  for (const auto& s : before) list.Add(s);
  SplitFields(text, delim, list, n, collapse, protect, quoteAware);
  std::vector<std::string> r;
  for (int i = 0; i < list.Count(); ++i) r.push_back(list[i]);
  return r;
}

TEST(Fields, SplitFields) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("a;b;c", ";", -1, false, false, false), (V{"a", "b", "c"}));
  // The list is not cleared, and missing fields are added empty.
  EXPECT_EQ(Split("a;b", ";", 4, false, false, false, {"x"}), (V{"x", "a", "b", "", ""}));
  EXPECT_EQ(Split("a;b;c", ";", 2, false, false, false), (V{"a", "b"}));
  EXPECT_EQ(Split("", ";", -1, false, false, false, {"x"}), (V{"x"}));
  EXPECT_EQ(Split("  a   b ", " ", -1, true, false, false), (V{"a", "b"}));
  EXPECT_EQ(Split("x \"a b\" y", " ", -1, false, true, true), (V{"x", "\"a b\"", "y"}));
  EXPECT_EQ(Split("   ", " ", -1, true, false, false), V{});
  // Quote awareness sets the count only; the splitting itself cuts at every delimiter.
  EXPECT_EQ(Split("\"x;y\";z", ";", -1, false, false, true), (V{"\"x", "y\""}));
}

struct RangeCase {
  const char* text;
  int from, to;
  const char* expected;
};

TEST(Fields, GetFieldRange) {
  const RangeCase cases[] = {
      {"a;b;c;d", 2, 3, "b;c"},   {"a;b;c;d", -2, -1, "c;d"}, {"a;b;c;d", 3, 2, ""},
      {"a;b;c;d", 2, -1, "b;c;d"}, {"a;b;c;d", 2, 4, "b;c;d"}, {"a;b;c;d", 1, 1, "a"},
      {"a;b;c;d", 4, 4, "d"},     {"a;b;c;d", -1, -1, "d"},   {"a;b;;d", 2, 3, "b;"},
      {"", 1, -1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetFieldRange(c.text, ";", c.from, c.to), c.expected) << c.text << " " << c.from << ".." << c.to;
  // The rest of the text keeps its own delimiters and quoted phrases.
  EXPECT_EQ(GetFieldRange("a \"b c\" d e", " ", 2, -1, false, true, false), "\"b c\" d e");
  EXPECT_EQ(GetFieldRange("a;\"b;c\";d", ";", 2, 2, false, false, true), "\"b;c\"");
}

TEST(Fields, GetFieldRangeBeyondTheTextIsBounded) {
  // Fields before the first and past the last are empty fields of the range.
  EXPECT_EQ(GetFieldRange("a;b", ";", 2, 4), "b;;");
  EXPECT_EQ(GetFieldRange("a;b", ";", -4, 1), ";;a");
  EXPECT_EQ(GetFieldRange("a;b", ";", 0, 0), "");
  // Former bugs: bounds at the ends of the integers looped for ever or built hundreds of MB.
  const std::string past(MaxFieldsOutsideText, ';');
  EXPECT_EQ(GetFieldRange("a;b", ";", 1, 2147483647), "a;b" + past);
  EXPECT_EQ(GetFieldRange("a;b", ";", -2147483647, 2147483647), past.substr(1) + ";a;b" + past);
  EXPECT_EQ(GetFieldRange("a;b", ";", 3, 100000000), past.substr(1));
  EXPECT_EQ(GetFieldRange("a;b", ";", -2147483647, -2147483646), "");
  EXPECT_EQ(GetFieldRange("a;b", ";", 2147483647, 2147483647), "");
}

TEST(Fields, CountFieldsTrimmed) {
  EXPECT_EQ(CountFieldsTrimmed("a;b;;;", ";", -1), 2);
  EXPECT_EQ(CountFieldsTrimmed("", ";", -1), 1);
  EXPECT_EQ(CountFieldsTrimmed(";;;", ";", -1), 1);
  EXPECT_EQ(CountFieldsTrimmed("a;b;c", ";", 4), 2);
  EXPECT_EQ(CountFieldsTrimmed("a;b;c", ";", 100), 3);
  EXPECT_EQ(CountFieldsTrimmed("a;;b", ";", -1), 3);
}

TEST(Fields, FieldIndexOfAndHasField) {
  EXPECT_EQ(FieldIndexOf("Один Два  три", "два", " ", false), 2);
  EXPECT_EQ(FieldIndexOf("Один Два  три", "два", " ", true), 0);
  EXPECT_EQ(FieldIndexOf("Один Два  три", "ТРИ", " ", false), 3);
  EXPECT_EQ(FieldIndexOf("x \"a b\" y", "\"A B\"", " ", false), 2);
  EXPECT_EQ(FieldIndexOf("x \"a b\" y", "y", " ", true), 3);
  EXPECT_EQ(FieldIndexOf("a;B;c", "b", ";", false), 2);
  EXPECT_EQ(FieldIndexOf("a;B;c", "b", ";", true), 0);
  EXPECT_EQ(FieldIndexOf("", "a", ";", false), 0);

  EXPECT_TRUE(HasField("a;B;c", ";", "b", false));
  EXPECT_FALSE(HasField("a;B;c", ";", "b", true));
  EXPECT_TRUE(HasField("Ёлка;Сосна", ";", "ёлка", false));
  EXPECT_TRUE(HasField("a;;c", ";", "", true));
  EXPECT_FALSE(HasField("", ";", "", true));
  EXPECT_FALSE(HasField("\"x;y\"", ";", "\"x;y\"", true));
}

TEST(Fields, CollapseBlanks) {
  EXPECT_EQ(CollapseBlanks("  a   b  ", true), "  a b  ");
  EXPECT_EQ(CollapseBlanks("  a   b  ", false), "a b");
  EXPECT_EQ(CollapseBlanks("   ", false), "");
  EXPECT_EQ(CollapseBlanks("   ", true), "   ");
  EXPECT_EQ(CollapseBlanks("", true), "");
  EXPECT_EQ(CollapseBlanks("a\t\tb", false), "a\t\tb");
  EXPECT_EQ(CollapseBlanks("\r\nа  б\r\n", true), "\r\nа б\r\n");
  EXPECT_EQ(CollapseBlanks("\ta \t  b\t", false), "a \t b");
}

}  // namespace

namespace {

// Random texts over the characters that matter to fields: the pieces taken apart by field
// number must give the text back, with and without quote awareness.
std::string Join(const std::vector<std::string>& parts, const std::string& delim) {
  std::string r;
  for (size_t i = 0; i < parts.size(); ++i) r += (i ? delim : "") + parts[i];
  return r;
}

TEST(Fields, PiecesGiveTheTextBack) {
  const std::string alphabet = "a;\" Я:";
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (unsigned n = next() % 12 + 1; n > 0; --n) text += alphabet[next() % alphabet.size()];
    const std::string delim = round % 3 == 0 ? "::" : ";";
    const bool quotes = round % 2 == 0;
    const int count = CountFields(text, delim, false, quotes);
    std::vector<std::string> fields;
    for (int k = 1; k <= count; ++k) fields.push_back(GetField(text, delim, k, false, false, quotes, false));
    ASSERT_EQ(Join(fields, delim), text) << "[" << text << "] " << delim << " quotes " << quotes;
    EXPECT_EQ(GetField(text, delim, -1, false, false, quotes, false), fields.back()) << text;
    for (int k = 1; k <= count; ++k) {
      std::vector<std::string> rest(fields.begin() + (k - 1), fields.end());
      EXPECT_EQ(GetField(text, delim, k, false, false, quotes, true), Join(rest, delim)) << text << " " << k;
      std::vector<std::string> others = fields;
      others.erase(others.begin() + (k - 1));
      EXPECT_EQ(DeleteField(text, delim, k, quotes), count == 1 ? "" : Join(others, delim)) << text << " " << k;
    }
  }
}

}  // namespace
