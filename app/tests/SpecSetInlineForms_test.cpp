// Every word of a document reaches the page, in its place: each inline form of the markup (a link
// to a bookmark and to an address, a bookmark, a formula, a run of styles, a picture with its
// title, and a run of twenty words longer than a narrow column) inside each kind of line that holds
// text (a plain line, a paragraph, a list item, a line inside a drawing frame, a heading, the cells
// of a narrow, a middle and a wide table column), alone and with each alignment mark ("[ml]",
// "[fl]" and a leader "[sp](0). [fl]" before a page number). One document holds them all; it is
// typeset from the editor's menu, written by the viewer's "PDF-файл", and read back from the PDF's
// text layer (pdftotext -bbox) and its link areas (pypdf): every word of the source is on the page
// once, inside the box of its line's kind (the text area, its table column), no tag is text, and
// every link's words lie inside a link area of the PDF and are measured into the viewer's links.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

// The kinds of line a form stands in.
enum class Kind { Plain, Paragraph, List, Frame, Heading, Cell };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Plain: return "plain line";
    case Kind::Paragraph: return "paragraph";
    case Kind::List: return "list item";
    case Kind::Frame: return "frame";
    case Kind::Heading: return "heading";
    case Kind::Cell: return "cell";
  }
  return "";
}

// An inline form: its markup, "#" standing for each of its own words in turn and "@" for the
// link's target (a bookmark name or an address of its own), and where it may stand.
struct Form {
  const char* name;
  const char* text;
  bool link;
  bool lineOfItsOwn;  // a picture: a line of its own, outside paragraphs, lists, headings and cells
};

const std::vector<Form> kForms = {
    {"link to a bookmark", "# [r](bmark:@,\"# #\") #", true, false},
    {"link to an address", "# [r](https://example.org/@,\"#\") #", true, false},
    {"bookmark", "# [m](@) # #", false, false},
    {"formula", "# [s]Sqrt(a^2 + b^2)[/s] #", false, false},
    {"style run", "# [b]# #[/b] [i]#[/i] #", false, false},
    {"picture", "[g](src=\"кадр.png\" align=\"center\" title=\"# #\")", false, true},
    {"twenty words", "# # # # # # # # # # # # # # # # # # # #", false, false},
    // "~": the word before it goes on with syllables to be wider than any line.
    {"a word wider than a line", "# #~ #", false, false},
};

// What makes a word wider than a line: syllables that hyphenation breaks.
std::string LongTail() {
  std::string tail;
  for (int k = 0; k < 40; ++k) tail += "молоко";
  return tail;
}

// The alignment marks: "#" the line's text; a leader's page number is a word of its own.
struct Mark {
  const char* name;
  const char* text;
};
const std::vector<Mark> kMarks = {
    {"no mark", "#"}, {"[ml]", "[ml]#"}, {"[fl]", "#[fl]"}, {"leader", "# [sp](0). [fl] #"}};

// The table's columns, narrow to wide (grid pixels).
const int kColumns[] = {60, 220, 300};

// One line of the document: where it stands, its markup and its own words.
struct Case {
  Kind kind;
  int column = -1;  // a cell's column
  std::string what;
  std::string text;
  std::vector<std::string> words;  // Windows-1251
  std::string target;              // a link's target
  std::vector<std::string> linkWords;
};

// Words of their own: two letters and a number, which no hyphenation splits.
class WordSource {
 public:
  std::string Next() { return "жк" + std::to_string(++n_); }

 private:
  int n_ = 0;
};

// The form's markup with words of its own put in, then the mark around it.
Case MakeCase(Kind kind, int column, const Form& form, const Mark& mark, WordSource& words, int& targets) {
  Case c;
  c.kind = kind;
  c.column = column;
  c.what = std::string(KindName(kind)) + (column >= 0 ? " of " + std::to_string(kColumns[column]) : std::string()) + ", " +
           form.name + ", " + mark.name;
  std::string text;
  bool inLink = false;
  for (const char* p = form.text; *p; ++p) {
    if (*p == '#') {
      const std::string w = words.Next();
      c.words.push_back(w);
      if (inLink) c.linkWords.push_back(w);
      text += w;
    } else if (*p == '~') {
      c.words.back() += LongTail();
      text += LongTail();
    } else if (*p == '@') {
      const bool bookmarkLink = StartsWith(form.text, "# [r](bmark"), address = StartsWith(form.text, "# [r](https");
      c.target = std::string(bookmarkLink ? "кц" : address ? "u" : "мк") + std::to_string(++targets);
      text += c.target;
    } else {
      if (*p == '"' && form.link) inLink = !inLink;
      text += *p;
    }
  }
  if (form.link && StartsWith(form.text, "# [r](https")) c.target = "https://example.org/" + c.target;
  std::string marked;
  for (const char* p = mark.text; *p; ++p) {
    if (*p != '#') {
      marked += *p;
      continue;
    }
    if (p == mark.text || marked.empty() || marked.back() == ']') {
      marked += text;
    } else {
      const std::string w = words.Next();
      c.words.push_back(w);
      marked += w;
    }
  }
  c.text = marked;
  return c;
}

struct Document {
  std::string text;
  std::vector<Case> cases;
  std::vector<std::string> bookmarks;  // the bookmarks the links lead to, placed at the end
};

Document MakeDocument(const std::string& table) {
  Document doc;
  WordSource words;
  int targets = 0;
  struct Around {
    Kind kind;
    std::string open, close, before, after;
  };
  const std::vector<Around> kinds = {
      {Kind::Plain, "[p]Строки.[/p]\r\n", "", "", ""},
      {Kind::Paragraph, "[p]Абзацы.[/p]\r\n", "", "[pp]", "[/p]"},
      {Kind::List,
       "[p]Список.[/p]\r\n[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" "
       "listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n",
       "[/l]\r\n", "[li]", ""},
      {Kind::Frame, "[p]Рамка.[/p]\r\n[o](fgtype=\"rect\")\r\n", "[/o]\r\n", "", ""},
      {Kind::Heading, "", "", "[h2]", ""},
  };
  for (const Around& k : kinds) {
    doc.text += k.open;
    for (const Form& form : kForms) {
      if (form.lineOfItsOwn && k.kind != Kind::Plain && k.kind != Kind::Frame) continue;
      for (const Mark& mark : kMarks) {
        // A picture takes no mark (a mark after it is an error of the markup); a heading is
        // centred or not.
        if (form.lineOfItsOwn && std::string(mark.name) != "no mark") continue;
        if (k.kind == Kind::Heading && std::string(mark.name) != "no mark" && std::string(mark.name) != "[ml]") continue;
        Case c = MakeCase(k.kind, -1, form, mark, words, targets);
        doc.text += k.before + c.text + k.after + "\r\n";
        if (k.kind == Kind::Heading) doc.text += "[p]Текст раздела.[/p]\r\n";
        doc.cases.push_back(c);
      }
    }
    doc.text += k.close;
  }
  // The table: a row for each form and mark, a cell of each width in it.
  doc.text += "[p]Таблица.[/p]\r\n[t](" + table + ")\r\n";
  for (const Form& form : kForms) {
    if (form.lineOfItsOwn) continue;
    for (const Mark& mark : kMarks)
      for (int col = 0; col < static_cast<int>(std::size(kColumns)); ++col)
        doc.cases.push_back(MakeCase(Kind::Cell, col, form, mark, words, targets));
  }
  // The bookmarks the links lead to.
  doc.text += "[p]Конец.[/p]\r\n";
  for (const Case& c : doc.cases)
    if (StartsWith(c.target, "кц")) doc.text += "[m](" + c.target + ")[p]Место " + c.target + ".[/p]\r\n";
  return doc;
}

bool WriteCellsTable(const std::string& path, const Document& doc) {
  TTableModel t;
  const int cols = static_cast<int>(std::size(kColumns));
  int rows = 0;
  for (const Case& c : doc.cases) rows += c.kind == Kind::Cell && c.column == 0;
  t.SetColCount(cols);
  t.SetRowCount(rows);
  for (int col = 0; col < cols; ++col) t.SetColWidth(col, kColumns[col]);
  int row = -1;
  for (const Case& c : doc.cases) {
    if (c.kind != Kind::Cell) continue;
    if (c.column == 0) t.SetRowHeight(++row, 24);
    t.SetCell(c.column, row, c.text);
  }
  for (TableFlag f : {TableFlag::VertLine, TableFlag::HorzLine}) t.SetFlag(f, true);
  return WriteFileTable(t, path);
}

// A word of the PDF with the page it stands on.
struct PlacedWord {
  int page = 0;
  SpecPdfWord word;
};

using SpecSetInlineForms = SpecSetFromMenuTest;

TEST_F(SpecSetInlineForms, EveryWordOfEveryInlineFormInEveryKindOfLineIsOnThePageOnceInItsPlace) {
  ASSERT_NO_FATAL_FAILURE(TypesetWithoutPageNumbers());
  QImage picture(120, 60, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString(Cp1251ToUtf8(ProgramFile("кадр.png")))));
  const Document doc = MakeDocument("формы.tbl");
  ASSERT_TRUE(WriteCellsTable(ProgramFile("формы.tbl"), doc));
  ASSERT_NO_FATAL_FAILURE(TypesetAllSpecSetPages(ProgramFile("формы.txt"), doc.text));
  const int pages = SpecScreen().PageCount;

  // The viewer measured every link into its link list, where it shows it.
  std::vector<std::string> apart;
  for (const Case& c : doc.cases) {
    if (c.linkWords.empty()) continue;
    int found = -1;
    for (int n = 0; n < SpecLinkTargets.Count(); ++n)
      if (SpecLinkTargets[n] == (StartsWith(c.target, "кц") ? "bmark:" + c.target : c.target) &&
          StartsWith(SpecLinkInfo[n], c.linkWords.front()))
        found = n;
    if (found < 0) apart.push_back(c.what + ": the viewer shows no link of " + Cp1251ToUtf8(c.linkWords.front()));
  }

  const std::string pdf = ProgramFile("формы.pdf");
  SaveAllSpecSetPagesAsPdf(pdf);
  ASSERT_TRUE(FileExists(pdf));
  const std::vector<std::vector<SpecPdfWordLine>> text = SpecPdfWordLines(pdf);
  ASSERT_EQ(text.size(), static_cast<size_t>(pages));

  // Every word of the pages in their order, a list item's number glued to its first word and a
  // leader's dots to the word before them read apart.
  static const QRegularExpression number(QStringLiteral("^\\d+\\.(?=\\S)")), dots(QStringLiteral("\\.{2,}$"));
  std::vector<PlacedWord> all;
  for (int p = 0; p < pages; ++p) {
    std::vector<const SpecPdfWordLine*> lines;
    for (const SpecPdfWordLine& line : text[static_cast<size_t>(p)]) lines.push_back(&line);
    std::sort(lines.begin(), lines.end(), [](const auto* a, const auto* b) { return a->front().top < b->front().top; });
    for (const SpecPdfWordLine* line : lines)
      for (const SpecPdfWord& w : *line) {
        PlacedWord placed{p + 1, w};
        placed.word.text.remove(number);
        placed.word.text.remove(dots);
        all.push_back(placed);
      }
  }
  // No tag of the markup is text of a page.
  for (const PlacedWord& w : all)
    for (const char* tag : {"[", "]", "bmark", "Sqrt", "src="})
      if (w.word.text.contains(QLatin1String(tag)))
        apart.push_back("page " + std::to_string(w.page) + " shows " + tag + ": " + w.word.text.toStdString());

  // The boxes of the kinds of line, in points: the text area; a table column from its left rule.
  const double pt = 72.0 / SpecPrinterDpi;
  int marginX = 0, marginY = 0;
  SpecPageMargins(SpecPrinterDpi, SpecPrinterDpi, marginX, marginY);
  const double areaLeft = marginX * pt, areaRight = (SpecPrinterPageWidth - marginX) * pt;
  std::vector<double> columnX = {0};
  for (const int w : kColumns) columnX.push_back(columnX.back() + SpecRound(w * SpecScaleX) * pt);
  const double tableLeft = areaLeft + ((areaRight - areaLeft) - columnX.back()) / 2;

  std::vector<std::vector<SpecPdfLinkArea>> links;
  for (int p = 1; p <= pages; ++p) links.push_back(SpecPdfLinkAreas(pdf, p));
  for (const Case& c : doc.cases) {
    const double left = c.kind == Kind::Cell ? tableLeft + columnX[static_cast<size_t>(c.column)] : areaLeft;
    const double right = c.kind == Kind::Cell ? tableLeft + columnX[static_cast<size_t>(c.column) + 1] : areaRight;
    for (const std::string& word : c.words) {
      const QString want = QString::fromStdString(Cp1251ToUtf8(word));
      const std::string what = c.what + ": " + Cp1251ToUtf8(word.substr(0, 12));
      if (word.size() > 40) {
        // A word wider than a line: its pieces, one a line, in the box, read one after another
        // (each but the last perhaps ending with the hyphen it was broken at) give it whole.
        std::vector<const PlacedWord*> inBox;
        for (const PlacedWord& w : all)
          if (w.word.left >= left - 2 && w.word.right <= right + 2) inBox.push_back(&w);
        int found = 0;
        for (size_t k = 0; k < inBox.size(); ++k) {
          QString joined;
          for (size_t j = k; j < inBox.size() && want.startsWith(joined) && joined.size() < want.size(); ++j) {
            QString piece = inBox[j]->word.text;
            if (piece.endsWith(QLatin1Char('-')) && !want.startsWith(joined + piece)) piece.chop(1);
            joined += piece;
          }
          found += joined == want;
        }
        if (found != 1) apart.push_back(what + "... stands whole in its box " + std::to_string(found) + " times");
        continue;
      }
      std::vector<const PlacedWord*> seen;
      for (const PlacedWord& w : all)
        if (w.word.text == want) seen.push_back(&w);
      if (seen.size() != 1) {
        apart.push_back(what + (seen.empty() ? " is not on the pages" : " stands there " + std::to_string(seen.size()) + " times"));
        continue;
      }
      const SpecPdfWord& w = seen.front()->word;
      if (w.left < left - 2 || w.right > right + 2)
        apart.push_back(what + " stands from " + std::to_string(w.left) + " to " + std::to_string(w.right) +
                        ", outside " + std::to_string(left) + " .. " + std::to_string(right));
      const bool linked = std::find(c.linkWords.begin(), c.linkWords.end(), word) != c.linkWords.end();
      if (!linked) continue;
      const double x = (w.left + w.right) / 2, y = (w.top + w.bottom) / 2;
      const std::vector<SpecPdfLinkArea>& areas = links[static_cast<size_t>(seen.front()->page - 1)];
      const bool inArea = std::any_of(areas.begin(), areas.end(), [&](const SpecPdfLinkArea& a) {
        return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
      });
      if (!inArea) apart.push_back(what + " is in no link area of the PDF");
    }
  }
  std::string told;
  for (const std::string& fault : apart) told += "\n  " + fault;
  EXPECT_TRUE(apart.empty()) << apart.size() << " apart:" << told;
}

}  // namespace
