// Every word of a document reaches the page, in its place: each inline form of the markup (a link
// to a bookmark and to an address, a bookmark, a formula, a fraction, a run of styles, a picture
// with its title, and a run of twenty words longer than a narrow column) inside each kind of line
// that holds text (a plain line, a paragraph, a list item, a line inside a drawing frame, a
// heading, the cells of a narrow, a middle and a wide table column, a line beside a picture at the
// left and at the right margin and beside a table), alone and with each alignment mark ("[ml]",
// "[fl]" and a leader "[sp](0). [fl]" before a page number). One document holds them all; it is
// typeset from the editor's menu, written by the viewer's "PDF-файл", and read back from the PDF's
// text layer (pdftotext -bbox), its link areas (pypdf) and its ink (pdftoppm): every word of the
// source is on the page once, inside the box of its line's kind (the text area, its table column,
// the column beside the object), no tag is text, no word stands outside the sheet or over a
// picture, every line centred by "[ml]" has its middle within a point of its column's middle and
// every line spread by "[fl]" (a leader's page number too) ends within a point of its column's
// edge, a fraction's line in a cell has the room the same line takes in the text, every link's
// words lie inside a link area of the PDF (each on the sheet) and are measured into the viewer's
// links.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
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
enum class Kind { Plain, Paragraph, List, Frame, Heading, Cell, BesideLeft, BesideRight, BesideTable };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Plain: return "plain line";
    case Kind::Paragraph: return "paragraph";
    case Kind::List: return "list item";
    case Kind::Frame: return "frame";
    case Kind::Heading: return "heading";
    case Kind::Cell: return "cell";
    case Kind::BesideLeft: return "line beside a left picture";
    case Kind::BesideRight: return "line beside a right picture";
    case Kind::BesideTable: return "line beside a table";
  }
  return "";
}

bool Beside(Kind kind) { return kind == Kind::BesideLeft || kind == Kind::BesideRight || kind == Kind::BesideTable; }

// An inline form: its markup, "#" standing for each of its own words in turn and "@" for the
// link's target (a bookmark name or an address of its own), and where it may stand.
struct Form {
  const char* name;
  const char* text;
  bool link;
  bool lineOfItsOwn;  // a picture: a line of its own, outside paragraphs, lists, headings and cells
};

// A formula taller than a line, and how the text layer reads it.
const char* const kFraction = "[s](a+b)/(c+d)[/s]";
const char* const kFractionRead = "a+b/c+d";

const std::vector<Form> kForms = {
    {"link to a bookmark", "# [r](bmark:@,\"# #\") #", true, false},
    {"link to an address", "# [r](https://example.org/@,\"#\") #", true, false},
    {"bookmark", "# [m](@) # #", false, false},
    {"formula", "# [s]Sqrt(a^2 + b^2)[/s] #", false, false},
    // Taller than a line: its line takes its height.
    {"fraction", "# [s](a+b)/(c+d)[/s] #", false, false},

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
  int group = -1;   // the object a line beside one stands beside, counted through the document
  std::string mark;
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
  c.mark = mark.name;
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
  int groups = 0;  // the objects lines stand beside
};

// The objects lines stand beside: a picture at each margin, and a table at the left with the
// text at its right; each taller than the lines of a form with every mark, so that they all stand
// beside it.
const char* const kBesidePicture = "рядом.png";
const char* const kBesideTable = "рядом.tbl";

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
  // Beside each object the lines of one form, each mark a line; an empty line ends them.
  const struct {
    Kind kind;
    std::string object;
  } objects[] = {{Kind::BesideLeft, "[g](src=\"" + std::string(kBesidePicture) + "\" align=\"left\")"},
                 {Kind::BesideRight, "[g](src=\"" + std::string(kBesidePicture) + "\" align=\"right\")"},
                 {Kind::BesideTable, "[t](" + std::string(kBesideTable) + ")"}};
  doc.text += "[p]Рядом.[/p]\r\n";
  for (const auto& object : objects)
    for (const Form& form : kForms) {
      if (form.lineOfItsOwn) continue;
      doc.text += object.object + "\r\n";
      for (const Mark& mark : kMarks) {
        Case c = MakeCase(object.kind, -1, form, mark, words, targets);
        c.group = doc.groups;
        doc.text += c.text + "\r\n";
        doc.cases.push_back(c);
      }
      doc.text += "\r\n";
      ++doc.groups;
    }
  // The table: a row for each form and mark, a cell of each width in it.
  doc.text += "[p]Таблица.[/p]\r\n[t](" + table + ")\r\n";
  for (const Form& form : kForms) {
    if (form.lineOfItsOwn) continue;
    for (const Mark& mark : kMarks)
      for (int col = 0; col < static_cast<int>(std::size(kColumns)); ++col)
        doc.cases.push_back(MakeCase(Kind::Cell, col, form, mark, words, targets));
  }
  // The bookmarks the links lead to, after a fraction alone between empty lines, which shows how
  // far its ink reaches above and below its letters.
  doc.text += "[p]Конец.[/p]\r\n\r\n\r\n" + std::string(kFraction) + "\r\n\r\n\r\n";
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

// The table the lines beside a table stand beside: at the left margin (no room at its left),
// as tall as the picture.
bool WriteBesideTable(const std::string& path) {
  TTableModel t;
  t.SetColCount(2);
  t.SetRowCount(4);
  for (int col = 0; col < 2; ++col) t.SetColWidth(col, 60);
  for (int row = 0; row < 4; ++row) {
    t.SetRowHeight(row, 100);
    t.SetCell(0, row, "яч");
  }
  t.SetOffsRight(1);
  for (TableFlag f : {TableFlag::VertLine, TableFlag::HorzLine}) t.SetFlag(f, true);
  return WriteFileTable(t, path);
}

// A word of the PDF with the page it stands on; numbered: a list item's number was glued to it.
struct PlacedWord {
  int page = 0;
  SpecPdfWord word;
  bool numbered = false;
};

// The pages' pictures are read at 150 pixels an inch: pixels a point.
constexpr double kPx = 150.0 / 72;
int Px(double points) { return static_cast<int>(points * kPx); }
bool Dark(QRgb pixel) { return qGray(pixel) < 160; }

// Whether a box (points) of a page's picture lies over a picture of the document: a dark cyan
// pixel under it (the colour the test's pictures are filled with).
bool OverPicture(const QImage& page, const SpecPdfWord& box) {
  for (int y = std::max(0, Px(box.top) + 1); y < std::min(page.height(), Px(box.bottom) - 1); ++y)
    for (int x = std::max(0, Px(box.left) + 1); x < std::min(page.width(), Px(box.right) - 1); ++x) {
      const QRgb p = page.pixel(x, y);
      if (qRed(p) < 60 && qGreen(p) > 90 && qBlue(p) > 90 && std::abs(qGreen(p) - qBlue(p)) < 40) return true;
    }
  return false;
}

// The rows (points) of a page's picture where a rule crosses the columns from left to right
// (points): nearly all of them dark.
std::vector<double> RulesAcross(const QImage& page, double left, double right) {
  std::vector<double> rules;
  const int from = Px(left) + 2, to = Px(right) - 2;
  if (to <= from) return rules;
  for (int y = 0; y < page.height(); ++y) {
    int dark = 0;
    for (int x = from; x <= to; ++x) dark += Dark(page.pixel(x, y));
    if (dark >= 0.95 * (to - from + 1)) rules.push_back(y / kPx);
  }
  return rules;
}

// The inner edges (points) of the rules that run down the rows from top to bottom (points) of a
// page's picture nearest left of x and nearest right of it; -1 where none is.
void RulesBeside(const QImage& page, double top, double bottom, double x, double& left, double& right) {
  const int from = Px(top) + 1, to = Px(bottom) - 1;
  const auto rule = [&](int column) {
    for (int y = from; y <= to; ++y)
      if (!Dark(page.pixel(column, y))) return false;
    return to >= from;
  };
  left = right = -1;
  for (int column = Px(x); column >= 0 && left < 0; --column)
    if (rule(column)) left = (column + 1) / kPx;
  for (int column = Px(x); column < page.width() && right < 0; ++column)
    if (rule(column)) right = column / kPx;
}

using SpecSetInlineForms = SpecSetFromMenuTest;

TEST_F(SpecSetInlineForms, EveryWordOfEveryInlineFormInEveryKindOfLineIsOnThePageOnceInItsPlace) {
  ASSERT_NO_FATAL_FAILURE(TypesetWithoutPageNumbers());
  QImage picture(120, 60, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString(Cp1251ToUtf8(ProgramFile("кадр.png")))));
  QImage tall(120, 400, QImage::Format_RGB32);
  tall.fill(Qt::darkCyan);
  ASSERT_TRUE(tall.save(QString::fromStdString(Cp1251ToUtf8(ProgramFile(kBesidePicture)))));
  ASSERT_TRUE(WriteBesideTable(ProgramFile(kBesideTable)));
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
  // The width of the column beside each object, as pass 1 laid the lines out there (printer
  // pixels): one beside block for each object.
  std::vector<int> besideWidths;
  const TStringList& laidOut = SpecRun().SpecOutputLines;
  for (int i = 0; i < laidOut.Count(); ++i) {
    const std::string line = TrimLeft(laidOut[i]);
    if (StartsWith(line, "[pf](")) besideWidths.push_back(std::atoi(line.c_str() + 5));
  }
  ASSERT_EQ(besideWidths.size(), static_cast<size_t>(doc.groups)) << "beside blocks";

  const std::string pdf = ProgramFile("формы.pdf");
  SaveAllSpecSetPagesAsPdf(pdf);
  ASSERT_TRUE(FileExists(pdf));
  const std::vector<std::vector<SpecPdfWordLine>> text = SpecPdfWordLines(pdf);
  ASSERT_EQ(text.size(), static_cast<size_t>(pages));
  const std::vector<QImage> ink = SpecPdfPagePictures(pdf, 150);
  ASSERT_EQ(ink.size(), static_cast<size_t>(pages));

  // Every word of the pages in their order, a list item's number glued to its first word and a
  // leader's dots to the word before them read apart.
  static const QRegularExpression number(QStringLiteral("^\\d+\\.(?=\\S)")), dots(QStringLiteral("\\.{2,}$"));
  std::vector<PlacedWord> all;
  for (int p = 0; p < pages; ++p) {
    for (const SpecPdfWordLine* line : SpecPdfLinesTopDown(text[static_cast<size_t>(p)]))
      for (const SpecPdfWord& w : *line) {
        PlacedWord placed{p + 1, w};
        placed.numbered = number.match(placed.word.text).hasMatch();
        placed.word.text.remove(number);
        placed.word.text.remove(dots);
        all.push_back(placed);
      }
  }
  // No tag of the markup is text of a page; no word stands off the sheet or over a picture.
  const double pt = 72.0 / SpecPrinterDpi;
  const double sheetWidth = SpecPrinterPageWidth * pt, sheetHeight = SpecPrinterPageHeight * pt;
  for (const PlacedWord& w : all) {
    const std::string where = "page " + std::to_string(w.page) + ": " + w.word.text.toStdString();
    for (const char* tag : {"[", "]", "bmark", "Sqrt", "src="})
      if (w.word.text.contains(QLatin1String(tag))) apart.push_back(where + " shows " + tag);
    if (w.word.left < 0 || w.word.top < 0 || w.word.right > sheetWidth || w.word.bottom > sheetHeight)
      apart.push_back(where + " stands off the sheet, from " + std::to_string(w.word.left) + " to " +
                      std::to_string(w.word.right));
    else if (OverPicture(ink[static_cast<size_t>(w.page - 1)], w.word))
      apart.push_back(where + " stands over a picture");
  }

  // The boxes of the kinds of line, in points: the text area; a table column from its left rule;
  // the column beside an object, which pass 1 gave its width.
  int marginX = 0, marginY = 0;
  SpecPageMargins(SpecPrinterDpi, SpecPrinterDpi, marginX, marginY);
  const double areaLeft = marginX * pt, areaRight = (SpecPrinterPageWidth - marginX) * pt;
  std::vector<double> columnX = {0};
  for (const int w : kColumns) columnX.push_back(columnX.back() + SpecRound(w * SpecScaleX) * pt);
  const double tableLeft = areaLeft + ((areaRight - areaLeft) - columnX.back()) / 2;
  const auto box = [&](const Case& c, double& left, double& right) {
    left = areaLeft;
    right = areaRight;
    if (c.kind == Kind::Cell) {
      left = tableLeft + columnX[static_cast<size_t>(c.column)];
      right = tableLeft + columnX[static_cast<size_t>(c.column) + 1];
    } else if (Beside(c.kind)) {
      const double width = besideWidths[static_cast<size_t>(c.group)] * pt;
      if (c.kind == Kind::BesideRight) right = areaLeft + width;
      else left = areaRight - width;
    }
  };

  const std::vector<std::vector<SpecPdfLinkArea>> links = SpecPdfLinkAreasOfPages(pdf);
  ASSERT_EQ(links.size(), static_cast<size_t>(pages));
  for (int p = 1; p <= pages; ++p) {
    for (const SpecPdfLinkArea& a : links[static_cast<size_t>(p - 1)])
      if (a.left < 0 || a.top < 0 || a.right > sheetWidth || a.bottom > sheetHeight)
        apart.push_back("page " + std::to_string(p) + ": a link area off the sheet, from " + std::to_string(a.left) + " to " +
                        std::to_string(a.right));
  }
  // The lines of each case: the words found once, by their page and top.
  std::map<const Case*, std::vector<const PlacedWord*>> found;
  for (const Case& c : doc.cases) {
    double left = 0, right = 0;
    box(c, left, right);
    for (const std::string& word : c.words) {
      const QString want = QString::fromStdString(Cp1251ToUtf8(word));
      const std::string what = c.what + ": " + Cp1251ToUtf8(word.substr(0, 12));
      if (word.size() > 40) {
        // A word wider than a line: its pieces, one a line, in the box, read one after another
        // (each but the last perhaps ending with the hyphen it was broken at) give it whole.
        std::vector<const PlacedWord*> inBox;
        for (const PlacedWord& w : all)
          if (w.word.left >= left - 2 && w.word.right <= right + 2) inBox.push_back(&w);
        int count = 0;
        for (size_t k = 0; k < inBox.size(); ++k) {
          QString joined;
          for (size_t j = k; j < inBox.size() && want.startsWith(joined) && joined.size() < want.size(); ++j) {
            QString piece = inBox[j]->word.text;
            if (piece.endsWith(QLatin1Char('-')) && !want.startsWith(joined + piece)) piece.chop(1);
            joined += piece;
          }
          count += joined == want;
        }
        if (count != 1) apart.push_back(what + "... stands whole in its box " + std::to_string(count) + " times");
        continue;
      }
      std::vector<const PlacedWord*> seen;
      for (const PlacedWord& w : all)
        if (w.word.text == want) seen.push_back(&w);
      if (seen.size() != 1) {
        apart.push_back(what + (seen.empty() ? " is not on the pages" : " stands there " + std::to_string(seen.size()) + " times"));
        continue;
      }
      found[&c].push_back(seen.front());
      const SpecPdfWord& w = seen.front()->word;
      if (w.left < left - 2 || w.right > right + 2)
        apart.push_back(what + " stands from " + std::to_string(w.left) + " to " + std::to_string(w.right) +
                        ", outside " + std::to_string(left) + " .. " + std::to_string(right));
      const bool linked = std::find(c.linkWords.begin(), c.linkWords.end(), word) != c.linkWords.end();
      if (!linked) continue;
      const double x = (w.left + w.right) / 2, y = (w.top + w.bottom) / 2;
      const std::vector<SpecPdfLinkArea>& areas = links[static_cast<size_t>(seen.front()->page - 1)];
      // Beside an object the text layer tells the words of a line whose gaps are wider than its
      // letters are high together, spread over their letters: the link's area then lies on the
      // word's line, in its column.
      const bool inArea = std::any_of(areas.begin(), areas.end(), [&](const SpecPdfLinkArea& a) {
        return y >= a.top && y <= a.bottom &&
               ((x >= a.left && x <= a.right) || (Beside(c.kind) && a.left >= left - 2 && a.right <= right + 2));
      });
      if (!inArea) apart.push_back(what + " is in no link area of the PDF");
    }
  }

  // The words of the line a word of a case stands on, inside the case's box (a list item's label
  // left out).
  static const QRegularExpression label(QStringLiteral("^\\d+\\.$"));
  const auto lineOf = [&](const PlacedWord& at, double left, double right) {
    std::vector<const PlacedWord*> line;
    for (const PlacedWord& w : all)
      if (w.page == at.page && std::abs(w.word.top - at.word.top) < 1 && w.word.left >= left - 2 && w.word.right <= right + 2 &&
          !label.match(w.word.text).hasMatch())
        line.push_back(&w);
    std::sort(line.begin(), line.end(), [](const auto* a, const auto* b) { return a->word.left < b->word.left; });
    return line;
  };
  // The room of each line set by its marks: the text area, a list item's after its label, the
  // column beside an object; inside a frame (which draws no sides here) as far in from the text
  // area's edges as its lines begin, inside a cell's rules a blank in from each.
  const double cellInset = SpecBlankWidth(SpecPrinterCanvas(), SpecDefaultFace(), SpecBasePrinterFontSize) * pt;
  double frameInset = -1;
  for (const Case& c : doc.cases)
    if (c.kind == Kind::Frame && c.mark == "no mark" && found.count(&c) && frameInset < 0)
      frameInset = lineOf(*found[&c].front(), areaLeft, areaRight).front()->word.left - areaLeft;
  EXPECT_GT(frameInset, 0) << "no frame's line found";
  // A list item's text begins where its label ends.
  double listLeft = -1;
  for (const Case& c : doc.cases)
    for (const PlacedWord* at : c.kind == Kind::List && found.count(&c) && listLeft < 0 ? found[&c] : std::vector<const PlacedWord*>())
      for (const PlacedWord& w : all)
        if (w.page == at->page && std::abs(w.word.top - at->word.top) < 1 && label.match(w.word.text).hasMatch()) listLeft = w.word.right;
  EXPECT_GE(listLeft, 0) << "no list item's label found";
  const auto roomOf = [&](const Case& c, const std::vector<const PlacedWord*>& line, double& roomLeft, double& roomRight) {
    box(c, roomLeft, roomRight);
    const PlacedWord& first = *line.front();
    if (c.kind == Kind::List) {
      roomLeft = listLeft;
      return listLeft >= 0;
    }
    if (c.kind == Kind::Frame) {
      roomLeft = areaLeft + frameInset;
      roomRight = areaRight - frameInset;
    }
    if (c.kind != Kind::Cell) return true;
    // (Past the frame the page draws around a link's text.)
    double ruleLeft = -1, ruleRight = -1, ignored = 0;
    const QImage& page = ink[static_cast<size_t>(first.page - 1)];
    const double quarter = (first.word.bottom - first.word.top) / 4;
    RulesBeside(page, first.word.top + quarter, first.word.bottom - quarter, first.word.left - 1.5, ruleLeft, ignored);
    RulesBeside(page, first.word.top + quarter, first.word.bottom - quarter, line.back()->word.right + 1.5, ignored, ruleRight);
    roomLeft = ruleLeft + cellInset;
    roomRight = ruleRight - cellInset;
    return ruleLeft >= 0 && ruleRight >= 0;
  };

  // Each line of a case with a mark where the mark puts it: the middle of a centred line within a
  // point of its room's middle, the end of a spread line (and a leader's number) within a point
  // of its room's edge.
  for (const Case& c : doc.cases) {
    if (c.mark == "no mark" || !found.count(&c)) continue;
    double left = 0, right = 0;
    box(c, left, right);
    std::vector<std::pair<int, double>> done;
    for (const PlacedWord* at : found[&c]) {
      if (std::any_of(done.begin(), done.end(), [at](const auto& d) { return d.first == at->page && std::abs(d.second - at->word.top) < 1; }))
        continue;
      done.emplace_back(at->page, at->word.top);
      const std::vector<const PlacedWord*> line = lineOf(*at, left, right);
      const double lineLeft = line.front()->word.left, lineRight = line.back()->word.right;
      std::string words;
      for (const PlacedWord* w : line) words += " " + w->word.text.toStdString();
      const std::string what = c.what + ", the line of" + words;
      double roomLeft = 0, roomRight = 0;
      if (!roomOf(c, line, roomLeft, roomRight)) {
        apart.push_back(what + ": no rules beside it");
        continue;
      }
      if (c.mark == "[ml]") {
        // A list item's number glued to a centred line's first word stands in the label's place.
        if (line.front()->numbered) continue;
        const double middle = (lineLeft + lineRight) / 2, want = (roomLeft + roomRight) / 2;
        if (std::abs(middle - want) > 1)
          apart.push_back(what + ": its middle at " + std::to_string(middle) + ", its room's at " + std::to_string(want));
      } else if (std::abs(lineRight - roomRight) > 1) {
        apart.push_back(what + ": ends at " + std::to_string(lineRight) + ", its room at " + std::to_string(roomRight));
      }
    }
  }

  // A fraction in a cell stands clear of the cell's other lines and its rules: its ink, reaching
  // above and below its letters as far as it does alone in the text, runs into no other line's
  // letters and over no rule.
  const PlacedWord* alone = nullptr;
  for (size_t k = 0; k < all.size(); ++k)
    if (all[k].word.text == QStringLiteral("Конец.")) {
      for (size_t j = k + 1; j < all.size() && !alone; ++j)
        if (all[j].word.text == QLatin1String(kFractionRead)) alone = &all[j];
    }
  ASSERT_NE(alone, nullptr) << "the fraction alone is not on the pages";
  double inkTop = alone->word.top, inkBottom = alone->word.bottom;
  {
    const QImage& page = ink[static_cast<size_t>(alone->page - 1)];
    for (int y = std::max(0, Px(alone->word.top - 15)); y < std::min(page.height(), Px(alone->word.bottom + 15)); ++y)
      for (int x = Px(alone->word.left); x < Px(alone->word.right); ++x)
        if (Dark(page.pixel(x, y))) {
          inkTop = std::min(inkTop, y / kPx);
          inkBottom = std::max(inkBottom, (y + 1) / kPx);
        }
  }
  const double reachAbove = alone->word.top - inkTop, reachBelow = inkBottom - alone->word.bottom;
  EXPECT_GT(reachAbove + reachBelow, 2) << "the fraction reaches no further than its letters";
  for (const Case& c : doc.cases) {
    if (c.kind != Kind::Cell || c.what.find("fraction") == std::string::npos || !found.count(&c)) continue;
    double left = 0, right = 0;
    box(c, left, right);
    const std::vector<const PlacedWord*>& own = found[&c];
    const PlacedWord* fraction = nullptr;
    for (const PlacedWord& w : all)
      if (w.word.text.contains(QLatin1String(kFractionRead)) && w.page == own.front()->page && w.word.left >= left - 2 &&
          w.word.right <= right + 2 && w.word.top >= own.front()->word.top - 1 && w.word.top <= own.back()->word.top + 1)
        fraction = &w;
    if (!fraction) {
      apart.push_back(c.what + ": no fraction in its cell");
      continue;
    }
    double above = 0, below = sheetHeight;
    const double middle = (fraction->word.top + fraction->word.bottom) / 2;
    for (const PlacedWord& w : all) {
      if (w.page != fraction->page || w.word.right < left || w.word.left > right || std::abs(w.word.top - fraction->word.top) < 1)
        continue;
      if ((w.word.top + w.word.bottom) / 2 < middle) above = std::max(above, w.word.bottom);
      else below = std::min(below, w.word.top);
    }
    for (const double rule : RulesAcross(ink[static_cast<size_t>(fraction->page - 1)], left, right)) {
      if (rule <= fraction->word.top) above = std::max(above, rule);
      if (rule >= fraction->word.bottom) below = std::min(below, rule);
    }
    if (fraction->word.top - reachAbove < above - 0.5 || fraction->word.bottom + reachBelow > below + 0.5)
      apart.push_back(c.what + ": the fraction's ink from " + std::to_string(fraction->word.top - reachAbove) + " to " +
                      std::to_string(fraction->word.bottom + reachBelow) + ", what stands above it ends at " +
                      std::to_string(above) + ", what stands below begins at " + std::to_string(below));
  }
  std::string told;
  for (const std::string& fault : apart) told += "\n  " + fault;
  EXPECT_TRUE(apart.empty()) << apart.size() << " apart:" << told;
}

}  // namespace
