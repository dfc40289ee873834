// The reference pages as the browser windows hand them to the view (anchors given their
// addresses, elements translated at their source positions, the rest left byte for byte), and
// the alignment of the collected codes with the control line.
#include <gtest/gtest.h>

#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "markup/SymbolPages.h"

namespace {

// Pages and symbols are UTF-8 (u8 literals: narrow ones are Windows-1251).
std::string S(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }
QString U(const char8_t* utf8) { return QString::fromUtf8(S(utf8).c_str()); }
QString U(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// Applies the steps to two empty lines: "+code|symbol@caret" collects at the caret (no @: at the
// end), "-first,count" deletes.
TSymbolLines Apply(const std::vector<const char8_t*>& steps) {
  TSymbolLines lines;
  for (const char8_t* step : steps) {
    const std::string s = S(step);
    if (s[0] == '+') {
      const size_t bar = s.find('|');
      const size_t at = s.find('@');
      const QString code = U(s.substr(1, bar - 1));
      const QString symbol = U(s.substr(bar + 1, (at == std::string::npos ? s.size() : at) - bar - 1));
      const qsizetype caret = at == std::string::npos ? lines.Line.size() : std::stoi(s.substr(at + 1));
      CollectSymbol(lines, caret, code, symbol);
    } else {
      const size_t comma = s.find(',');
      DeleteSymbols(lines, std::stoi(s.substr(1, comma - 1)), std::stoi(s.substr(comma + 1)));
    }
  }
  return lines;
}

TEST(SymbolLines, CollectingAndDeletingKeepBothLinesAligned) {
  struct Case {
    const char* name;
    std::vector<const char8_t*> steps;
    const char8_t* codes;
    const char8_t* line;
  } cases[] = {
      {"three clicks in order", {u8"+&alpha;|\u03B1", u8"+&beta;|\u03B2", u8"+&gamma;|\u03B3"}, u8"&alpha;&beta;&gamma;", u8"\u03B1\u03B2\u03B3"},
      {"insert after a long first unit", {u8"+&alpha;|\u03B1", u8"+&gamma;|\u03B3", u8"+&beta;|\u03B2@1"}, u8"&alpha;&beta;&gamma;", u8"\u03B1\u03B2\u03B3"},
      {"insert at the start", {u8"+&beta;|\u03B2", u8"+&alpha;|\u03B1@0"}, u8"&alpha;&beta;", u8"\u03B1\u03B2"},
      {"plain characters are units of one", {u8"+A|A", u8"+&#1041;|Б", u8"+c|c", u8"+&amp;|&@1"}, u8"A&amp;&#1041;c", u8"A&Бc"},
      {"delete the second and third", {u8"+&alpha;|\u03B1", u8"+&beta;|\u03B2", u8"+&gamma;|\u03B3", u8"+&delta;|\u03B4", u8"-1,2"},
       u8"&alpha;&delta;", u8"\u03B1\u03B4"},
      {"delete the first", {u8"+&alpha;|\u03B1", u8"+x|x", u8"-0,1"}, u8"x", u8"x"},
      {"delete beyond the end touches nothing", {u8"+&alpha;|\u03B1", u8"-1,1", u8"-5,2"}, u8"&alpha;", u8"\u03B1"},
      {"a deletion running past the end stops there", {u8"+a|a", u8"+&beta;|\u03B2", u8"-1,5"}, u8"a", u8"a"},
  };
  for (const Case& c : cases) {
    const TSymbolLines lines = Apply(c.steps);
    EXPECT_EQ(lines.Codes, U(c.codes)) << c.name;
    EXPECT_EQ(lines.Line, U(c.line)) << c.name;
  }
}

TEST(SymbolLines, UnitsOfAnAccumulatorEditedByHand) {
  // "&" without a closing ";" runs to the end; n beyond the units stops at the end.
  struct Case {
    const char8_t* codes;
    int n;
    int at;
  } cases[] = {{u8"&alpha;x", 1, 7}, {u8"&alpha;x", 2, 8}, {u8"&alpha;x", 9, 8}, {u8"x&amp", 2, 5}, {u8"", 3, 0}, {u8";;&;", 3, 4}};
  for (const auto& c : cases) EXPECT_EQ(SkipSymbolUnits(U(c.codes), c.n), c.at) << c.n;

  // An accumulator holding fewer units than the line has characters gets the code at its end.
  TSymbolLines lines{U(u8"&alpha;"), U(u8"\u03B1\u03B2\u03B3")};
  EXPECT_EQ(CollectSymbol(lines, 2, U(u8"&delta;"), U(u8"\u03B4")), 3);
  EXPECT_EQ(lines.Line, U(u8"\u03B1\u03B2\u03B4\u03B3"));
  EXPECT_EQ(lines.Codes, U(u8"&alpha;&delta;"));
  DeleteSymbols(lines, 1, 3);
  EXPECT_EQ(lines.Line, U(u8"\u03B1"));
  EXPECT_EQ(lines.Codes, U(u8"&alpha;"));
}

TEST(SymbolLines, TheSymbolOfALink) {
  EXPECT_EQ(SymbolOfLink({U(u8"&alpha;"), U(u8"\u03B1")}), U(u8"\u03B1"));
  EXPECT_EQ(SymbolOfLink({U(u8"&alpha;"), QString()}), U(u8"\t"));
  EXPECT_EQ(SymbolOfLink({U(u8"Ж"), QString()}), U(u8"Ж"));
}

TEST(SymbolPage, AnchorsGetTheirAddressesAndTheRestStaysAsItIs) {
  const std::string page = S(
      u8"<html><body><p>Знак <a id=\"\u03B1\">&amp;alpha;</a> и <a href='old' id='&#946;'>&amp;beta;</a>"
      u8" <a href=\"LettGrec.htm#top\">дальше</a> <A>x</A></p></body></html>");
  const TShownPage shown = PreparePage(page, nullptr);
  ASSERT_EQ(shown.Links.size(), 3u);
  EXPECT_EQ(shown.Links[0].Code, U(u8"&alpha;"));
  EXPECT_EQ(shown.Links[0].Id, U(u8"\u03B1"));
  EXPECT_EQ(shown.Links[1].Code, U(u8"&beta;"));
  EXPECT_EQ(shown.Links[1].Id, U(u8"\u03B2"));
  EXPECT_EQ(shown.Links[2].Code, U(u8"x"));
  EXPECT_TRUE(shown.Links[2].Id.isEmpty());
  EXPECT_EQ(shown.Html,
            S(u8"<html><body><p>Знак <a href=\"symbol:0\" id=\"\u03B1\">&amp;alpha;</a> и <a href=\"symbol:1\" "
            u8"id='&#946;'>&amp;beta;</a> <a href=\"LettGrec.htm#top\">дальше</a> <A href=\"symbol:2\">x</A></p>"
            u8"</body></html>"));

}

TEST(SymbolPage, TranslationReplacesTheInnerTextOfTheChosenElements) {
  InterfaceLang = "EN";
  TStringList glossary;
  for (const char* line : {"Греческие буквы=Greek letters", "Код=Code", "Альфа=Alpha", "Примечание=Note",
                           "Описание <b>полное</b>=Full <b>description</b>"})
    glossary.Add(line);
  const std::string page = S(
      u8"<h1>Греческие буквы</h1><span>Примечание</span><div>Примечание</div>"
      u8"<table><tr><th>Код</th><th>Символ</th><th>Описание <b>полное</b></th></tr>"
      u8"<tr><td id=\"d1\">Альфа</td><td>Альфа</td><td id=\"\">Альфа</td>"
      u8"<td id=\"d2\"><a id=\"\u03B1\">&amp;alpha;</a></td><td id=\"d3\"><span>Примечание</span></td></tr></table>");
  const TPageTranslation translation{{"span", "td", "h1", "th"}, &glossary};
  const TShownPage shown = PreparePage(page, &translation);
  EXPECT_EQ(shown.Html,
            S(u8"<h1>Greek letters</h1><span>Note</span><div>Примечание</div>"
            u8"<table><tr><th>Code</th><th>Символ</th><th>Full <b>description</b></th></tr>"
            u8"<tr><td id=\"d1\">Alpha</td><td>Альфа</td><td id=\"\">Альфа</td>"
            u8"<td id=\"d2\"><a href=\"symbol:0\" id=\"\u03B1\">&amp;alpha;</a></td><td id=\"d3\"><span>Note</span></td></tr>"
            u8"</table>"));
  // Without a translation, or with an empty list of elements, only the anchors change.
  const TPageTranslation none{{}, &glossary};
  EXPECT_EQ(PreparePage(page, nullptr).Html, PreparePage(page, &none).Html);
}

TEST(SymbolPage, TextsTheGlossaryCannotHoldStayAndBrokenPagesStillShow) {
  InterfaceLang = "EN";
  TStringList glossary;
  glossary.Add("Стрелка=Arrow");
  const TPageTranslation translation{{"h1"}, &glossary};
  // "→" has no Windows-1251 code: the heading holding it is left as it is.
  const std::string page = S(u8"<h1>Стрелка \u2192</h1><h1>Стрелка</h1><h1>стрелка</h1>");
  EXPECT_EQ(PreparePage(page, &translation).Html, S(u8"<h1>Стрелка \u2192</h1><h1>Arrow</h1><h1>Arrow</h1>"));
  // An unclosed element has no end to splice at; an unclosed anchor still collects.
  const TShownPage broken = PreparePage(S(u8"<h1>Стрелка<a id=\"x\">&amp;rarr;"), &translation);
  EXPECT_EQ(broken.Html, S(u8"<h1>Стрелка<a href=\"symbol:0\" id=\"x\">&amp;rarr;"));
  ASSERT_EQ(broken.Links.size(), 1u);
  EXPECT_EQ(broken.Links[0].Code, U(u8"&rarr;"));
  EXPECT_TRUE(PreparePage("", &translation).Html.empty());
}

}  // namespace
